#include <cmath>
#include <vector>

#include "Game/GameProp.h"
#include "RunSupport.h"

using namespace runtest;
using vexa::VXPoint;

namespace {

class RunnerPhysicsTest : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        putSegments(flatSegment(), flatSegment());
    }
};

// On the ground the runner re-lands every frame: the gravity step sinks it by 0.4 into the
// top, which lifts it back, so the drop speed stays 0.4 and no landing event is raised.
TEST_F(RunnerPhysicsTest, StandingRunnerKeepsADropSpeedOfFourTenths) {
    startRun();
    settle();
    Player* p = runner();
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->getPositionY(), 50);
    EXPECT_FLOAT_EQ(p->getDropSpeed(), 0.4f);
    EXPECT_EQ(p->getState(), Player::kStateRun);
    EXPECT_EQ(p->getJumpCount(), 0);
}

// -16 per frame, one point less each frame, and the gentler 0.4 ramp across the top of the
// arc: the first jump rises 16 + 15 + … + 1 + 0.6 + 0.2 = 136.8 points.
TEST_F(RunnerPhysicsTest, JumpArcAndMultipleJumps) {
    startRun();
    settle();
    Player* p = runner();
    p->doJump();
    EXPECT_EQ(p->getJumpCount(), 1);
    EXPECT_FLOAT_EQ(p->getDropSpeed(), -16);
    float apex = 0;
    int frames = 0;
    while (frames < 60) {
        frame();
        ++frames;
        apex = std::max(apex, p->getPositionY());
        if (p->getJumpCount() == 0) break;
    }
    EXPECT_NEAR(apex - 50, 136.8f, 1e-3);
    EXPECT_EQ(p->getJumpCount(), 0) << "a landing resets the jump count";
    EXPECT_FLOAT_EQ(p->getPositionY(), 50);

    // Two jumps allowed: the second jumps with -12, the third press does nothing.
    p->doJump();
    frame(3);
    p->doJump();
    EXPECT_EQ(p->getJumpCount(), 2);
    EXPECT_FLOAT_EQ(p->getDropSpeed(), -12);
    p->doJump();
    EXPECT_EQ(p->getJumpCount(), 3);
    EXPECT_FLOAT_EQ(p->getDropSpeed(), -12) << "a press beyond the limit never jumps";
}

TEST_F(RunnerPhysicsTest, ExtraJumpsBySkill) {
    struct Case {
        int skill;
        int maxJumps;
    } cases[] = {{0, 2}, {7, 3}, {9, 4}};
    for (const Case& c : cases) {
        prefs()->setIntegerForKey("FirstSkill", c.skill);
        startRun();
        EXPECT_EQ(runner()->getMaxJumps(), c.maxJumps) << "skill " << c.skill;
    }
}

// Presses in a row from the ground: the first jumps with -16, the second with -12, a third or
// fourth allowed by skill 7 or 9 with -10; a press beyond the limit never jumps, and only the
// fourth press overall starts the slowed fall, when the character has skill 3.
TEST_F(RunnerPhysicsTest, ExtraPressesBySkill) {
    struct Case {
        int first, second;
        std::vector<float> speeds;  // the drop speed after each press
        bool glides;
    } cases[] = {
        {0, 0, {-16, -12, -12, -12}, false},
        {3, 0, {-16, -12, -12, -12}, true},       // the third press does nothing, the fourth glides
        {7, 0, {-16, -12, -10, -10}, false},      // the third jumps
        {7, 3, {-16, -12, -10, -10}, true},       // and the fourth glides
        {9, 3, {-16, -12, -10, -10, -10}, false}, // the fourth jumps, the fifth neither jumps nor glides
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "skills " << c.first << ", " << c.second);
        prefs()->setIntegerForKey("FirstSkill", c.first);
        prefs()->setIntegerForKey("SecondSkill", c.second);
        startRun();
        settle();
        Player* p = runner();
        for (size_t press = 0; press < c.speeds.size(); ++press) {
            p->doJump();
            EXPECT_EQ(p->getJumpCount(), static_cast<int>(press) + 1);
            EXPECT_FLOAT_EQ(p->getDropSpeed(), c.speeds[press]) << "press " << press + 1;
        }
        // Falling fast from high up: only a glide holds the fall at 1.1.
        p->setPositionY(400);
        p->setDropSpeed(5);
        frame(3);
        EXPECT_EQ(p->getDropSpeed() == 1.1f, c.glides) << p->getDropSpeed();
    }
}

// A fall of exactly 1 point per frame ends without a landing event; 1.01 raises one (seen
// here through the jump count, which only the landing event resets).
TEST_F(RunnerPhysicsTest, LandingEventNeedsAFallFasterThanOnePoint) {
    startRun();
    settle();
    Player* p = runner();
    for (float speed : {1.01f, 1.0f}) {
        p->doJump();
        ASSERT_EQ(p->getJumpCount(), 1);
        p->setPositionY(50.5f);
        p->setDropSpeed(speed);
        p->updateDrop(0);
        EXPECT_FLOAT_EQ(p->getPositionY(), 50);
        EXPECT_EQ(p->getJumpCount(), speed > 1 ? 0 : 1) << "drop speed " << speed;
        EXPECT_FLOAT_EQ(p->getLandY(), 50);
    }
}

// Walls: one whose top is 5 points above the moved feet is walked over, 6 points block, and
// the body's right edge then rests on the wall's left edge (the wall list moves it 1 left).
TEST_F(RunnerPhysicsTest, WallsBlockFromSixPointsUp) {
    for (int height : {55, 56}) {
        putSegments(segment({{"collision", {{0, 0, 1620, 50}}}, {"collision1", {{800, 0, 100, height}}}}), flatSegment());
        startRun();
        settle();
        Player* p = runner();
        p->setPosition(VXPoint(760, 50));
        p->setDropSpeed(0);
        world()->createRect();
        p->updateMove(10);
        if (height == 55)
            EXPECT_FLOAT_EQ(p->getPositionX(), 770) << "a step of 5 is walked over";
        else
            EXPECT_FLOAT_EQ(p->getPositionX(), 800 - 1 - 32) << "a wall of 6 stops the body at its left edge";
    }
}

TEST_F(RunnerPhysicsTest, RectanglesGrowInTheBigFormAndHalveWhileDown) {
    startRun();
    settle();
    Player* p = runner();
    p->setPosition(VXPoint(300, 60));
    EXPECT_TRUE(sameRect(p->getRect(), vexa::VXRect(284, 60, 48, 80)));
    EXPECT_TRUE(sameRect(p->getFightRect(), vexa::VXRect(284, -20, 288, 280)));
    EXPECT_TRUE(sameRect(p->getStandRect(), vexa::VXRect(279, 60, 48, 80)));
    p->doDown();
    EXPECT_TRUE(sameRect(p->getRect(), vexa::VXRect(284, 60, 48, 40)));
    p->doRun();
    p->setIsInBig(true);
    EXPECT_TRUE(sameRect(p->getRect(), vexa::VXRect(276, 60, 72, 120)));
}

// The death test after the frame's step: a screen x below −48 or a y below −80.
TEST_F(RunnerPhysicsTest, DiesWhenPushedOffTheScreenOrFallen) {
    struct Case {
        float screenX;
        float y;
        bool dies;
    } cases[] = {
        {-47.9f, 50, false},
        {-48.1f, 50, true},
        {300, -80.0f, false},  // exactly −80 lives
        {300, -80.5f, true},
    };
    for (const Case& c : cases) {
        startRun();
        settle();
        Player* p = runner();
        float worldX = world()->getMap()->getPositionX();
        // The step pushes a runner left of screen x 230 by 1.5 × 6.3 points.
        float step = c.screenX < 230 ? 6.3f * 1.5f : 6.3f;
        p->setPosition(VXPoint(c.screenX - worldX - step, c.y));
        p->setDropSpeed(0);
        p->update(0);
        EXPECT_EQ(p->isInDie(), c.dies) << "screen x " << c.screenX << ", y " << c.y;
        if (c.dies) {
            EXPECT_EQ(mapMoveTime, 0.0f) << "the world stops";
        }
    }
}

// Skill 8: the first death revives the runner at once with a one-second sprint.
TEST_F(RunnerPhysicsTest, FreeRevivalWithSkillEight) {
    prefs()->setIntegerForKey("FirstSkill", 8);
    startRun();
    settle();
    Player* p = runner();
    EXPECT_EQ(p->getFreeRevives(), 1);
    p->doDie();
    EXPECT_FALSE(p->isInDie());
    EXPECT_TRUE(p->isInFly());
    EXPECT_EQ(p->getFlyFrames(), 60);
    EXPECT_EQ(Global::instance()->runState, 1);
    p->doDie();
    EXPECT_TRUE(p->isInDie()) << "the second death goes to the end of the run";
    vexa::VXNode* offer = nullptr;
    vexa::VXArray* children = GameScene::shareGameScene()->getChildren();
    for (unsigned int i = 0; i < children->count(); ++i) {
        vexa::VXNode* child = static_cast<vexa::VXNode*>(children->objectAtIndex(i));
        if (dynamic_cast<GameProp*>(child) && child->getZOrder() == 10000) offer = child;
    }
    ASSERT_NE(offer, nullptr) << "the death prop offer opens";

}

TEST_F(RunnerPhysicsTest, OnlyTheFocusedRunnerDies) {
    startRun();
    settle();
    Player* other = Player::create();
    world()->getMap()->addChild(other);
    other->doDie();
    EXPECT_FALSE(other->isInDie());
    runner()->setTaskDone(true);
    runner()->doDie();
    EXPECT_FALSE(runner()->isInDie()) << "after the level task the runner no longer dies";
}

}  // namespace
