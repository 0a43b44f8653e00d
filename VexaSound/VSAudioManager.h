// The process-wide owner of the audio: the session category chosen from a mode, the sound
// engine for effects, two long-audio channels (channel 0 is the background music), and the
// handling of session interruptions and, when asked, of the application's resign and return.
#ifndef VEXASOUND_VSAUDIOMANAGER_H
#define VEXASOUND_VSAUDIOMANAGER_H

#include <string>

#include "VSAudioInterruptProtocol.h"
#include "VSLongAudioSourceDelegate.h"
#include "foundation/VXObject.h"
#include "linux/VSAudioSessionDelegate.h"

namespace VexaSound {

class VSLongAudioSource;
class VSSoundEngine;

/** Posted (no object) when the shared manager has been made. */
extern const char* const kVSN_AudioManagerInitialised;

enum AudioManagerMode {
    ModeAmbient = 0,        // mixes with other audio; no music
    ModeSoloAmbient = 1,    // silences other audio; music
    ModeAmbientOrSolo = 2,  // ambient while other audio plays at creation, else solo ambient
    ModePlayback = 3,
    ModePlayAndRecord = 4,
};

enum ResignBehavior {
    ResignKeepPlaying = 0,     // nothing stops
    ResignStopAndRestart = 1,  // channels playing at resign stop, and play again on return
    ResignStopAll = 2,         // every channel stops for good
};

enum ManagerState {
    ManagerStateNone = 0,
    ManagerStateStarting = 1,  // an asynchronous start is under way
    ManagerStateReady = 2,
};

class VSAudioManager : public vexa::VXObject,
                       public VSAudioInterruptProtocol,
                       public VSLongAudioSourceDelegate,
                       public VSAudioSessionDelegate {
public:
    /** The shared manager, made on first use (any thread) with the configured mode, else mode 2;
     *  its making posts kVSN_AudioManagerInitialised. */
    static VSAudioManager* sharedManager();
    static ManagerState sharedManagerState();
    /** The mode of the shared manager when it is made later. */
    static void configure(AudioManagerMode mode);
    /** Makes the shared manager on a worker thread, unless one is made or being made. */
    static void initAsynchronously(AudioManagerMode mode);
    /** Releases and forgets the shared manager. */
    static void end();

    explicit VSAudioManager(AudioManagerMode mode);
    ~VSAudioManager() override;

    /** Chooses the category and whether music may play, and applies the category. */
    void setMode(AudioManagerMode mode);
    bool isOtherAudioPlaying();
    bool isDeviceMuted();
    bool audioSessionSetCategory(const std::string& category);
    bool audioSessionSetActive(bool active);

    VSSoundEngine* soundEngine() const { return soundEngine_; }
    VSLongAudioSource* backgroundMusic() const { return backgroundMusic_; }
    bool willPlayBackgroundMusic() const { return willPlayBackgroundMusic_; }
    const std::string& audioSessionCategory() const { return _audioSessionCategory; }
    AudioManagerMode mode() const { return _mode; }
    bool interrupted() const { return _interrupted; }

    /** Channel 0 or 1, else null. */
    VSLongAudioSource* audioSourceForChannel(int channel);
    /** Loads the file on the channel when it exists; returns the channel. */
    VSLongAudioSource* audioSourceLoad(const std::string& filePath, int channel);

    void preloadBackgroundMusic(const std::string& filePath);
    /** Loads (the loaded file again restarts from its start), sets the loop count to -1 or 0,
     *  and plays when music may play and the manager is not muted. */
    void playBackgroundMusic(const std::string& filePath, bool loop);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    /** Only paused music, when music may play and the manager is not muted. */
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    bool isBackgroundMusicPlaying();
    /** Called (main thread) when the background music has played to its end. Not retained. */
    void setBackgroundMusicCompletionListener(vexa::VXObject* listener, vexa::SEL_CallFunc selector);

    bool mute() override { return _mute; }
    void setMute(bool muteValue) override;
    bool enabled() override { return enabled_; }
    void setEnabled(bool enabledValue) override;

    /** With `autoHandle`, observes the application's resign, return and termination. */
    void setResignBehavior(ResignBehavior resignBehavior, bool autoHandle);
    void applicationWillResignActive();
    void applicationDidBecomeActive();
    void applicationWillTerminate();

    void beginInterruption() override;
    void endInterruption() override;
    /** Deactivates the session and makes no OpenAL context current. */
    void audioSessionInterrupted();
    /** Reactivates the session (retrying 10 times, 0.5 s apart, on the calling thread) and
     *  makes the engine's context current again. */
    void audioSessionResumed();
    void badAlContextHandler();

    void cdAudioSourceDidFinishPlaying(VSLongAudioSource* audioSource) override;

private:
    VSSoundEngine* soundEngine_ = nullptr;
    VSLongAudioSource* backgroundMusic_ = nullptr;
    VSLongAudioSource* audioSourceChannels_[2] = {nullptr, nullptr};
    std::string _audioSessionCategory;
    AudioManagerMode _mode;
    vexa::VXObject* backgroundMusicCompletionListener = nullptr;
    vexa::SEL_CallFunc backgroundMusicCompletionSelector = nullptr;
    bool willPlayBackgroundMusic_ = false;
    bool _mute = false;
    bool _resigned = false;
    bool _interrupted = false;
    bool enabled_ = true;
    bool _isObservingAppEvents = false;
    ResignBehavior _resignBehavior = ResignKeepPlaying;
};

}  // namespace VexaSound

#endif  // VEXASOUND_VSAUDIOMANAGER_H
