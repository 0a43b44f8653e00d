// The editor's extra easing curves beside the engine's own: a cubic curve with four control
// values and the polynomial and circular families. Like the engine's eases each wraps an inner
// interval action of the same duration and hands it a reshaped time fraction; reversing keeps the
// curve and reverses the inner action.
#ifndef VEXA_EXTENSIONS_STUDIO_ACTION_VXACTIONEASEEX_H
#define VEXA_EXTENSIONS_STUDIO_ACTION_VXACTIONEASEEX_H

#include "actions/VXActionEase.h"

namespace vexa {
namespace extension {

/** (1 − t)³·a + 3t(1 − t)²·b + 3t²(1 − t)·c + t³·d, in single precision. */
float bezieratFunction(float a, float b, float c, float d, float t);

/**
 * Eases along a one-dimensional cubic curve whose control values are the eased fractions at its
 * four control points (p0 at t = 0, p3 at t = 1); the curve's parameter is the time fraction
 * itself. All four are 0 until set, which holds the inner action at its start throughout.
 */
class VXEaseBezierAction : public VXActionEase {
public:
    VXEaseBezierAction();

    static VXEaseBezierAction* create(VXActionInterval* pAction);

    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void update(float time);
    /** The same curve with its control values in reverse order, around the reversed action. */
    virtual VXActionInterval* reverse();

    virtual void setBezierParamer(float p0, float p1, float p2, float p3);

private:
    float m_p0;
    float m_p1;
    float m_p2;
    float m_p3;
};

// The fixed curves, f(t) per class:

/** t². */
class VXEaseQuadraticActionIn : public VXActionEase {
public:
    static VXEaseQuadraticActionIn* create(VXActionInterval* pAction);
    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void update(float time);
    virtual VXActionInterval* reverse();
};

/** −t(t − 2). */
class VXEaseQuadraticActionOut : public VXActionEase {
public:
    static VXEaseQuadraticActionOut* create(VXActionInterval* pAction);
    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void update(float time);
    virtual VXActionInterval* reverse();
};

/** Quadratic on both halves. */
class VXEaseQuadraticActionInOut : public VXActionEase {
public:
    static VXEaseQuadraticActionInOut* create(VXActionInterval* pAction);
    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void update(float time);
    virtual VXActionInterval* reverse();
};

/** t³. */
class VXEaseCubicActionIn : public VXActionEase {
public:
    static VXEaseCubicActionIn* create(VXActionInterval* pAction);
    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void update(float time);
    virtual VXActionInterval* reverse();
};

/** (t − 1)³ + 1. */
class VXEaseCubicActionOut : public VXActionEase {
public:
    static VXEaseCubicActionOut* create(VXActionInterval* pAction);
    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void update(float time);
    virtual VXActionInterval* reverse();
};

/** Cubic on both halves. */
class VXEaseCubicActionInOut : public VXActionEase {
public:
    static VXEaseCubicActionInOut* create(VXActionInterval* pAction);
    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void update(float time);
    virtual VXActionInterval* reverse();
};

/** t⁴. */
class VXEaseQuarticActionIn : public VXActionEase {
public:
    static VXEaseQuarticActionIn* create(VXActionInterval* pAction);
    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void update(float time);
    virtual VXActionInterval* reverse();
};

/** 1 − (t − 1)⁴: the editor's quartic ease-out. */
class VXEaseQuarticActionOut : public VXActionEase {
public:
    static VXEaseQuarticActionOut* create(VXActionInterval* pAction);
    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void update(float time);
    virtual VXActionInterval* reverse();
};

/** Quartic on both halves. */
class VXEaseQuarticActionInOut : public VXActionEase {
public:
    static VXEaseQuarticActionInOut* create(VXActionInterval* pAction);
    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void update(float time);
    virtual VXActionInterval* reverse();
};

/** t⁵. */
class VXEaseQuinticActionIn : public VXActionEase {
public:
    static VXEaseQuinticActionIn* create(VXActionInterval* pAction);
    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void update(float time);
    virtual VXActionInterval* reverse();
};

/** (t − 1)⁵ + 1. */
class VXEaseQuinticActionOut : public VXActionEase {
public:
    static VXEaseQuinticActionOut* create(VXActionInterval* pAction);
    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void update(float time);
    virtual VXActionInterval* reverse();
};

/** Quintic on both halves. */
class VXEaseQuinticActionInOut : public VXActionEase {
public:
    static VXEaseQuinticActionInOut* create(VXActionInterval* pAction);
    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void update(float time);
    virtual VXActionInterval* reverse();
};

/** 1 − √(1 − t²). */
class VXEaseCircleActionIn : public VXActionEase {
public:
    static VXEaseCircleActionIn* create(VXActionInterval* pAction);
    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void update(float time);
    virtual VXActionInterval* reverse();
};

/** √(1 − (t − 1)²). */
class VXEaseCircleActionOut : public VXActionEase {
public:
    static VXEaseCircleActionOut* create(VXActionInterval* pAction);
    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void update(float time);
    virtual VXActionInterval* reverse();
};

/** Circular on both halves. */
class VXEaseCircleActionInOut : public VXActionEase {
public:
    static VXEaseCircleActionInOut* create(VXActionInterval* pAction);
    virtual VXObject* copyWithZone(VXZone* pZone);
    virtual void update(float time);
    virtual VXActionInterval* reverse();
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_ACTION_VXACTIONEASEEX_H
