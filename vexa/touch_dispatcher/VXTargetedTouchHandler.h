// A registration that is offered touches one at a time and keeps those it claimed.
#ifndef VEXA_TOUCH_DISPATCHER_VXTARGETEDTOUCHHANDLER_H
#define VEXA_TOUCH_DISPATCHER_VXTARGETEDTOUCHHANDLER_H

#include "touch_dispatcher/VXTouchHandler.h"

NS_VX_BEGIN

class VXSet;

class VXTargetedTouchHandler : public VXTouchHandler {
public:
    VXTargetedTouchHandler();
    ~VXTargetedTouchHandler() override;

    /** Autoreleased. */
    static VXTargetedTouchHandler* handlerWithDelegate(VXTouchDelegate* delegate, int priority, bool swallows);

    using VXTouchHandler::initWithDelegate;
    bool initWithDelegate(VXTouchDelegate* delegate, int priority, bool swallows);

    /** A swallowed touch is not offered to the handlers after this one. */
    bool isSwallowsTouches() const { return m_bSwallowsTouches; }
    /** The touches this handler claimed and that have not ended yet. */
    VXSet* getClaimedTouches() const { return m_pClaimedTouches; }

private:
    bool m_bSwallowsTouches;
    VXSet* m_pClaimedTouches;
};

NS_VX_END

#endif  // VEXA_TOUCH_DISPATCHER_VXTARGETEDTOUCHHANDLER_H
