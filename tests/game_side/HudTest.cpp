// The run's HUD: distance, bonus points and their factor, power and the gold stretch, the level
// time bar, the control layouts played by mode and hand, and the versus opponent.
#include "Game/Enemy.h"
#include "SideSupport.h"

using namespace sidetest;
using vexa::VXPoint;
using vexa::ui::LoadingBar;

namespace {

class HudTest : public SideTest {
protected:
    void SetUp() override {
        SideTest::SetUp();
        putLayout("map/UI/MissionMode.ExportJson", missionModeLayout());
    }
    int barPercent(int n) {
        vexa::ui::Widget* holder = hud()->getWidgetByName(("ProgressBar" + std::to_string(n)).c_str());
        vexa::ui::Widget* pro = holder ? holder->getChildByName("Pro") : nullptr;
        return pro ? static_cast<LoadingBar*>(pro)->getPercent() : -1;
    }
};

TEST_F(HudTest, MetresArePixelsOverTwentyFive) {
    startRun();
    GameUILayer* fresh = GameUILayer::create();  // the run's own HUD has scrolled already
    ASSERT_NE(fresh, nullptr);
    GameScene::shareGameScene()->addChild(fresh);
    struct Case {
        int pixels;
        int metres;
    } cases[] = {{24, 0}, {1, 1}, {49, 2}, {1, 3}};
    for (const Case& c : cases) {
        fresh->addScore(c.pixels);
        EXPECT_EQ(fresh->getMetle(), c.metres) << "after " << c.pixels << " more pixels";
        EXPECT_EQ(atlasText(fresh->getWidgetByName("distance")), std::to_string(c.metres));
    }
    EXPECT_FALSE(fresh->endCheck());
    EXPECT_FALSE(fresh->endCheck()) << "the end check never stops the death";
}

// Without a fighting pet the pet skills read (0, 0), so pet skill 0 always applies: 1.08.
TEST_F(HudTest, BonusFactorTruncatesInSinglePrecision) {
    startRun();
    ASSERT_FLOAT_EQ(hud()->getBonusFactor(), 1.08f);
    int start = hud()->getBX();
    hud()->addBX(20);
    EXPECT_EQ(hud()->getBX() - start, 21) << "0 + 21.6";
    EXPECT_EQ(atlasText(hud()->getWidgetByName("show")), std::to_string(hud()->getBX()));

    prefs()->setIntegerForKey("FightPetIndex", 3);  // pet skills 4 and 5
    frame();
    startRun();
    EXPECT_FLOAT_EQ(hud()->getBonusFactor(), 1.0f);
}

TEST_F(HudTest, PowerFillsOutsideLevelsAndStartsTheGoldStretch) {
    startRun(Enumerate::kGameModelStandard);
    hud()->addBX(800);  // 800 / 80 = 10, unscaled by the bonus factor
    EXPECT_FLOAT_EQ(hud()->getPower(), 10.0f);
    EXPECT_EQ(barPercent(1), 10);
    hud()->addBX(7200 - 80);
    EXPECT_FLOAT_EQ(hud()->getPower(), 99.0f);
    EXPECT_FALSE(world()->getIsInGoldScene());
    hud()->addBX(80);
    EXPECT_FLOAT_EQ(hud()->getPower(), 0.0f) << "reset exactly at 100";
    EXPECT_TRUE(world()->getIsInGoldScene());
    hud()->addBX(800);
    EXPECT_FLOAT_EQ(hud()->getPower(), 0.0f) << "no power during the gold stretch";

    frame();
    g_eTaskMode = 4;
    startRun(Enumerate::kGameModelLevel, 0, 1);
    hud()->addBX(8000);
    EXPECT_FLOAT_EQ(hud()->getPower(), 0.0f) << "levels gain no power";
}

TEST_F(HudTest, LevelTimeBarCountsDownItsBudget) {
    startRun(Enumerate::kGameModelLevel, 0, 1);  // level 1: 800 s
    ASSERT_EQ(hud()->getLevelFrameBudget(), 48000);
    // Count on a fresh layer: the run's own has stepped a frame already.
    struct Case {
        int frame;
        int percent;
    } cases[] = {{1, 99}, {24000, 50}, {48000, 0}, {48001, 0}};
    GameUILayer* fresh = GameUILayer::create();
    ASSERT_NE(fresh, nullptr);
    GameScene::shareGameScene()->addChild(fresh);
    fresh->unscheduleUpdate();
    int at = 0;
    for (const Case& c : cases) {
        while (at < c.frame) {
            fresh->update(0);
            ++at;
        }
        EXPECT_EQ(fresh->getProgressPercent(), c.percent) << "frame " << c.frame;
    }

    frame();
    startRun(Enumerate::kGameModelLevel, 0, 4);
    EXPECT_EQ(hud()->getLevelFrameBudget(), 400 * 60);
    frame();
    startRun(Enumerate::kGameModelLevel, 0, 51);
    EXPECT_EQ(hud()->getLevelFrameBudget(), 10000 * 60);

    // A mission index outside the table reads no time rather than past its end.
    for (int mission : {0, 52}) {
        Global::instance()->missionIndex = mission;
        GameUILayer* odd = GameUILayer::create();
        GameScene::shareGameScene()->addChild(odd);
        EXPECT_EQ(odd->getLevelFrameBudget(), 0) << "mission " << mission;
        odd->update(0);
        EXPECT_EQ(odd->getProgressPercent(), 0);
    }
}

TEST_F(HudTest, ControlLayoutsByModeTaskAndHand) {
    struct Case {
        Enumerate::GameModel model;
        int task;
        bool rightHanded;
        std::vector<std::string> played;
    } cases[] = {
        {Enumerate::kGameModelStandard, 4, false, {"NormalMode_left", "Pro1", "pk0", "Task0"}},
        {Enumerate::kGameModelStandard, 4, true, {"NormalMode", "Pro1", "pk0", "Task0"}},
        {Enumerate::kGameModelAdvance, 4, false, {"AttackMode_left", "Pro1", "pk0", "Task0"}},
        {Enumerate::kGameModelLevel, 0, true, {"NormalMode", "Pro2", "pk0", "Task1"}},
        {Enumerate::kGameModelLevel, 2, false, {"AttackMode_left", "Pro2", "pk0", "Task3"}},
        {Enumerate::kGameModelLevel, 3, false, {"NormalMode_left", "Pro2", "pk0", "Task4"}},
    };
    const std::vector<std::string> all = {"NormalMode", "NormalMode_left", "AttackMode", "AttackMode_left",
                                          "Pro1", "Pro2", "Task0", "Task1", "Task3", "Task4", "pk0"};
    for (const Case& c : cases) {
        prefs()->setBoolForKey("Control", c.rightHanded);
        g_eTaskMode = c.task;
        startRun(c.model, 0, 2);
        frame();
        for (const std::string& a : all) {
            bool expected = std::find(c.played.begin(), c.played.end(), a) != c.played.end();
            EXPECT_EQ(played(hud(), a), expected) << a << " in model " << c.model << ", task " << c.task
                                                  << (c.rightHanded ? ", right" : ", left");
        }
    }
}

class VersusTest : public HudTest {};

// The first wait is at least 8 ticks; every scoring tick gives 2, 4, 6, 8 or 20; the first
// tick past 30 s adds 800 to 999 and, when the opponent fails, its points freeze.
TEST_F(VersusTest, OpponentScoresInBurstsAndMayFailEvery30Seconds) {
    bool sawFail = false, sawSurvive = false;
    for (unsigned seed = 1; seed < 60 && !(sawFail && sawSurvive); ++seed) {
        srand(seed);
        startRun(Enumerate::kGameModelWorld);
        GameUILayer* h = hud();
        h->unscheduleAllSelectors();  // ticks by hand, 0.1 s each
        int type = h->getPKerType();
        ASSERT_GE(type, 1);
        ASSERT_LE(type, 5);
        EXPECT_TRUE(played(h, "pk" + std::to_string(type)));
        int last = h->getPKerCurrentPerformance();
        for (int tick = 1; tick <= 298; ++tick) {
            h->WorldSchedule(0.1f);
            int gain = h->getPKerCurrentPerformance() - last;
            last += gain;
            if (tick <= 8) {
                ASSERT_EQ(gain, 0) << "seed " << seed << " tick " << tick;
            }
            ASSERT_TRUE(gain == 0 || gain == 2 || gain == 4 || gain == 6 || gain == 8 || gain == 20)
                << "seed " << seed << " tick " << tick << " gain " << gain;
        }
        // 300 ticks of 0.1 s add up to about 30 s in float; the bonus comes once past 30.
        int bonusTick = 0;
        for (int tick = 299; tick <= 302 && !bonusTick; ++tick) {
            h->WorldSchedule(0.1f);
            int gain = h->getPKerCurrentPerformance() - last;
            last += gain;
            if (gain >= 800) {
                bonusTick = tick;
                EXPECT_LE(gain, 999 + 20);
            }
        }
        ASSERT_NE(bonusTick, 0) << "seed " << seed;
        if (h->getPKerIsDie()) {
            sawFail = true;
            EXPECT_TRUE(played(h, "pkfailed"));
            for (int i = 0; i < 50; ++i) h->WorldSchedule(0.1f);
            EXPECT_EQ(h->getPKerCurrentPerformance(), last) << "a failed opponent's points are final";
        } else {
            sawSurvive = true;
            EXPECT_FALSE(played(h, "pkfailed"));
        }
        EXPECT_EQ(atlasText(static_cast<vexa::ui::Widget*>(h->getWidgetByName("world"))->getChildByName("pkpoints")),
                  std::to_string(h->getPKerCurrentPerformance()));
        frame();
    }
    EXPECT_TRUE(sawFail);
    EXPECT_TRUE(sawSurvive);
}

// The pause freezes the whole run scene, then restarts the opponent's timer alone.
TEST_F(VersusTest, OpponentKeepsScoringWhileThePauseBoardIsUp) {
    startRun(Enumerate::kGameModelWorld);
    settle();
    GameScene::shareGameScene()->pauseCallBack(nullptr);
    frame();
    ASSERT_NE(GameScene::shareGameScene()->getChildByTag(3574), nullptr);
    EXPECT_FALSE(director()->getScheduler()->isTargetPaused(hud()));
    int before = hud()->getPKerCurrentPerformance();
    float runnerX = runner()->getPositionX();
    frame(6 * 60);
    EXPECT_GT(hud()->getPKerCurrentPerformance(), before);
    EXPECT_EQ(runner()->getPositionX(), runnerX) << "the run itself stays paused";
}

}  // namespace

namespace {

class ControlsTest : public HudTest {
protected:
    vexa::ui::Widget* control(const char* name) { return hud()->getWidgetByName(name); }
};

// Buttons act on touch-began; nothing acts while the pause board is up.
TEST_F(ControlsTest, ButtonsActOnTouchBeganUnlessPaused) {
    startRun();
    settle();
    hud()->callBack(control("Slide"), vexa::ui::TOUCH_EVENT_ENDED);
    EXPECT_FALSE(hud()->isSlideHeld());
    hud()->callBack(control("Slide"), vexa::ui::TOUCH_EVENT_BEGAN);
    EXPECT_TRUE(hud()->isSlideHeld());
    hud()->vxTouchEnded(nullptr, nullptr);
    EXPECT_FALSE(hud()->isSlideHeld()) << "any touch end of the layer lets go of the slide";

    float dropSpeed = runner()->getDropSpeed();
    GameScene::shareGameScene()->pauseCallBack(nullptr);
    ASSERT_NE(GameScene::shareGameScene()->getChildByTag(3574), nullptr);
    hud()->callBack(control("Slide"), vexa::ui::TOUCH_EVENT_BEGAN);
    hud()->callBack(control("Jump"), vexa::ui::TOUCH_EVENT_BEGAN);
    EXPECT_FALSE(hud()->isSlideHeld());
    EXPECT_EQ(runner()->getDropSpeed(), dropSpeed) << "no jump under the pause board";
    hud()->callBack(control("Pause"), vexa::ui::TOUCH_EVENT_BEGAN);
    EXPECT_NE(GameScene::shareGameScene()->getChildByTag(3574), nullptr);
}

TEST_F(ControlsTest, PauseButtonAndBackKeyOpenThePauseBoard) {
    startRun();
    hud()->callBack(control("Pause"), vexa::ui::TOUCH_EVENT_BEGAN);
    EXPECT_NE(GameScene::shareGameScene()->getChildByTag(3574), nullptr);
    frame();
    startRun();
    hud()->keyBackClicked();
    EXPECT_NE(GameScene::shareGameScene()->getChildByTag(3574), nullptr);
}

// The held Slide button: down while on the ground, standing in the air, down again on landing;
// its release stands the runner up.
TEST_F(ControlsTest, HeldSlideDucksOnTheGroundOnly) {
    startRun();
    settle();
    Player* p = runner();
    hud()->callBack(control("Slide"), vexa::ui::TOUCH_EVENT_BEGAN);
    frame(2);
    EXPECT_TRUE(p->isInDown());
    p->doJump();
    frame(2);
    EXPECT_EQ(p->getState(), Player::kStateRun) << "stands in the air";
    int guard = 0;
    while (p->getJumpCount() != 0 && guard++ < 120) frame();
    frame();
    EXPECT_TRUE(p->isInDown()) << "down again once landed";
    hud()->vxTouchEnded(nullptr, nullptr);
    EXPECT_EQ(p->getState(), Player::kStateRun);
    frame(2);
    EXPECT_EQ(p->getState(), Player::kStateRun) << "the release stopped the held slide";
}

// A gate over the runner's head forces it down (its standing room is taken) while the room
// stays taken, whatever the Slide button does; it stands up in the first frame the room is free,
// unless the button is held then.
TEST_F(ControlsTest, GateOverheadForcesTheDuckUntilTheRoomIsFree) {
    for (bool holdOn : {false, true}) {
        SCOPED_TRACE(holdOn ? "button held throughout" : "button let go under the gate");
        startRun();
        settle();
        Player* p = runner();
        hud()->callBack(control("Slide"), vexa::ui::TOUCH_EVENT_BEGAN);
        frame(2);
        ASSERT_TRUE(p->isInDown());
        // A gate hanging 60 points up, over the runner: clear of the ducked body, in the way of a
        // standing one. Held in place (no fall) to keep the geometry plain.
        vexa::VXNode* holder = vexa::VXNode::create();
        world()->getMap()->addChild(holder);
        Enemy* gate = Enemy::create();
        gate->setType(2);
        gate->unschedule(schedule_selector(Human::updateDrop));
        gate->setPosition(VXPoint(p->getPositionX() + 40, p->getPositionY() + 60));
        holder->addChild(gate, 1023);
        ASSERT_TRUE(gate->getRect().intersectsRect(p->getStandRect()));
        ASSERT_FALSE(gate->getRect().intersectsRect(p->getRect()));
        // The gate asks for the duck in its timer; the runner's own check follows a frame later.
        frame(4);
        EXPECT_FALSE(p->getCanStand());
        if (!holdOn) {
            hud()->vxTouchEnded(nullptr, nullptr);
            EXPECT_TRUE(p->isInDown()) << "released under the gate: still down";
        }
        int frames = 0;
        while (gate->getRect().intersectsRect(p->getStandRect()) && frames++ < 60) {
            EXPECT_TRUE(p->isInDown());
            frame();
        }
        ASSERT_LT(frames, 60) << "the runner never passed the gate";
        EXPECT_TRUE(p->getCanStand()) << "the frame the room is free";
        EXPECT_EQ(p->isInDown(), holdOn);
        if (holdOn) {
            hud()->vxTouchEnded(nullptr, nullptr);
            EXPECT_EQ(p->getState(), Player::kStateRun) << "and up on the release";
        }
    }
}

// A level run raises a stocked shield at once and counts the daily shield task.
TEST_F(ControlsTest, AutomaticShieldSpendsTheStock) {
    prefs()->setIntegerForKey("skill4", 2);
    prefs()->setIntegerForKey("mrrw_type", 5);
    startRun(Enumerate::kGameModelLevel, 0, 1);
    frame();
    EXPECT_TRUE(runner()->isInProtect());
    EXPECT_EQ(savedInt("skill4"), 1);
    EXPECT_EQ(savedInt("task5"), 1);
    hud()->autoUseProtect();
    EXPECT_EQ(savedInt("skill4"), 1) << "nothing while a shield is up";
}

}  // namespace
