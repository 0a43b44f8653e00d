// The cover: the new-day handling after the entry animation, and the touch that leads to the mode
// scene only once the entry animation has ended.
#include <cstdio>

#include "Cover/CoverScene.h"
#include "FrontSupport.h"
#include "Mode/ModeScene.h"
#include "Windows/DailyWindow.h"

using namespace fronttest;
using namespace vexa;
using Tamber::CoverScene;
using Tamber::Tools;

namespace {

// Fixture for the cover scene: each test runs with a cover layout whose 10-frame entry animation
// "fengmian_in" is followed by "fengmian_test", and with every level reward saved as 3 so that a
// reset to 0 can be seen.
class CoverSceneTest : public FrontTest {
protected:
    void SetUp() override {
        FrontTest::SetUp();
        // The entry animation lasts 1 s.
        putLayout("fengmian.ExportJson", {}, {Anim("fengmian_in", 10), "fengmian_test"});
        // Seeds LevelReward1 to LevelReward54 with 3, so rewardsAt(3) == 54 means no reward was
        // touched and rewardsAt(0) == 54 means the new-day handling cleared every one.
        for (int level = 1; level <= 54; ++level) prefs()->setIntegerForKey(rewardKey(level).c_str(), 3);
    }
    // Builds the saved key for one level, for example level 7 gives "LevelReward7"; the 32-byte
    // buffer holds the longest key, "LevelReward54", with room to spare.
    static std::string rewardKey(int level) {
        char key[32];
        std::snprintf(key, sizeof(key), "LevelReward%d", level);
        return key;
    }
    // Counts how many of the 54 saved rewards equal value; each comparison adds 0 or 1.
    static int rewardsAt(int value) {
        int n = 0;
        for (int level = 1; level <= 54; ++level) n += savedInt(rewardKey(level).c_str()) == value;
        return n;
    }
    // Counts only direct children of layer that are DailyWindow objects; windows nested deeper are
    // not found.
    static int dailyWindows(VXNode* layer) {
        int n = 0;
        for (unsigned i = 0; i < layer->getChildrenCount(); ++i)
            n += dynamic_cast<Tamber::DailyWindow*>(static_cast<VXObject*>(layer->getChildren()->objectAtIndex(i))) !=
                 nullptr;
        return n;
    }
    // Runs a new cover scene and returns its CoverScene layer; each test checks the result for
    // nullptr before using it.
    CoverScene* enterCover() { return runLayer<CoverScene>(CoverScene::createScene()); }
};

}  // namespace

// CurDays one day behind the current run day makes this visit the first of a new day; both
// carnival flags start false here, so finding them true shows the cover set them.
TEST_F(CoverSceneTest, FirstVisitOfANewDayClearsTheRewardsAndOpensTheDailyWindow) {
    Tools::g_bShowCarnival = false;
    g_bReceiveCarnival = false;
    prefs()->setIntegerForKey("CurDays", Tools::getApplicationRunDay() - 1);
    setStack({Enumerate::kScreenLoading});
    CoverScene* cover = enterCover();
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(stack(), std::vector<int>({Enumerate::kScreenLoading, Enumerate::kScreenCover}));
    EXPECT_TRUE(played("fengmian_in"));
    EXPECT_EQ(rewardsAt(3), 54) << "nothing happens while the cover flies in";
    // During the entry animation the cover does not yet wait for a touch.
    EXPECT_FALSE(cover->isWaitingForTouch());

    // 1.5 s covers the 1 s entry with margin, so the new-day work has run by the checks below.
    seconds(1.5f);
    EXPECT_TRUE(cover->isWaitingForTouch());
    EXPECT_TRUE(played("fengmian_test"));
    EXPECT_EQ(rewardsAt(0), 54);
    EXPECT_TRUE(Tools::g_bShowCarnival);
    EXPECT_TRUE(g_bReceiveCarnival);
    // Exactly one daily window is opened, and the loop below checks that it is placed at z-order 2
    // with touch priority -128.
    ASSERT_EQ(dailyWindows(cover), 1);
    for (unsigned i = 0; i < cover->getChildrenCount(); ++i) {
        auto* daily = dynamic_cast<Tamber::DailyWindow*>(static_cast<VXObject*>(cover->getChildren()->objectAtIndex(i)));
        if (!daily) continue;
        EXPECT_EQ(daily->getZOrder(), 2);
        EXPECT_EQ(daily->getTouchPriority(), -128);
    }
}

// No CurDays is saved here, and the rewards are still cleared, so a missing key counts as a day
// other than today; the carnival flag is already true from the fixture's reset and stays true.
TEST_F(CoverSceneTest, AFreshInstallCountsAsANewDay) {
    CoverScene* cover = enterCover();
    ASSERT_NE(cover, nullptr);
    seconds(1.5f);
    EXPECT_EQ(rewardsAt(0), 54);
    EXPECT_TRUE(Tools::g_bShowCarnival);
}

// CurDays equals today, so the rewards keep their 3 and no daily window opens; both carnival
// flags, set true by the fixture's reset, end up false after the entry.
TEST_F(CoverSceneTest, ASecondVisitOnTheSameDayOpensNothing) {
    prefs()->setIntegerForKey("CurDays", Tools::getApplicationRunDay());
    CoverScene* cover = enterCover();
    ASSERT_NE(cover, nullptr);
    seconds(1.5f);
    EXPECT_TRUE(cover->isWaitingForTouch());
    EXPECT_EQ(rewardsAt(3), 54);
    EXPECT_FALSE(Tools::g_bShowCarnival);
    EXPECT_FALSE(g_bReceiveCarnival);
    EXPECT_EQ(dailyWindows(cover), 0);
}

// frame(10) leaves the 1 s entry still running, so the tap at the screen point (400, 240) comes
// too early and the cover stays the running layer.
TEST_F(CoverSceneTest, OnlyATouchAfterTheEntryLeadsToTheModeSceneAndOnlyOnce) {
    prefs()->setIntegerForKey("CurDays", Tools::getApplicationRunDay());
    CoverScene* cover = enterCover();
    ASSERT_NE(cover, nullptr);
    frame(10);
    tapAt(400, 240);
    frame(2);
    EXPECT_EQ(runningLayer<CoverScene>(), cover) << "a touch during the entry animation does nothing";

    // One more second ends the entry, after which the cover waits for a touch.
    seconds(1.0f);
    ASSERT_TRUE(cover->isWaitingForTouch());
    // The first tap ends the waiting, so the second tap finds nothing to act on; one frame later
    // the mode scene runs, and two more frames show it is not replaced again.
    tapAt(400, 240);
    EXPECT_FALSE(cover->isWaitingForTouch());
    tapAt(400, 240);
    frame();
    Tamber::ModeScene* mode = runningLayer<Tamber::ModeScene>();
    ASSERT_NE(mode, nullptr);
    frame(2);
    EXPECT_EQ(runningLayer<Tamber::ModeScene>(), mode);
    // The scene stack then holds only the cover and the mode screen.
    EXPECT_EQ(stack(), std::vector<int>({Enumerate::kScreenCover, Enumerate::kScreenMode}));
}

// The layout file holds text that is not a layout, yet a single frame is enough for the cover to
// wait for a touch, and a tap still brings up the mode scene.
TEST_F(CoverSceneTest, WithoutItsLayoutTheCoverStillLeadsOn) {
    put("Interface/fengmian.ExportJson", "not a layout");
    trackLayout("fengmian.ExportJson");
    prefs()->setIntegerForKey("CurDays", Tools::getApplicationRunDay());
    CoverScene* cover = enterCover();
    ASSERT_NE(cover, nullptr);
    frame();
    EXPECT_TRUE(cover->isWaitingForTouch());
    tapAt(400, 240);
    frame();
    EXPECT_NE(runningLayer<Tamber::ModeScene>(), nullptr);
}
