// The desktop shell as a program: a headless run of a given number of frames with a screenshot,
// and, under Xvfb, a real window whose mouse click reaches a targeted touch handler at the right
// design coordinates and whose closing ends the application with status 0.
#include <gtest/gtest.h>
#include <SDL2/SDL.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "VXCommandRun.h"
#include "VXTempDirs.h"
#include "platform/VXApplication.h"
#include "platform/VXEGLView.h"
#include "platform/linux/VXDesktopGLView.h"
#include "platform/linux/VXGLSurface.h"
#include "platform/linux/VXLaunchOptions.h"
#include "platform/linux/VXRunLoop.h"
#include "vexa.h"

using namespace vexa;
using namespace vexa::testkit;

namespace {

// Runs the demo headless for `frames` frames with a screenshot to `png`; its exit status.
int runDemo(const TempDirs& dirs, int frames, const std::string& png, std::string* output) {
    // Killed when it outlives a minute, far past any run of a few frames: a hang only.
    return runCommand("env -u SDL_VIDEODRIVER timeout -s KILL 60 " + quoted(besideSelf("tamber")) +
                          " --demo --headless --frames " + std::to_string(frames) + " --screenshot " + quoted(png) +
                          " --data " + quoted(dirs.root() + "data"),
                      output);
}

}  // namespace

// Runs the real binary for 120 frames. It must exit with 0, report the count, and leave a readable
// PNG.
TEST(Shell, HeadlessRunOfAHundredTwentyFramesWritesTheLastOne) {
    TempDirs dirs;
    const std::string png = dirs.root() + "f.png";
    std::string output;
    const int status = runDemo(dirs, 120, png, &output);
    ASSERT_EQ(status, 0) << output;
    EXPECT_NE(output.find("tamber: 120 frames drawn"), std::string::npos) << output;

    png_image image;
    // libpng's simplified API requires a zeroed struct with its version set before the begin-read
    // call.
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, png.c_str())) << "no PNG at " << png;
    // RGBA output gives 4 bytes per pixel, which matches the stride of the loop below.
    // PNG_IMAGE_SIZE is evaluated after the format is chosen.
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    ASSERT_EQ(image.width, 800u);
    ASSERT_EQ(image.height, 480u);
    // The demo scene: most of the frame is its dark backdrop, the rest its sprites.
    size_t backdrop = 0;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        // Counts pixels within 8 of (20, 24, 48) in each colour channel. Alpha is not looked at.
        if (std::abs(pixels[i] - 20) <= 8 && std::abs(pixels[i + 1] - 24) <= 8 && std::abs(pixels[i + 2] - 48) <= 8) {
            ++backdrop;
        }
    }
    const size_t total = pixels.size() / 4;
    // More than half the frame must be backdrop, and at least 2% must not be. For 800 x 480 =
    // 384000 pixels, that means the count must fall below 376320.
    EXPECT_GT(backdrop, total / 2);
    EXPECT_LT(backdrop, total - total / 50) << "no sprites drawn";
}

// A screenshot that cannot be written is one line naming the file and why, and status 1; the
// run itself ends as it does otherwise. One whose write hangs (a pipe no one reads, as a disk that
// does not answer) is cut by the exit's grace, and is no success either.
TEST(Shell, AScreenshotThatCannotBeWrittenIsOneLineAndStatusOne) {
    TempDirs dirs;
    const std::string missing = dirs.root() + "none/f.png";
    const std::string pipe = dirs.root() + "pipe.png";
    // A FIFO with no reader blocks the screenshot's open or write, which the second case relies
    // on.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const struct {
        const char* name;
        std::string png;
        std::string line;
    } cases[] = {
        {"a folder that is not there", missing,
         "tamber: no screenshot written to " + missing + ": cannot open it: No such file or directory\n"},
        {"a pipe no one reads", pipe,
         "Vexa: quit: the exit did not end within 3 s (held in the screenshot's write: no screenshot written to " +
             pipe + "); the process ends without the rest of it, with status 1\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string output;
        // Both failures must still report the three frames drawn, and must exit with 1.
        EXPECT_EQ(runDemo(dirs, 3, c.png, &output), 1) << output;
        EXPECT_NE(output.find("tamber: 3 frames drawn\n"), std::string::npos) << output;
        const size_t at = output.find(c.line);
        EXPECT_NE(at, std::string::npos) << output;
        // The first and last occurrences of the path both equal its offset inside the expected
        // line, so the path appears exactly once in the output.
        EXPECT_EQ(output.find(c.png), at + c.line.find(c.png)) << "the file is named once: " << output;
        EXPECT_EQ(output.rfind(c.png), at + c.line.find(c.png)) << "the file is named once: " << output;
    }
}

TEST(Shell, ArgumentsThatCannotWorkAreRefusedWithOneLine) {
    TempDirs dirs;
    const std::string file = dirs.write("file.txt", "x");
    const struct {
        std::string args;
        std::string line;
    } cases[] = {
        {"--frames many", "tamber: --frames needs a number >= 0, not 'many'"},
        {"--bundle " + quoted(file), "tamber: --bundle " + file + ": not a folder"},
        {"--bundle " + quoted(dirs.root() + "none/"), "tamber: --bundle " + dirs.root() + "none: No such file or directory"},
        {"--stat-server ''", "tamber: --stat-server needs an address such as host, host:port or http://host:port, not ''"},
        {"--stat-server host:", "tamber: --stat-server needs an address such as host, host:port or http://host:port, not 'host:'"},
        {"--stat-server host:0", "tamber: --stat-server needs an address such as host, host:port or http://host:port, not 'host:0'"},
        {"--stat-server host:65536", "tamber: --stat-server needs an address such as host, host:port or http://host:port, not 'host:65536'"},
        {"--stat-server host:80x", "tamber: --stat-server needs an address such as host, host:port or http://host:port, not 'host:80x'"},
        {"--stat-server 'a b'", "tamber: --stat-server needs an address such as host, host:port or http://host:port, not 'a b'"},
        {"--stat-server ftp://host", "tamber: --stat-server needs an address such as host, host:port or http://host:port, not 'ftp://host'"},
        {"--stat-server http://", "tamber: --stat-server needs an address such as host, host:port or http://host:port, not 'http://'"},
        {"--stat-server 'http://h/?q'", "tamber: --stat-server needs an address such as host, host:port or http://host:port, not 'http://h/?q'"},
        {"--ad-server 127.0.0.1:8080", "tamber: --ad-server needs an address such as http://host:port, not '127.0.0.1:8080'"},
        {"--ad-server http://[::1", "tamber: --ad-server needs an address such as http://host:port, not 'http://[::1'"},
        {"--ad-server 'http://h:1 '", "tamber: --ad-server needs an address such as http://host:port, not 'http://h:1 '"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        std::string output;
        // Removing the server variables stops the environment from adding a second complaint. Each
        // bad argument must give status 2 and exactly one line of output.
        EXPECT_EQ(runCommand("env -u TAMBER_STAT_SERVER -u TAMBER_AD_SERVER " + quoted(besideSelf("tamber")) +
                                 " --headless --frames 1 --data " + quoted(dirs.root() + "data") + " " + c.args,
                             &output),
                  2);
        EXPECT_EQ(output, c.line + "\n");
    }
    // The same checks for the servers named by the environment.
    std::string output;
    // A value from the environment is checked by the same rule, and its message names the
    // variable.
    EXPECT_EQ(runCommand("TAMBER_AD_SERVER=host " + quoted(besideSelf("tamber")) + " --headless --frames 1", &output), 2);
    EXPECT_EQ(output, "tamber: $TAMBER_AD_SERVER needs an address such as http://host:port, not 'host'\n");
}

TEST(Shell, WellFormedServerAddressesAreTaken) {
    TempDirs dirs;
    for (const char* servers : {"--stat-server 127.0.0.1 --ad-server http://127.0.0.1:9",
                                "--stat-server localhost:6866 --ad-server HTTPS://example.com/ads/",
                                "--stat-server http://[::1]:6866/ --ad-server http://host_1.example:65535"}) {
        SCOPED_TRACE(servers);
        std::string output;
        // Each accepted combination runs one demo frame and exits with 0.
        EXPECT_EQ(runCommand(quoted(besideSelf("tamber")) + " --demo --headless --frames 1 --data " +
                                 quoted(dirs.root() + "data") + " " + servers,
                             &output),
                  0)
            << output;
    }
}

namespace {

// The window scenario, run inside Xvfb by the test below.
class TouchProbe : public VXLayer {
public:
    // Uses one-by-one touches, so vxTouchBegan and vxTouchEnded receive single touches.
    static TouchProbe* create() {
        TouchProbe* layer = new TouchProbe();
        layer->init();
        layer->setTouchMode(kVXTouchesOneByOne);
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    // Records the touch in statics that the scenario reads after run() returns. Returning true
    // keeps the touch, and the scenario expects it to end once.
    bool vxTouchBegan(VXTouch* touch, VXEvent*) override {
        s_location = touch->getLocation();
        s_locationInView = touch->getLocationInView();
        ++s_began;
        return true;
    }
    void vxTouchEnded(VXTouch*, VXEvent*) override { ++s_ended; }

    static VXPoint s_location;
    static VXPoint s_locationInView;
    static int s_began;
    static int s_ended;
};
// Reset only at program start, which works because the scenario runs once per child process.
VXPoint TouchProbe::s_location;
VXPoint TouchProbe::s_locationInView;
int TouchProbe::s_began = 0;
int TouchProbe::s_ended = 0;

class WindowApp : public VXApplication {
public:
    bool applicationDidFinishLaunching() override {
        VXDirector* director = VXDirector::sharedDirector();
        director->setOpenGLView(VXEGLView::sharedOpenGLView());
        // An 800 x 480 design, exact fit onto the 400 x 240 window below, so each window pixel
        // maps to 2 design units.
        VXEGLView::sharedOpenGLView()->setDesignResolutionSize(800, 480, kResolutionExactFit);
        director->setAnimationInterval(1.0 / 60);
        VXScene* scene = VXScene::create();
        scene->addChild(TouchProbe::create());
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// Fills either a window event or a left-button event, depending on the type, and queues it for SDL
// to deliver to the given window.
void pushToWindow(Uint32 type, Uint32 windowID, int x, int y, Uint8 windowEvent = 0) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    if (type == SDL_WINDOWEVENT) {
        e.window.windowID = windowID;
        e.window.event = windowEvent;
    } else {
        e.button.windowID = windowID;
        e.button.button = SDL_BUTTON_LEFT;
        // Press and release are told apart only by the type. Any other type becomes a release.
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

void runWindowScenario() {
    // The GL library stays loaded after the window closes (see the shell).
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    // Loads the default GL library, passing null as the path.
    SDL_GL_LoadLibrary(nullptr);

    // Turns headless off so the view opens a real SDL window on the X server.
    VXLaunchOptions::shared().headless = false;
    VXDesktopGLView* view =
        VXDesktopGLView::viewWithFrame(VXRect(0, 0, 400, 240), kVXColorFormatRGB565, GL_DEPTH24_STENCIL8_OES);
    ASSERT_NE(view, nullptr) << "no window on the X server";
    ASSERT_NE(view->context()->getSDLWindow(), nullptr);
    ASSERT_FALSE(view->context()->isHeadless());
    const Uint32 windowID = SDL_GetWindowID(view->context()->getSDLWindow());

    WindowApp app;
    int refreshes = 0;
    // The run loop calls this once per refresh. The press and release go out on consecutive
    // refreshes, and the close goes out on the 20th.
    const int token = VXRunLoop::main().addSource([&] {
        ++refreshes;
        // A click at (100, 60) of the 400 x 240 window: (200, 120) of the 800 x 480 design.
        if (refreshes == 10) pushToWindow(SDL_MOUSEBUTTONDOWN, windowID, 100, 60);
        if (refreshes == 11) pushToWindow(SDL_MOUSEBUTTONUP, windowID, 100, 60);
        if (refreshes == 20) pushToWindow(SDL_WINDOWEVENT, windowID, 0, 0, SDL_WINDOWEVENT_CLOSE);
        // Stops the run after 600 refreshes as a fallback, so a close that is ignored cannot hang
        // the test.
        if (refreshes == 600) VXRunLoop::main().stop();  // never reached when closing works
    });
    // Blocks until the application ends, and returns its exit status.
    const int status = app.run();
    // The lambda captures locals, so it is removed before they go out of scope.
    VXRunLoop::main().removeSource(token);

    EXPECT_EQ(status, 0);
    EXPECT_LT(refreshes, 600) << "closing the window did not end the application";
    EXPECT_EQ(TouchProbe::s_began, 1);
    EXPECT_EQ(TouchProbe::s_ended, 1);
    EXPECT_FLOAT_EQ(TouchProbe::s_locationInView.x, 200) << "design units, y down";
    EXPECT_FLOAT_EQ(TouchProbe::s_locationInView.y, 120) << "design units, y down";
    // Through the director's projection: GL coordinates, y up from the bottom.
    EXPECT_NEAR(TouchProbe::s_location.x, 200, 0.5);
    // The y axis flips within the 480 design height: 480 - 120 = 360.
    EXPECT_NEAR(TouchProbe::s_location.y, 360, 0.5);
    EXPECT_EQ(VXDesktopGLView::sharedEGLView(), nullptr) << "the window is closed";
    // The parent process searches for this line in the child's output.
    std::printf("window scenario: touch at %g,%g in the view after %d refreshes\n", TouchProbe::s_locationInView.x,
                TouchProbe::s_locationInView.y, refreshes);
}

}  // namespace

// The same test binary acts as both parent and child. With VEXA_XVFB_CHILD set, it runs the
// scenario directly.
TEST(XvfbWindow, ClickReachesATargetedHandlerAndClosingExitsZero) {
    if (std::getenv("VEXA_XVFB_CHILD")) {
        runWindowScenario();
        return;
    }
    if (!onPath("xvfb-run") || !onPath("Xvfb")) {
        GTEST_SKIP() << "Xvfb is not installed (xvfb-run, Xvfb): the windowed test cannot run";
    }
    std::string output;
    // -a picks a free display number, and the filter limits the child to this one test.
    const int status = runCommand("env -u SDL_VIDEODRIVER VEXA_XVFB_CHILD=1 xvfb-run -a -s '-screen 0 1024x768x24' " +
                                      quoted(selfPath()) + " --gtest_filter=XvfbWindow.*",
                                  &output);
    // Skips only when Xvfb itself failed and the scenario never reached its printout. Any other
    // failure counts as a real failure.
    if (output.find("window scenario") == std::string::npos &&
        (output.find("Xvfb failed") != std::string::npos || output.find("xvfb-run: error") != std::string::npos)) {
        GTEST_SKIP() << "Xvfb could not start:\n" << output;
    }
    EXPECT_EQ(status, 0) << output;
    EXPECT_NE(output.find("window scenario: touch at 200,120 in the view"), std::string::npos) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}
