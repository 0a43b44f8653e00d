// A log line that may repeat without end (one per datagram, per frame, per retry): written the
// first time, then only counted for a while, so a flood costs a few lines and no frame time.
#ifndef VEXA_PLATFORM_VXLOGLIMITER_H
#define VEXA_PLATFORM_VXLOGLIMITER_H

#include <cstddef>
#include <mutex>
#include <string>

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

/**
 * One kind of repeated line. `log` writes its line through VXLog when no line of this kind was
 * written in the last `interval` seconds (the engine's clock); otherwise it only counts it. A
 * count is written as one line ("<what>: N more not logged in the last S s") once the interval
 * is over: by the next `log` or `flush`, or by the destructor. Safe from any thread.
 */
class VXLogLimiter {
public:
    /** `what` names the kind of line in the count. */
    explicit VXLogLimiter(const char* what, double interval = 10);
    ~VXLogLimiter();
    VXLogLimiter(const VXLogLimiter&) = delete;
    VXLogLimiter& operator=(const VXLogLimiter&) = delete;

    void log(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    /** Writes the count when the interval is over (cheap otherwise: for every frame). */
    void flush();
    /** Lines counted and not written since the last count line. */
    size_t suppressed();

private:
    /** Under m_mutex: writes the count and closes the interval when it is over (or `force`). */
    void closeIntervalLocked(double now, bool force);

    const std::string m_what;
    const double m_interval;
    std::mutex m_mutex;
    bool m_open = false;      // a line was written and its interval runs
    double m_openedAt = 0;    // engine clock, seconds
    size_t m_suppressed = 0;  // lines counted since
};

NS_VX_END

#endif  // VEXA_PLATFORM_VXLOGLIMITER_H
