/*
 * Keeps handlers wrapping keypad delegates in a retained array, in registration order, and
 * delivers the back and menu keys to them. While dispatchKeypadMSG runs, m_bLocked makes add and
 * remove calls queue their delegates in three C arrays instead of changing the handler array.
 * After delivery, the queued removals are applied first, then the plain additions, then the modal
 * ones. The force methods skip the queues and change the array at once.
 */
#include "keypad_dispatcher/VXKeypadDispatcher.h"

#include "foundation/VXArray.h"
#include "keypad_dispatcher/VXKeypadHandler.h"

NS_VX_BEGIN

VXKeypadDispatcher::VXKeypadDispatcher()
    : m_pDelegates(nullptr),
      m_bLocked(false),
      m_bToAdd(false),
      m_bToRemove(false),
      m_pHandlersToAdd(nullptr),
      m_pModalHandlersToAdd(nullptr),
      m_pHandlersToRemove(nullptr) {
    // create gives an autoreleased array; the retain keeps it past the pool's drain until the
    // destructor releases it.
    m_pDelegates = VXArray::create();
    m_pDelegates->retain();
    m_pHandlersToAdd = vxCArrayNew(8);
    m_pModalHandlersToAdd = vxCArrayNew(4);
    m_pHandlersToRemove = vxCArrayNew(8);
}

VXKeypadDispatcher::~VXKeypadDispatcher() {
    VX_SAFE_RELEASE(m_pDelegates);
    vxCArrayFree(m_pHandlersToAdd);
    vxCArrayFree(m_pModalHandlersToAdd);
    vxCArrayFree(m_pHandlersToRemove);
}

void VXKeypadDispatcher::addDelegate(VXKeypadDelegate* delegate) {
    if (!delegate) return;
    if (!m_bLocked) {
        forceAddDelegate(delegate);
    } else {
        // The flag tells the running dispatch that there are additions to apply once it unlocks.
        vxCArrayAppendValue(m_pHandlersToAdd, delegate);
        m_bToAdd = true;
    }
}

void VXKeypadDispatcher::addModalDelegate(VXKeypadDelegate* delegate) {
    if (!delegate) return;
    if (!m_bLocked) {
        forceAddDelegate(delegate, true);
    } else {
        vxCArrayAppendValue(m_pModalHandlersToAdd, delegate);
        m_bToAdd = true;
    }
}

void VXKeypadDispatcher::removeDelegate(VXKeypadDelegate* delegate) {
    if (!delegate) return;
    if (!m_bLocked) {
        forceRemoveDelegate(delegate);
    } else if (vxCArrayContainsValue(m_pHandlersToAdd, delegate)) {
        // Added and removed within one dispatch: cancel the addition, which would otherwise
        // be applied after the removal and outlive it.
        vxCArrayRemoveValue(m_pHandlersToAdd, delegate);
    } else if (vxCArrayContainsValue(m_pModalHandlersToAdd, delegate)) {
        vxCArrayRemoveValue(m_pModalHandlersToAdd, delegate);
    } else {
        // A removal is queued only when it cancels no pending addition, so m_bToRemove is set only
        // here.
        vxCArrayAppendValue(m_pHandlersToRemove, delegate);
        m_bToRemove = true;
    }
}

void VXKeypadDispatcher::forceAddDelegate(VXKeypadDelegate* delegate, bool modal) {
    VXKeypadHandler* handler = VXKeypadHandler::handlerWithDelegate(delegate);
    // A null handler leaves the delegate unregistered.
    if (!handler) return;
    handler->setModal(modal);
    m_pDelegates->addObject(handler);
}

void VXKeypadDispatcher::forceRemoveDelegate(VXKeypadDelegate* delegate) {
    for (unsigned int i = 0; i < m_pDelegates->count(); ++i) {
        VXKeypadHandler* handler = static_cast<VXKeypadHandler*>(m_pDelegates->objectAtIndex(i));
        if (handler && handler->getDelegate() == delegate) {
            // Only the first handler of the delegate is removed; a delegate added twice needs two
            // removals.
            m_pDelegates->removeObjectAtIndex(i, true);
            return;
        }
    }
}

bool VXKeypadDispatcher::dispatchKeypadMSG(vxKeypadMSGType msgType) {
    // Other message types return false before locking, so no queue is touched.
    if (msgType != kTypeBackClicked && msgType != kTypeMenuClicked) return false;
    m_bLocked = true;
    const auto deliver = [msgType](VXKeypadHandler* handler) {
        // The retain keeps the handler alive through the callback even if a force call removes it
        // from the array meanwhile.
        handler->retain();
        VXKeypadDelegate* delegate = handler->getDelegate();
        if (msgType == kTypeBackClicked) {
            delegate->keyBackClicked();
        } else {
            delegate->keyMenuClicked();
        }
        handler->release();
    };
    VXKeypadHandler* modal = nullptr;
    // Scanning from the end makes the latest modal handler win. The test i-- > 0 stops after index
    // 0 without wrapping, and an empty array skips the loop.
    for (unsigned int i = m_pDelegates->count(); i-- > 0 && !modal;) {
        VXKeypadHandler* handler = static_cast<VXKeypadHandler*>(m_pDelegates->objectAtIndex(i));
        if (handler && handler->isModal()) modal = handler;
    }
    bool delivered = false;
    if (modal) {
        deliver(modal);
        delivered = true;
    } else {
        // The count is re-read: a direct force call may still change the array.
        for (unsigned int i = 0; i < m_pDelegates->count(); ++i) {
            VXKeypadHandler* handler = static_cast<VXKeypadHandler*>(m_pDelegates->objectAtIndex(i));
            // A null entry ends delivery, so any handlers after it get nothing this time.
            if (!handler) break;
            deliver(handler);
            delivered = true;
        }
    }
    // Unlocking before the queues are applied lets the force calls below run directly.
    m_bLocked = false;

    // Removals run before additions, so a registered delegate that is removed and then added again
    // within one dispatch ends up registered once.
    if (m_bToRemove) {
        m_bToRemove = false;
        for (unsigned int i = 0; i < m_pHandlersToRemove->num; ++i) {
            forceRemoveDelegate(static_cast<VXKeypadDelegate*>(m_pHandlersToRemove->arr[i]));
        }
        vxCArrayRemoveAllValues(m_pHandlersToRemove);
    }
    if (m_bToAdd) {
        m_bToAdd = false;
        for (unsigned int i = 0; i < m_pHandlersToAdd->num; ++i) {
            forceAddDelegate(static_cast<VXKeypadDelegate*>(m_pHandlersToAdd->arr[i]));
        }
        vxCArrayRemoveAllValues(m_pHandlersToAdd);
        // Modal additions come after the plain ones, so modal handlers queued in a dispatch land
        // behind every plain handler queued with them.
        for (unsigned int i = 0; i < m_pModalHandlersToAdd->num; ++i) {
            forceAddDelegate(static_cast<VXKeypadDelegate*>(m_pModalHandlersToAdd->arr[i]), true);
        }
        vxCArrayRemoveAllValues(m_pModalHandlersToAdd);
    }
    // True whenever a handler was called, whatever it did with the key.
    return delivered;
}

NS_VX_END
