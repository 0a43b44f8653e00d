// The interface of an object that wants the back and menu keys. An implementing class must
// also derive from VXObject.
#ifndef VEXA_KEYPAD_DISPATCHER_VXKEYPADDELEGATE_H
#define VEXA_KEYPAD_DISPATCHER_VXKEYPADDELEGATE_H

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

class VXKeypadDelegate {
public:
    virtual ~VXKeypadDelegate() {}
    /** The back key (Escape on a desktop). */
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

NS_VX_END

#endif  // VEXA_KEYPAD_DISPATCHER_VXKEYPADDELEGATE_H
