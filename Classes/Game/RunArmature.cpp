#include "RunArmature.h"

#include "platform/VXCommon.h"

#if __has_include("Studio/Armature/VXArmature.h") && __has_include("Studio/Armature/animation/VXArmatureAnimation.h")
#define TAMBER_HAVE_ARMATURE 1
#include "Studio/Armature/VXArmature.h"
#include "Studio/Armature/animation/VXArmatureAnimation.h"
#include "Studio/Armature/utils/VXArmatureDataManager.h"
#endif

USING_NS_VX;
using vexa::extension::VXArmature;

#if TAMBER_HAVE_ARMATURE
namespace {

/** Hands the armature's movement events to a run object's listener; kept as the armature's
 *  user object so that it lives exactly as long as the armature. */
class ListenerBridge : public VXObject {
public:
    ListenerBridge(VXObject* target, RunMovementListener listener) : m_target(target), m_listener(listener) {}
    void onMovement(VXArmature* armature, vexa::extension::MovementEventType type, const char* name) {
        (m_target->*m_listener)(armature, (int)type, name);
    }

private:
    VXObject* m_target;  // the listener owns the armature, so it outlives this bridge
    RunMovementListener m_listener;
};

}  // namespace
#endif

namespace RunArmature {

void addFileInfo(const char* image, const char* sheet, const char* skeleton) {
#if TAMBER_HAVE_ARMATURE
    vexa::extension::VXArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo(image, sheet, skeleton);
#else
    (void)image;
    (void)sheet;
    (void)skeleton;
#endif
}

VXNode* create(const char* name) {
#if TAMBER_HAVE_ARMATURE
    VXArmature* armature = VXArmature::create(name);
    if (!armature) VXLog("Tamber: armature %s is not available", name);
    return armature;
#else
    VXLog("Tamber: armature %s is not available", name);
    return nullptr;
#endif
}

void play(VXNode* node, const char* movement) {
#if TAMBER_HAVE_ARMATURE
    VXArmature* armature = static_cast<VXArmature*>(node);
    if (armature) armature->getAnimation()->play(movement, -1, -1, -1, 10000);
#else
    (void)node;
    (void)movement;
#endif
}

void playIndex(VXNode* node, int index) {
#if TAMBER_HAVE_ARMATURE
    VXArmature* armature = static_cast<VXArmature*>(node);
    if (armature) armature->getAnimation()->playWithIndex(index, -1, -1, -1, 10000);
#else
    (void)node;
    (void)index;
#endif
}

void setListener(VXNode* node, VXObject* target, RunMovementListener listener) {
#if TAMBER_HAVE_ARMATURE
    VXArmature* armature = static_cast<VXArmature*>(node);
    if (!armature) return;
    if (!target || !listener) {
        armature->getAnimation()->setMovementEventCallFunc(nullptr, nullptr);
        armature->setUserObject(nullptr);
        return;
    }
    ListenerBridge* bridge = new ListenerBridge(target, listener);
    armature->setUserObject(bridge);
    bridge->release();
    armature->getAnimation()->setMovementEventCallFunc(bridge, movementEvent_selector(ListenerBridge::onMovement));
#else
    (void)node;
    (void)target;
    (void)listener;
#endif
}

void pause(VXNode* node) {
#if TAMBER_HAVE_ARMATURE
    VXArmature* armature = static_cast<VXArmature*>(node);
    if (armature) armature->getAnimation()->pause();
#else
    (void)node;
#endif
}

void resume(VXNode* node) {
#if TAMBER_HAVE_ARMATURE
    VXArmature* armature = static_cast<VXArmature*>(node);
    if (armature) armature->getAnimation()->resume();
#else
    (void)node;
#endif
}

bool isPlaying(VXNode* node) {
#if TAMBER_HAVE_ARMATURE
    VXArmature* armature = static_cast<VXArmature*>(node);
    return armature && armature->getAnimation()->getIsPlaying();
#else
    (void)node;
    return false;
#endif
}

}  // namespace RunArmature
