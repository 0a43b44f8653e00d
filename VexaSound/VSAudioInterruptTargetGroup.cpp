/*
 * Keeps a list of interrupt targets that follow one shared mute flag and one shared enabled flag.
 * A target joining the group first gets the group's current values, so it starts in step with the
 * others. Later changes go to each member in insertion order, and only when the group's value
 * really changes. Members that are engine objects are retained on add and released on removal or
 * when the group is destroyed.
 */
#include "VSAudioInterruptTargetGroup.h"

#include <algorithm>

namespace VexaSound {

VSAudioInterruptTargetGroup::VSAudioInterruptTargetGroup() { children_.reserve(32); }

VSAudioInterruptTargetGroup::~VSAudioInterruptTargetGroup() {
    for (VSAudioInterruptProtocol* target : children_) {
        if (auto* object = dynamic_cast<vexa::VXObject*>(target)) object->release();
    }
}

void VSAudioInterruptTargetGroup::addAudioInterruptTarget(VSAudioInterruptProtocol* interruptibleTarget) {
    if (!interruptibleTarget) return;
    interruptibleTarget->setMute(mute_);
    interruptibleTarget->setEnabled(enabled_);
    if (auto* object = dynamic_cast<vexa::VXObject*>(interruptibleTarget)) object->retain();
    children_.push_back(interruptibleTarget);
}

void VSAudioInterruptTargetGroup::removeAudioInterruptTarget(VSAudioInterruptProtocol* interruptibleTarget) {
    const auto it = std::find(children_.begin(), children_.end(), interruptibleTarget);
    if (it == children_.end()) return;
    children_.erase(it);
    if (auto* object = dynamic_cast<vexa::VXObject*>(interruptibleTarget)) object->release();
}

// An unchanged value returns early, so repeating the group's current value does not bring a member
// back in step if its mute was changed directly.
void VSAudioInterruptTargetGroup::setMute(bool newMuteValue) {
    if (newMuteValue == mute_) return;
    mute_ = newMuteValue;
    for (VSAudioInterruptProtocol* target : children_) target->setMute(newMuteValue);
}

void VSAudioInterruptTargetGroup::setEnabled(bool newEnabledValue) {
    if (newEnabledValue == enabled_) return;
    enabled_ = newEnabledValue;
    for (VSAudioInterruptProtocol* target : children_) target->setEnabled(newEnabledValue);
}

}  // namespace VexaSound
