// The director's frame loop driven headless: scene switches, timing, pause, purge, statistics,
// projection and coordinate conversion.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "VXGLSpy.h"
#include "VXManualClock.h"
#include "VXPixels.h"
#include "VXTestGL.h"
#include "vexa.h"

using namespace vexa;
using namespace vexa::testkit;

namespace {

// Every LoggingScene appends "name.event" here, so a test can compare the exact order of lifecycle
// calls, draws and destructions across one loop. SetUp and TearDown clear it.
std::vector<std::string> g_events;
// Each interval the director hands to the application object, in order. IntervalRecorder fills it.
std::vector<double> g_intervals;

// A headless view. It reports GL as ready, counts swaps and ends, and keeps whatever touch
// delegate the director installs so a test can compare it.
class TestView : public VXEGLViewProtocol {
public:
    static int s_swaps;
    static int s_ends;

    // Counts the call, then deletes itself, so the view is gone once the director ends it.
    // Afterwards tests read s_ends, never the object.
    void end() override {
        ++s_ends;
        delete this;
    }
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override { ++s_swaps; }
    void setIMEKeyboardState(bool) override {}
    const VXSize& getDesignResolutionSize() const override { return m_design; }
    VXSize getVisibleSize() const override { return m_design; }
    VXPoint getVisibleOrigin() const override { return m_origin; }
    void setTouchDelegate(EGLTouchDelegate* pDelegate) override { m_delegate = pDelegate; }
    // Passes the rectangle straight to GL, which lets a test read GL_VIEWPORT back and see 800 by
    // 480 from the design size.
    void setViewPortInPoints(float x, float y, float w, float h) override {
        glViewport(static_cast<GLint>(x), static_cast<GLint>(y), static_cast<GLsizei>(w), static_cast<GLsizei>(h));
    }

    EGLTouchDelegate* m_delegate = nullptr;
    VXSize m_design = VXSize(800, 480);
    VXPoint m_origin;
};
int TestView::s_swaps = 0;
int TestView::s_ends = 0;

// A scene that logs each lifecycle call before passing it on to VXScene, and also logs its own
// destruction, so the event list shows when its last reference went.
class LoggingScene : public VXScene {
public:
    // The constructor is private, so make is the only way to build one. It initialises the scene
    // and gives the creation reference to the autorelease pool, leaving only the director's or a
    // transition's references to keep it alive past the next drain.
    static LoggingScene* make(const std::string& name, bool transition = false) {
        LoggingScene* s = new LoggingScene(name, transition);
        s->init();
        s->autorelease();
        return s;
    }
    ~LoggingScene() override { g_events.push_back(m_name + ".destroyed"); }
    // The flag only changes what the director believes; the scene itself does nothing a transition
    // would.
    bool isTransitionScene() const override { return m_transition; }
    void onEnter() override {
        g_events.push_back(m_name + ".onEnter");
        VXScene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        g_events.push_back(m_name + ".onEnterTransitionDidFinish");
        VXScene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        g_events.push_back(m_name + ".onExitTransitionDidStart");
        VXScene::onExitTransitionDidStart();
    }
    void onExit() override {
        g_events.push_back(m_name + ".onExit");
        VXScene::onExit();
    }
    void cleanup() override {
        g_events.push_back(m_name + ".cleanup");
        VXScene::cleanup();
    }
    // Drawing is replaced by a log entry, so "X.draw" marks each loop in which the scene was
    // visited.
    void draw() override { g_events.push_back(m_name + ".draw"); }

private:
    LoggingScene(std::string name, bool transition) : m_name(std::move(name)), m_transition(transition) {}
    std::string m_name;
    bool m_transition;
};

// A per-frame update that records what it saw; its script runs inside the scheduler step.
class Probe : public VXObject {
public:
    void update(float dt) override {
        dts.push_back(dt);
        // Records the running scene as the scheduler step saw it. The first test reads nullptr
        // here, which shows the step runs before the pending scene is switched in.
        runningScenes.push_back(VXDirector::sharedDirector()->getRunningScene());
        if (script) script();
    }
    std::vector<float> dts;
    std::vector<VXScene*> runningScenes;
    std::function<void()> script;
};

// An action that never finishes and counts its steps, so a test can tell a paused action (count
// frozen) from a running one.
class CountingAction : public VXAction {
public:
    static CountingAction* make() {
        CountingAction* a = new CountingAction();
        a->autorelease();
        return a;
    }
    void step(float) override { ++steps; }
    bool isDone() override { return false; }
    int steps = 0;
};

// Adds draws to the global draw counter on each visit. The default of 3 shows in the statistics
// label as "   3".
class DrawCounter : public VXNode {
public:
    void draw() override { g_uNumberOfDraws += draws; }
    unsigned int draws = 3;
};

// The application object as the director sees it: it records every interval applied.
class IntervalRecorder : public VXApplication {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
    void setAnimationInterval(double seconds) override { g_intervals.push_back(seconds); }
};

// The director's statistics labels: 0 frames per second, 1 seconds per frame, 2 draw count.
struct StatsLabels : VXDirector {
    // The pointers to members are formed through this derived name, where the protected labels are
    // reachable, and applied to the shared director itself, so no StatsLabels object is ever
    // built. Index 0, 1 or 2 picks the label listed in the comment above; no other index fits the
    // array.
    static VXLabelAtlas* at(int i) {
        VXLabelAtlas* VXDirector::*const fields[3] = {&StatsLabels::m_pFPSLabel, &StatsLabels::m_pSPFLabel,
                                                      &StatsLabels::m_pDrawsLabel};
        return sharedDirector()->*fields[i];
    }
    // Falls back to "(no label)" so that a missing label fails a text comparison instead of
    // dereferencing null.
    static std::string text(int i) { return at(i) ? at(i)->getString() : "(no label)"; }
};

class DirectorTest : public GLTest {
protected:
    // The application, clock and view exist before the director gets the view. The statistics
    // digits are in the texture cache from the time the view is set, which later tests rely on.
    void SetUp() override {
        GLTest::SetUp();
        g_events.clear();
        g_intervals.clear();
        TestView::s_swaps = TestView::s_ends = 0;
        application = new IntervalRecorder();
        clock = new ManualClock();
        view = new TestView();
        director()->setOpenGLView(view);
    }
    // end only takes effect in the next loop, so one mainLoop carries out the purge, which ends
    // the view too, before the application and clock are deleted. Deleting a nulled application
    // does nothing.
    void TearDown() override {
        VXDirector::sharedDirector()->end();
        VXDirector::sharedDirector()->mainLoop();
        delete application;
        delete clock;
        g_events.clear();
        GLTest::TearDown();
    }

    static VXDirector* director() { return VXDirector::sharedDirector(); }
    // Advances the manual clock first, so the loop measures exactly seconds as its delta. A
    // negative value steps time back.
    void frame(double seconds = 1.0 / 60) {
        clock->advance(seconds);
        director()->mainLoop();
    }
    // Scheduled at priority 0 and not paused. The creation reference goes to the pool, which the
    // next loop drains.
    Probe* addProbe() {
        Probe* p = new Probe();
        director()->getScheduler()->scheduleUpdateForTarget(p, 0, false);
        p->autorelease();
        return p;
    }

    IntervalRecorder* application = nullptr;
    ManualClock* clock = nullptr;
    TestView* view = nullptr;
};

TEST_F(DirectorTest, RunWithSceneEntersAtTheFirstFrameAfterTheSchedulerStep) {
    Probe* probe = addProbe();
    LoggingScene* a = LoggingScene::make("A");
    director()->runWithScene(a);
    // runWithScene only puts the scene on the stack; it becomes the running scene in the first
    // loop. The 1/60 animation interval reaches the application at once.
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(director()->getScenesStackCount(), 1u);
    EXPECT_EQ(g_intervals, std::vector<double>{1.0 / 60});

    frame();
    ASSERT_EQ(probe->runningScenes.size(), 1u);
    EXPECT_EQ(probe->runningScenes[0], nullptr);
    EXPECT_EQ(director()->getRunningScene(), a);
    EXPECT_TRUE(a->isRunning());
    // Entry, transition finish and the draw all happen within that one loop, followed by a single
    // buffer swap.
    EXPECT_EQ(g_events, (std::vector<std::string>{"A.onEnter", "A.onEnterTransitionDidFinish", "A.draw"}));
    EXPECT_EQ(TestView::s_swaps, 1);
    EXPECT_EQ(director()->getTotalFrames(), 1u);
}

TEST_F(DirectorTest, ReplaceCleansUpThePushKeepsAndPopReturns) {
    LoggingScene* a = LoggingScene::make("A");
    director()->runWithScene(a);
    frame();
    CountingAction* action = CountingAction::make();
    // The action runs on A, and its step count later tells whether A was paused or cleaned up.
    a->runAction(action);

    // Push: A exits without cleanup and stays below.
    LoggingScene* b = LoggingScene::make("B");
    director()->pushScene(b);
    EXPECT_FALSE(director()->isSendCleanupToScene());
    g_events.clear();
    frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"A.onExitTransitionDidStart", "A.onExit", "B.onEnter",
                                                  "B.onEnterTransitionDidFinish", "B.draw"}));
    EXPECT_EQ(director()->getScenesStackCount(), 2u);
    // Read after the push's loop, so the next loop's count shows whether the scene under B still
    // steps.
    const int stepsWhilePushed = action->steps;
    frame();
    EXPECT_EQ(action->steps, stepsWhilePushed);  // paused, not removed

    // Pop: B is cleaned up and destroyed, A enters again and its action resumes.
    director()->popScene();
    g_events.clear();
    frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"B.onExitTransitionDidStart", "B.onExit", "B.cleanup",
                                                  "B.destroyed", "A.onEnter", "A.onEnterTransitionDidFinish",
                                                  "A.draw"}));
    EXPECT_EQ(director()->getScenesStackCount(), 1u);
    frame();
    // One loop after the pop, the resumed action has stepped once more.
    EXPECT_EQ(action->steps, stepsWhilePushed + 1);

    // Replace: A is cleaned up (its action removed) and destroyed before C enters.
    director()->replaceScene(LoggingScene::make("C"));
    // Replace asks for cleanup of the outgoing scene, unlike the push above.
    EXPECT_TRUE(director()->isSendCleanupToScene());
    g_events.clear();
    frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"A.onExitTransitionDidStart", "A.onExit", "A.cleanup",
                                                  "A.destroyed", "C.onEnter", "C.onEnterTransitionDidFinish",
                                                  "C.draw"}));
    EXPECT_EQ(director()->getScenesStackCount(), 1u);
}

TEST_F(DirectorTest, TransitionScenesOnlySwapReferences) {
    director()->runWithScene(LoggingScene::make("A"));
    frame();

    // The second argument marks T as a transition. The director then hands A over without calling
    // its exit or cleanup, and only the dropped reference shows, as "A.destroyed".
    director()->replaceScene(LoggingScene::make("T", true));
    g_events.clear();
    frame();
    // The outgoing scene is left to the transition; the transition itself enters.
    EXPECT_EQ(g_events, (std::vector<std::string>{"A.destroyed", "T.onEnter", "T.onEnterTransitionDidFinish",
                                                  "T.draw"}));

    director()->replaceScene(LoggingScene::make("B"));
    g_events.clear();
    frame();
    // Leaving a transition: it exits, but the incoming scene was entered by it.
    EXPECT_EQ(g_events, (std::vector<std::string>{"T.onExitTransitionDidStart", "T.onExit", "T.cleanup",
                                                  "T.destroyed", "B.draw"}));
}

TEST_F(DirectorTest, SceneHandOversAreRefusedWithoutAStackOrAScene) {
    // With nothing on the stack, replace is refused, and the unused B leaves only when the loop
    // drains the pool. A null run, a null push and a pop of an empty stack all leave the stack at
    // zero.
    director()->replaceScene(LoggingScene::make("B"));
    director()->runWithScene(nullptr);
    director()->pushScene(nullptr);
    director()->popScene();
    EXPECT_EQ(director()->getScenesStackCount(), 0u);
    frame();
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(g_events, (std::vector<std::string>{"B.destroyed"}));
}

TEST_F(DirectorTest, PauseKeepsDrawingWithoutSteppingAndResumeMeasuresFromItself) {
    Probe* probe = addProbe();
    LoggingScene* a = LoggingScene::make("A");
    director()->runWithScene(a);
    frame();
    CountingAction* action = CountingAction::make();
    a->runAction(action);
    frame();
    const size_t updates = probe->dts.size();
    const int steps = action->steps;

    director()->pause();
    // A second pause changes nothing: g_intervals below holds a single 0.25.
    director()->pause();
    EXPECT_TRUE(director()->isPaused());
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 0.25);
    const int swaps = TestView::s_swaps;
    g_events.clear();
    // Four paused loops give four swaps and four draws, but no scheduler update and no action
    // step.
    for (int i = 0; i < 4; ++i) frame(0.25);
    EXPECT_EQ(TestView::s_swaps, swaps + 4);
    EXPECT_EQ(g_events, (std::vector<std::string>{"A.draw", "A.draw", "A.draw", "A.draw"}));
    EXPECT_EQ(probe->dts.size(), updates);
    EXPECT_EQ(action->steps, steps);

    // Three seconds pass before resume. Resume restamps the time, so the delta reads zero until
    // the next loop, and that loop's delta is 1/60, not 3 + 1/60.
    clock->advance(3.0);
    director()->resume();
    EXPECT_FALSE(director()->isPaused());
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(director()->getDeltaTime(), 0.0f);
    EXPECT_EQ(g_intervals, (std::vector<double>{1.0 / 60, 0.25, 1.0 / 60}));

    frame();
    ASSERT_EQ(probe->dts.size(), updates + 1);
    // The tolerance of 2e-6 absorbs the float conversion of the double delta.
    EXPECT_NEAR(probe->dts.back(), 1.0 / 60, 2e-6);
    EXPECT_EQ(action->steps, steps + 1);
}

TEST_F(DirectorTest, DeltaTimeFollowsTheClockAndNeverGoesNegative) {
    Probe* probe = addProbe();
    director()->runWithScene(LoggingScene::make("A"));
    frame(0.5);
    EXPECT_NEAR(director()->getDeltaTime(), 0.5, 2e-6);

    frame(-5.0);  // the system clock stepped back
    // A backward step of the clock is clamped to a zero delta instead of a negative one.
    EXPECT_EQ(director()->getDeltaTime(), 0.0f);
    frame();
    EXPECT_NEAR(director()->getDeltaTime(), 1.0 / 60, 2e-6);

    // An unreadable clock gives a still frame and keeps the last stamp.
    clock->setFailing(true);
    frame();
    EXPECT_EQ(director()->getDeltaTime(), 0.0f);
    clock->setFailing(false);
    frame();
    // The last good stamp dates from before the failing loop, so two 1/60 advances have built up:
    // 2/60.
    EXPECT_NEAR(director()->getDeltaTime(), 2.0 / 60, 2e-6);
    // The probe's dt is the same float the director reports.
    EXPECT_EQ(probe->dts.back(), director()->getDeltaTime());
}

TEST_F(DirectorTest, StoppedAnimationDrawsNothingAndKeepsThePool) {
    director()->runWithScene(LoggingScene::make("A"));
    frame();
    // While stopped, the loop neither swaps nor drains the pool.
    director()->stopAnimation();
    VXObject* pending = new VXObject();
    pending->autorelease();
    const int swaps = TestView::s_swaps;
    frame();
    EXPECT_EQ(TestView::s_swaps, swaps);
    EXPECT_EQ(pending->retainCount(), 1u);  // not drained
    // After a restart, the next loop swaps once more.
    director()->startAnimation();
    frame();
    EXPECT_EQ(TestView::s_swaps, swaps + 1);
}

TEST_F(DirectorTest, WithoutAnApplicationObjectTheAnimationStillStarts) {
    // Deleting the application and nulling the fixture's pointer keeps TearDown's delete harmless.
    // The interval set below reaches no application, yet the first loop still swaps.
    delete application;
    application = nullptr;
    director()->runWithScene(LoggingScene::make("A"));
    director()->setAnimationInterval(1.0 / 30);
    EXPECT_TRUE(g_intervals.empty());
    frame();
    EXPECT_EQ(TestView::s_swaps, 1);
}

TEST_F(DirectorTest, EndPurgesTheProcessWideServices) {
    // The statistics digits are in the texture cache since the view was set.
    VXTexture2D* digits = VXTextureCache::sharedTextureCache()->textureForKey("vx_fps_images");
    ASSERT_NE(digits, nullptr);
    // A minimal sheet: a "frames" dictionary holding one empty entry named "frame", bound to the
    // digits texture, so the sprite frame cache has something to purge.
    VXDictionary* frames = VXDictionary::create();
    frames->setObject(VXDictionary::create(), "frame");
    VXDictionary* sheet = VXDictionary::create();
    sheet->setObject(frames, "frames");
    VXSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithDictionary(sheet, digits);
    ASSERT_NE(VXSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("frame"), nullptr);
    VXAnimationCache::sharedAnimationCache()->addAnimation(VXAnimation::create(), "walk");
    // One search path is added; after the end the count is one lower.
    VXFileUtils::sharedFileUtils()->addSearchPath("/nowhere/");
    const size_t searchPaths = VXFileUtils::sharedFileUtils()->getSearchPaths().size();
    VXConfiguration::sharedConfiguration()->setObject("marker", VXString::create("1"));
    // The drawing primitives and the shader cache each hold the plain-colour program.
    vxDrawSolidRect(VXPoint(0, 0), VXPoint(1, 1), vxColor4F{1, 1, 1, 1});
    VXGLProgram* program = VXShaderCache::sharedShaderCache()->programForKey(kVXShader_Position_uColor);
    ASSERT_NE(program, nullptr);
    // The test's own reference keeps the program alive through the purge so its count can be read.
    // At least 3 means the test, the primitives and the shader cache.
    program->retain();
    const unsigned int holders = program->retainCount();
    EXPECT_GE(holders, 3u);

    director()->end();
    frame();

    // After the purge only the test's reference remains. The failure message reports how many
    // other holders there were.
    EXPECT_EQ(program->retainCount(), 1u) << "was held " << holders - 1 << " times";
    program->release();
    EXPECT_EQ(VXTextureCache::sharedTextureCache()->textureForKey("vx_fps_images"), nullptr);
    EXPECT_EQ(VXSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName("frame"), nullptr);
    EXPECT_EQ(VXAnimationCache::sharedAnimationCache()->animationByName("walk"), nullptr);
    EXPECT_EQ(VXFileUtils::sharedFileUtils()->getSearchPaths().size(), searchPaths - 1);
    EXPECT_EQ(VXConfiguration::sharedConfiguration()->getCString("marker"), nullptr);
    // The GL state cache forgot the blending it set: the same pair reaches GL again.
    GLSpy spy;
    // GLSpy counts this call only if it reaches GL, so a count of 1 shows the state cache no
    // longer filters the pair.
    vxGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_EQ(spy.count("BlendFunc"), 1);
}

TEST_F(DirectorTest, EndPurgesAtTheNextLoopAndAFreshDirectorFollows) {
    director()->runWithScene(LoggingScene::make("A"));
    frame();
    VXDirector* old = director();
    // end only marks the director. The scene's exit, cleanup and destruction happen in the next
    // loop, which swaps no buffer and ends the view once.
    old->end();
    g_events.clear();
    const int swaps = TestView::s_swaps;
    frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"A.onExitTransitionDidStart", "A.onExit", "A.cleanup",
                                                  "A.destroyed"}));
    EXPECT_EQ(TestView::s_swaps, swaps);
    EXPECT_EQ(TestView::s_ends, 1);

    // sharedDirector now returns a new director with default state: no scene, view or stats, a
    // 1/60 interval and the 3D projection.
    VXDirector* fresh = director();
    EXPECT_EQ(fresh->getRunningScene(), nullptr);
    EXPECT_EQ(fresh->getTotalFrames(), 0u);
    EXPECT_EQ(fresh->getOpenGLView(), nullptr);
    EXPECT_EQ(fresh->getScenesStackCount(), 0u);
    EXPECT_DOUBLE_EQ(fresh->getAnimationInterval(), 1.0 / 60);
    EXPECT_EQ(fresh->getProjection(), kVXDirectorProjection3D);
    EXPECT_FALSE(fresh->isDisplayStats());
}

namespace {

/** Runs A, holding itself through its own action (only a cleanup lets it go), and pushes B over
 *  it: A is below B, never cleaned up by the push. */
void pushOverASelfHoldingScene(VXDirector* director, const std::function<void()>& frame) {
    LoggingScene* a = LoggingScene::make("A");
    director->runWithScene(a);
    frame();
    a->runAction(VXCallFunc::create(a, nullptr));
    director->pushScene(LoggingScene::make("B"));
    frame();
}

}  // namespace

TEST_F(DirectorTest, EndCleansUpTheScenesPushedUnderTheRunningOne) {
    // The end cleans A like the running scene.
    pushOverASelfHoldingScene(director(), [this] { frame(); });
    // B is running and A is under it. Both are cleaned before either is destroyed, and A gets no
    // exit calls because it already exited on the push.
    director()->end();
    g_events.clear();
    frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"B.onExitTransitionDidStart", "B.onExit", "B.cleanup",
                                                  "A.cleanup", "B.destroyed", "A.destroyed"}));
}

TEST_F(DirectorTest, EndDuringAFadeTakesTheIncomingSceneDownToo) {
    director()->runWithScene(LoggingScene::make("A"));
    frame();
    LoggingScene* b = LoggingScene::make("B");
    // A 0.5-second fade towards B, run by the 3-second loop that follows.
    director()->replaceScene(VXTransitionFade::create(0.5f, b));
    frame(3);
    // B holds itself through an action, as a scene that starts one on coming in does; ending
    // the fade brings it in during the end itself.
    b->runAction(VXRepeatForever::create(VXSequence::create(VXDelayTime::create(1.0f), VXCallFunc::create(b, nullptr), nullptr)));
    // The repeat never ends and its call targets b. The test only checks that b is cleaned up and
    // destroyed after the end's loop, not the order of those events.
    director()->end();
    g_events.clear();
    frame();
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), "B.cleanup"), g_events.end());
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), "B.destroyed"), g_events.end()) << "nothing holds B past the end";
}

TEST_F(DirectorTest, DroppingTheScenesUnderTheTopCleansThemUp) {
    pushOverASelfHoldingScene(director(), [this] { frame(); });
    g_events.clear();
    // Takes effect at once, without a loop: A is cleaned up and destroyed while B stays on top.
    director()->dropScenesUnderTop();
    EXPECT_EQ(g_events, (std::vector<std::string>{"A.cleanup", "A.destroyed"}));
    EXPECT_EQ(director()->getScenesStackCount(), 1u);
    g_events.clear();
    director()->replaceScene(LoggingScene::make("C"));
    frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"B.onExitTransitionDidStart", "B.onExit", "B.cleanup", "B.destroyed",
                                                  "C.onEnter", "C.onEnterTransitionDidFinish", "C.draw"}));
    director()->dropScenesUnderTop();  // nothing under: nothing changes
    EXPECT_EQ(director()->getScenesStackCount(), 1u);
}

TEST_F(DirectorTest, StatisticsRefreshTwiceASecond) {
    VXLabelAtlas* fps = StatsLabels::at(0);
    ASSERT_NE(fps, nullptr);
    director()->setOpenGLView(view);  // the same view: nothing happens
    EXPECT_EQ(StatsLabels::at(0), fps);
    // The labels scale by the design height over 320: 480 / 320 = 1.5. The draw-count label sits
    // at 34 × 1.5 = 51 and the seconds-per-frame label at 17 × 1.5 = 25.5.
    EXPECT_FLOAT_EQ(fps->getScale(), 480.0f / 320);
    EXPECT_FLOAT_EQ(StatsLabels::at(2)->getPositionY(), 34 * 480.0f / 320);
    EXPECT_FLOAT_EQ(StatsLabels::at(1)->getPositionY(), 17 * 480.0f / 320);
    EXPECT_EQ(StatsLabels::text(0), "00.0");

    director()->setDisplayStats(true);
    LoggingScene* scene = LoggingScene::make("A");
    DrawCounter* counter = new DrawCounter();
    scene->addChild(counter, 0);
    counter->release();
    director()->runWithScene(scene);
    int firstRefresh = 0;
    // At 1/60 per loop, half a second is 30 loops. Float accumulation may push the first refresh
    // to loop 31, hence the range checked below.
    for (int i = 1; i <= 70 && firstRefresh == 0; ++i) {
        frame();
        if (StatsLabels::text(0) != "00.0") firstRefresh = i;
    }
    EXPECT_GE(firstRefresh, 30);
    EXPECT_LE(firstRefresh, 31);
    EXPECT_EQ(StatsLabels::text(0), "60.0");
    // The manual clock does not move inside a loop, so the time measured for a frame is zero.
    EXPECT_EQ(StatsLabels::text(1), "0.000");
    // The scene's draws of this frame; the labels draw after their texts are set.
    EXPECT_EQ(StatsLabels::text(2), "   3");
    EXPECT_EQ(g_uNumberOfDraws, 0u);  // reset after every frame

    // A different draw count every frame: the label shows one of them, so it was refreshed
    // exactly once more in the next 31 frames.
    std::vector<std::string> shown;
    for (int i = 1; i <= 31; ++i) {
        // The counts run from 101 to 131 across the 31 loops, so each refresh would show a
        // different count.
        counter->draws = 100 + i;
        frame();
        if (StatsLabels::text(2) != "   3") shown.push_back(StatsLabels::text(2));
    }
    ASSERT_FALSE(shown.empty());
    // Equal entries mean a single refresh. Two entries occur when the refresh falls on the 30th
    // loop and the label is read again after the 31st.
    EXPECT_EQ(std::vector<std::string>(shown.size(), shown[0]), shown);
    EXPECT_LE(shown.size(), 2u);
    EXPECT_EQ(StatsLabels::text(0), "60.0");
}

TEST_F(DirectorTest, StatisticsShowAFrameOfAnyLength) {
    director()->setDisplayStats(true);
    director()->runWithScene(LoggingScene::make("A"));
    frame();
    Probe* jumper = addProbe();
    bool jumped = false;
    // The jump happens inside the scheduler step of one loop only. The seconds-per-frame figure
    // above 9e6 therefore measures time spent within a loop, not between loops.
    jumper->script = [&] {
        if (!jumped) clock->advance(1e7);  // a frame that took 115 days
        jumped = true;
    };
    frame();
    EXPECT_GT(director()->getSecondsPerFrame(), 9e6f);
    frame();
    // The label keeps every digit of the 1e7-second frame, with three decimals.
    EXPECT_EQ(StatsLabels::text(1), "10000000.000");
    EXPECT_EQ(director()->getNotificationNode(), nullptr);
}

TEST_F(DirectorTest, GLDefaultsAndTheFrameClear) {
    // These GL defaults are checked as they stand once the fixture has given the director its
    // view.
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 800);
    EXPECT_EQ(viewport[3], 480);
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    glGetIntegerv(GL_BLEND_DST_RGB, &dst);
    EXPECT_EQ(src, GL_ONE);
    EXPECT_EQ(dst, GL_ONE_MINUS_SRC_ALPHA);
    // The director installed its touch dispatcher as the view's delegate, with dispatching on.
    EXPECT_EQ(view->m_delegate, static_cast<EGLTouchDelegate*>(director()->getTouchDispatcher()));
    EXPECT_TRUE(director()->getTouchDispatcher()->isDispatchEvents());

    // Red first, so the check below proves that the loop's clear wrote opaque black over every
    // pixel, with zero tolerance.
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    director()->setGLDefaultValues();
    director()->runWithScene(LoggingScene::make("A"));
    frame();
    EXPECT_TRUE(regionNear(readFrame(), 0, 0, kSurfaceWidth, kSurfaceHeight, RGBA{0, 0, 0, 255}, 0));

    // The notification node is drawn over the running scene.
    VXScene* note = LoggingScene::make("note");
    director()->setNotificationNode(note);
    g_events.clear();
    frame();
    EXPECT_EQ(g_events, (std::vector<std::string>{"A.draw", "note.draw"}));
    director()->setNotificationNode(nullptr);
}

TEST_F(DirectorTest, ConvertToGLFlipsTheViewAxis) {
    // Here the window size in pixels equals the size in points.
    EXPECT_TRUE(director()->getWinSizeInPixels().equals(director()->getWinSize()));
    EXPECT_TRUE(director()->getVisibleSize().equals(VXSize(800, 480)));

    // The 3D eye distance (h / 1.1566) is not quite where 60 degrees frame the window, so that
    // projection maps the edges of the view a fraction of a unit inwards.
    const struct {
        vxDirectorProjection projection;
        float tolerance;
    } projections[] = {{kVXDirectorProjection2D, 0.01f}, {kVXDirectorProjection3D, 1.0f}};
    for (const auto& p : projections) {
        // Labels any failure inside the loop with the projection's value.
        SCOPED_TRACE(p.projection);
        director()->setProjection(p.projection);
        const struct {
            VXPoint view, gl;
        } cases[] = {{{0, 0}, {0, 480}}, {{800, 480}, {800, 0}}, {{100, 30}, {100, 450}}};
        for (const auto& c : cases) {
            const VXPoint gl = director()->convertToGL(c.view);
            EXPECT_NEAR(gl.x, c.gl.x, p.tolerance);
            EXPECT_NEAR(gl.y, c.gl.y, p.tolerance);
            const VXPoint back = director()->convertToUI(gl);
            EXPECT_NEAR(back.x, c.view.x, p.tolerance / 10);
            EXPECT_NEAR(back.y, c.view.y, p.tolerance / 10);
        }
        // The centre maps to itself in both projections.
        const VXPoint centre = director()->convertToGL(VXPoint(400, 240));
        EXPECT_NEAR(centre.x, 400, p.tolerance / 10);
        EXPECT_NEAR(centre.y, 240, p.tolerance / 10);
    }
}

TEST_F(DirectorTest, CustomProjectionAsksTheDelegate) {
    struct Delegate : VXDirectorDelegate {
        int calls = 0;
        void updateProjection() override { ++calls; }
    } delegate;
    director()->setDelegate(&delegate);
    // Choosing the custom projection calls the delegate's updateProjection exactly once.
    director()->setProjection(kVXDirectorProjectionCustom);
    EXPECT_EQ(delegate.calls, 1);
    EXPECT_EQ(director()->getProjection(), kVXDirectorProjectionCustom);
    // The delegate is a local, so the shared director is given null before the local goes out of
    // scope.
    director()->setDelegate(nullptr);
}

TEST_F(DirectorTest, ClassTypeInfoHashesTheTypeName) {
    unsigned int h = 0;
    // Each byte of the name is folded in by multiplying by 16777619 and then xoring the byte,
    // starting from 0. For the first byte, 'N' (78), h becomes 78.
    for (const char* p = "N4VEXA10VXDIRECTORE"; *p; ++p) h = (h * 16777619u) ^ static_cast<unsigned char>(*p);
    EXPECT_EQ(director()->getClassTypeInfo(), h);
}

TEST_F(DirectorTest, ServiceSettersSwapReferences) {
    VXScheduler* scheduler = new VXScheduler();
    VXScheduler* old = director()->getScheduler();
    // Retained so the old scheduler survives being swapped out and can be put back.
    old->retain();
    director()->setScheduler(scheduler);
    EXPECT_EQ(director()->getScheduler(), scheduler);
    // The creation reference plus the director's.
    EXPECT_EQ(scheduler->retainCount(), 2u);
    director()->setScheduler(scheduler);
    // Setting the same scheduler again leaves the count at 2, so no second reference is taken.
    EXPECT_EQ(scheduler->retainCount(), 2u);
    director()->setScheduler(old);
    old->release();
    // Swapping back released the director's reference, leaving only the creation reference for the
    // release below.
    EXPECT_EQ(scheduler->retainCount(), 1u);
    scheduler->release();
}

}  // namespace
