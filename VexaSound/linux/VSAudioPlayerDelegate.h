// What an audio player tells its delegate, on the main thread.
#ifndef VEXASOUND_LINUX_VSAUDIOPLAYERDELEGATE_H
#define VEXASOUND_LINUX_VSAUDIOPLAYERDELEGATE_H

namespace VexaSound {

class VSAudioPlayer;

class VSAudioPlayerDelegate {
public:
    virtual ~VSAudioPlayerDelegate() {}
    /** The file played to its end (after its loops). */
    virtual void audioPlayerDidFinishPlaying(VSAudioPlayer*, bool /*successfully*/) {}
    /** The system took the audio and paused the player. */
    virtual void audioPlayerBeginInterruption(VSAudioPlayer*) {}
    /** The system gave the audio back; the player stays paused until it is played. */
    virtual void audioPlayerEndInterruption(VSAudioPlayer*) {}
};

}  // namespace VexaSound

#endif  // VEXASOUND_LINUX_VSAUDIOPLAYERDELEGATE_H
