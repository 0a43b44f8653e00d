/*
 * Limits a repeated log line to one per interval. log and flush both close an expired interval
 * through closeIntervalLocked, which writes the count of lines skipped since; one mutex guards
 * every member. Time is the engine clock in seconds.
 */
#include "platform/VXLogLimiter.h"

#include <cstdarg>
#include <cstdio>

#include "platform/VXClock.h"
#include "platform/VXCommon.h"

NS_VX_BEGIN

namespace {

double nowSeconds() {
    long seconds = 0;
    int microseconds = 0;
    // A failed clock read counts as time 0.
    if (!vxReadClock(&seconds, &microseconds)) return 0;
    return static_cast<double>(seconds) + microseconds / 1e6;
}

}  // namespace

VXLogLimiter::VXLogLimiter(const char* what, double interval) : m_what(what ? what : ""), m_interval(interval) {}

VXLogLimiter::~VXLogLimiter() {
    std::lock_guard<std::mutex> lock(m_mutex);
    closeIntervalLocked(nowSeconds(), true);
}

void VXLogLimiter::closeIntervalLocked(double now, bool force) {
    if (!m_open) return;
    // A clock set back starts the interval again rather than holding the count forever.
    if (now < m_openedAt) m_openedAt = now;
    const double elapsed = now - m_openedAt;
    if (!force && elapsed < m_interval) return;
    // With interval 10: a line at 0 s is written, one at 3 s counted, and one at 12 s first writes
    // "1 more not logged in the last 12.0 s" and then itself.
    if (m_suppressed > 0) {
        VXLog("%s: %zu more not logged in the last %.1f s", m_what.c_str(), m_suppressed, elapsed);
    }
    m_open = false;
    m_suppressed = 0;
}

void VXLogLimiter::log(const char* format, ...) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const double now = nowSeconds();
    closeIntervalLocked(now, false);
    if (m_open) {
        ++m_suppressed;
        return;
    }
    char line[kMaxLogLen];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(line, sizeof line, format, ap);
    va_end(ap);
    VXLog("%s", line);
    m_open = true;
    m_openedAt = now;
}

void VXLogLimiter::flush() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_suppressed > 0) closeIntervalLocked(nowSeconds(), false);
}

size_t VXLogLimiter::suppressed() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_suppressed;
}

NS_VX_END
