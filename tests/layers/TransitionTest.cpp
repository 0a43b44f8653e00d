// The fade transition on the headless director, frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LayersSupport.h"
#include "VXPixels.h"

using namespace vexa;
using namespace vexa::layerstest;
using namespace vexa::testkit;

namespace {

using Log = std::vector<std::string>;

// Counts its steps while its scene runs (schedules and actions of an entered scene run).
class Ticker : public VXNode {
public:
    void update(float) override { ++ticks; }
    int ticks = 0;
};

// Claims every touch and logs it.
class TapLayer : public VXLayer {
public:
    explicit TapLayer(Log* log) : m_log(log) {
        init();
        setTouchMode(kVXTouchesOneByOne);
        setTouchEnabled(true);
    }
    bool vxTouchBegan(VXTouch*, VXEvent*) override {
        m_log->push_back("tap:began");
        return true;
    }
    void vxTouchEnded(VXTouch*, VXEvent*) override { m_log->push_back("tap:ended"); }

private:
    Log* m_log;
};

struct FrameState {
    int opacity;  // of the fade layer, -1 without one
    bool aVisible, bVisible;
};

class FadeTest : public LayersTest {
protected:
    void SetUp() override {
        LayersTest::SetUp();
        a = LoggingScene::make("A", &log);
        b = LoggingScene::make("B", &log);
        b->retain();
        run(a);
        log.clear();
    }
    void TearDown() override {
        b->release();
        LayersTest::TearDown();
    }
    FrameState state(VXScene* transition) {
        VXNode* fade = transition ? transition->getChildByTag(kSceneFade) : nullptr;
        int opacity = fade ? static_cast<VXLayerColor*>(fade)->getOpacity() : -1;
        return {opacity, a->isVisible(), b->isVisible()};
    }
    Log log;
    LoggingScene* a = nullptr;  // held by the director
    LoggingScene* b = nullptr;  // held by the test as well
};

TEST_F(FadeTest, HalfASecondFadeFromAToB) {
    a->retain();  // to watch it until the hand-over
    Ticker* tickerB = new Ticker();
    b->addChild(tickerB);
    tickerB->scheduleUpdate();
    tickerB->release();

    VXTransitionFade* fade = VXTransitionFade::create(0.5f, b);
    EXPECT_EQ(fade->getOutScene(), a);
    EXPECT_EQ(fade->getInScene(), b);
    EXPECT_EQ(fade->getColor().a, 0);
    director()->replaceScene(fade);
    EXPECT_TRUE(log.empty()) << "nothing happens before the next frame";

    // Frame 1: the transition becomes the running scene and enters B, still invisible.
    frame();
    EXPECT_EQ(director()->getRunningScene(), fade);
    EXPECT_EQ(log, (Log{"A.onExitTransitionDidStart", "B.onEnter"}));
    EXPECT_TRUE(a->isRunning());
    EXPECT_TRUE(b->isRunning());
    FrameState s = state(fade);
    EXPECT_EQ(s.opacity, 0);
    EXPECT_TRUE(s.aVisible);
    EXPECT_FALSE(s.bVisible);

    // The colour layer rises over 0.25 s of action time (its first step is dropped). Fifteen
    // float steps of 1/60 s fall just short of 0.25, so the drawn frames never show it fully
    // opaque: frame 17 has 254 over A; frame 18 crosses the half, swaps the scenes under it and
    // is already on the way down.
    std::vector<FrameState> trace;
    for (int f = 2; f <= 32; ++f) {
        frame();
        ASSERT_EQ(director()->getRunningScene(), fade) << "frame " << f;
        trace.push_back(state(fade));
    }
    auto at = [&trace](int f) { return trace[f - 2]; };
    EXPECT_EQ(at(2).opacity, 0);
    for (int f = 3; f <= 17; ++f) {
        EXPECT_GT(at(f).opacity, at(f - 1).opacity) << "frame " << f;
        EXPECT_TRUE(at(f).aVisible && !at(f).bVisible) << "frame " << f;
    }
    EXPECT_EQ(at(9).opacity, 118);  // 7/60 s of 0.25 s is 119, less the float shortfall
    EXPECT_EQ(at(17).opacity, 254);
    for (int f = 18; f <= 32; ++f) {
        EXPECT_LT(at(f).opacity, at(f - 1).opacity) << "frame " << f;
        EXPECT_TRUE(!at(f).aVisible && at(f).bVisible) << "frame " << f;
    }
    EXPECT_EQ(at(18).opacity, 238);
    EXPECT_EQ(at(32).opacity, 0) << "the sequence ends at frame 32 and calls finish";
    EXPECT_GT(tickerB->ticks, 25) << "B's schedules ran while it was hidden";
    EXPECT_EQ(log, (Log{"A.onExitTransitionDidStart", "B.onEnter"}));

    fade->retain();  // to read it after the director lets go
    frame();
    EXPECT_EQ(director()->getRunningScene(), b) << "frame 33: the hand-over, at the next tick";
    EXPECT_EQ(log, (Log{"A.onExitTransitionDidStart", "B.onEnter", "A.onExit", "B.onEnterTransitionDidFinish",
                        "A.cleanup"}));
    EXPECT_TRUE(a->isVisible()) << "shown again for anyone who keeps it";
    EXPECT_EQ(fade->getChildByTag(kSceneFade), nullptr);
    fade->release();  // the transition was the last holder of A besides this test
    EXPECT_EQ(a->retainCount(), 1u);
    a->release();
    EXPECT_EQ(log.back(), "A.destroyed");

    // The next frame runs B as any scene; it entered exactly once.
    const int ticks = tickerB->ticks;
    frame();
    EXPECT_EQ(tickerB->ticks, ticks + 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "B.onEnter"), 1);
    EXPECT_TRUE(b->isVisible());
}

TEST_F(FadeTest, TouchesReachNobodyDuringTheFade) {
    TapLayer* layer = new TapLayer(&log);
    a->addChild(layer);
    layer->release();
    log.clear();

    down(1, 100, 100);
    EXPECT_EQ(log, Log{"tap:began"});

    director()->replaceScene(VXTransitionFade::create(0.5f, b));
    frame();
    log.clear();
    tap(2, 100, 100);
    up(1, 100, 100);  // a touch that ends during the fade loses its end
    frame();
    EXPECT_TRUE(log.empty());

    for (int i = 0; i < 40 && director()->getRunningScene() != b; ++i) frame();
    ASSERT_EQ(director()->getRunningScene(), b);
    EXPECT_TRUE(director()->getTouchDispatcher()->isDispatchEvents()) << "dispatch is back on after the fade";

    TapLayer* layerB = new TapLayer(&log);
    b->addChild(layerB);
    layerB->release();
    log.clear();
    tap(3, 100, 100);
    EXPECT_EQ(log, (Log{"tap:began", "tap:ended"}));
}

TEST_F(FadeTest, EndingTheDirectorMidFadeFreesBothScenes) {
    director()->replaceScene(VXTransitionFade::create(0.5f, b));
    for (int f = 0; f < 10; ++f) frame();
    b->release();  // only the transition holds it now
    b = LoggingScene::make("B2", &log);
    b->retain();
    log.clear();
    director()->end();
    frame();
    EXPECT_NE(std::find(log.begin(), log.end(), "A.destroyed"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "B.destroyed"), log.end());
    // The end took the view with it; the fixture's tear-down wants one.
    view = new HeadlessView();
    director()->setOpenGLView(view);
}

TEST_F(FadeTest, FadeToTheRunningSceneIsRefused) {
    Ticker* ticker = new Ticker();
    a->addChild(ticker);
    ticker->scheduleUpdate();
    ticker->release();

    VXTransitionFade* fade = VXTransitionFade::create(0.5f, a);
    ASSERT_NE(fade, nullptr) << "created as always";
    EXPECT_EQ(fade->getInScene(), nullptr);
    director()->replaceScene(fade);
    for (int i = 0; i < 4; ++i) frame();

    EXPECT_EQ(director()->getRunningScene(), a);
    EXPECT_TRUE(log.empty()) << "A neither entered again nor was cleaned up";
    EXPECT_TRUE(a->isRunning());
    const int ticks = ticker->ticks;
    frame();
    EXPECT_EQ(ticker->ticks, ticks + 1) << "A's schedules survived";
    EXPECT_TRUE(director()->getTouchDispatcher()->isDispatchEvents());

    // A fade to no scene is refused the same way.
    director()->replaceScene(VXTransitionFade::create(0.5f, nullptr));
    for (int i = 0; i < 4; ++i) frame();
    EXPECT_EQ(director()->getRunningScene(), a);
    EXPECT_TRUE(log.empty());
}

using FadeCreation = LayersTest;

TEST_F(FadeCreation, WithoutARunningSceneTheOutgoingSceneIsEmpty) {
    VXScene* b = VXScene::create();
    VXTransitionFade* fade = VXTransitionFade::create(0.5f, b, vxc3(10, 20, 30));
    ASSERT_NE(fade->getOutScene(), nullptr);
    EXPECT_NE(fade->getOutScene(), b);
    EXPECT_EQ(fade->getOutScene()->getChildrenCount(), 0u);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
    EXPECT_EQ(fade->getColor().r, 10);
    EXPECT_EQ(fade->getColor().b, 30);
    EXPECT_EQ(fade->getColor().a, 0);
    EXPECT_TRUE(fade->isTransitionScene());
}

// Pixels: a scene that is a green colour layer fades through white into a blue one.
TEST_F(FadeTest, PixelsOfAColourLayerAndAFadeHalfWay) {
    VXLayerColor* green = VXLayerColor::create(vxc4(0, 255, 0, 255));
    a->addChild(green);
    VXLayerColor* red = VXLayerColor::create(vxc4(255, 0, 0, 128), 100, 50);
    red->setPosition(VXPoint(10, 20));
    a->addChild(red);
    frame();
    Frame f = readFrame();
    EXPECT_TRUE(regionNear(f, 12, 22, 96, 46, RGBA{128, 127, 0, 255}));  // half red over green
    EXPECT_TRUE(pixelNear(f, 9, 19, RGBA{0, 255, 0, 255}));
    EXPECT_TRUE(pixelNear(f, 110, 70, RGBA{0, 255, 0, 255}));

    b->addChild(VXLayerColor::create(vxc4(0, 0, 255, 255)));
    director()->replaceScene(VXTransitionFade::create(0.5f, b, vxWHITE));
    frame();
    for (int i = 0; i < 8; ++i) frame();  // a quarter of the way: the white is half up
    f = readFrame();
    EXPECT_TRUE(pixelNear(f, 400, 300, RGBA{119, 255, 119, 255}, 4));

    for (int i = 0; i < 8; ++i) frame();  // half way: opaque white over B
    f = readFrame();
    EXPECT_TRUE(regionNear(f, 0, 0, 800, 480, RGBA{255, 255, 255, 255}));

    for (int i = 0; i < 16; ++i) frame();
    f = readFrame();
    EXPECT_TRUE(regionNear(f, 0, 0, 800, 480, RGBA{0, 0, 255, 255}));
}

}  // namespace
