#include "RunSupport.h"
#include "tilemap_parallax_nodes/VXTMXTiledMap.h"

using namespace runtest;
using vexa::VXPoint;
using vexa::VXRect;

namespace {

class WorldLayerTest : public RunTest {};

TEST_F(WorldLayerTest, ScrollStepByFactorAndSpeedStep) {
    struct Case {
        float factor;
        int step;
        float points;
    } cases[] = {{1.0f, 1, 6.3f}, {1.0f, 11, 9.3f}, {3.0f, 1, 18.9f}, {0.7f, 2, 4.62f}, {0.0f, 5, 0.0f}};
    for (const Case& c : cases) {
        mapMoveTime = c.factor;
        baseMapMoveTime = c.step;
        EXPECT_NEAR(runScrollStep(), c.points, 1e-4) << c.factor << " × step " << c.step;
    }
    mapMoveTime = 1.0f;
    baseMapMoveTime = 1;
}

// Segments lie 1620 points apart; the next one comes when the world passes −(n − 1) × 1620
// and the oldest one leaves with it, so two are held at a time.
TEST_F(WorldLayerTest, SegmentsChainAndTheOldestLeaves) {
    putSegments(flatSegment(), flatSegment());
    startRun();
    GameLayer* layer = world();
    EXPECT_EQ(layer->getSegmentCount(), 2);
    float before = layer->getMap()->getPositionX();
    int frames = 0;
    while (layer->getSegmentCount() == 2 && frames++ < 400) {
        before = layer->getMap()->getPositionX();
        frame();
    }
    ASSERT_EQ(layer->getSegmentCount(), 3);
    EXPECT_GE(before, -1620.0f);
    EXPECT_LT(layer->getMap()->getPositionX(), -1620.0f);
    EXPECT_NEAR(before - layer->getMap()->getPositionX(), 6.3f, 1e-3) << "the world scrolls 6.3 points a frame";

    int segments = 0;
    float firstX = 1e9f;
    vexa::VXArray* children = layer->getMap()->getChildren();
    for (unsigned int i = 0; i < children->count(); ++i) {
        vexa::VXNode* child = static_cast<vexa::VXNode*>(children->objectAtIndex(i));
        if (child->getTag() != GameLayer::kTagSegment) continue;
        ++segments;
        firstX = std::min(firstX, child->getPositionX());
    }
    EXPECT_EQ(segments, 2);
    EXPECT_EQ(firstX, 1620.0f) << "the segment at 0 was dropped";
}

// Standing rectangles are dropped once wholly behind the runner, blocking ones once their
// left edge is behind it (and move 1 point left); both lists run opposite to the file order.
TEST_F(WorldLayerTest, FrameRectanglesFollowTheRunner) {
    putSegments(segment({{"collision", {{0, 0, 300, 50}, {400, 0, 300, 80}}}, {"collision1", {{900, 100, 50, 20}}}}),
                segment({}));
    startRun();
    Player* p = runner();
    p->setPositionX(400);
    world()->createRect();
    std::vector<VXRect> stand = world()->getRectVector();
    std::vector<VXRect> walls = world()->getMoveRectVector();
    ASSERT_EQ(stand.size(), 2u);
    EXPECT_TRUE(sameRect(stand[0], VXRect(900, 100, 50, 20)));
    EXPECT_TRUE(sameRect(stand[1], VXRect(400, 0, 300, 80)));
    ASSERT_EQ(walls.size(), 2u) << "a left edge equal to the runner's x still blocks";
    EXPECT_TRUE(sameRect(walls[0], VXRect(899, 100, 50, 20)));
    EXPECT_TRUE(sameRect(walls[1], VXRect(399, 0, 300, 80)));

    p->setPositionX(300);
    world()->createRect();
    EXPECT_EQ(world()->getRectVector().size(), 3u) << "a right edge equal to the runner's x still stands";
    p->setPositionX(300.5f);
    world()->createRect();
    EXPECT_EQ(world()->getRectVector().size(), 2u);
}

// Tops of the ground: the top 5 points of each "collision" object up to 400 high, ordered by
// descending left edge; a new one left of all others goes to the end.
TEST_F(WorldLayerTest, GroundTopsRightToLeft) {
    putSegments(segment({{"collision", {{500, 0, 100, 60}, {0, 0, 200, 50}, {900, 0, 50, 400}, {1200, 0, 50, 401}}},
                         {"collision1", {{300, 0, 10, 10}}}}),
                segment({}));
    startRun();
    std::vector<VXRect> tops = world()->sortRectVectorDown();
    ASSERT_EQ(tops.size(), 3u);
    EXPECT_TRUE(sameRect(tops[0], VXRect(900, 395, 50, 5)));
    EXPECT_TRUE(sameRect(tops[1], VXRect(500, 55, 100, 5)));
    EXPECT_TRUE(sameRect(tops[2], VXRect(0, 45, 200, 5)));
}

// The pet jumps at the end of a platform when the next one starts more than 30 points later
// or lies more than 60 points higher.
TEST_F(WorldLayerTest, PetJumpsOverGapsAndUpSteps) {
    struct Case {
        int gap;
        int rise;
        bool jumps;
    } cases[] = {{30, 0, false}, {31, 0, true}, {10, 60, false}, {10, 61, true}, {-5, 0, false}};
    prefs()->setIntegerForKey("FightPetIndex", 2);
    for (const Case& c : cases) {
        putSegments(segment({{"collision", {{0, 0, 1000, 50}, {1000 + c.gap, 0, 200, 50 + c.rise}}}}), segment({}));
        startRun();
        PlayerSprite* pet = PlayerSprite::sharePlayerSprite();
        ASSERT_NE(pet, nullptr);
        runner()->setPositionX(0);
        world()->createRect();
        pet->setPosition(VXPoint(990, 50));
        pet->setDropSpeed(0);
        EXPECT_EQ(pet->isNeedJump(), c.jumps) << "gap " << c.gap << ", rise " << c.rise;
    }
}

TEST_F(WorldLayerTest, PetFallingIntoAPitJumpsAndThereIsNoPetWithoutOne) {
    prefs()->setIntegerForKey("FightPetIndex", 1);
    putSegments(segment({}), segment({}));
    startRun();
    PlayerSprite* pet = PlayerSprite::sharePlayerSprite();
    ASSERT_NE(pet, nullptr);
    pet->setPosition(VXPoint(500, 39));
    pet->setDropSpeed(2);
    EXPECT_FALSE(pet->isNeedJump());
    pet->setDropSpeed(2.5f);
    EXPECT_TRUE(pet->isNeedJump());
    pet->doJump();
    EXPECT_FLOAT_EQ(pet->getDropSpeed(), -16);
    EXPECT_FALSE(pet->isNeedJump()) << "no decision while rising";

    prefs()->setIntegerForKey("FightPetIndex", 0);
    startRun();
    frame();
    EXPECT_EQ(PlayerSprite::sharePlayerSprite(), nullptr);
}

// Gold segments come one after another until a number is missing; then the stretch ends with
// a one-second flash whose peak puts the runner back at screen x 230.
TEST_F(WorldLayerTest, GoldStretchRunsUntilAGoldSegmentIsMissing) {
    putSegments(flatSegment(), flatSegment());
    put("map/gold (1).tmx", flatSegment());
    startRun();
    settle();
    GameLayer* layer = world();
    layer->changeInGold();
    EXPECT_TRUE(layer->getIsInGoldScene());
    EXPECT_TRUE(runner()->isInFly());
    frame(80);  // the flash peaks after 0.3 s + 1.0 s
    EXPECT_NE(GameScene::shareGameScene()->getGoldBackgroundLayer(), nullptr);
    EXPECT_FALSE(GameScene::shareBackgroundLayer()->isVisible());

    int frames = 0;
    while (layer->getIsInGoldScene() && frames++ < 1200) frame();
    ASSERT_FALSE(layer->getIsInGoldScene()) << "gold (2) is missing";
    EXPECT_EQ(layer->getGoldMapIndex(), 1);
    frame(80);
    EXPECT_EQ(GameScene::shareGameScene()->getGoldBackgroundLayer(), nullptr);
    EXPECT_TRUE(GameScene::shareBackgroundLayer()->isVisible());
}

// A met level task: 120 frames of slow motion at time scale 0.1, then 62 at normal speed, then
// the end of the run.
TEST_F(WorldLayerTest, WonLevelSlowMotionFinish) {
    putSegments(flatSegment(), flatSegment());
    g_eTaskMode = 1;
    g_nTaskNum = 2;
    GameScene* scene = startRun(Enumerate::kGameModelLevel, 0, 3);
    settle();
    scene->addTaskStateCompleteCount(1);
    EXPECT_TRUE(scene->isTaskActive());
    scene->addTaskStateCompleteCount(1);
    EXPECT_FALSE(scene->isTaskActive());
    EXPECT_EQ(scene->getTaskCount(), 2);
    EXPECT_TRUE(runner()->isTaskDone());
    EXPECT_FLOAT_EQ(director()->getScheduler()->getTimeScale(), 0.1f);
    scene->addTaskStateCompleteCount(5);
    EXPECT_EQ(scene->getTaskCount(), 2) << "the counters are ignored once the task is met";

    frame(120);  // a new timer's first frame does not count: 119 calls
    EXPECT_FLOAT_EQ(director()->getScheduler()->getTimeScale(), 0.1f);
    EXPECT_FLOAT_EQ(mapMoveTime, 0.1f);
    frame();
    EXPECT_FLOAT_EQ(director()->getScheduler()->getTimeScale(), 1.0f);
    frame(61);
    EXPECT_EQ(Global::instance()->runState, 1);
    frame();
    EXPECT_EQ(Global::instance()->runState, 0);
    EXPECT_FLOAT_EQ(runner()->getScale(), 1.0f);
}

TEST_F(WorldLayerTest, TaskCountersOnlyInLevelModeAndForTaskKindsBelowFour) {
    putSegments(flatSegment(), flatSegment());
    g_eTaskMode = 0;
    g_nTaskNum = 100;
    GameScene* scene = startRun(Enumerate::kGameModelStandard);
    scene->addTaskStateCompleteCount(1);
    EXPECT_EQ(scene->getTaskCount(), 0);
    scene = startRun(Enumerate::kGameModelLevel);
    scene->setTaskStateCompleteCount(40);
    EXPECT_EQ(scene->getTaskCount(), 40);
    g_eTaskMode = 4;
    scene->addTaskStateCompleteCount(1);
    EXPECT_EQ(scene->getTaskCount(), 40);
}

// Boards over the pits: 27 points each, the rest of the gap split before them; the first
// board carries the row and becomes ground level with the left edge's top.
TEST_F(WorldLayerTest, PitBoardsByGapWidth) {
    struct Case {
        int gap;
        int boards;
    } cases[] = {{26, 0}, {27, 1}, {53, 1}, {81, 3}};
    for (const Case& c : cases) {
        putSegments(segment({{"collision", {{0, 0, 300, 50}, {300 + c.gap, 0, 300, 50}, {700, 0, 50, 401}}}}),
                    segment({}));
        startRun();
        runner()->setPositionX(0);
        world()->createDangBan();
        std::vector<vexa::VXNode*> firsts, others;
        vexa::VXArray* children = world()->getMap()->getChildren();
        for (unsigned int i = 0; i < children->count(); ++i) {
            vexa::VXNode* child = static_cast<vexa::VXNode*>(children->objectAtIndex(i));
            if (child->getTag() == GameLayer::kTagFirstBoard) firsts.push_back(child);
            if (child->getZOrder() == -2) others.push_back(child);
        }
        if (c.boards == 0) {
            EXPECT_TRUE(firsts.empty()) << "gap " << c.gap;
            continue;
        }
        ASSERT_EQ(firsts.size(), 1u) << "gap " << c.gap << "; an object above 400 gets none";
        int rem = c.gap % 27;
        EXPECT_FLOAT_EQ(firsts[0]->getPositionX(), 300 + rem / 3);
        EXPECT_FLOAT_EQ(firsts[0]->getContentSize().width, c.boards * 27);
        EXPECT_EQ(others.size(), c.boards >= 2 ? 1u : 0u);
        if (c.boards == 3) {
            EXPECT_FLOAT_EQ(others[0]->getPositionX(), 300 + 2 * 27);
            EXPECT_EQ(firsts[0]->getChildrenCount(), 2u) << "its own board and the middle one";
        }
        world()->createRect();
        std::vector<VXRect> stand = world()->getRectVector();
        bool ground = false;
        for (const VXRect& r : stand)
            if (sameRect(r, VXRect(300 + rem / 3 - 9, 22, c.boards * 27 + 27, 28))) ground = true;
        EXPECT_TRUE(ground) << "the row stands level with the top at 50";
    }
}

// A relay change: the waiting runner takes over, gets the focus and sprints for 3 s.
TEST_F(WorldLayerTest, RelayChangeOfCharacter) {
    putSegments(flatSegment(), flatSegment());
    GameScene* scene = startRun();
    settle();
    Player* first = runner();
    EXPECT_FALSE(world()->changePlayer()) << "no runner waits";
    world()->addNextPlayer(3);
    EXPECT_EQ(scene->getPlayerType(), Enumerate::kPlayerTypeMerrow);
    EXPECT_TRUE(scene->JudgeSkill(Enumerate::PersonSkill(0)));
    EXPECT_TRUE(scene->JudgeSkill(Enumerate::PersonSkill(3)));
    EXPECT_EQ(runner(), first);
    EXPECT_TRUE(world()->changePlayer());
    Player* second = runner();
    EXPECT_NE(second, first);
    EXPECT_EQ(world()->getPlayer(), second);
    EXPECT_TRUE(second->isInFly());
    EXPECT_EQ(second->getFlyFrames(), 180);
}

}  // namespace
