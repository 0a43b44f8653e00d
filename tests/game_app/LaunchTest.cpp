// The application delegate's start-up over a headless GL view, the online counter across scene
// changes, the background and foreground handlers, and the particle widget drawn for real.
#include "AppDelegate.h"
#include "GameAppSupport.h"
#include "Load/LoadScene.h"
#include "Public/CustomParticleWidget.h"
#include "Public/GlobalSchedule.h"
#include "VXBundleGLTest.h"
#include "VXDrawHelpers.h"
#include "VXFileBytes.h"
#include "VXManualClock.h"
#include "vexa.h"

using namespace tambertest;
using namespace vexa;
using namespace vexa::testkit;
using Tamber::Tools;

namespace {

// A view with no window for the director to draw into. It reports GL as ready and treats buffer
// swaps and keyboard state as no-ops. end() deletes the view, because after launch the director
// owns it and no test frees it.
class HeadlessView : public VXEGLViewProtocol {
public:
    void end() override { delete this; }
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
};

// Each test gets a purged preferences store, reset game tables and a new ManualClock. TearDown
// stops the global schedule, ends the director and runs one more main loop before deleting the
// clock, the same sequence quitAndRelaunch uses.
class LaunchTest : public BundleGLTest {
protected:
    void SetUp() override {
        BundleGLTest::SetUp();
        VXUserDefault::purgeSharedUserDefault();
        resetGameTables();
        clock = new ManualClock();
    }
    void TearDown() override {
        GlobalSchedule::stop();
        VXDirector* director = VXDirector::sharedDirector();
        director->end();
        director->mainLoop();
        delete clock;
        resetGameTables();
        VXUserDefault::purgeSharedUserDefault();
        BundleGLTest::TearDown();
    }

    // One frame means the manual clock advances one frame step, then one pass of the director's
    // main loop runs. The tests run 61 frames wherever they expect one counted online second.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock->advanceFrame();
            VXDirector::sharedDirector()->mainLoop();
        }
    }
    static VXUserDefault* prefs() { return VXUserDefault::sharedUserDefault(); }

    /** Launches over a new headless view of 800 x 480 pixels, which the director then owns. */
    static bool launch(AppDelegate& app) {
        // The view is handed to launch and never deleted here; the director ends it through
        // HeadlessView::end.
        HeadlessView* view = new HeadlessView();
        view->setFrameSize(800, 480);
        return app.launch(view);
    }

    ManualClock* clock = nullptr;
};

}  // namespace

TEST_F(LaunchTest, FirstLaunchRunsTheLoadingSceneOverTheSavedDefaults) {
    // A leftover scene tag and a zero life time go in first, so the checks below show that launch
    // emptied the tags and set mCurLifeTime itself.
    Tools::mSceneTagVec.push_back(Enumerate::kScreenMode);
    mCurLifeTime = 0;
    AppDelegate app;
    ASSERT_TRUE(launch(app));
    frames(1);

    VXDirector* director = VXDirector::sharedDirector();
    VXScene* running = director->getRunningScene();
    ASSERT_NE(running, nullptr);
    ASSERT_EQ(running->getChildrenCount(), 1u);
    // The running scene has exactly one child, and that child must be the loading scene's node.
    EXPECT_NE(dynamic_cast<Tamber::LoadScene*>(static_cast<VXNode*>(running->getChildren()->objectAtIndex(0))),
              nullptr);
    EXPECT_TRUE(director->getWinSize().equals(VXSize(800, 480)));
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_NEAR(director->getAnimationInterval(), 1.0 / 60, 1e-9);

    // A first launch over an empty store writes the starting life count and the init flag.
    EXPECT_EQ(prefs()->getIntegerForKey("LifeNumber"), 30);
    EXPECT_TRUE(prefs()->getBoolForKey("init"));
    // Emptied at start-up, then the loading screen pushed its own index.
    ASSERT_EQ(Tools::mSceneTagVec.size(), 1u);
    EXPECT_EQ(Tools::mSceneTagVec[0], Enumerate::kScreenLoading);
    EXPECT_EQ(Tools::mLevelInfoVec.size(), 51u);
    EXPECT_EQ(Tools::mNormalMissionVec.size(), 25u);
    EXPECT_EQ(Tools::mPKResultVec.size(), 6u);
    ASSERT_EQ(Tools::mRankForLevelVec.size(), 10u);
    ASSERT_EQ(Tools::mRankForWorldVec.size(), 10u);
    EXPECT_EQ(Tools::mRankForLevelVec[0].name, "自己");
    for (const auto& row : Tools::mRankForWorldVec) EXPECT_EQ(row.score, 0);
    EXPECT_EQ(app.levelRankNames().size(), 10u);
    EXPECT_NE(GlobalSchedule::m_pSchedule, nullptr);
    EXPECT_EQ(mCurLifeTime, 180);
}

// 61 frames count one second, which is also saved as olTimes. A replaceScene does not reset the
// count. While g_bOpenOnlineReward is false, 120 frames add nothing.
TEST_F(LaunchTest, OnlineSecondsCountAcrossScenesAndStopAtAnHour) {
    AppDelegate app;
    ASSERT_TRUE(launch(app));
    frames(61);
    EXPECT_EQ(g_OnLineTime, 1);
    EXPECT_EQ(prefs()->getIntegerForKey("olTimes"), 1);

    VXDirector::sharedDirector()->replaceScene(VXScene::create());
    frames(60);
    EXPECT_EQ(g_OnLineTime, 2) << "a scene change does not interrupt the count";

    Tools::g_bOpenOnlineReward = false;
    frames(120);
    EXPECT_EQ(g_OnLineTime, 2);
    Tools::g_bOpenOnlineReward = true;

    // Starting at 3598, the 300 frames cover five seconds, which would give 3603. The count stops
    // at the hour, 3600, and the saved value stops there too.
    g_OnLineTime = 3598;
    frames(300);
    EXPECT_EQ(g_OnLineTime, 3600);
    EXPECT_EQ(prefs()->getIntegerForKey("olTimes"), 3600);
}

TEST_F(LaunchTest, BackgroundPausesAndSavesTheOnlineTime) {
    AppDelegate app;
    ASSERT_TRUE(launch(app));
    frames(61);
    VXDirector* director = VXDirector::sharedDirector();

    // Going to the background pauses the director and saves the count under "OnLineTime", a
    // different key from the "olTimes" the tick writes.
    app.applicationDidEnterBackground();
    EXPECT_TRUE(director->isPaused());
    EXPECT_EQ(prefs()->getIntegerForKey("OnLineTime"), 1);
    // 120 frames while paused leave the count at 1. After the foreground call, 61 more frames
    // bring it to 2.
    for (int i = 0; i < 120; ++i) {
        clock->advanceFrame();
        director->mainLoop();
    }
    EXPECT_EQ(g_OnLineTime, 1) << "the schedule stops with the director";

    app.applicationWillEnterForeground();
    EXPECT_FALSE(director->isPaused());
    frames(61);
    EXPECT_EQ(g_OnLineTime, 2);
}

namespace {

/** Local seconds since the epoch of a calendar day at 10:00. */
int64_t localMorning(int year, int month, int day) {
    // tm_isdst = -1 lets mktime decide daylight saving for the day. Ten in the morning keeps a
    // 24-hour step on the next calendar day even when a one-hour clock change falls in between.
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 10;
    t.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&t));
}

}  // namespace

// A quit and a launch again on the same data folder: the day's online time goes on from what
// the last launch saved, before the first tick could save over it; on the next day it starts
// from 0 (the day's sign-in then clears the saved count).
TEST_F(LaunchTest, TodaysOnlineTimeOutlastsARelaunch) {
    // Subtracts the clock's current whole seconds, so after the advance the clock reads that local
    // morning in seconds.
    clock->advance(static_cast<double>(localMorning(2024, 5, 10) - clock->nanoseconds() / 1000000000));
    AppDelegate app;  // the one application object a process has
    // Mimics a process ending and a new one starting on the same data folder. It stops the
    // schedule, ends the director, purges the store and resets the statics. The online count must
    // be 0 before launch, so any later value was read from the store at launch.
    auto quitAndRelaunch = [&] {
        // What a process's end and a new one's start do to the game's statics and the store.
        GlobalSchedule::stop();
        VXDirector::sharedDirector()->end();
        VXDirector::sharedDirector()->mainLoop();
        VXUserDefault::purgeSharedUserDefault();
        resetGameTables();
        EXPECT_EQ(g_OnLineTime, 0);
        return launch(app);
    };

    ASSERT_TRUE(launch(app));
    // Signed in today, as the cover's sign-in window records it, and five minutes online.
    prefs()->setIntegerForKey("CurDays", Tools::getApplicationRunDay());
    g_OnLineTime = 300;
    // 301 frames count five seconds on top of the 300, giving 305.
    frames(5 * 60 + 1);
    ASSERT_EQ(prefs()->getIntegerForKey("olTimes"), 305);

    ASSERT_TRUE(quitAndRelaunch());
    EXPECT_EQ(g_OnLineTime, 305) << "read back at launch";
    frames(61);
    EXPECT_EQ(g_OnLineTime, 306);
    EXPECT_EQ(prefs()->getIntegerForKey("olTimes"), 306);

    // One day later the relaunch starts at 0, and 61 frames then save 1.
    clock->advance(24 * 3600);
    ASSERT_TRUE(quitAndRelaunch());
    EXPECT_EQ(g_OnLineTime, 0) << "yesterday's time is not today's";
    frames(61);
    EXPECT_EQ(prefs()->getIntegerForKey("olTimes"), 1);

    // A saved count beyond the hour (written by hand) is read as the hour.
    prefs()->setIntegerForKey("CurDays", Tools::getApplicationRunDay());
    // A saved count above the hour is read back at launch as exactly 3600.
    prefs()->setIntegerForKey("olTimes", 99999);
    ASSERT_TRUE(quitAndRelaunch());
    EXPECT_EQ(g_OnLineTime, 3600);
}

namespace {

// Builds a particle description as XML plist text, with ten particles, white at start and finish,
// a start size of 20 and the texture spark.png.
std::string particlePlist() {
    const char* entries[][2] = {
        {"maxParticles", "<integer>10</integer>"},      {"duration", "<real>-1</real>"},
        {"emitterType", "<integer>0</integer>"},        {"particleLifespan", "<real>0.1</real>"},
        {"blendFuncSource", "<integer>1</integer>"},
        {"blendFuncDestination", "<integer>771</integer>"}, {"startColorRed", "<real>1</real>"},
        {"startColorGreen", "<real>1</real>"},          {"startColorBlue", "<real>1</real>"},
        {"startColorAlpha", "<real>1</real>"},          {"finishColorRed", "<real>1</real>"},
        {"finishColorGreen", "<real>1</real>"},         {"finishColorBlue", "<real>1</real>"},
        {"finishColorAlpha", "<real>1</real>"},         {"startParticleSize", "<real>20</real>"},
        {"finishParticleSize", "<real>-1</real>"},      {"textureFileName", "<string>spark.png</string>"},
    };
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
    // Each entry is written as its key element followed by its value element on one line.
    for (const auto& e : entries) s += std::string("<key>") + e[0] + "</key>" + e[1] + "\n";
    return s + "</dict>\n</plist>\n";
}

// Steps the particle system's own update for a few frames and draws the widget.
Frame drawWidgetAfterSteps(CustomParticleWidget* widget) {
    // Updates the director's scheduler ten times at 1/60 s directly, without the main loop or the
    // manual clock, so the system emits before the single render.
    VXScheduler* scheduler = VXDirector::sharedDirector()->getScheduler();
    for (int i = 0; i < 10; ++i) scheduler->update(1.0f / 60);
    return renderNode(widget);
}

}  // namespace

TEST_F(LaunchTest, ParticleWidgetDrawsItsEffect) {
    put("spark.png", encodePng(4, 4, rgbaPixels(16, 255, 255, 255)));
    put("fx.plist", particlePlist());

    CustomParticleWidget* shown = CustomParticleWidget::create();
    ASSERT_NE(shown, nullptr);
    shown->setParticlePlist("fx.plist");
    EXPECT_EQ(shown->getParticlePlist(), "fx.plist");
    shown->setPosition(VXPoint(100, 100));
    shown->onEnter();
    Frame frame = drawWidgetAfterSteps(shown);
    // The checked 8 x 8 square is centred on the emitter at (100, 100), inside the 20-pixel white
    // particles, with a tolerance of 8. A pixel at (300, 300) lies outside every particle and must
    // stay black.
    EXPECT_TRUE(regionNear(frame, 96, 96, 8, 8, {255, 255, 255, 255}, 8));
    EXPECT_TRUE(pixelNear(frame, 300, 300, {0, 0, 0, 255}));
    shown->onExit();

    CustomParticleWidget* empty = CustomParticleWidget::create();
    empty->setPosition(VXPoint(100, 100));
    empty->onEnter();
    frame = drawWidgetAfterSteps(empty);
    // A widget with no description draws nothing around its position. Asking it to load a missing
    // file leaves its plist name empty.
    EXPECT_TRUE(regionNear(frame, 80, 80, 40, 40, {0, 0, 0, 255})) << "nothing without a description";
    empty->setParticlePlist("missing.plist");
    EXPECT_EQ(empty->getParticlePlist(), "");
    empty->onExit();
}

TEST_F(LaunchTest, ParticleWidgetGivesUpItsSystemOnce) {
    CustomParticleWidget* widget = CustomParticleWidget::create();
    VXParticleSystemQuad* particles = widget->getParticleSystem();
    ASSERT_NE(particles, nullptr);
    // The widget holds its particle system as the child with tag -1.
    EXPECT_EQ(widget->getNodeByTag(-1), particles);
    // The extra retain keeps the system alive after removal, so the retain count can be checked.
    // The release at the end balances it.
    particles->retain();
    const unsigned int held = particles->retainCount();
    widget->removeAllChildren();
    // The first removal drops exactly one reference and clears the widget's pointer. A second
    // removal finds nothing and changes no count.
    EXPECT_EQ(particles->retainCount(), held - 1);
    EXPECT_EQ(widget->getParticleSystem(), nullptr);
    widget->removeAllChildren();
    EXPECT_EQ(particles->retainCount(), held - 1);
    widget->setParticlePlist("fx.plist");  // nothing left to load into: logged, no crash
    particles->release();
}

TEST_F(LaunchTest, FrameAnimationsFromTheSpriteFrameCache) {
    // A 12 x 4 texture is cut into three 4 x 4 frames. Frame i starts at x = (i - 1) * 4, so run1
    // starts at 0, run2 at 4 and run3 at 8.
    put("run.png", encodePng(12, 4, rgbaPixels(48, 200, 100, 50)));
    std::string sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict><key>frames</key><dict>";
    for (int i = 1; i <= 3; ++i) {
        sheet += "<key>run" + std::to_string(i) + ".png</key><dict><key>x</key><real>" + std::to_string((i - 1) * 4) +
                 "</real><key>y</key><real>0</real><key>width</key><real>4</real><key>height</key><real>4</real>"
                 "<key>originalWidth</key><integer>4</integer><key>originalHeight</key><integer>4</integer></dict>";
    }
    sheet += "</dict><key>metadata</key><dict><key>format</key><integer>0</integer><key>textureFileName</key>"
             "<string>run.png</string></dict></dict>\n</plist>\n";
    put("run.plist", sheet);
    VXSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("run.plist");

    // Three frames of 0.1 s make a 0.3 s animation played once, and its third frame is the cached
    // run3.png.
    VXAnimate* once = Tools::getAnimate("run%d.png", 3, 0.1f);
    ASSERT_NE(once, nullptr);
    VXAnimation* animation = once->getAnimation();
    ASSERT_EQ(animation->getFrames()->count(), 3u);
    EXPECT_NEAR(once->getDuration(), 0.3f, 1e-5);
    EXPECT_EQ(animation->getLoops(), 1u);
    EXPECT_EQ(static_cast<VXAnimationFrame*>(animation->getFrames()->objectAtIndex(2))->getSpriteFrame(),
              VXSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("run3.png"));

    VXAnimate* forever = Tools::getAnimate("run%d.png", 2, 0.05f, true);
    ASSERT_NE(forever, nullptr);
    EXPECT_EQ(forever->getAnimation()->getLoops(), 4294967295u);

    // Asking for four frames looks up run4.png, which the sheet lacks, so getAnimate returns
    // nullptr instead of a shorter animation.
    EXPECT_EQ(Tools::getAnimate("run%d.png", 4, 0.1f), nullptr) << "a missing frame refuses the animation";
}
