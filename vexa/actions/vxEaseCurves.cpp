/*
 * Implements the easing curves as free functions of normalised time, with no shared state; each
 * returns the time to hand to the inner action. Every family uses the single-precision math
 * functions. The in-out forms split time at 0.5: they double t, run one half directly and run the
 * other mirrored. The bounce in and in-out forms reuse vxEaseBounceTime on reflected time.
 */
#include "actions/vxEaseCurves.h"

#include <cmath>

NS_VX_BEGIN

namespace {
constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;
constexpr float kBackOvershoot = 1.70158f;
constexpr float kBackOvershootPlusOne = 2.70158f;
// The overshoot × 1.525 of the in-out form, and that plus one.
constexpr float kBackInOutOvershoot = 2.5949094f;
constexpr float kBackInOutOvershootPlusOne = 3.5949094f;

// sin of the elastic oscillation at time u, with the phase shifted by a quarter period.
inline float elasticWave(float u, float period) {
    // At u = 0 this is sin(−π/2) = −1, so the elastic out curve starts from 0 at its first trough.
    return sinf((u - period / 4.0f) * kPi * 2.0f / period);
}
}  // namespace

float vxEaseRateOut(float t, float rate) { return powf(t, 1.0f / rate); }

float vxEaseRateInOut(float t, float rate) {
    const float u = t * 2.0f;
    // Example with rate 2: t = 0.25 gives u = 0.5 and 0.5 × 0.25 = 0.125; t = 0.75 gives u = 1.5
    // and 1 − 0.5 × 0.25 = 0.875.
    if (u < 1.0f) return 0.5f * powf(u, rate);
    return 1.0f - 0.5f * powf(2.0f - u, rate);
}

float vxEaseExponentialIn(float t) {
    // The t == 0 test pins the start, because 2^(−10) − 0.001 would leave it slightly below 0.
    return t == 0.0f ? 0.0f : exp2f((t - 1.0f) * 10.0f) - 0.001f;
}

float vxEaseExponentialOut(float t) { return t == 1.0f ? 1.0f : 1.0f - exp2f(t * -10.0f); }

float vxEaseExponentialInOut(float t) {
    const float u = t * 2.0f;
    const float v = u - 1.0f;
    if (u < 1.0f) return 0.5f * exp2f(v * 10.0f);
    return 0.5f * (2.0f - exp2f(v * -10.0f));
}

float vxEaseSineIn(float t) { return 1.0f - cosf(t * kHalfPi); }

float vxEaseSineOut(float t) { return sinf(t * kHalfPi); }

float vxEaseSineInOut(float t) { return (cosf(t * kPi) - 1.0f) * -0.5f; }

float vxEaseElasticIn(float t, float period) {
    // The ends are returned exactly as given, so float error in the exponential and the wave
    // cannot move them.
    if (t == 0.0f || t == 1.0f) return t;
    const float u = t - 1.0f;
    return -exp2f(10.0f * u) * elasticWave(u, period);
}

float vxEaseElasticOut(float t, float period) {
    if (t == 0.0f || t == 1.0f) return t;
    return exp2f(-10.0f * t) * elasticWave(t, period) + 1.0f;
}

float vxEaseElasticInOut(float t, float period) {
    if (t == 0.0f || t == 1.0f) return t;
    // A period of 0 would divide by zero inside elasticWave.
    if (period == 0.0f) period = kVXEaseElasticInOutZeroPeriod;
    const float u = t * 2.0f - 1.0f;
    if (u < 0.0f) return -0.5f * exp2f(10.0f * u) * elasticWave(u, period);
    return exp2f(-10.0f * u) * elasticWave(u, period) * 0.5f + 1.0f;
}

float vxEaseBounceTime(float t) {
    // The thresholds are compared in double precision; the parabolas are single precision.
    if (t < 1 / 2.75) return 7.5625f * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float vxEaseBounceIn(float t) { return 1.0f - vxEaseBounceTime(1.0f - t); }

float vxEaseBounceOut(float t) { return vxEaseBounceTime(t); }

float vxEaseBounceInOut(float t) {
    // Example: t = 0.25 reflects to bounce time 1 − 0.5 = 0.5, and the result is halved, so the
    // first half runs the bounce-in curve squeezed into [0, 0.5].
    if (t < 0.5f) return (1.0f - vxEaseBounceTime(1.0f - t * 2.0f)) * 0.5f;
    return vxEaseBounceTime(t * 2.0f - 1.0f) * 0.5f + 0.5f;
}

// Goes below 0 early on: at t = 0.5 it is 0.25 × (1.35079 − 1.70158) ≈ −0.088.
float vxEaseBackIn(float t) { return t * t * (kBackOvershootPlusOne * t - kBackOvershoot); }

float vxEaseBackOut(float t) {
    const float u = t - 1.0f;
    return u * u * (kBackOvershootPlusOne * u + kBackOvershoot) + 1.0f;
}

float vxEaseBackInOut(float t) {
    const float u = t * 2.0f;
    if (u < 1.0f) return u * u * (kBackInOutOvershootPlusOne * u - kBackInOutOvershoot) * 0.5f;
    const float w = u - 2.0f;
    return w * w * (kBackInOutOvershootPlusOne * w + kBackInOutOvershoot) * 0.5f + 1.0f;
}

NS_VX_END
