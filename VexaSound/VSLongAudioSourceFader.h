// Fades the volume of a long-audio source; stopping it pauses it.
#ifndef VEXASOUND_VSLONGAUDIOSOURCEFADER_H
#define VEXASOUND_VSLONGAUDIOSOURCEFADER_H

#include "VSPropertyModifier.h"

namespace VexaSound {

class VSLongAudioSource;

class VSLongAudioSourceFader : public VSPropertyModifier {
public:
    VSLongAudioSourceFader(VSLongAudioSource* theTarget, int type, float startValue, float endValue);

protected:
    void _setTargetProperty(float value) override;
    float _getTargetProperty() override;
    void _stopTarget() override;
    const std::type_info& _allowableType() override;
};

}  // namespace VexaSound

#endif  // VEXASOUND_VSLONGAUDIOSOURCEFADER_H
