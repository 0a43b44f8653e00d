// What the GL view hands its touch sets to (the touch dispatcher).
#ifndef VEXA_TOUCH_DISPATCHER_EGLTOUCHDELEGATE_H
#define VEXA_TOUCH_DISPATCHER_EGLTOUCHDELEGATE_H

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

class VXSet;
class VXEvent;

/** The event argument is always null. */
class EGLTouchDelegate {
public:
    virtual ~EGLTouchDelegate() {}
    virtual void touchesBegan(VXSet* touches, VXEvent* event) = 0;
    virtual void touchesMoved(VXSet* touches, VXEvent* event) = 0;
    virtual void touchesEnded(VXSet* touches, VXEvent* event) = 0;
    virtual void touchesCancelled(VXSet* touches, VXEvent* event) = 0;
};

NS_VX_END

#endif  // VEXA_TOUCH_DISPATCHER_EGLTOUCHDELEGATE_H
