/*
 * Drives the engine's time from a counter: the constructor installs `read` as the clock source and
 * the destructor removes it. `advance` adds to the nanosecond count, carrying fractions of a
 * nanosecond in thirds.
 */
#include "VXManualClock.h"

#include <cmath>

#include "platform/VXClock.h"

namespace vexa {
namespace testkit {

ManualClock::ManualClock(int64_t startSeconds) : m_ns(startSeconds * 1000000000LL) {
    vxSetClockSource(&ManualClock::read, this);
}

ManualClock::~ManualClock() { vxSetClockSource(nullptr, nullptr); }

void ManualClock::advance(double seconds) {
    // 1/60 s is 16666666.67 ns: accumulate thirds so sixty frames land on a whole second.
    const double thirds = seconds * 3e9;
    // For example, 1/60 s gives 50,000,000 thirds. Sixty such steps add 3e9 thirds, which is 1e9
    // ns exactly, with nothing left over.
    const int64_t whole = static_cast<int64_t>(std::llround(thirds));
    m_remainderNum += whole;
    m_ns += m_remainderNum / 3;
    // Only the part below one nanosecond, counted in thirds, is carried to the next call.
    m_remainderNum %= 3;
}

bool ManualClock::read(long* seconds, int* microseconds, void* self) {
    auto* clock = static_cast<ManualClock*>(self);
    if (clock->m_failing) return false;
    int64_t us = clock->m_ns / 1000;
    // Division truncates toward zero, so for a negative time with a part below a microsecond this
    // steps one lower, rounding down.
    if (clock->m_ns < 0 && clock->m_ns % 1000) --us;
    *seconds = static_cast<long>(us / 1000000);
    *microseconds = static_cast<int>(us % 1000000);
    return true;
}

}  // namespace testkit
}  // namespace vexa
