// The online-time reward window over the mode screen: looks of the four rewards by the time
// online and the received flags, paying a reward, closing.
#include "GiftSupport.h"
#include "Windows/DailyWindow.h"
#include "Windows/gift/OnLineWindow.h"

using namespace vexa;
using namespace vexa::ui;
using Tamber::OnLineWindow;

namespace gifttest {
namespace {

const char* const kLocked = "online/ol (17).png";
const char* const kReady = "online/ol (16).png";
const char* const kReceived = "online/ol (1).png";

class OnLineWindowTest : public GiftTest {
protected:
    OnLineWindow* open(VXNode* parent) {
        OnLineWindow* window = OnLineWindow::create();
        parent->addChild(window);
        return window;
    }
    /** The layout lives in the window's inner group. */
    static Widget* find(OnLineWindow* window, const char* name) { return widget(name, window); }
    // Reward r's button is the child "btn" of the widget "card<r>" (reward 3 looks for "card3").
    // The result is null when the card is missing or its child is not a Button.
    static Button* button(OnLineWindow* window, int reward) {
        Widget* card = find(window, ("card" + std::to_string(reward)).c_str());
        return card ? dynamic_cast<Button*>(card->getChildByName("btn")) : nullptr;
    }
    /** "L" locked, "R" ready, "X" received, "?" anything else, one letter per reward. */
    static std::string looks(OnLineWindow* window) {
        std::string text;
        for (int r = 1; r <= 4; ++r) {
            Button* b = button(window, r);
            // showsFrame is false for a null button, so the short circuit never dereferences one,
            // and a missing button reads "?". A letter needs both the frame and the touch state to
            // agree, so a ready frame that ignores touches also reads "?".
            if (shows(b, kLocked) && !b->isTouchEnabled())
                text += "L";
            else if (shows(b, kReady) && b->isTouchEnabled())
                text += "R";
            else if (shows(b, kReceived) && !b->isTouchEnabled())
                text += "X";
            else
                text += "?";
        }
        return text;
    }
};

// Each time threshold arms one more reward: 300 s arms reward 1, 600 s reward 2, 1800 s reward 3
// and 3600 s reward 4, and one second short keeps the earlier look. A received flag shows only
// once its threshold is reached: at 700 s with all four flags set, rewards 3 and 4 still read L,
// giving "XXLL".
TEST_F(OnLineWindowTest, LooksFollowTimeOnlineAndReceivedFlags) {
    Tamber::ModeScene* mode = runMode();
    const struct {
        int seconds;
        std::vector<int> received;
        const char* expected;
    } cases[] = {
        {0, {}, "LLLL"},         {299, {}, "LLLL"},      {300, {}, "RLLL"},       {599, {}, "RLLL"},
        {600, {}, "RRLL"},       {1800, {}, "RRRL"},     {3599, {}, "RRRL"},      {3600, {}, "RRRR"},
        {3600, {1, 3}, "XRXR"},  {700, {1, 2, 3, 4}, "XXLL"},
    };
    for (const auto& c : cases) {
        // The preferences store keeps its values between iterations, so all four flags are cleared
        // before this case sets its own.
        for (int r = 1; r <= 4; ++r) prefs()->setBoolForKey(("olReward" + std::to_string(r)).c_str(), false);
        for (int r : c.received) prefs()->setBoolForKey(("olReward" + std::to_string(r)).c_str(), true);
        g_OnLineTime = c.seconds;
        // The window is opened only after the flags and the time are set, because its looks are
        // fixed when it is created (see AThresholdPassedWhileOpenArmsNothingUntilReopened).
        OnLineWindow* window = open(mode);
        EXPECT_EQ(c.expected, looks(window)) << c.seconds << " s";
        window->removeFromParentAndCleanup(true);
    }
}

TEST_F(OnLineWindowTest, EntryPlaysShowInAndTheTimeLabelIsHiddenButKept) {
    Tamber::ModeScene* mode = runMode();
    // 65 s formats as minutes and seconds, two digits each, "01:05"; 3600 s gives "60:00", so
    // minutes do not roll over into hours.
    g_OnLineTime = 65;
    OnLineWindow* window = open(mode);
    frame(2);
    EXPECT_TRUE(played("show_In", window));
    Label* label = dynamic_cast<Label*>(find(window, "Label_6"));
    ASSERT_NE(nullptr, label);
    // The label stays hidden, yet update() still rewrites its text.
    EXPECT_FALSE(label->isVisible());
    EXPECT_STREQ("01:05", label->getStringValue());
    g_OnLineTime = 3600;
    // Calling update directly with one second makes the label pick up the new global at once.
    window->update(1.0f);
    EXPECT_STREQ("60:00", label->getStringValue());
}

TEST_F(OnLineWindowTest, EachRewardGoesToItsPlaceAndIsMarkedReceived) {
    const struct {
        int reward;
        const char* key;
        int amount;
        const char* headerImage;  // null: no header amount changes
    } cases[] = {
        {1, "GoldNumber", 1000, "ms_4"},
        {2, "LifeNumber", 5, "ms_3"},
        {4, "DiamondNumber", 25, "ms_5"},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh mode screen, so its header starts from the same state.
        Tamber::ModeScene* mode = runMode();
        for (int r = 1; r <= 4; ++r) prefs()->setBoolForKey(("olReward" + std::to_string(r)).c_str(), false);
        // Every amount starts at 7, so 7 + amount shows the reward was added rather than set; for
        // example, reward 2 takes LifeNumber from 7 to 12 and its header ms_3 to "12".
        prefs()->setIntegerForKey("GoldNumber", 7);
        prefs()->setIntegerForKey("LifeNumber", 7);
        prefs()->setIntegerForKey("DiamondNumber", 7);
        g_OnLineTime = 3600;
        OnLineWindow* window = open(mode);
        // A direct ENDED call pays the reward just as a finished tap on the button would.
        window->buttonTouchCallBack(button(window, c.reward), TOUCH_EVENT_ENDED);
        EXPECT_EQ(7 + c.amount, savedInt(c.key)) << c.reward;
        EXPECT_EQ(std::to_string(7 + c.amount), header(mode, c.headerImage)) << c.reward;
        // nCalc must hold the amount just paid.
        EXPECT_EQ(c.amount, nCalc);
        EXPECT_TRUE(prefs()->getBoolForKey(("olReward" + std::to_string(c.reward)).c_str(), false));
        // At 3600 s all four rewards are ready, so only the paid one turns to X.
        std::string expected = "RRRR";
        expected[c.reward - 1] = 'X';
        EXPECT_EQ(expected, looks(window));
    }
}

TEST_F(OnLineWindowTest, ThirdRewardWritesPropsAndLeavesTheHeaderAlone) {
    Tamber::ModeScene* mode = runMode();
    // Sheild starts at 1 and must read 3 afterwards, so reward 3 adds 2 to it; DeadChange starts
    // unset and must read 2.
    prefs()->setIntegerForKey("Sheild", 1);
    // The header texts are captured before the prize so the test can show that reward 3 leaves
    // them unchanged.
    std::string gold = header(mode, "ms_4"), lives = header(mode, "ms_3"), diamonds = header(mode, "ms_5");
    g_OnLineTime = 1800;
    OnLineWindow* window = open(mode);
    window->receivePrize(3);
    EXPECT_EQ(3, savedInt("Sheild"));
    EXPECT_EQ(2, savedInt("DeadChange"));
    EXPECT_EQ(gold, header(mode, "ms_4"));
    EXPECT_EQ(lives, header(mode, "ms_3"));
    EXPECT_EQ(diamonds, header(mode, "ms_5"));
    EXPECT_EQ("RRXL", looks(window));
}

TEST_F(OnLineWindowTest, TapsReachOnlyReadyButtonsAndAReceivedOneNoLonger) {
    Tamber::ModeScene* mode = runMode();
    g_OnLineTime = 300;
    OnLineWindow* window = open(mode);
    // One frame is stepped before the real taps, which go through the touch dispatcher.
    frame();
    // Card r is centred at (160 r, 240), its button 40 points lower.
    tapAt(320, 200);  // reward 2, still locked
    // At 300 s only reward 1 is armed, so this tap on reward 2 leaves LifeNumber at 0.
    EXPECT_EQ(0, savedInt("LifeNumber"));
    tapAt(160, 200);
    EXPECT_EQ(1000, savedInt("GoldNumber"));
    EXPECT_EQ("1000", header(mode, "ms_4"));
    // The received button no longer takes touches, so the gold stays at 1000.
    tapAt(160, 200);
    EXPECT_EQ(1000, savedInt("GoldNumber"));
    window->removeFromParentAndCleanup(true);
    // A reopened window reads the saved flag back as "XLLL".
    OnLineWindow* again = open(mode);
    EXPECT_EQ("XLLL", looks(again));
}

TEST_F(OnLineWindowTest, AThresholdPassedWhileOpenArmsNothingUntilReopened) {
    Tamber::ModeScene* mode = runMode();
    g_OnLineTime = 299;
    OnLineWindow* window = open(mode);
    g_OnLineTime = 300;
    frame(130);  // two one-second ticks
    // The label follows the new time while the buttons keep the looks they had at 299 s.
    EXPECT_STREQ("05:00", dynamic_cast<Label*>(find(window, "Label_6"))->getStringValue());
    EXPECT_EQ("LLLL", looks(window));
    window->removeFromParentAndCleanup(true);
    EXPECT_EQ("RLLL", looks(open(mode)));
}

TEST_F(OnLineWindowTest, CloseActsOnAFinishedTouchOfTagFiveOnly) {
    Tamber::ModeScene* mode = runMode();
    OnLineWindow* window = open(mode);
    Widget* close = find(window, "closeBtn");
    ASSERT_NE(nullptr, close);
    EXPECT_EQ(5, close->getTag());
    // Only ENDED closes the window; BEGAN, MOVED and CANCELED leave it attached to the mode
    // screen.
    for (TouchEventType t : {TOUCH_EVENT_BEGAN, TOUCH_EVENT_MOVED, TOUCH_EVENT_CANCELED}) {
        window->buttonTouchCallBack(close, t);
        EXPECT_EQ(mode, window->getParent());
    }
    // A finger pressed on close and lifted elsewhere leaves it open.
    tapAt(760, 440, 100, 100);
    EXPECT_EQ(mode, window->getParent());
    frame();
    // The retain keeps the window alive after it is removed, so getParent can still be checked;
    // the release comes after that check.
    window->retain();
    tapAt(760, 440);
    EXPECT_EQ(nullptr, window->getParent());
    window->release();
    frame(70);  // its one-second timer went with it
}

TEST_F(OnLineWindowTest, AmountsAreSavedEvenWithoutAModeScreenUnderTheWindow) {
    // The window is hosted on a plain layer with no mode screen and no header, and the amounts
    // must still be saved.
    VXLayer* layer = runPlain();
    g_OnLineTime = 3600;
    OnLineWindow* window = open(layer);
    window->receivePrize(1);
    window->receivePrize(4);
    EXPECT_EQ(1000, savedInt("GoldNumber"));
    EXPECT_EQ(25, savedInt("DiamondNumber"));
    EXPECT_EQ("XRRX", looks(window));
    // Indices 0 and 5 lie outside 1 to 4 and change nothing.
    window->receivePrize(0);
    window->receivePrize(5);
    EXPECT_EQ("XRRX", looks(window));
}

TEST_F(OnLineWindowTest, TheNextDayAfterTheSignInWindowAllAreLockedAgain) {
    Tamber::ModeScene* mode = runMode();
    const int today = Tamber::Tools::getApplicationRunDay();
    prefs()->setBoolForKey("FirstRun", true);
    prefs()->setIntegerForKey("CurDays", today);
    prefs()->setIntegerForKey("olTimes", 3600);
    for (int r = 1; r <= 4; ++r) prefs()->setBoolForKey(("olReward" + std::to_string(r)).c_str(), true);
    // The same day again: the time is restored and the rewards stay received.
    g_OnLineTime = 0;
    // On the same day, the DailyWindow must restore the saved 3600 s; otherwise a global of 0
    // would lock every reward instead of showing "XXXX".
    mode->addChild(Tamber::DailyWindow::create(false));
    OnLineWindow* window = open(mode);
    EXPECT_EQ("XXXX", looks(window));
    window->removeFromParentAndCleanup(true);
    // A new day.
    prefs()->setIntegerForKey("CurDays", today - 1);
    // With CurDays set to yesterday, the time must be 0 again; at 0 s all four rewards read L
    // whatever the flags hold.
    mode->addChild(Tamber::DailyWindow::create(false));
    EXPECT_EQ(0, g_OnLineTime);
    EXPECT_EQ("LLLL", looks(open(mode)));
}

TEST_F(OnLineWindowTest, ButtonsAreDrawnInTheirLooks) {
    // The gift sheet's frames are dropped, so the one-colour frames below are the only ones under
    // these names: locked is red, ready is green and received is blue.
    VXSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile("gift.plist");
    putFrames("locked", {kLocked}, 20, 20, 200, 0, 0);
    putFrames("ready", {kReady}, 20, 20, 0, 200, 0);
    putFrames("received", {kReceived}, 20, 20, 0, 0, 200);
    Tamber::BaseScene* host = runHostScene();
    g_OnLineTime = 600;
    prefs()->setBoolForKey("olReward1", true);
    open(host);
    // With reward 1 received at 600 s, button 1 should draw blue, button 2 green, and buttons 3
    // and 4 red. Each check samples a 10 × 10 square around the button centre (160 r, 200) with a
    // tolerance of 4.
    testkit::Frame frame = drawAndRead();
    // Card r is centred at (160 r, 240), its button 40 points lower.
    EXPECT_TRUE(testkit::regionNear(frame, 155, 195, 10, 10, {0, 0, 200, 255}, 4));
    EXPECT_TRUE(testkit::regionNear(frame, 315, 195, 10, 10, {0, 200, 0, 255}, 4));
    EXPECT_TRUE(testkit::regionNear(frame, 475, 195, 10, 10, {200, 0, 0, 255}, 4));
    EXPECT_TRUE(testkit::regionNear(frame, 635, 195, 10, 10, {200, 0, 0, 255}, 4));
}

TEST_F(OnLineWindowTest, MissingLayoutGivesAnInertWindow) {
    // A layout that cannot be parsed still yields a window, and the calls that follow exercise it
    // with no widgets at all.
    put("Interface/onLineWindow.ExportJson", "{ not json");
    VXLayer* layer = runPlain();
    g_OnLineTime = 3600;
    OnLineWindow* window = open(layer);
    ASSERT_NE(nullptr, window);
    frame(70);
    window->receivePrize(1);
    EXPECT_EQ(1000, savedInt("GoldNumber"));
    window->buttonTouchCallBack(nullptr, TOUCH_EVENT_ENDED);
    window->removeFromParentAndCleanup(true);
}

}  // namespace
}  // namespace gifttest
