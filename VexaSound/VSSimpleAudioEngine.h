// The engine beneath the simple audio front: music through the audio manager's background
// channel, effects addressed by file path through a buffer cache on the manager's sound engine,
// all on source group 0. Main thread.
#ifndef VEXASOUND_VSSIMPLEAUDIOENGINE_H
#define VEXASOUND_VSSIMPLEAUDIOENGINE_H

#include <string>

#include "VSAudioInterruptProtocol.h"
#include "foundation/VXObject.h"

namespace VexaSound {

class VSSoundSource;

class VSSimpleAudioEngine : public vexa::VXObject, public VSAudioInterruptProtocol {
public:
    /** Made on first use (with the shared audio manager, if it is not made yet). */
    static VSSimpleAudioEngine* sharedEngine();
    /** Forgets the engine and ends the shared audio manager. */
    static void end();

    void preloadBackgroundMusic(const std::string& filePath);
    /** Loops. */
    void playBackgroundMusic(const std::string& filePath);
    void playBackgroundMusic(const std::string& filePath, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying();
    bool willPlayBackgroundMusic();

    /** At pitch 1, pan 0 and gain 1. */
    unsigned int playEffect(const std::string& filePath, bool loop);
    /** The OpenAL source playing the effect, kVSPlayMuted (no buffer, or refused) or
     *  kVSPlayNoSource. The file is loaded on its first use. */
    unsigned int playEffect(const std::string& filePath, bool loop, float pitch, float pan, float gain);
    void stopEffect(unsigned int soundId);
    void pauseEffect(unsigned int soundId);
    void resumeEffect(unsigned int soundId);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void preloadEffect(const std::string& filePath);
    void unloadEffect(const std::string& filePath);
    /** A locked source of group 0 with the file's sound attached (autoreleased), or null. */
    VSSoundSource* soundSourceForFile(const std::string& filePath);

    bool mute() override { return mute_; }
    void setMute(bool muteValue) override;
    bool enabled() override { return enabled_; }
    void setEnabled(bool enabledValue) override;

    float backgroundMusicVolume();
    void setBackgroundMusicVolume(float volume);
    /** The sound engine's master gain. */
    float effectsVolume();
    void setEffectsVolume(float volume);

private:
    VSSimpleAudioEngine();
    ~VSSimpleAudioEngine() override;

    bool mute_ = false;
    bool enabled_ = true;
};

}  // namespace VexaSound

#endif  // VEXASOUND_VSSIMPLEAUDIOENGINE_H
