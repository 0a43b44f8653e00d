/*
 * Turns three enable flags into registrations with the director's touch dispatcher, accelerometer
 * and keypad dispatcher, and gives every input handler an empty default for subclasses to
 * override. Each setter compares the new value with the stored flag first, so only a real change
 * reaches a dispatcher. The touch mode and priority are read only when touch is registered, which
 * is why changing either while touch is on registers the object again.
 */
#include "Studio/Components/VXInputDelegate.h"

#include "VXDirector.h"
#include "keypad_dispatcher/VXKeypadDispatcher.h"
#include "platform/VXAccelerometer.h"
#include "touch_dispatcher/VXTouchDispatcher.h"

namespace vexa {
namespace extension {

// Everything starts off, with all-at-once touches and priority 0; nothing is registered until a
// setter turns a kind on.
VXInputDelegate::VXInputDelegate()
    : m_bTouchEnabled(false),
      m_bAccelerometerEnabled(false),
      m_bKeypadEnabled(false),
      m_nTouchPriority(0),
      m_eTouchMode(kVXTouchesAllAtOnce) {}

VXInputDelegate::~VXInputDelegate() {
    // The accelerometer holds a plain pointer: never leave it one to a dead object.
    if (m_bAccelerometerEnabled) VXDirector::sharedDirector()->getAccelerometer()->setDelegate(nullptr);
}

bool VXInputDelegate::vxTouchBegan(VXTouch*, VXEvent*) { return true; }

void VXInputDelegate::vxTouchMoved(VXTouch*, VXEvent*) {}

void VXInputDelegate::vxTouchEnded(VXTouch*, VXEvent*) {}

void VXInputDelegate::vxTouchCancelled(VXTouch*, VXEvent*) {}

void VXInputDelegate::vxTouchesBegan(VXSet*, VXEvent*) {}

void VXInputDelegate::vxTouchesMoved(VXSet*, VXEvent*) {}

void VXInputDelegate::vxTouchesEnded(VXSet*, VXEvent*) {}

void VXInputDelegate::vxTouchesCancelled(VXSet*, VXEvent*) {}

void VXInputDelegate::didAccelerate(VXAcceleration*) {}

bool VXInputDelegate::isTouchEnabled() const { return m_bTouchEnabled; }

void VXInputDelegate::setTouchEnabled(bool enabled) {
    // An unchanged flag returns here, so enabling twice never adds the delegate to the dispatcher
    // twice.
    if (m_bTouchEnabled == enabled) return;
    m_bTouchEnabled = enabled;
    VXTouchDispatcher* dispatcher = VXDirector::sharedDirector()->getTouchDispatcher();
    if (!dispatcher) return;
    if (!enabled) {
        dispatcher->removeDelegate(this);
    } else if (m_eTouchMode != kVXTouchesAllAtOnce) {
        dispatcher->addTargetedDelegate(this, m_nTouchPriority, true);
    } else {
        dispatcher->addStandardDelegate(this, 0);
    }
}

bool VXInputDelegate::isAccelerometerEnabled() const { return m_bAccelerometerEnabled; }

void VXInputDelegate::setAccelerometerEnabled(bool enabled) {
    if (m_bAccelerometerEnabled == enabled) return;
    m_bAccelerometerEnabled = enabled;
    VXAccelerometer* accelerometer = VXDirector::sharedDirector()->getAccelerometer();
    if (accelerometer) accelerometer->setDelegate(enabled ? this : nullptr);
}

bool VXInputDelegate::isKeypadEnabled() const { return m_bKeypadEnabled; }

void VXInputDelegate::setKeypadEnabled(bool enabled) {
    if (m_bKeypadEnabled == enabled) return;
    m_bKeypadEnabled = enabled;
    VXKeypadDispatcher* dispatcher = VXDirector::sharedDirector()->getKeypadDispatcher();
    if (!dispatcher) return;
    if (enabled) {
        dispatcher->addDelegate(this);
    } else {
        dispatcher->removeDelegate(this);
    }
}

void VXInputDelegate::setTouchMode(vxTouchesMode mode) {
    if (m_eTouchMode == mode) return;
    m_eTouchMode = mode;
    // A registration keeps the mode it was made with, so a registered delegate is removed and
    // added again; e.g. switching to one-by-one while on moves it from the standard list to the
    // targeted list, with swallowing.
    if (m_bTouchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

vxTouchesMode VXInputDelegate::getTouchMode() const { return m_eTouchMode; }

void VXInputDelegate::setTouchPriority(int priority) {
    if (m_nTouchPriority == priority) return;
    m_nTouchPriority = priority;
    // The targeted priority is fixed when the delegate is added, so a new priority takes effect
    // only through this off-and-on; while touch is off the value is just stored for the next
    // enable.
    if (m_bTouchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

int VXInputDelegate::getTouchPriority() const { return m_nTouchPriority; }

}  // namespace extension
}  // namespace vexa
