// Where the engine reads the time of day.
//
// Frame timing and wall-clock stamps all read this one clock. A test (or a fixed-step
// driver) installs its own source to step the engine by exact amounts without sleeping.
#ifndef VEXA_PLATFORM_VXCLOCK_H
#define VEXA_PLATFORM_VXCLOCK_H

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

/** Fills seconds and microseconds since the epoch; returns false when the time is unknown. */
typedef bool (*VXClockSource)(long* seconds, int* microseconds, void* context);

/** Installs `source` (null restores the system clock). */
void vxSetClockSource(VXClockSource source, void* context);

/** Reads the installed clock. */
bool vxReadClock(long* seconds, int* microseconds);

NS_VX_END

#endif  // VEXA_PLATFORM_VXCLOCK_H
