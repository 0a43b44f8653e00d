// An object that can take keyboard input. Every delegate registers itself with the shared
// dispatcher while it exists; at most one of them is attached to the keyboard at a time.
#ifndef VEXA_TEXT_INPUT_NODE_VXIMEDELEGATE_H
#define VEXA_TEXT_INPUT_NODE_VXIMEDELEGATE_H

#include "foundation/VXGeometry.h"

NS_VX_BEGIN

/** An on-screen keyboard change: its frame before and after, and the animation's length. */
typedef struct {
    VXRect begin;
    VXRect end;
    float duration;
} VXIMEKeyboardNotificationInfo;

class VXIMEDelegate {
public:
    /** Unregisters; if this delegate was attached, nothing is attached any more (no detach
     *  callbacks). */
    virtual ~VXIMEDelegate();

    /** The dispatcher's attachDelegateWithIME(this). */
    virtual bool attachWithIME();
    /** The dispatcher's detachDelegateWithIME(this). */
    virtual bool detachWithIME();

protected:
    friend class VXIMEDispatcher;

    /** Registers with the shared dispatcher, newest first. */
    VXIMEDelegate();
    VXIMEDelegate(const VXIMEDelegate&) = delete;
    VXIMEDelegate& operator=(const VXIMEDelegate&) = delete;

    /** Whether the delegate agrees to be attached / detached; false here. */
    virtual bool canAttachWithIME() { return false; }
    virtual void didAttachWithIME() {}
    virtual bool canDetachWithIME() { return false; }
    virtual void didDetachWithIME() {}

    /** `length` bytes of UTF-8 text typed while attached (length >= 1). */
    virtual void insertText(const char* text, int length) {
        (void)text;
        (void)length;
    }
    virtual void deleteBackward() {}
    /** The text being edited, or null. */
    virtual const char* getContentText() { return nullptr; }

    // Keyboard notifications reach every registered delegate, attached or not.
    virtual void keyboardWillShow(VXIMEKeyboardNotificationInfo& info) { (void)info; }
    virtual void keyboardDidShow(VXIMEKeyboardNotificationInfo& info) { (void)info; }
    virtual void keyboardWillHide(VXIMEKeyboardNotificationInfo& info) { (void)info; }
    virtual void keyboardDidHide(VXIMEKeyboardNotificationInfo& info) { (void)info; }
};

NS_VX_END

#endif  // VEXA_TEXT_INPUT_NODE_VXIMEDELEGATE_H
