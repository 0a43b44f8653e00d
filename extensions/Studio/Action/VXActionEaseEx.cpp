/*
 * Defines the easing curves as free functions and the wrapper actions that apply them. Each update
 * maps the elapsed fraction through its curve before passing it to the inner action, and does
 * nothing without an inner action. A copy re-initialises a target around vxActionCopyOf of the
 * inner action. Reversal wraps reversedInner's result with the same curve, or gives null when that
 * result is null. The Bezier wrapper also carries four control values; it copies them and, when
 * reversed, passes them in reverse order.
 */
#include "Studio/Action/VXActionEaseEx.h"

#include <cmath>

#include "actions/vxActionCopy.h"
#include "actions/vxActionCreate.h"

namespace vexa {
namespace extension {

// Cubic Bernstein form. With a = 0, b = 0.5, c = 0.5, d = 1 at t = 0.5, the weights are 0.125,
// 0.375, 0.375 and 0.125, giving 0 + 0.1875 + 0.1875 + 0.125 = 0.5.
float bezieratFunction(float a, float b, float c, float d, float t) {
    return powf(1 - t, 3) * a + 3 * t * powf(1 - t, 2) * b + 3 * powf(t, 2) * (1 - t) * c + powf(t, 3) * d;
}

namespace {

// The curves. "InOut" forms take the first half only strictly below the middle.

float quadraticIn(float t) { return powf(t, 2); }
// Equals 1 − (1 − t)²; t = 0.5 gives 0.75.
float quadraticOut(float t) { return -t * (t - 2); }
float quadraticInOut(float t) {
    // Doubling the time lets each half run its own curve over 0..1, and the halves meet at 0.5.
    // For example, t = 0.75 gives u = 1.5, then u = 0.5, and −0.5·(0.5·(−1.5) − 1) = 0.875.
    float u = t * 2;
    if (u < 1) return 0.5f * u * u;
    u -= 1;
    return -0.5f * (u * (u - 2) - 1);
}

float cubicIn(float t) { return powf(t, 3); }
float cubicOut(float t) { return powf(t - 1, 3) + 1; }
float cubicInOut(float t) {
    const float u = t * 2;
    if (u < 1) return 0.5f * powf(u, 3);
    // The second half mirrors the first about (0.5, 0.5): t = 0.75 gives 1 + 0.5·(−0.5)³ = 0.9375,
    // which is 1 − cubicInOut(0.25) = 1 − 0.0625.
    return 1 + 0.5f * powf(u - 2, 3);
}

float quarticIn(float t) { return powf(t, 4); }
// An even power is never negative, so the out form subtracts it from 1 instead of adding 1 as the
// odd-power out forms do.
float quarticOut(float t) { return 1 - powf(t - 1, 4); }
float quarticInOut(float t) {
    const float u = t * 2;
    if (u < 1) return 0.5f * powf(u, 4);
    return 1 - 0.5f * powf(u - 2, 4);
}

float quinticIn(float t) { return powf(t, 5); }
float quinticOut(float t) { return powf(t - 1, 5) + 1; }
float quinticInOut(float t) {
    const float u = t * 2;
    if (u < 1) return 0.5f * powf(u, 5);
    return 1 + 0.5f * powf(u - 2, 5);
}

// Square roots in double precision, as the curves were tuned with them.
float root(float x) { return static_cast<float>(std::sqrt(static_cast<double>(x))); }

// At t = 0.6: 1 − √(1 − 0.36) = 1 − 0.8 = 0.2.
float circleIn(float t) { return 1 - root(1 - t * t); }
float circleOut(float t) { return root(1 - (t - 1) * (t - 1)); }
float circleInOut(float t) {
    const float u = t * 2;
    // At t = 0.25: u = 0.5, and 0.5·(1 − √0.75) ≈ 0.067.
    if (u < 1) return 0.5f * (1 - root(1 - u * u));
    return 0.5f * (1 + root(1 - (u - 2) * (u - 2)));
}

}  // namespace

//
// VXEaseBezierAction
//

VXEaseBezierAction::VXEaseBezierAction() : m_p0(0), m_p1(0), m_p2(0), m_p3(0) {}

VXEaseBezierAction* VXEaseBezierAction::create(VXActionInterval* pAction) {
    return vxNewWrappingAction<VXEaseBezierAction>(pAction);
}

void VXEaseBezierAction::setBezierParamer(float p0, float p1, float p2, float p3) {
    m_p0 = p0;
    m_p1 = p1;
    m_p2 = p2;
    m_p3 = p3;
}

VXObject* VXEaseBezierAction::copyWithZone(VXZone* pZone) {
    VXEaseBezierAction* pCopy = vxActionCopyTarget<VXEaseBezierAction>(pZone);
    // Carries the control values over; without this the copy keeps whatever values its target had,
    // which are zeros for one built by the constructor.
    pCopy->initWithAction(vxActionCopyOf(m_pInner));
    pCopy->setBezierParamer(m_p0, m_p1, m_p2, m_p3);
    return pCopy;
}

void VXEaseBezierAction::update(float time) {
    // The curve starts at p0 and ends at p3, so the inner action sees fractions from p0 to p3
    // rather than 0 to 1 unless the values are set that way.
    if (m_pInner) m_pInner->update(bezieratFunction(m_p0, m_p1, m_p2, m_p3, time));
}

VXActionInterval* VXEaseBezierAction::reverse() {
    VXActionInterval* pReversed = reversedInner();
    VXEaseBezierAction* pEase = pReversed ? VXEaseBezierAction::create(pReversed) : nullptr;
    // Reversing the control values mirrors the curve in time, since B(a, b, c, d, t) = B(d, c, b,
    // a, 1 − t); the reversed action follows the forward curve backwards.
    if (pEase) pEase->setBezierParamer(m_p3, m_p2, m_p1, m_p0);
    return pEase;
}

//
// The fixed curves
//

#define VX_EASE_EX_DEFINE(Class, curve)                                                 \
    Class* Class::create(VXActionInterval* pAction) {                                   \
        return vxNewWrappingAction<Class>(pAction);                                     \
    }                                                                                   \
    VXObject* Class::copyWithZone(VXZone* pZone) {                                      \
        Class* pCopy = vxActionCopyTarget<Class>(pZone);                                \
        pCopy->initWithAction(vxActionCopyOf(m_pInner));                                \
        return pCopy;                                                                   \
    }                                                                                   \
    void Class::update(float time) {                                                    \
        if (m_pInner) m_pInner->update(curve(time));                                    \
    }                                                                                   \
    VXActionInterval* Class::reverse() {                                                \
        VXActionInterval* pReversed = reversedInner();                                  \
        return pReversed ? Class::create(pReversed) : nullptr;                          \
    }

// Each expansion gives its class create, copyWithZone (there is no extra state to carry), update
// through its curve, and reverse with the same curve.
VX_EASE_EX_DEFINE(VXEaseQuadraticActionIn, quadraticIn)
VX_EASE_EX_DEFINE(VXEaseQuadraticActionOut, quadraticOut)
VX_EASE_EX_DEFINE(VXEaseQuadraticActionInOut, quadraticInOut)
VX_EASE_EX_DEFINE(VXEaseCubicActionIn, cubicIn)
VX_EASE_EX_DEFINE(VXEaseCubicActionOut, cubicOut)
VX_EASE_EX_DEFINE(VXEaseCubicActionInOut, cubicInOut)
VX_EASE_EX_DEFINE(VXEaseQuarticActionIn, quarticIn)
VX_EASE_EX_DEFINE(VXEaseQuarticActionOut, quarticOut)
VX_EASE_EX_DEFINE(VXEaseQuarticActionInOut, quarticInOut)
VX_EASE_EX_DEFINE(VXEaseQuinticActionIn, quinticIn)
VX_EASE_EX_DEFINE(VXEaseQuinticActionOut, quinticOut)
VX_EASE_EX_DEFINE(VXEaseQuinticActionInOut, quinticInOut)
VX_EASE_EX_DEFINE(VXEaseCircleActionIn, circleIn)
VX_EASE_EX_DEFINE(VXEaseCircleActionOut, circleOut)
VX_EASE_EX_DEFINE(VXEaseCircleActionInOut, circleInOut)

#undef VX_EASE_EX_DEFINE

}  // namespace extension
}  // namespace vexa
