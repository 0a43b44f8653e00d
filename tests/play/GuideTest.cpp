// The first-run guide followed where its hand points: the mode screen, the level map, the pet
// screen (a pet chosen), back, the role screen (the hero upgraded with the sign-in gold), back,
// the first level; then the run's own guide, which holds the run until it is tapped away.
#include "Game/GameScene.h"
#include "Game/Player.h"
#include "PlayFlows.h"
#include "VXTempDirs.h"

using namespace playtest;

TEST(Play, FirstRunGuideToItsEnd) {
    vexa::testkit::TempDirs dirs;
    inFreshProcess([&] {
        PlayDriver play("guide", dirs.root() + "data");
        ASSERT_TRUE(launchToCover(play, playDate()));
        ASSERT_TRUE(signInAndEnterModes(play));
        EXPECT_FALSE(PlayDriver::savedBool("Teacher"));
        ASSERT_TRUE(followMenuGuide(play, true));
        EXPECT_EQ(PlayDriver::backStack(), "[2, 1, 5, 8]");
        EXPECT_EQ(PlayDriver::savedInt("FightPetIndex"), 1) << "the pet chosen on the guide's pet step";
        EXPECT_EQ(PlayDriver::savedInt("GoldNumber"), 800) << "the hero's upgrade paid from the sign-in gold";
        EXPECT_EQ(PlayDriver::savedInt("PetLevel_1"), 2) << "the hero one level up";
        // Its last step holds the overlay, the hand on the first level.
        EXPECT_NE(play.findNode("OperationGuideLayer"), nullptr);

        // The guide's last step points at the first level.
        play.tapAt(80, 355);
        play.step(1);
        ASSERT_TRUE(play.waitScene("GameScene", 300));
        EXPECT_FALSE(PlayDriver::savedBool("isGuide"));
        ASSERT_TRUE(play.waitNode("GameGuide", 60));
        // The run stands still under the guide.
        const float x = Player::sharePlayer()->getPositionX();
        play.step(60);
        EXPECT_EQ(Player::sharePlayer()->getPositionX(), x);
        play.shot("run-guide");
        ASSERT_TRUE(passRunGuide(play));
        EXPECT_TRUE(PlayDriver::savedBool("isGuide"));
        EXPECT_EQ(play.findNode("GameGuide"), nullptr);
        play.shot("run-after-guide");
        play.expectNoLoadFailures();
    });
}
