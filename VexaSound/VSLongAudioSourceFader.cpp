/*
 * Binds the property modifier's hooks to a long-audio source: the interpolated value becomes its
 * volume. Stopping it pauses the source rather than stopping it.
 */
#include "VSLongAudioSourceFader.h"

#include "VSLongAudioSource.h"

namespace VexaSound {

VSLongAudioSourceFader::VSLongAudioSourceFader(VSLongAudioSource* theTarget, int type, float startValue, float endValue)
    : VSPropertyModifier(theTarget, type, startValue, endValue) {}

void VSLongAudioSourceFader::_setTargetProperty(float value) { static_cast<VSLongAudioSource*>(target_)->setVolume(value); }

float VSLongAudioSourceFader::_getTargetProperty() { return static_cast<VSLongAudioSource*>(target_)->volume(); }

// When the modifier asks to stop at completion, the source is paused.
void VSLongAudioSourceFader::_stopTarget() { static_cast<VSLongAudioSource*>(target_)->pause(); }

const std::type_info& VSLongAudioSourceFader::_allowableType() { return typeid(VSLongAudioSource); }

}  // namespace VexaSound
