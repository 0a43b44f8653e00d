/*
 * Runs one process-wide manager that owns the sound engine and two long-audio channels, and
 * forwards mute and enable changes to all three. sharedManager makes the shared instance lazily
 * under a lock, either on the caller's thread or on a worker queued by initAsynchronously; end
 * releases it. A mode picks the session category and whether background music may play. The
 * application's resign and return, and session interruptions, switch the category, stop or restart
 * channels, and detach or restore the OpenAL context.
 */
#include "VSAudioManager.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "VSLongAudioSource.h"
#include "VSSoundEngine.h"
#include "linux/VSAudioSession.h"
#include "linux/VSNotificationCenter.h"
#include "linux/VSOperationQueue.h"

namespace VexaSound {

const char* const kVSN_AudioManagerInitialised = "kVSN_AudioManagerInitialised";

namespace {

// Every access to the statics below in this file happens while holding s_managerLock.
std::mutex s_managerLock;
VSAudioManager* s_sharedManager = nullptr;
ManagerState s_managerState = ManagerStateNone;
bool s_configured = false;
AudioManagerMode s_configuredMode = ModeAmbientOrSolo;

// Reactivation attempts after the first, and the wait before each.
const int kActivationRetries = 10;
const std::chrono::milliseconds kActivationRetryWait(500);

}  // namespace

VSAudioManager* VSAudioManager::sharedManager() {
    VSAudioManager* manager = nullptr;
    bool made = false;
    {
        std::lock_guard<std::mutex> lock(s_managerLock);
        if (!s_sharedManager) {
            // A mode given to configure or initAsynchronously wins; without one the manager starts
            // in ModeAmbientOrSolo. Whichever caller gets here first makes it, so a direct call
            // during an asynchronous start may make it on its own thread; either way the state
            // becomes Ready.
            s_sharedManager = new VSAudioManager(s_configured ? s_configuredMode : ModeAmbientOrSolo);
            s_managerState = ManagerStateReady;
            made = true;
        }
        manager = s_sharedManager;
    }
    // Posted outside the lock, so that an observer may ask for the manager.
    if (made) VSNotificationCenter::defaultCenter()->postNotification(kVSN_AudioManagerInitialised);
    return manager;
}

ManagerState VSAudioManager::sharedManagerState() {
    std::lock_guard<std::mutex> lock(s_managerLock);
    return s_managerState;
}

void VSAudioManager::configure(AudioManagerMode mode) {
    std::lock_guard<std::mutex> lock(s_managerLock);
    s_configuredMode = mode;
    s_configured = true;
}

void VSAudioManager::initAsynchronously(AudioManagerMode mode) {
    // Kept to the end of the process, which waits for a start still under way.
    static VSOperationQueue s_startQueue;
    std::lock_guard<std::mutex> lock(s_managerLock);
    // Only the None state starts work: a second call while Starting or after Ready returns without
    // touching the configured mode.
    if (s_managerState != ManagerStateNone) return;
    s_managerState = ManagerStateStarting;
    s_configuredMode = mode;
    s_configured = true;
    s_startQueue.addOperation([] { VSAudioManager::sharedManager(); });
}

void VSAudioManager::end() {
    VSAudioManager* manager = nullptr;
    {
        std::lock_guard<std::mutex> lock(s_managerLock);
        manager = s_sharedManager;
        // The pointer and state are cleared under the lock and the release happens outside it, so
        // a later sharedManager call makes a fresh manager with the configured mode.
        s_sharedManager = nullptr;
        s_managerState = ManagerStateNone;
    }
    if (manager) manager->release();
}

VSAudioManager::VSAudioManager(AudioManagerMode mode) {
    // The session delegate is set first, and setMode applies the category before the engine and
    // channels exist.
    VSAudioSession::sharedInstance()->setDelegate(this);
    _mode = mode;
    backgroundMusicCompletionListener = nullptr;
    backgroundMusicCompletionSelector = nullptr;
    _isObservingAppEvents = false;
    _mute = false;
    _resigned = false;
    _interrupted = false;
    enabled_ = true;
    setMode(mode);
    soundEngine_ = new VSSoundEngine();
    // Index 0 is flagged as background music and is the only channel given this manager as
    // delegate, so completion reports come only from it.
    for (int i = 0; i < 2; ++i) {
        audioSourceChannels_[i] = new VSLongAudioSource();
        audioSourceChannels_[i]->setBackgroundMusic(i == 0);
    }
    backgroundMusic_ = audioSourceChannels_[0];
    backgroundMusic_->setDelegate(this);
    VSNotificationCenter::defaultCenter()->addObserver(this, callfunc_selector(VSAudioManager::badAlContextHandler),
                                                       kVSN_BadAlContext);
}

VSAudioManager::~VSAudioManager() {
    stopBackgroundMusic();
    soundEngine_->release();
    VSNotificationCenter::defaultCenter()->removeObserver(this);
    audioSessionSetActive(false);
    for (VSLongAudioSource* channel : audioSourceChannels_) {
        channel->setDelegate(nullptr);
        channel->release();
    }
    VSAudioSession* session = VSAudioSession::sharedInstance();
    // The delegate is cleared only while it still points to this manager, which leaves any later
    // manager's registration in place.
    if (session->delegate() == this) session->setDelegate(nullptr);
}

void VSAudioManager::setMode(AudioManagerMode mode) {
    switch (mode) {
        case ModeAmbient:
            _audioSessionCategory = AVAudioSessionCategoryAmbient;
            willPlayBackgroundMusic_ = false;
            break;
        case ModeSoloAmbient:
            _audioSessionCategory = AVAudioSessionCategorySoloAmbient;
            willPlayBackgroundMusic_ = true;
            break;
        case ModePlayback:
            _audioSessionCategory = AVAudioSessionCategoryPlayback;
            willPlayBackgroundMusic_ = true;
            break;
        case ModePlayAndRecord:
            _audioSessionCategory = AVAudioSessionCategoryPlayAndRecord;
            willPlayBackgroundMusic_ = true;
            break;
        // This check runs each time setMode runs, including on return from resign, so the result
        // can differ from the one made at creation. Example: another application playing gives
        // Ambient with no music; silence gives SoloAmbient with music.
        case ModeAmbientOrSolo:
        default:
            // Another application's audio keeps playing, and then ours stays out of its way.
            if (isOtherAudioPlaying()) {
                _audioSessionCategory = AVAudioSessionCategoryAmbient;
                willPlayBackgroundMusic_ = false;
            } else {
                _audioSessionCategory = AVAudioSessionCategorySoloAmbient;
                willPlayBackgroundMusic_ = true;
            }
            break;
    }
    audioSessionSetCategory(_audioSessionCategory);
}

bool VSAudioManager::isOtherAudioPlaying() { return VSAudioSession::sharedInstance()->otherAudioIsPlaying(); }

// An empty current route counts as muted.
bool VSAudioManager::isDeviceMuted() { return VSAudioSession::sharedInstance()->currentRoute().empty(); }

bool VSAudioManager::audioSessionSetCategory(const std::string& category) {
    return VSAudioSession::sharedInstance()->setCategory(category);
}

bool VSAudioManager::audioSessionSetActive(bool active) { return VSAudioSession::sharedInstance()->setActive(active); }

VSLongAudioSource* VSAudioManager::audioSourceForChannel(int channel) {
    return channel == 0 || channel == 1 ? audioSourceChannels_[channel] : nullptr;
}

VSLongAudioSource* VSAudioManager::audioSourceLoad(const std::string& filePath, int channel) {
    VSLongAudioSource* source = audioSourceForChannel(channel);
    if (source) source->load(filePath);
    return source;
}

void VSAudioManager::preloadBackgroundMusic(const std::string& filePath) { backgroundMusic_->load(filePath); }

void VSAudioManager::playBackgroundMusic(const std::string& filePath, bool loop) {
    backgroundMusic_->load(filePath);
    // Loading the same path again pauses and rewinds it, so a repeated call restarts the music
    // from the beginning. -1 repeats until stopped and 0 plays once.
    backgroundMusic_->setNumberOfLoops(loop ? -1 : 0);
    if (willPlayBackgroundMusic_ && !_mute) backgroundMusic_->play();
}

void VSAudioManager::stopBackgroundMusic() { backgroundMusic_->stop(); }

void VSAudioManager::pauseBackgroundMusic() { backgroundMusic_->pause(); }

void VSAudioManager::resumeBackgroundMusic() {
    // Only music whose paused flag is set resumes, so stopped or never-started music stays silent.
    if (willPlayBackgroundMusic_ && !_mute && backgroundMusic_->paused()) backgroundMusic_->resume();
}

void VSAudioManager::rewindBackgroundMusic() { backgroundMusic_->rewind(); }

bool VSAudioManager::isBackgroundMusicPlaying() { return backgroundMusic_->isPlaying(); }

void VSAudioManager::setBackgroundMusicCompletionListener(vexa::VXObject* listener, vexa::SEL_CallFunc selector) {
    backgroundMusicCompletionListener = listener;
    backgroundMusicCompletionSelector = selector;
}

void VSAudioManager::cdAudioSourceDidFinishPlaying(VSLongAudioSource*) {
    // Both the listener and the selector must be set. The listener is called through the
    // pointer-to-member and is not retained.
    if (backgroundMusicCompletionListener && backgroundMusicCompletionSelector) {
        (backgroundMusicCompletionListener->*backgroundMusicCompletionSelector)();
    }
}

void VSAudioManager::setMute(bool muteValue) {
    if (muteValue == _mute) return;
    _mute = muteValue;
    soundEngine_->setMute(muteValue);
    for (VSLongAudioSource* channel : audioSourceChannels_) channel->setMute(muteValue);
}

void VSAudioManager::setEnabled(bool enabledValue) {
    if (enabledValue == enabled_) return;
    enabled_ = enabledValue;
    soundEngine_->setEnabled(enabledValue);
    for (VSLongAudioSource* channel : audioSourceChannels_) channel->setEnabled(enabledValue);
}

void VSAudioManager::setResignBehavior(ResignBehavior resignBehavior, bool autoHandle) {
    // However often this is called with autoHandle, the observers are added only once. The
    // behavior is stored in every case, so without autoHandle the caller must call the application
    // methods itself.
    if (autoHandle && !_isObservingAppEvents) {
        VSNotificationCenter* center = VSNotificationCenter::defaultCenter();
        center->addObserver(this, callfunc_selector(VSAudioManager::applicationWillResignActive),
                            UIApplicationWillResignActiveNotification);
        center->addObserver(this, callfunc_selector(VSAudioManager::applicationDidBecomeActive),
                            UIApplicationDidBecomeActiveNotification);
        center->addObserver(this, callfunc_selector(VSAudioManager::applicationWillTerminate),
                            UIApplicationWillTerminateNotification);
        _isObservingAppEvents = true;
    }
    _resignBehavior = resignBehavior;
}

void VSAudioManager::applicationWillResignActive() {
    _resigned = true;
    // The category drops to Ambient before any channel is touched, for every behavior.
    audioSessionSetCategory(AVAudioSessionCategoryAmbient);
    switch (_resignBehavior) {
        case ResignStopAndRestart:
            for (VSLongAudioSource* channel : audioSourceChannels_) {
                // isPlaying is read before stop, so systemPaused marks exactly the channels that
                // were playing at resign.
                channel->setSystemPaused(channel->isPlaying());
                channel->stop();
            }
            break;
        case ResignStopAll:
            for (VSLongAudioSource* channel : audioSourceChannels_) channel->stop();
            break;
        case ResignKeepPlaying:
        default:
            break;
    }
}

void VSAudioManager::applicationDidBecomeActive() {
    if (!_resigned) return;
    _resigned = false;
    // setMode reapplies the category and recomputes willPlayBackgroundMusic_. Channels restart
    // only if music may play now; otherwise they stay stopped, and their systemPaused flag stays
    // set until their next play.
    setMode(_mode);
    if (_resignBehavior == ResignStopAndRestart && willPlayBackgroundMusic_) {
        for (VSLongAudioSource* channel : audioSourceChannels_) {
            if (channel->systemPaused()) {
                channel->resume();
                channel->setSystemPaused(false);
            }
        }
    }
}

void VSAudioManager::applicationWillTerminate() { stopBackgroundMusic(); }

void VSAudioManager::beginInterruption() { audioSessionInterrupted(); }

void VSAudioManager::endInterruption() { audioSessionResumed(); }

void VSAudioManager::audioSessionInterrupted() {
    if (_interrupted) return;
    _interrupted = true;
    audioSessionSetActive(false);
    // Repeated interruptions return early above. alGetError clears any pending OpenAL error before
    // the context is detached.
    if (alcGetCurrentContext()) {
        alGetError();
        alcMakeContextCurrent(nullptr);
    }
}

void VSAudioManager::audioSessionResumed() {
    if (_interrupted) {
        _interrupted = false;
        bool active = audioSessionSetActive(true);
        // One attempt plus up to 10 retries 500 ms apart, so the calling thread may block for
        // about 5 seconds.
        for (int attempt = 0; !active && attempt < kActivationRetries; ++attempt) {
            std::this_thread::sleep_for(kActivationRetryWait);
            active = audioSessionSetActive(true);
        }
    }
    // Effects get their context back whether the session came back or not.
    if (!alcGetCurrentContext()) {
        alcMakeContextCurrent(soundEngine_->openALContext());
        alGetError();
    }
}

void VSAudioManager::badAlContextHandler() {
    // Acts only while an interruption is still open and no context is current.
    if (_interrupted && !alcGetCurrentContext()) audioSessionResumed();
}

}  // namespace VexaSound
