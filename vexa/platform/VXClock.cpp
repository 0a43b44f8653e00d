/*
 * Holds an optional clock callback and its context in file statics. vxReadClock calls the callback
 * when one is set, and otherwise reads gettimeofday and fails when that does.
 */
#include "platform/VXClock.h"

#include <sys/time.h>

NS_VX_BEGIN

namespace {
VXClockSource s_source = nullptr;
void* s_context = nullptr;
}  // namespace

void vxSetClockSource(VXClockSource source, void* context) {
    s_source = source;
    s_context = source ? context : nullptr;
}

bool vxReadClock(long* seconds, int* microseconds) {
    if (s_source) return s_source(seconds, microseconds, s_context);
    struct timeval tv;
    if (gettimeofday(&tv, nullptr) != 0) return false;
    *seconds = static_cast<long>(tv.tv_sec);
    *microseconds = static_cast<int>(tv.tv_usec);
    return true;
}

NS_VX_END
