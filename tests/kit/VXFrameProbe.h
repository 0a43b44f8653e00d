// Times frames on the wall clock, for tests that a frame must not block. The time the calling
// thread spent ready to run but waiting for a processor (the kernel's scheduler statistics) is
// taken off, so that a machine busy with other programs does not count as a blocked frame: work
// done in the frame and every wait in it (a lock, a join, a read) still count. Where those
// statistics cannot be read, the plain wall-clock time counts.
#ifndef VEXA_TESTS_KIT_VXFRAMEPROBE_H
#define VEXA_TESTS_KIT_VXFRAMEPROBE_H

#include <cstddef>
#include <functional>

namespace vexa {
namespace testkit {

class FrameProbe {
public:
    /** Runs `frame` on this thread and returns its time in milliseconds. */
    double time(const std::function<void()>& frame);
    /** The longest frame timed so far, with and without the waits for a processor. */
    double longest() const { return m_longest; }
    double longestWall() const { return m_longestWall; }
    int frames() const { return m_frames; }
    /** The most bytes one frame asked the heap for on this thread (AllocationMeter): a count of
     *  the frame's work that a busy machine does not change. */
    size_t mostAllocated() const { return m_mostAllocated; }

private:
    double m_longest = 0;
    double m_longestWall = 0;
    size_t m_mostAllocated = 0;
    int m_frames = 0;
};

}  // namespace testkit
}  // namespace vexa

#endif  // VEXA_TESTS_KIT_VXFRAMEPROBE_H
