/*
 * A base controller component. Entering makes its owner schedule per-frame updates, while update,
 * onExit and the enabled flag leave the behaviour to derived controllers. create and
 * createInstance give an autoreleased instance, the second one for the object factory registered
 * under Type.
 */
#include "Studio/Components/VXComController.h"

#include <new>

#include "base_nodes/VXNode.h"

namespace vexa {
namespace extension {

ObjectFactory::TInfo VXComController::Type("VXComController", &VXComController::createInstance);

VXComController::VXComController() { m_strName = "VXComController"; }

VXComController::~VXComController() {}

VXComController* VXComController::create() {
    VXComController* controller = new (std::nothrow) VXComController();
    if (controller && controller->init()) {
        controller->autorelease();
        return controller;
    }
    delete controller;
    return nullptr;
}

VXObject* VXComController::createInstance() { return create(); }

bool VXComController::init() { return true; }

void VXComController::onEnter() {
    // Without an owner, nothing is scheduled.
    if (m_pOwner) m_pOwner->scheduleUpdate();
}

void VXComController::onExit() {}

void VXComController::update(float) {}

bool VXComController::isEnabled() const { return m_bEnabled; }

void VXComController::setEnabled(bool enabled) { m_bEnabled = enabled; }

}  // namespace extension
}  // namespace vexa
