// The easing curves behind the easing actions: each maps an action's normalised time t to the
// time its inner action is updated with. Single precision throughout, so that eased motion is
// the same on every build; the ends are not always exactly 0 and 1 (see each curve).
#ifndef VEXA_ACTIONS_VXEASECURVES_H
#define VEXA_ACTIONS_VXEASECURVES_H

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

/** Period an elastic in-out ease uses in place of 0 (0.3 × 1.5 in single precision). */
constexpr float kVXEaseElasticInOutZeroPeriod = 0x1.cccccep-2f;

/** t^(1/rate). */
float vxEaseRateOut(float t, float rate);
/** Power `rate` on both halves. */
float vxEaseRateInOut(float t, float rate);

/** 0 at t = 0, then 2^(10(t − 1)) − 0.001: ends at 0.999, not 1. */
float vxEaseExponentialIn(float t);
/** 1 − 2^(−10t); exactly 1 at t = 1. */
float vxEaseExponentialOut(float t);
/** Exponential on both halves; 2^−11 at t = 0 and 1 − 2^−11 at t = 1. */
float vxEaseExponentialInOut(float t);

float vxEaseSineIn(float t);
float vxEaseSineOut(float t);
float vxEaseSineInOut(float t);

/** Elastic curves with oscillation period `period`; exactly 0 and 1 at the ends. */
float vxEaseElasticIn(float t, float period);
float vxEaseElasticOut(float t, float period);
/** A period of 0 is taken as kVXEaseElasticInOutZeroPeriod. */
float vxEaseElasticInOut(float t, float period);

/** A ball falling onto the floor and bouncing three times, touching down at t = 1/2.75,
 *  2/2.75, 2.5/2.75 and 1. */
float vxEaseBounceTime(float t);
float vxEaseBounceIn(float t);
float vxEaseBounceOut(float t);
float vxEaseBounceInOut(float t);

/** Back curves overshoot: below 0 at first (in), above 1 before the end (out). */
float vxEaseBackIn(float t);
float vxEaseBackOut(float t);
float vxEaseBackInOut(float t);

NS_VX_END

#endif  // VEXA_ACTIONS_VXEASECURVES_H
