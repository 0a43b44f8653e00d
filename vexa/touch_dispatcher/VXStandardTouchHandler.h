// A registration that receives whole touch sets at every phase.
#ifndef VEXA_TOUCH_DISPATCHER_VXSTANDARDTOUCHHANDLER_H
#define VEXA_TOUCH_DISPATCHER_VXSTANDARDTOUCHHANDLER_H

#include "touch_dispatcher/VXTouchHandler.h"

NS_VX_BEGIN

class VXStandardTouchHandler : public VXTouchHandler {
public:
    /** Autoreleased. */
    static VXStandardTouchHandler* handlerWithDelegate(VXTouchDelegate* delegate, int priority);
};

NS_VX_END

#endif  // VEXA_TOUCH_DISPATCHER_VXSTANDARDTOUCHHANDLER_H
