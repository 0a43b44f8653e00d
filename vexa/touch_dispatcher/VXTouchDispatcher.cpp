/*
 * Routes each touch phase to registered delegates: targeted handlers, in priority order, are
 * offered every touch one by one and may claim or swallow it, then standard handlers receive, as
 * one set, whatever no targeted handler swallowed. Both handler arrays stay ordered by ascending
 * priority. While touches() runs the dispatcher is locked, and additions, removals and remove-all
 * requests are queued, then applied after the callbacks return, so registration calls never shift
 * the arrays under the dispatch loops. init must run before any other call, since every array is
 * made there.
 */
#include "touch_dispatcher/VXTouchDispatcher.h"

#include <initializer_list>

#include "foundation/VXArray.h"
#include "foundation/VXSet.h"
#include "touch_dispatcher/VXStandardTouchHandler.h"
#include "touch_dispatcher/VXTargetedTouchHandler.h"
#include "touch_dispatcher/VXTouch.h"

NS_VX_BEGIN

VXTouchDispatcher::VXTouchDispatcher()
    : m_pTargetedHandlers(nullptr),
      m_pStandardHandlers(nullptr),
      m_bLocked(false),
      m_bToAdd(false),
      m_bToRemove(false),
      m_pHandlersToAdd(nullptr),
      m_pHandlersToRemove(nullptr),
      m_bToQuit(false),
      m_bDispatchEvents(true) {}

VXTouchDispatcher::~VXTouchDispatcher() {
    VX_SAFE_RELEASE(m_pTargetedHandlers);
    VX_SAFE_RELEASE(m_pStandardHandlers);
    VX_SAFE_RELEASE(m_pHandlersToAdd);
    vxCArrayFree(m_pHandlersToRemove);
}

// Releases containers from an earlier init, so calling it again resets the dispatcher to empty and
// unlocked.
bool VXTouchDispatcher::init() {
    VX_SAFE_RELEASE(m_pTargetedHandlers);
    VX_SAFE_RELEASE(m_pStandardHandlers);
    VX_SAFE_RELEASE(m_pHandlersToAdd);
    vxCArrayFree(m_pHandlersToRemove);
    m_pTargetedHandlers = VXArray::createWithCapacity(8);
    m_pTargetedHandlers->retain();
    m_pStandardHandlers = VXArray::createWithCapacity(4);
    m_pStandardHandlers->retain();
    m_pHandlersToAdd = VXArray::createWithCapacity(8);
    m_pHandlersToAdd->retain();
    m_pHandlersToRemove = vxCArrayNew(8);
    m_bLocked = false;
    m_bToAdd = false;
    m_bToRemove = false;
    m_bToQuit = false;
    m_bDispatchEvents = true;
    return true;
}

// Scans the whole array both to count handlers of lower priority and to spot a delegate already
// registered; with priorities [-1, 0, 0, 5] a new priority-0 handler gets u = 1 and lands before
// both zeros. The scan stops at a null entry.
void VXTouchDispatcher::forceAddHandler(VXTouchHandler* handler, VXArray* array) {
    unsigned int u = 0;
    for (unsigned int i = 0; i < array->count(); ++i) {
        VXTouchHandler* h = static_cast<VXTouchHandler*>(array->objectAtIndex(i));
        if (!h) break;
        if (h->getPriority() < handler->getPriority()) ++u;
        // One registration per delegate and kind: a second one is dropped.
        if (h->getDelegate() == handler->getDelegate()) return;
    }
    // Before every handler of equal priority: the newest registration is served first.
    array->insertObject(handler, u);
}

// Unlocked, the handler joins its array at once; locked, it is queued unless it cancels a pending
// removal of the same delegate.
void VXTouchDispatcher::addHandler(VXTouchHandler* handler, VXArray* array) {
    if (!m_bLocked) {
        forceAddHandler(handler, array);
        return;
    }
    // Removed and added again within one dispatch: the old registration stays.
    VXTouchDelegate* delegate = handler->getDelegate();
    if (vxCArrayContainsValue(m_pHandlersToRemove, delegate)) {
        vxCArrayRemoveValue(m_pHandlersToRemove, delegate);
        return;
    }
    // The queue holds handlers of both kinds; the post-dispatch step sorts them out by dynamic
    // type.
    m_pHandlersToAdd->addObject(handler);
    m_bToAdd = true;
}

void VXTouchDispatcher::addStandardDelegate(VXTouchDelegate* delegate, int priority) {
    if (!delegate) return;
    addHandler(VXStandardTouchHandler::handlerWithDelegate(delegate, priority), m_pStandardHandlers);
}

void VXTouchDispatcher::addTargetedDelegate(VXTouchDelegate* delegate, int priority, bool swallowsTouches) {
    if (!delegate) return;
    addHandler(VXTargetedTouchHandler::handlerWithDelegate(delegate, priority, swallowsTouches), m_pTargetedHandlers);
}

// Removes at most one handler per array, the first with this delegate, from the standard array and
// then the targeted one.
void VXTouchDispatcher::forceRemoveDelegate(VXTouchDelegate* delegate) {
    for (VXArray* array : {m_pStandardHandlers, m_pTargetedHandlers}) {
        for (unsigned int i = 0; i < array->count(); ++i) {
            VXTouchHandler* handler = static_cast<VXTouchHandler*>(array->objectAtIndex(i));
            if (handler && handler->getDelegate() == delegate) {
                array->removeObjectAtIndex(i, true);
                break;
            }
        }
    }
}

void VXTouchDispatcher::removeDelegate(VXTouchDelegate* delegate) {
    if (!delegate) return;
    if (!m_bLocked) {
        forceRemoveDelegate(delegate);
        return;
    }
    // Added and removed within one dispatch: the addition is forgotten.
    VXTouchHandler* pending = findHandler(m_pHandlersToAdd, delegate);
    if (pending) {
        m_pHandlersToAdd->removeObject(pending, true);
        return;
    }
    // Delegates, not handlers, are queued for removal, so the later removal drops the delegate's
    // handlers of both kinds.
    vxCArrayAppendValue(m_pHandlersToRemove, delegate);
    m_bToRemove = true;
}

// Locked, the request waits for the end of touches(), where it runs after the queued additions, so
// handlers added during that dispatch are cleared too.
void VXTouchDispatcher::removeAllDelegates() {
    if (m_bLocked) {
        m_bToQuit = true;
        return;
    }
    m_pStandardHandlers->removeAllObjects();
    m_pTargetedHandlers->removeAllObjects();
}

// Linear search by delegate; the first match wins and a null array finds nothing.
VXTouchHandler* VXTouchDispatcher::findHandler(VXArray* array, VXTouchDelegate* delegate) {
    if (!array) return nullptr;
    for (unsigned int i = 0; i < array->count(); ++i) {
        VXTouchHandler* handler = static_cast<VXTouchHandler*>(array->objectAtIndex(i));
        if (handler && handler->getDelegate() == delegate) return handler;
    }
    return nullptr;
}

void VXTouchDispatcher::touches(VXSet* touches, VXEvent* event, unsigned int index) {
    // Locks before reading the arrays so any registration change a callback makes is queued
    // instead of shifting indices mid-loop.
    m_bLocked = true;

    const unsigned int targetedCount = m_pTargetedHandlers->count();
    const unsigned int standardCount = m_pStandardHandlers->count();
    // Swallowing takes touches out of what the standard handlers get, so they need a copy.
    const bool needsCopy = targetedCount && standardCount;
    // With only one kind present the original set is passed on: without standard handlers nothing
    // reads the removals, and without targeted handlers nothing is swallowed.
    VXSet* mutableTouches = needsCopy ? touches->mutableCopy() : touches;

    if (targetedCount > 0) {
        for (VXSetIterator it = touches->begin(); it != touches->end(); ++it) {
            VXTouch* touch = static_cast<VXTouch*>(*it);
            // The array does not change while locked; the count is re-read all the same.
            for (unsigned int i = 0; i < m_pTargetedHandlers->count(); ++i) {
                VXTargetedTouchHandler* handler =
                    static_cast<VXTargetedTouchHandler*>(m_pTargetedHandlers->objectAtIndex(i));
                if (!handler) break;
                // Held across the callback: a direct forceRemoveDelegate must not free it under us.
                handler->retain();
                VXTouchDelegate* delegate = handler->getDelegate();
                bool claimed = false;
                // On began a touch is offered to each handler in turn; in later phases only
                // handlers that claimed it at began are called.
                if (index == VXTOUCHBEGAN) {
                    claimed = delegate->vxTouchBegan(touch, event);
                    if (claimed) handler->getClaimedTouches()->addObject(touch);
                } else if (handler->getClaimedTouches()->containsObject(touch)) {
                    claimed = true;
                    switch (index) {
                        case VXTOUCHMOVED: delegate->vxTouchMoved(touch, event); break;
                        case VXTOUCHENDED:
                            delegate->vxTouchEnded(touch, event);
                            // Ended and cancelled drop the touch from the claimed set after the
                            // callback, so the set holds only live touches.
                            handler->getClaimedTouches()->removeObject(touch);
                            break;
                        case VXTOUCHCANCELLED:
                            delegate->vxTouchCancelled(touch, event);
                            handler->getClaimedTouches()->removeObject(touch);
                            break;
                    }
                }
                // A claiming handler that swallows stops the touch here in every phase; a
                // swallowing priority-0 handler that claimed a touch keeps its moves from a
                // priority-1 handler.
                const bool swallowed = claimed && handler->isSwallowsTouches();
                handler->release();
                if (swallowed) {
                    if (needsCopy) mutableTouches->removeObject(touch);
                    break;
                }
            }
        }
    }

    // Standard handlers are skipped when every touch was swallowed; each of them receives the same
    // remaining set.
    if (standardCount > 0 && mutableTouches->count() > 0) {
        for (unsigned int i = 0; i < m_pStandardHandlers->count(); ++i) {
            VXStandardTouchHandler* handler =
                static_cast<VXStandardTouchHandler*>(m_pStandardHandlers->objectAtIndex(i));
            if (!handler) break;
            handler->retain();
            VXTouchDelegate* delegate = handler->getDelegate();
            switch (index) {
                case VXTOUCHBEGAN: delegate->vxTouchesBegan(mutableTouches, event); break;
                case VXTOUCHMOVED: delegate->vxTouchesMoved(mutableTouches, event); break;
                case VXTOUCHENDED: delegate->vxTouchesEnded(mutableTouches, event); break;
                case VXTOUCHCANCELLED: delegate->vxTouchesCancelled(mutableTouches, event); break;
            }
            handler->release();
        }
    }

    // Only the copy made above is released; the caller's set is left as it was.
    if (needsCopy) mutableTouches->release();
    // Unlocked before the queues are applied, so the force calls and removeAllDelegates act
    // directly.
    m_bLocked = false;

    // Changes made during the dispatch: removals, then additions, then remove-all.
    if (m_bToRemove) {
        m_bToRemove = false;
        for (unsigned int i = 0; i < m_pHandlersToRemove->num; ++i) {
            forceRemoveDelegate(static_cast<VXTouchDelegate*>(m_pHandlersToRemove->arr[i]));
        }
        // Emptied after use so delegates removed in this dispatch are not removed again on the
        // next one.
        vxCArrayRemoveAllValues(m_pHandlersToRemove);
    }
    if (m_bToAdd) {
        m_bToAdd = false;
        for (unsigned int i = 0; i < m_pHandlersToAdd->count(); ++i) {
            VXTouchHandler* handler = static_cast<VXTouchHandler*>(m_pHandlersToAdd->objectAtIndex(i));
            if (!handler) break;
            // Each queued handler goes through forceAddHandler, which drops a duplicate delegate
            // registered meanwhile.
            if (dynamic_cast<VXTargetedTouchHandler*>(handler)) {
                forceAddHandler(handler, m_pTargetedHandlers);
            } else {
                forceAddHandler(handler, m_pStandardHandlers);
            }
        }
        m_pHandlersToAdd->removeAllObjects();
    }
    if (m_bToQuit) {
        m_bToQuit = false;
        removeAllDelegates();
    }
}

// Phase entry points; when event dispatch is turned off the touches are dropped.
void VXTouchDispatcher::touchesBegan(VXSet* touches, VXEvent* event) {
    if (m_bDispatchEvents) this->touches(touches, event, VXTOUCHBEGAN);
}

void VXTouchDispatcher::touchesMoved(VXSet* touches, VXEvent* event) {
    if (m_bDispatchEvents) this->touches(touches, event, VXTOUCHMOVED);
}

void VXTouchDispatcher::touchesEnded(VXSet* touches, VXEvent* event) {
    if (m_bDispatchEvents) this->touches(touches, event, VXTOUCHENDED);
}

void VXTouchDispatcher::touchesCancelled(VXSet* touches, VXEvent* event) {
    if (m_bDispatchEvents) this->touches(touches, event, VXTOUCHCANCELLED);
}

NS_VX_END
