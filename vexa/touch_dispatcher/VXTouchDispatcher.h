// Offers the GL view's touches to the registered delegates in priority order.
#ifndef VEXA_TOUCH_DISPATCHER_VXTOUCHDISPATCHER_H
#define VEXA_TOUCH_DISPATCHER_VXTOUCHDISPATCHER_H

#include "foundation/VXObject.h"
#include "touch_dispatcher/EGLTouchDelegate.h"
#include "touch_dispatcher/VXTouchDelegate.h"

NS_VX_BEGIN

class VXArray;
class VXSet;
class VXTouchHandler;
struct _vxCArray;

enum {
    VXTOUCHBEGAN,
    VXTOUCHMOVED,
    VXTOUCHENDED,
    VXTOUCHCANCELLED,
    vxTouchMax,
};

/** Targeted handlers see each touch in turn, lowest priority value first and, among equal
 *  priorities, the most recently registered first; a handler claims a touch by returning
 *  true from vxTouchBegan and may swallow it. Standard handlers then get the touches that
 *  were not swallowed, as one set per phase.
 *
 *  Registrations changed by a callback during a dispatch take effect when it is over. Owned
 *  by the director; main thread only. */
class VXTouchDispatcher : public VXObject, public EGLTouchDelegate {
public:
    VXTouchDispatcher();
    ~VXTouchDispatcher() override;

    bool init();

    bool isDispatchEvents() const { return m_bDispatchEvents; }
    /** While false, touches reach nobody. */
    void setDispatchEvents(bool dispatchEvents) { m_bDispatchEvents = dispatchEvents; }

    /** A delegate has at most one registration of each kind; a second one is ignored. */
    void addStandardDelegate(VXTouchDelegate* delegate, int priority);
    void addTargetedDelegate(VXTouchDelegate* delegate, int priority, bool swallowsTouches);
    void removeDelegate(VXTouchDelegate* delegate);
    void removeAllDelegates();

    void forceAddHandler(VXTouchHandler* handler, VXArray* array);
    void forceRemoveDelegate(VXTouchDelegate* delegate);
    VXTouchHandler* findHandler(VXArray* array, VXTouchDelegate* delegate);

    /** Dispatches one set in the phase VXTOUCHBEGAN ... VXTOUCHCANCELLED. */
    void touches(VXSet* touches, VXEvent* event, unsigned int index);

    void touchesBegan(VXSet* touches, VXEvent* event) override;
    void touchesMoved(VXSet* touches, VXEvent* event) override;
    void touchesEnded(VXSet* touches, VXEvent* event) override;
    void touchesCancelled(VXSet* touches, VXEvent* event) override;

private:
    /** Adds at once, or after the dispatch under way when it is locked. */
    void addHandler(VXTouchHandler* handler, VXArray* array);

    VXArray* m_pTargetedHandlers;
    VXArray* m_pStandardHandlers;
    bool m_bLocked;
    bool m_bToAdd;
    bool m_bToRemove;
    VXArray* m_pHandlersToAdd;
    _vxCArray* m_pHandlersToRemove;
    bool m_bToQuit;
    bool m_bDispatchEvents;
};

NS_VX_END

#endif  // VEXA_TOUCH_DISPATCHER_VXTOUCHDISPATCHER_H
