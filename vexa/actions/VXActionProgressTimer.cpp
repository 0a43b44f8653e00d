/*
 * Drives a progress timer's percentage in a straight line from the value it holds at start to the
 * target percentage. startWithTarget reads the starting percentage and update blends toward the
 * target by the normalised time, so startWithTarget must run before update. Both find the timer
 * through a dynamic cast and do nothing when the target is some other node.
 */
#include "actions/VXActionProgressTimer.h"

#include "actions/vxActionCopy.h"
#include "actions/vxActionCreate.h"
#include "base_nodes/VXNode.h"
#include "misc_nodes/VXProgressTimer.h"

NS_VX_BEGIN

namespace {
inline VXProgressTimer* progressTimerOf(VXNode* pNode) { return dynamic_cast<VXProgressTimer*>(pNode); }
}  // namespace

VXProgressTo::VXProgressTo() : m_fTo(0), m_fFrom(0) {}

VXProgressTo* VXProgressTo::create(float duration, float fPercent) {
    return vxNewTimedAction<VXProgressTo>(duration, fPercent);
}

bool VXProgressTo::initWithDuration(float duration, float fPercent) {
    VXActionInterval::initWithDuration(duration);
    m_fTo = fPercent;
    return true;
}

// The base class fills pCopy through a zone that names it, then initWithDuration sets the duration
// and target. The start percentage is not carried over; the copy reads it again when it starts.
VXObject* VXProgressTo::copyWithZone(VXZone* pZone) {
    VXProgressTo* pCopy = vxActionCopyTarget<VXProgressTo>(pZone);
    VXZone zone(pCopy);
    VXActionInterval::copyWithZone(&zone);
    pCopy->initWithDuration(m_fDuration, m_fTo);
    return pCopy;
}

void VXProgressTo::startWithTarget(VXNode* pTarget) {
    VXActionInterval::startWithTarget(pTarget);
    if (VXProgressTimer* pTimer = progressTimerOf(pTarget)) {
        m_fFrom = pTimer->getPercentage();
        // A full timer starts over from empty.
        if (m_fFrom == 100) m_fFrom = 0;
    }
}

void VXProgressTo::update(float time) {
    // Example: from 20 to 80 at time 0.5 this sets 20 + 60 × 0.5 = 50.
    if (VXProgressTimer* pTimer = progressTimerOf(m_pTarget)) pTimer->setPercentage(m_fFrom + (m_fTo - m_fFrom) * time);
}

NS_VX_END
