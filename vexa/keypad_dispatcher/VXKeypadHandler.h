// One registration of a keypad delegate.
#ifndef VEXA_KEYPAD_DISPATCHER_VXKEYPADHANDLER_H
#define VEXA_KEYPAD_DISPATCHER_VXKEYPADHANDLER_H

#include "foundation/VXObject.h"
#include "keypad_dispatcher/VXKeypadDelegate.h"

NS_VX_BEGIN

/** Keeps its delegate alive (through the delegate's VXObject part) while it exists. */
class VXKeypadHandler : public VXObject {
public:
    VXKeypadHandler();
    ~VXKeypadHandler() override;

    /** Autoreleased. */
    static VXKeypadHandler* handlerWithDelegate(VXKeypadDelegate* delegate);
    virtual bool initWithDelegate(VXKeypadDelegate* delegate);

    VXKeypadDelegate* getDelegate() const { return m_pDelegate; }
    /** A modal handler takes the keys alone (see VXKeypadDispatcher::addModalDelegate). */
    bool isModal() const { return m_bModal; }
    void setModal(bool modal) { m_bModal = modal; }

private:
    VXKeypadDelegate* m_pDelegate;
    bool m_bModal = false;
    VXObject* m_pDelegateObject;  // the delegate's reference-counted part
};

NS_VX_END

#endif  // VEXA_KEYPAD_DISPATCHER_VXKEYPADHANDLER_H
