// Pans a sound source from one side to the other; stopping it stops the sound.
#ifndef VEXASOUND_VSSOUNDSOURCEPANNER_H
#define VEXASOUND_VSSOUNDSOURCEPANNER_H

#include "VSPropertyModifier.h"

namespace VexaSound {

class VSSoundSource;

class VSSoundSourcePanner : public VSPropertyModifier {
public:
    VSSoundSourcePanner(VSSoundSource* theTarget, int type, float startValue, float endValue);

protected:
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;
    const std::type_info& _allowableType() override;
};

}  // namespace VexaSound

#endif  // VEXASOUND_VSSOUNDSOURCEPANNER_H
