// Easing of skeletal key frames: maps the linear progress through a span between two key
// frames (0 at the first, 1 at the second) to the eased progress the bone is blended with.
#ifndef VEXA_EXTENSIONS_STUDIO_ARMATURE_UTILS_VXTWEENFUNCTION_H
#define VEXA_EXTENSIONS_STUDIO_ARMATURE_UTILS_VXTWEENFUNCTION_H

#include "Studio/Armature/utils/VXTweenType.h"

namespace vexa {
namespace extension {

/** The bounce shape shared by the three bounce curves. */
float bounceTime(float t);

/** Stateless curves; every one takes and returns the progress. */
class VXTweenFunction {
public:
    /** Parameters each curve reads from a key frame's easing parameters: the custom curve
     *  reads indexes 1, 3, 5 and 7, the elastic curves index 0. */
    static const int kCustomEaseParams = 8;
    static const int kElasticEaseParams = 1;

    /** Dispatches on `type`; values outside -1 to 30 ease as sineEaseInOut. `easingParams`
     *  may be null (the custom curve is then linear and the elastic period 0.3). */
    static float tweenTo(float time, VXTweenType type, float* easingParams);

    static float linear(float t);

    static float sineEaseIn(float t);
    static float sineEaseOut(float t);
    static float sineEaseInOut(float t);

    static float quadEaseIn(float t);
    static float quadEaseOut(float t);
    static float quadEaseInOut(float t);

    static float cubicEaseIn(float t);
    static float cubicEaseOut(float t);
    static float cubicEaseInOut(float t);

    static float quartEaseIn(float t);
    static float quartEaseOut(float t);
    static float quartEaseInOut(float t);

    static float quintEaseIn(float t);
    static float quintEaseOut(float t);
    static float quintEaseInOut(float t);

    /** 0 at t = 0, but 0.999 at t = 1. */
    static float expoEaseIn(float t);
    /** Exactly 1 at t = 1. */
    static float expoEaseOut(float t);
    /** The ends are not special: about 0.00049 at t = 0. */
    static float expoEaseInOut(float t);

    static float circEaseIn(float t);
    static float circEaseOut(float t);
    static float circEaseInOut(float t);

    /** Period params[0], 0.3 without parameters; exactly 0 and 1 at the ends. */
    static float elasticEaseIn(float t, float* params);
    static float elasticEaseOut(float t, float* params);
    /** A period of 0 is taken as 0.45. */
    static float elasticEaseInOut(float t, float* params);

    /** Overshoot below 0 first (in), above 1 before the end (out). */
    static float backEaseIn(float t);
    static float backEaseOut(float t);
    static float backEaseInOut(float t);

    static float bounceEaseIn(float t);
    static float bounceEaseOut(float t);
    static float bounceEaseInOut(float t);

    /** A cubic Bézier in t over the control values params[1], [3], [5], [7]; t itself
     *  without parameters. */
    static float customEase(float t, float* params);
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_ARMATURE_UTILS_VXTWEENFUNCTION_H
