/*
 * Gives the default behaviour of the action bases: a plain action does nothing per step or update,
 * counts as finished at once, and a timed action has no reverse.
 */
#include "actions/VXAction.h"

NS_VX_BEGIN

VXAction::VXAction() : m_pOriginalTarget(nullptr), m_pTarget(nullptr), m_nTag(kVXActionTagInvalid) {}

VXAction::~VXAction() {}

VXObject* VXAction::copyWithZone(VXZone* pZone) {
    // A subclass passes the copy it is filling; otherwise this is a plain action being copied.
    VXAction* pRet = (pZone && pZone->m_pCopyObject) ? static_cast<VXAction*>(pZone->m_pCopyObject)
                                                     : new VXAction();
    // Only the tag is copied, so the copy carries no target.
    pRet->m_nTag = m_nTag;
    return pRet;
}

void VXAction::update(float time) { VX_UNUSED_PARAM(time); }

bool VXAction::isDone() { return true; }

void VXAction::startWithTarget(VXNode* pTarget) { m_pOriginalTarget = m_pTarget = pTarget; }

void VXAction::stop() { m_pTarget = nullptr; }

void VXAction::step(float dt) { VX_UNUSED_PARAM(dt); }

VXFiniteTimeAction::VXFiniteTimeAction() : m_fDuration(0) {}

VXFiniteTimeAction::~VXFiniteTimeAction() {}

VXFiniteTimeAction* VXFiniteTimeAction::reverse() { return nullptr; }

NS_VX_END
