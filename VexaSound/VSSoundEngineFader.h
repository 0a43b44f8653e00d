// Fades the master gain of the sound engine; stopping it stops every sound.
#ifndef VEXASOUND_VSSOUNDENGINEFADER_H
#define VEXASOUND_VSSOUNDENGINEFADER_H

#include "VSPropertyModifier.h"

namespace VexaSound {

class VSSoundEngine;

class VSSoundEngineFader : public VSPropertyModifier {
public:
    VSSoundEngineFader(VSSoundEngine* theTarget, int type, float startValue, float endValue);

protected:
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;
    const std::type_info& _allowableType() override;
};

}  // namespace VexaSound

#endif  // VEXASOUND_VSSOUNDENGINEFADER_H
