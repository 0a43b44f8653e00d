// Time of day for frame timing and wall-clock stamps.
#ifndef VEXA_PLATFORM_VXTIME_H
#define VEXA_PLATFORM_VXTIME_H

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

struct vx_timeval {
    long tv_sec;   // seconds since the epoch
    int tv_usec;   // microseconds within the second
};

class VXTime {
public:
    /** Fills `tp` from the engine clock and returns 0; with a null `tp` returns 0 and does
     *  nothing. When the clock cannot be read, returns -1 and leaves `tp` as it was, so a
     *  caller keeps its previous stamp. `tzp` is ignored. */
    static int gettimeofdayVexa(struct vx_timeval* tp, void* tzp);
};

NS_VX_END

#endif  // VEXA_PLATFORM_VXTIME_H
