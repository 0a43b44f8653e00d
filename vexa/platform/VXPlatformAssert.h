// Run-time checks of the platform layer. Unlike the engine's VXAssert they are never compiled
// out: they guard programming errors (a second application object, a GL view without a
// context) and stop the process with a line naming the broken condition.
#ifndef VEXA_PLATFORM_VXPLATFORMASSERT_H
#define VEXA_PLATFORM_VXPLATFORMASSERT_H

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

/** Writes "Assertion failed: <condition>, function <function>, file <file>, line <line>." to
 *  standard error and aborts. */
[[noreturn]] void vxPlatformAssertFailed(const char* condition, const char* function, const char* file, int line);

NS_VX_END

#define VXPlatformAssert(cond) \
    ((cond) ? (void)0 : ::vexa::vxPlatformAssertFailed(#cond, __func__, __FILE__, __LINE__))

#endif  // VEXA_PLATFORM_VXPLATFORMASSERT_H
