// The ready screen: props and best results read from the saved state, single and random prop
// purchases, the start button's flight into the run, entry gating and bad layouts.
#include <cstdlib>

#include "LevelSupport.h"
#include "Lottery/LotteryScene.h"
#include "Pet/PetScene.h"
#include "Ready/ReadyScene.h"
#include "Role/RoleScene.h"
#include "Windows/MountGiftWindow.h"
#include "Windows/SetWindow.h"
#include "Windows/ShopWindow.h"

namespace leveltest {
namespace {

// Saved keys of prop kinds 1..4 in order; kind k uses kPropKeys[k − 1].
const char* const kPropKeys[4] = {"Sheild", "Sprilt", "DeadChange", "DeadSprilt"};

// Each test writes the ready screen's layout with its prop prices, opens it, and checks saved
// keys, labels and the scene that follows.
class ReadySceneTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        put("mode_bg.png", testkit::encodePng(4, 4, testkit::rgbaPixels(16, 0, 0, 64)));
        // The effect skeleton lets the screen build its buy and start armatures; the bad-layout
        // test removes it.
        registerEffectSkeleton();
    }

    /** The screen's layout; the four single props cost `prices` gold. */
    void writeLayout(std::vector<int> prices = {300, 300, 300, 300}) {
        // Items 0 and 1 are bare panels; itemRandom holds the random-purchase button.
        std::vector<W> items = {{"Panel", "item0", "", {}}, {"Panel", "item1", "", {}},
                                {"Panel", "itemRandom", at(40, 40), {{"Button", "Image", "", {}}}}};
        for (int k = 0; k < 4; ++k) {
            // Kinds 1..4 sit in item3..item6 at x 80, 120, 160 and 200, each with its button,
            // count and the price label that single purchases charge.
            items.push_back({"Panel", "item" + std::to_string(k + 3), at(80.0f + 40 * k, 40),
                             {{"Button", "Image", "", {}},
                              {"LabelAtlas", "propsNum", "\"stringValue\":\"9\"", {}},
                              {"LabelAtlas", "propsPrice", "\"stringValue\":\"" + std::to_string(prices[k]) + "\"", {}}}});
        }
        std::vector<W> widgets = headerWidgets();
        widgets.push_back({"Button", "find_0", at(700, 400), {}});
        // The start button; the start armature is placed on it and the flying life icon lands on
        // it.
        widgets.push_back({"Button", "btn_16", at(615, 50), {}});
        widgets.push_back({"Panel", "buy_panel", at(0, 100) + ",\"width\":400,\"height\":100",
                           {{"ScrollView", "ScrollView_81",
                             "\"width\":400,\"height\":100,\"innerWidth\":400,\"innerHeight\":100,\"direction\":2", items},
                            {"Button", "btn_17", at(300, 50), {{"ImageView", "Image_138", "", {}}}}}});
        // The character image whose two labels keep 77 and 88 when the chosen mode has no saved
        // best.
        widgets.push_back({"ImageView", "btn_9", at(200, 300),
                           {{"LabelAtlas", "btn_11", "\"stringValue\":\"77\"", {}},
                            {"LabelAtlas", "btn_12", "\"stringValue\":\"88\"", {}}}});
        widgets.push_back({"ImageView", "btn_13", at(600, 300), {}});
        widgets.push_back({"ImageView", "btn_14", at(640, 300), {}});
        widgets.push_back({"ImageView", "btn_15", at(680, 300), {}});
        put("Interface/zhanqianbuji.ExportJson",
            layoutFile(widgets, {"zhanqianbuji_in", "zhanqianbuji_test", "zhanqianbuji_buy"}));
    }

    Tamber::ReadyScene* open() {
        // Uses the prices field, so a test sets prices before opening.
        writeLayout(prices);
        VXScene* scene = Tamber::ReadyScene::createScene();
        EXPECT_NE(scene, nullptr);
        if (!scene) return nullptr;
        if (running())
            director()->replaceScene(scene);
        else
            director()->runWithScene(scene);
        frame();
        // Takes the scene's first child as the ready layer.
        return static_cast<Tamber::ReadyScene*>(static_cast<VXObject*>(scene->getChildren()->objectAtIndex(0)));
    }
    /** Opens the screen and steps past its entry animation. */
    Tamber::ReadyScene* openAndWait() {
        Tamber::ReadyScene* s = open();
        // Twenty frames take the screen past its entry animation, so its buttons take taps.
        frame(20);
        return s;
    }
    static Widget* widget(Tamber::ReadyScene* s, const char* name) { return s->getTouchGroup()->getWidgetByName(name); }
    /** The prop item of kind 1 .. 4 (list position kind + 2). */
    static Widget* item(Tamber::ReadyScene* s, int kind) {
        // Kind 1 maps to item3, kind 4 to item6.
        return widget(s, ("item" + std::to_string(kind + 2)).c_str());
    }
    static Widget* randomButton(Tamber::ReadyScene* s) { return widget(s, "itemRandom")->getChildByName("Image"); }
    /** The movements the armature has started since the listener was set. */
    struct MovementLog : public VXObject {
        std::vector<std::string> started;
        void onMovement(extension::VXArmature*, extension::MovementEventType type, const char* id) {
            (void)type;  // a movement with no transition may report its start and end together
            started.push_back(id);
        }
    };

    // Prices written into the next layout; tests change it before calling open.
    std::vector<int> prices = {300, 300, 300, 300};
};

TEST_F(ReadySceneTest, PropCountsTagsAndCharacterComeFromTheSavedState) {
    // Saves Sheild 3, Sprilt 4, DeadChange 5, DeadSprilt 6.
    for (int k = 0; k < 4; ++k) prefs()->setIntegerForKey(kPropKeys[k], 3 + k);
    SelectPerson = 3;
    Tamber::ReadyScene* s = open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Tamber::Tools::mSceneTagVec.back(), Enumerate::kScreenReady);
    // The random button is tagged 144, kinds 1..4 get 145..148.
    EXPECT_EQ(randomButton(s)->getTag(), 144);
    ASSERT_EQ(s->getPropsButtons().size(), 4u);
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(s->getPropsButtons()[k - 1], item(s, k)->getChildByName("Image"));
        EXPECT_EQ(s->getPropsButtons()[k - 1]->getTag(), 144 + k);
        // Kind k shows 2 + k, the value saved for kPropKeys[k − 1].
        EXPECT_EQ(atlasText(item(s, k)->getChildByName("propsNum")), std::to_string(2 + k));
    }
    EXPECT_TRUE(shows(widget(s, "btn_9"), "role3"));
    // The armatures wait hidden at their places.
    ASSERT_NE(s->getBuyPropsArmature(), nullptr);
    ASSERT_NE(s->getStartGameArmature(), nullptr);
    EXPECT_FALSE(s->getBuyPropsArmature()->isVisible());
    EXPECT_FALSE(s->getStartGameArmature()->isVisible());
    EXPECT_TRUE(s->getBuyPropsArmature()->getPosition().equals(VXPoint(217, 35)));
    EXPECT_TRUE(s->getStartGameArmature()->getPosition().equals(VXPoint(615, 50)));
    EXPECT_EQ(s->getStartGameArmature()->getZOrder(), 5);
}

TEST_F(ReadySceneTest, BestResultsFollowTheChosenMode) {
    prefs()->setIntegerForKey("MaxStandardRanking", 11);
    prefs()->setIntegerForKey("MaxStandardScore", 1200);
    prefs()->setIntegerForKey("MaxEndlessRanking", 22);
    prefs()->setIntegerForKey("MaxAdvanceScore", 3400);
    struct Case {
        int mode;
        const char* ranking;
        const char* score;
    } cases[] = {{2, "11", "1200"}, {1, "22", "3400"}, {0, "77", "88"}, {3, "77", "88"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        g_eGameSelectedMode = c.mode;
        Tamber::ReadyScene* s = open();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(childText(s->getTouchGroup(), "btn_9", "btn_11"), c.ranking);
        EXPECT_EQ(childText(s->getTouchGroup(), "btn_9", "btn_12"), c.score);
    }
}

TEST_F(ReadySceneTest, ASinglePropCostsItsListedPrice) {
    prefs()->setIntegerForKey("GoldNumber", 1000);
    prefs()->setIntegerForKey("Sprilt", 9);
    Tamber::ReadyScene* s = openAndWait();
    ASSERT_NE(s, nullptr);
    Widget* sprint = item(s, 2)->getChildByName("Image");
    // One purchase at 300: 1000 − 300 = 700 gold, count 9 → 10.
    tap(sprint);
    EXPECT_EQ(savedInt("GoldNumber"), 700);
    EXPECT_EQ(childText(s->getTouchGroup(), "ms_4_0", "number"), "700");
    EXPECT_EQ(savedInt("Sprilt"), 10);
    EXPECT_EQ(atlasText(item(s, 2)->getChildByName("propsNum")), "10");

    // 200 gold after two more: the next one is refused.
    tap(sprint);
    tap(sprint);
    EXPECT_EQ(savedInt("GoldNumber"), 100);
    tap(sprint);
    // With 100 gold a 300 purchase is refused and nothing changes.
    EXPECT_EQ(savedInt("GoldNumber"), 100);
    EXPECT_EQ(savedInt("Sprilt"), 12);
    EXPECT_EQ(atlasText(item(s, 2)->getChildByName("propsNum")), "12");
    for (int k : {1, 3, 4}) EXPECT_EQ(savedInt(kPropKeys[k - 1]), 0) << k;

    // The count bought onto is the one shown, not the one saved meanwhile.
    prefs()->setIntegerForKey("GoldNumber", 300);
    prefs()->setIntegerForKey("Sprilt", 50);
    // The bought count builds on the shown 12, giving 13, and ignores the saved 50.
    tap(sprint);
    EXPECT_EQ(savedInt("Sprilt"), 13);
}

TEST_F(ReadySceneTest, EachPropButtonFillsItsOwnKey) {
    prefs()->setIntegerForKey("GoldNumber", 10000);
    prices = {100, 200, 300, 400};
    Tamber::ReadyScene* s = openAndWait();
    ASSERT_NE(s, nullptr);
    int gold = 10000;
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        tap(item(s, k)->getChildByName("Image"));
        // Prices 100, 200, 300, 400 make kind k cost 100 × k.
        gold -= 100 * k;
        EXPECT_EQ(savedInt("GoldNumber"), gold);
        EXPECT_EQ(savedInt(kPropKeys[k - 1]), 1);
    }
}

TEST_F(ReadySceneTest, RandomPropCostsEightHundredPlusTheDrawnPropsPrice) {
    // The draw is rand() % 4 + 1: find it with the same seed.
    srand(42);
    const int kind = rand() % 4 + 1;
    srand(42);
    prefs()->setIntegerForKey("GoldNumber", 1500);
    Tamber::ReadyScene* s = openAndWait();
    ASSERT_NE(s, nullptr);
    MovementLog* log = new MovementLog();
    // The log hears the buy armature's movements from here on.
    s->getBuyPropsArmature()->getAnimation()->setMovementEventCallFunc(log, movementEvent_selector(MovementLog::onMovement));
    // Reseeded again just before the tap, so the tap's draw equals kind whatever the opening
    // consumed.
    srand(42);
    tap(randomButton(s));
    // 1500 − 800 for the draw − 300 for the drawn prop = 400.
    EXPECT_EQ(savedInt("GoldNumber"), 1500 - 800 - 300);
    EXPECT_EQ(savedInt(kPropKeys[kind - 1]), 1);
    EXPECT_EQ(atlasText(item(s, kind)->getChildByName("propsNum")), "1");
    EXPECT_TRUE(shows(widget(s, "Image_138"), ("propsName_" + std::to_string(kind)).c_str()));
    EXPECT_TRUE(s->getBuyPropsArmature()->isVisible());
    // Two frames let the buy animation and the armature movement start.
    frame(2);
    EXPECT_TRUE(played(s->getTouchGroup(), "zhanqianbuji_buy"));
    ASSERT_FALSE(log->started.empty());
    EXPECT_EQ(log->started.front(), "goumaidaoju");
    // Cleared before the log's release so no later movement event is sent to it.
    s->getBuyPropsArmature()->getAnimation()->setMovementEventCallFunc(nullptr, nullptr);
    log->release();
}

TEST_F(ReadySceneTest, RandomPropWithGoldForTheDrawOnlySpendsTheDraw) {
    srand(7);
    const int kind = rand() % 4 + 1;
    prefs()->setIntegerForKey("GoldNumber", 800);
    Tamber::ReadyScene* s = openAndWait();
    ASSERT_NE(s, nullptr);
    srand(7);
    tap(randomButton(s));
    // The draw takes all 800 gold and the drawn prop, needing 300 more, is not added; its name is
    // still shown.
    EXPECT_EQ(savedInt("GoldNumber"), 0);
    EXPECT_EQ(savedInt(kPropKeys[kind - 1]), 0) << "no prop added";
    EXPECT_EQ(atlasText(item(s, kind)->getChildByName("propsNum")), "0");
    EXPECT_TRUE(shows(widget(s, "Image_138"), ("propsName_" + std::to_string(kind)).c_str()));

    // Below 800 nothing at all.
    prefs()->setIntegerForKey("GoldNumber", 799);
    // 799 is below the draw's 800.
    tap(randomButton(s));
    EXPECT_EQ(savedInt("GoldNumber"), 799);
}

TEST_F(ReadySceneTest, StartFliesALifeToTheButtonAndFadesIntoTheRunTwoSecondsLater) {
    prefs()->setIntegerForKey("LifeNumber", 4);
    g_eGameSelectedMode = Enumerate::kGameModelAdvance;
    // SelectPerson 2 is expected to come out as kPlayerTypeTobbeck.
    SelectPerson = 2;
    Tamber::ReadyScene* s = openAndWait();
    ASSERT_NE(s, nullptr);
    VXScene* ready = running();
    MovementLog* log = new MovementLog();
    s->getStartGameArmature()->getAnimation()->setMovementEventCallFunc(log, movementEvent_selector(MovementLog::onMovement));

    tap(widget(s, "btn_16"));
    // Starting takes two lives: 4 → 2.
    EXPECT_EQ(savedInt("LifeNumber"), 2);
    EXPECT_EQ(childText(s->getTouchGroup(), "ms_3_0", "number"), "2");
    // The whole touch group goes off during the flight, so the second tap below reaches nothing.
    EXPECT_FALSE(s->getTouchGroup()->isTouchEnabled());
    VXNode* icon = nullptr;
    VXArray* children = s->getChildren();
    for (unsigned int i = 0; i < children->count(); ++i) {
        VXNode* n = static_cast<VXNode*>(children->objectAtIndex(i));
        // The flying life icon is the layer's child at z 9999.
        if (n->getZOrder() == 9999) icon = n;
    }
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->getPosition().equals(VXPoint(185, 450)));
    director()->drawScene();
    // The life icon frame is green in sheetFrames.
    EXPECT_TRUE(testkit::pixelNear(testkit::readFrame(), 185, 450, {0, 255, 0, 255}, 3)) << "the life icon";

    // A second tap during the flight reaches nothing.
    tap(widget(s, "btn_16"));
    EXPECT_EQ(savedInt("LifeNumber"), 2);

    // 61 frames ≈ 1.02 s, just past the one-second curve; (615, 50) is the start button's place.
    frame(61);  // past the curve (1 s): the icon has landed on the start button, swelling
    EXPECT_NEAR(icon->getPositionX(), 615, 0.5f);
    EXPECT_NEAR(icon->getPositionY(), 50, 0.5f);
    EXPECT_FALSE(s->getStartGameArmature()->isVisible());
    // 74 frames ≈ 1.23 s after the tap.
    frame(13);  // 1.2 s: vanished, the start effect plays
    EXPECT_NEAR(icon->getScale(), 0.0f, 0.01f);
    EXPECT_TRUE(s->getStartGameArmature()->isVisible());
    frame();
    ASSERT_FALSE(log->started.empty());
    EXPECT_EQ(log->started.front(), "kaishiyouxi");
    s->getStartGameArmature()->getAnimation()->setMovementEventCallFunc(nullptr, nullptr);
    log->release();

    // 115 frames ≈ 1.92 s: the run has not begun yet.
    frame(40);  // 1.9 s: still here
    EXPECT_EQ(running(), ready);
    // 123 frames ≈ 2.05 s: past two seconds, the fade into the run has begun.
    frame(8);  // 2.03 s: the fade into the run
    ASSERT_NE(dynamic_cast<VXTransitionFade*>(running()), nullptr);
    StartGame* run = startedRun();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->getGameInfo().playerType, Enumerate::kPlayerTypeTobbeck);
    EXPECT_EQ(run->getGameInfo().gameModel, Enumerate::kGameModelAdvance);
    EXPECT_EQ(run->getGameInfo().selectedMissionIndex, 1);
    frame(40);  // the fade ends and the ready screen goes
}

TEST_F(ReadySceneTest, StartWithOneLifeDoesNothingAndTheScreenStaysUsable) {
    prefs()->setIntegerForKey("LifeNumber", 1);
    prefs()->setIntegerForKey("GoldNumber", 1000);
    Tamber::ReadyScene* s = openAndWait();
    ASSERT_NE(s, nullptr);
    VXScene* ready = running();
    tap(widget(s, "btn_16"));
    // 150 frames, 2.5 s, outlast the two seconds a start would take.
    frame(150);
    EXPECT_EQ(running(), ready);
    EXPECT_EQ(savedInt("LifeNumber"), 1);
    EXPECT_TRUE(s->getTouchGroup()->isTouchEnabled());
    EXPECT_FALSE(s->getStartGameArmature()->isVisible());
    tap(item(s, 1)->getChildByName("Image"));
    // A 300 purchase still works after the refused start: 1000 → 700.
    EXPECT_EQ(savedInt("GoldNumber"), 700);
}

TEST_F(ReadySceneTest, WidgetsWakeWhenTheEntryEnds) {
    prefs()->setIntegerForKey("GoldNumber", 1000);
    Tamber::ReadyScene* s = open();
    ASSERT_NE(s, nullptr);
    const char* names[] = {"ms_1_0", "ms_2_0", "find_0", "btn_16", "btn_13", "btn_14", "btn_15"};
    for (const char* name : names) EXPECT_FALSE(widget(s, name)->isTouchEnabled()) << name;
    EXPECT_FALSE(randomButton(s)->isTouchEnabled());
    // Tags the screen gives the lottery, start and mount buttons.
    EXPECT_EQ(widget(s, "find_0")->getTag(), 120);
    EXPECT_EQ(widget(s, "btn_16")->getTag(), 109);
    EXPECT_EQ(widget(s, "btn_15")->getTag(), 132);
    frame(20);
    EXPECT_TRUE(played(s->getTouchGroup(), "zhanqianbuji_in"));
    EXPECT_TRUE(played(s->getTouchGroup(), "zhanqianbuji_test"));
    for (const char* name : names) EXPECT_TRUE(widget(s, name)->isTouchEnabled()) << name;
    EXPECT_TRUE(s->getPropsButtons()[3]->isTouchEnabled());
}

TEST_F(ReadySceneTest, HeaderAndMountOpenTheirWindows) {
    putLayout("mount.ExportJson", {});
    putLayout("set.ExportJson", {});
    putLayout("Supply.ExportJson", {});
    Tamber::ReadyScene* s = openAndWait();
    ASSERT_NE(s, nullptr);
    tap(widget(s, "btn_15"));
    ASSERT_EQ(childrenOf<Tamber::MountGiftWindow>(s).size(), 1u);
    // The window takes the screen's touches now; the next buttons are pressed directly.
    press(s, &Tamber::ReadyScene::buttonTouchCallBack, widget(s, "ms_2_0"));
    ASSERT_EQ(childrenOf<Tamber::SetWindow>(s).size(), 1u);
    press(s, &Tamber::ReadyScene::buttonTouchCallBack, widget(s, "ms_4_0")->getChildByName("ms_btn"));
    std::vector<Tamber::ShopWindow*> shops = childrenOf<Tamber::ShopWindow>(s);
    ASSERT_EQ(shops.size(), 1u);
    // On the ready screen the shop opens at z 0, unlike the map's z 2.
    EXPECT_EQ(shops[0]->getZOrder(), 0);
    EXPECT_EQ(shops[0]->getScreenIndex(), Enumerate::kScreenReady);
}

TEST_F(ReadySceneTest, LotteryRoleAndPetShortcutsReplaceTheScreen) {
    for (const char* shortcut : {"find_0", "btn_13", "btn_14"}) {
        SCOPED_TRACE(shortcut);
        Tamber::ReadyScene* s = openAndWait();
        ASSERT_NE(s, nullptr);
        const std::string name = shortcut;
        if (name == "find_0") {
            // Each shortcut gets a freshly opened screen, since the tap replaces the running one.
            expectTapReplacesWith<Tamber::LotteryScene>(widget(s, shortcut));
        } else if (name == "btn_13") {
            expectTapReplacesWith<Tamber::RoleScene>(widget(s, shortcut));
        } else {
            expectTapReplacesWith<Tamber::PetScene>(widget(s, shortcut));
        }
    }
}

TEST_F(ReadySceneTest, MissingLayoutSkeletonOrWidgetsAreSurvived) {
    EXPECT_EQ(Tamber::ReadyScene::createScene(), nullptr) << "no layout file";
    // The back stack stays at SetUp's three entries when no screen is built.
    EXPECT_EQ(Tamber::Tools::mSceneTagVec.size(), 3u) << "nor a back-stack entry";

    // No skeleton, no icon frame, a layout without any widget: the start still leads to the run.
    extension::VXArmatureDataManager::sharedArmatureDataManager()->removeArmatureData("goumaidaojutexiao");
    // Removes the sheet's frames, so the life icon has no picture.
    VXSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile("menus.plist");
    put("Interface/zhanqianbuji.ExportJson", layoutFile({}, {}));
    VXScene* scene = Tamber::ReadyScene::createScene();
    ASSERT_NE(scene, nullptr);
    director()->runWithScene(scene);
    frame(10);
    auto* s = static_cast<Tamber::ReadyScene*>(static_cast<VXObject*>(scene->getChildren()->objectAtIndex(0)));
    // Without the skeleton no buy armature is made.
    EXPECT_EQ(s->getBuyPropsArmature(), nullptr);
    EXPECT_TRUE(s->getPropsButtons().empty());
    prefs()->setIntegerForKey("GoldNumber", 5000);
    // Purchases with a null sender and no widgets are called directly.
    s->buyPropsWithRandom(nullptr);
    s->buyPropsWithSpecified(nullptr, Enumerate::kPropsShield, 1);
    prefs()->setIntegerForKey("LifeNumber", 2);
    s->startGame();
    // 125 frames, past the two seconds before the fade.
    frame(125);
    EXPECT_NE(dynamic_cast<VXTransitionFade*>(running()), nullptr);
    // The start still took two lives: 2 → 0.
    EXPECT_EQ(savedInt("LifeNumber"), 0);
}

}  // namespace
}  // namespace leveltest
