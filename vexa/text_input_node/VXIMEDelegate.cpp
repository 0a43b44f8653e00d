/*
 * Ties each delegate's lifetime to the shared dispatcher: the constructor registers the delegate,
 * the destructor unregisters it, and attach and detach requests go to the dispatcher.
 */
#include "text_input_node/VXIMEDelegate.h"

#include "text_input_node/VXIMEDispatcher.h"

NS_VX_BEGIN

VXIMEDelegate::VXIMEDelegate() { VXIMEDispatcher::sharedDispatcher()->addDelegate(this); }

VXIMEDelegate::~VXIMEDelegate() {
    if (VXIMEDispatcher* dispatcher = VXIMEDispatcher::existingDispatcher()) dispatcher->removeDelegate(this);
}

bool VXIMEDelegate::attachWithIME() { return VXIMEDispatcher::sharedDispatcher()->attachDelegateWithIME(this); }

bool VXIMEDelegate::detachWithIME() { return VXIMEDispatcher::sharedDispatcher()->detachDelegateWithIME(this); }

NS_VX_END
