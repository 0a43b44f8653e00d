/*
 * Holds the one hooks object, zero-initialised on first use so every entry starts null.
 */
#include "platform/VXIMEHooks.h"

NS_VX_BEGIN

VXIMEHooks& vxIMEHooks() {
    static VXIMEHooks hooks = {};
    return hooks;
}

NS_VX_END
