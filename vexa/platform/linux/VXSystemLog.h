// Linux stand-in for the phone's system log, where the platform classes (GL view, renderer,
// preferences store) write their lines. Each line goes to standard error with the time of day,
// the program's name and its process id in front, as a system log would stamp it.
// Limitations: nothing is sent to syslog or the journal. Dependencies: the C library.
#ifndef VEXA_PLATFORM_LINUX_VXSYSTEMLOG_H
#define VEXA_PLATFORM_LINUX_VXSYSTEMLOG_H

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

/** Writes one line: "YYYY-MM-DD hh:mm:ss.mmm name[pid] message". Messages longer than 4 KiB
 *  are cut. Safe from any thread. */
void vxSystemLog(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_VXSYSTEMLOG_H
