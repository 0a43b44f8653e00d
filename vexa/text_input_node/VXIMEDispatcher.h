// The one entry point of typed text: the platform hands it inserted text, delete-backward
// presses and the on-screen keyboard's notifications; text and deletions go to the attached
// delegate, notifications to every registered one.
#ifndef VEXA_TEXT_INPUT_NODE_VXIMEDISPATCHER_H
#define VEXA_TEXT_INPUT_NODE_VXIMEDISPATCHER_H

#include <list>

#include "text_input_node/VXIMEDelegate.h"

NS_VX_BEGIN

/** Process-wide, created on first use; main thread only. */
class VXIMEDispatcher {
public:
    static VXIMEDispatcher* sharedDispatcher();

    /** Puts the delegate first, unless it is null or listed already. */
    void addDelegate(VXIMEDelegate* delegate);
    /** Unlists it; if it was attached, nothing is attached any more (no detach callbacks). */
    void removeDelegate(VXIMEDelegate* delegate);

    /** True when the delegate becomes the attached one. With another one attached, that one
     *  must agree to detach first and then this one to attach. */
    bool attachDelegateWithIME(VXIMEDelegate* delegate);
    /** True when the delegate was attached and agreed to detach. */
    bool detachDelegateWithIME(VXIMEDelegate* delegate);
    /** Whether `delegate` is the one attached now. */
    bool isAttached(const VXIMEDelegate* delegate) const { return delegate && delegate == m_pAttached; }

    /** `length` bytes of UTF-8 to the attached delegate; dropped for null text, a length
     *  below 1 or no attached delegate. */
    void dispatchInsertText(const char* text, int length);
    void dispatchDeleteBackward();

    /** To every registered delegate, newest first. A delegate unregistered by an earlier
     *  one's handler during the round is skipped. */
    void dispatchKeyboardWillShow(VXIMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidShow(VXIMEKeyboardNotificationInfo& info);
    void dispatchKeyboardWillHide(VXIMEKeyboardNotificationInfo& info);
    void dispatchKeyboardDidHide(VXIMEKeyboardNotificationInfo& info);

    ~VXIMEDispatcher();

private:
    VXIMEDispatcher();
    VXIMEDispatcher(const VXIMEDispatcher&) = delete;
    VXIMEDispatcher& operator=(const VXIMEDispatcher&) = delete;

    friend class VXIMEDelegate;
    /** The shared dispatcher, or null once it was destroyed at exit. */
    static VXIMEDispatcher* existingDispatcher();

    bool isListed(const VXIMEDelegate* delegate) const;
    void dispatchKeyboard(void (VXIMEDelegate::*handler)(VXIMEKeyboardNotificationInfo&),
                          VXIMEKeyboardNotificationInfo& info);

    std::list<VXIMEDelegate*> m_delegates;
    VXIMEDelegate* m_pAttached;
};

NS_VX_END

#endif  // VEXA_TEXT_INPUT_NODE_VXIMEDISPATCHER_H
