// The interface of a touch client: targeted clients take single touches, standard clients
// whole sets. An implementing class must also derive from VXObject.
#ifndef VEXA_TOUCH_DISPATCHER_VXTOUCHDELEGATE_H
#define VEXA_TOUCH_DISPATCHER_VXTOUCHDELEGATE_H

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

class VXTouch;
class VXSet;
class VXEvent;

class VXTouchDelegate {
public:
    virtual ~VXTouchDelegate() {}

    /** Targeted: true claims the touch, so its moves and end come here too. */
    virtual bool vxTouchBegan(VXTouch* touch, VXEvent* event) {
        (void)touch;
        (void)event;
        return false;
    }
    virtual void vxTouchMoved(VXTouch* touch, VXEvent* event) { (void)touch, (void)event; }
    virtual void vxTouchEnded(VXTouch* touch, VXEvent* event) { (void)touch, (void)event; }
    virtual void vxTouchCancelled(VXTouch* touch, VXEvent* event) { (void)touch, (void)event; }

    /** Standard: the touches of the phase that no targeted client swallowed. */
    virtual void vxTouchesBegan(VXSet* touches, VXEvent* event) { (void)touches, (void)event; }
    virtual void vxTouchesMoved(VXSet* touches, VXEvent* event) { (void)touches, (void)event; }
    virtual void vxTouchesEnded(VXSet* touches, VXEvent* event) { (void)touches, (void)event; }
    virtual void vxTouchesCancelled(VXSet* touches, VXEvent* event) { (void)touches, (void)event; }
};

NS_VX_END

#endif  // VEXA_TOUCH_DISPATCHER_VXTOUCHDELEGATE_H
