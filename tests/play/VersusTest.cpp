// Versus: the world lobby, a gold stake, the matching wait, a run against the simulated
// opponent until it fails and the runner's own points, as played, pass its score; the verdict
// with the prize of the gold stake paid in gold, the settlement, back to the lobby; there a
// stake the gold cannot cover starts nothing, and the diamond stake is paid in diamonds for a
// prize in diamonds.
#include <cstdlib>

#include "Game/GameScene.h"
#include "Game/Global.h"
#include "Game/GameUILayer.h"
#include "Game/PKPoints.h"
#include "Public/GlobalValues.h"
#include "Game/Player.h"
#include "PlayFlows.h"
#include "RunnerBot.h"
#include "VXTempDirs.h"

using namespace playtest;
using namespace vexa;

TEST(Play, VersusRunWinsTheStake) {
    vexa::testkit::TempDirs dirs;
    const std::string data = dirs.root() + "data";
    // Written, not played for (the test is about the stakes and the verdict): the guides seen,
    // the gold and diamonds the stakes cost, and the character's skills (no free revive, so that
    // the run ends when the runner falls; dodging a fire closely is worth 1,000 points).
    preparePlayer(data, {{"Teacher", "true"}, {"isGuide", "true"}, {"GoldNumber", "800"},
                         {"DiamondNumber", "250"}, {"FirstSkill", "2"}, {"SecondSkill", "6"}});
    inFreshProcess([&] {
        PlayDriver play("versus", data);
        ASSERT_TRUE(launchToModes(play, playDate()));
        ASSERT_TRUE(play.waitWidget("mode4", 600, false));
        ASSERT_TRUE(tapUntil(play, "mode4", "the world lobby", [&] { return play.onScreen("WorldScene"); }));
        ASSERT_TRUE(play.waitScene("WorldScene"));
        play.shot("world");

        // The first stake: 800 gold for a prize of 1000.
        ui::Widget* panel = play.widget("buy_panel1");
        ASSERT_NE(panel, nullptr);
        // The dice seeded here, after the launch (whose loading runs on a thread and may take
        // more or fewer frames on a busy machine), not played for: from this tap on, every draw
        // (the matching wait, the opponent's pace and its failures) comes in the same frame on
        // every run. With this seed the opponent fails at its first half-minute mark.
        std::srand(2);
        ASSERT_TRUE(tapUntil(play, "buyBtn_1", "the matching screen",
                             [&] { return play.onScreen("MatchingScene"); }));
        EXPECT_EQ(PlayDriver::savedInt("GoldNumber"), 0);
        EXPECT_EQ(Global::instance()->pkGoodsClass, Enumerate::kGoodsGold);
        EXPECT_EQ(Global::instance()->pkPrize, 1000);
        play.shot("matching");
        // The opponent is found after 10 to 19 s.
        ASSERT_TRUE(play.waitScene("GameScene", 20 * 60 + 120));
        ASSERT_TRUE(passRunGuide(play));
        EXPECT_EQ(Global::instance()->gameModel, Enumerate::kGameModelWorld);
        play.shot("versus-run");

        // The opponent fails at one of its half-minute marks, each an even chance; its points
        // are final from then on. The run goes on, as played, until the runner's own points
        // have passed them.
        RunnerBot bot(play);
        ASSERT_TRUE(bot.playUntil("the opponent's failure", [] {
            return GameScene::shareUILayer() && GameScene::shareUILayer()->getPKerIsDie();
        }, 150 * 60));
        GameUILayer* hud = GameScene::shareUILayer();
        const int opponent = hud->getPKerCurrentPerformance();
        EXPECT_GT(opponent, 0);
        ASSERT_TRUE(bot.playUntil("more points than the opponent", [&] { return hud->getBX() > opponent; }, 180 * 60));
        EXPECT_EQ(hud->getPKerCurrentPerformance(), opponent) << "a failed opponent scores no more";
        play.step(1);
        RunnerBot idle(play, RunnerBot::kIdle);
        ASSERT_TRUE(idle.playUntil("the runner's death", [] { return Player::sharePlayer()->isInDie(); }, 3000));
        ASSERT_TRUE(play.waitWidget("closeBtn", 900));
        ASSERT_TRUE(play.tap("closeBtn"));
        ASSERT_TRUE(play.waitNode("PKPoints", 300));
        // Won: the prize of the stake, in the stake's currency, on top of what the stake left.
        EXPECT_EQ(PlayDriver::savedInt("GoldNumber"), 1000) << "the prize of the gold stake";
        EXPECT_EQ(PlayDriver::savedInt("DiamondNumber"), 250);
        PKPoints* verdict = play.find<PKPoints>();
        ASSERT_NE(verdict, nullptr);
        ui::Widget* own = play.widget("btn_6", verdict);
        ui::Widget* theirs = play.widget("btn_8", verdict);
        ui::LabelAtlas* ownPoints = dynamic_cast<ui::LabelAtlas*>(own ? play.widget("AtlasLabel", own) : nullptr);
        ui::LabelAtlas* theirPoints = dynamic_cast<ui::LabelAtlas*>(theirs ? play.widget("AtlasLabel", theirs) : nullptr);
        ASSERT_TRUE(ownPoints && theirPoints);
        EXPECT_EQ(std::string(ownPoints->getStringValue()), std::to_string(g_nCurrentPoints));
        EXPECT_EQ(std::string(theirPoints->getStringValue()), std::to_string(opponent));
        EXPECT_GT(g_nCurrentPoints, opponent);
        ASSERT_TRUE(play.waitWidget("btn_confirm", 600));
        play.shot("verdict");
        ASSERT_TRUE(tapUntil(play, "btn_confirm", "the settlement", [&] { return play.onScreen("SettlementScene"); }));
        ASSERT_TRUE(play.waitWidget("continue", 900));
        play.shot("settlement");
        ASSERT_TRUE(tapUntil(play, "continue", "the world lobby", [&] { return play.onScreen("WorldScene"); }));
        EXPECT_EQ(PlayDriver::savedInt("MaxWorldScore"), g_nCurrentPoints);
        EXPECT_EQ(PlayDriver::backStack(), "[2, 1, 5, 9, 3, 9]");
        play.shot("world-again");
        // The lobby's back button, first press: the screen under it on the back stack is the
        // matching screen, which back navigation does not rebuild, so the lobby stays and only
        // the two entries go (as the menus are designed); the next press would reach the modes.
        ASSERT_TRUE(play.waitWidget("ms_1_0", 600));
        ASSERT_TRUE(play.tap("ms_1_0"));
        play.step(10);
        EXPECT_TRUE(play.onScreen("WorldScene"));
        EXPECT_EQ(PlayDriver::backStack(), "[2, 1, 5, 9]");

        // The second gold stake costs more than there is: nothing paid, no match.
        const int gold = PlayDriver::savedInt("GoldNumber");
        ASSERT_LT(gold, 1300);
        ASSERT_TRUE(play.waitWidget("buyBtn_1", 600));
        ASSERT_TRUE(play.tap("buyBtn_1", play.widget("buy_panel2")));
        play.step(30);
        EXPECT_TRUE(play.onScreen("WorldScene"));
        EXPECT_EQ(PlayDriver::savedInt("GoldNumber"), gold);
        // The dearer diamond stake: 200 of the 250 diamonds for a prize of 300 diamonds.
        ASSERT_TRUE(play.tap("buyBtn_1", play.widget("buy_panel4")));
        ASSERT_TRUE(play.waitScene("MatchingScene", 60));
        EXPECT_EQ(PlayDriver::backStack(), "[2, 1, 5, 9, 3]");
        EXPECT_EQ(PlayDriver::savedInt("DiamondNumber"), 50);
        EXPECT_EQ(PlayDriver::savedInt("GoldNumber"), gold);
        EXPECT_EQ(Global::instance()->pkGoodsClass, Enumerate::kGoodsDiamonds);
        EXPECT_EQ(Global::instance()->pkPrize, 300);
        ui::LabelAtlas* prize = dynamic_cast<ui::LabelAtlas*>(play.widget("num"));
        ASSERT_NE(prize, nullptr);
        EXPECT_STREQ(prize->getStringValue(), "300");
        play.shot("matching-diamonds");
        play.expectNoLoadFailures();
    });
}
