// A handle on one OpenAL source of the sound engine, locked for its holder: the source is not
// handed to play requests while the handle lives. Pitch, gain, pan, looping and transport act
// on that source; each records the OpenAL error that follows it.
#ifndef VEXASOUND_VSSOUNDSOURCE_H
#define VEXASOUND_VSSOUNDSOURCE_H

#include <AL/al.h>

#include "VSAudioInterruptProtocol.h"
#include "VSAudioTransportProtocol.h"
#include "foundation/VXObject.h"

namespace VexaSound {

class VSSoundEngine;

class VSSoundSource : public vexa::VXObject, public VSAudioInterruptProtocol, public VSAudioTransportProtocol {
public:
    /** Keeps the engine alive while the handle lives. */
    VSSoundSource(ALuint theSourceId, int index, VSSoundEngine* engine);
    /** Unlocks the source. */
    ~VSSoundSource() override;

    float pitch();
    void setPitch(float pitchValue);
    /** The gain to restore while muted. */
    float gain();
    void setGain(float gainValue);
    /** The first coordinate of the source position. */
    float pan();
    void setPan(float panValue);
    bool looping();
    void setLooping(bool loopingValue);
    bool isPlaying();
    int soundId() const { return _soundId; }
    /** Attaches another sound (stopping the source first when it plays). */
    void setSoundId(int newSoundId);
    float durationInSeconds();
    ALenum lastError() const { return lastError_; }
    ALuint sourceId() const { return _sourceId; }
    int sourceIndex() const { return _sourceIndex; }

    /** Nothing, false, while disabled. */
    bool play() override;
    bool pause() override;
    bool stop() override;
    bool rewind() override;

    bool mute() override { return mute_; }
    void setMute(bool muteValue) override;
    bool enabled() override { return enabled_; }
    void setEnabled(bool enabledValue) override;

private:
    friend class VSSoundEngine;

    ALenum lastError_ = AL_NO_ERROR;
    ALuint _sourceId;
    int _sourceIndex;
    VSSoundEngine* _engine;
    int _soundId = -1;
    float _preMuteGain = 1.0f;
    bool enabled_ = true;
    bool mute_ = false;
};

}  // namespace VexaSound

#endif  // VEXASOUND_VSSOUNDSOURCE_H
