// The versus lobby's stakes and the matching screen up to the start of the versus run.
#include <gtest/gtest.h>

#include "PetTestSupport.h"
#include "Game/Global.h"
#include "Game/StartGame.h"
#include "Matching/MatchingScene.h"
#include "Pet/PetScene.h"
#include "Windows/PKInfomationWindow.h"
#include "Windows/SetWindow.h"
#include "Windows/ShopWindow.h"
#include "World/WorldScene.h"

using namespace vexa;
using namespace vexa::ui;
using Tamber::MatchingScene;
using Tamber::WorldScene;

namespace {

class WorldSceneTest : public pettest::MenusPetTest {
protected:
    // Shows a fresh lobby (the helper steps two frames) and returns the running layer as a lobby;
    // the tests assert it is not null before using it.
    WorldScene* open() {
        show(WorldScene::createScene());
        return runningLayer<WorldScene>();
    }
    // Reads the "number" label under one header image; the lobby test below maps ms_3_0, ms_4_0
    // and ms_5_0 to the saved life, gold and diamond counts (12, 34, 56).
    static std::string header(WorldScene* s, const char* image) {
        return atlasText(s->getTouchGroup()->getWidgetByName(image)->getChildByName("number"));
    }
    /** Steps frames until the running scene holds the run's intro; null after `limit` frames. */
    StartGame* waitForRun(int limit) {
        // The check comes before each frame, so an intro that is already running is returned
        // without stepping; the check after the loop covers the last frame.
        for (int i = 0; i < limit; ++i) {
            if (StartGame* intro = runningLayer<StartGame>()) return intro;
            frame();
        }
        return runningLayer<StartGame>();
    }
};

// Each row sets the balance, taps one stake button and checks what was paid. The rows fix the
// prices: stake 1 costs 800 gold for a prize of 1000 (799 is refused); stake 2 costs 1300 gold for
// 3500 (5000 leaves 3700, 1299 is refused); stake 3 costs 20 diamonds for 30; stake 4 costs 200
// diamonds for 300 (250 leaves 50, 199 is refused).
TEST_F(WorldSceneTest, StakesPayWhenTheBalanceCoversThem) {
    struct Row {
        int stake;  // 1 to 4
        int gold, diamonds;
        bool starts;
        int goldLeft, diamondsLeft;
        const char* icon;
        int prize;
    } rows[] = {
        {1, 800, 0, true, 0, 0, "goldIcon", 1000},
        {1, 799, 0, false, 799, 0, nullptr, 0},
        {2, 5000, 7, true, 3700, 7, "goldIcon", 3500},
        {2, 1299, 0, false, 1299, 0, nullptr, 0},
        {3, 0, 20, true, 0, 0, "diamondIcon", 30},
        {4, 0, 250, true, 0, 50, "diamondIcon", 300},
        {4, 9999, 199, false, 9999, 199, nullptr, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("stake " + std::to_string(r.stake) + " gold " + std::to_string(r.gold) + " diamonds " +
                     std::to_string(r.diamonds));
        prefs()->setIntegerForKey("GoldNumber", r.gold);
        prefs()->setIntegerForKey("DiamondNumber", r.diamonds);
        // Cleared so that the prize and goods class read later can only come from this row's tap.
        Global::instance()->pkGoodsClass = 0;
        Global::instance()->pkPrize = 0;
        WorldScene* s = open();
        ASSERT_NE(s, nullptr);
        // The stake buttons lie at x = 100 + 150 × (stake − 1), y = 200; for example, stake 3 is
        // at (400, 200). Down and up are sent without a frame, so the balances below are read
        // while the lobby is still running.
        touchDown(100.0f + 150.0f * (r.stake - 1), 200);
        touchUp(100.0f + 150.0f * (r.stake - 1), 200);
        EXPECT_EQ(savedInt("GoldNumber"), r.goldLeft);
        EXPECT_EQ(savedInt("DiamondNumber"), r.diamondsLeft);
        // The header shows the new balance before the lobby goes.
        EXPECT_EQ(header(s, "ms_4_0"), std::to_string(r.goldLeft));
        EXPECT_EQ(header(s, "ms_5_0"), std::to_string(r.diamondsLeft));
        // Lets the scene change to the matching screen when the stake was paid.
        frame(3);
        MatchingScene* m = runningLayer<MatchingScene>();
        // A refused stake leaves no matching screen and keeps the same lobby running.
        if (!r.starts) {
            EXPECT_EQ(m, nullptr);
            EXPECT_EQ(runningLayer<WorldScene>(), s);
            continue;
        }
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(shows(m->getTouchGroup()->getWidgetByName("type"), r.icon));
        EXPECT_EQ(atlasText(m->getTouchGroup()->getWidgetByName("num")), std::to_string(r.prize));
        // Gold stakes set the goods class to 2 and diamond stakes set it to 3; the row's icon name
        // tells which.
        EXPECT_EQ(Global::instance()->pkGoodsClass, r.icon[0] == 'g' ? 2 : 3);
        EXPECT_EQ(Global::instance()->pkPrize, r.prize);
        EXPECT_EQ(Tamber::Tools::mSceneTagVec.back(), Enumerate::kScreenMatching);
    }
}

// Both stakes are tapped before any frame. Gold falls by 800 only (5000 → 4200), and the prize
// stays stake 1's 1000 instead of stake 2's 3500, so only the first tap is paid.
TEST_F(WorldSceneTest, SecondStakeBeforeTheSceneChangesIsIgnored) {
    prefs()->setIntegerForKey("GoldNumber", 5000);
    ASSERT_NE(open(), nullptr);
    // Two taps within one frame: the lobby is still there for the second.
    touchDown(100, 200);
    touchUp(100, 200);
    touchDown(250, 200);
    touchUp(250, 200);
    EXPECT_EQ(savedInt("GoldNumber"), 4200);
    frame(5);
    EXPECT_EQ(Global::instance()->pkPrize, 1000);
}

// mCurLifeTime of 90 seconds is shown as "1:30". The results button is hidden and untouchable, and
// tapping where it lies opens no results window.
TEST_F(WorldSceneTest, LobbyFrameHeaderAndInertResultsButton) {
    prefs()->setIntegerForKey("LifeNumber", 12);
    prefs()->setIntegerForKey("GoldNumber", 34);
    prefs()->setIntegerForKey("DiamondNumber", 56);
    mCurLifeTime = 90;
    WorldScene* s = open();
    EXPECT_EQ(s->getScreenIndex(), Enumerate::kScreenWorld);
    EXPECT_EQ(Tamber::Tools::mSceneTagVec.back(), Enumerate::kScreenWorld);
    EXPECT_EQ(header(s, "ms_3_0"), "12");
    EXPECT_EQ(header(s, "ms_4_0"), "34");
    EXPECT_EQ(header(s, "ms_5_0"), "56");
    EXPECT_EQ(atlasText(s->getTouchGroup()->getWidgetByName("AtlasLabel_7")), "1:30");
    EXPECT_TRUE(played(s->getTouchGroup(), "word_in"));
    EXPECT_TRUE(played(s->getTouchGroup(), "word_test"));

    Widget* results = s->getTouchGroup()->getWidgetByName("Button_36");
    EXPECT_EQ(results->getTag(), Enumerate::kButtonPKResults);
    EXPECT_FALSE(results->isVisible());
    EXPECT_FALSE(results->isTouchEnabled());
    tap(700, 400);
    EXPECT_EQ(countChildren<Tamber::PKInfomationWindow>(s), 0);

    // The four stakes are registered under tags 159 to 162. The results button is not in the
    // button list, so the lobby's callback cannot reach it.
    for (int i = 1; i <= 4; ++i) {
        EXPECT_NE(Tamber::Tools::getButtonByTag(s->getButtonVec(), static_cast<Enumerate::ButtonTag>(158 + i)), nullptr);
    }
    EXPECT_EQ(Tamber::Tools::getButtonByTag(s->getButtonVec(), Enumerate::kButtonPKResults), nullptr);
}

// The shop and settings layouts are written empty, so each window builds with no widgets. The shop
// is added to the lobby at z-order 2 and keeps the lobby's screen index; the settings window is
// added at z-order 0.
TEST_F(WorldSceneTest, HeaderButtonsOpenTheShopAndSettingsOverTheLobby) {
    put("Interface/Supply.ExportJson", pettest::layoutFile({}, {}));
    put("Interface/set.ExportJson", pettest::layoutFile({}, {}));
    WorldScene* s = open();
    auto press = [&](Enumerate::ButtonTag tag) {
        Button* b = Tamber::Tools::getButtonByTag(s->getButtonVec(), tag);
        ASSERT_NE(b, nullptr) << tag;
        s->buttonTouchCallBack(b, TOUCH_EVENT_BEGAN);  // only finished touches act
        s->buttonTouchCallBack(b, TOUCH_EVENT_ENDED);
    };
    press(Enumerate::kButtonHeaderGold);
    Tamber::ShopWindow* shop = lastChildOf<Tamber::ShopWindow>(s);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(countChildren<Tamber::ShopWindow>(s), 1);
    EXPECT_EQ(shop->getScreenIndex(), Enumerate::kScreenWorld);
    EXPECT_EQ(shop->getZOrder(), 2);
    press(Enumerate::kButtonSettings);
    Tamber::SetWindow* settings = lastChildOf<Tamber::SetWindow>(s);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->getZOrder(), 0);
}

// The stack starts with the matching screen on top. After the lobby opens, the lobby is the top
// entry. The first back press leaves the lobby running. The second press reaches the pets screen
// and trims the stack to loading, cover and pets.
TEST_F(WorldSceneTest, BackFromTheLobbyAfterAVersusRunStaysThenLeaves) {
    // World -> matching -> run -> back in the world screen.
    Tamber::Tools::mSceneTagVec = {Enumerate::kScreenLoading, Enumerate::kScreenCover, Enumerate::kScreenPet,
                                   Enumerate::kScreenWorld, Enumerate::kScreenMatching};
    WorldScene* s = open();
    EXPECT_EQ(Tamber::Tools::mSceneTagVec.back(), Enumerate::kScreenWorld);
    Button* back = Tamber::Tools::getButtonByTag(s->getButtonVec(), Enumerate::kButtonBack);
    ASSERT_NE(back, nullptr);
    s->buttonTouchCallBack(back, TOUCH_EVENT_ENDED);
    frame(3);
    EXPECT_EQ(runningLayer<WorldScene>(), s);  // the matching screen below does not come back
    s->buttonTouchCallBack(back, TOUCH_EVENT_ENDED);
    frame(3);
    EXPECT_NE(runningLayer<Tamber::PetScene>(), nullptr);
    EXPECT_EQ(Tamber::Tools::mSceneTagVec,
              (std::vector<Enumerate::ScreenIndex>{Enumerate::kScreenLoading, Enumerate::kScreenCover, Enumerate::kScreenPet}));
}

// SelectPerson 4 selects the "role4" picture and the Merrow player type for the run. The run
// starts in world mode on mission 1.
TEST_F(WorldSceneTest, MatchingWaitsTenToNineteenSecondsThenStartsTheVersusRun) {
    SelectPerson = 4;
    g_eGameSelectedMode = 3;
    Tamber::Tools::mSceneTagVec = {Enumerate::kScreenLoading, Enumerate::kScreenCover, Enumerate::kScreenMode,
                                   Enumerate::kScreenWorld};
    show(MatchingScene::createScene(Enumerate::kGoodsDiamonds, 300));
    MatchingScene* m = runningLayer<MatchingScene>();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(shows(m->getTouchGroup()->getWidgetByName("Role"), "role4"));
    EXPECT_TRUE(played(m->getTouchGroup(), "pk_Matchingstar_test"));
    const int wait = m->getWaitSeconds();
    EXPECT_GE(wait, 10);
    EXPECT_LE(wait, 19);
    EXPECT_EQ(Tamber::Tools::mSceneTagVec.back(), Enumerate::kScreenMatching);

    // Nothing happens before the drawn wait is over (a little slack for the entry frames).
    frame(wait * 60 - 10);
    EXPECT_EQ(runningLayer<MatchingScene>(), m);
    StartGame* intro = waitForRun(60);
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->getGameInfo().gameModel, Enumerate::kGameModelWorld);
    EXPECT_EQ(intro->getGameInfo().playerType, Enumerate::kPlayerTypeMerrow);
    EXPECT_EQ(intro->getGameInfo().selectedMissionIndex, 1);
}

// Each seed restarts the C library rand sequence, so every iteration draws a new wait, and each
// one must stay within 10 to 19 seconds.
TEST_F(WorldSceneTest, WaitStaysWithinItsRangeForManySeeds) {
    for (unsigned seed = 1; seed <= 40; ++seed) {
        srand(seed);
        show(MatchingScene::createScene(Enumerate::kGoodsGold, 1000));
        MatchingScene* m = runningLayer<MatchingScene>();
        ASSERT_NE(m, nullptr);
        EXPECT_GE(m->getWaitSeconds(), 10) << seed;
        EXPECT_LE(m->getWaitSeconds(), 19) << seed;
    }
}

// The entry animations are given 5 seconds, so every screen is still entering when the next one
// replaces it. The markers are retained so they can still be read after their screens go. A
// detached marker, with a null parent, shows that its screen was freed.
TEST_F(WorldSceneTest, ScreensLeftDuringTheirEntryAreFreed) {
    putLayoutText("word.ExportJson", pettest::worldLayout({"word_in"}));
    putLayoutText("pet.ExportJson", pettest::petLayout({"pet_in"}));
    putLayoutText("pk_Matchingstar.ExportJson", pettest::matchingLayout({"pk_Matchingstar_in"}));
    std::vector<VXNode*> markers;
    for (int i = 0; i < 3; ++i) {
        VXScene* scene = i == 0   ? WorldScene::createScene()
                         : i == 1 ? Tamber::PetScene::createScene()
                                  : MatchingScene::createScene(Enumerate::kGoodsGold, 1000);
        VXNode* marker = VXNode::create();
        marker->retain();
        // A scene's first child is the screen's layer; the marker hangs under it.
        static_cast<VXNode*>(scene->getChildren()->objectAtIndex(0))->addChild(marker);
        markers.push_back(marker);
        show(scene);  // replaced two frames into its entry by the next one
    }
    // An empty scene replaces the last screen, and three more frames give the replaced scenes time
    // to be released.
    show(VXScene::create());
    frame(3);
    for (size_t i = 0; i < markers.size(); ++i) {
        EXPECT_EQ(markers[i]->getParent(), nullptr) << "screen " << i << " is still alive";
        markers[i]->release();
    }
}

// The layout files are broken ("{") or empty. The lobby and the matching screen must still be
// created, and entering a stake must not fail.
TEST_F(WorldSceneTest, ScreensWithoutTheirLayoutsStillBuild) {
    put("Interface/word.ExportJson", "{");
    put("Interface/pk_Matchingstar.ExportJson", "");
    WorldScene* s = open();
    ASSERT_NE(s, nullptr);
    s->enterPKsite(true, 800, 1000);  // no gold: nothing
    show(MatchingScene::createScene(Enumerate::kGoodsGold, 1000));
    EXPECT_NE(runningLayer<MatchingScene>(), nullptr);
}

}  // namespace
