#include "PlayDriver.h"

#include <SDL2/SDL.h>
#include <cxxabi.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <typeinfo>

#include "AppController.h"
#include "AppDelegate.h"
#include "Public/Tools.h"
#include "VXManualClock.h"
#include "VXPixels.h"
#include "VXCommandRun.h"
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

namespace playtest {

namespace {

std::string demangled(const char* name) {
    int status = 0;
    char* readable = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = status == 0 && readable ? readable : name;
    std::free(readable);
    return result;
}

std::string typeNameOf(VXObject* object) { return object ? demangled(typeid(*object).name()) : std::string(); }

}  // namespace

/** "Tamber::CoverScene" answers to "CoverScene" too. */
bool PlayDriver::sameType(const std::string& actual, const std::string& wanted) {
    if (actual == wanted) return true;
    const size_t colon = actual.rfind("::");
    return colon != std::string::npos && actual.substr(colon + 2) == wanted;
}

namespace {

bool isFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void makeFolders(const std::string& path) {
    for (size_t i = 1; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') mkdir(path.substr(0, i).c_str(), 0755);
    }
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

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

void inFreshProcess(const std::function<void()>& body) {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0) << "fork failed";
    if (pid == 0) {
        body();
        const bool failed = ::testing::Test::HasFailure();
        std::fflush(stdout);
        // exit, not _exit: the leak check runs at exit.
        std::exit(failed ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the play-through's process ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the play-through failed (its messages are above; 23 is a leak report)";
}

// ---------------------------------------------------------------------------------------------
// LogTap

LogTap::LogTap() {
    int fds[2];
    if (pipe(fds) != 0) return;
    std::fflush(stdout);
    m_savedFd = dup(STDOUT_FILENO);
    dup2(fds[1], STDOUT_FILENO);
    close(fds[1]);
    m_readFd = fds[0];
    m_thread = std::thread([this] { pump(); });
}

LogTap::~LogTap() {
    if (m_savedFd < 0) return;
    std::fflush(stdout);
    // Closing the last writer ends the copy.
    dup2(m_savedFd, STDOUT_FILENO);
    close(m_savedFd);
    if (m_thread.joinable()) m_thread.join();
    close(m_readFd);
}

void LogTap::pump() {
    char buf[4096];
    for (;;) {
        const ssize_t n = read(m_readFd, buf, sizeof(buf));
        // A signal caught on this thread interrupts the read; only the writers' end stops it.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        ssize_t written = 0;
        while (written < n) {
            const ssize_t w = write(m_savedFd, buf + written, static_cast<size_t>(n - written));
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) break;
            written += w;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_partial.append(buf, static_cast<size_t>(n));
        size_t end;
        while ((end = m_partial.find('\n')) != std::string::npos) {
            m_lines.push_back(m_partial.substr(0, end));
            m_partial.erase(0, end + 1);
        }
    }
}

std::vector<std::string> LogTap::lines() {
    std::fflush(stdout);
    // The copy runs on its own thread: give it a moment to catch up with what was just written.
    for (int i = 0; i < 20; ++i) {
        int pending = 0;
        if (ioctl(m_readFd, FIONREAD, &pending) != 0 || pending == 0) break;
        usleep(1000);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

std::string LogTap::tail(size_t count) {
    const std::vector<std::string> all = lines();
    std::string out;
    for (size_t i = all.size() > count ? all.size() - count : 0; i < all.size(); ++i) out += "    " + all[i] + "\n";
    return out;
}

std::vector<std::string> LogTap::loadFailures() {
    static const char* const kWords[] = {"missing", "not found", "cannot", "can't", "could not", "couldn't",
                                         "failed", "fails", "unable", "no such", "not loaded", "error"};
    std::vector<std::string> found;
    for (const std::string& line : lines()) {
        const std::string l = lower(line);
        for (const char* word : kWords) {
            if (l.find(word) != std::string::npos) {
                found.push_back(line);
                break;
            }
        }
    }
    return found;
}

size_t LogTap::count(const std::string& text) {
    size_t n = 0;
    for (const std::string& line : lines()) n += line.find(text) != std::string::npos;
    return n;
}

// ---------------------------------------------------------------------------------------------
// PlayDriver

PlayDriver::PlayDriver(const std::string& name, const std::string& data)
    : m_name(name), m_data(data), m_out(testkit::testOutputDir() + "play/" + name + "/") {
    if (!m_data.empty() && m_data.back() != '/') m_data += '/';
    makeFolders(m_out);
    makeFolders(m_data);
}

PlayDriver::~PlayDriver() { shutdown(); }

std::string PlayDriver::bundleDir() {
    const char* env = std::getenv("TAMBER_PLAY_BUNDLE");
    std::string dir = env && *env ? env : testkit::besideSelf("Resources");
    if (dir.back() != '/') dir += '/';
    return dir;
}

bool PlayDriver::launch(int64_t date) {
    const std::string bundle = bundleDir();
    if (!isFolder(bundle)) {
        ADD_FAILURE() << "the generated resource bundle is not at " << bundle
                      << " (build the generator's target, or set TAMBER_PLAY_BUNDLE)";
        return false;
    }
    VXLaunchOptions& options = VXLaunchOptions::shared();
    options.headless = true;
    options.frames = -1;
    options.bundleDir = bundle;
    options.dataDir = m_data;
    options.cacheDir = m_data + "caches/";
    std::string error;
    if (!options.createFolders(&error)) {
        ADD_FAILURE() << error;
        return false;
    }
    VXFileUtils::purgeFileUtils();
    VXUserDefault::purgeSharedUserDefault();

    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) SDL_GL_LoadLibrary(nullptr);

    // Stepped first, then the manual clock over it: the loop runs its refreshes back to back
    // while the engine reads the test's clock.
    VXRunLoop::main().setStepped(true);
    m_clock.reset(new testkit::ManualClock(date));

    VXDesktopGLView::setWindowTitle("Tamber");
    m_view = VXDesktopGLView::viewWithFrame(VXRect(0, 0, 800, 480), kVXColorFormatRGB565, GL_DEPTH24_STENCIL8_OES);
    if (!m_view) {
        ADD_FAILURE() << "no OpenGL ES 2.0 surface";
        return false;
    }
    m_view->setSwapObserver([this] { onSwap(); });
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    m_controller = new AppController();
    m_controller->didFinishLaunching();
    m_app = new AppDelegate();
    if (!m_app->applicationDidFinishLaunching()) {
        ADD_FAILURE() << "the application did not finish launching\n" << m_log.tail();
        return false;
    }
    VXDirectorCaller::sharedDirectorCaller()->startMainLoop();
    return true;
}

void PlayDriver::shutdown() {
    if (!m_controller && !m_app && !m_view) return;
    if (m_app && director()->getRunningScene()) {
        director()->end();
        step(1);
    }
    if (m_controller) m_controller->applicationWillTerminate();
    if (VXDesktopGLView* left = VXDesktopGLView::sharedEGLView()) left->removeFromSuperview();
    m_view = nullptr;
    delete m_app;
    m_app = nullptr;
    delete m_controller;
    m_controller = nullptr;
    VXRunLoop::main().setStepped(false);
    m_clock.reset();
}

void PlayDriver::step(int frames) {
    for (int i = 0; i < frames; ++i) {
        m_clock->advanceFrame();
        VXRunLoop::main().runRefreshes(1);
        ++m_frames;
    }
}

bool PlayDriver::waitFor(const std::string& what, const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i <= maxFrames; ++i) {
        if (done()) return true;
        if (i < maxFrames) step(1);
    }
    ADD_FAILURE() << "waited " << maxFrames << " frames for " << what << " in vain\n" << state();
    return false;
}

bool PlayDriver::waitScene(const std::string& typeName, int maxFrames) {
    return waitFor("the screen " + typeName, [&] { return sameType(sceneName(), typeName); }, maxFrames);
}

bool PlayDriver::waitNode(const std::string& typeName, int maxFrames) {
    return waitFor("a " + typeName, [&] { return findNode(typeName) != nullptr; }, maxFrames);
}

bool PlayDriver::waitWidget(const std::string& name, int maxFrames, bool touchable) {
    return waitFor("the widget \"" + name + "\"" + (touchable ? " taking touches" : ""),
                   [&] {
                       ui::Widget* w = widget(name);
                       return w && shown(w) && (!touchable || w->isTouchEnabled());
                   },
                   maxFrames);
}

void PlayDriver::pushMouse(bool down, float x, float y) {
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

void PlayDriver::touchDown(float x, float y) { pushMouse(true, x, y); }
void PlayDriver::touchUp(float x, float y) { pushMouse(false, x, y); }

void PlayDriver::tapAt(float x, float y) {
    pushMouse(true, x, y);
    pushMouse(false, x, y);
}

bool PlayDriver::tap(const std::string& widgetName, VXNode* root) {
    ui::Widget* w = shownWidget(widgetName, root);
    if (!w) {
        ADD_FAILURE() << "no widget \"" << widgetName << "\" to tap\n" << state();
        return false;
    }
    const VXPoint at = centreOf(w);
    tapAt(at.x, at.y);
    step(1);
    return true;
}

bool PlayDriver::tapAlertButton(int index) {
    VXAlertDialog* alert = VXAlertDialog::current();
    if (!alert) return false;
    const VXRect button = alert->buttonRect(index);
    tapAt(button.getMidX(), button.getMidY());
    step(1);
    return true;
}

void PlayDriver::back() {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = SDLK_ESCAPE;
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    SDL_PushEvent(&e);
    step(1);
}

std::string PlayDriver::sceneName() {
    VXScene* scene = director()->getRunningScene();
    if (!scene) return "";
    if (dynamic_cast<VXTransitionScene*>(scene)) return "transition";
    const std::string own = typeNameOf(scene);
    if (own != "vexa::VXScene") return own;
    VXArray* children = scene->getChildren();
    if (!children || children->count() == 0) return own;
    return typeNameOf(static_cast<VXObject*>(children->objectAtIndex(0)));
}

VXNode* PlayDriver::findNodeIf(const std::function<bool(VXNode*)>& match, VXNode* root) {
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

VXNode* PlayDriver::findNode(const std::string& typeName, VXNode* root) {
    return findNodeIf([&](VXNode* n) { return sameType(typeNameOf(n), typeName); }, root);
}

VXNode* PlayDriver::openWindow(const std::string& typeName) {
    return findNodeIf([&](VXNode* n) { return n->getChildrenCount() > 0 && sameType(typeNameOf(n), typeName); });
}

ui::Widget* PlayDriver::widget(const std::string& name, VXNode* root) {
    return static_cast<ui::Widget*>(findNodeIf(
        [&](VXNode* n) {
            ui::Widget* w = dynamic_cast<ui::Widget*>(n);
            return w && name == w->getName();
        },
        root));
}

ui::Widget* PlayDriver::shownWidget(const std::string& name, VXNode* root) {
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

bool PlayDriver::shown(VXNode* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

VXPoint PlayDriver::centreOf(ui::Widget* w) {
    // A widget's node space has its origin at the anchor point.
    const VXSize size = w->getSize();
    const VXPoint anchor = w->getAnchorPoint();
    return w->convertToWorldSpace(VXPoint(size.width * (0.5f - anchor.x), size.height * (0.5f - anchor.y)));
}

std::string PlayDriver::backStack() {
    std::ostringstream s;
    s << "[";
    for (size_t i = 0; i < Tamber::Tools::mSceneTagVec.size(); ++i)
        s << (i ? ", " : "") << static_cast<int>(Tamber::Tools::mSceneTagVec[i]);
    s << "]";
    return s.str();
}

std::string PlayDriver::state() {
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
    s << "  last log lines:\n" << m_log.tail();
    return s.str();
}

int PlayDriver::savedInt(const char* key) { return VXUserDefault::sharedUserDefault()->getIntegerForKey(key, 0); }

bool PlayDriver::savedBool(const char* key) { return VXUserDefault::sharedUserDefault()->getBoolForKey(key, false); }

void PlayDriver::onSwap() {
    if (!m_grab) return;
    m_grab = false;
    m_pixels = vxReadPixels(0, 0, m_view->getWidth(), m_view->getHeight());
}

std::vector<uint8_t> PlayDriver::grab() {
    m_pixels.clear();
    m_grab = true;
    step(1);
    return m_pixels;
}

std::string PlayDriver::shot(const std::string& stepName) {
    const std::vector<uint8_t> pixels = grab();
    char prefix[16];
    std::snprintf(prefix, sizeof(prefix), "%02d-", ++m_shots);
    const std::string path = m_out + prefix + stepName + ".png";
    const int w = m_view ? m_view->getWidth() : 0;
    const int h = m_view ? m_view->getHeight() : 0;
    if (pixels.size() != static_cast<size_t>(w) * h * 4 || pixels.empty()) {
        ADD_FAILURE() << "no frame was drawn for " << stepName;
        return path;
    }
    vxWritePNG(path, pixels.data(), w, h, true);
    bool oneColour = true;
    for (size_t i = 4; i < pixels.size() && oneColour; i += 4) {
        oneColour = pixels[i] == pixels[0] && pixels[i + 1] == pixels[1] && pixels[i + 2] == pixels[2];
    }
    EXPECT_FALSE(oneColour) << stepName << ": the screen \"" << sceneName() << "\" drew one colour only (" << path
                            << ")";
    return path;
}

void PlayDriver::expectNoLoadFailures() {
    const std::vector<std::string> failures = m_log.loadFailures();
    std::string listed;
    for (const std::string& line : failures) listed += "    " + line + "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " log lines tell of missing or unloadable files:\n" << listed;
}

}  // namespace playtest
