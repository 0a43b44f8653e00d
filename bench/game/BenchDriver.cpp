/*
 * Times every frame of a driven game run in phases by stamping the clock at hooks: beforeFrame,
 * the last run-loop source, the director's glClear, and the swap, with glFinish done directly on
 * the driver. afterFrame turns these stamps into per-phase wall and CPU time, adds the GL counts,
 * and appends the record to the newest section. beginSection closes the previous section with
 * memory and texture snapshots, so the constructor opens "start" to keep a section always present.
 * The first drawn frame of each screen is also kept, with its time since process start and its CPU
 * time.
 */
#include "BenchDriver.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "GLCounter.h"
#include "VXDirector.h"
#include "platform/linux/VXRunLoop.h"

using namespace vexa;

namespace gamebench {

namespace {

long peakRssKb() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    // On Linux, ru_maxrss is in kilobytes.
    return usage.ru_maxrss;
}

double cpuMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    // As an example, 2 s and 500000 ns gives 2000 + 0.5 = 2000.5 ms.
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// A field of /proc/self/status in kB.
long statusKb(const char* field) {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kb = 0;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof(line), f)) {
        // Requiring a ':' right after the name stops, for example, "RssFile" from matching a
        // longer field name. atol skips the spaces before the number, and 0 is returned when the
        // field is absent.
        if (std::strncmp(line, field, n) == 0 && line[n] == ':') kb = std::atol(line + n + 1);
    }
    std::fclose(f);
    return kb;
}

}  // namespace

double msSinceProcessStart() {
    // The process start time is read once and cached in a static for all later calls.
    static double startMs = [] {
        FILE* f = std::fopen("/proc/self/stat", "r");
        if (!f) return -1.0;
        char buf[1024];
        const size_t n = std::fread(buf, 1, sizeof(buf) - 1, f);
        std::fclose(f);
        buf[n] = 0;
        // Fields after the command's closing parenthesis; the start time is field 22.
        const char* p = std::strrchr(buf, ')');
        if (!p) return -1.0;
        unsigned long long start = 0;
        // The ')' closes field 2, so each following space starts the next field, and the number
        // after the 21st space is field 22.
        int field = 2;
        for (const char* q = p + 1; *q && field < 22; ++q) {
            if (*q == ' ') {
                ++field;
                if (field == 22) start = std::strtoull(q + 1, nullptr, 10);
            }
        }
        // Field 22 counts clock ticks since boot, so it is converted to ms with the tick rate, and
        // then compared with CLOCK_BOOTTIME below.
        return double(start) * 1000.0 / double(sysconf(_SC_CLK_TCK));
    }();
    timespec now;
    clock_gettime(CLOCK_BOOTTIME, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6 - startMs;
}

BenchDriver::BenchDriver(const std::string& bundle, const std::string& data, int64_t date, unsigned seed)
    : playkit::GameDriver(bundle, data), m_date(date), m_seed(seed) {
    // Opening a section here guarantees m_sections is never empty, which afterFrame relies on when
    // it uses back().
    beginSection("start");
}

BenchDriver::~BenchDriver() { shutdown(); }

bool BenchDriver::launch() {
    if (!playkit::GameDriver::launch(m_date)) return false;
    // Seeding after launch means the rand() sequence from m_seed starts from the point where
    // gameplay begins.
    std::srand(m_seed);
    return true;
}

void BenchDriver::onViewCreated() {
    GLCounter::install();
    GLCounter::setClearHook([this] { onClear(); });
}

void BenchDriver::onLaunching() {
    // Last of the run loop's sources: it runs once the event pump has dispatched the input.
    m_source = VXRunLoop::main().addSource([this] { onSource(); });
}

void BenchDriver::onShutdown() {
    // Zeroing the id makes a second shutdown skip removing the source again.
    if (m_source) VXRunLoop::main().removeSource(m_source);
    m_source = 0;
    // The hook is cleared before the counter is uninstalled, so the counter can no longer call
    // back into this driver.
    GLCounter::setClearHook(nullptr);
    GLCounter::uninstall();
}

Section& BenchDriver::beginSection(const std::string& name) {
    if (!m_sections.empty()) {
        // The section being closed gets its memory and texture snapshots here; the first call has
        // no previous section to close.
        Section& s = m_sections.back();
        s.peakRssKb = peakRssKb();
        s.anonKb = statusKb("RssAnon");
        s.fileKb = statusKb("RssFile") + statusKb("RssShmem");
        s.textureKb = GLCounter::textureBytes() / 1024;
        s.textures = GLCounter::textureCount();
    }
    m_sections.push_back(Section());
    m_sections.back().name = name;
    // The returned reference is valid only until the next beginSection, because push_back may move
    // the vector.
    return m_sections.back();
}

// Marks: 0 frame start, 1 input done, 2 scheduler done (glClear), 3 visit done (swap observer),
// 4 raster done (after glFinish), 5 frame end.
void BenchDriver::onSource() {
    // This source runs last in the run loop, so its stamp ends the input phase and begins the
    // scheduler phase.
    m_marks[kScheduler] = Stamp::now();
    m_marked[kScheduler] = true;
}

void BenchDriver::onClear() {
    // Only the director's clear of the screen counts; render textures clear their own.
    if (m_marked[kVisit] || !m_marked[kScheduler]) return;
    m_marks[kVisit] = Stamp::now();
    m_marked[kVisit] = true;
    // The running scene is saved at the clear so afterFrame can detect a scene switch during the
    // visit.
    m_sceneAtClear = VXDirector::sharedDirector()->getRunningScene();
    // The GL time at the clear, subtracted from the time at the swap, gives the visit's GL time.
    m_glAtClear = GLCounter::glNanosSoFar();
}

void BenchDriver::onSwap() {
    m_glAtSwap = GLCounter::glNanosSoFar();
    m_marks[kRaster] = Stamp::now();
    m_marked[kRaster] = true;
    // Straight to the driver: the wait is the rasteriser's, not a GL call of the engine's.
    vxglDriverTable().Finish();
    m_marks[kPresent] = Stamp::now();
    m_marked[kPresent] = true;
}

void BenchDriver::beforeFrame() {
    // All marks are cleared, so any hook that did not fire this frame reads as unmarked in
    // afterFrame.
    for (bool& m : m_marked) m = false;
    // The recording flag is latched for the whole frame, so calling setRecording mid-frame does
    // not split a frame.
    m_recordingFrame = m_recording;
    GLCounter::recordFrame(m_recordingFrame);
    m_marks[kInput] = Stamp::now();
    m_marked[kInput] = true;
}

void BenchDriver::afterFrame() {
    const Stamp end = Stamp::now();
    // A frame without a draw (none scheduled, or paused without drawing) fills the missing
    // marks with the next one, so its time lands in the phase that ran.
    Stamp marks[kPhaseCount + 1];
    marks[kPhaseCount] = end;
    // For example, if the scheduler mark fires but nothing is drawn, the visit, raster and present
    // marks all take the end stamp, and the scheduler phase runs from its mark to the end.
    for (int p = kPhaseCount - 1; p >= 0; --p) marks[p] = m_marked[p] ? m_marks[p] : marks[p + 1];
    FrameRecord r;
    for (int p = 0; p < kPhaseCount; ++p) {
        const int64_t wall = marks[p + 1].wall - marks[p].wall;
        const int64_t waited = marks[p + 1].waited - marks[p].waited;
        // Waited time is subtracted only when it is positive and no larger than the phase's wall
        // time; otherwise the phase keeps its full wall time.
        r.wall[p] = wall - (waited > 0 && waited <= wall ? waited : 0);
        r.cpu[p] = marks[p + 1].cpu - marks[p].cpu;
    }
    r.rawWall = end.wall - marks[0].wall;
    r.gl = GLCounter::take();
    // GL time for the visit is recorded only when both the clear and the swap happened this frame.
    r.visitGlNanos = m_marked[kVisit] && m_marked[kRaster] ? m_glAtSwap - m_glAtClear : 0;
    r.scene = sceneName();
    r.sceneChanged = m_marked[kVisit] && m_sceneAtClear != VXDirector::sharedDirector()->getRunningScene();
    Section& section = m_sections.back();
    section.frames.push_back(r);
    section.recorded.push_back(m_recordingFrame);

    // Only frames that reached the swap count as drawn for first-frame times.
    if (m_marked[kRaster]) {
        const double ms = msSinceProcessStart();
        if (m_firstFrameMs < 0) m_firstFrameMs = ms;
        bool seen = false;
        // Only the first drawn frame of each screen is kept. The two vectors are appended
        // together, so their indices stay aligned.
        for (const auto& f : m_firstFrames) seen = seen || f.first == r.scene;
        if (!seen) {
            m_firstFrames.emplace_back(r.scene, ms);
            m_firstFramesCpu.emplace_back(cpuMs(CLOCK_THREAD_CPUTIME_ID), cpuMs(CLOCK_PROCESS_CPUTIME_ID));
        }
    }
}

// Screens are matched with sameType, and the CPU pair at the same index as the matching
// first-frame entry is returned.
bool BenchDriver::firstFrameCpuOf(const std::string& screen, double* mainThreadMs, double* processMs) const {
    for (size_t i = 0; i < m_firstFrames.size(); ++i) {
        if (!sameType(m_firstFrames[i].first, screen)) continue;
        *mainThreadMs = m_firstFramesCpu[i].first;
        *processMs = m_firstFramesCpu[i].second;
        return true;
    }
    return false;
}

// Returns the time of the first entry whose screen matches, or -1 when no frame of that screen was
// drawn.
double BenchDriver::firstFrameOf(const std::string& screen) const {
    for (const auto& f : m_firstFrames) {
        if (sameType(f.first, screen)) return f.second;
    }
    return -1;
}

}  // namespace gamebench
