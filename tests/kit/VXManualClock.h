// A clock a test steps by hand: while one lives, the engine reads time from it instead
// of the system, so frames can be stepped exactly 1/60 s apart without sleeping.
#ifndef VEXA_TESTS_KIT_VXMANUALCLOCK_H
#define VEXA_TESTS_KIT_VXMANUALCLOCK_H

#include <cstdint>

namespace vexa {
namespace testkit {

class ManualClock {
public:
    /** Starts at `startSeconds` since the epoch and installs itself. */
    explicit ManualClock(int64_t startSeconds = 1000000);
    ~ManualClock();
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    /** Moves time forward (or back, with a negative amount). Kept in nanoseconds, so 60
     *  steps of 1/60 s add up to one second exactly. */
    void advance(double seconds);
    void advanceFrame() { advance(1.0 / 60.0); }
    /** Makes the next reads fail, as a broken time-of-day source would. */
    void setFailing(bool failing) { m_failing = failing; }
    int64_t nanoseconds() const { return m_ns; }

private:
    static bool read(long* seconds, int* microseconds, void* self);
    int64_t m_ns;
    int64_t m_remainderNum = 0;  // carries the part of 1/60 s below a nanosecond
    bool m_failing = false;
};

}  // namespace testkit
}  // namespace vexa

#endif  // VEXA_TESTS_KIT_VXMANUALCLOCK_H
