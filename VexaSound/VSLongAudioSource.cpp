/*
 * Wraps one platform audio player per loaded file. It makes a new player when the path changes and
 * keeps the current one, paused and rewound, when the same path is loaded again. Volume, mute and
 * loop count are kept on the source and applied to each new player, so settings made before a load
 * still take effect. The source is the player's delegate and passes completion on to its own
 * delegate.
 */
#include "VSLongAudioSource.h"

#include "VSAudioManager.h"
#include "VSUtilities.h"
#include "linux/VSAudioPlayer.h"

namespace VexaSound {

VSLongAudioSource::VSLongAudioSource() {}

VSLongAudioSource::~VSLongAudioSource() { delete audioSourcePlayer_; }

void VSLongAudioSource::load(const std::string& filePath) {
    if (state_ == LongAudioLoaded && filePath == audioSourceFilePath_) {
        pause();
        rewind();
    } else {
        // The old player is deleted only if something was loaded; an Empty source has no player.
        if (state_ == LongAudioLoaded) {
            delete audioSourcePlayer_;
            audioSourcePlayer_ = nullptr;
            audioSourceFilePath_.clear();
        }
        audioSourceFilePath_ = filePath;
        audioSourcePlayer_ =
            VSAudioPlayer::createWithContentsOfFile(VSUtilities::fullPathFromRelativePath(filePath));
        // If opening fails, the player stays null and the state still becomes Loaded, so every
        // transport call then does nothing. The delegate hears of the file change only on success.
        if (audioSourcePlayer_) {
            audioSourcePlayer_->prepareToPlay();
            audioSourcePlayer_->setDelegate(this);
            if (delegate_) delegate_->cdAudioSourceFileDidChange(this);
        }
    }
    if (audioSourcePlayer_) {
        // A muted channel stays silent when it changes file.
        audioSourcePlayer_->setVolume(mute_ ? 0.0f : volume_);
        audioSourcePlayer_->setNumberOfLoops(numberOfLoops_);
    }
    state_ = LongAudioLoaded;
}

void VSLongAudioSource::play() {
    // Refuses to play while disabled and clears both paused flags; resume makes neither check.
    if (!enabled_) return;
    systemPaused_ = false;
    paused_ = false;
    if (audioSourcePlayer_) audioSourcePlayer_->play();
}

void VSLongAudioSource::resume() {
    paused_ = false;
    if (audioSourcePlayer_) audioSourcePlayer_->play();
}

void VSLongAudioSource::pause() {
    paused_ = true;
    if (audioSourcePlayer_) audioSourcePlayer_->pause();
}

void VSLongAudioSource::stop() {
    paused_ = false;
    if (audioSourcePlayer_) audioSourcePlayer_->stop();
}

void VSLongAudioSource::rewind() {
    paused_ = false;
    if (audioSourcePlayer_) audioSourcePlayer_->setCurrentTime(0.0);
}

bool VSLongAudioSource::isPlaying() {
    if (state_ == LongAudioEmpty) return false;
    return audioSourcePlayer_ && audioSourcePlayer_->isPlaying();
}

void VSLongAudioSource::setVolume(float newVolume) {
    volume_ = newVolume;
    // The volume is always stored; while muted it reaches the player only on unmute or the next
    // load.
    if (state_ == LongAudioLoaded && !mute_ && audioSourcePlayer_) audioSourcePlayer_->setVolume(volume_);
}

void VSLongAudioSource::setNumberOfLoops(long loopCount) {
    if (audioSourcePlayer_) audioSourcePlayer_->setNumberOfLoops(loopCount);
    numberOfLoops_ = loopCount;
}

void VSLongAudioSource::setMute(bool muteValue) {
    if (muteValue == mute_) return;
    // Unmuting restores the stored volume.
    if (audioSourcePlayer_) audioSourcePlayer_->setVolume(muteValue ? 0.0f : volume_);
    mute_ = muteValue;
}

void VSLongAudioSource::setEnabled(bool enabledValue) {
    if (enabledValue == enabled_) return;
    enabled_ = enabledValue;
    // Enabling again does not restart playback.
    if (!enabled_) {
        pause();
        rewind();
    }
}

void VSLongAudioSource::audioPlayerDidFinishPlaying(VSAudioPlayer*, bool) {
    if (delegate_) delegate_->cdAudioSourceDidFinishPlaying(this);
}

void VSLongAudioSource::audioPlayerBeginInterruption(VSAudioPlayer*) {}

void VSLongAudioSource::audioPlayerEndInterruption(VSAudioPlayer* player) {
    // Calls sharedManager, which makes the manager if none exists. Channels that are not
    // background music always play again.
    if (backgroundMusic_ && !VSAudioManager::sharedManager()->willPlayBackgroundMusic()) return;
    player->play();
}

}  // namespace VexaSound
