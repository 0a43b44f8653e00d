// Fades the gain of a sound source; stopping it stops the sound.
#ifndef VEXASOUND_VSSOUNDSOURCEFADER_H
#define VEXASOUND_VSSOUNDSOURCEFADER_H

#include "VSPropertyModifier.h"

namespace VexaSound {

class VSSoundSource;

class VSSoundSourceFader : public VSPropertyModifier {
public:
    VSSoundSourceFader(VSSoundSource* theTarget, int type, float startValue, float endValue);

protected:
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;
    const std::type_info& _allowableType() override;
};

}  // namespace VexaSound

#endif  // VEXASOUND_VSSOUNDSOURCEFADER_H
