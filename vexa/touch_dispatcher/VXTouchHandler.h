// One registration of a touch delegate with the dispatcher.
#ifndef VEXA_TOUCH_DISPATCHER_VXTOUCHHANDLER_H
#define VEXA_TOUCH_DISPATCHER_VXTOUCHHANDLER_H

#include "foundation/VXObject.h"
#include "touch_dispatcher/VXTouchDelegate.h"

NS_VX_BEGIN

/** Keeps its delegate alive (through the delegate's VXObject part) while it exists. */
class VXTouchHandler : public VXObject {
public:
    VXTouchHandler();
    ~VXTouchHandler() override;

    VXTouchDelegate* getDelegate() const { return m_pDelegate; }
    /** Lower values are served first. */
    int getPriority() const { return m_nPriority; }

    virtual bool initWithDelegate(VXTouchDelegate* delegate, int priority);

protected:
    VXTouchDelegate* m_pDelegate;
    int m_nPriority;

private:
    VXObject* m_pDelegateObject;  // the delegate's reference-counted part
};

NS_VX_END

#endif  // VEXA_TOUCH_DISPATCHER_VXTOUCHHANDLER_H
