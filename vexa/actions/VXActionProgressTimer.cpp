#include "actions/VXActionProgressTimer.h"

#include "actions/vxActionCopy.h"
#include "base_nodes/VXNode.h"

// Progress timers live in the rendering area; until their header is part of the build no node is
// one, and the action runs its time without touching its target. (A build that gains the header
// must recompile this file: nothing else tells the build tool it depends on it.)
#if __has_include("misc_nodes/VXProgressTimer.h")
#include "misc_nodes/VXProgressTimer.h"
#define VX_ACTIONS_HAVE_PROGRESS_TIMER 1
#else
#define VX_ACTIONS_HAVE_PROGRESS_TIMER 0
#endif

NS_VX_BEGIN

namespace {
#if VX_ACTIONS_HAVE_PROGRESS_TIMER
inline VXProgressTimer* progressTimerOf(VXNode* pNode) { return dynamic_cast<VXProgressTimer*>(pNode); }
#endif
}  // namespace

VXProgressTo::VXProgressTo() : m_fTo(0), m_fFrom(0) {}

VXProgressTo* VXProgressTo::create(float duration, float fPercent) {
    VXProgressTo* pProgressTo = new VXProgressTo();
    pProgressTo->initWithDuration(duration, fPercent);
    pProgressTo->autorelease();
    return pProgressTo;
}

bool VXProgressTo::initWithDuration(float duration, float fPercent) {
    VXActionInterval::initWithDuration(duration);
    m_fTo = fPercent;
    return true;
}

VXObject* VXProgressTo::copyWithZone(VXZone* pZone) {
    VXProgressTo* pCopy = vxActionCopyTarget<VXProgressTo>(pZone);
    VXZone zone(pCopy);
    VXActionInterval::copyWithZone(&zone);
    pCopy->initWithDuration(m_fDuration, m_fTo);
    return pCopy;
}

void VXProgressTo::startWithTarget(VXNode* pTarget) {
    VXActionInterval::startWithTarget(pTarget);
#if VX_ACTIONS_HAVE_PROGRESS_TIMER
    if (VXProgressTimer* pTimer = progressTimerOf(pTarget)) {
        m_fFrom = pTimer->getPercentage();
        // A full timer starts over from empty.
        if (m_fFrom == 100) m_fFrom = 0;
    }
#endif
}

void VXProgressTo::update(float time) {
#if VX_ACTIONS_HAVE_PROGRESS_TIMER
    if (VXProgressTimer* pTimer = progressTimerOf(m_pTarget)) pTimer->setPercentage(m_fFrom + (m_fTo - m_fFrom) * time);
#else
    VX_UNUSED_PARAM(time);
#endif
}

NS_VX_END
