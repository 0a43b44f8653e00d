// A float moving from a start to an end value along a curve, by progress from 0 to 1.
#ifndef VEXASOUND_VSFLOATINTERPOLATOR_H
#define VEXASOUND_VSFLOATINTERPOLATOR_H

#include "foundation/VXObject.h"

namespace VexaSound {

enum InterpolationType {
    InterpolationLinear = 0,
    InterpolationSmoothStep = 1,
    InterpolationExponential = 2,  // eases out when falling, in when rising
};

class VSFloatInterpolator : public vexa::VXObject {
public:
    VSFloatInterpolator(int type, float startValue, float endValue);

    /** The end value from t = 1 on (and for a t that is not a number); before it the curve's
     *  value, with t below 0 not clamped; 0 for an unknown type. */
    float interpolate(float t) const;

    float start() const { return start_; }
    void setStart(float value) { start_ = value; }
    float end() const { return end_; }
    void setEnd(float value) { end_ = value; }
    int interpolationType() const { return interpolationType_; }
    void setInterpolationType(int type) { interpolationType_ = type; }

private:
    float start_;
    float end_;
    int interpolationType_;
};

}  // namespace VexaSound

#endif  // VEXASOUND_VSFLOATINTERPOLATOR_H
