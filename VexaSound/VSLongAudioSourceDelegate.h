// What a long-audio source tells its delegate.
#ifndef VEXASOUND_VSLONGAUDIOSOURCEDELEGATE_H
#define VEXASOUND_VSLONGAUDIOSOURCEDELEGATE_H

namespace VexaSound {

class VSLongAudioSource;

class VSLongAudioSourceDelegate {
public:
    virtual ~VSLongAudioSourceDelegate() {}
    /** The loaded file played to its end. */
    virtual void cdAudioSourceDidFinishPlaying(VSLongAudioSource*) {}
    /** Another file was loaded. */
    virtual void cdAudioSourceFileDidChange(VSLongAudioSource*) {}
};

}  // namespace VexaSound

#endif  // VEXASOUND_VSLONGAUDIOSOURCEDELEGATE_H
