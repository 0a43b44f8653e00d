// Plays the whole game headless in this process, as a player would: the real application (the
// desktop shell's launch steps, then AppDelegate) over a resource bundle and a data folder of
// the caller's, stepped exactly 1/60 s per frame through the main run loop on a clock that
// starts at the date the caller picks (rand() is seeded from it at launch).
//
// Input goes the way a player's does: taps are left-button mouse events pushed into SDL's queue
// and turned into touches by the view's event pump; the back key is an Escape key press. Waits
// have a frame bound; a run-out is reported through fail(), which a test turns into a failed
// expectation and a benchmark into a line on stderr.
//
// Subclasses hook the frame (measuring, grabbing pixels) through the protected virtuals.
#ifndef TAMBER_PLAYKIT_GAMEDRIVER_H
#define TAMBER_PLAYKIT_GAMEDRIVER_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "VexaExtensions.h"
#include "vexa.h"

class AppController;
class AppDelegate;

namespace vexa {
class VXDesktopGLView;
}

namespace playkit {

/** Local time (seconds since the epoch) of a calendar date at hh:mm. */
int64_t localTime(int year, int month, int day, int hour = 10, int minute = 0);

/** Makes the folder and the folders above it that are missing. */
void makeFolders(const std::string& path);

class GameDriver {
public:
    /** `bundle` is the resource bundle's folder, `data` the data folder (made when missing). */
    GameDriver(const std::string& bundle, const std::string& data);
    virtual ~GameDriver();
    GameDriver(const GameDriver&) = delete;
    GameDriver& operator=(const GameDriver&) = delete;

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
    /** Steps until `done` holds, at most `maxFrames` frames; on a run-out reports `what` with
     *  the state of the game and returns false. */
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
     *  frame. */
    void tapAt(float x, float y);
    void touchDown(float x, float y);
    void touchUp(float x, float y);
    /** Finds the widget by name (under `root`, else the running scene), taps its centre and
     *  steps one frame; reports a failure (false) when there is none. */
    bool tap(const std::string& widgetName, vexa::VXNode* root = nullptr);
    /** Taps button `index` of the alert on screen (0: its cancel button) and steps one frame;
     *  false when no alert is up. */
    bool tapAlertButton(int index = 0);
    /** Text typed on the keyboard (at most 31 bytes), then one frame. */
    void type(const std::string& text);
    /** The back key, then one frame. */
    void back();
    /** Taps the widget (inside the open window of class `within`, when given) every 20 frames
     *  until `done` holds (buttons that are wired only once their animation has run take the
     *  second or a later tap), at most `maxFrames`; reports a failure (false) on a run-out. */
    bool tapUntil(const std::string& widgetName, const std::string& what, const std::function<bool()>& done,
                  int maxFrames = 900, const std::string& within = "");
    /** Taps (x, y) every 20 frames until the screen is `screen`. */
    bool tapUntilScene(const std::string& screen, float x = 400, float y = 100, int maxFrames = 900);
    /** Answers the windows that opened by themselves over the screen (the day's sign-in over
     *  the cover, the carnival over the mode screen) by their own buttons, as a player does
     *  before tapping what lies behind them: the reward taken where one is offered, then the
     *  window closed. A window counts as opened by itself when it came before any tap on the
     *  screen it lies on; one a tap opened is the flow's own, and a window that holds `target`
     *  is left alone too (the flow means to tap in it). tap, tapUntil and tapUntilScene run it
     *  before each tap. False (a failure reported) when a window does not close. */
    bool settle(vexa::VXNode* target = nullptr);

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
    /** Shown, and its centre lies on the 800 × 480 screen: what a player can press. */
    static bool pressable(vexa::ui::Widget* w);
    /** A widget's centre in design coordinates. */
    static vexa::VXPoint centreOf(vexa::ui::Widget* w);
    /** A widget's box in design coordinates (as its hit test sees it). */
    static vexa::VXRect boxOf(vexa::ui::Widget* w);
    /** A blank point of an open window's panel (its largest picture): one on none of the
     *  panel's widgets, the nearest to its middle that lies over a widget of what is under the
     *  window which takes touches (named in `under`), else the nearest to its middle ("" in
     *  `under`). False when the window shows no panel or the panel no blank point. */
    bool blankPointOf(vexa::VXNode* window, vexa::VXPoint* at, std::string* under = nullptr);
    /** The class name of an object, demangled. */
    static std::string typeNameOf(vexa::VXObject* object);
    /** The menu back stack as numbers, "[2, 1, 5]". */
    static std::string backStack();
    /** Several lines about where the game is, for failure messages. */
    virtual std::string state();

    // Pictures.

    /** The frame drawn at the next swap, rows bottom first (RGBA); empty when none was drawn. */
    std::vector<uint8_t> grab();
    /** Draws the next frame and writes it to `path` as a PNG; false when nothing was drawn. */
    bool savePicture(const std::string& path);

    // Saved values (read from the live store).

    static int savedInt(const char* key);
    static bool savedBool(const char* key);

    vexa::VXDirector* director() const { return vexa::VXDirector::sharedDirector(); }
    vexa::VXDesktopGLView* view() const { return m_view; }
    const std::string& bundle() const { return m_bundle; }
    long frames() const { return m_frames; }

    /** Reports a failure of the play: `message` and where the game is. */
    virtual void fail(const std::string& message);

protected:
    /** After the GL view exists, before the application starts. */
    virtual void onViewCreated() {}
    /** After the shell's launch steps, before AppDelegate runs. */
    virtual void onLaunching() {}
    /** At shutdown, before the view goes. */
    virtual void onShutdown() {}
    /** Around each frame's refresh of the run loop. */
    virtual void beforeFrame() {}
    virtual void afterFrame() {}
    /** When a frame's buffers are swapped. */
    virtual void onSwap() {}

private:
    static bool readClock(long* seconds, int* microseconds, void* self);
    void pushMouse(bool down, float x, float y);
    void swapped();

    std::string m_bundle;
    std::string m_data;
    int64_t m_date = 0;
    int64_t m_ticks = 0;  // frames the clock has moved since the launch
    vexa::VXDesktopGLView* m_view = nullptr;
    AppController* m_controller = nullptr;
    AppDelegate* m_app = nullptr;
    long m_frames = 0;
    bool m_grab = false;
    std::vector<uint8_t> m_pixels;
    // The screen of the last frame, whether the driver has tapped it since it came, and the
    // windows that opened on it before that (held, so that no later window takes their address).
    void noteWindows();
    void forgetWindows();
    vexa::VXNode* selfOpened(const char* typeName);
    vexa::VXScene* m_screen = nullptr;
    bool m_screenTapped = false;
    std::vector<vexa::VXNode*> m_selfOpened;
};

}  // namespace playkit

#endif  // TAMBER_PLAYKIT_GAMEDRIVER_H
