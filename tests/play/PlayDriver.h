// Plays the whole game headless, as a player would: the real application (the desktop shell's
// launch steps, then AppDelegate) over the generated resource bundle and a data folder of the
// test's own, stepped exactly 1/60 s per frame through the main run loop on a manual clock whose
// start is the date the test picks (rand() is seeded from it at launch).
//
// Input goes the way a player's does: taps are left-button mouse events pushed into SDL's queue
// and turned into touches by the view's event pump; the back key is an Escape key press. Waits
// have a frame bound and, when they run out, fail with the scene stack, the running scene and
// the last log lines. Every step can leave a screenshot in the test's output folder
// ($VEXA_TEST_OUTPUT/play/<name>/), and the engine's log is kept for checks.
//
// Each play-through runs in a process of its own (inFreshProcess): the game keeps its tables in
// static storage, as a fresh process starts them, and the leak check at that process's exit
// covers the scenes it left behind.
#ifndef TAMBER_TESTS_PLAY_PLAYDRIVER_H
#define TAMBER_TESTS_PLAY_PLAYDRIVER_H

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "vexa.h"
#include "VexaExtensions.h"

class AppController;
class AppDelegate;

namespace vexa {
class VXDesktopGLView;
namespace testkit {
class ManualClock;
}
}  // namespace vexa

namespace playtest {

/** Local time (seconds since the epoch) of a calendar date at hh:mm. */
int64_t localTime(int year, int month, int day, int hour = 10, int minute = 0);

/** Runs `body` in a forked child and expects it to end with status 0 (no failed expectation, no
 *  leak reported at its exit). Nothing of the game may have run in this process before. */
void inFreshProcess(const std::function<void()>& body);

/** The engine's log (standard output) copied line by line while it is installed, still shown. */
class LogTap {
public:
    LogTap();
    ~LogTap();
    LogTap(const LogTap&) = delete;
    LogTap& operator=(const LogTap&) = delete;

    std::vector<std::string> lines();
    /** The last `count` lines, one string. */
    std::string tail(size_t count = 25);
    /** Lines that tell of a file that is missing or could not be loaded or read. */
    std::vector<std::string> loadFailures();
    /** Lines containing `text`. */
    size_t count(const std::string& text);

private:
    void pump();
    int m_savedFd = -1;
    int m_readFd = -1;
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
    std::string m_partial;
};

class PlayDriver {
public:
    /** `name` names the output folder; `data` is the data folder (made when missing). */
    PlayDriver(const std::string& name, const std::string& data);
    ~PlayDriver();

    /** The generated bundle: $TAMBER_PLAY_BUNDLE, else Resources/ beside the test binary. */
    static std::string bundleDir();

    /** Starts the application at `date` (local seconds since the epoch). False when the
     *  launch failed or the bundle is not there. */
    bool launch(int64_t date);
    /** What the shell does once the main loop has ended (or to end it first). */
    void shutdown();
    bool launched() const { return m_app != nullptr; }

    // Frames.

    /** Runs `frames` refreshes of the main run loop, each 1/60 s later. */
    void step(int frames = 1);
    void seconds(float s) { step(static_cast<int>(s * 60.0f + 0.5f)); }
    /** Steps until `done` holds, at most `maxFrames` frames; on a run-out, fails the test with
     *  `what`, the state of the game and the last log lines, and returns false. */
    bool waitFor(const std::string& what, const std::function<bool()>& done, int maxFrames);
    /** Waits for a running scene (no transition) whose screen is `typeName` (see sceneName). */
    bool waitScene(const std::string& typeName, int maxFrames = 600);
    /** Waits for a node of class `typeName` under the running scene. */
    bool waitNode(const std::string& typeName, int maxFrames = 600);
    /** Waits for a widget of that name under the running scene that is visible all the way up
     *  and, when `touchable`, takes touches. */
    bool waitWidget(const std::string& name, int maxFrames = 600, bool touchable = true);

    // Input.

    /** A tap (down and up) at design coordinates (origin bottom left), sent before the next
     *  frame. With `hold`, only the down. */
    void tapAt(float x, float y);
    void touchDown(float x, float y);
    void touchUp(float x, float y);
    /** Finds the widget by name (under `root`, else the running scene), taps its centre and
     *  steps one frame; fails (false) when there is none. */
    bool tap(const std::string& widgetName, vexa::VXNode* root = nullptr);
    /** Taps button `index` of the alert on screen (0: its cancel button) and steps one frame;
     *  false when no alert is up. */
    bool tapAlertButton(int index = 0);
    /** The back key, then one frame. */
    void back();

    // What there is to see.

    /** The screen's class: the running scene's own class, or its first child's when the scene
     *  is a plain holder ("Tamber::CoverScene", "GameScene"); "transition" during a transition;
     *  "" without a scene. */
    std::string sceneName();
    /** The screen is `typeName` (with or without its namespace). */
    bool onScreen(const std::string& typeName) { return sameType(sceneName(), typeName); }
    static bool sameType(const std::string& actual, const std::string& wanted);
    /** The node of class `typeName` under `root` (default: the running scene), depth first. */
    vexa::VXNode* findNode(const std::string& typeName, vexa::VXNode* root = nullptr);
    /** A window of class `typeName` that shows something: closing a window empties it, and
     *  the empty layer stays with its screen. */
    vexa::VXNode* openWindow(const std::string& typeName);
    template <class T>
    T* find(vexa::VXNode* root = nullptr) {
        return dynamic_cast<T*>(findNodeIf([](vexa::VXNode* n) { return dynamic_cast<T*>(n) != nullptr; }, root));
    }
    vexa::VXNode* findNodeIf(const std::function<bool(vexa::VXNode*)>& match, vexa::VXNode* root = nullptr);
    /** The first widget of that name under `root` (default: the running scene). */
    vexa::ui::Widget* widget(const std::string& name, vexa::VXNode* root = nullptr);
    /** The first of them that is shown, else the first. */
    vexa::ui::Widget* shownWidget(const std::string& name, vexa::VXNode* root = nullptr);
    /** The widget is visible itself and all its ancestors. */
    static bool shown(vexa::VXNode* node);
    /** A widget's centre in design coordinates. */
    static vexa::VXPoint centreOf(vexa::ui::Widget* w);
    /** The menu back stack as numbers, "[2, 1, 5]". */
    static std::string backStack();
    /** Several lines about where the game is, for failure messages. */
    std::string state();

    // Saved values (read from the live store).

    static int savedInt(const char* key);
    static bool savedBool(const char* key);

    // Pictures and the log.

    /** Draws the next frame, saves it as "<NN>-<step>.png" in the output folder and expects it
     *  not to be of one colour. Returns the path. */
    std::string shot(const std::string& step);
    /** The frame drawn at the next swap, rows bottom first (RGBA). */
    std::vector<uint8_t> grab();
    const std::string& outputDir() const { return m_out; }
    LogTap& log() { return m_log; }
    /** Expects no line of the log to tell of a missing or unloadable file. */
    void expectNoLoadFailures();

    vexa::VXDirector* director() const { return vexa::VXDirector::sharedDirector(); }
    vexa::testkit::ManualClock* clock() const { return m_clock.get(); }
    long frames() const { return m_frames; }

private:
    void onSwap();
    void pushMouse(bool down, float x, float y);

    std::string m_name;
    std::string m_data;
    std::string m_out;
    LogTap m_log;
    std::unique_ptr<vexa::testkit::ManualClock> m_clock;
    vexa::VXDesktopGLView* m_view = nullptr;
    AppController* m_controller = nullptr;
    AppDelegate* m_app = nullptr;
    bool m_grab = false;
    std::vector<uint8_t> m_pixels;
    int m_shots = 0;
    long m_frames = 0;
};

}  // namespace playtest

#endif  // TAMBER_TESTS_PLAY_PLAYDRIVER_H
