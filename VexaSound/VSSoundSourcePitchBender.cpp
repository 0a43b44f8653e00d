/*
 * Points the generic modifier at a sound source's pitch, which is set and read on the OpenAL
 * source with the error recorded in lastError_; stopping the target stops the source's playback.
 */
#include "VSSoundSourcePitchBender.h"

#include "VSSoundSource.h"

namespace VexaSound {

VSSoundSourcePitchBender::VSSoundSourcePitchBender(VSSoundSource* theTarget, int type, float startValue, float endValue)
    : VSPropertyModifier(theTarget, type, startValue, endValue) {}

void VSSoundSourcePitchBender::_setTargetProperty(float value) { static_cast<VSSoundSource*>(target_)->setPitch(value); }

float VSSoundSourcePitchBender::_getTargetProperty() { return static_cast<VSSoundSource*>(target_)->pitch(); }

void VSSoundSourcePitchBender::_stopTarget() { static_cast<VSSoundSource*>(target_)->stop(); }

const std::type_info& VSSoundSourcePitchBender::_allowableType() { return typeid(VSSoundSource); }

}  // namespace VexaSound
