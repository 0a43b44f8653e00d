// The sign-in calendar: the daily reset and the streak decided on opening, the nine rewards over
// the mode scene and elsewhere, the card marks, the result panel and closing.
#include <climits>

#include "MissionSupport.h"
#include "Cover/CoverScene.h"
#include "Windows/DailyWindow.h"

using namespace missiontest;
using Tamber::DailyWindow;
using vexa::ui::Widget;

namespace {

// Each helper finds widgets by their layout names, so a renamed widget in the layout turns into a
// null pointer here.
class DailyWindowTest : public MissionFixture {
protected:
    /** The calendar state of a player who last handled `lastDay` with a streak of `streak`. */
    void saveStreak(int lastDay, int streak) {
        // Setting FirstRun true matches what a first opening saves (see the fresh-install test),
        // so the window should use the saved CurDays and ReceiveDays rather than start a new
        // calendar.
        prefs()->setBoolForKey("FirstRun", true);
        prefs()->setIntegerForKey("CurDays", lastDay);
        prefs()->setIntegerForKey("ReceiveDays", streak);
    }
    // EXPECT_NE is used instead of ASSERT_NE because gtest's fatal asserts can only appear in
    // functions returning void. A failed create therefore returns null, and each caller stops on
    // its own ASSERT_NE.
    DailyWindow* open(vexa::VXNode* host, bool fromMode) {
        DailyWindow* window = DailyWindow::create(fromMode);
        EXPECT_NE(window, nullptr);
        if (window) host->addChild(window);
        return window;
    }
    // Cards are named "day1" to "day9" under denglu_panel. This returns null when the panel is
    // missing, which look turns into -2.
    static Widget* card(DailyWindow* window, int day) {
        Widget* panel = window->getWidgetByName("denglu_panel");
        return panel ? panel->getChildByName(("day" + std::to_string(day)).c_str()) : nullptr;
    }
    /** The card's look: 0 received mark, 1 current mark, 2 no mark; -1 for both marks. */
    static int look(DailyWindow* window, int day) {
        // The -2 case covers a missing card only. Both mark images are assumed to exist on every
        // card that is found.
        Widget* c = card(window, day);
        if (!c) return -2;
        const bool received = c->getChildByName("Image_11")->isVisible();
        const bool current = c->getChildByName("Image_10")->isVisible();
        if (received && current) return -1;
        return received ? 0 : current ? 1 : 2;
    }
    // Element 0 is day 1, so a whole vector compares all nine cards in calendar order.
    static std::vector<int> looks(DailyWindow* window) {
        std::vector<int> all;
        for (int d = 1; d <= 9; ++d) all.push_back(look(window, d));
        return all;
    }
    // In these tests, the button's tag is 164 while a reward can be taken and 110 when pressing
    // only closes the window.
    static Widget* receiveButton(DailyWindow* window) {
        return window->getWidgetByName("denglu_panel")->getChildByName("btn_lingqu");
    }
    // This calls the callback directly with a finished touch, so it skips hit testing and the
    // result panel that covers the button after a receipt. That lets tests press twice.
    static void press(DailyWindow* window) {
        window->buttonTouchCallBack(receiveButton(window), vexa::ui::TOUCH_EVENT_ENDED);
    }
};

// With no saved keys, opening alone starts the streak at 1 and saves today. The tap goes through
// real touch dispatch.
TEST_F(DailyWindowTest, FreshInstallFromTheCoverOffersDayOneAndSavesTheGoldDirectly) {
    DailyWindow* window = open(runHost(), false);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(prefs()->getBoolForKey("FirstRun", false));
    EXPECT_EQ(savedInt("CurDays"), kToday);
    EXPECT_EQ(savedInt("ReceiveDays"), 1);
    EXPECT_EQ(window->getCurDay(), 1);
    EXPECT_EQ(receiveButton(window)->getTag(), 164);
    EXPECT_EQ(looks(window), (std::vector<int>{1, 2, 2, 2, 2, 2, 2, 2, 2}));
    for (int d = 1; d <= 9; ++d) EXPECT_EQ(card(window, d)->getTag(), d);
    EXPECT_TRUE(played("denglujiangli_in", window));
    Widget* result = window->getWidgetByName("Panel_106");
    // The result panel stays disabled until a reward is taken, so it does not catch the tap meant
    // for the button beneath it.
    EXPECT_FALSE(result->isEnabled());
    EXPECT_FALSE(result->isTouchEnabled());

    // The point is kept because after the receipt the same spot lies under the result panel.
    const vexa::VXPoint at = centreOf(receiveButton(window));
    tapAt(at.x, at.y);

    // From the cover, GoldNumber goes from 0 to 1000, the day-1 reward, written straight to the
    // saved data.
    EXPECT_EQ(savedInt("GoldNumber"), 1000);
    EXPECT_EQ(savedInt("ReceiveDays"), 1);
    EXPECT_EQ(savedInt("CurDays"), kToday);
    EXPECT_TRUE(result->isEnabled());
    EXPECT_TRUE(result->isTouchEnabled());
    EXPECT_TRUE(shows(result->getChildByName("Image_8_0"), "denglujiangli/day1.png"));
    EXPECT_TRUE(played("gongxihuode_in", window));
    EXPECT_FALSE(played("gongxihuode_test", window));
    seconds(1.0f);  // the result animation plays through, then its idle one starts
    EXPECT_TRUE(played("gongxihuode_test", window));

    // The result panel lies over the button: the next tap there closes the window, paying nothing.
    tapAt(at.x, at.y);
    // Closing removes every child and turns touch off, but the window node itself is left in
    // place.
    EXPECT_EQ(window->getChildrenCount(), 0u);
    EXPECT_FALSE(window->isTouchEnabled());
    EXPECT_EQ(savedInt("GoldNumber"), 1000);
}

// With the same day and a saved streak of 1, the window shows streak + 1 = 2 without offering it.
// The saved online time of 754 is loaded as it is, and the online reward flags are kept.
TEST_F(DailyWindowTest, SameDayAgainShowsTheNextCardAndOnlyCloses) {
    saveStreak(kToday, 1);
    prefs()->setIntegerForKey("olTimes", 754);
    prefs()->setBoolForKey("olReward2", true);
    Tamber::ModeScene* mode = runModeScene();
    DailyWindow* window = open(mode, true);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getCurDay(), 2);
    EXPECT_FALSE(window->canReceive());
    EXPECT_EQ(receiveButton(window)->getTag(), 110);
    EXPECT_EQ(looks(window), (std::vector<int>{0, 1, 2, 2, 2, 2, 2, 2, 2}));
    EXPECT_EQ(g_OnLineTime, 754);
    EXPECT_TRUE(prefs()->getBoolForKey("olReward2", false));
    EXPECT_EQ(savedInt("ReceiveDays"), 1);

    const vexa::VXPoint at = centreOf(receiveButton(window));
    // A touch that starts on the button and is lifted 300 points away does nothing.
    tapAt(at.x, at.y, at.x + 300, at.y + 300);  // lifted outside: nothing
    EXPECT_GT(window->getChildrenCount(), 0u);
    tapAt(at.x, at.y);
    EXPECT_EQ(window->getChildrenCount(), 0u);
    // The emptied window stays attached to the mode scene.
    EXPECT_EQ(window->getParent(), mode);
    EXPECT_EQ(savedInt("Sprilt"), 0);
    EXPECT_EQ(savedInt("GoldNumber"), 0);
}

// A new day clears the four online reward flags and the saved and live online time. It adds one
// free turn, 4 to 5, and raises the streak 1 to 2.
TEST_F(DailyWindowTest, NextDayClearsTheOnlineRewardsAndOffersTheNextDay) {
    saveStreak(kToday, 1);
    prefs()->setIntegerForKey("olTimes", 3600);
    for (const char* key : {"olReward1", "olReward2", "olReward3", "olReward4"}) prefs()->setBoolForKey(key, true);
    g_OnLineTime = 3600;
    g_FreeTurnCount = 4;
    advanceDays(1);
    vexa::VXLayer* host = runHost();
    DailyWindow* window = open(host, false);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(g_FreeTurnCount, 5);
    for (const char* key : {"olReward1", "olReward2", "olReward3", "olReward4"}) {
        EXPECT_FALSE(prefs()->getBoolForKey(key, true)) << key;
    }
    EXPECT_EQ(savedInt("olTimes"), 0);
    EXPECT_EQ(g_OnLineTime, 0);
    EXPECT_EQ(savedInt("CurDays"), kToday + 1);
    EXPECT_EQ(savedInt("ReceiveDays"), 2);
    EXPECT_EQ(window->getCurDay(), 2);
    EXPECT_EQ(receiveButton(window)->getTag(), 164);
    press(window);
    EXPECT_EQ(savedInt("Sprilt"), 3);
    EXPECT_TRUE(shows(window->getWidgetByName("Image_8_0"), "denglujiangli/day2.png"));

    // Later the same day: the time counted since is kept, no second free turn.
    g_OnLineTime = 0;
    prefs()->setIntegerForKey("olTimes", 420);
    ASSERT_NE(open(host, false), nullptr);
    EXPECT_EQ(g_OnLineTime, 420);
    EXPECT_EQ(g_FreeTurnCount, 5);
}

TEST_F(DailyWindowTest, EachDayGrantsItsReward) {
    struct Case {
        int day;
        const char* key;
        // A nonzero amount is added to an integer key; a zero means a bool key that is set true.
        int amount;  // 0: a bool set true
    } cases[] = {
        {1, "GoldNumber", 1000}, {2, "Sprilt", 3},    {3, "BuyPerson_4", 0}, {4, "Sheild", 3},       {5, "BuyPerson_2", 0},
        {6, "DiamondNumber", 20}, {7, "BuyPerson_3", 0}, {8, "DeadSprilt", 3}, {9, "DiamondNumber", 40},
    };
    Tamber::ModeScene* mode = runModeScene();
    for (bool fromMode : {false, true}) {
        for (const Case& c : cases) {
            if (c.amount) {
                // Seeding 5 shows the reward as added to an existing total, 5 + amount, and not
                // written over it.
                prefs()->setIntegerForKey(c.key, 5);
            } else {
                prefs()->setBoolForKey(c.key, false);
            }
            // A streak of day - 1 that ended yesterday makes today's card exactly c.day, for
            // example 3 yesterday giving day 4.
            saveStreak(kToday - 1, c.day - 1);
            DailyWindow* window = open(mode, fromMode);
            ASSERT_NE(window, nullptr);
            ASSERT_EQ(window->getCurDay(), c.day);
            press(window);
            if (c.amount) {
                EXPECT_EQ(savedInt(c.key), 5 + c.amount) << c.day << " " << fromMode;
            } else {
                EXPECT_TRUE(prefs()->getBoolForKey(c.key, false)) << c.day;
            }
            EXPECT_TRUE(shows(window->getWidgetByName("Image_8_0"), "denglujiangli/day" + std::to_string(c.day) + ".png"));
            // Only days 1, 6 and 9 pay gold or diamonds. Through the mode scene, its header labels
            // (ms_4 for gold, ms_5 for diamonds) show the new total, and nCalc is expected to hold
            // the added amount.
            const bool header = fromMode && (c.day == 1 || c.day == 6 || c.day == 9);
            if (header) {
                // Through the mode scene: its header shows the new total.
                const char* image = c.day == 1 ? "ms_4" : "ms_5";
                EXPECT_EQ(textOf(mode->findWidget(image)->getChildByName("number")), std::to_string(5 + c.amount));
                EXPECT_EQ(nCalc, c.amount);
            }
            // Each window is closed before the next one opens on the same scene.
            window->closeWindows(nullptr, vexa::ui::TOUCH_EVENT_ENDED);
        }
    }
}

// A gap of three days resets the saved streak to 0 and offers nothing today. The next day's
// opening then counts day 1 and pays it.
TEST_F(DailyWindowTest, MissedDaysRestartTheStreakTheFollowingDay) {
    saveStreak(kToday - 3, 4);
    vexa::VXLayer* host = runHost();
    DailyWindow* window = open(host, false);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getCurDay(), 1);
    EXPECT_FALSE(window->canReceive());
    EXPECT_EQ(receiveButton(window)->getTag(), 110);
    EXPECT_EQ(looks(window), (std::vector<int>{1, 2, 2, 2, 2, 2, 2, 2, 2}));
    EXPECT_EQ(savedInt("ReceiveDays"), 0);
    EXPECT_EQ(savedInt("CurDays"), kToday);
    // With tag 110 the button only closes the window, so no gold is paid.
    press(window);  // closes
    EXPECT_EQ(savedInt("GoldNumber"), 0);

    advanceDays(1);
    DailyWindow* next = open(host, false);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getCurDay(), 1);
    EXPECT_EQ(receiveButton(next)->getTag(), 164);
    press(next);
    EXPECT_EQ(savedInt("GoldNumber"), 1000);
    EXPECT_EQ(savedInt("ReceiveDays"), 1);
}

// A streak of 9 stays at 9 the next day and pays day 9 again, so diamonds go 40 then 80.
TEST_F(DailyWindowTest, StreakStaysOnDayNineAndSameDayShowsEveryCardReceived) {
    saveStreak(kToday - 1, 9);
    vexa::VXLayer* host = runHost();
    DailyWindow* window = open(host, false);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getCurDay(), 9);
    EXPECT_EQ(savedInt("ReceiveDays"), 9);
    press(window);
    EXPECT_EQ(savedInt("DiamondNumber"), 40);

    // Opened again the same day: the day after 9 is not capped, so no card is current.
    DailyWindow* again = open(host, false);
    ASSERT_NE(again, nullptr);
    // The same-day display is streak + 1 with no cap: 9 gives 10, which matches no card, so all
    // nine cards show as received.
    EXPECT_EQ(again->getCurDay(), 10);
    EXPECT_EQ(looks(again), (std::vector<int>(9, 0)));
    EXPECT_EQ(receiveButton(again)->getTag(), 110);

    advanceDays(1);
    DailyWindow* tomorrow = open(host, false);
    ASSERT_NE(tomorrow, nullptr);
    EXPECT_EQ(tomorrow->getCurDay(), 9);
    press(tomorrow);
    EXPECT_EQ(savedInt("DiamondNumber"), 80);
}

// With day 8 current, card 8 shows no mark at all (2), not the current mark (1), while the button
// still offers the reward.
TEST_F(DailyWindowTest, DayEightCurrentShowsNoMarkOnItsCard) {
    saveStreak(kToday - 1, 7);
    DailyWindow* window = open(runHost(), false);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getCurDay(), 8);
    EXPECT_EQ(looks(window), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 2, 2}));
    EXPECT_EQ(receiveButton(window)->getTag(), 164);
}

// A saved day one ahead of today is treated as yesterday: the streak goes 3 to 4, and CurDays is
// rewritten to today.
TEST_F(DailyWindowTest, ClockSetBackOneDayCountsAsTheNextDay) {
    saveStreak(kToday + 1, 3);
    DailyWindow* window = open(runHost(), false);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getCurDay(), 4);
    EXPECT_TRUE(window->canReceive());
    EXPECT_EQ(savedInt("CurDays"), kToday);
    EXPECT_EQ(savedInt("ReceiveDays"), 4);
}

// Two direct presses pay day 6's 20 diamonds once. The tag stays 164, so the tag is not what
// blocks the second payment.
TEST_F(DailyWindowTest, OneRewardPerWindowEvenWithoutTheCoveringPanel) {
    saveStreak(kToday - 1, 5);
    DailyWindow* window = open(runHost(), false);
    ASSERT_NE(window, nullptr);
    press(window);
    press(window);
    EXPECT_EQ(savedInt("DiamondNumber"), 20);
    EXPECT_EQ(receiveButton(window)->getTag(), 164);
    // The result panel closes on a finished touch only.
    window->closeWindows(nullptr, vexa::ui::TOUCH_EVENT_CANCELED);
    EXPECT_GT(window->getChildrenCount(), 0u);
    window->closeWindows(nullptr, vexa::ui::TOUCH_EVENT_ENDED);
    EXPECT_EQ(window->getChildrenCount(), 0u);
}

TEST_F(DailyWindowTest, HandlingWorksWithoutTheLayout) {
    // An empty layout file gives a window with no widgets, yet the calendar is still handled and
    // rewards are still paid.
    put("Interface/denglujiangli.ExportJson", "{}");
    // fromMode is true although the host is not the mode scene, so paying must not depend on the
    // parent being one.
    DailyWindow* window = open(runHost(), true);  // not over the mode scene, though it says so
    ASSERT_NE(window, nullptr);
    frame(2);
    EXPECT_EQ(savedInt("CurDays"), kToday);
    EXPECT_EQ(window->getCurDay(), 1);
    window->receivePrize(DailyWindow::kDay1);
    EXPECT_EQ(savedInt("GoldNumber"), 1000);
    // Twelve is not a calendar day; this and the null sender below only have to run through.
    window->receivePrize(static_cast<DailyWindow::Days>(12));
    window->buttonTouchCallBack(nullptr, vexa::ui::TOUCH_EVENT_ENDED);
    window->closeWindows(nullptr, vexa::ui::TOUCH_EVENT_ENDED);
    EXPECT_EQ(window->getChildrenCount(), 0u);
}

}  // namespace

namespace {

class DailyWindowLifetimeTest : public DailyWindowTest {};

// The window is freed with its scene while a looping animation runs, and in the second case before
// the result animation's end callback fires.
TEST_F(DailyWindowLifetimeTest, AnimationsStopWhenTheWindowGoesWithItsScene) {
    // The game's idle animation loops; it must not outlive the widgets it moves.
    putLayout("denglujiangli.ExportJson",
              {image("denglu_panel", -1, 400, 240, {button("btn_lingqu", -1, 0, -150)}),
               panel("Panel_106", 0, 0, {image("Image_8_0")})},
              {Anim("denglujiangli_in", 20), Anim("gongxihuode_in", 5), Anim("gongxihuode_test", 3, true)});
    saveStreak(kToday - 1, 0);
    DailyWindow* window = open(runHost(), false);
    ASSERT_NE(window, nullptr);
    press(window);
    seconds(1.0f);
    ASSERT_TRUE(played("gongxihuode_test", window));
    window->closeWindows(nullptr, vexa::ui::TOUCH_EVENT_ENDED);
    seconds(0.5f);
    // Running a new host replaces the scene, freeing the window along with it.
    runHost();  // the scene under the window goes, and the window with it
    seconds(1.0f);

    // Gone before its result animation ends: the end callback must not reach the freed window.
    saveStreak(kToday - 1, 0);
    DailyWindow* quick = open(runHost(), false);
    ASSERT_NE(quick, nullptr);
    press(quick);
    frame();
    runHost();
    seconds(1.0f);
    // Both windows paid day 1 once each, giving 1000 + 1000.
    EXPECT_EQ(savedInt("GoldNumber"), 2000);
}

}  // namespace

namespace {

class DailyWindowOpeningTest : public DailyWindowTest {};

// The cover opens the calendar itself only when the saved day is not today. The mode scene's
// sign-in shows it every time.
TEST_F(DailyWindowOpeningTest, CoverOpensItOncePerDayAndTheModeButtonAnyTime) {
    putLayout("fengmian.ExportJson", {}, {"fengmian_in", "fengmian_test"});
    Tamber::CoverScene* cover = runLayer<Tamber::CoverScene>(Tamber::CoverScene::createScene());
    ASSERT_NE(cover, nullptr);
    frame(3);
    std::vector<DailyWindow*> windows = childrenOf<DailyWindow>(cover);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_FALSE(windows[0]->isFromMode());
    EXPECT_EQ(windows[0]->getTouchPriority(), -128);
    EXPECT_EQ(windows[0]->getZOrder(), 2);
    // The streak is counted when the window opens, not when the reward is taken. So the mode
    // scene's later window on the same day shows day 2 though nothing was pressed.
    EXPECT_EQ(savedInt("CurDays"), kToday);

    // The same day: the cover leaves the calendar alone.
    Tamber::CoverScene* again = runLayer<Tamber::CoverScene>(Tamber::CoverScene::createScene());
    ASSERT_NE(again, nullptr);
    frame(3);
    EXPECT_TRUE(childrenOf<DailyWindow>(again).empty());

    Tamber::ModeScene* mode = runModeScene();
    ASSERT_NE(mode, nullptr);
    mode->showSignInWindow();
    std::vector<DailyWindow*> fromMode = childrenOf<DailyWindow>(mode);
    ASSERT_EQ(fromMode.size(), 1u);
    EXPECT_TRUE(fromMode[0]->isFromMode());
    EXPECT_EQ(fromMode[0]->getCurDay(), 2);
}

}  // namespace

namespace {

class DailyWindowDamagedTest : public DailyWindowTest {};

// Saved values at the int limits must not wrap. A last day of INT_MIN is a gap and restarts the
// streak, and INT_MAX yesterday is capped to day 9.
TEST_F(DailyWindowDamagedTest, ExtremeSavedDaysNeitherOverflowNorGrant) {
    struct Case {
        int lastDay, streak;
        int curDay;
        bool receivable;
    } cases[] = {
        {INT_MIN, 3, 1, false},            // a far past day: the streak starts again
        {kToday - 1, INT_MAX, 9, true},    // the streak is capped at day 9
        {kToday, INT_MAX, INT_MAX, false},  // same day: shown beyond the calendar
        {kToday, -7, -6, false},
    };
    vexa::VXLayer* host = runHost();
    for (const Case& c : cases) {
        saveStreak(c.lastDay, c.streak);
        DailyWindow* window = open(host, false);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->getCurDay(), c.curDay) << c.lastDay << " " << c.streak;
        EXPECT_EQ(window->canReceive(), c.receivable) << c.lastDay << " " << c.streak;
        EXPECT_EQ(savedInt("CurDays"), kToday);
        if (window->canReceive()) press(window);
    }
    // Only the capped case could be received, so only its 40 diamonds were paid and no day-1 gold.
    EXPECT_EQ(savedInt("DiamondNumber"), 40);  // the capped streak's day 9
    EXPECT_EQ(savedInt("GoldNumber"), 0);
}

}  // namespace

namespace {

class DailyWindowDrawingTest : public DailyWindowTest {};

// The prize image is drawn only once a reward is taken, and it disappears when the window is
// closed.
TEST_F(DailyWindowDrawingTest, PrizePictureIsDrawnOnlyAfterTheReceiptAndGoesWithTheWindow) {
    saveStreak(kToday - 1, 0);
    DailyWindow* window = open(runHost(), false);
    ASSERT_NE(window, nullptr);
    const vexa::VXPoint at = centreOf(window->getWidgetByName("Image_8_0"));
    const int x = static_cast<int>(at.x), y = static_cast<int>(at.y);

    vexa::testkit::Frame before = drawAndRead();
    // Nothing of the window lies at (700, 300): the frame's clear colour.
    EXPECT_TRUE(vexa::testkit::pixelNear(before, x, y, before.at(700, 300), 3)) << "result panel hidden";

    press(window);
    vexa::testkit::Frame after = drawAndRead();
    // After the press, the prize picture at the image centre is expected to be white, within a
    // tolerance of 3.
    EXPECT_TRUE(vexa::testkit::pixelNear(after, x, y, {255, 255, 255, 255}, 3)) << "day 1's picture";

    window->closeWindows(nullptr, vexa::ui::TOUCH_EVENT_ENDED);
    vexa::testkit::Frame closed = drawAndRead();
    EXPECT_TRUE(vexa::testkit::pixelNear(closed, x, y, closed.at(700, 300), 3)) << "emptied window";
}

}  // namespace
