// Bends the pitch of a sound source; stopping it stops the sound.
#ifndef VEXASOUND_VSSOUNDSOURCEPITCHBENDER_H
#define VEXASOUND_VSSOUNDSOURCEPITCHBENDER_H

#include "VSPropertyModifier.h"

namespace VexaSound {

class VSSoundSource;

class VSSoundSourcePitchBender : public VSPropertyModifier {
public:
    VSSoundSourcePitchBender(VSSoundSource* theTarget, int type, float startValue, float endValue);

protected:
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;
    const std::type_info& _allowableType() override;
};

}  // namespace VexaSound

#endif  // VEXASOUND_VSSOUNDSOURCEPITCHBENDER_H
