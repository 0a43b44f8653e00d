// Easing actions: wrappers that run an interval action over the same duration but feed it an
// eased time f(t) (the curves are in vxEaseCurves.h). The in form shapes the start of the motion,
// the out form its end, the in-out form both.
#ifndef VEXA_ACTIONS_VXACTIONEASE_H
#define VEXA_ACTIONS_VXACTIONEASE_H

#include "actions/VXActionInterval.h"

NS_VX_BEGIN

/**
 * Base of the eases; on its own it passes t unchanged. It starts and stops its inner action with
 * itself and only ever updates it, so an ease of a repeat-forever does nothing.
 */
class VXActionEase : public VXActionInterval {
public:
    VXActionEase();
    virtual ~VXActionEase();

    /** Refused (null, with a log line) without an inner action. */
    static VXActionEase* create(VXActionInterval* pAction);
    /** Takes the inner action's duration; refused (false, with a log line) for null. */
    bool initWithAction(VXActionInterval* pAction);

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void startWithTarget(VXNode* pTarget);
    virtual void stop();
    virtual void update(float time);
    /** Null, with a log line, when the inner action has no reverse. */
    virtual VXActionInterval* reverse();
    virtual VXActionInterval* getInnerAction();

protected:
    /** The inner action's reverse, or null with a log line. */
    VXActionInterval* reversedInner();

    VXActionInterval* m_pInner;
};

/** Eases shaped by a power. */
class VXEaseRateAction : public VXActionEase {
public:
    VXEaseRateAction();

    bool initWithAction(VXActionInterval* pAction, float fRate);

    float getRate() const { return m_fRate; }

protected:
    float m_fRate;
};

/** f(t) = t^(1/rate). */
class VXEaseOut : public VXEaseRateAction {
public:
    static VXEaseOut* create(VXActionInterval* pAction, float fRate);

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void update(float time);
    /** An ease-out of the reversed action with rate 1/rate. */
    virtual VXActionInterval* reverse();
};

/** The power `rate` on both halves. */
class VXEaseInOut : public VXEaseRateAction {
public:
    static VXEaseInOut* create(VXActionInterval* pAction, float fRate);

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void update(float time);
    virtual VXActionInterval* reverse();
};

/** Exponential start; ends at 0.999, so the inner action stops 0.1 % short. */
class VXEaseExponentialIn : public VXActionEase {
public:
    static VXEaseExponentialIn* create(VXActionInterval* pAction);

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void update(float time);
    /** An exponential-out ease of the reversed action. */
    virtual VXActionInterval* reverse();
};

/** Exponential end. */
class VXEaseExponentialOut : public VXActionEase {
public:
    static VXEaseExponentialOut* create(VXActionInterval* pAction);

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void update(float time);
    /** An exponential-in ease of the reversed action. */
    virtual VXActionInterval* reverse();
};

/** Exponential on both halves; 2^-11 short of both ends. */
class VXEaseExponentialInOut : public VXActionEase {
public:
    static VXEaseExponentialInOut* create(VXActionInterval* pAction);

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void update(float time);
    /** Itself, around the reversed action. */
    virtual VXActionInterval* reverse();
};

/** Quarter-sine start. */
class VXEaseSineIn : public VXActionEase {
public:
    static VXEaseSineIn* create(VXActionInterval* pAction);

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void update(float time);
    /** A sine-out ease of the reversed action. */
    virtual VXActionInterval* reverse();
};

/** Quarter-sine end. */
class VXEaseSineOut : public VXActionEase {
public:
    static VXEaseSineOut* create(VXActionInterval* pAction);

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void update(float time);
    /** A sine-in ease of the reversed action. */
    virtual VXActionInterval* reverse();
};

/** Half-cosine on both halves. */
class VXEaseSineInOut : public VXActionEase {
public:
    static VXEaseSineInOut* create(VXActionInterval* pAction);

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void update(float time);
    /** Itself, around the reversed action. */
    virtual VXActionInterval* reverse();
};

/** Eases that oscillate past the ends with a period (0.3 unless given). */
class VXEaseElastic : public VXActionEase {
public:
    VXEaseElastic();

    bool initWithAction(VXActionInterval* pAction, float fPeriod = 0.3f);

    float getPeriod() const { return m_fPeriod; }

protected:
    float m_fPeriod;
};

/** Growing oscillation at the start; exactly 0 and 1 at the ends. */
class VXEaseElasticIn : public VXEaseElastic {
public:
    static VXEaseElasticIn* create(VXActionInterval* pAction);
    static VXEaseElasticIn* create(VXActionInterval* pAction, float fPeriod);

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void update(float time);
    /** An elastic-out ease of the reversed action, same period. */
    virtual VXActionInterval* reverse();
};

/** Dying oscillation at the end; exactly 0 and 1 at the ends. */
class VXEaseElasticOut : public VXEaseElastic {
public:
    static VXEaseElasticOut* create(VXActionInterval* pAction);
    static VXEaseElasticOut* create(VXActionInterval* pAction, float fPeriod);

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void update(float time);
    /** An elastic-in ease of the reversed action, same period. */
    virtual VXActionInterval* reverse();
};

/** Oscillation at both ends. A period of 0 becomes 0.45 (0.3 × 1.5) at the first update between the ends, and stays so. */
class VXEaseElasticInOut : public VXEaseElastic {
public:
    static VXEaseElasticInOut* create(VXActionInterval* pAction);
    static VXEaseElasticInOut* create(VXActionInterval* pAction, float fPeriod);

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void update(float time);
    /** Itself, around the reversed action, same period. */
    virtual VXActionInterval* reverse();
};

/** Eases of a ball bouncing on the floor. */
class VXEaseBounce : public VXActionEase {
public:
    /** The bounce: 1 at each touch-down (t = 1/2.75, 2/2.75, 2.5/2.75, 1). */
    float bounceTime(float time);
};

/** The bounce played backwards: small hops first. */
class VXEaseBounceIn : public VXEaseBounce {
public:
    static VXEaseBounceIn* create(VXActionInterval* pAction);

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void update(float time);
    /** A bounce-out ease of the reversed action. */
    virtual VXActionInterval* reverse();
};

/** Falls to the end and bounces there. */
class VXEaseBounceOut : public VXEaseBounce {
public:
    static VXEaseBounceOut* create(VXActionInterval* pAction);

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void update(float time);
    /** A bounce-in ease of the reversed action. */
    virtual VXActionInterval* reverse();
};

/** Bounces at both ends. */
class VXEaseBounceInOut : public VXEaseBounce {
public:
    static VXEaseBounceInOut* create(VXActionInterval* pAction);

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void update(float time);
    /** Itself, around the reversed action. */
    virtual VXActionInterval* reverse();
};

/** Pulls back below 0 before going. */
class VXEaseBackIn : public VXActionEase {
public:
    static VXEaseBackIn* create(VXActionInterval* pAction);

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void update(float time);
    /** A back-out ease of the reversed action. */
    virtual VXActionInterval* reverse();
};

/** Overshoots past 1 before settling. */
class VXEaseBackOut : public VXActionEase {
public:
    static VXEaseBackOut* create(VXActionInterval* pAction);

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void update(float time);
    /** A back-in ease of the reversed action. */
    virtual VXActionInterval* reverse();
};

/** Pulls back at the start and overshoots at the end. */
class VXEaseBackInOut : public VXActionEase {
public:
    static VXEaseBackInOut* create(VXActionInterval* pAction);

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void update(float time);
    /** Itself, around the reversed action. */
    virtual VXActionInterval* reverse();
};

NS_VX_END

#endif  // VEXA_ACTIONS_VXACTIONEASE_H
