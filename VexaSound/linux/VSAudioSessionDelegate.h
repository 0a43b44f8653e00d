// What the audio session tells its delegate: an interruption began or ended.
#ifndef VEXASOUND_LINUX_VSAUDIOSESSIONDELEGATE_H
#define VEXASOUND_LINUX_VSAUDIOSESSIONDELEGATE_H

namespace VexaSound {

class VSAudioSessionDelegate {
public:
    virtual ~VSAudioSessionDelegate() {}
    virtual void beginInterruption() {}
    virtual void endInterruption() {}
};

}  // namespace VexaSound

#endif  // VEXASOUND_LINUX_VSAUDIOSESSIONDELEGATE_H
