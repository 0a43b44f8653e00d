/*
 * Wraps the engine's armature so the run's classes handle it as a plain node with a member-pointer
 * listener. Every function casts the node back to an armature and does nothing for null.
 * setListener puts a ListenerBridge between the armature's movement events and that listener. The
 * bridge is kept as the armature's user object, so it is freed with the armature or replaced by
 * the next setListener call.
 */
#include "RunArmature.h"

#include "platform/VXCommon.h"

#include "Studio/Armature/VXArmature.h"
#include "Studio/Armature/animation/VXArmatureAnimation.h"
#include "Studio/Armature/utils/VXArmatureDataManager.h"

USING_NS_VX;
using vexa::extension::VXArmature;

namespace {

/** Hands the armature's movement events to a run object's listener; kept as the armature's
 *  user object so that it lives exactly as long as the armature. */
class ListenerBridge : public VXObject {
public:
    // The target is stored without a retain.
    ListenerBridge(VXObject* target, RunMovementListener listener) : m_target(target), m_listener(listener) {}
    // Passes the engine's event type on as an int. The listener compares it with RunArmature's
    // kMovement constants.
    void onMovement(VXArmature* armature, vexa::extension::MovementEventType type, const char* name) {
        (m_target->*m_listener)(armature, (int)type, name);
    }

private:
    VXObject* m_target;  // the listener owns the armature, so it outlives this bridge
    RunMovementListener m_listener;
};

}  // namespace

namespace RunArmature {

void addFileInfo(const char* image, const char* sheet, const char* skeleton) {
    vexa::extension::VXArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(image, sheet, skeleton);
}

VXNode* create(const char* name) {
    VXArmature* armature = VXArmature::create(name);
    // The caller gets null after the log line and must check for it.
    if (!armature) VXLog("Tamber: armature %s is not available", name);
    return armature;
}

void play(VXNode* node, const char* movement) {
    VXArmature* armature = static_cast<VXArmature*>(node);
    if (armature) armature->getAnimation()->play(movement, -1, -1, -1, 10000);
}

void playIndex(VXNode* node, int index) {
    VXArmature* armature = static_cast<VXArmature*>(node);
    if (armature) armature->getAnimation()->playWithIndex(index, -1, -1, -1, 10000);
}

void setListener(VXNode* node, VXObject* target, RunMovementListener listener) {
    VXArmature* armature = static_cast<VXArmature*>(node);
    if (!armature) return;
    // The callback is cleared before the user object. This way no event can reach a bridge that is
    // being freed.
    if (!target || !listener) {
        armature->getAnimation()->setMovementEventCallFunc(nullptr, nullptr);
        armature->setUserObject(nullptr);
        return;
    }
    // new gives the bridge one reference and setUserObject adds the armature's. The release then
    // leaves the armature as its sole owner, and any earlier bridge is dropped by the replacement.
    ListenerBridge* bridge = new ListenerBridge(target, listener);
    armature->setUserObject(bridge);
    bridge->release();
    armature->getAnimation()->setMovementEventCallFunc(bridge, movementEvent_selector(ListenerBridge::onMovement));
}

void pause(VXNode* node) {
    VXArmature* armature = static_cast<VXArmature*>(node);
    if (armature) armature->getAnimation()->pause();
}

void resume(VXNode* node) {
    VXArmature* armature = static_cast<VXArmature*>(node);
    if (armature) armature->getAnimation()->resume();
}

bool isPlaying(VXNode* node) {
    VXArmature* armature = static_cast<VXArmature*>(node);
    // Reports false for null instead of touching the animation.
    return armature && armature->getAnimation()->getIsPlaying();
}

}  // namespace RunArmature
