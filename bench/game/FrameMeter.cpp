/*
 * Takes readings on three clocks for the calling thread and reduces lists of values to
 * percentiles. Stamp::now reads the scheduler wait first, then thread CPU time, then monotonic
 * wall time. FrameRecord::longestPhase picks the phase with the most wall time, leaving raster
 * out. Spread::of sorts its own copy of the values and picks nearest-rank entries.
 */
#include "FrameMeter.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace gamebench {

const char* phaseName(int phase) {
    static const char* const kNames[kPhaseCount] = {"input", "scheduler", "visit", "raster", "present"};
    return phase >= 0 && phase < kPhaseCount ? kNames[phase] : "?";
}

namespace {

int64_t read(clockid_t clock) {
    timespec t;
    clock_gettime(clock, &t);
    return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The second field of the thread's schedstat: ns spent runnable but not running.
int64_t waitedNs() {
    // The descriptor is opened once, on the first call, and kept; pread at offset 0 rereads the
    // whole file each time without a seek.
    static int fd = open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char buf[128];
    const ssize_t n = pread(fd, buf, sizeof(buf) - 1, 0);
    if (n <= 0) return 0;
    buf[n] = 0;
    char* end = nullptr;
    std::strtoll(buf, &end, 10);
    return end ? std::strtoll(end, nullptr, 10) : 0;
}

}  // namespace

Stamp Stamp::now() {
    Stamp s;
    s.waited = waitedNs();
    s.cpu = read(CLOCK_THREAD_CPUTIME_ID);
    s.wall = read(CLOCK_MONOTONIC);
    return s;
}

int FrameRecord::longestPhase() const {
    int best = kInput;
    for (int p = 0; p < kPhaseCount; ++p) {
        // Raster is skipped because it is not the engine's time; best starts at kInput and only a
        // strictly larger value replaces it, so a tie keeps the earlier phase.
        if (p != kRaster && wall[p] > wall[best]) best = p;
    }
    return best;
}

Spread Spread::of(std::vector<double> v) {
    Spread s;
    if (v.empty()) return s;
    std::sort(v.begin(), v.end());
    // Rounds to the nearest index: with 10 values, p50 is index 0.5*9+0.5 = 5 and p95 is index
    // 9.05, truncated to 9, the largest.
    auto at = [&](double q) { return v[std::min(v.size() - 1, size_t(q * double(v.size() - 1) + 0.5))]; };
    s.p50 = at(0.50);
    s.p95 = at(0.95);
    s.p99 = at(0.99);
    s.max = v.back();
    double sum = 0;
    for (double x : v) sum += x;
    s.mean = sum / double(v.size());
    return s;
}

}  // namespace gamebench
