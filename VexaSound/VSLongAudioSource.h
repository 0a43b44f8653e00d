// One long-audio channel: one whole file at a time on the platform's audio player, with play,
// pause, resume, stop, rewind, loop count, volume, mute and enable. Main thread.
#ifndef VEXASOUND_VSLONGAUDIOSOURCE_H
#define VEXASOUND_VSLONGAUDIOSOURCE_H

#include <string>

#include "VSAudioInterruptProtocol.h"
#include "VSLongAudioSourceDelegate.h"
#include "foundation/VXObject.h"
#include "linux/VSAudioPlayerDelegate.h"

namespace VexaSound {

class VSAudioPlayer;

enum LongAudioState {
    LongAudioEmpty = 0,   // nothing loaded yet
    LongAudioLoaded = 1,  // a file was loaded (its player may have failed)
};

class VSLongAudioSource : public vexa::VXObject, public VSAudioInterruptProtocol, public VSAudioPlayerDelegate {
public:
    VSLongAudioSource();
    ~VSLongAudioSource() override;

    /** The loaded file again: pause and rewind. Another: a new player for it (none when it
     *  cannot be opened, and then the channel stays silent). Either way the player gets the
     *  volume (0 while muted) and the loop count. */
    void load(const std::string& filePath);
    /** Only while enabled. */
    void play();
    void stop();
    void pause();
    /** Back to the start. */
    void rewind();
    /** Plays again whether enabled or not. */
    void resume();
    bool isPlaying();

    float volume() const { return volume_; }
    /** Passed on unclamped. */
    void setVolume(float newVolume);
    /** -1 repeats until stopped, 0 plays once. */
    long numberOfLoops() const { return numberOfLoops_; }
    void setNumberOfLoops(long loopCount);

    bool mute() override { return mute_; }
    void setMute(bool muteValue) override;
    bool enabled() override { return enabled_; }
    /** Disabling pauses and rewinds. */
    void setEnabled(bool enabledValue) override;

    VSLongAudioSourceDelegate* delegate() const { return delegate_; }
    void setDelegate(VSLongAudioSourceDelegate* newDelegate) { delegate_ = newDelegate; }
    bool backgroundMusic() const { return backgroundMusic_; }
    void setBackgroundMusic(bool isBackgroundMusic) { backgroundMusic_ = isBackgroundMusic; }
    bool paused() const { return paused_; }
    bool systemPaused() const { return systemPaused_; }
    void setSystemPaused(bool value) { systemPaused_ = value; }
    int state() const { return state_; }
    VSAudioPlayer* audioSourcePlayer() const { return audioSourcePlayer_; }
    const std::string& audioSourceFilePath() const { return audioSourceFilePath_; }

    void audioPlayerDidFinishPlaying(VSAudioPlayer* player, bool successfully) override;
    void audioPlayerBeginInterruption(VSAudioPlayer* player) override;
    /** The background-music channel plays again only when music may play. */
    void audioPlayerEndInterruption(VSAudioPlayer* player) override;

private:
    VSAudioPlayer* audioSourcePlayer_ = nullptr;
    std::string audioSourceFilePath_;
    long numberOfLoops_ = 0;
    float volume_ = 1.0f;
    VSLongAudioSourceDelegate* delegate_ = nullptr;
    bool mute_ = false;
    bool enabled_ = true;
    bool backgroundMusic_ = false;
    bool paused_ = false;
    bool systemPaused_ = false;
    int state_ = LongAudioEmpty;
};

}  // namespace VexaSound

#endif  // VEXASOUND_VSLONGAUDIOSOURCE_H
