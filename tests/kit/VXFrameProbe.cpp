/*
 * Times one frame on the calling thread and keeps the longest times and the largest per-frame
 * allocation seen so far. The run-queue wait read before and after the frame is taken off the wall
 * time.
 */
#include "VXFrameProbe.h"

#include "VXAllocationMeter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace vexa {
namespace testkit {

namespace {

// Nanoseconds this thread has waited on a run queue; -1 when unknown.
long long runQueueWait() {
    FILE* f = std::fopen("/proc/thread-self/schedstat", "r");
    if (!f) return -1;
    long long running = 0, waiting = -1;
    // The file's second field is the time spent waiting on a run queue; a short read leaves -1.
    if (std::fscanf(f, "%lld %lld", &running, &waiting) != 2) waiting = -1;
    std::fclose(f);
    return waiting;
}

}  // namespace

double FrameProbe::time(const std::function<void()>& frame) {
    const long long waitedBefore = runQueueWait();
    const size_t allocatedBefore = AllocationMeter::threadAllocated();
    const auto start = std::chrono::steady_clock::now();
    frame();
    // Counts only the bytes this thread asked the heap for during the frame.
    m_mostAllocated = std::max(m_mostAllocated, AllocationMeter::threadAllocated() - allocatedBefore);
    const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const long long waitedAfter = runQueueWait();
    double ms = wall;
    // For example, 12 ms of wall time with 5,000,000 ns more of waiting gives 7 ms. An unreadable
    // or decreasing count leaves the wall time, and the result never goes below 0.
    if (waitedBefore >= 0 && waitedAfter >= waitedBefore) ms = std::max(0.0, wall - (waitedAfter - waitedBefore) / 1e6);
    m_longest = std::max(m_longest, ms);
    m_longestWall = std::max(m_longestWall, wall);
    ++m_frames;
    return ms;
}

}  // namespace testkit
}  // namespace vexa
