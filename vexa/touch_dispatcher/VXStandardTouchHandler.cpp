/*
 * Builds an autoreleased standard touch handler by running the base init with the delegate and
 * priority.
 */
#include "touch_dispatcher/VXStandardTouchHandler.h"

NS_VX_BEGIN

VXStandardTouchHandler* VXStandardTouchHandler::handlerWithDelegate(VXTouchDelegate* delegate, int priority) {
    VXStandardTouchHandler* handler = new VXStandardTouchHandler();
    handler->initWithDelegate(delegate, priority);
    handler->autorelease();
    return handler;
}

NS_VX_END
