// What can be muted and disabled together: the sound engine, a sound source, a long-audio
// source, the audio manager, the platform-side audio engine and interrupt target groups.
#ifndef VEXASOUND_VSAUDIOINTERRUPTPROTOCOL_H
#define VEXASOUND_VSAUDIOINTERRUPTPROTOCOL_H

namespace VexaSound {

class VSAudioInterruptProtocol {
public:
    virtual ~VSAudioInterruptProtocol() {}
    /** Muted audio keeps playing, unheard. */
    virtual bool mute() = 0;
    virtual void setMute(bool muteValue) = 0;
    /** Disabled audio is stopped and refuses to play. */
    virtual bool enabled() = 0;
    virtual void setEnabled(bool enabledValue) = 0;
};

}  // namespace VexaSound

#endif  // VEXASOUND_VSAUDIOINTERRUPTPROTOCOL_H
