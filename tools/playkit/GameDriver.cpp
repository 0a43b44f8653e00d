/*
 * Runs the game headless in this process. launch sets the shared launch options, SDL's offscreen
 * video driver, a stepped run loop and a clock source that reads m_date plus m_ticks, so each
 * frame is exactly 1/60 s later. All frame advancing in this file goes through step, which after
 * each refresh calls noteWindows to record pop-up windows that appeared on the current scene
 * before the driver first tapped it. Input is queued as SDL events and only reaches the game
 * during the next step. Queries walk the running scene depth first through findNodeIf. settle uses
 * the recorded windows to press their buttons before tap, tapUntil and tapUntilScene touch what
 * lies behind them, and shutdown undoes launch and is also run by the destructor.
 */
#include "GameDriver.h"

#include <SDL2/SDL.h>
#include <cxxabi.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <typeinfo>

#include "AppController.h"
#include "AppDelegate.h"
#include "Public/Tools.h"
#include "platform/VXClock.h"
#include "platform/VXDirectorCaller.h"
#include "platform/VXEGLView.h"
#include "platform/VXFileUtils.h"
#include "platform/linux/VXAlertDialog.h"
#include "platform/linux/VXDesktopGLView.h"
#include "platform/linux/VXLaunchOptions.h"
#include "platform/linux/VXRunLoop.h"
#include "platform/linux/VXScreenshot.h"
#include "support/user_default/VXUserDefault.h"

using namespace vexa;

namespace playkit {

namespace {

// True only when stat succeeds and the path is a directory, so a missing path or a regular file
// gives false.
bool isFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The trailing slash lets the members be joined by plain concatenation, as in m_data + "caches/".
// An empty string stays empty.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

/** A window that opens by itself, and the buttons a player answers it by, in the order looked
 *  for at each tap: the result panel that closes it after a reward, the reward, the close
 *  button. A window the game comes to open by itself belongs here. */
struct PopUp {
    const char* window;
    // Unused slots hold nullptr. Order matters because settle taps the first one that is
    // pressable.
    const char* buttons[3];
};

const PopUp kPopUps[] = {
    {"DailyWindow", {"Panel_106", "btn_lingqu", nullptr}},
    {"CarnivalWindow", {"Panel_20", "btn", "closeBtn"}},
};

// True when node is the window itself or lies anywhere below it. A null node gives false.
bool holds(VXNode* window, VXNode* node) {
    for (; node; node = node->getParent()) {
        if (node == window) return true;
    }
    return false;
}

}  // namespace

// Starts at 1 so a leading '/' never produces mkdir(""). Errors, such as an existing folder, are
// ignored. For "a/b/" it makes "a", then "a/b", then "a/b/" when i reaches the size.
void makeFolders(const std::string& path) {
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
    }
}

// mktime reads the fields as local time. Setting tm_isdst to -1 lets it decide daylight saving,
// the month is taken 1-based, and out-of-range fields are normalised by mktime.
int64_t localTime(int year, int month, int day, int hour, int minute) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&t));
}

// typeid on the dereferenced pointer gives the dynamic class. __cxa_demangle returns a malloc'd
// buffer, hence the free, and on failure the raw mangled name is kept. Null gives "".
std::string GameDriver::typeNameOf(VXObject* object) {
    if (!object) return std::string();
    int status = 0;
    const char* name = typeid(*object).name();
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = status == 0 && readable ? readable : name;
    std::free(readable);
    return result;
}

/** "Tamber::CoverScene" answers to "CoverScene" too. */
bool GameDriver::sameType(const std::string& actual, const std::string& wanted) {
    if (actual == wanted) return true;
    // The last "::" is used, so "vexa::ui::Widget" matches "Widget" but not "ui::Widget". For
    // "Tamber::CoverScene", colon is 6 and substr(8) is "CoverScene".
    const size_t colon = actual.rfind("::");
    return colon != std::string::npos && actual.substr(colon + 2) == wanted;
}

// Both folders get a trailing slash, and the data folder is created at once so launch can rely on
// it.
GameDriver::GameDriver(const std::string& bundle, const std::string& data)
    : m_bundle(withSlash(bundle)), m_data(withSlash(data)) {
    makeFolders(m_data);
}

GameDriver::~GameDriver() { shutdown(); }

// self is the pointer given to vxSetClockSource in launch. Multiplying before dividing keeps the
// time exact: tick 1 gives 16666 µs, and tick 60 gives exactly one second past m_date.
bool GameDriver::readClock(long* seconds, int* microseconds, void* self) {
    const auto* driver = static_cast<const GameDriver*>(self);
    // 1/60 s = 50000/3 µs: whole frames land on whole microseconds every third frame.
    const int64_t us = driver->m_date * 1000000 + driver->m_ticks * 50000 / 3;
    *seconds = static_cast<long>(us / 1000000);
    *microseconds = static_cast<int>(us % 1000000);
    return true;
}

// The bundle is checked before any shared state is touched. A later early return leaves partial
// state, which shutdown tears down.
bool GameDriver::launch(int64_t date) {
    if (!isFolder(m_bundle)) {
        fail("the resource bundle is not at " + m_bundle);
        return false;
    }
    VXLaunchOptions& options = VXLaunchOptions::shared();
    options.headless = true;
    options.frames = -1;
    options.bundleDir = m_bundle;
    options.dataDir = m_data;
    options.cacheDir = m_data + "caches/";
    std::string error;
    if (!options.createFolders(&error)) {
        fail(error);
        return false;
    }
    // Purged after the options are set, so anything they hold is built again under the new
    // folders.
    VXFileUtils::purgeFileUtils();
    VXUserDefault::purgeSharedUserDefault();

    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // The GL library is loaded only when video init succeeded. An init failure is not reported
    // here, but it surfaces as the view check below.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) SDL_GL_LoadLibrary(nullptr);

    // Stepped first, then this driver's clock over it: the loop runs its refreshes back to
    // back while the engine reads a time that moves 1/60 s a frame from the chosen date.
    m_date = date;
    m_ticks = 0;
    VXRunLoop::main().setStepped(true);
    vxSetClockSource(&GameDriver::readClock, this);

    VXDesktopGLView::setWindowTitle("Tamber");
    // 800 × 480 is the same size pushMouse flips against and pressable bounds by.
    m_view = VXDesktopGLView::viewWithFrame(VXRect(0, 0, 800, 480), kVXColorFormatRGB565, GL_DEPTH24_STENCIL8_OES);
    if (!m_view) {
        fail("no OpenGL ES 2.0 surface");
        return false;
    }
    onViewCreated();
    // The observer captures this. grab depends on it to read pixels at the swap.
    m_view->setSwapObserver([this] { swapped(); });
    // Drops anything queued while the view was made, so it does not reach the game as input on the
    // first step.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    m_controller = new AppController();
    m_controller->didFinishLaunching();
    onLaunching();
    m_app = new AppDelegate();
    if (!m_app->applicationDidFinishLaunching()) {
        fail("the application did not finish launching");
        return false;
    }
    // Because the loop is stepped, this only registers the loop. Frames run only when step calls
    // runRefreshes.
    VXDirectorCaller::sharedDirectorCaller()->startMainLoop();
    return true;
}

void GameDriver::shutdown() {
    // Nothing launched means nothing to undo, so a second call, or the destructor's call after an
    // explicit one, does nothing.
    if (!m_controller && !m_app && !m_view) return;
    if (m_app && director()->getRunningScene()) {
        director()->end();
        // One frame lets the director process end() while the view and the clock source still
        // exist.
        step(1);
    }
    forgetWindows();
    m_screen = nullptr;
    if (m_controller) m_controller->applicationWillTerminate();
    onShutdown();
    // The view goes before the app and controller are deleted, and the clock source is restored
    // last.
    if (VXDesktopGLView* left = VXDesktopGLView::sharedEGLView()) left->removeFromSuperview();
    m_view = nullptr;
    delete m_app;
    m_app = nullptr;
    delete m_controller;
    m_controller = nullptr;
    VXRunLoop::main().setStepped(false);
    vxSetClockSource(nullptr, nullptr);
}

void GameDriver::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        // The tick advances before the refresh, so the frame reads a time 1/60 s later. m_frames
        // feeds state().
        ++m_ticks;
        beforeFrame();
        VXRunLoop::main().runRefreshes(1);
        ++m_frames;
        afterFrame();
        noteWindows();
    }
}

void GameDriver::fail(const std::string& message) {
    // state() supplies its own trailing newlines.
    std::fprintf(stderr, "play: %s\n%s", message.c_str(), state().c_str());
}

// done is checked before the first step and after each one: with maxFrames 2 that is check, step,
// check, step, check, then fail. With 0 it is a single check.
bool GameDriver::waitFor(const std::string& what, const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i <= maxFrames; ++i) {
        if (done()) return true;
        if (i < maxFrames) step(1);
    }
    fail("waited " + std::to_string(maxFrames) + " frames for " + what + " in vain");
    return false;
}

bool GameDriver::waitScene(const std::string& typeName, int maxFrames) {
    return waitFor("the screen " + typeName, [&] { return onScreen(typeName); }, maxFrames);
}

bool GameDriver::waitNode(const std::string& typeName, int maxFrames) {
    return waitFor("a " + typeName, [&] { return findNode(typeName) != nullptr; }, maxFrames);
}

bool GameDriver::waitWidget(const std::string& name, int maxFrames, bool touchable) {
    return waitFor("the widget \"" + name + "\"" + (touchable ? " taking touches" : ""),
                   [&] {
                       ui::Widget* w = widget(name);
                       return w && shown(w) && (!touchable || w->isTouchEnabled());
                   },
                   maxFrames);
}

// Coordinates are rounded to the nearest pixel, and y is flipped against the 480-row view: y = 100
// becomes row 380.
void GameDriver::pushMouse(bool down, float x, float y) {
    SDL_Event e;
    SDL_zero(e);
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.which = 0;
    // SDL counts window rows from the top.
    e.button.x = static_cast<Sint32>(x + 0.5f);
    e.button.y = static_cast<Sint32>(480.0f - y + 0.5f);
    SDL_PushEvent(&e);
}

void GameDriver::touchDown(float x, float y) {
    // Marks the screen as tapped, so windows that appear later on it count as the flow's own, not
    // self-opened.
    m_screenTapped = true;
    pushMouse(true, x, y);
}
void GameDriver::touchUp(float x, float y) { pushMouse(false, x, y); }

void GameDriver::tapAt(float x, float y) {
    m_screenTapped = true;
    pushMouse(true, x, y);
    pushMouse(false, x, y);
}

// A new scene releases the old list and clears the tapped flag. Windows are only recorded while
// the current screen is untapped.
void GameDriver::noteWindows() {
    VXScene* scene = director()->getRunningScene();
    if (scene != m_screen) {
        forgetWindows();
        m_screen = scene;
        m_screenTapped = false;
    }
    if (!scene || m_screenTapped) return;
    // The windows lie on a screen's layer: the scene's children and theirs.
    const auto note = [&](VXObject* object) {
        VXNode* node = dynamic_cast<ui::TouchGroup*>(object);
        // Only a TouchGroup with children counts, because a closed window is left as an empty
        // layer.
        if (!node || node->getChildrenCount() == 0) return;
        // This runs every frame, so a window already recorded is skipped.
        if (std::find(m_selfOpened.begin(), m_selfOpened.end(), node) != m_selfOpened.end()) return;
        for (const PopUp& p : kPopUps) {
            if (sameType(typeNameOf(node), p.window)) {
                node->retain();
                m_selfOpened.push_back(node);
                return;
            }
        }
    };
    VXArray* layers = scene->getChildren();
    for (unsigned int i = 0; layers && i < layers->count(); ++i) {
        VXNode* layer = static_cast<VXNode*>(layers->objectAtIndex(i));
        note(layer);
        VXArray* children = layer->getChildren();
        for (unsigned int j = 0; children && j < children->count(); ++j) note(children->objectAtIndex(j));
    }
}

void GameDriver::forgetWindows() {
    // Releases the retain taken in noteWindows.
    for (VXNode* window : m_selfOpened) window->release();
    m_selfOpened.clear();
}

// A recorded window counts only while it is attached and not empty. Once it closes this gives
// null, which ends settle's loop.
VXNode* GameDriver::selfOpened(const char* typeName) {
    for (VXNode* window : m_selfOpened) {
        if (window->getParent() && window->getChildrenCount() > 0 && sameType(typeNameOf(window), typeName))
            return window;
    }
    return nullptr;
}

// Each pop-up kind is handled in turn. Every 20 frames the first pressable button is tapped.
// Checks run at frames 0, 20, …, 880, and at 900 the window is reported as stuck.
bool GameDriver::settle(VXNode* target) {
    for (const PopUp& p : kPopUps) {
        VXNode* window = selfOpened(p.window);
        // A window holding the target is skipped, because the caller means to tap inside it.
        if (!window || holds(window, target)) continue;
        for (int frame = 0; window; frame += 20) {
            if (frame >= 900) {
                fail(std::string("the ") + p.window + " that opened by itself did not close to its buttons");
                return false;
            }
            for (const char* name : p.buttons) {
                // A nullptr slot is passed over. The search stays inside the window.
                ui::Widget* w = name ? shownWidget(name, window) : nullptr;
                if (pressable(w)) {
                    const VXPoint at = centreOf(w);
                    tapAt(at.x, at.y);
                    break;
                }
            }
            step(20);
            window = selfOpened(p.window);
        }
    }
    return true;
}

bool GameDriver::tap(const std::string& widgetName, VXNode* root) {
    ui::Widget* target = shownWidget(widgetName, root);
    // When the widget is absent, root is passed instead. With a null root, holds gives false, so
    // every self-opened window is answered.
    if (!settle(target ? target : root)) return false;
    // Looked up again, because settle's taps and steps may have changed the tree.
    ui::Widget* w = shownWidget(widgetName, root);
    if (!w) {
        fail("no widget \"" + widgetName + "\" to tap");
        return false;
    }
    const VXPoint at = centreOf(w);
    tapAt(at.x, at.y);
    // Stepping one frame lets the view's event pump turn the queued events into touches.
    step(1);
    return true;
}

bool GameDriver::tapAlertButton(int index) {
    VXAlertDialog* alert = VXAlertDialog::current();
    if (!alert) return false;
    const VXRect button = alert->buttonRect(index);
    tapAt(button.getMidX(), button.getMidY());
    step(1);
    return true;
}

bool GameDriver::tapUntil(const std::string& widgetName, const std::string& what, const std::function<bool()>& done,
                          int maxFrames, const std::string& within) {
    for (int frame = 0; frame < maxFrames; frame += 20) {
        if (done()) return true;
        // When within is given but that window is not open, no widget is searched. Otherwise
        // shownWidget would fall back to the whole scene, because a null root means the running
        // scene.
        VXNode* root = within.empty() ? nullptr : openWindow(within);
        ui::Widget* w = within.empty() || root ? shownWidget(widgetName, root) : nullptr;
        if (!settle(w ? w : root)) return false;
        // What lay under an answered window may have moved on.
        root = within.empty() ? nullptr : openWindow(within);
        w = within.empty() || root ? shownWidget(widgetName, root) : nullptr;
        // shownWidget may return a hidden first match, so that case is not tapped.
        if (w && shown(w)) {
            const VXPoint at = centreOf(w);
            tapAt(at.x, at.y);
        }
        step(20);
    }
    // The last round's 20 frames get a final check before failing.
    if (done()) return true;
    fail("tapping \"" + widgetName + "\" for " + std::to_string(maxFrames) + " frames brought no " + what);
    return false;
}

bool GameDriver::tapUntilScene(const std::string& screen, float x, float y, int maxFrames) {
    for (int frame = 0; frame < maxFrames; frame += 20) {
        if (onScreen(screen)) return true;
        if (!settle()) return false;
        tapAt(x, y);
        step(20);
    }
    // With one frame, this checks, steps once, checks again, and reports the failure through
    // waitFor.
    return waitScene(screen, 1);
}

void GameDriver::type(const std::string& text) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_TEXTINPUT;
    // snprintf truncates to the buffer and always terminates it.
    std::snprintf(e.text.text, sizeof(e.text.text), "%s", text.c_str());
    SDL_PushEvent(&e);
    step(1);
}

void GameDriver::back() {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDLK_ESCAPE;
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&e);
    // The same event is reused, with only the type and state changed for the key up.
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
    step(1);
}

std::string GameDriver::sceneName() {
    VXScene* scene = director()->getRunningScene();
    if (!scene) return "";
    // Reporting transitions separately keeps waitScene from matching a scene that is still
    // transitioning in.
    if (dynamic_cast<VXTransitionScene*>(scene)) return "transition";
    const std::string own = typeNameOf(scene);
    // The exact demangled name of the plain holder is compared. Any other class is the screen
    // itself.
    if (own != "vexa::VXScene") return own;
    VXArray* children = scene->getChildren();
    if (!children || children->count() == 0) return own;
    return typeNameOf(static_cast<VXObject*>(children->objectAtIndex(0)));
}

// Pre-order depth first: root is tested before its children. Children that are not VXNode are
// skipped, and with no root and no running scene the result is null.
VXNode* GameDriver::findNodeIf(const std::function<bool(VXNode*)>& match, VXNode* root) {
    if (!root) root = director()->getRunningScene();
    if (!root) return nullptr;
    if (match(root)) return root;
    VXArray* children = root->getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        VXNode* child = dynamic_cast<VXNode*>(static_cast<VXObject*>(children->objectAtIndex(i)));
        if (VXNode* found = child ? findNodeIf(match, child) : nullptr) return found;
    }
    return nullptr;
}

VXNode* GameDriver::findNode(const std::string& typeName, VXNode* root) {
    return findNodeIf([&](VXNode* n) { return sameType(typeNameOf(n), typeName); }, root);
}

VXNode* GameDriver::openWindow(const std::string& typeName) {
    return findNodeIf([&](VXNode* n) { return n->getChildrenCount() > 0 && sameType(typeNameOf(n), typeName); });
}

ui::Widget* GameDriver::widget(const std::string& name, VXNode* root) {
    return static_cast<ui::Widget*>(findNodeIf(
        [&](VXNode* n) {
            ui::Widget* w = dynamic_cast<ui::Widget*>(n);
            return w && name == w->getName();
        },
        root));
}

// The predicate records the first name match as a side effect and keeps searching for a shown one.
// When none is shown, the first match is returned, or null when there is none.
ui::Widget* GameDriver::shownWidget(const std::string& name, VXNode* root) {
    ui::Widget* first = nullptr;
    VXNode* found = findNodeIf(
        [&](VXNode* n) {
            ui::Widget* w = dynamic_cast<ui::Widget*>(n);
            if (!w || name != w->getName()) return false;
            if (!first) first = w;
            return shown(w);
        },
        root);
    return found ? static_cast<ui::Widget*>(found) : first;
}

// A null node gives true, so callers check for null first.
bool GameDriver::shown(VXNode* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

bool GameDriver::pressable(ui::Widget* w) {
    if (!w || !shown(w) || !w->isTouchEnabled()) return false;
    const VXPoint c = centreOf(w);
    // The bounds are inclusive, so a centre on the screen's edge still counts.
    return c.x >= 0 && c.x <= 800 && c.y >= 0 && c.y <= 480;
}

VXPoint GameDriver::centreOf(ui::Widget* w) {
    // A widget's node space has its origin at the anchor point.
    const VXSize size = w->getSize();
    const VXPoint anchor = w->getAnchorPoint();
    // Centre anchor (0.5, 0.5) gives local (0, 0). Anchor (0, 0) on a 100 × 40 widget gives local
    // (50, 20).
    return w->convertToWorldSpace(VXPoint(size.width * (0.5f - anchor.x), size.height * (0.5f - anchor.y)));
}

VXRect GameDriver::boxOf(ui::Widget* w) {
    const VXSize size = w->getSize();
    const VXPoint anchor = w->getAnchorPoint();
    // Opposite corners are converted, and min/max keep the size positive under a negative scale.
    const VXPoint a = w->convertToWorldSpace(VXPoint(-size.width * anchor.x, -size.height * anchor.y));
    const VXPoint b = w->convertToWorldSpace(VXPoint(size.width * (1 - anchor.x), size.height * (1 - anchor.y)));
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return VXRect(x0, y0, std::max(a.x, b.x) - x0, std::max(a.y, b.y) - y0);
}

// The panel is the largest fully shown ImageView in the window, and its widgets' boxes are taken.
// The scan runs a 4-unit grid inset 6 from the panel's edges, keeping 2 units clear of any taken
// box. It prefers a point over a live widget outside the window, then the point nearest the
// middle.
bool GameDriver::blankPointOf(VXNode* window, VXPoint* at, std::string* under) {
    // Widgets under a node, through the plain nodes (touch groups) between them.
    using Widgets = std::vector<ui::Widget*>;
    const std::function<void(VXNode*, Widgets*)> collect = [&](VXNode* node, Widgets* out) {
        VXArray* children = node->getChildren();
        for (unsigned int i = 0; children && i < children->count(); ++i) {
            VXNode* child = dynamic_cast<VXNode*>(static_cast<VXObject*>(children->objectAtIndex(i)));
            if (!child) continue;
            if (ui::Widget* w = dynamic_cast<ui::Widget*>(child)) out->push_back(w);
            collect(child, out);
        }
    };
    const auto whole = [](VXNode* n) {
        for (; n; n = n->getParent()) {
            // A zero scale hides a node as surely as invisibility.
            if (!n->isVisible() || n->getScaleX() == 0 || n->getScaleY() == 0) return false;
        }
        return true;
    };
    Widgets own;
    collect(window, &own);
    ui::Widget* panel = nullptr;
    for (ui::Widget* w : own) {
        if (!dynamic_cast<ui::ImageView*>(w) || !whole(w)) continue;
        const VXRect box = boxOf(w);
        // Ties keep the earlier widget in depth-first order.
        if (!panel || box.size.width * box.size.height > boxOf(panel).size.width * boxOf(panel).size.height) panel = w;
    }
    if (!panel) return false;
    Widgets onPanel;
    collect(panel, &onPanel);
    std::vector<VXRect> taken;
    for (ui::Widget* w : onPanel) taken.push_back(boxOf(w));

    // What is under the window and would answer a tap: buttons and pictures that take touches.
    Widgets all, live;
    std::vector<VXRect> liveBoxes;
    if (VXScene* scene = director()->getRunningScene()) collect(scene, &all);
    for (ui::Widget* w : all) {
        if (std::find(own.begin(), own.end(), w) != own.end() || dynamic_cast<ui::Layout*>(w)) continue;
        if (w->isEnabled() && w->isTouchEnabled() && whole(w)) {
            live.push_back(w);
            liveBoxes.push_back(boxOf(w));
        }
    }

    const VXRect p = boxOf(panel);
    const VXPoint middle(p.getMidX(), p.getMidY());
    const float inset = 6, step = 4, margin = 2;
    bool found = false, foundOver = false;
    float best = 0;
    for (float y = p.getMinY() + inset; y <= p.getMaxY() - inset; y += step) {
        for (float x = p.getMinX() + inset; x <= p.getMaxX() - inset; x += step) {
            bool blank = true;
            for (const VXRect& b : taken) {
                if (x >= b.getMinX() - margin && x <= b.getMaxX() + margin && y >= b.getMinY() - margin &&
                    y <= b.getMaxY() + margin) {
                    blank = false;
                    break;
                }
            }
            if (!blank) continue;
            ui::Widget* over = nullptr;
            for (size_t i = 0; i < live.size(); ++i) {
                // When boxes overlap, the last matching live widget in depth-first order wins.
                if (liveBoxes[i].containsPoint(VXPoint(x, y))) over = live[i];
            }
            const float d = (x - middle.x) * (x - middle.x) + (y - middle.y) * (y - middle.y);
            // Once a point over a live widget is found, points over none are skipped. The first
            // point over one replaces any earlier choice whatever its distance, and after that
            // nearer points win.
            if (foundOver && !over) continue;
            if (!found || (over && !foundOver) || d < best) {
                found = true;
                foundOver = over != nullptr;
                best = d;
                *at = VXPoint(x, y);
                if (under) *under = over ? over->getName() : "";
            }
        }
    }
    return found;
}

// An empty stack gives "[]".
std::string GameDriver::backStack() {
    std::ostringstream s;
    s << "[";
    for (size_t i = 0; i < Tamber::Tools::mSceneTagVec.size(); ++i)
        s << (i ? ", " : "") << static_cast<int>(Tamber::Tools::mSceneTagVec[i]);
    s << "]";
    return s.str();
}

// The first line gives the frame, screen, back stack and director stack count. Each top-level
// child of the scene is then listed with its z order, and of their children only those whose class
// names contain "Window" or "Layer".
std::string GameDriver::state() {
    std::ostringstream s;
    s << "  frame " << m_frames << ", screen \"" << sceneName() << "\", back stack " << backStack()
      << ", director's scene stack " << director()->getScenesStackCount() << "\n";
    if (VXAlertDialog* alert = VXAlertDialog::current()) s << "  alert up: \"" << alert->alert().title << "\"\n";
    if (VXScene* scene = director()->getRunningScene()) {
        s << "  running scene's children:";
        VXArray* children = scene->getChildren();
        for (unsigned int i = 0; children && i < children->count(); ++i) {
            VXNode* child = static_cast<VXNode*>(children->objectAtIndex(i));
            s << " " << typeNameOf(child) << "(z " << child->getZOrder() << ")";
            VXArray* inner = child->getChildren();
            for (unsigned int j = 0; inner && j < inner->count(); ++j) {
                VXNode* n = static_cast<VXNode*>(inner->objectAtIndex(j));
                const std::string t = typeNameOf(n);
                if (t.find("Window") != std::string::npos || t.find("Layer") != std::string::npos)
                    s << " [" << t << " z " << n->getZOrder() << "]";
            }
        }
        s << "\n";
    }
    return s.str();
}

void GameDriver::swapped() {
    // The flag is cleared at once, so only the first swap after grab asks is read.
    if (m_grab) {
        m_grab = false;
        m_pixels = vxReadPixels(0, 0, m_view->getWidth(), m_view->getHeight());
    }
    onSwap();
}

std::vector<uint8_t> GameDriver::grab() {
    // Cleared first, so an empty result means no swap happened during the step.
    m_pixels.clear();
    m_grab = true;
    step(1);
    m_grab = false;
    return m_pixels;
}

bool GameDriver::savePicture(const std::string& path) {
    const std::vector<uint8_t> pixels = grab();
    const int w = m_view ? m_view->getWidth() : 0, h = m_view ? m_view->getHeight() : 0;
    // Four bytes per pixel are expected. A size mismatch, or no view, gives false.
    if (pixels.empty() || pixels.size() != static_cast<size_t>(w) * h * 4) return false;
    return vxWritePNG(path, pixels.data(), w, h, true);
}

// A missing key gives 0 here and false in savedBool.
int GameDriver::savedInt(const char* key) { return VXUserDefault::sharedUserDefault()->getIntegerForKey(key, 0); }

bool GameDriver::savedBool(const char* key) { return VXUserDefault::sharedUserDefault()->getBoolForKey(key, false); }

}  // namespace playkit
