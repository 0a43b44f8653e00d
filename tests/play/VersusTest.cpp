// Versus: the world lobby, a gold stake, the matching wait, a run against the simulated
// opponent until it fails, the verdict with the prize by stake, the settlement, back to the
// lobby.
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
    preparePlayer(data, {{"Teacher", "true"}, {"isGuide", "true"}, {"GoldNumber", "800"},
                         {"FirstSkill", "2"}, {"SecondSkill", "5"}});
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

        // The opponent fails at one of its half-minute marks, each an even chance.
        RunnerBot bot(play);
        ASSERT_TRUE(bot.playUntil("the opponent's failure", [] {
            return GameScene::shareUILayer() && GameScene::shareUILayer()->getPKerIsDie();
        }, 150 * 60));
        const int opponent = GameScene::shareUILayer()->getPKerCurrentPerformance();
        // Outscore it, then stop playing.
        ASSERT_TRUE(bot.playUntil("more points than the opponent", [&] {
            return GameScene::shareUILayer()->getBX() > opponent + 50;
        }, 150 * 60));
        RunnerBot idle(play, RunnerBot::kIdle);
        ASSERT_TRUE(idle.playUntil("the runner's death", [] { return Player::sharePlayer()->isInDie(); }, 3000));
        ASSERT_TRUE(play.waitWidget("closeBtn", 900));
        ASSERT_TRUE(play.tap("closeBtn"));
        ASSERT_TRUE(play.waitNode("PKPoints", 300));
        EXPECT_EQ(PlayDriver::savedInt("GoldNumber"), 1000) << "the prize of the gold stake";
        ASSERT_TRUE(play.waitWidget("btn_confirm", 600));
        play.shot("verdict");
        ASSERT_TRUE(tapUntil(play, "btn_confirm", "the settlement", [&] { return play.onScreen("SettlementScene"); }));
        ASSERT_TRUE(play.waitWidget("continue", 900));
        play.shot("settlement");
        ASSERT_TRUE(tapUntil(play, "continue", "the world lobby", [&] { return play.onScreen("WorldScene"); }));
        EXPECT_EQ(PlayDriver::savedInt("MaxWorldScore"), g_nCurrentPoints);
        play.expectNoLoadFailures();
    });
}
