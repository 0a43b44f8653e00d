// Runs the whole game in this process for the game benchmark, as the desktop shell does
// headless, over the generated bundle and a data folder of its own: the engine's clock starts
// at a fixed date and is stepped exactly 1/60 s per frame, rand() is seeded with a fixed value
// once the application has launched, and every frame is measured (see FrameMeter) into the
// section the benchmark names. Input goes the way a player's does: left-button mouse events
// pushed into SDL's queue, which the view's event pump turns into touches.
#ifndef VEXA_BENCH_GAME_GAMEDRIVER_H
#define VEXA_BENCH_GAME_GAMEDRIVER_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "FrameMeter.h"

class AppController;
class AppDelegate;

namespace vexa {
class VXDesktopGLView;
class VXNode;
class VXPoint;
namespace ui {
class Widget;
}
}  // namespace vexa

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

class GameDriver {
public:
    GameDriver(const std::string& bundle, const std::string& data, int64_t date, unsigned seed);
    ~GameDriver();

    /** Starts the application; false when it did not launch. */
    bool launch();
    void shutdown();

    /** Frames from now on go to a new section. */
    Section& beginSection(const std::string& name);
    std::vector<Section>& sections() { return m_sections; }

    /** Runs `frames` frames. */
    void step(int frames = 1);
    /** Steps until `done`, at most `maxFrames`; false (with a line on stderr) on a run-out. */
    bool waitFor(const std::string& what, const std::function<bool()>& done, int maxFrames);
    bool waitScene(const std::string& typeName, int maxFrames = 600);
    /** Waits for a shown widget of that name that takes touches. */
    bool waitWidget(const std::string& name, int maxFrames = 600);

    /** A tap at design coordinates (origin bottom left), delivered before the next frame. */
    void tapAt(float x, float y);
    /** Taps the widget's centre and steps a frame; false when there is none shown. */
    bool tap(const std::string& widgetName, vexa::VXNode* root = nullptr);
    /** Taps the widget every 20 frames until `done`, at most `maxFrames`. */
    bool tapUntil(const std::string& widgetName, const std::string& what, const std::function<bool()>& done,
                  int maxFrames = 900);
    /** Taps (x, y) every 20 frames until the screen is `screen`. */
    bool tapUntilScene(const std::string& screen, float x, float y, int maxFrames = 900);
    /** The back key, then one frame. */
    void back();

    /** The screen's class ("Tamber::CoverScene", "GameScene", "transition", ""). */
    std::string sceneName();
    bool onScreen(const std::string& typeName);
    vexa::ui::Widget* widget(const std::string& name, vexa::VXNode* root = nullptr);
    vexa::VXNode* findNode(const std::string& typeName, vexa::VXNode* root = nullptr);
    static bool shown(vexa::VXNode* node);
    /** A widget's centre in design coordinates. */
    static vexa::VXPoint centreOf(vexa::ui::Widget* w);

    /** Process start to the end of the first frame whose running screen was `screen`, in ms
     *  (negative until one was drawn). */
    double firstFrameOf(const std::string& screen) const;
    /** CPU time spent by then, in ms: the main thread's, and the whole process's (the
     *  rasteriser's threads too); false when no frame of the screen was drawn. */
    bool firstFrameCpuOf(const std::string& screen, double* mainThreadMs, double* processMs) const;
    double firstFrameMs() const { return m_firstFrameMs; }
    long frameCount() const { return m_frames; }

    /** Writes down the frames drawn while on, for the raw program. */
    void setRecording(bool on) { m_recording = on; }

    vexa::VXDesktopGLView* view() const { return m_view; }

    /** Index in the loading section of the first frame of its timed sound phase (-1: none). */
    long soundPhaseFirstFrame = -1;

private:
    void onSource();
    void onClear();
    void onSwap();
    vexa::VXNode* findNodeIf(const std::function<bool(vexa::VXNode*)>& match, vexa::VXNode* root);

    std::string m_bundle, m_data;
    int64_t m_date;
    unsigned m_seed;
    vexa::VXDesktopGLView* m_view = nullptr;
    AppController* m_controller = nullptr;
    AppDelegate* m_app = nullptr;
    int m_source = 0;
    long m_frames = 0;
    bool m_recording = false;
    std::vector<Section> m_sections;

    // The frame being measured.
    Stamp m_marks[kPhaseCount + 1];
    bool m_marked[kPhaseCount + 1] = {false};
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

#endif  // VEXA_BENCH_GAME_GAMEDRIVER_H
