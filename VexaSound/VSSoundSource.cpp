/*
 * Wraps one engine source for a single holder. Each OpenAL accessor clears the pending error,
 * makes one call and stores the error from that call in lastError_. Muting is handled here: while
 * muted, the real gain is 0 and gain reads and writes go to _preMuteGain, which is applied again
 * on unmute. The enabled flag is also local and only gates play. The handle retains the engine
 * and, when destroyed, has the engine unlock the source before releasing it.
 */
#include "VSSoundSource.h"

#include <AL/alc.h>

#include "VSSoundEngine.h"
#include "linux/VSNotificationCenter.h"

namespace VexaSound {

VSSoundSource::VSSoundSource(ALuint theSourceId, int index, VSSoundEngine* engine)
    : _sourceId(theSourceId), _sourceIndex(index), _engine(engine) {
    _engine->retain();
    // Clearing the error first makes lastError_ cover only the read that seeds _preMuteGain with
    // the source's current gain.
    alGetError();
    alGetSourcef(_sourceId, AL_GAIN, &_preMuteGain);
    lastError_ = alGetError();
}

VSSoundSource::~VSSoundSource() {
    // The source is unlocked while the handle still holds its retain, so the engine is alive for
    // the call.
    _engine->_soundSourcePreRelease(this);
    _engine->release();
}

float VSSoundSource::pitch() {
    float value = 0.0f;
    alGetError();
    alGetSourcef(_sourceId, AL_PITCH, &value);
    lastError_ = alGetError();
    return value;
}

void VSSoundSource::setPitch(float pitchValue) {
    alGetError();
    alSourcef(_sourceId, AL_PITCH, pitchValue);
    lastError_ = alGetError();
}

float VSSoundSource::gain() {
    // While muted the OpenAL gain is 0, so the saved gain is the one reported.
    if (mute_) return _preMuteGain;
    float value = 0.0f;
    alGetError();
    alGetSourcef(_sourceId, AL_GAIN, &value);
    lastError_ = alGetError();
    return value;
}

void VSSoundSource::setGain(float gainValue) {
    // A gain set while muted is only stored; unmuting applies it.
    if (mute_) {
        _preMuteGain = gainValue;
        return;
    }
    alGetError();
    alSourcef(_sourceId, AL_GAIN, gainValue);
    lastError_ = alGetError();
}

float VSSoundSource::pan() {
    float position[3] = {0.0f, 0.0f, 0.0f};
    alGetError();
    alGetSourcefv(_sourceId, AL_POSITION, position);
    lastError_ = alGetError();
    // setPan writes y and z as 0, so only x carries the pan.
    return position[0];
}

void VSSoundSource::setPan(float panValue) {
    alGetError();
    alSource3f(_sourceId, AL_POSITION, panValue, 0.0f, 0.0f);
    lastError_ = alGetError();
}

bool VSSoundSource::looping() {
    ALint value = 0;
    alGetError();
    alGetSourcei(_sourceId, AL_LOOPING, &value);
    lastError_ = alGetError();
    return value != 0;
}

void VSSoundSource::setLooping(bool loopingValue) {
    alGetError();
    alSourcei(_sourceId, AL_LOOPING, loopingValue ? AL_TRUE : AL_FALSE);
    lastError_ = alGetError();
}

bool VSSoundSource::isPlaying() {
    ALint state = AL_INITIAL;
    alGetError();
    alGetSourcei(_sourceId, AL_SOURCE_STATE, &state);
    lastError_ = alGetError();
    return state == AL_PLAYING;
}

void VSSoundSource::setSoundId(int newSoundId) { _engine->_soundSourceAttachToBuffer(this, newSoundId); }

float VSSoundSource::durationInSeconds() { return _engine->bufferDurationInSeconds(_soundId); }

bool VSSoundSource::play() {
    if (!enabled_) return false;
    alGetError();
    alSourcePlay(_sourceId);
    lastError_ = alGetError();
    if (lastError_ == AL_NO_ERROR) return true;
    // The notification is posted only when no OpenAL context is current; any other failure just
    // returns false.
    if (!alcGetCurrentContext()) VSNotificationCenter::defaultCenter()->postNotification(kVSN_BadAlContext);
    return false;
}

bool VSSoundSource::pause() {
    alGetError();
    alSourcePause(_sourceId);
    lastError_ = alGetError();
    return lastError_ == AL_NO_ERROR;
}

bool VSSoundSource::stop() {
    alGetError();
    alSourceStop(_sourceId);
    lastError_ = alGetError();
    return lastError_ == AL_NO_ERROR;
}

bool VSSoundSource::rewind() {
    alGetError();
    alSourceRewind(_sourceId);
    lastError_ = alGetError();
    return lastError_ == AL_NO_ERROR;
}

void VSSoundSource::setMute(bool muteValue) {
    if (muteValue == mute_) return;
    if (muteValue) {
        // Read before mute_ is set, so gain() queries OpenAL instead of returning the saved value.
        _preMuteGain = gain();
        setGain(0.0f);
        mute_ = true;
    } else {
        // Cleared first, or setGain would only store the value instead of applying it.
        mute_ = false;
        setGain(_preMuteGain);
    }
}

void VSSoundSource::setEnabled(bool enabledValue) {
    if (enabledValue == enabled_) return;
    enabled_ = enabledValue;
    // Disabling stops the sound; enabling does not restart it.
    if (!enabled_) stop();
}

}  // namespace VexaSound
