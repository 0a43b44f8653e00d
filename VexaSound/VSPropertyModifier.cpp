/*
 * Drives one float property of a retained target from a curve. The owner calls modify with
 * progress t, the interpolator turns t into a value, and the subclass hooks write that value and
 * stop the target.
 */
#include "VSPropertyModifier.h"

namespace VexaSound {

VSPropertyModifier::VSPropertyModifier(vexa::VXObject* theTarget, int type, float startValue, float endValue)
    : startValue_(startValue), endValue_(endValue) {
    // Retained here and released in the destructor; a null target is allowed and never touched by
    // the base.
    if (theTarget) theTarget->retain();
    target_ = theTarget;
    interpolator = new VSFloatInterpolator(type, startValue, endValue);
    stopTargetWhenComplete_ = false;
}

VSPropertyModifier::~VSPropertyModifier() {
    if (target_) target_->release();
    interpolator->release();
}

void VSPropertyModifier::modify(float t) {
    if (static_cast<double>(t) < 1.0) {
        _setTargetProperty(interpolator->interpolate(t));
    } else {
        // From t = 1 on, endValue_ itself is written, so the target ends exactly on it whatever
        // the curve gives there.
        _setTargetProperty(endValue_);
        if (stopTargetWhenComplete_) _stopTarget();
    }
}

// Both the field and the interpolator change: modify reads endValue_ directly but takes the curve
// from the interpolator.
void VSPropertyModifier::setStartValue(float value) {
    startValue_ = value;
    interpolator->setStart(value);
}

void VSPropertyModifier::setEndValue(float value) {
    endValue_ = value;
    interpolator->setEnd(value);
}

void VSPropertyModifier::_setTargetProperty(float) {}

float VSPropertyModifier::_getTargetProperty() { return 0.0f; }

void VSPropertyModifier::_stopTarget() {}

const std::type_info& VSPropertyModifier::_allowableType() { return typeid(vexa::VXObject); }

}  // namespace VexaSound
