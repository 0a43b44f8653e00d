// First launch: loading, the cover with the day's sign-in, the mode screen, the first-run guide,
// level 1 won by the runner bot, the level result and back to the level map, with the saved
// amounts and the level's stars and unlock.
#include "Game/GameScene.h"
#include "Game/Global.h"
#include "Game/Player.h"
#include "PlayFlows.h"
#include "RunnerBot.h"
#include "VXTempDirs.h"

using namespace playtest;

TEST(Play, FirstLaunchWinsLevelOne) {
    vexa::testkit::TempDirs dirs;
    inFreshProcess([&] {
        PlayDriver play("first-launch", dirs.root() + "data");
        ASSERT_TRUE(launchToCover(play, playDate()));
        EXPECT_EQ(PlayDriver::backStack(), "[2, 1]");
        EXPECT_EQ(PlayDriver::savedInt("LifeNumber"), 30);
        ASSERT_TRUE(signInAndEnterModes(play));
        ASSERT_TRUE(followMenuGuide(play, false));
        ASSERT_EQ(PlayDriver::backStack(), "[2, 1, 5, 8]");
        // The guide's hero upgrade spent 200 of the 1000.
        EXPECT_EQ(PlayDriver::savedInt("GoldNumber"), 800);
        play.shot("level-map");

        ASSERT_TRUE(play.waitWidget("Level_1"));
        ASSERT_TRUE(play.tap("Level_1"));
        EXPECT_EQ(PlayDriver::savedInt("LifeNumber"), 28);
        ASSERT_TRUE(passRunGuide(play));
        EXPECT_EQ(Global::instance()->gameModel, Enumerate::kGameModelLevel);
        play.shot("level-1-run");

        RunnerBot bot(play);
        ASSERT_TRUE(bot.playUntil("the level's result", [&] { return play.findNode("TaskResult") != nullptr; }, 4200));
        EXPECT_EQ(Global::instance()->stars, 3);
        ASSERT_TRUE(play.waitWidget("btn_countie", 600));
        play.shot("level-result");
        ASSERT_TRUE(tapUntil(play, "btn_countie", "the level map", [&] { return play.onScreen("LevelScene"); }));
        EXPECT_EQ(PlayDriver::backStack(), "[2, 1, 5, 8]");
        EXPECT_EQ(PlayDriver::savedInt("Level1StarNum"), 3);
        EXPECT_TRUE(PlayDriver::savedBool("Level2Active"));
        EXPECT_FALSE(PlayDriver::savedBool("Level3Active"));
        EXPECT_EQ(PlayDriver::savedInt("LifeNumber"), 28);
        play.shot("level-map-after");
        play.expectNoLoadFailures();
    });
}
