/*
 * Drives the whole game headless and in lockstep for the benchmark. launch() points the engine's
 * folders at the bundle and data directories, pins the clock to a fixed date, makes the run loop
 * stepped, creates the view, hooks GL clears and swaps, and starts the application. step() runs
 * one refresh per frame. Three callbacks (the run loop source, the first screen clear and the swap
 * observer) stamp phase boundaries, and step() turns those stamps into a FrameRecord appended to
 * the newest Section. Input is pushed as SDL events that land on the next step, and scene and
 * widget queries let scripts poll for progress. shutdown() undoes launch and also runs from the
 * destructor.
 */
#include "GameDriver.h"

#include <SDL2/SDL.h>
#include <cxxabi.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <typeinfo>

#include "AppController.h"
#include "AppDelegate.h"
#include "GLCounter.h"
#include "VXDirector.h"
#include "VexaExtensions.h"
#include "platform/VXClock.h"
#include "platform/VXDirectorCaller.h"
#include "platform/VXFileUtils.h"
#include "platform/linux/VXDesktopGLView.h"
#include "platform/linux/VXLaunchOptions.h"
#include "platform/linux/VXRunLoop.h"
#include "support/user_default/VXUserDefault.h"
#include "vexa.h"

using namespace vexa;

namespace gamebench {

namespace {

// Returns the readable form of a type_info name, or the raw name when demangling fails; free also
// accepts the null that __cxa_demangle returns on failure.
std::string demangled(const char* name) {
    int status = 0;
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = status == 0 && readable ? readable : name;
    std::free(readable);
    return result;
}

// Gives an empty string for null, otherwise the most derived class name, since typeid looks
// through the dereferenced polymorphic object.
std::string typeNameOf(VXObject* object) { return object ? demangled(typeid(*object).name()) : std::string(); }

// Matches the full name or only its part after the last "::". So "GameScene" matches
// "ns::GameScene", but "Scene" never matches "GameScene".
bool sameType(const std::string& actual, const std::string& wanted) {
    if (actual == wanted) return true;
    const size_t colon = actual.rfind("::");
    return colon != std::string::npos && actual.substr(colon + 2) == wanted;
}

// The engine's clock before stepping starts: the benchmark's date, fixed.
int64_t s_date = 0;
// Installed by launch(); every read reports the same instant, s_date seconds with zero
// microseconds.
bool fixedClock(long* seconds, int* microseconds, void*) {
    *seconds = static_cast<long>(s_date);
    *microseconds = 0;
    return true;
}

// On Linux ru_maxrss is already in kilobytes.
long peakRssKb() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Converts the clock's reading to milliseconds, e.g. 2 s and 500000 ns give 2000.5.
double cpuMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// A field of /proc/self/status in kB.
long statusKb(const char* field) {
    // Requiring the colon right after the name keeps a longer field sharing the prefix from
    // matching. atol skips the padding and stops at " kB". A missing file or field gives 0.
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kb = 0;
    const size_t n = std::strlen(field);
    while (std::fgets(line, sizeof(line), f)) {
        if (std::strncmp(line, field, n) == 0 && line[n] == ':') kb = std::atol(line + n + 1);
    }
    std::fclose(f);
    return kb;
}

}  // namespace

// The start time is parsed once, on the first call, and cached in the static. Each call subtracts
// it from CLOCK_BOOTTIME, which shares the since-boot base of the kernel's start time.
double msSinceProcessStart() {
    static double startMs = [] {
        FILE* f = std::fopen("/proc/self/stat", "r");
        if (!f) return -1.0;
        char buf[1024];
        const size_t n = std::fread(buf, 1, sizeof(buf) - 1, f);
        std::fclose(f);
        buf[n] = 0;
        // Fields after the command's closing parenthesis; the start time is field 22.
        const char* p = std::strrchr(buf, ')');
        // Searching from the last ')' keeps spaces or parentheses inside the command name from
        // shifting the field count.
        if (!p) return -1.0;
        unsigned long long start = 0;
        // The ')' closes field 2, so each later space opens the next field; the loop stops once
        // field 22 is parsed.
        int field = 2;
        for (const char* q = p + 1; *q && field < 22; ++q) {
            if (*q == ' ') {
                ++field;
                if (field == 22) start = std::strtoull(q + 1, nullptr, 10);
            }
        }
        // Converts clock ticks to ms: at 100 ticks per second, 12345 ticks give 123450 ms.
        return double(start) * 1000.0 / double(sysconf(_SC_CLK_TCK));
    }();
    timespec now;
    clock_gettime(CLOCK_BOOTTIME, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6 - startMs;
}

// The trailing slash lets later concatenations such as m_data + "caches/" form paths. The "start"
// section means step() always has a back() section to write to.
GameDriver::GameDriver(const std::string& bundle, const std::string& data, int64_t date, unsigned seed)
    : m_bundle(bundle), m_data(data), m_date(date), m_seed(seed) {
    if (!m_bundle.empty() && m_bundle.back() != '/') m_bundle += '/';
    if (!m_data.empty() && m_data.back() != '/') m_data += '/';
    beginSection("start");
}

GameDriver::~GameDriver() { shutdown(); }

bool GameDriver::launch() {
    VXLaunchOptions& options = VXLaunchOptions::shared();
    options.headless = true;
    options.frames = -1;
    options.bundleDir = m_bundle;
    options.dataDir = m_data;
    options.cacheDir = m_data + "caches/";
    std::string error;
    if (!options.createFolders(&error)) {
        std::fprintf(stderr, "bench_game: %s\n", error.c_str());
        return false;
    }
    // The default GL library is loaded only when the video subsystem came up; a missing surface is
    // caught by the view check below.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) SDL_GL_LoadLibrary(nullptr);

    // The stepped clock continues from the clock it finds: the fixed date.
    s_date = m_date;
    // s_date is set first because fixedClock reads it on every call.
    vxSetClockSource(&fixedClock, nullptr);
    VXRunLoop::main().setStepped(true);

    VXDesktopGLView::setWindowTitle("Tamber");
    m_view = VXDesktopGLView::viewWithFrame(VXRect(0, 0, 800, 480), kVXColorFormatRGB565, GL_DEPTH24_STENCIL8_OES);
    if (!m_view) {
        std::fprintf(stderr, "bench_game: no OpenGL ES 2.0 surface\n");
        return false;
    }
    // The hooks go in before the application launches, so its first clears and swaps already reach
    // onClear and onSwap.
    GLCounter::install();
    GLCounter::setClearHook([this] { onClear(); });
    m_view->setSwapObserver([this] { onSwap(); });
    // Drops events queued while the window was created, so the first step sees only the
    // benchmark's input.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    m_controller = new AppController();
    m_controller->didFinishLaunching();
    // Last of the run loop's sources: it runs once the event pump has dispatched the input.
    m_source = VXRunLoop::main().addSource([this] { onSource(); });
    m_app = new AppDelegate();
    // On failure the created objects stay; shutdown(), run by the destructor, releases them.
    if (!m_app->applicationDidFinishLaunching()) {
        std::fprintf(stderr, "bench_game: the application did not finish launching\n");
        return false;
    }
    // Seeding after launch restarts the sequence, so whatever launch drew from rand() does not
    // shift the values gameplay sees.
    std::srand(m_seed);
    VXDirectorCaller::sharedDirectorCaller()->startMainLoop();
    return true;
}

void GameDriver::shutdown() {
    // Nothing was launched, or shutdown already ran; this makes the destructor's call after an
    // explicit shutdown do nothing.
    if (!m_controller && !m_app && !m_view) return;
    // One more frame is stepped after ending the director, while hooks and source are still in
    // place; it is measured into the newest section.
    if (m_app && VXDirector::sharedDirector()->getRunningScene()) {
        VXDirector::sharedDirector()->end();
        step(1);
    }
    // The source and the clear hook capture this, so they are removed before the objects are
    // deleted.
    if (m_source) VXRunLoop::main().removeSource(m_source);
    m_source = 0;
    if (m_controller) m_controller->applicationWillTerminate();
    GLCounter::setClearHook(nullptr);
    GLCounter::uninstall();
    if (VXDesktopGLView* left = VXDesktopGLView::sharedEGLView()) left->removeFromSuperview();
    m_view = nullptr;
    delete m_app;
    m_app = nullptr;
    delete m_controller;
    m_controller = nullptr;
    // Stepping and the clock source are undone last, after the final frame has run under them.
    VXRunLoop::main().setStepped(false);
    vxSetClockSource(nullptr, nullptr);
}

Section& GameDriver::beginSection(const std::string& name) {
    // Closing the previous section samples memory and textures, so each section's figures describe
    // its end. The newest section gets them only when another begins. The returned reference is
    // invalidated by the next push_back.
    if (!m_sections.empty()) {
        Section& s = m_sections.back();
        s.peakRssKb = peakRssKb();
        s.anonKb = statusKb("RssAnon");
        s.fileKb = statusKb("RssFile") + statusKb("RssShmem");
        s.textureKb = GLCounter::textureBytes() / 1024;
        s.textures = GLCounter::textureCount();
    }
    m_sections.push_back(Section());
    m_sections.back().name = name;
    return m_sections.back();
}

// Marks: 0 frame start, 1 input done, 2 scheduler done (glClear), 3 visit done (swap observer),
// 4 raster done (after glFinish), 5 frame end.
void GameDriver::onSource() {
    // The source runs after the event pump, so this stamp ends the input phase and opens the
    // scheduler phase.
    m_marks[kScheduler] = Stamp::now();
    m_marked[kScheduler] = true;
}

void GameDriver::onClear() {
    // Only the director's clear of the screen counts; render textures clear their own.
    if (m_marked[kVisit] || !m_marked[kScheduler]) return;
    // The first qualifying clear ends the scheduler phase and opens the visit. The scene and GL
    // time are kept to spot a scene change and to take the visit's GL time.
    m_marks[kVisit] = Stamp::now();
    m_marked[kVisit] = true;
    m_sceneAtClear = VXDirector::sharedDirector()->getRunningScene();
    m_glAtClear = GLCounter::glNanosSoFar();
}

void GameDriver::onSwap() {
    // The GL time reached at the swap closes the visit's share. Stamps before and after glFinish
    // split raster from present.
    m_glAtSwap = GLCounter::glNanosSoFar();
    m_marks[kRaster] = Stamp::now();
    m_marked[kRaster] = true;
    // Straight to the driver: the wait is the rasteriser's, not a GL call of the engine's.
    vxglDriverTable().Finish();
    m_marks[kPresent] = Stamp::now();
    m_marked[kPresent] = true;
}

void GameDriver::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        // Marks are cleared each frame, so a callback that does not fire leaves its mark unset
        // rather than stale.
        for (bool& m : m_marked) m = false;
        // Read once, so GLCounter and the section's recorded entry agree for this frame.
        const bool record = m_recording;
        GLCounter::recordFrame(record);
        m_marks[kInput] = Stamp::now();
        m_marked[kInput] = true;
        // One refresh of the stepped loop; the hooks stamp the phases inside it.
        VXRunLoop::main().runRefreshes(1);
        const Stamp end = Stamp::now();
        ++m_frames;

        // A frame without a draw (none scheduled, or paused without drawing) fills the missing
        // marks with the next one, so its time lands in the phase that ran.
        Stamp marks[kPhaseCount + 1];
        marks[kPhaseCount] = end;
        // Example: a frame without a draw marks only kInput and kScheduler. kVisit, kRaster and
        // kPresent take the end stamp, so everything after the source lands in the scheduler
        // phase.
        for (int p = kPhaseCount - 1; p >= 0; --p) marks[p] = m_marked[p] ? m_marks[p] : marks[p + 1];
        FrameRecord r;
        for (int p = 0; p < kPhaseCount; ++p) {
            const int64_t wall = marks[p + 1].wall - marks[p].wall;
            const int64_t waited = marks[p + 1].waited - marks[p].waited;
            // Waited time is subtracted only when it fits the phase: 10 ms wall with 4 ms waited
            // gives 6 ms, while 12 ms waited in 10 ms leaves 10.
            r.wall[p] = wall - (waited > 0 && waited <= wall ? waited : 0);
            r.cpu[p] = marks[p + 1].cpu - marks[p].cpu;
        }
        // The whole frame's wall time, without the waited deductions.
        r.rawWall = end.wall - marks[0].wall;
        r.gl = GLCounter::take();
        // Only when both clear and swap fired this frame; otherwise 0.
        r.visitGlNanos = m_marked[kVisit] && m_marked[kRaster] ? m_glAtSwap - m_glAtClear : 0;
        r.scene = sceneName();
        // True when the running scene after the refresh differs from the one at the clear.
        r.sceneChanged = m_marked[kVisit] && m_sceneAtClear != VXDirector::sharedDirector()->getRunningScene();
        Section& section = m_sections.back();
        section.frames.push_back(r);
        section.recorded.push_back(record);

        // Only frames that reached the swap count as drawn. Names such as "transition" and "" get
        // entries too. Both vectors grow together, so index i in one pairs with index i in the
        // other.
        if (m_marked[kRaster]) {
            const double ms = msSinceProcessStart();
            if (m_firstFrameMs < 0) m_firstFrameMs = ms;
            bool seen = false;
            for (const auto& f : m_firstFrames) seen = seen || f.first == r.scene;
            if (!seen) {
                m_firstFrames.emplace_back(r.scene, ms);
                m_firstFramesCpu.emplace_back(cpuMs(CLOCK_THREAD_CPUTIME_ID), cpuMs(CLOCK_PROCESS_CPUTIME_ID));
            }
        }
    }
}

// Uses the same name matching as firstFrameOf and takes the earliest matching entry; the outputs
// stay untouched on false.
bool GameDriver::firstFrameCpuOf(const std::string& screen, double* mainThreadMs, double* processMs) const {
    for (size_t i = 0; i < m_firstFrames.size(); ++i) {
        if (!sameType(m_firstFrames[i].first, screen)) continue;
        *mainThreadMs = m_firstFramesCpu[i].first;
        *processMs = m_firstFramesCpu[i].second;
        return true;
    }
    return false;
}

double GameDriver::firstFrameOf(const std::string& screen) const {
    for (const auto& f : m_firstFrames) {
        if (sameType(f.first, screen)) return f.second;
    }
    return -1;
}

bool GameDriver::waitFor(const std::string& what, const std::function<bool()>& done, int maxFrames) {
    // done is checked maxFrames + 1 times with one step between checks, so it sees the states
    // after 0 to maxFrames frames. maxFrames 0 only tests once.
    for (int i = 0; i <= maxFrames; ++i) {
        if (done()) return true;
        if (i < maxFrames) step(1);
    }
    std::fprintf(stderr, "bench_game: waited %d frames for %s in vain (screen %s, frame %ld, clock at %.2f× speed)\n",
                 maxFrames, what.c_str(), sceneName().c_str(), m_frames,
                 VXDirector::sharedDirector()->getScheduler()->getTimeScale());
    return false;
}

bool GameDriver::waitScene(const std::string& typeName, int maxFrames) {
    return waitFor("the screen " + typeName, [&] { return onScreen(typeName); }, maxFrames);
}

bool GameDriver::waitWidget(const std::string& name, int maxFrames) {
    // The widget is looked up anew at each check rather than kept between frames.
    return waitFor("the widget \"" + name + "\" taking touches", [&] {
        ui::Widget* w = widget(name);
        return w && shown(w) && w->isTouchEnabled();
    }, maxFrames);
}

void GameDriver::tapAt(float x, float y) {
    // Press and release are queued together and reach the game on the next step's event pump, so a
    // tap needs a step to land.
    for (bool down : {true, false}) {
        SDL_Event e;
        SDL_zero(e);
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        // SDL counts window rows from the top.
        e.button.x = static_cast<Sint32>(x + 0.5f);
        e.button.y = static_cast<Sint32>(480.0f - y + 0.5f);
        SDL_PushEvent(&e);
    }
}

VXPoint GameDriver::centreOf(ui::Widget* w) {
    // A widget's node space has its origin at the anchor point.
    const VXSize size = w->getSize();
    const VXPoint anchor = w->getAnchorPoint();
    // Example: a 100x40 widget anchored at (0,0) gives local (50,20); anchored at (0.5,0.5) it
    // gives (0,0).
    return w->convertToWorldSpace(VXPoint(size.width * (0.5f - anchor.x), size.height * (0.5f - anchor.y)));
}

bool GameDriver::tap(const std::string& widgetName, VXNode* root) {
    // A given root limits the search to that subtree; the single step lets the queued tap arrive.
    ui::Widget* w = widget(widgetName, root);
    if (!w || !shown(w)) return false;
    const VXPoint at = centreOf(w);
    tapAt(at.x, at.y);
    step(1);
    return true;
}

bool GameDriver::tapUntil(const std::string& widgetName, const std::string& what, const std::function<bool()>& done,
                          int maxFrames) {
    // Each try tests done, taps only if the widget is shown, then runs 20 frames; maxFrames 900
    // gives 45 tries and a final check.
    for (int frame = 0; frame < maxFrames; frame += 20) {
        if (done()) return true;
        ui::Widget* w = widget(widgetName);
        if (w && shown(w)) {
            const VXPoint at = centreOf(w);
            tapAt(at.x, at.y);
        }
        step(20);
    }
    if (done()) return true;
    std::fprintf(stderr, "bench_game: tapping \"%s\" for %d frames brought no %s (screen %s, frame %ld)\n",
                 widgetName.c_str(), maxFrames, what.c_str(), sceneName().c_str(), m_frames);
    return false;
}

bool GameDriver::tapUntilScene(const std::string& screen, float x, float y, int maxFrames) {
    for (int frame = 0; frame < maxFrames; frame += 20) {
        if (onScreen(screen)) return true;
        tapAt(x, y);
        step(20);
    }
    // One more check after a single frame, which also prints the failure line.
    return waitScene(screen, 1);
}

void GameDriver::back() {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDLK_ESCAPE;
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&e);
    // The same event is reused for the release; only type and state change.
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
    step(1);
}

std::string GameDriver::sceneName() {
    VXScene* scene = VXDirector::sharedDirector()->getRunningScene();
    if (!scene) return "";
    // A scene of exactly the base class is named after its first child, and keeps its own name
    // when childless.
    if (dynamic_cast<VXTransitionScene*>(scene)) return "transition";
    const std::string own = typeNameOf(scene);
    if (own != "vexa::VXScene") return own;
    VXArray* children = scene->getChildren();
    if (!children || children->count() == 0) return own;
    return typeNameOf(static_cast<VXObject*>(children->objectAtIndex(0)));
}

bool GameDriver::onScreen(const std::string& typeName) { return sameType(sceneName(), typeName); }

VXNode* GameDriver::findNodeIf(const std::function<bool(VXNode*)>& match, VXNode* root) {
    // Depth first, parent before children, children in array order; the first match ends the
    // search.
    if (!root) root = VXDirector::sharedDirector()->getRunningScene();
    if (!root) return nullptr;
    if (match(root)) return root;
    VXArray* children = root->getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i) {
        // Children that are not VXNodes are skipped.
        VXNode* child = dynamic_cast<VXNode*>(static_cast<VXObject*>(children->objectAtIndex(i)));
        if (VXNode* found = child ? findNodeIf(match, child) : nullptr) return found;
    }
    return nullptr;
}

VXNode* GameDriver::findNode(const std::string& typeName, VXNode* root) {
    return findNodeIf([&](VXNode* n) { return sameType(typeNameOf(n), typeName); }, root);
}

ui::Widget* GameDriver::widget(const std::string& name, VXNode* root) {
    // The first shown widget of that name, else the first.
    ui::Widget* first = nullptr;
    ui::Widget* visible = static_cast<ui::Widget*>(findNodeIf(
        [&](VXNode* n) {
            ui::Widget* w = dynamic_cast<ui::Widget*>(n);
            if (!w || name != w->getName()) return false;
            // first is set before any shown match stops the traversal, so it is the earliest match
            // in that order.
            if (!first) first = w;
            return shown(w);
        },
        root));
    return visible ? visible : first;
}

bool GameDriver::shown(VXNode* node) {
    // A node counts as shown only when it and every ancestor are visible.
    for (VXNode* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}

}  // namespace gamebench
