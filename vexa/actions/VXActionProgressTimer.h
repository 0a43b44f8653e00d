// The action that drives a progress timer's percentage over time.
#ifndef VEXA_ACTIONS_VXACTIONPROGRESSTIMER_H
#define VEXA_ACTIONS_VXACTIONPROGRESSTIMER_H

#include "actions/VXActionInterval.h"

NS_VX_BEGIN

/**
 * Moves a progress timer's percentage from its value at start to a value. A timer found full
 * (exactly 100) starts from 0, so the same action can fill it again. A target that is not a
 * progress timer is left alone.
 */
class VXProgressTo : public VXActionInterval {
public:
    VXProgressTo();

    static VXProgressTo* create(float duration, float fPercent);
    bool initWithDuration(float duration, float fPercent);

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void startWithTarget(VXNode* pTarget);
    virtual void update(float time);

protected:
    float m_fTo;
    float m_fFrom;
};

NS_VX_END

#endif  // VEXA_ACTIONS_VXACTIONPROGRESSTIMER_H
