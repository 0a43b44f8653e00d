// Level 1 played by the play kit's player with a person's reactions (200 ± 80 ms late, one
// obstacle at a time, only the buttons the HUD shows): won without a fall, with Jump and Slide
// alone, as a first-time player's hands would. The benchmark's fairness table plays levels 1 to
// 4 and the standard run over many seeds (bench_game --fairness); this is its guard in the suite.
#include "Game/GameScene.h"
#include "Game/GameUILayer.h"
#include "Game/Global.h"
#include "Game/Player.h"
#include "PlayFlows.h"
#include "VXTempDirs.h"

using namespace playtest;

TEST(Play, APersonsHandsWinTheFirstLevel) {
    vexa::testkit::TempDirs dirs;
    const std::string data = dirs.root() + "data";
    // Written, not played for (the test is about the run): the guides seen, and skills without
    // a free revive or extra jumps, so that one fall would end the level.
    preparePlayer(data, {{"Teacher", "true"}, {"isGuide", "true"}, {"FirstSkill", "0"}, {"SecondSkill", "2"}});
    inFreshProcess([&] {
        PlayDriver play("fair-level", data);
        ASSERT_TRUE(launchToModes(play, playDate()));
        ASSERT_TRUE(play.waitWidget("mode1", 600, false));
        ASSERT_TRUE(tapUntil(play, "mode1", "the level map", [&] { return play.onScreen("LevelScene"); }));
        ASSERT_TRUE(play.waitWidget("Level_1"));
        ASSERT_TRUE(play.tap("Level_1"));
        ASSERT_TRUE(passRunGuide(play));
        ASSERT_EQ(Player::sharePlayer()->getMaxJumps(), 2);
        ASSERT_EQ(Player::sharePlayer()->getFreeRevives(), 0);
        play.shot("run");

        HumanBot hands(play, 1);
        bool fell = false;
        for (int f = 0; f < 4200 && GameScene::shareGameScene()->isTaskActive() && !fell; ++f) {
            hands.frame();
            fell = Player::sharePlayer()->isInDie();
        }
        EXPECT_FALSE(fell) << "the runner fell at " << GameScene::shareUILayer()->getMetle() << " m\n" << play.state();
        EXPECT_FALSE(GameScene::shareGameScene()->isTaskActive()) << "600 m not reached";
        EXPECT_GT(hands.jumps(), 10);
        EXPECT_EQ(hands.attacks(), 0) << "the level's HUD shows no attack";
        play.shot("won");
        ASSERT_TRUE(play.waitWidget("btn_countie", 900));
        EXPECT_GE(Global::instance()->stars, 1);
        EXPECT_TRUE(PlayDriver::savedBool("Level2Active"));
        ASSERT_TRUE(tapUntil(play, "btn_countie", "the level map", [&] { return play.onScreen("LevelScene"); }));
        play.expectNoLoadFailures();
    });
}
