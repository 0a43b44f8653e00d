/*
 * Keeps the session state a desktop lacks: a category from a fixed list of five names, an active
 * flag whose activations can be made to fail a set number of times, and interruptions that reach
 * both the players and the session's delegate. Beginning one clears the active flag and pauses
 * players before the delegate hears of it. Ending one tells the delegate first, then the players
 * that were interrupted.
 */
#include "linux/VSAudioSession.h"

#include "linux/VSAudioPlayer.h"
#include "platform/VXCommon.h"

namespace VexaSound {

const char* const AVAudioSessionCategoryAmbient = "AVAudioSessionCategoryAmbient";
const char* const AVAudioSessionCategorySoloAmbient = "AVAudioSessionCategorySoloAmbient";
const char* const AVAudioSessionCategoryPlayback = "AVAudioSessionCategoryPlayback";
const char* const AVAudioSessionCategoryRecord = "AVAudioSessionCategoryRecord";
const char* const AVAudioSessionCategoryPlayAndRecord = "AVAudioSessionCategoryPlayAndRecord";

VSAudioSession* VSAudioSession::sharedInstance() {
    static VSAudioSession* s_session = new VSAudioSession();
    return s_session;
}

bool VSAudioSession::setCategory(const std::string& category) {
    const char* const known[] = {AVAudioSessionCategoryAmbient, AVAudioSessionCategorySoloAmbient,
                                 AVAudioSessionCategoryPlayback, AVAudioSessionCategoryRecord,
                                 AVAudioSessionCategoryPlayAndRecord};
    for (const char* k : known) {
        if (category == k) {
            m_category = category;
            return true;
        }
    }
    vexa::VXLog("audio session: unknown category \"%s\"", category.c_str());
    return false;
}

bool VSAudioSession::setActive(bool active) {
    if (active) {
        // Every call counts, failed ones too. After failNextActivations(2), the first two calls
        // return false and leave m_active as it was; the third sets it.
        ++m_activationAttempts;
        if (m_failingActivations > 0) {
            --m_failingActivations;
            return false;
        }
    }
    m_active = active;
    return true;
}

void VSAudioSession::beginInterruption() {
    m_active = false;
    VSAudioPlayer::interruptAllPlayers(true);
    if (m_delegate) m_delegate->beginInterruption();
}

void VSAudioSession::endInterruption() {
    if (m_delegate) m_delegate->endInterruption();
    VSAudioPlayer::interruptAllPlayers(false);
}

}  // namespace VexaSound
