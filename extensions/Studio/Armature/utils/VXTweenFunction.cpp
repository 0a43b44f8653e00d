/*
 * Maps a normalised time through the easing curve chosen by a VXTweenType. tweenTo dispatches to
 * one function per curve. Sine, exponential, elastic, back and bounce delegate to the engine's
 * easing functions, while the polynomial, circular and custom curves are computed here. Only the
 * elastic and custom curves read the optional parameter array, and all of them accept null.
 */
#include "Studio/Armature/utils/VXTweenFunction.h"

#include <cmath>

#include "actions/vxEaseCurves.h"

namespace vexa {
namespace extension {

namespace {
// The period the three elastic curves use when no parameter array is given.
constexpr float kDefaultElasticPeriod = 0.3f;

// Only params[0] is read, and it is used as the period.
inline float elasticPeriod(const float* params) { return params ? params[0] : kDefaultElasticPeriod; }

inline float pow4(float v) { return v * v * v * v; }
inline float pow5(float v) { return v * v * v * v * v; }
}  // namespace

// The sine, exponential, elastic, back and bounce shapes are those of the engine's easing
// actions; only the polynomial, circular and custom shapes are this system's own.

float bounceTime(float t) { return vxEaseBounceTime(t); }

// Any value not listed, including out-of-range ones read from a file, falls back to sine in-out
// rather than linear.
float VXTweenFunction::tweenTo(float time, VXTweenType type, float* easingParams) {
    switch (type) {
        case TWEEN_CUSTOM: return customEase(time, easingParams);
        case TWEEN_LINEAR: return linear(time);
        case TWEEN_SINE_IN: return sineEaseIn(time);
        case TWEEN_SINE_OUT: return sineEaseOut(time);
        case TWEEN_SINE_IN_OUT: return sineEaseInOut(time);
        case TWEEN_QUAD_IN: return quadEaseIn(time);
        case TWEEN_QUAD_OUT: return quadEaseOut(time);
        case TWEEN_QUAD_IN_OUT: return quadEaseInOut(time);
        case TWEEN_CUBIC_IN: return cubicEaseIn(time);
        case TWEEN_CUBIC_OUT: return cubicEaseOut(time);
        case TWEEN_CUBIC_IN_OUT: return cubicEaseInOut(time);
        case TWEEN_QUART_IN: return quartEaseIn(time);
        case TWEEN_QUART_OUT: return quartEaseOut(time);
        case TWEEN_QUART_IN_OUT: return quartEaseInOut(time);
        case TWEEN_QUINT_IN: return quintEaseIn(time);
        case TWEEN_QUINT_OUT: return quintEaseOut(time);
        case TWEEN_QUINT_IN_OUT: return quintEaseInOut(time);
        case TWEEN_EXPO_IN: return expoEaseIn(time);
        case TWEEN_EXPO_OUT: return expoEaseOut(time);
        case TWEEN_EXPO_IN_OUT: return expoEaseInOut(time);
        case TWEEN_CIRC_IN: return circEaseIn(time);
        case TWEEN_CIRC_OUT: return circEaseOut(time);
        case TWEEN_CIRC_IN_OUT: return circEaseInOut(time);
        case TWEEN_ELASTIC_IN: return elasticEaseIn(time, easingParams);
        case TWEEN_ELASTIC_OUT: return elasticEaseOut(time, easingParams);
        case TWEEN_ELASTIC_IN_OUT: return elasticEaseInOut(time, easingParams);
        case TWEEN_BACK_IN: return backEaseIn(time);
        case TWEEN_BACK_OUT: return backEaseOut(time);
        case TWEEN_BACK_IN_OUT: return backEaseInOut(time);
        case TWEEN_BOUNCE_IN: return bounceEaseIn(time);
        case TWEEN_BOUNCE_OUT: return bounceEaseOut(time);
        case TWEEN_BOUNCE_IN_OUT: return bounceEaseInOut(time);
        default: return sineEaseInOut(time);
    }
}

float VXTweenFunction::linear(float t) { return t; }

float VXTweenFunction::sineEaseIn(float t) { return vxEaseSineIn(t); }
float VXTweenFunction::sineEaseOut(float t) { return vxEaseSineOut(t); }
float VXTweenFunction::sineEaseInOut(float t) { return vxEaseSineInOut(t); }

float VXTweenFunction::quadEaseIn(float t) { return t * t; }
float VXTweenFunction::quadEaseOut(float t) { return -t * (t - 2.0f); }
// Each in-out curve doubles t and uses the in half below 1 and the mirrored out half above it. For
// t = 0.75: u = 1.5, v = 0.5, and the result is −0.5 × (0.5 × −1.5 − 1) = 0.875.
float VXTweenFunction::quadEaseInOut(float t) {
    const float u = t * 2.0f;
    if (u < 1.0f) return 0.5f * u * u;
    const float v = u - 1.0f;
    return -0.5f * (v * (v - 2.0f) - 1.0f);
}

float VXTweenFunction::cubicEaseIn(float t) { return t * t * t; }
float VXTweenFunction::cubicEaseOut(float t) {
    const float v = t - 1.0f;
    return v * v * v + 1.0f;
}
// For t = 0.75: u = 1.5, v = −0.5, and the result is 0.5 × (−0.125 + 2) = 0.9375.
float VXTweenFunction::cubicEaseInOut(float t) {
    const float u = t * 2.0f;
    if (u < 1.0f) return 0.5f * u * u * u;
    const float v = u - 2.0f;
    return 0.5f * (v * v * v + 2.0f);
}

float VXTweenFunction::quartEaseIn(float t) { return pow4(t); }
// Equal to 1 − (t − 1)^4, which is 0 at t = 0 and 1 at t = 1.
float VXTweenFunction::quartEaseOut(float t) { return -(pow4(t - 1.0f) - 1.0f); }
float VXTweenFunction::quartEaseInOut(float t) {
    const float u = t * 2.0f;
    if (u < 1.0f) return 0.5f * pow4(u);
    return -0.5f * (pow4(u - 2.0f) - 2.0f);
}

float VXTweenFunction::quintEaseIn(float t) { return pow5(t); }
float VXTweenFunction::quintEaseOut(float t) { return pow5(t - 1.0f) + 1.0f; }
float VXTweenFunction::quintEaseInOut(float t) {
    const float u = t * 2.0f;
    if (u < 1.0f) return 0.5f * pow5(u);
    return 0.5f * (pow5(u - 2.0f) + 2.0f);
}

float VXTweenFunction::expoEaseIn(float t) { return vxEaseExponentialIn(t); }
float VXTweenFunction::expoEaseOut(float t) { return vxEaseExponentialOut(t); }
float VXTweenFunction::expoEaseInOut(float t) { return vxEaseExponentialInOut(t); }

// Outside [0, 1] the square root's argument turns negative and the result is NaN: t = 1.5 gives 1
// − 2.25 < 0.
float VXTweenFunction::circEaseIn(float t) { return static_cast<float>(-(std::sqrt(1.0 - t * t) - 1.0)); }
float VXTweenFunction::circEaseOut(float t) {
    const float v = t - 1.0f;
    return static_cast<float>(std::sqrt(1.0 - v * v));
}
float VXTweenFunction::circEaseInOut(float t) {
    const float u = t * 2.0f;
    if (u < 1.0f) return static_cast<float>(-0.5 * (std::sqrt(1.0 - u * u) - 1.0));
    const float v = u - 2.0f;
    return static_cast<float>(0.5 * (std::sqrt(1.0 - v * v) + 1.0));
}

float VXTweenFunction::elasticEaseIn(float t, float* params) { return vxEaseElasticIn(t, elasticPeriod(params)); }
float VXTweenFunction::elasticEaseOut(float t, float* params) { return vxEaseElasticOut(t, elasticPeriod(params)); }
float VXTweenFunction::elasticEaseInOut(float t, float* params) {
    return vxEaseElasticInOut(t, elasticPeriod(params));
}

float VXTweenFunction::backEaseIn(float t) { return vxEaseBackIn(t); }
float VXTweenFunction::backEaseOut(float t) { return vxEaseBackOut(t); }
float VXTweenFunction::backEaseInOut(float t) { return vxEaseBackInOut(t); }

float VXTweenFunction::bounceEaseIn(float t) { return vxEaseBounceIn(t); }
float VXTweenFunction::bounceEaseOut(float t) { return vxEaseBounceOut(t); }
float VXTweenFunction::bounceEaseInOut(float t) { return vxEaseBounceInOut(t); }

// A cubic Bézier in t whose four weights are params[1], params[3], params[5] and params[7]. The
// even entries are not read, but the array must hold at least eight floats. At t = 0.5 the basis
// values are 1/8, 3/8, 3/8 and 1/8, so weights 0, 0, 1, 1 give 0.5. Without params the curve is
// linear.
float VXTweenFunction::customEase(float t, float* params) {
    if (!params) return t;
    const float s = 1.0f - t;
    return params[1] * s * s * s + 3.0f * params[3] * t * s * s + 3.0f * params[5] * t * t * s +
           params[7] * t * t * t;
}

}  // namespace extension
}  // namespace vexa
