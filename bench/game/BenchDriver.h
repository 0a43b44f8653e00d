// The play kit's driver (tools/playkit/GameDriver.h) with the game benchmark's measurement:
// every frame is measured (see FrameMeter) into the section the benchmark names, what reaches GL
// is counted (GLCounter), and rand() is seeded with a fixed value once the application has
// launched.
#ifndef VEXA_BENCH_GAME_BENCHDRIVER_H
#define VEXA_BENCH_GAME_BENCHDRIVER_H

#include <cstdint>
#include <string>
#include <vector>

#include "FrameMeter.h"
#include "GameDriver.h"

namespace gamebench {

/** The frames of one stretch of play. */
struct Section {
    std::string name;
    std::vector<FrameRecord> frames;
    long peakRssKb = 0;  // the process's peak resident memory at the section's end
    long anonKb = 0, fileKb = 0;  // resident memory at its end: anonymous, and mapped files (libraries)
    long textureKb = 0;           // texture images the driver holds at its end
    int textures = 0;
    std::vector<bool> recorded;  // frames written down for the raw program (not for timing)
};

class BenchDriver : public playkit::GameDriver {
public:
    BenchDriver(const std::string& bundle, const std::string& data, int64_t date, unsigned seed);
    ~BenchDriver() override;

    /** Starts the application at the benchmark's date and seeds rand(); false when it did not
     *  launch. */
    bool launch();

    /** Frames from now on go to a new section. */
    Section& beginSection(const std::string& name);
    std::vector<Section>& sections() { return m_sections; }

    /** Process start to the end of the first frame whose running screen was `screen`, in ms
     *  (negative until one was drawn). */
    double firstFrameOf(const std::string& screen) const;
    /** CPU time spent by then, in ms: the main thread's, and the whole process's (the
     *  rasteriser's threads too); false when no frame of the screen was drawn. */
    bool firstFrameCpuOf(const std::string& screen, double* mainThreadMs, double* processMs) const;
    double firstFrameMs() const { return m_firstFrameMs; }

    /** Writes down the frames drawn while on, for the raw program. */
    void setRecording(bool on) { m_recording = on; }

    /** Index in the loading section of the first frame of its timed sound phase (-1: none). */
    long soundPhaseFirstFrame = -1;

protected:
    void onViewCreated() override;
    void onLaunching() override;
    void onShutdown() override;
    void beforeFrame() override;
    void afterFrame() override;
    void onSwap() override;

private:
    void onSource();
    void onClear();

    int64_t m_date;
    unsigned m_seed;
    int m_source = 0;
    bool m_recording = false;
    std::vector<Section> m_sections;

    // The frame being measured.
    Stamp m_marks[kPhaseCount + 1];
    bool m_marked[kPhaseCount + 1] = {false};
    bool m_recordingFrame = false;
    void* m_sceneAtClear = nullptr;
    int64_t m_glAtClear = 0, m_glAtSwap = 0;
    double m_firstFrameMs = -1;
    std::vector<std::pair<std::string, double>> m_firstFrames;  // screen -> ms from process start
    std::vector<std::pair<double, double>> m_firstFramesCpu;     // main thread and process CPU ms by then
};

/** Milliseconds since this process started (from the kernel's start time, 10 ms steps, and the
 *  boot-time clock). */
double msSinceProcessStart();

}  // namespace gamebench

#endif  // VEXA_BENCH_GAME_BENCHDRIVER_H
