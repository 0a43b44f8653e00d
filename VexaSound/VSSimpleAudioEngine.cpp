/*
 * Routes a simple audio front to shared objects kept in file-level statics. Background music calls
 * go to the shared audio manager; effect calls turn a file path into a sound id through a buffer
 * manager and play it on the manager's sound engine in source group 0. sharedEngine creates the
 * singleton under a lock, and its constructor fills the statics; end clears them, so member calls
 * after end need sharedEngine again first. Effect handles are the values the sound engine returns.
 */
#include "VSSimpleAudioEngine.h"

#include <mutex>

#include "VSAudioManager.h"
#include "VSBufferManager.h"
#include "VSLongAudioSource.h"
#include "VSSoundEngine.h"
#include "VSSoundSource.h"

namespace VexaSound {

namespace {

// Guards creation and teardown of the singleton only; the other calls take no lock.
std::mutex s_engineLock;
VSSimpleAudioEngine* s_sharedEngine = nullptr;
VSAudioManager* s_audioManager = nullptr;
VSSoundEngine* s_soundEngine = nullptr;
VSBufferManager* s_bufferManager = nullptr;

// Every effect plays from this group, and every effect source is taken from it.
const int kEffectsSourceGroup = 0;

}  // namespace

VSSimpleAudioEngine* VSSimpleAudioEngine::sharedEngine() {
    std::lock_guard<std::mutex> lock(s_engineLock);
    if (!s_sharedEngine) s_sharedEngine = new VSSimpleAudioEngine();
    return s_sharedEngine;
}

void VSSimpleAudioEngine::end() {
    std::lock_guard<std::mutex> lock(s_engineLock);
    // The pointer is cleared before the manager is ended through its own class.
    s_audioManager = nullptr;
    VSAudioManager::end();
    if (s_bufferManager) s_bufferManager->release();
    s_bufferManager = nullptr;
    // The sound engine is not released here: it was obtained from the audio manager, not created
    // by this class.
    s_soundEngine = nullptr;
    if (s_sharedEngine) s_sharedEngine->release();
    s_sharedEngine = nullptr;
}

VSSimpleAudioEngine::VSSimpleAudioEngine() {
    // The manager is fetched first because the sound engine, and so the buffer manager, come from
    // it.
    s_audioManager = VSAudioManager::sharedManager();
    s_soundEngine = s_audioManager->soundEngine();
    s_bufferManager = new VSBufferManager(s_soundEngine);
    mute_ = false;
    enabled_ = true;
}

VSSimpleAudioEngine::~VSSimpleAudioEngine() {}

void VSSimpleAudioEngine::preloadBackgroundMusic(const std::string& filePath) {
    s_audioManager->preloadBackgroundMusic(filePath);
}

void VSSimpleAudioEngine::playBackgroundMusic(const std::string& filePath) { playBackgroundMusic(filePath, true); }

void VSSimpleAudioEngine::playBackgroundMusic(const std::string& filePath, bool loop) {
    s_audioManager->playBackgroundMusic(filePath, loop);
}

void VSSimpleAudioEngine::stopBackgroundMusic() { s_audioManager->stopBackgroundMusic(); }

void VSSimpleAudioEngine::pauseBackgroundMusic() { s_audioManager->pauseBackgroundMusic(); }

void VSSimpleAudioEngine::resumeBackgroundMusic() { s_audioManager->resumeBackgroundMusic(); }

void VSSimpleAudioEngine::rewindBackgroundMusic() { s_audioManager->rewindBackgroundMusic(); }

bool VSSimpleAudioEngine::isBackgroundMusicPlaying() { return s_audioManager->isBackgroundMusicPlaying(); }

bool VSSimpleAudioEngine::willPlayBackgroundMusic() { return s_audioManager->willPlayBackgroundMusic(); }

unsigned int VSSimpleAudioEngine::playEffect(const std::string& filePath, bool loop) {
    return playEffect(filePath, loop, 1.0f, 0.0f, 1.0f);
}

unsigned int VSSimpleAudioEngine::playEffect(const std::string& filePath, bool loop, float pitch, float pan,
                                             float gain) {
    const int soundId = s_bufferManager->bufferForFile(filePath, true);
    // A file with no buffer yields kVSPlayMuted without reaching the sound engine; otherwise the
    // engine's result, an OpenAL source name or one of its codes, is returned as is.
    if (soundId == kVSBufferNone) return kVSPlayMuted;
    return s_soundEngine->playSound(soundId, kEffectsSourceGroup, pitch, pan, gain, loop);
}

// soundId here is the value playEffect returned, an OpenAL source name, not a buffer id.
void VSSimpleAudioEngine::stopEffect(unsigned int soundId) { s_soundEngine->stopSound(soundId); }

void VSSimpleAudioEngine::pauseEffect(unsigned int soundId) { s_soundEngine->pauseSound(soundId); }

void VSSimpleAudioEngine::resumeEffect(unsigned int soundId) { s_soundEngine->resumeSound(soundId); }

void VSSimpleAudioEngine::pauseAllEffects() { s_soundEngine->pauseAllSounds(); }

void VSSimpleAudioEngine::resumeAllEffects() { s_soundEngine->resumeAllSounds(); }

void VSSimpleAudioEngine::stopAllEffects() { s_soundEngine->stopAllSounds(); }

// The id is discarded; only the load matters.
void VSSimpleAudioEngine::preloadEffect(const std::string& filePath) { s_bufferManager->bufferForFile(filePath, true); }

void VSSimpleAudioEngine::unloadEffect(const std::string& filePath) {
    s_bufferManager->releaseBufferForFile(filePath);
}

// Null when the file gives no buffer or group 0 has no free source.
VSSoundSource* VSSimpleAudioEngine::soundSourceForFile(const std::string& filePath) {
    const int soundId = s_bufferManager->bufferForFile(filePath, true);
    if (soundId == kVSBufferNone) return nullptr;
    return s_soundEngine->soundSourceForSound(soundId, kEffectsSourceGroup);
}

void VSSimpleAudioEngine::setMute(bool muteValue) {
    // Unchanged values return early, so the manager sees only real changes.
    if (muteValue == mute_) return;
    mute_ = muteValue;
    s_audioManager->setMute(muteValue);
}

void VSSimpleAudioEngine::setEnabled(bool enabledValue) {
    if (enabledValue == enabled_) return;
    enabled_ = enabledValue;
    s_audioManager->setEnabled(enabledValue);
}

float VSSimpleAudioEngine::backgroundMusicVolume() { return s_audioManager->backgroundMusic()->volume(); }

void VSSimpleAudioEngine::setBackgroundMusicVolume(float volume) {
    s_audioManager->backgroundMusic()->setVolume(volume);
}

// This is the sound engine's listener gain, so it scales every sound that engine plays.
float VSSimpleAudioEngine::effectsVolume() { return s_soundEngine->masterGain(); }

void VSSimpleAudioEngine::setEffectsVolume(float volume) { s_soundEngine->setMasterGain(volume); }

}  // namespace VexaSound
