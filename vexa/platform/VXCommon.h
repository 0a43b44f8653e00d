// The engine's log line.
#ifndef VEXA_PLATFORM_VXCOMMON_H
#define VEXA_PLATFORM_VXCOMMON_H

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

/** Longest message VXLog writes; longer ones are cut. */
static const int kMaxLogLen = 16 * 1024;

/** Writes "Vexa: ", the printf-style message (at most kMaxLogLen - 1 characters) and a newline
 *  to standard output. Safe from any thread; allocates nothing. */
void VXLog(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

NS_VX_END

#endif  // VEXA_PLATFORM_VXCOMMON_H
