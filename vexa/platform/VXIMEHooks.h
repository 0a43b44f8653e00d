// Where the GL view hands typed text, deletions and on-screen keyboard notifications. The
// engine's input-method dispatcher fills these in when it comes to life; an empty entry drops
// what would have gone through it, as a dispatcher without an attached delegate does.
#ifndef VEXA_PLATFORM_VXIMEHOOKS_H
#define VEXA_PLATFORM_VXIMEHOOKS_H

#include "foundation/VXGeometry.h"

NS_VX_BEGIN

typedef enum {
    kVXKeyboardWillShow = 0,
    kVXKeyboardDidShow,
    kVXKeyboardWillHide,
    kVXKeyboardDidHide,
} vxKeyboardNotificationType;

struct VXIMEHooks {
    /** UTF-8 text and its length in bytes. */
    void (*insertText)(const char* text, int length);
    void (*deleteBackward)();
    /** The keyboard's frame before and after the change, in design units, and the length of
     *  its animation in seconds. */
    void (*keyboardNotification)(vxKeyboardNotificationType type, const VXRect& begin, const VXRect& end,
                                 float duration);
};

/** The one set of hooks (all empty until filled in). Main thread only. */
VXIMEHooks& vxIMEHooks();

NS_VX_END

#endif  // VEXA_PLATFORM_VXIMEHOOKS_H
