/*
 * Points the generic modifier at a sound source's pan, the x coordinate of its position; the value
 * read back is that x, and stopping the target stops the source.
 */
#include "VSSoundSourcePanner.h"

#include "VSSoundSource.h"

namespace VexaSound {

VSSoundSourcePanner::VSSoundSourcePanner(VSSoundSource* theTarget, int type, float startValue, float endValue)
    : VSPropertyModifier(theTarget, type, startValue, endValue) {}

void VSSoundSourcePanner::_setTargetProperty(float value) { static_cast<VSSoundSource*>(target_)->setPan(value); }

float VSSoundSourcePanner::_getTargetProperty() { return static_cast<VSSoundSource*>(target_)->pan(); }

void VSSoundSourcePanner::_stopTarget() { static_cast<VSSoundSource*>(target_)->stop(); }

const std::type_info& VSSoundSourcePanner::_allowableType() { return typeid(VSSoundSource); }

}  // namespace VexaSound
