// Keeps the objects that want the back and menu keys and delivers those keys to them.
#ifndef VEXA_KEYPAD_DISPATCHER_VXKEYPADDISPATCHER_H
#define VEXA_KEYPAD_DISPATCHER_VXKEYPADDISPATCHER_H

#include "foundation/VXObject.h"
#include "keypad_dispatcher/VXKeypadDelegate.h"

NS_VX_BEGIN

class VXArray;
struct _vxCArray;

typedef enum {
    kTypeBackClicked = 1,
    kTypeMenuClicked,
} vxKeypadMSGType;

/** Owned by the director; main thread only. */
class VXKeypadDispatcher : public VXObject {
public:
    VXKeypadDispatcher();
    ~VXKeypadDispatcher() override;

    /** Appends a handler (the same delegate twice gets two). Deferred during a dispatch. */
    void addDelegate(VXKeypadDelegate* delegate);
    /** Appends a modal handler: while one is registered, the latest of them alone gets the keys,
     *  as a phone's back closes the window over everything before anything under it hears it.
     *  Removed like any other. Deferred during a dispatch. */
    void addModalDelegate(VXKeypadDelegate* delegate);
    /** Removes the delegate's first handler. Deferred during a dispatch, where it cancels an
     *  addition of the same delegate made in that dispatch. */
    void removeDelegate(VXKeypadDelegate* delegate);

    void forceAddDelegate(VXKeypadDelegate* delegate, bool modal = false);
    void forceRemoveDelegate(VXKeypadDelegate* delegate);

    /** Calls keyBackClicked or keyMenuClicked on the latest modal handler when there is one,
     *  else on every handler in registration order; registrations changed by a handler take
     *  effect afterwards (removals first). True when a handler received the key. The platform
     *  layer feeds the back key from Escape. */
    bool dispatchKeypadMSG(vxKeypadMSGType msgType);

private:
    VXArray* m_pDelegates;
    bool m_bLocked;
    bool m_bToAdd;
    bool m_bToRemove;
    _vxCArray* m_pHandlersToAdd;
    _vxCArray* m_pModalHandlersToAdd;
    _vxCArray* m_pHandlersToRemove;
};

NS_VX_END

#endif  // VEXA_KEYPAD_DISPATCHER_VXKEYPADDISPATCHER_H
