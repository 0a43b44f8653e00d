// Linux stand-in for the platform's audio session: the category, activation, interruptions and
// the question whether another application plays audio. A desktop has no session to share, so
// this one only keeps the state: it never reports other audio playing and its route is always
// "Speaker". Tests drive what the phone would do: interruptions (beginInterruption and
// endInterruption tell the players and then the delegate, and the delegate and then the
// players), other audio playing, and activations that fail.
// Limitations: not locked (used by one thread at a time: the main thread, or the audio manager's
// asynchronous start); the category does not change how anything sounds.
// Dependencies: the streaming audio player stand-in (VSAudioPlayer), told of interruptions.
#ifndef VEXASOUND_LINUX_VSAUDIOSESSION_H
#define VEXASOUND_LINUX_VSAUDIOSESSION_H

#include <string>

#include "linux/VSAudioSessionDelegate.h"

namespace VexaSound {

/** The session categories. */
extern const char* const AVAudioSessionCategoryAmbient;
extern const char* const AVAudioSessionCategorySoloAmbient;
extern const char* const AVAudioSessionCategoryPlayback;
extern const char* const AVAudioSessionCategoryRecord;
extern const char* const AVAudioSessionCategoryPlayAndRecord;

class VSAudioSession {
public:
    static VSAudioSession* sharedInstance();

    VSAudioSessionDelegate* delegate() const { return m_delegate; }
    void setDelegate(VSAudioSessionDelegate* delegate) { m_delegate = delegate; }

    /** Accepts the known categories only. */
    bool setCategory(const std::string& category);
    const std::string& category() const { return m_category; }
    /** Fails (false) while failures are pending from failNextActivations; deactivation never
     *  fails. */
    bool setActive(bool active);
    bool isActive() const { return m_active; }
    /** Whether another application plays audio ("othr"). */
    bool otherAudioIsPlaying() const { return m_otherAudioPlaying; }
    /** The name of the current audio route ("rout"). */
    std::string currentRoute() const { return "Speaker"; }

    // What the phone would do, for tests.
    void setOtherAudioPlaying(bool playing) { m_otherAudioPlaying = playing; }
    /** The next `count` activations fail. */
    void failNextActivations(int count) { m_failingActivations = count; }
    /** Calls of setActive(true) so far. */
    int activationAttempts() const { return m_activationAttempts; }
    /** The system takes the audio: playing players are paused and told, then the delegate. */
    void beginInterruption();
    /** The system gives it back: the delegate is told, then the players that were interrupted. */
    void endInterruption();

private:
    VSAudioSession() {}

    VSAudioSessionDelegate* m_delegate = nullptr;
    std::string m_category = AVAudioSessionCategorySoloAmbient;
    bool m_active = false;
    bool m_otherAudioPlaying = false;
    int m_failingActivations = 0;
    int m_activationAttempts = 0;
};

}  // namespace VexaSound

#endif  // VEXASOUND_LINUX_VSAUDIOSESSION_H
