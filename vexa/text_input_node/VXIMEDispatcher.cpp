/*
 * Routes input-method events to registered text-input delegates through one function-local static
 * instance. Delegates join a list with addDelegate, and at most one of them holds the attachment
 * at a time. Attaching or detaching first asks each side's can-callback and only then runs the
 * did-callbacks. Inserted text and delete-backward presses go to the attached delegate only, while
 * keyboard notifications go to every listed one. A file-local flag, set by the destructor, makes
 * existingDispatcher return null during static destruction, so callers that come late skip the
 * destroyed object.
 */
#include "text_input_node/VXIMEDispatcher.h"

#include <algorithm>
#include <vector>

NS_VX_BEGIN

namespace {

// Delegates that outlive the dispatcher at exit must not reach a destroyed object.
bool s_bDestroyed = false;

}  // namespace

VXIMEDispatcher::VXIMEDispatcher() : m_pAttached(nullptr) {}

VXIMEDispatcher::~VXIMEDispatcher() { s_bDestroyed = true; }

VXIMEDispatcher* VXIMEDispatcher::sharedDispatcher() {
    // Built on the first call and destroyed at exit, when its destructor sets s_bDestroyed.
    static VXIMEDispatcher s_instance;
    return &s_instance;
}

VXIMEDispatcher* VXIMEDispatcher::existingDispatcher() { return s_bDestroyed ? nullptr : sharedDispatcher(); }

bool VXIMEDispatcher::isListed(const VXIMEDelegate* delegate) const {
    return std::find(m_delegates.begin(), m_delegates.end(), delegate) != m_delegates.end();
}

void VXIMEDispatcher::addDelegate(VXIMEDelegate* delegate) {
    if (!delegate || isListed(delegate)) return;
    // push_front gives the newest-first order that keyboard rounds follow, and the isListed check
    // keeps each pointer in the list only once.
    m_delegates.push_front(delegate);
}

void VXIMEDispatcher::removeDelegate(VXIMEDelegate* delegate) {
    if (!delegate) return;
    m_delegates.remove(delegate);
    // No didDetachWithIME callback runs here, so the removed delegate is never told it lost the
    // attachment.
    if (m_pAttached == delegate) m_pAttached = nullptr;
}

bool VXIMEDispatcher::attachDelegateWithIME(VXIMEDelegate* delegate) {
    if (!delegate || !isListed(delegate)) return false;

    if (m_pAttached) {
        // The attached one is asked first; its refusal keeps the newcomer from being asked.
        if (!m_pAttached->canDetachWithIME() || !delegate->canAttachWithIME()) return false;
        VXIMEDelegate* old = m_pAttached;
        // Cleared before the callback so that, inside it, isAttached(old) is already false.
        // Passing the delegate that is already attached runs its own detach callbacks and then its
        // attach callbacks.
        m_pAttached = nullptr;
        old->didDetachWithIME();
        m_pAttached = delegate;
        delegate->didAttachWithIME();
        return true;
    }

    if (!delegate->canAttachWithIME()) return false;
    m_pAttached = delegate;
    delegate->didAttachWithIME();
    return true;
}

bool VXIMEDispatcher::detachDelegateWithIME(VXIMEDelegate* delegate) {
    if (!delegate || delegate != m_pAttached || !delegate->canDetachWithIME()) return false;
    // Cleared before didDetachWithIME for the same reason: inside the callback the delegate no
    // longer counts as attached.
    m_pAttached = nullptr;
    delegate->didDetachWithIME();
    return true;
}

void VXIMEDispatcher::dispatchInsertText(const char* text, int length) {
    if (!text || length < 1 || !m_pAttached) return;
    m_pAttached->insertText(text, length);
}

void VXIMEDispatcher::dispatchDeleteBackward() {
    if (m_pAttached) m_pAttached->deleteBackward();
}

void VXIMEDispatcher::dispatchKeyboard(void (VXIMEDelegate::*handler)(VXIMEKeyboardNotificationInfo&),
                                       VXIMEKeyboardNotificationInfo& info) {
    // A handler may destroy delegates (its own node among them): walk a snapshot and call only
    // those still registered.
    const std::vector<VXIMEDelegate*> snapshot(m_delegates.begin(), m_delegates.end());
    for (VXIMEDelegate* delegate : snapshot) {
        // isListed is a linear search, so a round over n delegates costs up to n squared
        // comparisons.
        if (isListed(delegate)) (delegate->*handler)(info);
    }
}

void VXIMEDispatcher::dispatchKeyboardWillShow(VXIMEKeyboardNotificationInfo& info) {
    dispatchKeyboard(&VXIMEDelegate::keyboardWillShow, info);
}

void VXIMEDispatcher::dispatchKeyboardDidShow(VXIMEKeyboardNotificationInfo& info) {
    dispatchKeyboard(&VXIMEDelegate::keyboardDidShow, info);
}

void VXIMEDispatcher::dispatchKeyboardWillHide(VXIMEKeyboardNotificationInfo& info) {
    dispatchKeyboard(&VXIMEDelegate::keyboardWillHide, info);
}

void VXIMEDispatcher::dispatchKeyboardDidHide(VXIMEKeyboardNotificationInfo& info) {
    dispatchKeyboard(&VXIMEDelegate::keyboardDidHide, info);
}

NS_VX_END
