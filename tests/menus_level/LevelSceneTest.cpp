// The level map: road state from the saved levels, clouds, parallax, the run start, rewarded
// videos, entry gating, back navigation and bad layouts.
#include <algorithm>
#include <ctime>

#include "Level/LevelScene.h"
#include "LevelSupport.h"
#include "Public/CustomParticleWidget.h"
#include "Public/OperationGuideLayer.h"
#include "Pet/PetScene.h"
#include "Role/RoleScene.h"
#include "Windows/MountGiftWindow.h"
#include "Windows/SetWindow.h"
#include "Windows/ShopWindow.h"

namespace leveltest {
namespace {

// Distance between neighbouring level buttons on the road; the road-position and pixel tests
// derive their expected x values from it.
const float kLevelStep = 100.0f;
const float kFirstLevelX = 50.0f;

// Road x of level n, counting from 1: level 1 sits at 50, level 2 at 150 and level 51 at 50 + 100
// × 50 = 5050.
float levelX(int n) { return kFirstLevelX + kLevelStep * (n - 1); }

// Each test writes the map's layout, sets the level table and saved keys, then builds and runs the
// scene through open(); helpers find widgets by name in the scene's touch group.
class LevelSceneTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // Background of 800 × 4 pixels whose left and right halves have different colours, so one
        // pixel read tells which half of a tile lies under it; the background test relies on the
        // boundary at x 400.
        put("level_bg.png", testkit::encodePngOf(800, 4, [](int x, int) { return x < 400 ? 0x004000ffu : 0x400040ffu; }));
        // Tests that need more open levels call setLevels again before open().
        setLevels(1);
    }

    /** The 51-row level table and its saved keys with levels 1 .. open active; row n has
     *  mission kind n % 4 and target 10 n. */
    void setLevels(int open, int stars = 0) {
        // Cleared first so repeated calls within one test, as the case loops make, replace the 51
        // rows instead of appending more.
        Tamber::Tools::mLevelInfoVec.clear();
        for (int n = 1; n <= 51; ++n) {
            // With open 3 and stars 2, rows 1–3 are active with 2 stars and rows 4–51 inactive
            // with 0; row 3 gets kind 3 and target 30, which the run-start test reads back from
            // the task globals.
            Tamber::Tools::mLevelInfoVec.push_back(Structure::LevelInfo(n, n <= open, n <= open ? stars : 0, n % 4, 10 * n));
            // The saved key of row 7, for example, is "Level7Active"; table and keys are kept in
            // step.
            prefs()->setBoolForKey(("Level" + std::to_string(n) + "Active").c_str(), n <= open);
        }
    }

    /** The map's layout with `levels` level buttons 100 points apart on a road 800 points wide. */
    void writeLayout(int levels = 51, int clouds = 8) {
        std::vector<W> road;
        for (int n = 1; n <= levels; ++n) {
            // Each button carries a number and three star images; levelChild() finds them by these
            // names.
            road.push_back({"ImageView", "Level_" + std::to_string(n), at(levelX(n), 200),
                            {{"LabelAtlas", "LevelNum", "\"stringValue\":\"" + std::to_string(n) + "\"," + at(10, 40), {}},
                             {"ImageView", "star0", at(0, -20), {}},
                             {"ImageView", "star1", at(20, -20), {}},
                             {"ImageView", "star2", at(40, -20), {}}}});
        }
        // Cloud panels are 600 apart above the buttons; clouds = 0 leaves the road without any.
        for (int n = 1; n <= clouds; ++n) road.push_back({"Panel", "Panel_yun" + std::to_string(n), at(600.0f * n, 400), {}});
        std::vector<W> widgets = headerWidgets();
        // The decoration panels get no position here; the map moves them into its background node
        // and places them itself.
        for (int n = 1; n <= 7; ++n) widgets.push_back({"Panel", "decoration" + std::to_string(n), "", {}});
        widgets.push_back({"Button", "btn_10", at(700, 40), {}});
        widgets.push_back({"Button", "free_vedio_btn", at(740, 40), {}});
        widgets.push_back({"ImageView", "btn_13", at(600, 40), {}});
        widgets.push_back({"ImageView", "btn_14", at(630, 40), {}});
        widgets.push_back({"ImageView", "btn_15", at(660, 40), {}});
        widgets.push_back({"Label", "Label_8", "\"text\":\"\"", {}});
        // Direction 2 with the inner width from roadWidth gives a horizontal scroll over inner −
        // 800 points; anchor and position at 0 make the inner container's x read directly as the
        // road offset.
        widgets.push_back({"ScrollView", "RoadScrollView",
                           "\"width\":800,\"height\":480,\"innerWidth\":" + std::to_string(roadWidth(levels)) +
                               ",\"innerHeight\":480,\"direction\":2,\"anchorPointX\":0,\"anchorPointY\":0," + at(0, 0),
                           road});
        // Each name gets a marker panel in layoutFile, so played() can tell whether the entry and
        // each cloud animation ran.
        std::vector<std::string> anims = {"xuanguan_in", "xuanguan_test"};
        for (int n = 1; n <= 8; ++n) anims.push_back("yun" + std::to_string(n));
        put("Interface/xuanguan.ExportJson", layoutFile(widgets, anims));
    }
    // Inner road width: last button plus 150, e.g. 51 levels give 5050 + 150 = 5200.
    static int roadWidth(int levels) { return static_cast<int>(levelX(levels) + 150); }

    // A fresh layout is written per call so case loops can reopen the map; an already running
    // scene is replaced, otherwise the director starts with this one.
    Tamber::LevelScene* open(int levels = 51, int clouds = 8) {
        writeLayout(levels, clouds);
        VXScene* scene = Tamber::LevelScene::createScene();
        EXPECT_NE(scene, nullptr);
        if (!scene) return nullptr;
        if (running())
            director()->replaceScene(scene);
        else
            director()->runWithScene(scene);
        frame();  // enters the scene; the road takes its position at the scroll view's first update
        // Takes the scene's first child as the level layer.
        return static_cast<Tamber::LevelScene*>(static_cast<VXObject*>(scene->getChildren()->objectAtIndex(0)));
    }
    static Widget* widget(Tamber::LevelScene* s, const char* name) { return s->getTouchGroup()->getWidgetByName(name); }
    static Widget* levelChild(Tamber::LevelScene* s, int n, const char* child) {
        return s->getLevelImages()[n - 1]->getChildByName(child);
    }
    // Builds the per-day video counter key from the local date without zero padding, e.g. a month
    // index of 2 becomes "3"; it has to match the key the scene writes for the same second.
    static std::string videoKey(int64_t seconds) {
        std::time_t t = static_cast<std::time_t>(seconds);
        std::tm local{};
        localtime_r(&t, &local);
        return std::to_string(local.tm_year + 1900) + "_" + std::to_string(local.tm_mon + 1) + "_" +
               std::to_string(local.tm_mday) + "_ad";
    }
    // Whole seconds of the fixture's manual clock, so the key follows clock->advance and not wall
    // time.
    int64_t nowSeconds() const { return clock->nanoseconds() / 1000000000; }
};

TEST_F(LevelSceneTest, FirstLaunchShowsOnlyLevelOneOpenAndTheGuide) {
    // SetUp sets "Teacher" true; false here is what brings up the guide.
    prefs()->setBoolForKey("Teacher", false);
    Tamber::LevelScene* s = open();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->getLevelImages().size(), 51u);
    // Opening the map pushes its own entry onto the back stack.
    EXPECT_EQ(Tamber::Tools::mSceneTagVec.back(), Enumerate::kScreenLevel);

    // Level 1: its box, its number and three grey stars; it takes taps before the entry ends.
    Widget* one = s->getLevelImages()[0];
    // Each button's tag is its level number.
    EXPECT_EQ(one->getTag(), 1);
    EXPECT_TRUE(shows(one, "xuanguan/levelBox.png"));
    // Touch is on for an open level before the entry animation has ended.
    EXPECT_TRUE(one->isTouchEnabled());
    EXPECT_TRUE(levelChild(s, 1, "LevelNum")->isVisible());
    for (const char* star : {"star0", "star1", "star2"}) {
        EXPECT_TRUE(levelChild(s, 1, star)->isVisible()) << star;
        EXPECT_TRUE(shows(levelChild(s, 1, star), "grayStar")) << star;
    }
    // Level 2 onwards: the lock alone.
    for (int n : {2, 3, 51}) {
        Widget* level = s->getLevelImages()[n - 1];
        EXPECT_EQ(level->getTag(), n);
        EXPECT_TRUE(shows(level, "levelLock")) << n;
        EXPECT_FALSE(level->isTouchEnabled()) << n;
        EXPECT_FALSE(levelChild(s, n, "LevelNum")->isVisible()) << n;
        EXPECT_FALSE(levelChild(s, n, "star1")->isVisible()) << n;
    }
    // Level 1 lies within 80 points of the start: the road stays there, no cloud lifts.
    frame();
    EXPECT_NEAR(s->getRoadScrollView()->getInnerContainer()->getPositionX(), 0.0f, 0.01f);
    for (int n = 1; n <= 8; ++n) EXPECT_FALSE(played(s->getTouchGroup(), "yun" + std::to_string(n))) << n;

    // The guide is added to the level layer itself at z 50, centred on the 800 × 480 screen.
    ASSERT_NE(s->getGuideLayer(), nullptr);
    EXPECT_EQ(s->getGuideLayer()->getParent(), s);
    EXPECT_EQ(s->getGuideLayer()->getZOrder(), 50);
    EXPECT_TRUE(s->getGuideLayer()->getPosition().equals(VXPoint(400, 240)));
}

TEST_F(LevelSceneTest, NoGuideOnceTheTutorialIsFinished) {
    Tamber::LevelScene* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getGuideLayer(), nullptr);
}

TEST_F(LevelSceneTest, RoadStandsAtTheLastOpenLevelAndCloudsLiftPerSixLevels) {
    struct Case {
        int open;
        int clouds;
    } cases[] = {{5, 0}, {6, 1}, {11, 1}, {12, 2}, {51, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open);
        setLevels(c.open);
        Tamber::LevelScene* s = open();
        ASSERT_NE(s, nullptr);
        // A second frame lets the scroll view apply the offset the map asked for.
        frame();
        const float inner = static_cast<float>(roadWidth(51));
        // Worked case open 5: (450 − 80) / 5200 × 100 ≈ 7.12 percent, so the inner container
        // should be at −0.0712 × (5200 − 800) ≈ −313.
        const float percent = (levelX(c.open) - 80) / inner * 100;
        EXPECT_NEAR(s->getRoadScrollView()->getInnerContainer()->getPositionX(), -percent / 100 * (inner - 800), 0.5f);
        for (int n = 1; n <= 8; ++n)
            EXPECT_EQ(played(s->getTouchGroup(), "yun" + std::to_string(n)), n <= c.clouds) << "yun" << n;
    }
}

TEST_F(LevelSceneTest, StarsFollowTheLevelsStarCount) {
    for (int stars = 0; stars <= 3; ++stars) {
        SCOPED_TRACE(stars);
        setLevels(3, stars);
        // Five buttons and no clouds keep the layout small; level 2 of the three open ones is
        // checked.
        Tamber::LevelScene* s = open(5, 0);
        ASSERT_NE(s, nullptr);
        for (int i = 0; i < 3; ++i) {
            const char* name = i == 0 ? "star0" : i == 1 ? "star1" : "star2";
            // Star i is yellow while i < stars, e.g. 2 stars make star0 and star1 yellow and star2
            // grey.
            EXPECT_TRUE(shows(levelChild(s, 2, name), i < stars ? "xuanguan/star.png" : "grayStar")) << name;
        }
    }
}

TEST_F(LevelSceneTest, BackgroundFollowsTheRoadAtItsOwnPace) {
    Tamber::LevelScene* s = open();
    ASSERT_NE(s, nullptr);
    // Six tiles of 800 on a visible width of 800.
    EXPECT_FLOAT_EQ(s->getBackgroundRange(), 6 * 800 - 800 - 552);
    // At z −100 the background node draws under the layout.
    ASSERT_EQ(s->getBackgroundNode()->getZOrder(), -100);
    // The decorations moved into the background at their places.
    const VXPoint places[7] = {VXPoint(300, 280),  VXPoint(880, 260),  VXPoint(1460, 170), VXPoint(2040, 280),
                               VXPoint(2620, 240), VXPoint(3200, 240), VXPoint(3780, 240)};
    // Each decoration is found among the background node's children by name; the expected x values
    // step by 580 from 300 while y differs per panel.
    for (int n = 1; n <= 7; ++n) {
        Widget* panel = nullptr;
        VXArray* children = s->getBackgroundNode()->getChildren();
        for (unsigned int i = 0; i < children->count(); ++i) {
            Widget* w = dynamic_cast<Widget*>(static_cast<VXObject*>(children->objectAtIndex(i)));
            if (w && std::string(w->getName()) == "decoration" + std::to_string(n)) panel = w;
        }
        ASSERT_NE(panel, nullptr) << n;
        EXPECT_TRUE(panel->getPosition().equals(places[n - 1])) << n;
        // Moved out of the layout, the panel can no longer be found through the touch group.
        EXPECT_EQ(widget(s, ("decoration" + std::to_string(n)).c_str()), nullptr) << "left the layout";
    }

    // Scrolled over the whole road, the background travels range × (inner − view) / inner.
    s->getRoadScrollView()->scrollToPercentHorizontal(100, 0, false);
    // Two frames give the scroll jump and the background's follow-up time to take effect before
    // the position is read.
    frame(2);
    const float inner = static_cast<float>(roadWidth(51));
    // Worked: −3448 × (5200 − 800) / 5200 ≈ −2917.5.
    const float expected = -s->getBackgroundRange() * (inner - 800) / inner;
    EXPECT_NEAR(s->getBackgroundNode()->getPositionX(), expected, 0.5f);

    // Drawn: the screen's left edge shows the tile column -expected (mod 800).
    director()->drawScene();
    testkit::Frame f = testkit::readFrame();
    // With −expected ≈ 2917, the column is 2917 % 800 = 517, so the pixel at x 2 shows column 519,
    // in the tile's right half, purple.
    const int column = static_cast<int>(-expected) % 800;
    const testkit::RGBA green{0, 64, 0, 255}, purple{64, 0, 64, 255};
    EXPECT_TRUE(testkit::pixelNear(f, 2, 2, column + 2 < 400 ? green : purple, 3));
}

TEST_F(LevelSceneTest, OpenAndLockedLevelsAreDrawn) {
    setLevels(1);
    Tamber::LevelScene* s = open();
    ASSERT_NE(s, nullptr);
    frame();
    director()->drawScene();
    testkit::Frame f = testkit::readFrame();
    // Points 6 left of each button's x at height 206 fall inside its 20 × 20 frame; the box frame
    // is red and the lock frame blue in sheetFrames.
    EXPECT_TRUE(testkit::pixelNear(f, static_cast<int>(levelX(1)) - 6, 206, {255, 0, 0, 255}, 3)) << "level 1's box";
    EXPECT_TRUE(testkit::pixelNear(f, static_cast<int>(levelX(2)) - 6, 206, {0, 0, 255, 255}, 3)) << "level 2's lock";
}

TEST_F(LevelSceneTest, TappingAnOpenLevelSpendsTwoLivesAndStartsItsRun) {
    setLevels(3);
    prefs()->setIntegerForKey("LifeNumber", 2);
    // SelectPerson 4 is expected to come out as kPlayerTypeMerrow in the run's info.
    SelectPerson = 4;
    Tamber::LevelScene* s = open();
    ASSERT_NE(s, nullptr);
    // Straight away, during the entry animation: level buttons take taps at once.
    EXPECT_FALSE(widget(s, "btn_10")->isTouchEnabled());
    tap(s->getLevelImages()[2]);
    EXPECT_EQ(s->getSelectedLevel(), 3);
    // Exactly two lives are enough: 2 − 2 = 0, saved and shown in the header.
    EXPECT_EQ(savedInt("LifeNumber"), 0);
    EXPECT_EQ(childText(s->getTouchGroup(), "ms_3_0", "number"), "0");
    // Level 3's row from setLevels: kind 3 % 4 = 3 and target 10 × 3 = 30.
    EXPECT_EQ(g_eTaskMode, 3);
    EXPECT_EQ(g_nTaskNum, 30);
    // The run is reached through a fade that begins on the next frame.
    frame();
    ASSERT_NE(dynamic_cast<VXTransitionFade*>(running()), nullptr);
    StartGame* run = startedRun();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->getGameInfo().playerType, Enumerate::kPlayerTypeMerrow);
    EXPECT_EQ(run->getGameInfo().gameModel, Enumerate::kGameModelLevel);
    EXPECT_EQ(run->getGameInfo().selectedMissionIndex, 3);
    // Runs the fade to its end so the map leaves within this test.
    frame(40);  // the fade ends and the level map goes
}

TEST_F(LevelSceneTest, TwoTapsBeforeTheNextFramePayOnce) {
    setLevels(3);
    prefs()->setIntegerForKey("LifeNumber", 10);
    Tamber::LevelScene* s = open();
    ASSERT_NE(s, nullptr);
    // Both taps land before any frame; only the first is charged (10 → 8), and the run keeps the
    // first tap's level 1.
    tap(s->getLevelImages()[0]);
    tap(s->getLevelImages()[1]);
    EXPECT_EQ(savedInt("LifeNumber"), 8);
    frame();
    StartGame* run = startedRun();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->getGameInfo().selectedMissionIndex, 1);
    frame(40);  // the fade ends and the level map goes
}

TEST_F(LevelSceneTest, TooFewLivesStartNothing) {
    for (int lives : {1, 0}) {
        SCOPED_TRACE(lives);
        prefs()->setIntegerForKey("LifeNumber", lives);
        // Kind 4 is one no row has (rows use n % 4, so 0..3), so any write by a refused tap would
        // show.
        g_eTaskMode = 4;
        Tamber::LevelScene* s = open();
        ASSERT_NE(s, nullptr);
        // The map scene is kept to check that no fade replaces it.
        VXScene* map = running();
        tap(s->getLevelImages()[0]);
        frame(3);
        EXPECT_EQ(running(), map);
        EXPECT_EQ(savedInt("LifeNumber"), lives);
        EXPECT_EQ(g_eTaskMode, 4);
    }
}

TEST_F(LevelSceneTest, HeaderAndShortcutsWakeWhenTheEntryEnds) {
    prefs()->setBoolForKey("Teacher", false);
    // The guide reads the saved step 1 and, once the entry ends, advances it to 2.
    prefs()->setIntegerForKey("TeacherStep", 1);
    Tamber::LevelScene* s = open();
    ASSERT_NE(s, nullptr);
    // Header buttons and shortcuts all stay off until the entry animation ends.
    const char* names[] = {"ms_1_0", "ms_2_0", "btn_10", "free_vedio_btn", "btn_13", "btn_14", "btn_15"};
    for (const char* name : names) EXPECT_FALSE(widget(s, name)->isTouchEnabled()) << name;
    EXPECT_EQ(widget(s, "btn_13")->getTag(), 130);
    EXPECT_EQ(widget(s, "free_vedio_btn")->getTag(), 170);
    // Twenty frames take the scene past its entry animation.
    frame(20);
    EXPECT_TRUE(played(s->getTouchGroup(), "xuanguan_in"));
    EXPECT_TRUE(played(s->getTouchGroup(), "xuanguan_test"));
    for (const char* name : names) EXPECT_TRUE(widget(s, name)->isTouchEnabled()) << name;
    // The guide was asked for the saved step, which it advances.
    EXPECT_EQ(prefs()->getIntegerForKey("TeacherStep", 0), 2);
}

TEST_F(LevelSceneTest, ShopButtonCarriesParticlesAndShakesEveryThreeAndAHalfSeconds) {
    Tamber::LevelScene* s = open();
    ASSERT_NE(s, nullptr);
    Widget* shop = widget(s, "btn_10");
    CustomParticleWidget* particle = nullptr;
    VXArray* children = shop->getChildren();
    for (unsigned int i = 0; children && i < children->count(); ++i)
        if (!particle) particle = dynamic_cast<CustomParticleWidget*>(static_cast<VXObject*>(children->objectAtIndex(i)));
    ASSERT_NE(particle, nullptr);
    EXPECT_FLOAT_EQ(particle->getScale(), 0.8f);

    // The shake starts when the entry ends: still for 1.5 s, then 10 wiggles of 0.2 s (±10°),
    // again every 3.5 s. Frames are 1/60 s; the first may fall either side of the entry's end.
    int start = 0;
    // Steps until the shop button turns touchable, the sign the entry has ended, for at most 60
    // frames (one second).
    while (!shop->isTouchEnabled() && start < 60) {
        frame();
        ++start;
    }
    ASSERT_LT(start, 60);
    std::vector<float> turn;
    // 420 frames of 1/60 s record seven seconds of rotation, one value per frame.
    for (int i = 0; i < 420; ++i) {
        turn.push_back(shop->getRotation());
        frame();
    }
    // Minimum and maximum rotation over frames [from, to).
    auto span = [&](int from, int to, float* lo, float* hi) {
        *lo = 1e9f;
        *hi = -1e9f;
        for (int i = from; i < to; ++i) {
            *lo = std::min(*lo, turn[i]);
            *hi = std::max(*hi, turn[i]);
        }
    };
    float lo, hi;
    // Frame index ÷ 60 gives seconds; two frames of margin at each boundary absorb the uncertain
    // first frame, e.g. 88 / 60 ≈ 1.47 s ends before the shake at 1.5 s.
    span(2, 88, &lo, &hi);  // 0 .. 1.45 s: still
    EXPECT_NEAR(lo, 0.0f, 0.01f);
    EXPECT_NEAR(hi, 0.0f, 0.01f);
    // Ten wiggles of 0.2 s fill 1.5 .. 3.5 s, reaching about ±10°.
    span(92, 208, &lo, &hi);  // 1.5 .. 3.5 s: shaking
    EXPECT_NEAR(hi, 10.0f, 1.0f);
    EXPECT_NEAR(lo, -10.0f, 1.0f);
    // The 3.5 s period restarts at 3.5 s, so the next still phase lasts until 5.0 s.
    span(212, 298, &lo, &hi);  // 3.55 .. 4.95 s: still again
    EXPECT_NEAR(lo, 0.0f, 0.01f);
    EXPECT_NEAR(hi, 0.0f, 0.01f);
    span(302, 420, &lo, &hi);  // from 5.0 s: the next shake
    EXPECT_NEAR(hi, 10.0f, 1.0f);
}

TEST_F(LevelSceneTest, EachFinishedVideoGivesTwoLivesAndCountsTheDay) {
    prefs()->setIntegerForKey("LifeNumber", 5);
    Tamber::LevelScene* s = open();
    ASSERT_NE(s, nullptr);
    Label* left = dynamic_cast<Label*>(widget(s, "Label_8"));
    ASSERT_NE(left, nullptr);
    // The global freeGoldLabel points at the layout's Label_8 while the map is open.
    EXPECT_EQ(freeGoldLabel, left);
    EXPECT_FALSE(left->isVisible());
    EXPECT_STREQ(left->getStringValue(), "今天剩余次数:3次");

    const std::string today = videoKey(nowSeconds());
    for (int video = 1; video <= 4; ++video) {
        SCOPED_TRACE(video);
        // Pressing starts a video; the counter changes only once runAdSucceedFun calls the
        // completion.
        press(s, &Tamber::LevelScene::buttonTouchCallBack, widget(s, "free_vedio_btn"));
        EXPECT_EQ(savedInt(today.c_str()), video - 1) << "nothing before the video ends";
        ASSERT_TRUE(runAdSucceedFun());
        EXPECT_EQ(savedInt(today.c_str()), video);
        // Each finished video adds 2 lives: 7, 9, 11, 13.
        EXPECT_EQ(savedInt("LifeNumber"), 5 + 2 * video);
        EXPECT_EQ(childText(s->getTouchGroup(), "ms_3_0", "number"), std::to_string(5 + 2 * video));
        EXPECT_EQ(std::string(left->getStringValue()), "今日剩余次数:" + std::to_string(3 - video) + "次");
    }
    EXPECT_FALSE(left->isVisible());

    // The next day counts under its own key from 0.
    clock->advance(24 * 3600);
    // A day later the local date, and therefore the key, must differ.
    const std::string tomorrow = videoKey(nowSeconds());
    ASSERT_NE(tomorrow, today);
    press(s, &Tamber::LevelScene::buttonTouchCallBack, widget(s, "free_vedio_btn"));
    ASSERT_TRUE(runAdSucceedFun());
    EXPECT_EQ(savedInt(tomorrow.c_str()), 1);
    // The previous day's count stays at 4 under its own key.
    EXPECT_EQ(savedInt(today.c_str()), 4);
}

TEST_F(LevelSceneTest, FreeVideoLabelIsForgottenWithTheScene) {
    open();
    ASSERT_NE(freeGoldLabel, nullptr);
    director()->replaceScene(VXScene::create());
    frame(30);
    // Once the map has left, the global no longer points at its label.
    EXPECT_EQ(freeGoldLabel, nullptr);
}

TEST_F(LevelSceneTest, BackRemovesEveryTouchHandlerBeforeLeaving) {
    prefs()->setIntegerForKey("LifeNumber", 10);
    Tamber::LevelScene* s = open();
    ASSERT_NE(s, nullptr);
    frame(20);
    // Three entries from MenuTest's SetUp plus the map's own.
    ASSERT_EQ(Tamber::Tools::mSceneTagVec.size(), 4u);
    // ms_1_0 is the header's back button.
    tap(widget(s, "ms_1_0"));
    // The mode screen (when it can be built) pushes itself over the two remaining entries.
    ASSERT_GE(Tamber::Tools::mSceneTagVec.size(), 2u);
    EXPECT_LE(Tamber::Tools::mSceneTagVec.size(), 3u);
    EXPECT_EQ(Tamber::Tools::mSceneTagVec[0], Enumerate::kScreenLoading);
    EXPECT_EQ(Tamber::Tools::mSceneTagVec[1], Enumerate::kScreenCover);
    // No tap reaches the old map any more.
    tap(s->getLevelImages()[0]);
    // Lives stay at 10: a level tap that still reached a handler would spend two of them.
    EXPECT_EQ(savedInt("LifeNumber"), 10);
}

TEST_F(LevelSceneTest, HeaderAndShortcutsOpenTheirWindows) {
    // Empty layouts are enough for the mount, settings and shop windows to be built.
    putLayout("mount.ExportJson", {});
    putLayout("set.ExportJson", {});
    putLayout("Supply.ExportJson", {});
    prefs()->setIntegerForKey("GoldNumber", 25);
    Tamber::LevelScene* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(childText(s->getTouchGroup(), "ms_4_0", "number"), "25");
    // The countdown label shows its start value.
    EXPECT_EQ(atlasText(widget(s, "AtlasLabel_7")), "3:00");
    // nCalc is the change changeGoldNumber applies: 25 + (−10) = 15, saved and shown.
    nCalc = -10;
    s->changeGoldNumber();
    EXPECT_EQ(savedInt("GoldNumber"), 15);
    EXPECT_EQ(childText(s->getTouchGroup(), "ms_4_0", "number"), "15");
    frame(20);

    tap(widget(s, "btn_15"));
    ASSERT_EQ(childrenOf<Tamber::MountGiftWindow>(s).size(), 1u);
    EXPECT_EQ(childrenOf<Tamber::MountGiftWindow>(s)[0]->getZOrder(), 0);
    // The window takes the screen's touches now; the next buttons are pressed directly.
    press(s, &Tamber::LevelScene::buttonTouchCallBack, widget(s, "ms_2_0"));
    ASSERT_EQ(childrenOf<Tamber::SetWindow>(s).size(), 1u);
    EXPECT_EQ(childrenOf<Tamber::SetWindow>(s)[0]->getZOrder(), 0);
    // The lives button of the header and the shaking shop button open the shop at z 2.
    press(s, &Tamber::LevelScene::buttonTouchCallBack, widget(s, "ms_3_0")->getChildByName("ms_btn"));
    press(s, &Tamber::LevelScene::buttonTouchCallBack, widget(s, "btn_10"));
    std::vector<Tamber::ShopWindow*> shops = childrenOf<Tamber::ShopWindow>(s);
    ASSERT_EQ(shops.size(), 2u);
    for (Tamber::ShopWindow* shop : shops) {
        EXPECT_EQ(shop->getZOrder(), 2);
        EXPECT_EQ(shop->getScreenIndex(), Enumerate::kScreenLevel);
    }
}

TEST_F(LevelSceneTest, RoleAndPetShortcutsReplaceTheMap) {
    for (const char* shortcut : {"btn_13", "btn_14"}) {
        SCOPED_TRACE(shortcut);
        Tamber::LevelScene* s = open();
        ASSERT_NE(s, nullptr);
        // Shortcuts take taps only after the entry ends.
        frame(20);
        if (std::string(shortcut) == "btn_13") {
            expectTapReplacesWith<Tamber::RoleScene>(widget(s, shortcut));
        } else {
            expectTapReplacesWith<Tamber::PetScene>(widget(s, shortcut));
        }
    }
}

TEST_F(LevelSceneTest, MissingLayoutOrWidgetsBuildNoScreenOrAPartialOne) {
    EXPECT_EQ(Tamber::LevelScene::createScene(), nullptr) << "no layout file";
    // The back stack stays at SetUp's three entries when no screen is built.
    EXPECT_EQ(Tamber::Tools::mSceneTagVec.size(), 3u) << "nor a back-stack entry";
    // A layout with no widgets at all.
    put("Interface/xuanguan.ExportJson", layoutFile({}, {}));
    VXScene* scene = Tamber::LevelScene::createScene();
    ASSERT_NE(scene, nullptr);
    director()->runWithScene(scene);
    frame(30);
    auto* s = static_cast<Tamber::LevelScene*>(static_cast<VXObject*>(scene->getChildren()->objectAtIndex(0)));
    EXPECT_TRUE(s->getLevelImages().empty());
    // Level 99 lies outside the 51-row table that SetUp built.
    s->setSelectedLevel(99);
    prefs()->setIntegerForKey("LifeNumber", 5);
    s->gointoGame();  // a level outside the table starts nothing
    // The video reward still adds 2 lives without any label: 5 → 7.
    s->completeVedio();
    frame();
    // No fade started, so the scene is still the running one.
    EXPECT_EQ(running(), scene);
    EXPECT_EQ(savedInt("LifeNumber"), 7);
}

}  // namespace
}  // namespace leveltest
