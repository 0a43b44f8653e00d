// The seven-day carnival window: cards and buttons by the days received and today's flag, the
// rewards of the seven days, the result panel and closing.
#include "GiftSupport.h"
#include "Windows/gift/CarnivalWindow.h"

using namespace vexa;
using namespace vexa::ui;
using Tamber::CarnivalWindow;

namespace gifttest {
namespace {

// Fixture for the carnival window. It finds widgets by the names that carnivalWidgets gives them.
// Each test sets the saved day count and today's flag before opening, because the window reads
// both when it is created.
class CarnivalWindowTest : public GiftTest {
protected:
    // The window is added to a running parent so its entry animation and touch handling run on the
    // live scene. Each test decides when to remove it.
    CarnivalWindow* open(VXNode* parent) {
        CarnivalWindow* window = CarnivalWindow::create();
        parent->addChild(window);
        return window;
    }
    static Widget* box(CarnivalWindow* w) { return w->getWidgetByName("Box"); }
    static Widget* receiveButton(CarnivalWindow* w) { return box(w)->getChildByName("btn"); }
    static Widget* closeButton(CarnivalWindow* w) { return box(w)->getChildByName("closeBtn"); }
    static Widget* panel(CarnivalWindow* w) { return w->getWidgetByName("Panel_20"); }
    /** One letter per card: "M" masked (received), "-" not. */
    static std::string masks(CarnivalWindow* w) {
        std::string text;
        for (int d = 1; d <= 7; ++d) {
            Widget* card = box(w)->getChildByName(("d" + std::to_string(d)).c_str());
            Widget* mask = card ? card->getChildByName("mask") : nullptr;
            // A "?" stands for a card or mask missing from the layout, so a broken layout fails
            // the string comparison instead of passing. For example, three days received gives
            // "MMM----".
            text += !mask ? "?" : (mask->isVisible() ? "M" : "-");
        }
        return text;
    }
    // Both on and off need a non-null widget, so a missing button fails either check. A widget
    // that is visible but takes no touches counts as neither on nor off.
    static bool on(Widget* w) { return w && w->isVisible() && w->isTouchEnabled(); }
    static bool off(Widget* w) { return w && !w->isVisible() && !w->isTouchEnabled(); }
    // Calls the callback directly with a finished touch, so receiving does not depend on where the
    // button is placed.
    void receive(CarnivalWindow* w) { w->buttonTouchCallBack(receiveButton(w), TOUCH_EVENT_ENDED); }
};

TEST_F(CarnivalWindowTest, CardsAndButtonsFollowDaysReceivedAndTodaysFlag) {
    Tamber::ModeScene* mode = runMode();
    const struct {
        int days;
        bool open;
        const char* masks;
        bool receiveShown;
    } cases[] = {
        {0, true, "-------", true},  {0, false, "-------", false}, {1, false, "M------", false},
        {3, true, "MMM----", true},  {6, true, "MMMMMM-", true},   {7, true, "MMMMMMM", false},
        {7, false, "MMMMMMM", false},
    };
    for (const auto& c : cases) {
        // Set before open(), because the masks and buttons are fixed when the window is built.
        prefs()->setIntegerForKey("CarnivalDays", c.days);
        g_bReceiveCarnival = c.open;
        CarnivalWindow* window = open(mode);
        EXPECT_EQ(c.masks, masks(window)) << c.days;
        EXPECT_EQ(164, receiveButton(window)->getTag());
        EXPECT_EQ(110, closeButton(window)->getTag());
        // The receive button shows only when today's flag is set and fewer than seven days are
        // received. In {7, true} all days are taken, so only the close button shows. The close
        // button is always the mirror of the receive button.
        EXPECT_TRUE(c.receiveShown ? on(receiveButton(window)) : off(receiveButton(window))) << c.days << c.open;
        EXPECT_TRUE(c.receiveShown ? off(closeButton(window)) : on(closeButton(window))) << c.days << c.open;
        EXPECT_FALSE(panel(window)->isVisible());
        // Removing each window before the next case leaves one carnival window on the mode screen
        // at a time.
        window->removeFromParentAndCleanup(true);
    }
}

// Rewards are indexed by day minus one. Day 4 grants 10 lollipops on top of day 1's 3, which gives
// the 13 checked after the loop.
TEST_F(CarnivalWindowTest, EachDayGrantsItsRewardAndShowsItsPicture) {
    const struct {
        const char* key;
        int amount;
    } rewards[] = {{"Lollipop", 3}, {"DeadSprilt", 3}, {"Sheild", 3}, {"Lollipop", 10},
                   {"Sprilt", 3},   {"DeadChange", 3}, {"LifeNumber", 3}};
    Tamber::ModeScene* mode = runMode();
    std::string lives = header(mode, "ms_3");
    for (int day = 1; day <= 7; ++day) {
        g_bReceiveCarnival = true;
        // Both flags are set again each day, because receiving clears both of them.
        Tamber::Tools::g_bShowCarnival = true;
        // Read before receiving, so each reward is checked as a gain over the saved value.
        int before = savedInt(rewards[day - 1].key);
        CarnivalWindow* window = open(mode);
        receive(window);
        EXPECT_EQ(before + rewards[day - 1].amount, savedInt(rewards[day - 1].key)) << day;
        EXPECT_EQ(day, savedInt("CarnivalDays"));
        EXPECT_FALSE(g_bReceiveCarnival);
        EXPECT_FALSE(Tamber::Tools::g_bShowCarnival);
        EXPECT_TRUE(on(panel(window)));
        EXPECT_TRUE(shows(panel(window)->getChildByName("Image_22"), "Carnival/Carnival" + std::to_string(day) + ".png"))
            << day;
        window->removeFromParentAndCleanup(true);
    }
    EXPECT_EQ(13, savedInt("Lollipop"));
    // Lives went straight to the saved key: the header shows them only when it is next filled.
    EXPECT_EQ(lives, header(mode, "ms_3"));
    // After the seventh day there is nothing more to receive, whatever the flag says.
    g_bReceiveCarnival = true;
    CarnivalWindow* window = open(mode);
    // Past day seven, receivePrize leaves the count at 7, lives at day 7's 3 and the flag still
    // set, and the panel stays hidden.
    window->receivePrize();
    EXPECT_EQ(7, savedInt("CarnivalDays"));
    EXPECT_EQ(3, savedInt("LifeNumber"));
    EXPECT_TRUE(g_bReceiveCarnival);
    EXPECT_FALSE(panel(window)->isVisible());
}

// Goes through real hit testing: the tap must land on the receive button, and the touch down must
// land on the full-window result panel.
TEST_F(CarnivalWindowTest, ResultPanelClosesOnTheFirstTouchDownAndTheLightTurns) {
    Tamber::ModeScene* mode = runMode();
    CarnivalWindow* window = open(mode);
    frame(2);
    EXPECT_TRUE(played("showIn", window));
    // The box is centred at y 240 and the button sits 150 below that centre, so the tap lands at
    // (400, 90).
    tapAt(400, 240 - 150);  // the receive button, below the box's centre
    EXPECT_EQ(1, savedInt("CarnivalDays"));
    EXPECT_EQ(3, savedInt("Lollipop"));
    Widget* light = panel(window)->getChildByName("Image_25");
    float angle = light->getRotation();
    frame(7);  // a little over 0.1 s
    EXPECT_NEAR(angle + 15.0f, light->getRotation(), 4.0f);
    // Retained so the window survives removal and getParent can still be asked after the touch
    // down.
    window->retain();
    // The window is gone at touch down, before the matching touch up arrives.
    touchDown(600, 400);
    EXPECT_EQ(nullptr, window->getParent());
    touchUp(600, 400);
    window->release();
    frame(2);
    // Reopened the same day: day 1 received, only the close button.
    CarnivalWindow* again = open(mode);
    EXPECT_EQ("M------", masks(again));
    EXPECT_TRUE(off(receiveButton(again)));
    EXPECT_TRUE(on(closeButton(again)));
}

// The first tap receives day 1. With the panel behind the box, the second tap reaches the receive
// button again, yet no day-2 reward (DeadSprilt) is granted and the count stays at 1.
TEST_F(CarnivalWindowTest, ASecondTapOnReceiveTakesNothingMore) {
    // Here the result panel lies behind the box, so the receive button is still tried first.
    putLayout("Carnival.ExportJson", carnivalWidgets(true), {"showIn"});
    Tamber::ModeScene* mode = runMode();
    CarnivalWindow* window = open(mode);
    window->retain();
    tapAt(400, 240 - 150);
    tapAt(400, 240 - 150);
    window->release();
    EXPECT_EQ(1, savedInt("CarnivalDays"));
    EXPECT_EQ(3, savedInt("Lollipop"));
    EXPECT_EQ(0, savedInt("DeadSprilt"));
}

TEST_F(CarnivalWindowTest, CloseNeedsAFinishedTouch) {
    Tamber::ModeScene* mode = runMode();
    // With today's flag off, the close button is the one shown.
    g_bReceiveCarnival = false;
    CarnivalWindow* window = open(mode);
    // A touch that begins, moves or is cancelled never closes the window.
    for (TouchEventType t : {TOUCH_EVENT_BEGAN, TOUCH_EVENT_MOVED, TOUCH_EVENT_CANCELED}) {
        window->buttonTouchCallBack(closeButton(window), t);
        EXPECT_EQ(mode, window->getParent());
    }
    EXPECT_EQ(0, savedInt("CarnivalDays"));
    window->retain();
    window->buttonTouchCallBack(closeButton(window), TOUCH_EVENT_ENDED);
    EXPECT_EQ(nullptr, window->getParent());
    window->release();
}

// Receiving adds one to the saved count. A gap of missed days does not restart at day 1, so day
// 3's Sheild reward is granted.
TEST_F(CarnivalWindowTest, MissedDaysDoNotResetTheEvent) {
    Tamber::ModeScene* mode = runMode();
    prefs()->setIntegerForKey("CarnivalDays", 2);
    // Days later, the cover screen marks today's reward open again.
    g_bReceiveCarnival = true;
    CarnivalWindow* window = open(mode);
    EXPECT_EQ("MM-----", masks(window));
    receive(window);
    EXPECT_EQ(3, savedInt("CarnivalDays"));
    EXPECT_EQ(3, savedInt("Sheild"));
}

// With no widgets in the layout, lookups come back empty. A null sender and receivePrize must not
// stop the window, and the reward still reaches the saved key.
TEST_F(CarnivalWindowTest, ALayoutWithoutWidgetsGivesAnInertWindow) {
    putLayout("Carnival.ExportJson", {});
    VXLayer* layer = runPlain();
    CarnivalWindow* window = open(layer);
    ASSERT_NE(nullptr, window);
    frame(2);
    window->buttonTouchCallBack(nullptr, TOUCH_EVENT_ENDED);
    window->receivePrize();  // the reward is still saved; only the picture cannot be shown
    EXPECT_EQ(3, savedInt("Lollipop"));
    window->removeFromParentAndCleanup(true);
}

}  // namespace
}  // namespace gifttest
