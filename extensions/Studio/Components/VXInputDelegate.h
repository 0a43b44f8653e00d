// Touch, accelerometer and keypad input for classes that are not layers, registered with the
// director's dispatchers while each kind is enabled.
#ifndef VEXA_EXTENSIONS_STUDIO_COMPONENTS_VXINPUTDELEGATE_H
#define VEXA_EXTENSIONS_STUDIO_COMPONENTS_VXINPUTDELEGATE_H

#include "keypad_dispatcher/VXKeypadDelegate.h"
#include "layers_scenes_transitions_nodes/VXLayer.h"
#include "platform/VXAccelerometerDelegate.h"
#include "touch_dispatcher/VXTouchDelegate.h"

namespace vexa {
namespace extension {

/**
 * Touch registers one by one (targeted, swallowing, at the touch priority) for any non-zero
 * touch mode, else all at once (standard, priority 0). The dispatchers keep a registered
 * object alive; the accelerometer does not, so destruction clears that registration.
 */
class VXInputDelegate : public VXTouchDelegate, public VXAccelerometerDelegate, public VXKeypadDelegate {
protected:
    VXInputDelegate();

public:
    virtual ~VXInputDelegate();

    /** Claims every touch. */
    virtual bool vxTouchBegan(VXTouch* touch, VXEvent* event);
    virtual void vxTouchMoved(VXTouch* touch, VXEvent* event);
    virtual void vxTouchEnded(VXTouch* touch, VXEvent* event);
    virtual void vxTouchCancelled(VXTouch* touch, VXEvent* event);
    virtual void vxTouchesBegan(VXSet* touches, VXEvent* event);
    virtual void vxTouchesMoved(VXSet* touches, VXEvent* event);
    virtual void vxTouchesEnded(VXSet* touches, VXEvent* event);
    virtual void vxTouchesCancelled(VXSet* touches, VXEvent* event);
    virtual void didAccelerate(VXAcceleration* acceleration);

    virtual bool isTouchEnabled() const;
    virtual void setTouchEnabled(bool enabled);
    virtual bool isAccelerometerEnabled() const;
    virtual void setAccelerometerEnabled(bool enabled);
    virtual bool isKeypadEnabled() const;
    virtual void setKeypadEnabled(bool enabled);
    virtual void setTouchMode(vxTouchesMode mode);
    virtual vxTouchesMode getTouchMode() const;
    virtual void setTouchPriority(int priority);
    virtual int getTouchPriority() const;

protected:
    bool m_bTouchEnabled;
    bool m_bAccelerometerEnabled;
    bool m_bKeypadEnabled;
    int m_nTouchPriority;
    vxTouchesMode m_eTouchMode;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_COMPONENTS_VXINPUTDELEGATE_H
