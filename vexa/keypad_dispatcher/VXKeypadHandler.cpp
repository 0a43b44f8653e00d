/*
 * Wraps a keypad delegate in a reference-counted handler that keeps the delegate's VXObject part
 * retained for as long as the handler holds it.
 */
#include "keypad_dispatcher/VXKeypadHandler.h"

NS_VX_BEGIN

VXKeypadHandler::VXKeypadHandler() : m_pDelegate(nullptr), m_pDelegateObject(nullptr) {}

VXKeypadHandler::~VXKeypadHandler() { VX_SAFE_RELEASE(m_pDelegateObject); }

VXKeypadHandler* VXKeypadHandler::handlerWithDelegate(VXKeypadDelegate* delegate) {
    VXKeypadHandler* handler = new VXKeypadHandler();
    if (!handler->initWithDelegate(delegate)) {
        handler->release();
        return nullptr;
    }
    handler->autorelease();
    return handler;
}

bool VXKeypadHandler::initWithDelegate(VXKeypadDelegate* delegate) {
    // A delegate that is not also a VXObject casts to null, so nothing is retained and only the
    // raw pointer is kept.
    VXObject* object = dynamic_cast<VXObject*>(delegate);
    // The new object is retained before the old one is released, so initialising again with the
    // same delegate does not free it.
    VX_SAFE_RETAIN(object);
    VX_SAFE_RELEASE(m_pDelegateObject);
    m_pDelegateObject = object;
    m_pDelegate = delegate;
    return true;
}

NS_VX_END
