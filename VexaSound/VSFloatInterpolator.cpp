/*
 * Maps progress t to a value between start and end along a linear, smoothstep or exponential
 * curve.
 */
#include "VSFloatInterpolator.h"

#include <cmath>

namespace VexaSound {

VSFloatInterpolator::VSFloatInterpolator(int type, float startValue, float endValue)
    : start_(startValue), end_(endValue), interpolationType_(type) {}

float VSFloatInterpolator::interpolate(float t) const {
    // The negated test also catches NaN, since every comparison with NaN is false.
    if (!(t < 1.0f)) return end_;
    switch (interpolationType_) {
        case InterpolationLinear:
            return start_ + (end_ - start_) * t;
        case InterpolationSmoothStep: {
            const float t2 = t * t;
            // 3t² − 2t³, computed in double. Example: t = 0.5 gives 0.25 × 2 = 0.5 of the range.
            const float factor = static_cast<float>(static_cast<double>(t2) * (3.0 - 2.0 * static_cast<double>(t)));
            return start_ + factor * (end_ - start_);
        }
        case InterpolationExponential: {
            float factor;
            if (end_ > start_) {
                // Rising: t = 0 is forced to 0, and t = 0.5 gives 0.03125 − 0.001 = 0.03025 of the
                // range. Falling: t = 0.5 gives 1 − 0.03125 = 0.96875.
                factor = t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f)) - 0.001f;
            } else {
                factor = 1.0f - std::pow(2.0f, -10.0f * t);
            }
            return start_ + factor * (end_ - start_);
        }
        default:
            return 0.0f;
    }
}

}  // namespace VexaSound
