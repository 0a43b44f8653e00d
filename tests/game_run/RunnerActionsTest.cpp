#include "Game/Enemy.h"
#include "Game/GameUILayer.h"
#include "Game/PlayerShadow.h"
#include "RunSupport.h"
#include "tilemap_parallax_nodes/VXTMXTiledMap.h"

using namespace runtest;
using vexa::VXPoint;

namespace {

class RunnerActionsTest : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        putSegments(flatSegment(), flatSegment());
        prefs()->setIntegerForKey("FightPetIndex", 2);  // no pet skill 0: bonus points count plainly
    }
    /** A creature whose body rectangle starts `d` points right of the attack rectangle. */
    Enemy* creatureAt(float d) {
        Player* p = runner();
        Enemy* e = Enemy::create();
        e->setType(9);
        e->setPosition(VXPoint(p->getFightRect().getMinX() + d + 32, p->getPositionY()));
        world()->getOldestSegment()->addChild(e, 1023);
        return e;
    }
};

// perfect below 100 points from the attack's back edge (also left of it), great below 150,
// cool beyond.
TEST_F(RunnerActionsTest, AttackAssessmentByDistance) {
    struct Case {
        float d;
        int bonus;
    } cases[] = {{-5, 20}, {99, 20}, {100, 10}, {149, 10}, {150, 4}};
    for (const Case& c : cases) {
        startRun();
        settle();
        Enemy* e = creatureAt(c.d);
        int before = GameScene::shareUILayer()->getBX();
        runner()->doAtt();
        EXPECT_EQ(GameScene::shareUILayer()->getBX() - before, c.bonus) << "d " << c.d;
        EXPECT_TRUE(e->isInDie());
        EXPECT_TRUE(runner()->isInatt());
        EXPECT_FALSE(runner()->isCanBeHurt());
    }
}

// Two creatures in one attack: two pop-ups, shown one after another for 0.6 s each.
TEST_F(RunnerActionsTest, AssessmentPopUpsQueue) {
    startRun();
    settle();
    creatureAt(10);
    creatureAt(120);
    runner()->doAtt();
    ASSERT_EQ(pAssessArray->count(), 2u);
    frame(45);  // 0.6 s, stretched by the hit's slow-down
    EXPECT_EQ(pAssessArray->count(), 1u);
    frame(45);
    EXPECT_EQ(pAssessArray->count(), 0u);
}

// Level task 2 counts perfect hits, task 1 creatures defeated.
TEST_F(RunnerActionsTest, AttacksCountTheLevelTask) {
    for (int task : {1, 2}) {
        g_eTaskMode = task;
        g_nTaskNum = 10;
        GameScene* scene = startRun(Enumerate::kGameModelLevel);
        settle();
        creatureAt(10);
        creatureAt(120);
        runner()->doAtt();
        EXPECT_EQ(scene->getTaskCount(), task == 1 ? 2 : 1) << "task kind " << task;
    }
}

TEST_F(RunnerActionsTest, NoActionWhileSprintingOrDead) {
    startRun();
    settle();
    Player* p = runner();
    p->doFly(1);
    p->doJump();
    p->doDown();
    p->doAtt();
    EXPECT_EQ(p->getJumpCount(), 0);
    EXPECT_TRUE(p->isInFly());
}

// An after-image copies the runner's x and closes 1/(5 × index + 4) of the vertical gap a frame.
TEST_F(RunnerActionsTest, ShadowFollowsWithALag) {
    startRun();
    settle();
    EXPECT_EQ(runner()->getShadowCount(), 0) << "a run shows no shadows";
    PlayerShadow* shadow = PlayerShadow::create();
    shadow->setType(1);
    EXPECT_EQ(shadow->getDelay(), 9);
    runner()->setPosition(VXPoint(500, 140));
    shadow->setPosition(VXPoint(0, 50));
    shadow->update(0);
    EXPECT_FLOAT_EQ(shadow->getPositionX(), 500);
    EXPECT_FLOAT_EQ(shadow->getPositionY(), 60);
}

}  // namespace
