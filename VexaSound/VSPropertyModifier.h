// Moves one float property of a target from a start to an end value along a curve, driven by a
// progress value its owner supplies; it can stop the target when the end is reached. The base
// modifies nothing; its subclasses bind it to a property of an audio object.
#ifndef VEXASOUND_VSPROPERTYMODIFIER_H
#define VEXASOUND_VSPROPERTYMODIFIER_H

#include <typeinfo>

#include "VSFloatInterpolator.h"
#include "foundation/VXObject.h"

namespace VexaSound {

class VSPropertyModifier : public vexa::VXObject {
public:
    /** Retains the target. */
    VSPropertyModifier(vexa::VXObject* theTarget, int type, float startValue, float endValue);
    ~VSPropertyModifier() override;

    /** Before t = 1 the curve's value goes to the target; from it the end value does, and the
     *  target is stopped when asked. */
    void modify(float t);

    float startValue() const { return startValue_; }
    void setStartValue(float value);
    float endValue() const { return endValue_; }
    void setEndValue(float value);
    int interpolationType() const { return interpolator->interpolationType(); }
    void setInterpolationType(int type) { interpolator->setInterpolationType(type); }
    bool stopTargetWhenComplete() const { return stopTargetWhenComplete_; }
    void setStopTargetWhenComplete(bool value) { stopTargetWhenComplete_ = value; }
    vexa::VXObject* target() const { return target_; }

protected:
    virtual void _setTargetProperty(float value);
    virtual float _getTargetProperty();
    virtual void _stopTarget();
    /** The class the target is meant to be; not checked. */
    virtual const std::type_info& _allowableType();

    VSFloatInterpolator* interpolator = nullptr;
    float startValue_;
    float endValue_;
    vexa::VXObject* target_ = nullptr;
    bool stopTargetWhenComplete_ = false;
};

}  // namespace VexaSound

#endif  // VEXASOUND_VSPROPERTYMODIFIER_H
