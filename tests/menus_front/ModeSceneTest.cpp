// The mode scene: widgets collected with touch off until the entry animation ends, the locked
// modes and their notice, the free video, redeem awards, the guide on the first run, the lottery
// pushed over the scene and the free-video label pointer.
#include <climits>
#include <string>

#include "FrontSupport.h"
#include "Lottery/LotteryScene.h"
#include "Mode/ModeScene.h"
#include "Public/OperationGuideLayer.h"
#include "Public/PayUtils.h"
#include "Public/Tools.h"
#include "Windows/ComplaintsWindow.h"
#include "Windows/DailyWindow.h"
#include "Windows/MissionWindow.h"
#include "Windows/RankWindow.h"
#include "Windows/SetWindow.h"
#include "Windows/ShopWindow.h"
#include "Windows/VipGiftWindow.h"
#include "Windows/gift/CarnivalWindow.h"
#include "Windows/gift/LollipopWindow.h"
#include "Windows/gift/OnLineWindow.h"

using namespace fronttest;
using namespace vexa;
using namespace vexa::ui;
using Tamber::ModeScene;
using Tamber::Tools;

namespace {

// Builds the mode layout: the shared header; thirteen buttons in a row on y 40 at x 40, 90 and so
// on up to 640; two labels; mode1 to mode3 images; and a title image holding mode4.
std::vector<W> modeWidgets() {
    std::vector<W> widgets = headerWidgets();
    float x = 40;
    for (const char* name : {"huodong_btn", "checkin", "rank", "Button_19", "vip", "find", "Button_87", "shop",
                             "CarnivalBtn", "LollipopBtn", "Button_4", "Button_6", "Button_22"}) {
        widgets.push_back(button(name, -1, x, 40));
        x += 50;
    }
    widgets.push_back(label("Label_7", 100, 50));
    widgets.push_back(label("Label_8", 100, 80));
    widgets.push_back(image("mode1", -1, 150, 250));
    widgets.push_back(image("mode2", -1, 300, 250));
    widgets.push_back(image("mode3", -1, 450, 250));
    widgets.push_back(image("title", -1, 650, 250, {image("mode4")}));
    return widgets;
}

// The mode layout's ten animations; only "moshi_in" is given an explicit length, 6 frames.
const std::vector<Anim> kModeAnimations = {"ol_in",          "kuanghuan_in",   "duihuan_in",   "com_in",
                                           "huodong_in",     Anim("moshi_in", 6), "kuanghuan_test", "duihuan_test",
                                           "huodong_test",   "moshi_test"};

// Fixture for the mode scene; Teacher is saved as true so that tests run without the first-run
// guide unless they reset it.
class ModeSceneTest : public FrontTest {
protected:
    void SetUp() override {
        FrontTest::SetUp();
        putLayout("moshi.ExportJson", modeWidgets(), kModeAnimations);
        prefs()->setBoolForKey("Teacher", true);
    }

    ModeScene* enterMode() { return runLayer<ModeScene>(ModeScene::createScene()); }
    /** Enters the scene and waits for its entry animation to end. */
    ModeScene* enterModeAndSettle() {
        // One second is enough for the entry animation to end, so every widget takes touches.
        ModeScene* mode = enterMode();
        seconds(1.0f);
        return mode;
    }
    static Widget* named(ModeScene* mode, const char* name) { return mode->getTouchGroup()->getWidgetByName(name); }
    // The life figure is the "number" atlas under ms_3.
    static Widget* lifeNumber(ModeScene* mode) { return named(mode, "ms_3")->getChildByName("number"); }
    // Buttons go through the button callback and all other widgets, such as the mode images,
    // through the image callback, both with TOUCH_EVENT_ENDED.
    static void touchEnded(ModeScene* mode, Widget* w) {
        if (dynamic_cast<Button*>(w))
            mode->buttonTouchCallBack(w, TOUCH_EVENT_ENDED);
        else
            mode->imageTouchCallBack(w, TOUCH_EVENT_ENDED);
    }
};

}  // namespace

// An online time of 125 s shows as "02:05", that is 2 min 5 s; entering on the stack 2, 1 pushes
// 5.
TEST_F(ModeSceneTest, CollectsItsWidgetsWithTouchOffUntilTheEntryEnds) {
    g_OnLineTime = 125;
    setStack({2, 1});
    ModeScene* mode = enterMode();
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(stack(), std::vector<int>({2, 1, 5}));

    // All 17 collected buttons start with touch off; the tag list holds 119 twice, and each entry
    // is checked in order.
    const std::vector<int> tags = {113, 114, 111, 112, 116, 117, 118, 119, 119, 120, 121, 129, 167, 166, 168, 170, 171};
    ASSERT_EQ(mode->getButtonVec().size(), tags.size());
    for (size_t i = 0; i < tags.size(); ++i) {
        EXPECT_EQ(mode->getButtonVec()[i]->getTag(), tags[i]) << i;
        EXPECT_FALSE(mode->getButtonVec()[i]->isTouchEnabled()) << i;
    }
    // Four images are collected, tagged 137 to 140.
    const std::vector<int> imageTags = {137, 138, 139, 140};
    ASSERT_EQ(mode->getImageViewVec().size(), imageTags.size());
    for (size_t i = 0; i < imageTags.size(); ++i) EXPECT_EQ(mode->getImageViewVec()[i]->getTag(), imageTags[i]);

    EXPECT_EQ(textOf(mode->getOnLineTimeLabel()), "02:05");
    EXPECT_FLOAT_EQ(mode->getOnLineTimeLabel()->getScale(), 0.8f);
    EXPECT_FLOAT_EQ(mode->getOnLineTimeLabel()->getPositionY(), 60.0f);
    EXPECT_EQ(textOf(mode->getFreeVideoLabel()), "今天剩余次数:3次");
    EXPECT_FALSE(mode->getFreeVideoLabel()->isVisible());
    // The global freeGoldLabel points at this scene's free-video label while the scene lives.
    EXPECT_EQ(freeGoldLabel, mode->getFreeVideoLabel());
    EXPECT_EQ(textOf(named(mode, "AtlasLabel_7")), "3:00");
    EXPECT_EQ(Tools::musicRecordName, "voice/music/modeLoopMusic.caf");

    // After the entry, every button and image takes touches and the follow-on animations have
    // played.
    seconds(1.0f);
    for (Button* b : mode->getButtonVec()) EXPECT_TRUE(b->isTouchEnabled());
    for (ImageView* i : mode->getImageViewVec()) EXPECT_TRUE(i->isTouchEnabled());
    EXPECT_TRUE(played("moshi_test"));
    EXPECT_TRUE(played("kuanghuan_test"));
    // Watches for up to 120 frames for the shop button's rotation to move away from 0.
    bool wobbled = false;
    for (int i = 0; i < 120 && !wobbled; ++i) {
        frame();
        wobbled = named(mode, "shop")->getRotation() != 0.0f;
    }
    EXPECT_TRUE(wobbled) << "the shop button wobbles";
    // With Teacher saved as true, no guide layer is created.
    EXPECT_EQ(mode->getGuideLayer(), nullptr);
}

// After the fixture's reset only level 1 is active, so the modes are locked; mode2 carries one
// more child than mode1.
TEST_F(ModeSceneTest, LockedModesShowOneNoticeAtATime) {
    ModeScene* mode = enterModeAndSettle();
    ASSERT_NE(mode, nullptr);
    EXPECT_FALSE(mode->isModeOpen());
    Widget* classic = named(mode, "mode2");
    // Two stars and the lock.
    EXPECT_EQ(classic->getNodes()->count(), 3u);
    EXPECT_EQ(named(mode, "mode1")->getNodes()->count(), 2u);

    // A tap on a locked mode shows one notice under kTipsTag, and a tap on another locked mode
    // keeps that same notice instead of adding a second.
    touchEnded(mode, classic);
    VXNode* tips = mode->getChildByTag(ModeScene::kTipsTag);
    ASSERT_NE(tips, nullptr);
    touchEnded(mode, named(mode, "mode3"));
    EXPECT_EQ(mode->getChildByTag(ModeScene::kTipsTag), tips);
    EXPECT_EQ(g_eGameSelectedMode, 2) << "a locked mode selects nothing";
    // After 1.2 s the notice is gone, and the next tap on a locked mode shows one again.
    seconds(1.2f);
    EXPECT_EQ(mode->getChildByTag(ModeScene::kTipsTag), nullptr);
    touchEnded(mode, classic);
    EXPECT_NE(mode->getChildByTag(ModeScene::kTipsTag), nullptr);
    EXPECT_EQ(runningLayer<ModeScene>(), mode);
}

TEST_F(ModeSceneTest, ModeImagesSelectTheGameModel) {
    // Activating index 3, the fourth level, opens the modes.
    Tools::mLevelInfoVec[3].active = true;
    const struct {
        const char* image;
        int model;
    } cases[] = {{"mode1", 0}, {"mode2", 2}, {"mode3", 1}, {"mode4", 3}};
    // Each case builds a scene without running it; mode1 selects 0, mode2 selects 2, mode3 selects
    // 1 and mode4 selects 3, each switches the music record to the lottery loop, and none shows a
    // notice.
    for (const auto& c : cases) {
        ModeScene* mode = ModeScene::create();
        ASSERT_NE(mode, nullptr);
        EXPECT_TRUE(mode->isModeOpen());
        Tools::musicRecordName = "nothing";
        touchEnded(mode, named(mode, c.image));
        EXPECT_EQ(g_eGameSelectedMode, c.model) << c.image;
        EXPECT_EQ(Tools::musicRecordName, "voice/music/lotteryLoopMusic.caf") << c.image;
        EXPECT_EQ(mode->getChildByTag(ModeScene::kTipsTag), nullptr);
        mode->cleanup();  // never entered: its star actions go with it
    }
}

// Each watched video on Button_6 raises today's count by one and adds 2 lives, so two videos take
// 10 lives to 14, shown under ms_3.
TEST_F(ModeSceneTest, TwoFreeVideosOnOneDay) {
    prefs()->setIntegerForKey("LifeNumber", 10);
    ModeScene* mode = enterModeAndSettle();
    ASSERT_NE(mode, nullptr);
    // The day's video count is stored under the key that todayVideoCountKey returns.
    const std::string key = Tamber::Tools::todayVideoCountKey();
    for (int i = 0; i < 2; ++i) {
        touchEnded(mode, named(mode, "Button_6"));
        // True when a pending success callback was found and run, which stands for a video watched
        // to the end.
        ASSERT_TRUE(runAdSucceedFun());
    }
    EXPECT_EQ(savedInt(key.c_str()), 2);
    // With 2 of 3 used, the label shows 1 left.
    EXPECT_EQ(textOf(mode->getFreeVideoLabel()), "今日剩余次数:1次");
    EXPECT_EQ(savedInt("LifeNumber"), 14);
    EXPECT_EQ(textOf(lifeNumber(mode)), "14");

    // A video not watched to the end gives nothing.
    touchEnded(mode, named(mode, "Button_6"));
    EXPECT_EQ(savedInt(key.c_str()), 2);
    EXPECT_EQ(savedInt("LifeNumber"), 14);

    // The count has no cap: a fourth video still pays, and the label goes below zero.
    prefs()->setIntegerForKey(key.c_str(), 3);
    touchEnded(mode, named(mode, "Button_6"));
    ASSERT_TRUE(runAdSucceedFun());
    EXPECT_EQ(savedInt(key.c_str()), 4);
    EXPECT_EQ(textOf(mode->getFreeVideoLabel()), "今日剩余次数:-1次");
    EXPECT_EQ(savedInt("LifeNumber"), 16);
}

// Pressing huodong_btn installs the pay success callback. The parallel lists then pair each award
// type with its amount: type 1 with 100 adds gold (5 to 105, shown under ms_4), type 4 with 3 adds
// to Sprilt (1 to 4), and type 0 with 2 gives 2 lives.
TEST_F(ModeSceneTest, RedeemAwardsGoThroughTheHeaderOrStraightToTheProps) {
    prefs()->setIntegerForKey("GoldNumber", 5);
    prefs()->setIntegerForKey("Sprilt", 1);
    ModeScene* mode = enterModeAndSettle();
    ASSERT_NE(mode, nullptr);
    touchEnded(mode, named(mode, "huodong_btn"));
    ASSERT_NE(Tools::mPayFunSucceed, nullptr);
    Tools::mActivitiesType = {1, 4, 9, 0};
    Tools::priceNumber = {100, 3, 50, 2};
    Tools::payWithSucceed();
    EXPECT_EQ(savedInt("GoldNumber"), 105);
    EXPECT_EQ(textOf(named(mode, "ms_4")->getChildByName("number")), "105");
    EXPECT_EQ(savedInt("Sprilt"), 4);
    EXPECT_EQ(savedInt("LifeNumber"), 2);
    EXPECT_EQ(nCalc, 2);
}

// A reply listing a quarter of a million awards (a megabyte) applies the 64 a redeem can mean,
// each kind added up as the header adds one award after another (stopping at the int range's
// ends; a negative award still takes) and written once; the rest is ignored with a line.
TEST_F(ModeSceneTest, AReplyOfManyAwardsWritesEachKindOnce) {
    // The start values sit near both ends of the int range, so the capping shows.
    prefs()->setIntegerForKey("GoldNumber", 5);
    prefs()->setIntegerForKey("DiamondNumber", INT_MIN + 3);
    prefs()->setIntegerForKey("Sheild", 7);
    prefs()->setIntegerForKey("DeadChange", INT_MAX - 1);
    ModeScene* mode = enterModeAndSettle();
    ASSERT_NE(mode, nullptr);
    touchEnded(mode, named(mode, "huodong_btn"));
    ASSERT_NE(Tools::mPayFunSucceed, nullptr);
    std::string code;
    // Appends item the given number of times, joining the items with "|".
    const auto add = [&code](const char* item, int times) {
        for (int i = 0; i < times; ++i) code += (code.empty() ? "" : "|") + std::string(item);
    };
    add("022147483647", 3);  // gold: to the upper end at once, then the -1 takes one
    add("02-1", 1);
    add("03-2147483648", 2);  // diamonds: to the lower end, then 10 back
    add("035", 2);
    add("0510", 50);  // shields
    add("04-3", 4);   // revives
    add("0150", 2);   // a kind that is not credited still counts as an item
    // 250000 items in all minus the 64 applied gives 249936 that are ignored.
    const size_t ignored = 250000 - 64;
    add("021000", static_cast<int>(ignored));
    const std::string reply = R"({"status":"1","code":")" + code + R"(","note":"n"})";
    // The reply is over a million bytes long.
    ASSERT_GT(reply.size(), 1000000u);

    // The write counter is read before the reply so that only its writes are counted.
    const size_t writes = VXUserDefault::writeCount();
    testing::internal::CaptureStdout();
    PayUtils::getInstance()->handleExchangeReply(PayUtils::readExchangeReply(reply, ""));
    const std::string log = testing::internal::GetCapturedStdout();
    // The applied items are 3 + 1 + 2 + 2 + 50 + 4 + 2 = 64; mActivitiesType holds 62 of them,
    // leaving out the 2 of the kind that is not credited.
    EXPECT_EQ(VXUserDefault::writeCount() - writes, 4u) << "one write for each of the four kinds";
    EXPECT_EQ(Tools::mActivitiesType.size(), 62u);
    // Gold: 5 plus INT_MAX stops at INT_MAX and stays there, then -1 gives INT_MAX - 1.
    EXPECT_EQ(savedInt("GoldNumber"), INT_MAX - 1);
    EXPECT_EQ(textOf(named(mode, "ms_4")->getChildByName("number")), "2147483646");
    // Diamonds: INT_MIN + 3 stops at INT_MIN, then +5 twice gives INT_MIN + 10, shown as
    // -2147483638.
    EXPECT_EQ(savedInt("DiamondNumber"), INT_MIN + 10);
    EXPECT_EQ(textOf(named(mode, "ms_5")->getChildByName("number")), "-2147483638");
    // Shields go from 7 to 7 + 50 × 10 = 507, and revives from INT_MAX - 1 to INT_MAX - 1 - 12.
    EXPECT_EQ(savedInt("Sheild"), 507);
    EXPECT_EQ(savedInt("DeadChange"), INT_MAX - 13);
    EXPECT_NE(log.find("PayUtils: the redeem reply lists " + std::to_string(ignored) + " more items than the 64"),
              std::string::npos)
        << log.substr(0, 2000);
}

// With Teacher false and step 1 saved, the guide layer is created at z-order 50 and x 400; after
// the entry, step 2 has been saved, and no carnival window opens by itself.
TEST_F(ModeSceneTest, FirstRunCarriesTheGuideAndNoAutomaticCarnival) {
    prefs()->setBoolForKey("Teacher", false);
    prefs()->setIntegerForKey("TeacherStep", 1);
    ModeScene* mode = enterMode();
    ASSERT_NE(mode, nullptr);
    ASSERT_NE(mode->getGuideLayer(), nullptr);
    EXPECT_EQ(mode->getGuideLayer()->getZOrder(), 50);
    EXPECT_EQ(mode->getGuideLayer()->getPosition().x, 400);
    seconds(1.0f);
    EXPECT_EQ(savedInt("TeacherStep"), 2) << "the guide was given the saved step";
    EXPECT_EQ(countChildren<Tamber::CarnivalWindow>(mode), 0);
}

// A carnival window opens by itself when CarnivalDays is 6 but not when it is 7; the first round
// runs the scene and the second replaces it, and each waits out its entry.
TEST_F(ModeSceneTest, CarnivalOpensByItselfOnlyWhileDaysRemain) {
    for (int days : {6, 7}) {
        prefs()->setIntegerForKey("CarnivalDays", days);
        if (director()->getRunningScene())
            director()->replaceScene(ModeScene::createScene());
        else
            director()->runWithScene(ModeScene::createScene());
        frame();
        ModeScene* mode = runningLayer<ModeScene>();
        ASSERT_NE(mode, nullptr);
        EXPECT_EQ(countChildren<Tamber::CarnivalWindow>(mode), days < 7 ? 1 : 0) << days;
        seconds(1.0f);
    }
}

// The "find" image or button pushes the lottery: two scenes are on the director's stack, the
// lottery tag 11 is pushed, and the music switches to the lottery loop.
TEST_F(ModeSceneTest, TheLotteryIsPushedOverTheScene) {
    setStack({2, 1});
    ModeScene* mode = enterModeAndSettle();
    ASSERT_NE(mode, nullptr);
    touchEnded(mode, named(mode, "find"));
    frame();
    EXPECT_NE(runningLayer<Tamber::LotteryScene>(), nullptr);
    EXPECT_EQ(director()->getScenesStackCount(), 2u);
    EXPECT_EQ(stack(), std::vector<int>({2, 1, 5, 11}));
    EXPECT_EQ(Tools::musicRecordName, "voice/music/lotteryLoopMusic.caf");
    // The director cleans up only its running scene when it ends: bring the mode scene back.
    director()->popScene();
    // This gives the popped-back mode scene time to settle before teardown.
    seconds(1.0f);
}

// ms_1 leaves the mode scene: after a frame the stack is back to 2, 1 and the mode scene no longer
// runs.
TEST_F(ModeSceneTest, BackReturnsToANewCover) {
    setStack({2, 1});
    ModeScene* mode = enterModeAndSettle();
    ASSERT_NE(mode, nullptr);
    touchEnded(mode, named(mode, "ms_1"));
    frame();
    EXPECT_EQ(stack(), std::vector<int>({2, 1}));
    EXPECT_EQ(runningLayer<ModeScene>(), nullptr);
}

TEST_F(ModeSceneTest, TheFreeVideoLabelGoesWithTheScene) {
    // Left while its entry animation still runs: the scene is freed all the same.
    ModeScene* mode = enterMode();
    ASSERT_NE(mode, nullptr);
    // While the scene lives, the global pointer holds its label; once the scene has been replaced
    // and two frames have run, the pointer is nullptr.
    EXPECT_EQ(freeGoldLabel, mode->getFreeVideoLabel());
    director()->replaceScene(VXScene::create());
    frame(2);  // the entry animation's callback, which holds the scene, has run
    EXPECT_EQ(freeGoldLabel, nullptr);
}

// "{" is not a complete layout, so no button is collected and no label pointer is set; the four
// calls are made with no widgets for them to work on.
TEST_F(ModeSceneTest, WithoutItsLayoutTheSceneIsStillBuilt) {
    put("Interface/moshi.ExportJson", "{");
    trackLayout("moshi.ExportJson");
    ModeScene* mode = enterModeAndSettle();
    ASSERT_NE(mode, nullptr);
    EXPECT_TRUE(mode->getButtonVec().empty());
    EXPECT_EQ(freeGoldLabel, nullptr);
    mode->updateForTime(1);
    mode->completeVedio();
    mode->showTips();
    mode->synchronousActivitiesPrize();
}

// Each window button, given an empty layout for its window, adds one more child of the expected
// kind. Counting before and after each press lets both Button_19 and vip add a VipGiftWindow.
TEST_F(ModeSceneTest, EachWindowButtonOpensItsWindowOverTheScene) {
    using Kind = bool (*)(VXObject*);
    const struct {
        const char* button;
        const char* layout;
        Kind kind;
    } cases[] = {
        {"checkin", "denglujiangli.ExportJson", [](VXObject* o) { return dynamic_cast<Tamber::DailyWindow*>(o) != nullptr; }},
        {"rank", "Rank.ExportJson", [](VXObject* o) { return dynamic_cast<Tamber::RankWindow*>(o) != nullptr; }},
        {"Button_19", "vip.ExportJson", [](VXObject* o) { return dynamic_cast<Tamber::VipGiftWindow*>(o) != nullptr; }},
        {"vip", "vip.ExportJson", [](VXObject* o) { return dynamic_cast<Tamber::VipGiftWindow*>(o) != nullptr; }},
        {"Button_87", "meiri.ExportJson", [](VXObject* o) { return dynamic_cast<Tamber::MissionWindow*>(o) != nullptr; }},
        {"shop", "Supply.ExportJson", [](VXObject* o) { return dynamic_cast<Tamber::ShopWindow*>(o) != nullptr; }},
        {"ms_2", "set.ExportJson", [](VXObject* o) { return dynamic_cast<Tamber::SetWindow*>(o) != nullptr; }},
        {"CarnivalBtn", "Carnival.ExportJson", [](VXObject* o) { return dynamic_cast<Tamber::CarnivalWindow*>(o) != nullptr; }},
        {"LollipopBtn", "Lollipop.ExportJson", [](VXObject* o) { return dynamic_cast<Tamber::LollipopWindow*>(o) != nullptr; }},
        {"Button_4", "complaintsWindow.ExportJson", [](VXObject* o) { return dynamic_cast<Tamber::ComplaintsWindow*>(o) != nullptr; }},
        {"Button_22", "onLineWindow.ExportJson", [](VXObject* o) { return dynamic_cast<Tamber::OnLineWindow*>(o) != nullptr; }},
    };
    for (const auto& c : cases) putLayout(c.layout, {});
    ModeScene* mode = enterModeAndSettle();
    ASSERT_NE(mode, nullptr);
    // Counts the direct children of the scene that match kind.
    auto count = [mode](Kind kind) {
        int n = 0;
        for (unsigned i = 0; i < mode->getChildrenCount(); ++i)
            n += kind(static_cast<VXObject*>(mode->getChildren()->objectAtIndex(i)));
        return n;
    };
    for (const auto& c : cases) {
        const int before = count(c.kind);
        touchEnded(mode, named(mode, c.button));
        EXPECT_EQ(count(c.kind), before + 1) << c.button;
    }
    // The goods class starts at lives, and the purchase button under ms_4 switches it to gold.
    EXPECT_EQ(mode->getGoodsClass(), Enumerate::kGoodsLives);
    touchEnded(mode, named(mode, "ms_4")->getChildByName("ms_btn"));
    EXPECT_EQ(mode->getGoodsClass(), Enumerate::kGoodsGold);
}
