// Engine-wide helper macros beyond the platform's.
#ifndef VEXA_VXMACROS_H
#define VEXA_VXMACROS_H

#include "platform/VXCommon.h"

// Misuse checks on hot container paths. Debug builds log the misuse and refuse the operation;
// release builds compile the checks out, so callers must still keep to the contracts.
#ifndef NDEBUG
#define VX_DEBUG_CHECKS 1
#define VX_CHECK_RETURN(cond, ret, msg)                            \
    do {                                                           \
        if (__builtin_expect(!(cond), 0)) {                        \
            ::vexa::VXLog("%s: %s (refused)", __func__, msg);      \
            return ret;                                            \
        }                                                          \
    } while (0)
#define VX_CHECK_RETURN_VOID(cond, msg)                            \
    do {                                                           \
        if (__builtin_expect(!(cond), 0)) {                        \
            ::vexa::VXLog("%s: %s (refused)", __func__, msg);      \
            return;                                                \
        }                                                          \
    } while (0)
#else
#define VX_DEBUG_CHECKS 0
#define VX_CHECK_RETURN(cond, ret, msg) ((void)0)
#define VX_CHECK_RETURN_VOID(cond, msg) ((void)0)
#endif

#endif  // VEXA_VXMACROS_H
