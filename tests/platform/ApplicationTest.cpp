// The application object: run with a start-up that fails and with one that runs the director
// until the window closes; the director's interval changes reach the frame driver.
#include <gtest/gtest.h>

#include <functional>

#include "PlatformTestSupport.h"
#include "platform/VXApplication.h"
#include "platform/VXDirectorCaller.h"
#include "platform/VXEGLView.h"
#include "platform/linux/VXDesktopGLView.h"
#include "platform/linux/VXDisplayLink.h"
#include "platform/linux/VXLaunchOptions.h"
#include "platform/linux/VXRunLoop.h"
#include "vexa.h"

using namespace vexa;
using namespace vexa::testkit;

namespace {

// Test application whose launch result comes from the callback given to the constructor; it counts
// launches and records every animation interval before passing it on to the base class, so the
// frame driver still receives it.
class TestApp : public VXApplication {
public:
    explicit TestApp(std::function<bool()> launch) : m_launch(std::move(launch)) {}
    // run() acts on this return value: a false result makes run() return nonzero without starting
    // a main loop, as the first test checks.
    bool applicationDidFinishLaunching() override {
        ++launches;
        return m_launch();
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    // Recording comes before forwarding, so intervals.back() is the last value handed on.
    void setAnimationInterval(double interval) override {
        intervals.push_back(interval);
        VXApplication::setAnimationInterval(interval);
    }

    int launches = 0;
    std::vector<double> intervals;

private:
    std::function<bool()> m_launch;
};

class ApplicationTest : public ::testing::Test {
protected:
    // Removes a desktop view left by a test, destroys the shared director caller so the next test
    // gets a fresh one (interval 1, no link), and turns stepping off again.
    void TearDown() override {
        if (VXDesktopGLView::sharedEGLView()) VXDesktopGLView::sharedEGLView()->removeFromSuperview();
        VXDirectorCaller::destroy();
        VXRunLoop::main().setStepped(false);
    }
};

}  // namespace

TEST_F(ApplicationTest, FailedLaunchStartsNoMainLoopAndReportsIt) {
    TestApp app([] { return false; });
    // Constructing the application registers it as the shared application.
    EXPECT_EQ(VXApplication::sharedApplication(), &app);
    // The failing start-up leaves no display link on the main run loop and none held by the
    // caller.
    EXPECT_NE(app.run(), 0);
    EXPECT_EQ(app.launches, 1);
    EXPECT_EQ(VXRunLoop::main().getDisplayLinkCount(), 0u);
    EXPECT_EQ(VXDirectorCaller::sharedDirectorCaller()->getDisplayLink(), nullptr);
}

TEST_F(ApplicationTest, RunDrivesTheDirectorUntilTheWindowClosesThenTheGLViewIsGone) {
    // Headless mode, so the view can be made without a display; the view must exist before run()
    // because the launch callback uses the shared GL view.
    VXLaunchOptions::shared().headless = true;
    VXDesktopGLView* view = VXDesktopGLView::viewWithFrame(VXRect(0, 0, 800, 480), kVXColorFormatRGB565,
                                                           GL_DEPTH24_STENCIL8_OES);
    ASSERT_NE(view, nullptr);
    int swaps = 0;
    // Counts the frames the view presents, bounded by the check after run().
    view->setSwapObserver([&] { ++swaps; });

    // The launch wires the director to the shared GL view, sets a 1/60 s interval (one refresh per
    // frame) and starts an empty scene.
    TestApp app([] {
        VXDirector* director = VXDirector::sharedDirector();
        VXEGLView* glView = VXEGLView::sharedOpenGLView();
        director->setOpenGLView(glView);
        glView->setDesignResolutionSize(800, 480, kResolutionExactFit);
        director->setAnimationInterval(1.0 / 60);
        director->runWithScene(VXScene::create());
        return true;
    });
    VXRunLoop& loop = VXRunLoop::main();
    // Stepped refreshes do not wait for real time, so the ten refreshes run at once.
    loop.setStepped(true);
    int refreshes = 0;
    // Each refresh calls this source; the tenth pushes a window close event, which ends run() with
    // 0.
    const int token = loop.addSource([&] {
        if (++refreshes == 10) pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    });

    EXPECT_EQ(app.run(), 0);
    loop.removeSource(token);

    EXPECT_EQ(app.launches, 1);
    ASSERT_FALSE(app.intervals.empty()) << "the director's startAnimation goes through the application";
    EXPECT_DOUBLE_EQ(app.intervals.back(), 1.0 / 60);
    // One frame at the first layout, then one per refresh until the close is seen; the purge
    // takes the next refresh.
    EXPECT_GE(swaps, 10);
    EXPECT_LE(swaps, 12);
    EXPECT_EQ(VXDesktopGLView::sharedEGLView(), nullptr) << "the window is closed";
    // After the close, the engine view no longer has a ready GL context and no link remains on the
    // run loop.
    EXPECT_FALSE(VXEGLView::sharedOpenGLView()->isOpenGLReady());
    EXPECT_EQ(loop.getDisplayLinkCount(), 0u);
}

// Pausing at refresh 5 sets the caller's interval to 15 refreshes (0.25 s × 60); in the next 60
// refreshes that gives 60 / 15 = 4 frames.
TEST_F(ApplicationTest, PauseChangesTheFrameDriverToFifteenRefreshesPerFrame) {
    VXLaunchOptions::shared().headless = true;
    ASSERT_NE(VXDesktopGLView::viewWithFrame(VXRect(0, 0, 800, 480)), nullptr);
    TestApp app([] {
        VXDirector* director = VXDirector::sharedDirector();
        director->setOpenGLView(VXEGLView::sharedOpenGLView());
        VXEGLView::sharedOpenGLView()->setDesignResolutionSize(800, 480, kResolutionExactFit);
        director->setAnimationInterval(1.0 / 60);
        director->runWithScene(VXScene::create());
        return true;
    });
    VXRunLoop& loop = VXRunLoop::main();
    loop.setStepped(true);
    VXDirector* director = VXDirector::sharedDirector();
    int refreshes = 0;
    unsigned int framesAtPause = 0;
    unsigned int framesPaused = 0;
    const int token = loop.addSource([&] {
        ++refreshes;
        if (refreshes == 5) {
            director->pause();
            framesAtPause = director->getTotalFrames();
        } else if (refreshes == 5 + 60) {
            // Sampled at refresh 65, after 60 refreshes of pause.
            framesPaused = director->getTotalFrames() - framesAtPause;
            EXPECT_EQ(VXDirectorCaller::sharedDirectorCaller()->getInterval(), 15);
            // Ending the director lets run() return 0.
            director->end();
        }
    });
    EXPECT_EQ(app.run(), 0);
    loop.removeSource(token);
    EXPECT_EQ(framesPaused, 4u) << "a paused director draws four frames a second";
}

// The threadsafe style runs each death statement in a fresh process. Asking for the shared
// application with none alive must assert, and so must making a second one while the first is
// alive; the second pattern accepts the assertion text with or without a space after "!".
TEST(ApplicationDeathTest, OneApplicationObjectAtATime) {
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    EXPECT_DEATH(VXApplication::sharedApplication(), "sm_pSharedApplication");
    TestApp first([] { return false; });
    EXPECT_DEATH(TestApp([] { return false; }), "! ?sm_pSharedApplication");
}
