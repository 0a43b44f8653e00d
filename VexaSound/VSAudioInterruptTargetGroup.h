// Objects muted and enabled together. Targets that are engine objects are retained while in
// the group.
#ifndef VEXASOUND_VSAUDIOINTERRUPTTARGETGROUP_H
#define VEXASOUND_VSAUDIOINTERRUPTTARGETGROUP_H

#include <vector>

#include "VSAudioInterruptProtocol.h"
#include "foundation/VXObject.h"

namespace VexaSound {

class VSAudioInterruptTargetGroup : public vexa::VXObject, public VSAudioInterruptProtocol {
public:
    VSAudioInterruptTargetGroup();
    ~VSAudioInterruptTargetGroup() override;

    /** Gives the target the group's mute and enabled values, then appends it. */
    void addAudioInterruptTarget(VSAudioInterruptProtocol* interruptibleTarget);
    /** Removes that very object. */
    void removeAudioInterruptTarget(VSAudioInterruptProtocol* interruptibleTarget);

    bool mute() override { return mute_; }
    void setMute(bool newMuteValue) override;
    bool enabled() override { return enabled_; }
    void setEnabled(bool newEnabledValue) override;

private:
    std::vector<VSAudioInterruptProtocol*> children_;
    bool enabled_ = true;
    bool mute_ = false;
};

}  // namespace VexaSound

#endif  // VEXASOUND_VSAUDIOINTERRUPTTARGETGROUP_H
