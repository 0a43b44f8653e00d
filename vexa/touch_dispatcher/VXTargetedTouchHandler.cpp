/*
 * Builds targeted touch handlers: handlerWithDelegate creates one, runs the three-argument init
 * and autoreleases it. That init runs the base init first, then gives the handler a fresh, empty
 * claimed-touch set and its swallow flag.
 */
#include "touch_dispatcher/VXTargetedTouchHandler.h"

#include "foundation/VXSet.h"

NS_VX_BEGIN

VXTargetedTouchHandler::VXTargetedTouchHandler() : m_bSwallowsTouches(false), m_pClaimedTouches(nullptr) {}

VXTargetedTouchHandler::~VXTargetedTouchHandler() { VX_SAFE_RELEASE(m_pClaimedTouches); }

VXTargetedTouchHandler* VXTargetedTouchHandler::handlerWithDelegate(VXTouchDelegate* delegate, int priority,
                                                                    bool swallows) {
    VXTargetedTouchHandler* handler = new VXTargetedTouchHandler();
    handler->initWithDelegate(delegate, priority, swallows);
    handler->autorelease();
    return handler;
}

bool VXTargetedTouchHandler::initWithDelegate(VXTouchDelegate* delegate, int priority, bool swallows) {
    if (!VXTouchHandler::initWithDelegate(delegate, priority)) return false;
    // Releases any set from an earlier init, so initializing again starts with no claimed touches.
    VX_SAFE_RELEASE(m_pClaimedTouches);
    m_pClaimedTouches = new VXSet();
    m_bSwallowsTouches = swallows;
    return true;
}

NS_VX_END
