/*
 * Stores one delegate and its priority, and keeps the delegate's VXObject part retained for the
 * handler's lifetime.
 */
#include "touch_dispatcher/VXTouchHandler.h"

NS_VX_BEGIN

VXTouchHandler::VXTouchHandler() : m_pDelegate(nullptr), m_nPriority(0), m_pDelegateObject(nullptr) {}

VXTouchHandler::~VXTouchHandler() { VX_SAFE_RELEASE(m_pDelegateObject); }

bool VXTouchHandler::initWithDelegate(VXTouchDelegate* delegate, int priority) {
    // Retain comes before release, so re-initialising with the same delegate never frees it in
    // between; a delegate with no VXObject part gives null and stays unretained.
    VXObject* object = dynamic_cast<VXObject*>(delegate);
    VX_SAFE_RETAIN(object);
    VX_SAFE_RELEASE(m_pDelegateObject);
    m_pDelegateObject = object;
    m_pDelegate = delegate;
    m_nPriority = priority;
    return true;
}

NS_VX_END
