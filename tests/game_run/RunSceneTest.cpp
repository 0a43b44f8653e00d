/*
 * Drives whole run scenes through the RunTest fixture on flat segments, stepping frames and
 * checking how a run takes its settings from saved preferences, how pause, the final reckoning and
 * level rewards behave, how the intro hands over to the run, how the guide holds it, and how the
 * background layer drifts and changes. State passes through the preferences store, globals such as
 * g_eTaskMode, g_nTaskNum and Tamber::Tools::g_bLollipop, Global::instance() and the scene's
 * static layer accessors, so whatever a run reads at its start is set before startRun.
 */
#include "Game/GameGuide.h"
#include "Game/GameUILayer.h"
#include "Game/PauseBoard.h"
#include "../armature/ArmatureSupport.h"
#include "Game/StartGame.h"
#include "Public/Tools.h"
#include "RunSupport.h"
#include "Studio/GUI/UIWidget.h"
#include "VXFileBytes.h"
#include "VXPixels.h"
#include "layers_scenes_transitions_nodes/VXTransition.h"

using namespace runtest;
using vexa::VXPoint;

namespace {

class RunSceneTest : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        // Ground 50 points high everywhere, so the runner lands and keeps running without
        // obstacles.
        putSegments(flatSegment(), flatSegment());
    }
};

// Skills come from the saved "FirstSkill" and "SecondSkill" whatever the character; only a
// change of character applies the fixed table; no fighting pet leaves the pet skills (0, 0).
TEST_F(RunSceneTest, StartReadsTheSavedSettings) {
    prefs()->setIntegerForKey("FirstSkill", 3);
    prefs()->setIntegerForKey("SecondSkill", 7);
    // Attribute 1 of 80 gives the magnet time of 8.0 s and attribute 4 of 15 the sprint time of
    // 1.5 s, each divided by 10.
    prefs()->setIntegerForKey("Pet1_BaseAttribute_1", 80);
    prefs()->setIntegerForKey("Pet1_BaseAttribute_4", 15);
    prefs()->setIntegerForKey("mrrw_type", 5);
    GameScene* scene = startRun(Enumerate::kGameModelAdvance, 2, 7);
    EXPECT_TRUE(scene->JudgeSkill(Enumerate::PersonSkill(3)));
    EXPECT_TRUE(scene->JudgeSkill(Enumerate::PersonSkill(7)));
    EXPECT_FALSE(scene->JudgeSkill(Enumerate::PersonSkill(5)));
    EXPECT_TRUE(scene->JudgePetSkill(Enumerate::PetSkill(0)));
    EXPECT_FLOAT_EQ(scene->getMangetTime(), 8.0f);
    EXPECT_FLOAT_EQ(scene->getSprintTime(), 1.5f);
    EXPECT_EQ(scene->getPlayerType(), Enumerate::kPlayerTypeLunt);
    EXPECT_EQ(scene->getSelectedMissionIndex(), 7);
    EXPECT_EQ(scene->getGamePassType(), Enumerate::kGamePassRunning);

    Global* global = Global::instance();
    EXPECT_EQ(global->runState, 1);
    EXPECT_EQ(global->runningScene, scene);
    EXPECT_EQ(global->gameModel, Enumerate::kGameModelAdvance);
    EXPECT_EQ(global->missionIndex, 7);
    EXPECT_EQ(global->dailyTaskKind, 5);
    // The first start counts one appearance here and in "AppearCount3"; the second start below
    // raises the total to 2.
    EXPECT_EQ(prefs()->getIntegerForKey("TotalAppearCount"), 1);
    EXPECT_EQ(prefs()->getIntegerForKey("AppearCount3"), 1);

    // A type of 5 or more has no entry in the fixed table, so the saved skills stay.
    scene->setPlayerSkill(Enumerate::PlayerType(5));
    EXPECT_TRUE(scene->JudgeSkill(Enumerate::PersonSkill(3))) << "a character of 5 or more changes nothing";
    // Tobbeck's fixed pair is skills 1 and 7, which replaces the saved 3.
    scene->setPlayerSkill(Enumerate::kPlayerTypeTobbeck);
    EXPECT_TRUE(scene->JudgeSkill(Enumerate::PersonSkill(1)));
    EXPECT_TRUE(scene->JudgeSkill(Enumerate::PersonSkill(7)));
    EXPECT_FALSE(scene->JudgeSkill(Enumerate::PersonSkill(3)));

    // Fighting pet 3 brings pet skills 4 and 5 and drops 0; startRun replaces the running scene.
    prefs()->setIntegerForKey("FightPetIndex", 3);
    scene = startRun();
    EXPECT_TRUE(scene->JudgePetSkill(Enumerate::PetSkill(4)));
    EXPECT_TRUE(scene->JudgePetSkill(Enumerate::PetSkill(5)));
    EXPECT_FALSE(scene->JudgePetSkill(Enumerate::PetSkill(0)));
    EXPECT_EQ(prefs()->getIntegerForKey("TotalAppearCount"), 2);
}

TEST_F(RunSceneTest, PauseShowsOneBoardAndIsIgnoredWhileItWaits) {
    GameScene* scene = startRun();
    settle();
    Player* p = runner();
    scene->pauseCallBack(nullptr);
    // A null sender still opens the board, found by its tag.
    PauseBoard* board = static_cast<PauseBoard*>(scene->getChildByTag(GameScene::kTagPauseBoard));
    ASSERT_NE(board, nullptr);
    float x = p->getPositionX();
    frame(10);
    EXPECT_EQ(p->getPositionX(), x) << "the run is paused";
    // A second call while the board waits neither replaces it nor adds another.
    scene->pauseCallBack(nullptr);
    EXPECT_EQ(scene->getChildByTag(GameScene::kTagPauseBoard), board) << "a waiting board stays";
}

TEST_F(RunSceneTest, PauseIsIgnoredDuringTheSlowMotionFinish) {
    GameScene* scene = startRun();
    // A finished task starts the slow-motion finish, during which pause shows no board.
    runner()->setTaskDone(true);
    scene->pauseCallBack(nullptr);
    EXPECT_EQ(scene->getChildByTag(GameScene::kTagPauseBoard), nullptr);
}

// The final reckoning: points are the HUD's bonus points plus the character's bonus share,
// truncated; the standard mode counts daily kinds 9 to 12 by distance.
TEST_F(RunSceneTest, FinalPointsAndDailyTaskByDistance) {
    struct Case {
        int metres;
        bool counts;
    } cases[] = {{999, false}, {1000, true}};
    // Attribute 6 of 8 is a bonus share of 0.08: 1000 bonus points plus 80 gives the 1080 checked
    // below.
    prefs()->setIntegerForKey("Pet1_BaseAttribute_6", 8);
    prefs()->setIntegerForKey("MissIndex", 9);
    prefs()->setIntegerForKey("FightPetIndex", 2);  // no pet skill 0: the HUD counts points as they come
    for (const Case& c : cases) {
        prefs()->setIntegerForKey("MissionComplateNum", 0);
        GameScene* scene = startRun();
        GameUILayer* hud = GameScene::shareUILayer();
        hud->addBX(1000);
        // Score counts 25 per metre, so 999 m is 24975 and the distance reads back as 999, one
        // short of the 1000 m that daily kind 9 needs.
        hud->addScore(c.metres * 25);
        scene->callBackGameOverFinal();
        EXPECT_EQ(g_nCurrentPoints, 1080);
        EXPECT_EQ(g_nCurrentDistance, c.metres);
        EXPECT_EQ(prefs()->getIntegerForKey("MissionComplateNum"), c.counts ? 1 : 0) << c.metres << " m";
        // Lets the settlement scene take over before the next case's startRun replaces it.
        frame(40);  // the settlement scene replaces the run
    }
}

// A won level awards lollipops at most three times per level.
TEST_F(RunSceneTest, LollipopsAtMostThreeTimesPerLevel) {
    struct Case {
        int awarded;
        bool lollipopOn;
        bool gains;
    } cases[] = {{0, true, true}, {2, true, true}, {3, true, false}, {0, false, false}};
    for (const Case& c : cases) {
        // "LevelReward4" counts earlier awards for mission 4; at 3 nothing more is given, and with
        // g_bLollipop off nothing is given at any count.
        prefs()->setIntegerForKey("LevelReward4", c.awarded);
        prefs()->setIntegerForKey("Lollipop", 0);
        Tamber::Tools::g_bLollipop = c.lollipopOn;
        g_eTaskMode = 0;
        g_nTaskNum = 1000;
        GameScene* scene = startRun(Enumerate::kGameModelLevel, 0, 4);
        runner()->setTaskDone(true);
        scene->callBackGameOverFinal();
        int gained = prefs()->getIntegerForKey("Lollipop");
        if (c.gains) {
            // The amount is checked only as 1 or 2, and the award count rises by exactly one.
            EXPECT_TRUE(gained == 1 || gained == 2) << gained;
            EXPECT_EQ(prefs()->getIntegerForKey("LevelReward4"), c.awarded + 1);
        } else {
            EXPECT_EQ(gained, 0);
        }
        EXPECT_GE(Global::instance()->stars, 1);
    }
    // g_bLollipop is a global that outlives the test, so it is set back for the tests after it.
    Tamber::Tools::g_bLollipop = true;
}

// The intro hands exactly its run parameters to the run scene when "end" completes a loop.
TEST_F(RunSceneTest, IntroLeadsToTheRunOfItsParameters) {
    // An intro armature whose movements outlast the test, so only the calls below move it on.
    armaturetest::ArmatureDef armature("kaishidonghau");
    armature.bone("root", "");
    for (const char* name : {"start", "end"}) {
        // 6000 frames at 1/60 s is 100 s, longer than any test, so only the callbacks below end a
        // movement.
        vexa::extension::VXMovementData* movement = armature.movement(name, 6000, 0, 6000, true);
        armature.track(movement, "root", {armaturetest::Key(0)});
    }
    armature.add();
    vexa::VXScene* intro = StartGame::createScene(Structure::GameInfo(Enumerate::kPlayerTypeMerrow, Enumerate::kGameModelWorld, 9));
    director()->runWithScene(intro);
    frame();
    StartGame* layer = static_cast<StartGame*>(intro->getChildren()->objectAtIndex(0));
    // Event 2 with "start" and event 1 with "end" leave the intro running; only event 2 with "end"
    // hands over.
    layer->armatureCallBack(nullptr, 2, "start");
    layer->armatureCallBack(nullptr, 1, "end");
    frame(2);
    EXPECT_EQ(director()->getRunningScene(), intro) << "other events are ignored";
    layer->armatureCallBack(nullptr, 2, "end");
    // Time for the transition to the run to finish.
    frame(40);
    GameScene* run = dynamic_cast<GameScene*>(director()->getRunningScene());
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->getPlayerType(), Enumerate::kPlayerTypeMerrow);
    EXPECT_EQ(run->getGameModel(), Enumerate::kGameModelWorld);
    EXPECT_EQ(run->getSelectedMissionIndex(), 9);
}

// Without its armature the intro has nothing to wait for: once it has faded in, the run of its
// parameters follows.
TEST_F(RunSceneTest, IntroWithoutItsArmatureGoesOnToTheRun) {
    // A blank scene first gives the fade a scene to leave.
    director()->runWithScene(vexa::VXScene::create());
    frame();
    director()->replaceScene(vexa::VXTransitionFade::create(
        0.5f, StartGame::createScene(Structure::GameInfo(Enumerate::kPlayerTypeLunt, Enumerate::kGameModelStandard, 3))));
    // No "kaishidonghau" armature is defined here, so the intro goes on by itself once the 0.5 s
    // (30 frame) fade is over.
    frame(80);
    GameScene* run = dynamic_cast<GameScene*>(director()->getRunningScene());
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->getPlayerType(), Enumerate::kPlayerTypeLunt);
    EXPECT_EQ(run->getGameModel(), Enumerate::kGameModelStandard);
    EXPECT_EQ(run->getSelectedMissionIndex(), 3);
}

// The guide pauses a run until it is dismissed, which it can be only after three seconds.
TEST_F(RunSceneTest, GuidePausesTheRunUntilDismissed) {
    // The fixture saves true; false makes the run show its guide, found by type since it is looked
    // up by no tag.
    prefs()->setBoolForKey("isGuide", false);
    GameScene* scene = startRun();
    GameGuide* guide = nullptr;
    for (unsigned int i = 0; i < scene->getChildren()->count(); ++i)
        if (!guide) guide = dynamic_cast<GameGuide*>(static_cast<vexa::VXNode*>(scene->getChildren()->objectAtIndex(i)));
    ASSERT_NE(guide, nullptr);
    float x = runner()->getPositionX();
    // One second of frames; the runner must not move while the guide is up.
    frame(60);
    EXPECT_EQ(runner()->getPositionX(), x);
    guide->btnCallBack(nullptr, vexa::ui::TOUCH_EVENT_ENDED);
    EXPECT_FALSE(prefs()->getBoolForKey("isGuide")) << "a tap in the first three seconds does nothing";
    // With the second already run, 210 frames, 3.5 s, have passed, beyond the three-second wait.
    frame(150);
    ASSERT_TRUE(guide->isReady());
    // A press alone does not dismiss; the release does, and saves the guide as seen.
    guide->btnCallBack(nullptr, vexa::ui::TOUCH_EVENT_BEGAN);
    EXPECT_FALSE(prefs()->getBoolForKey("isGuide"));
    guide->btnCallBack(nullptr, vexa::ui::TOUCH_EVENT_ENDED);
    EXPECT_TRUE(prefs()->getBoolForKey("isGuide"));
    frame(5);
    EXPECT_GT(runner()->getPositionX(), x) << "the run goes on";
}

// Decorations drift left by their layer's number of points per frame, regardless of speed;
// an 800-point decoration is a strip with a twin; the drift stops while the runner is dead.
TEST_F(RunSceneTest, BackgroundDecorationsDrift) {
    // An 800 × 480 picture of one colour, a 100 × 10 decoration for layer 1 and an 800 × 10 strip
    // for layer 3; the pixel counts 1000 and 8000 match those sizes.
    put("map/BackGround/background1.jpg", vexa::testkit::encodeJpeg(800, 480, 200, 40, 40));
    put("map/BackGround/background1_1_1.png", vexa::testkit::encodePng(100, 10, vexa::testkit::rgbaPixels(1000, 0, 0, 255)));
    put("map/BackGround/background1_3_1.png", vexa::testkit::encodePng(800, 10, vexa::testkit::rgbaPixels(8000, 0, 255, 0)));
    startRun();
    vexa::VXNode* picture = GameScene::shareBackgroundLayer()->getChildByTag(BackgroundLayer::kTagPicture);
    ASSERT_NE(picture, nullptr);
    vexa::VXNode* near = picture->getChildByTag(10086);
    vexa::VXNode* far = picture->getChildByTag(10088);
    ASSERT_EQ(near->getChildren()->count(), 1u);
    ASSERT_EQ(far->getChildren()->count(), 2u) << "a strip and its twin";
    vexa::VXNode* single = static_cast<vexa::VXNode*>(near->getChildren()->objectAtIndex(0));
    vexa::VXNode* strip = static_cast<vexa::VXNode*>(far->getChildren()->objectAtIndex(0));
    vexa::VXNode* twin = static_cast<vexa::VXNode*>(far->getChildren()->objectAtIndex(1));
    // The twin sits one strip width to the right, so the two cover the screen as they drift.
    EXPECT_FLOAT_EQ(twin->getPositionX() - strip->getPositionX(), 800);
    frame();  // a new timer's first frame does not count
    float singleX = single->getPositionX(), stripX = strip->getPositionX();
    // In 10 frames layer 1 drifts 1 point a frame (10) and layer 3 drifts 3 (30).
    frame(10);
    EXPECT_FLOAT_EQ(single->getPositionX(), singleX - 10);
    EXPECT_FLOAT_EQ(strip->getPositionX(), stripX - 30);

    // The picture shows where nothing of the world covers it.
    vexa::testkit::Frame shot = vexa::testkit::readFrame();
    // The picture is compared within a tolerance of 8 because it was saved as JPEG.
    EXPECT_TRUE(vexa::testkit::pixelNear(shot, 700, 470, {200, 40, 40, 255}, 8));

    runner()->doDie();
    singleX = single->getPositionX();
    frame(10);
    EXPECT_FLOAT_EQ(single->getPositionX(), singleX) << "no drift while the runner is dead";
}

TEST_F(RunSceneTest, TwoChangeRequestsInOneFlashMakeOneChange) {
    startRun();
    BackgroundLayer* background = GameScene::shareBackgroundLayer();
    // The second request comes while the first flash runs, so the type chosen first must stay.
    background->toChangeScene();
    Enumerate::BackGroundIndex chosen = background->getBackGroundType();
    background->toChangeScene();
    EXPECT_EQ(background->getBackGroundType(), chosen);
    int lights = 0;
    // Children at z-order 9999 are counted as the flash; two requests must leave exactly one.
    for (unsigned int i = 0; i < background->getChildren()->count(); ++i)
        if (static_cast<vexa::VXNode*>(background->getChildren()->objectAtIndex(i))->getZOrder() == 9999) ++lights;
    EXPECT_EQ(lights, 1);
    // After 70 frames the change is over and a picture is in place again.
    frame(70);
    EXPECT_FALSE(background->getIsChanging());
    EXPECT_NE(background->getChildByTag(BackgroundLayer::kTagPicture), nullptr);
}

}  // namespace
