/*
 * Adapts the generic property modifier to a sound engine: the value it sets and reads is the
 * engine's master gain, and stopping the target stops every sound the engine plays.
 */
#include "VSSoundEngineFader.h"

#include "VSSoundEngine.h"

namespace VexaSound {

VSSoundEngineFader::VSSoundEngineFader(VSSoundEngine* theTarget, int type, float startValue, float endValue)
    : VSPropertyModifier(theTarget, type, startValue, endValue) {}

void VSSoundEngineFader::_setTargetProperty(float value) { static_cast<VSSoundEngine*>(target_)->setMasterGain(value); }

float VSSoundEngineFader::_getTargetProperty() { return static_cast<VSSoundEngine*>(target_)->masterGain(); }

void VSSoundEngineFader::_stopTarget() { static_cast<VSSoundEngine*>(target_)->stopAllSounds(); }

// Names the one target class that the static casts in this file are written for.
const std::type_info& VSSoundEngineFader::_allowableType() { return typeid(VSSoundEngine); }

}  // namespace VexaSound
