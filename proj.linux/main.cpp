// The desktop shell of the game: reads the launch options, creates the GL view (the window, or
// an offscreen surface when headless) and starts the application through VXApplication::run.
// The game's AppDelegate runs after the launch steps of the AppController stand-in; --demo runs
// a scene of moving sprites instead, which needs no resource files.
//
// --stat-server ADDRESS (or $TAMBER_STAT_SERVER) names the statistics server ("host",
// "host:port" or "http://host:port"; port 6866 when none is given); without it no report or
// redeem request is sent. --ad-server URL (or $TAMBER_AD_SERVER) is the cross-promotion client's
// ad server ("http://host:port"); without it the client's default, which names no real server.
// An address of any other form, like a --bundle that names no folder, ends the program at once
// with status 2 and one line, as other bad arguments do.
//
// --frames N ends the application after the director's N-th frame; with --headless the frames
// are stepped exactly 1/60 s apart without waiting. --screenshot FILE.png writes the last frame
// at exit; one that cannot be made (no memory for its pixels) or written, or whose write the
// exit's grace cuts short, is one line and status 1.
//
// A data folder whose saved progress another run of the game holds would take nothing this run
// plays: the game does not start. Headless, one line says so; in a window the engine's alert says
// so, naming the folder, and the program ends when it is dismissed. Either way the status is 3.
//
// SIGINT, SIGTERM and the window's close end the run through its loop (status 0), and so does
// SIGHUP, the terminal's close, after which the process ends with 129; one the loop does not take
// within VXQuitRequest's grace ends the process without it (status 128 + the signal's number, 143
// for a window's close heard while the main thread waits on a device). The exit after the loop
// has that grace too: past it the process ends with the status of the step it was in.
#include <SDL2/SDL.h>

#include <cctype>
#include <cstdint>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/VXApplication.h"
#include "platform/VXEGLView.h"
#include "platform/linux/VXDesktopGLView.h"
#include "platform/linux/VXLaunchOptions.h"
#include "platform/linux/VXQuitRequest.h"
#include "platform/linux/VXRunLoop.h"
#include "platform/linux/VXAlertDialog.h"
#include "platform/linux/VXScreenshot.h"
#include "AppController.h"
#include "AppDelegate.h"
#include "Public/StatUtils.h"
#include "Public/SarvoBridge.h"
#include "SpriteDemo.h"
#include "support/user_default/VXUserDefault.h"
#include "vexa.h"

using namespace vexa;

namespace {

const float kDesignWidth = 800;
const float kDesignHeight = 480;
// The status of a run that does not start because its data folder is in use.
const int kStatusDataInUse = 3;

// The director on the shell's view, at the design size and 60 frames a second.
VXDirector* startDirector() {
    VXDirector* director = VXDirector::sharedDirector();
    VXEGLView* view = VXEGLView::sharedOpenGLView();
    director->setOpenGLView(view);
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, kResolutionExactFit);
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);
    return director;
}

// The sprite demo's application object (--demo).
class DemoApplication : public VXApplication {
public:
    bool applicationDidFinishLaunching() override {
        VXDirector* director = startDirector();
        VXScene* scene = tamber::createSpriteDemoScene(VXSize(kDesignWidth, kDesignHeight));
        if (!scene) return false;
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { VXDirector::sharedDirector()->stopAnimation(); }
    void applicationWillEnterForeground() override { VXDirector::sharedDirector()->startAnimation(); }
};

// A run that does not start (its data folder is in use): the engine's alert over an empty scene;
// the program ends when it is dismissed, or when the window is closed.
class RefusalApplication : public VXApplication {
public:
    explicit RefusalApplication(const std::string& message) : m_message(message) {}

    bool applicationDidFinishLaunching() override {
        VXDirector* director = startDirector();
        VXScene* scene = VXScene::create();
        if (!scene) return false;
        director->runWithScene(scene);
        VXAlertDialog::Alert alert;
        alert.title = "Already running";
        alert.message = m_message;
        alert.buttons = {"OK"};
        alert.onButton = [](int, const std::string&) { VXDirector::sharedDirector()->end(); };
        VXAlertDialog::show(alert);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

private:
    std::string m_message;
};

// Keeps the frame about to be presented, at the requested frame or, without a frame count, each
// frame, so that the last one is written at exit. Written there, in the exit's grace, a write that
// hangs (a disk that does not answer) still lets the process end, with the screenshot's status.
class FrameCapture {
public:
    FrameCapture(const VXLaunchOptions& options, VXDesktopGLView* view) : m_options(options), m_view(view) {}

    void onSwap() {
        VXDirector* director = VXDirector::sharedDirector();
        if (m_options.frames >= 0) {
            if (m_done || static_cast<long>(director->getTotalFrames()) < m_options.frames) return;
            m_done = true;
            std::printf("tamber: %u frames drawn\n", director->getTotalFrames());
            if (!m_options.screenshot.empty()) keep();
            director->end();
        } else if (!m_options.screenshot.empty()) {
            keep();
        }
    }

    /** Whether a screenshot was asked for. */
    bool wanted() const { return !m_options.screenshot.empty(); }

    /** Writes the frame kept; one line when no screenshot was written. */
    bool finish() {
        if (!wanted()) return true;
        bool saved = false;
        std::string why;
        if (!m_pixels.empty()) {
            saved = vxWritePNG(m_options.screenshot, m_pixels.data(), m_width, m_height, true, &why);
        } else if (m_options.frames >= 0 && !m_done) {
            why = "the run ended before frame " + std::to_string(m_options.frames);
        } else if (m_width > 0) {
            why = "no memory for its " + std::to_string(m_width) + " x " + std::to_string(m_height) + " pixels";
        } else {
            why = "no frame was drawn";
        }
        if (!saved) {
            std::fprintf(stderr, "tamber: no screenshot written to %s: %s\n", m_options.screenshot.c_str(),
                         why.c_str());
        }
        return saved;
    }

private:
    // Empty when the frame's pixels find no memory: that frame is then not had.
    void keep() {
        m_width = m_view->getWidth();
        m_height = m_view->getHeight();
        m_pixels = vxReadPixels(0, 0, m_width, m_height);
    }

    const VXLaunchOptions& m_options;
    VXDesktopGLView* m_view;
    std::vector<uint8_t> m_pixels;
    int m_width = 0;
    int m_height = 0;
    bool m_done = false;
};

// The loop is over: the saved data is closed (a launch that failed left it open), and the rest of
// the exit (a sound device's close on a server that stopped answering, the libraries' teardown)
// has the quit's grace, after which the process ends with `status`.
void beginExit(int status) {
    VXUserDefault::purgeSharedUserDefault();
    VXQuitRequest::beginExit(status);
}

bool isHostCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_';
}

// A server address as the README gives it: "http://" or "https://" (which `schemeNeeded` makes
// required; no other scheme), a host name, IPv4 address or [IPv6 address], an optional port of
// 1 to 65535 and an optional path of plain characters. Anything else would only fail request by
// request, out of sight.
bool isServerAddress(const std::string& address, bool schemeNeeded) {
    size_t i = 0;
    const size_t scheme = address.find("://");
    if (scheme != std::string::npos) {
        std::string name = address.substr(0, scheme);
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (name != "http" && name != "https") return false;
        i = scheme + 3;
    } else if (schemeNeeded) {
        return false;
    }
    const size_t hostStart = i;
    if (i < address.size() && address[i] == '[') {
        const size_t close = address.find(']', i);
        if (close == std::string::npos || close == i + 1) return false;
        for (size_t j = i + 1; j < close; ++j) {
            if (!std::isxdigit(static_cast<unsigned char>(address[j])) && address[j] != ':' && address[j] != '.') return false;
        }
        i = close + 1;
    } else {
        while (i < address.size() && isHostCharacter(address[i])) ++i;
        if (i == hostStart) return false;
    }
    if (i < address.size() && address[i] == ':') {
        const size_t digits = ++i;
        unsigned long port = 0;
        while (i < address.size() && std::isdigit(static_cast<unsigned char>(address[i])) && i - digits < 5) {
            port = port * 10 + static_cast<unsigned long>(address[i++] - '0');
        }
        if (i == digits || port < 1 || port > 65535) return false;
    }
    if (i < address.size() && address[i] != '/') return false;
    for (; i < address.size(); ++i) {
        const char c = address[i];
        if (!isHostCharacter(c) && c != '/' && c != '~' && c != '%') return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Before SDL starts, so that SDL leaves SIGINT and SIGTERM alone.
    VXQuitRequest::install();
    // Output to a pipe whose reader is gone (a terminal closed under `tamber | less`) fails with
    // EPIPE instead of killing the game in the middle of its clean exit.
    std::signal(SIGPIPE, SIG_IGN);
    // The shell's own flags come out before the launch options read the rest.
    bool demo = false;
    std::string statServer, statServerFrom = "$TAMBER_STAT_SERVER";
    if (const char* server = std::getenv("TAMBER_STAT_SERVER")) statServer = server;
    std::string adServer, adServerFrom = "$TAMBER_AD_SERVER";
    if (const char* server = std::getenv("TAMBER_AD_SERVER")) adServer = server;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i > 0 && arg == "--demo") {
            demo = true;
        } else if (i > 0 && arg == "--stat-server") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "tamber: --stat-server needs an address\n");
                return 2;
            }
            statServer = argv[++i];
            statServerFrom = "--stat-server";
        } else if (i > 0 && arg == "--ad-server") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "tamber: --ad-server needs an address\n");
                return 2;
            }
            adServer = argv[++i];
            adServerFrom = "--ad-server";
        } else {
            args.push_back(argv[i]);
        }
    }
    // An empty variable names no server; an empty flag is a mistake.
    if ((!statServer.empty() || statServerFrom[0] == '-') && !isServerAddress(statServer, false)) {
        std::fprintf(stderr, "tamber: %s needs an address such as host, host:port or http://host:port, not '%s'\n",
                     statServerFrom.c_str(), statServer.c_str());
        return 2;
    }
    if ((!adServer.empty() || adServerFrom[0] == '-') && !isServerAddress(adServer, true)) {
        std::fprintf(stderr, "tamber: %s needs an address such as http://host:port, not '%s'\n", adServerFrom.c_str(),
                     adServer.c_str());
        return 2;
    }
    VXLaunchOptions& options = VXLaunchOptions::shared();
    std::string error;
    if (!options.parse(static_cast<int>(args.size()), args.data(), &error) || !options.checkBundle(&error)) {
        std::fprintf(stderr, "tamber: %s\n", error.c_str());
        return 2;
    }
    options.applyDefaults(argv[0], LinuxPlatformServices::kProgramName);
    // Whether the saved progress is kept is the store's to say: it makes its folder itself when it
    // opens, and says so when it cannot (a look that failed once may not fail again).
    if (!options.createFolders(&error)) std::fprintf(stderr, "tamber: %s\n", error.c_str());
    // Before anything of the game runs: a run on a data folder another run holds saves nothing.
    std::string inUse;
    if (!demo && VXUserDefault::sharedUserDefault()->isStoreInUse()) {
        inUse = "the data folder " + VXUserDefault::sharedUserDefault()->getStoreFolder() +
                " is in use by another process (another run of the game): this one would save nothing, so it does not start";
        std::fprintf(stderr, "tamber: %s\n", inUse.c_str());
        if (options.headless) {
            VXUserDefault::purgeSharedUserDefault();
            return kStatusDataInUse;
        }
    }

    // The GL library stays loaded until the process exits: unloading it with the last window
    // would leave the driver's own leftovers in leak checks as allocations of no known module.
    if (options.headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) SDL_GL_LoadLibrary(nullptr);

    VXDesktopGLView::setWindowTitle("Tamber");
    VXDesktopGLView* view = VXDesktopGLView::viewWithFrame(VXRect(0, 0, kDesignWidth, kDesignHeight),
                                                           kVXColorFormatRGB565, GL_DEPTH24_STENCIL8_OES);
    if (!view) {
        std::fprintf(stderr, "tamber: cannot open an OpenGL ES 2.0 surface%s\n",
                     options.headless ? "" : " (try --headless)");
        return 1;
    }
    FrameCapture capture(options, view);
    if (options.frames >= 0 || !options.screenshot.empty()) view->setSwapObserver([&capture] { capture.onSwap(); });
    if (options.headless && options.frames >= 0) VXRunLoop::main().setStepped(true);

    int status;
    if (!inUse.empty()) {
        inUse[0] = 'T';
        RefusalApplication app(inUse + ".");
        app.run();
        status = kStatusDataInUse;
        beginExit(status);
    } else if (demo) {
        DemoApplication app;
        status = app.run();
        beginExit(status);
    } else {
        StatUtils::setServerAddress(statServer);
        while (!adServer.empty() && adServer.back() == '/') adServer.pop_back();
        sarvoSetServer(adServer);
        AppController controller;
        controller.didFinishLaunching();
        AppDelegate app;
        status = app.run();
        beginExit(status);
        controller.applicationWillTerminate();
    }
    // A launch that failed leaves the view open.
    if (VXDesktopGLView* left = VXDesktopGLView::sharedEGLView()) left->removeFromSuperview();
    if (capture.wanted()) {
        // A write the grace cuts short wrote no screenshot: never a success.
        VXQuitRequest::beginExit(status == 0 ? 1 : status,
                                 "the screenshot's write: no screenshot written to " + options.screenshot);
        if (!capture.finish() && status == 0) status = 1;
        VXQuitRequest::beginExit(status);
    }
    return VXQuitRequest::exitStatus(status);
}
