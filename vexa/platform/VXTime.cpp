/*
 * Copies the engine clock's seconds and microseconds into the caller's vx_timeval, writing it only
 * after a successful read.
 */
#include "platform/VXTime.h"

#include "platform/VXClock.h"

NS_VX_BEGIN

int VXTime::gettimeofdayVexa(struct vx_timeval* tp, void* tzp) {
    VX_UNUSED_PARAM(tzp);
    if (!tp) return 0;
    long seconds = 0;
    int microseconds = 0;
    if (!vxReadClock(&seconds, &microseconds)) return -1;
    tp->tv_sec = seconds;
    tp->tv_usec = microseconds;
    return 0;
}

NS_VX_END
