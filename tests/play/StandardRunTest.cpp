// Standard mode from the ready screen: props bought, a run that dies with the revive refused,
// the settlement and the best score; then a run revived through the revive window.
#include <cstdlib>

#include "Game/GameScene.h"
#include "Game/Global.h"
#include "Game/Player.h"
#include "PlayFlows.h"
#include "Public/GlobalValues.h"
#include "RunnerBot.h"
#include "VXTempDirs.h"

using namespace playtest;
using namespace vexa;

namespace {

/** From the ready screen: start, and wait for the run. */
bool startFromReady(PlayDriver& play) {
    const int lives = PlayDriver::savedInt("LifeNumber");
    if (!tapUntil(play, "btn_16", "the start", [&] { return PlayDriver::savedInt("LifeNumber") < lives; })) return false;
    EXPECT_EQ(PlayDriver::savedInt("LifeNumber"), lives - 2);
    return passRunGuide(play);
}

/** Plays a while (points to score), then idles until the revive window's buttons take taps. */
bool dieToRevive(PlayDriver& play) {
    RunnerBot bot(play);
    for (int i = 0; i < 600 && !Player::sharePlayer()->isInDie(); ++i) bot.frame();
    RunnerBot idle(play, RunnerBot::kIdle);
    if (!idle.playUntil("the runner's death", [] { return Player::sharePlayer() && Player::sharePlayer()->isInDie(); }, 3000))
        return false;
    return play.waitNode("Revive", 600) && play.waitWidget("closeBtn", 600);
}

}  // namespace

TEST(Play, StandardRunDiesSettlesAndRevives) {
    vexa::testkit::TempDirs dirs;
    const std::string data = dirs.root() + "data";
    // Written, not played for (the test is about the standard run and its ends): the guides
    // seen, level 4 open (and with it the other modes), gold to spend; no free revive among the
    // skills, so a death ends in the revive window.
    preparePlayer(data, {{"Teacher", "true"}, {"isGuide", "true"}, {"Level4Active", "true"},
                         {"GoldNumber", "5000"}, {"FirstSkill", "2"}, {"SecondSkill", "5"}});
    inFreshProcess([&] {
        // The revive window's video is granted by the desktop stand-in.
        setenv("TAMBER_GRANT_REWARDED_VIDEOS", "1", 1);
        PlayDriver play("standard-run", data);
        ASSERT_TRUE(launchToModes(play, playDate()));
        ASSERT_TRUE(play.waitWidget("mode2"));
        ASSERT_TRUE(play.tap("mode2"));
        ASSERT_TRUE(play.waitScene("ReadyScene"));
        EXPECT_EQ(g_eGameSelectedMode, Enumerate::kGameModelStandard);
        ASSERT_TRUE(play.waitWidget("btn_16"));
        play.shot("ready");

        // A prop bought: its price off the gold, one more owned. The fourth item of the list is
        // the first that sells one prop (shields).
        ui::Widget* list = play.widget("ScrollView_81");
        ASSERT_NE(list, nullptr);
        ASSERT_GE(list->getChildrenCount(), 4u);
        VXNode* item = static_cast<VXNode*>(list->getChildren()->objectAtIndex(3));
        ui::LabelAtlas* owned = dynamic_cast<ui::LabelAtlas*>(play.widget("propsNum", item));
        ui::LabelAtlas* price = dynamic_cast<ui::LabelAtlas*>(play.widget("propsPrice", item));
        ASSERT_TRUE(owned && price);
        const int cost = std::atoi(price->getStringValue());
        const int gold = PlayDriver::savedInt("GoldNumber");
        ASSERT_TRUE(play.tap("Image", item));
        play.step(30);
        EXPECT_EQ(PlayDriver::savedInt("GoldNumber"), gold - cost);
        EXPECT_STREQ(owned->getStringValue(), "1");
        EXPECT_EQ(PlayDriver::savedInt("Sheild"), 1);
        play.shot("prop-bought");

        // The first run: dies, the revive refused, the settlement.
        ASSERT_TRUE(startFromReady(play));
        EXPECT_EQ(Global::instance()->gameModel, Enumerate::kGameModelStandard);
        play.shot("run");
        ASSERT_TRUE(dieToRevive(play));
        play.shot("revive-offer");
        const int goldBefore = PlayDriver::savedInt("GoldNumber");
        ASSERT_TRUE(play.tap("closeBtn"));
        ASSERT_TRUE(play.waitScene("SettlementScene", 600));
        EXPECT_EQ(PlayDriver::savedInt("GoldNumber"), goldBefore + g_nCurrentPoints / 300);
        EXPECT_EQ(PlayDriver::savedInt("MaxStandardScore"), g_nCurrentPoints);
        EXPECT_GT(g_nCurrentPoints, 0);
        ASSERT_TRUE(play.waitWidget("continue", 900));
        play.shot("settlement");
        ASSERT_TRUE(tapUntil(play, "continue", "the ready screen", [&] { return play.onScreen("ReadyScene"); }));

        // The second run: revived through the window, it runs on.
        ASSERT_TRUE(startFromReady(play));
        ASSERT_TRUE(dieToRevive(play));
        // Half the taps offer an interstitial, which the desktop never has (an alert says so, as
        // on a phone without one ready): the player closes the alert and taps again.
        ASSERT_TRUE(tapUntil(play, "free_fuhuo_btn", "the runner revived", [&] {
            play.tapAlertButton(0);
            return !Player::sharePlayer()->isInDie();
        }));
        EXPECT_EQ(Global::instance()->runState, 1);
        EXPECT_EQ(play.findNode("Revive"), nullptr);
        play.step(120);
        EXPECT_EQ(play.sceneName(), "GameScene");
        play.shot("revived");
        play.expectNoLoadFailures();
    });
}
