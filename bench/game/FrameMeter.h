// Times the phases of each frame of the game benchmark on the main thread, in wall time, in
// the thread's own CPU time and in time spent waiting for a processor (the kernel's scheduler
// statistics), so that a machine busy with other programs does not make the engine look slow.
// The phases, in the order a frame runs them:
//   input      the run loop's sources: the GL view's event pump, touches dispatched
//   scheduler  the director's scheduler step: scheduled selectors, updates, actions
//   visit      the scene change when one is due, then the node visit with its draw calls
//   raster     glFinish: waiting for the rasteriser to finish the frame (not the engine's)
//   present    the swap and the autorelease pool's release
// "Engine" time is everything but raster. GL calls made during the visit are timed by the GL
// counting layer and reported as draw submission (the visit's time includes them).
#ifndef VEXA_BENCH_GAME_FRAMEMETER_H
#define VEXA_BENCH_GAME_FRAMEMETER_H

#include <cstdint>
#include <string>
#include <vector>

#include "GLCounter.h"

namespace gamebench {

enum Phase { kInput, kScheduler, kVisit, kRaster, kPresent, kPhaseCount };

const char* phaseName(int phase);

/** A point in time on the three clocks. */
struct Stamp {
    int64_t wall = 0;    // monotonic, ns
    int64_t cpu = 0;     // this thread's CPU time, ns
    int64_t waited = 0;  // time this thread has waited for a processor, ns (0 when unknown)
    static Stamp now();
};

struct FrameRecord {
    int64_t wall[kPhaseCount] = {0};  // ns, waits for a processor taken off
    int64_t cpu[kPhaseCount] = {0};
    int64_t rawWall = 0;  // the whole frame on the wall clock, as measured
    GLFrameCounts gl;
    int64_t visitGlNanos = 0;  // wall time in GL calls during the visit: draw submission
    std::string scene;  // the running scene's class at the end of the frame
    bool sceneChanged = false;

    int64_t engineWall() const { return wall[kInput] + wall[kScheduler] + wall[kVisit] + wall[kPresent]; }
    int64_t engineCpu() const { return cpu[kInput] + cpu[kScheduler] + cpu[kVisit] + cpu[kPresent]; }
    /** The phase that took the most of the engine's wall time. */
    int longestPhase() const;
};

/** Percentiles of a list of values. */
struct Spread {
    double p50 = 0, p95 = 0, p99 = 0, max = 0, mean = 0;
    static Spread of(std::vector<double> values);
};

}  // namespace gamebench

#endif  // VEXA_BENCH_GAME_FRAMEMETER_H
