#include "Game/GameUILayer.h"
#include "RunSupport.h"

using namespace runtest;

namespace {

class PowerUpsTest : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        putSegments(flatSegment(), flatSegment());
    }
    /** Frames until the sprint timer has counted `calls` times. */
    void sprintCalls(int calls) {
        int guard = 0;
        while (runner()->getFlyCounter() < calls && guard++ < 1000) frame();
    }
};

// A sprint picked up while sprinting restarts the timer only when it is longer than what is
// left: with 30 frames left a one-second sprint restarts at 60, with 90 left nothing changes.
TEST_F(PowerUpsTest, SprintRestartsOnlyWhenLonger) {
    startRun();
    settle();
    Player* p = runner();
    p->doFly(2);
    EXPECT_EQ(p->getFlyFrames(), 120);
    EXPECT_FLOAT_EQ(mapMoveTime, 3.0f);
    sprintCalls(90);
    p->doFly(1);
    EXPECT_EQ(p->getFlyFrames(), 60);
    EXPECT_EQ(p->getFlyCounter(), 0);

    startRun();
    settle();
    p = runner();
    p->doFly(3);
    sprintCalls(90);
    p->doFly(1);
    EXPECT_EQ(p->getFlyFrames(), 180);
    EXPECT_EQ(p->getFlyCounter(), 90);
}

// A state of n frames lasts n + 1 timer calls; the sprint's end always jumps.
TEST_F(PowerUpsTest, SprintEndsWithAJump) {
    startRun();
    settle();
    Player* p = runner();
    p->doFly(1);
    EXPECT_TRUE(p->isInFly());
    EXPECT_FALSE(p->isCanBeHurt());
    sprintCalls(61);
    EXPECT_TRUE(p->isInFly());
    frame();
    EXPECT_FALSE(p->isInFly());
    EXPECT_FLOAT_EQ(mapMoveTime, 1.0f);
    EXPECT_EQ(p->getJumpCount(), 1);
    EXPECT_FLOAT_EQ(p->getDropSpeed(), -16);
    EXPECT_EQ(p->getFlyCounter(), 0);
}

TEST_F(PowerUpsTest, MagnetLengthWithPetSkillThree) {
    struct Case {
        int pet;
        int seconds;
        int expected;
    } cases[] = {{0, 8, 8}, {2, 8, 8}, {2, 10, 11}};
    for (const Case& c : cases) {
        prefs()->setIntegerForKey("FightPetIndex", c.pet);
        startRun();
        runner()->doMagnet(c.seconds);
        EXPECT_EQ(runner()->getMagnetSeconds(), c.expected) << "pet " << c.pet << ", " << c.seconds << " s";
        EXPECT_TRUE(runner()->isInMoney());
        EXPECT_TRUE(runner()->getisInMagnet());
    }
}

TEST_F(PowerUpsTest, BigFormLengthAndPetSkillOne) {
    for (int pet : {0, 1}) {
        prefs()->setIntegerForKey("FightPetIndex", pet);
        startRun();
        Player* p = runner();
        p->doBig(5);
        EXPECT_TRUE(p->isInBig());
        EXPECT_EQ(p->getBigFrames(), pet == 1 ? 660 : 300);
    }
    Player* p = runner();
    frame(650);
    p->doBig(5);  // restarts the timer, keeps the length
    frame(650);
    EXPECT_TRUE(p->isInBig());
    frame(20);
    EXPECT_FALSE(p->isInBig());
}

// With skill 1 the gold state is on for the whole run and the gold item changes nothing;
// otherwise it lasts its seconds.
TEST_F(PowerUpsTest, GoldState) {
    prefs()->setIntegerForKey("FirstSkill", 1);
    startRun();
    EXPECT_TRUE(isChangeIntoGold);
    runner()->doInChangeIntoGold(1);
    frame(70);
    EXPECT_TRUE(isChangeIntoGold);

    prefs()->setIntegerForKey("FirstSkill", 0);
    startRun();
    EXPECT_FALSE(isChangeIntoGold);
    runner()->doInChangeIntoGold(1);
    EXPECT_TRUE(isChangeIntoGold);
    frame(62);
    EXPECT_TRUE(isChangeIntoGold);
    frame();
    EXPECT_FALSE(isChangeIntoGold);
}

// A hit while shielded costs no life; the next one kills a runner with one life.
TEST_F(PowerUpsTest, ShieldTakesOneHit) {
    startRun();
    settle();
    Player* p = runner();
    p->doInProtect();
    EXPECT_TRUE(p->isInProtect());
    p->hurt();
    EXPECT_FALSE(p->isInProtect());
    EXPECT_EQ(p->getLife(), 1);
    EXPECT_FALSE(p->isInDie());
    p->hurt();
    EXPECT_TRUE(p->isInDie());
}

// In the level mode a shield breaks by itself after 1201 frames; while the stock "skill4" lasts
// the next one is raised at once.
TEST_F(PowerUpsTest, LevelModeShieldTimer) {
    for (int stock : {0, 1}) {
        prefs()->setIntegerForKey("skill4", 0);
        startRun(Enumerate::kGameModelLevel);
        settle();
        Player* p = runner();
        prefs()->setIntegerForKey("skill4", stock);
        p->doInProtect();
        frame(1201);
        EXPECT_TRUE(p->isInProtect());
        frame();
        EXPECT_EQ(p->isInProtect(), stock > 0) << "stock " << stock;
        EXPECT_EQ(prefs()->getIntegerForKey("skill4"), 0);
    }
}

// Skill 3: with two jumps allowed the fourth press holds the fall at 1.1 points per frame.
TEST_F(PowerUpsTest, GlideHoldsTheFall) {
    prefs()->setIntegerForKey("FirstSkill", 3);
    startRun();
    settle();
    Player* p = runner();
    p->doJump();
    p->doJump();
    p->doJump();
    p->doJump();
    EXPECT_EQ(p->getJumpCount(), 4);
    int guard = 0;
    while (p->getDropSpeed() <= 0 && guard++ < 100) frame();
    // The cap runs in the timer phase, after the frame's gravity step.
    frame(3);
    EXPECT_FLOAT_EQ(p->getDropSpeed(), 1.1f);
}

// The slowed fall holds the fall at 1.1 points a frame for 101 frames, then drops the speed to
// 0 and lets gravity take over again (0.4, 0.8, 1.2, then a point more each frame).
TEST_F(PowerUpsTest, GlideEndsAfterAHundredAndOneFrames) {
    prefs()->setIntegerForKey("FirstSkill", 3);
    startRun();
    settle();
    Player* p = runner();
    for (int press = 0; press < 4; ++press) p->doJump();
    ASSERT_EQ(p->getJumpCount(), 4);
    // High above the ground and already falling, so that every frame of the glide shows.
    p->setPositionY(400);
    p->setDropSpeed(2);
    frame();  // the frame in which the new selector is first stepped does not call it
    EXPECT_GT(p->getDropSpeed(), 1.1f);
    int held = 0;
    while (held < 200) {
        frame();
        if (p->getDropSpeed() != 1.1f) break;
        ++held;
    }
    EXPECT_EQ(held, 101);
    EXPECT_FLOAT_EQ(p->getDropSpeed(), 0) << "the glide's end stops the fall for a frame";
    const float gravity[] = {0.4f, 0.8f, 1.2f, 2.2f, 3.2f};
    for (float expected : gravity) {
        frame();
        EXPECT_NEAR(p->getDropSpeed(), expected, 1e-5) << "no longer held";
    }
    EXPECT_GT(p->getPositionY(), 50) << "still in the air: the end was not a landing";
}

// Speed steps: step n + 1 at 400 × n metres, one per frame; at an even old step outside the
// gold stretch the background changes.
TEST_F(PowerUpsTest, SpeedStepsByDistance) {
    startRun();
    settle();
    GameUILayer* hud = GameScene::shareUILayer();
    ASSERT_NE(hud, nullptr);
    ASSERT_EQ(baseMapMoveTime, 1);
    hud->addScore(400 * 25 - hud->getMetle() * 25 - 200);
    frame();
    EXPECT_EQ(baseMapMoveTime, 1);
    hud->addScore(200);
    frame();
    EXPECT_EQ(baseMapMoveTime, 2);
    EXPECT_FALSE(GameScene::shareBackgroundLayer()->getIsChanging());
    hud->addScore(400 * 25 * 10);
    frame();
    EXPECT_EQ(baseMapMoveTime, 3) << "at most one step per frame";
    EXPECT_TRUE(GameScene::shareBackgroundLayer()->getIsChanging());
    frame(20);
    EXPECT_EQ(baseMapMoveTime, 11);
    EXPECT_NEAR(runScrollStep(), 9.3f, 1e-4);
}

}  // namespace
