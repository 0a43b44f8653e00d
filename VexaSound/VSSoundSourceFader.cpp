/*
 * Points the generic modifier at a sound source's gain through setGain and gain, so a fade while
 * muted only changes the saved gain; stopping the target stops the source.
 */
#include "VSSoundSourceFader.h"

#include "VSSoundSource.h"

namespace VexaSound {

VSSoundSourceFader::VSSoundSourceFader(VSSoundSource* theTarget, int type, float startValue, float endValue)
    : VSPropertyModifier(theTarget, type, startValue, endValue) {}

void VSSoundSourceFader::_setTargetProperty(float value) { static_cast<VSSoundSource*>(target_)->setGain(value); }

float VSSoundSourceFader::_getTargetProperty() { return static_cast<VSSoundSource*>(target_)->gain(); }

void VSSoundSourceFader::_stopTarget() { static_cast<VSSoundSource*>(target_)->stop(); }

const std::type_info& VSSoundSourceFader::_allowableType() { return typeid(VSSoundSource); }

}  // namespace VexaSound
