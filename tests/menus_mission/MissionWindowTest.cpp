// The daily mission window: what it shows for the saved mission, the receipt and the draw of
// the next mission through a whole group, the cap it hands to the runs, and its closing.
#include "Game/TaskStatistics.h"
#include "MissionSupport.h"
#include "Windows/MissionWindow.h"

using namespace missiontest;
using Tamber::MissionWindow;
using vexa::ui::Button;
using vexa::ui::LoadingBar;
using vexa::ui::Widget;

namespace {

// Each helper reads or writes the same prefs keys and widget names the window uses. A window takes
// its state when it is created, so a test must save the mission first and then open a new window.
class MissionWindowTest : public MissionFixture {
protected:
    /** Saves the mission state the window reads. */
    void saveMission(int index, int progress, int group = 0, bool hero = false) {
        // The defaults, group 0 and no hero flag, describe an ordinary mission in the first group.
        // Pass group -1 and hero true together for a hero mission, as the hero tests do.
        prefs()->setIntegerForKey("MissIndex", index);
        prefs()->setIntegerForKey("MissionComplateNum", progress);
        prefs()->setIntegerForKey("MissGroup", group);
        prefs()->setBoolForKey("isHeroMission", hero);
    }
    MissionWindow* open(vexa::VXLayer* host) {
        MissionWindow* window = MissionWindow::create();
        // EXPECT_NE records the failure but still returns a null window, so every caller follows
        // it with an ASSERT. The window is added to the host only when creation succeeded.
        EXPECT_NE(window, nullptr);
        if (window) host->addChild(window);
        return window;
    }
    static Widget* w(MissionWindow* window, const char* name) { return window->getWidgetByName(name); }
    static int percent(MissionWindow* window) {
        // Returns -1 when the bar is missing or is not a LoadingBar. That keeps a missing bar
        // apart from a bar at 0.
        LoadingBar* bar = dynamic_cast<LoadingBar*>(w(window, "ProgressBar_72"));
        return bar ? bar->getPercent() : -1;
    }
    static bool receivable(MissionWindow* window) {
        Widget* button = w(window, "btn4");
        // A missing receive button reads as not receivable, the same as a button whose touch is
        // off.
        return button && button->isTouchEnabled();
    }
    /** A finished touch on the receive button, as its listener gets it. */
    static void receive(MissionWindow* window) {
        // Calls the listener directly, without hit-testing. This reaches the receipt even on a
        // bare host, where no real touch is routed.
        window->normalBtnCallBack(w(window, "btn4"), vexa::ui::TOUCH_EVENT_ENDED);
    }
};

TEST_F(MissionWindowTest, FirstRunShowsMissionOneWithoutReceipt) {
    AppDelegate::resetUserData();  // first-run defaults: mission 1, group 0, no progress
    // 77 is only a marker. Opening the window overwrites the cap, so reading 1 afterwards shows
    // that mission 1's target was written.
    g_nDailyTaskMaxCount = 77;
    MissionWindow* window = open(runHost());
    ASSERT_NE(window, nullptr);

    EXPECT_TRUE(shows(w(window, "btn1"), "MissionDescribe1"));
    EXPECT_EQ(textOf(w(window, "AtlasLabel_1")), "0");
    EXPECT_EQ(textOf(w(window, "AtlasLabel_2")), "1");
    EXPECT_EQ(percent(window), 0);
    EXPECT_TRUE(shows(w(window, "btn2"), "MissionPrize2"));
    EXPECT_TRUE(shows(w(window, "btn3"), "MissionPrize5"));
    // The unnamed atlas under btn6 shows the saved group number. The hero-cycle test checks this
    // on every receipt.
    EXPECT_EQ(textOf(w(window, "AtlasLabel")), "0");
    EXPECT_TRUE(w(window, "btn6")->isVisible());
    EXPECT_FALSE(w(window, "btn7")->isVisible());
    // Progress 0 is below mission 1's target of 1, so the receive button stays untouchable.
    EXPECT_FALSE(receivable(window));
    EXPECT_EQ(w(window, "btn4")->getTag(), 164);
    EXPECT_EQ(w(window, "closeBtn")->getTag(), 110);
    EXPECT_TRUE(w(window, "closeBtn")->isTouchEnabled());
    EXPECT_EQ(g_nDailyTaskMaxCount, 1);
    EXPECT_TRUE(played("meiri_in", window));
}

TEST_F(MissionWindowTest, ProgressLabelsBarAndReceiptFollowTheSavedCount) {
    struct Case {
        int index, progress;
        const char* target;
        int percent;
        bool receivable;
    } cases[] = {
        {2, 3, "5", 60, false},
        {2, 5, "5", 100, true},
        {9, 999, "1000", 99, false},
        // Single precision: 530 / 1000 × 100 truncates to 52 (53 in double precision).
        {9, 530, "1000", 52, false},
        {9, 290, "1000", 29, false},
        {22, 3500, "3500", 100, true},
        // Beyond the target (a count saved elsewhere): the bar keeps the layout's fill.
        {7, 3, "1", 0, true},
        {7, 2147483647, "1", 0, true},
        {7, -5, "1", 0, false},
    };
    vexa::VXLayer* host = runHost();
    for (const Case& c : cases) {
        // Every case opens a new window on the same host. Earlier windows stay attached but are
        // not read again.
        saveMission(c.index, c.progress);
        MissionWindow* window = open(host);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(textOf(w(window, "AtlasLabel_1")), std::to_string(c.progress)) << c.index;
        EXPECT_EQ(textOf(w(window, "AtlasLabel_2")), c.target) << c.index;
        // Worked values: 3 of 5 gives 60, 999 of 1000 gives 99.9 and truncates to 99, and 3500 of
        // 3500 gives 100. When progress is above the target or negative, the bar keeps the
        // layout's fill of 0.
        EXPECT_EQ(percent(window), c.percent) << c.index << " " << c.progress;
        // The button is receivable once progress reaches the target: 5 ≥ 5, 3 ≥ 1 and INT_MAX ≥ 1
        // all pass. -5 < 1 fails.
        EXPECT_EQ(receivable(window), c.receivable) << c.index << " " << c.progress;
        EXPECT_TRUE(shows(w(window, "btn1"), "MissionDescribe" + std::to_string(c.index)));
        // Opening sets the runs' cap to the mission's target whatever the saved progress is.
        EXPECT_EQ(g_nDailyTaskMaxCount, std::stoi(c.target));
    }
}

TEST_F(MissionWindowTest, ReceiptPaysThroughTheModeHeaderAndDrawsTheNextMission) {
    Tamber::ModeScene* mode = runModeScene();
    prefs()->setIntegerForKey("GoldNumber", 100);
    prefs()->setIntegerForKey("LifeNumber", 3);
    nCalc = 0;
    // The header is built from the saved 100 gold and 3 lives before any receipt, so the sums
    // checked below start from known values.
    mode->initWealth();
    saveMission(2, 5);  // prizes: 500 gold, 2 lives
    mode->showMissWindow();  // the mode scene's mission button
    MissionWindow* window = nullptr;
    vexa::VXArray* children = mode->getChildren();
    // showMissWindow returns nothing, so the window is found by scanning the mode scene's
    // children. The last MissionWindow found is kept.
    for (unsigned int i = 0; i < children->count(); ++i) {
        if (auto* found = dynamic_cast<MissionWindow*>(static_cast<vexa::VXObject*>(children->objectAtIndex(i)))) {
            window = found;
        }
    }
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getZOrder(), 0);
    ASSERT_TRUE(receivable(window));

    const vexa::VXPoint at = centreOf(w(window, "btn4"));
    // A real touch through the dispatcher. It hits btn4 because the fixture places every widget
    // apart.
    tapAt(at.x, at.y);

    // Mission 2 pays 500 gold and 2 lives: 100 + 500 = 600 and 3 + 2 = 5. Both the prefs and the
    // header labels show the new totals.
    EXPECT_EQ(savedInt("GoldNumber"), 600);
    EXPECT_EQ(savedInt("LifeNumber"), 5);
    EXPECT_EQ(textOf(mode->findWidget("ms_4")->getChildByName("number")), "600");
    EXPECT_EQ(textOf(mode->findWidget("ms_3")->getChildByName("number")), "5");
    // The receipt moves group 0 to 1, clears progress and clears the hero flag.
    EXPECT_EQ(savedInt("MissGroup"), 1);
    EXPECT_EQ(savedInt("MissionComplateNum"), 0);
    EXPECT_FALSE(prefs()->getBoolForKey("isHeroMission", true));
    const int next = savedInt("MissIndex");
    // The drawn index only has to fall in the ordinary range 1..20. The fixture's srand(7) makes
    // the draw repeat from run to run, but no exact value is asserted.
    EXPECT_GE(next, 1);
    EXPECT_LE(next, 20);
    EXPECT_EQ(window->getMissIndex(), next);
    EXPECT_TRUE(shows(w(window, "btn1"), "MissionDescribe" + std::to_string(next)));
    EXPECT_EQ(textOf(w(window, "AtlasLabel_1")), "0");
    EXPECT_EQ(textOf(w(window, "AtlasLabel_2")),
              std::to_string(Tamber::Tools::mNormalMissionVec[static_cast<size_t>(next - 1)].target));
    EXPECT_EQ(textOf(w(window, "AtlasLabel")), "1");
    EXPECT_FALSE(receivable(window));
    // The runs keep the old cap until the window opens again.
    EXPECT_EQ(g_nDailyTaskMaxCount, 5);

    // A second tap after the receipt: the button no longer takes touches.
    tapAt(at.x, at.y);
    // After the second tap the gold and group are unchanged, so nothing was paid twice.
    EXPECT_EQ(savedInt("GoldNumber"), 600);
    EXPECT_EQ(savedInt("MissGroup"), 1);

    MissionWindow* again = open(mode);
    ASSERT_NE(again, nullptr);
    // Reopening hands the runs the new mission's target, read from table entry next - 1.
    EXPECT_EQ(g_nDailyTaskMaxCount, Tamber::Tools::mNormalMissionVec[static_cast<size_t>(next - 1)].target);
}

TEST_F(MissionWindowTest, SixOrdinaryMissionsThenOneHeroMissionPerGroup) {
    Tamber::ModeScene* mode = runModeScene();
    // receivePrize and resetCurMission are called directly below. They pay and draw without the
    // receivable check, so each of the 14 rounds advances even though progress is reset to 0.
    saveMission(7, 1, 0);  // target 1, prizes 500 gold and 2 lives
    MissionWindow* window = open(mode);
    ASSERT_NE(window, nullptr);
    std::vector<int> groups;
    for (int receipt = 0; receipt < 14; ++receipt) {
        const bool wasHero = window->isHeroMission();
        const int gold = savedInt("GoldNumber");
        const int diamonds = savedInt("DiamondNumber");
        window->receivePrize();
        if (wasHero) {
            // A hero mission pays 3000 gold and 10 diamonds. Ordinary rounds only check that
            // diamonds stay unchanged.
            EXPECT_EQ(savedInt("GoldNumber"), gold + 3000);
            EXPECT_EQ(savedInt("DiamondNumber"), diamonds + 10);
        } else {
            EXPECT_EQ(savedInt("DiamondNumber"), diamonds);
        }
        window->resetCurMission();
        groups.push_back(savedInt("MissGroup"));
        const int id = savedInt("MissIndex");
        const bool hero = prefs()->getBoolForKey("isHeroMission", false);
        // The hero flag is set exactly when the group is -1. Hero ids fall in 21..25, ordinary ids
        // in 1..20.
        EXPECT_EQ(hero, savedInt("MissGroup") == -1);
        EXPECT_EQ(hero ? id >= 21 && id <= 25 : id >= 1 && id <= 20, true) << id;
        EXPECT_EQ(w(window, "btn6")->isVisible(), !hero);
        EXPECT_EQ(w(window, "btn7")->isVisible(), hero);
        EXPECT_EQ(textOf(w(window, "AtlasLabel")), std::to_string(savedInt("MissGroup")));
    }
    // Starting from group 0, groups 1..5 follow and then the hero at -1, which returns to 0. That
    // is seven receipts a cycle, so 14 receipts give two full cycles.
    EXPECT_EQ(groups, (std::vector<int>{1, 2, 3, 4, 5, -1, 0, 1, 2, 3, 4, 5, -1, 0}));
    EXPECT_EQ(textOf(mode->findWidget("ms_5")->getChildByName("number")), std::to_string(savedInt("DiamondNumber")));
}

TEST_F(MissionWindowTest, SprintPrizeIsSavedWithoutTouchingTheHeader) {
    Tamber::ModeScene* mode = runModeScene();
    prefs()->setIntegerForKey("Sprilt", 1);
    saveMission(1, 1);  // prizes: 500 gold, 2 sprints
    MissionWindow* window = open(mode);
    ASSERT_NE(window, nullptr);
    receive(window);
    // Mission 1 pays 2 sprints, so 1 + 2 = 3, plus 500 gold onto 0. Lives are untouched and stay
    // at 0.
    EXPECT_EQ(savedInt("Sprilt"), 3);
    EXPECT_EQ(savedInt("GoldNumber"), 500);
    EXPECT_EQ(savedInt("LifeNumber"), 0);
    EXPECT_EQ(nCalc, 500);  // the last amount handed to the header stays
}

TEST_F(MissionWindowTest, PrizesAreKeptWhenTheWindowIsNotOverTheModeScene) {
    // The host is not a mode scene, yet the hero prizes are still saved. The group returns from -1
    // to 0.
    saveMission(21, 200, -1, true);  // hero: 3000 gold, 10 diamonds
    MissionWindow* window = open(runHost());
    ASSERT_NE(window, nullptr);
    receive(window);
    EXPECT_EQ(savedInt("GoldNumber"), 3000);
    EXPECT_EQ(savedInt("DiamondNumber"), 10);
    EXPECT_EQ(savedInt("MissGroup"), 0);
    EXPECT_FALSE(prefs()->getBoolForKey("isHeroMission", true));
}

TEST_F(MissionWindowTest, RunsCountUpToTheCapTheWindowHandsThem) {
    saveMission(4, 0);  // target 5
    vexa::VXLayer* host = runHost();
    ASSERT_NE(open(host), nullptr);
    ASSERT_EQ(g_nDailyTaskMaxCount, 5);
    for (int i = 0; i < 8; ++i) {
        // Each run is built with the current cap. For saved mission 4 the run's kind reads 4.
        Tamber::TaskStatistics task(g_nDailyTaskMaxCount);
        EXPECT_EQ(task.taskKind, 4);
        task.addTaskNum();
    }
    // Eight additions stop at the cap of 5. Reopening then finds the mission receivable and the
    // bar full.
    EXPECT_EQ(savedInt("MissionComplateNum"), 5);
    MissionWindow* window = open(host);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(receivable(window));
    EXPECT_EQ(percent(window), 100);
}

TEST_F(MissionWindowTest, AnUnknownSavedMissionIsReplacedByOneOfTheSameKind) {
    vexa::VXLayer* host = runHost();
    struct Case {
        int index;
        bool hero;
        int low, high;
    } cases[] = {{0, false, 1, 20}, {99, false, 1, 20}, {-3, true, 21, 25}};
    for (const Case& c : cases) {
        // The saved progress of 40 must be cleared by the replacement. Index 0 and 99 fall outside
        // 1..20, and -3 with the hero flag is redrawn from 21..25.
        saveMission(c.index, 40, c.hero ? -1 : 2, c.hero);
        MissionWindow* window = open(host);
        ASSERT_NE(window, nullptr);
        const int id = savedInt("MissIndex");
        EXPECT_GE(id, c.low) << c.index;
        EXPECT_LE(id, c.high) << c.index;
        EXPECT_EQ(window->getMissIndex(), id);
        EXPECT_EQ(savedInt("MissionComplateNum"), 0);
        EXPECT_EQ(textOf(w(window, "AtlasLabel_1")), "0");
        EXPECT_EQ(g_nDailyTaskMaxCount, Tamber::Tools::mNormalMissionVec[static_cast<size_t>(id - 1)].target);
        // The group is kept as saved: 2 for ordinary cases and -1 for the hero case.
        EXPECT_EQ(savedInt("MissGroup"), c.hero ? -1 : 2);
    }
}

TEST_F(MissionWindowTest, WithoutTableOrLayoutTheWindowStillOpensAndCloses) {
    // With the table emptied the window still opens. The cap stays at the fixture's 1, and receipt
    // and redraw change no saved value.
    Tamber::Tools::mNormalMissionVec.clear();
    saveMission(3, 1);
    vexa::VXLayer* host = runHost();
    MissionWindow* window = open(host);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(receivable(window));
    EXPECT_EQ(g_nDailyTaskMaxCount, 1);
    window->receivePrize();
    window->resetCurMission();
    EXPECT_EQ(savedInt("MissIndex"), 3);
    EXPECT_EQ(savedInt("GoldNumber"), 0);

    // The layout file is replaced with unparsable text and the action data with an empty value, so
    // the window has no widgets. Each call below, including a callback with a null sender, must
    // return without effect.
    put("Interface/meiri.ExportJson", "not a layout");
    vexa::extension::ActionManager::shareManager()->initWithDictionary("meiri.ExportJson", rapidjson::Value(), nullptr);
    MissionWindow* bare = open(host);
    ASSERT_NE(bare, nullptr);
    frame(3);
    bare->receivePrize();
    bare->resetCurMission();
    bare->normalBtnCallBack(nullptr, vexa::ui::TOUCH_EVENT_ENDED);
}

TEST_F(MissionWindowTest, CloseButtonEmptiesTheWindowOnlyOnAFinishedTouch) {
    saveMission(2, 5);
    vexa::VXLayer* host = runHost();
    MissionWindow* window = open(host);
    ASSERT_NE(window, nullptr);
    const vexa::VXPoint at = centreOf(w(window, "closeBtn"));

    // The touch ends 200 points away on both axes, outside closeBtn, so the close is cancelled.
    tapAt(at.x, at.y, at.x + 200, at.y - 200);  // lifted outside: cancelled
    EXPECT_GT(window->getChildrenCount(), 0u);

    tapAt(at.x, at.y);
    // A finished tap removes every child and turns touch off. The window itself stays attached to
    // the host.
    EXPECT_EQ(window->getChildrenCount(), 0u);
    EXPECT_FALSE(window->isTouchEnabled());
    EXPECT_EQ(window->getParent(), host);
    // Nothing was paid by closing.
    EXPECT_EQ(savedInt("GoldNumber"), 0);
    EXPECT_EQ(savedInt("MissIndex"), 2);

    // The emptied window no longer takes touches where its buttons were.
    const vexa::VXPoint receiveAt = centreOf(w(window, "btn4"));
    // A tap where btn4 was drawn reaches nothing, so no gold is paid.
    tapAt(receiveAt.x, receiveAt.y);
    EXPECT_EQ(savedInt("GoldNumber"), 0);
}

}  // namespace
