/*
 * A component whose hooks do nothing: init always succeeds, so create always hands back an
 * autoreleased instance, and serialize ignores its argument and reports success.
 */
#include "support/component/VXComponent.h"

NS_VX_BEGIN

VXComponent::VXComponent() : m_pOwner(nullptr), m_bEnabled(true) {}

VXComponent::~VXComponent() {}

VXComponent* VXComponent::create() {
    VXComponent* pRet = new VXComponent();
    if (pRet->init()) {
        pRet->autorelease();
    } else {
        VX_SAFE_DELETE(pRet);
    }
    return pRet;
}

bool VXComponent::init() { return true; }

void VXComponent::onEnter() {}

void VXComponent::onExit() {}

// Delta is ignored; subclasses override this to act each frame.
void VXComponent::update(float delta) { VX_UNUSED_PARAM(delta); }

bool VXComponent::serialize(void* r) {
    VX_UNUSED_PARAM(r);
    return true;
}

bool VXComponent::isEnabled() const { return m_bEnabled; }

void VXComponent::setEnabled(bool b) { m_bEnabled = b; }

NS_VX_END
