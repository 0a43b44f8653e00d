// Saved-amount arithmetic, dates, music switches, callbacks and node-tree helpers of the toolbox.
#include <string>
#include <vector>

#include "GameAppSupport.h"
#include "Studio/GUI/UIButton.h"
#include "vexa.h"

using namespace tambertest;
using namespace vexa;
using Tamber::Tools;

namespace {

// Counts the calls of its callback.
class Counter : public VXObject {
public:
    void hit() { ++hits; }
    int hits = 0;
};

// Wraps Counter::hit on the given counter, so a test can count how many times a callback runs.
VXCallFunc* callOn(Counter* counter) { return VXCallFunc::create(counter, callfunc_selector(Counter::hit)); }

}  // namespace

// saveAndRes subtracts even below zero, so 30 - 50 gives -20 and returns true. A negative amount
// returns false and changes nothing. Adding 25 to -20 then gives 5.
TEST_F(SavedStateTest, SaveAndAddAndRes) {
    prefs()->setIntegerForKey("GoldNumber", 30);
    EXPECT_TRUE(Tools::saveAndRes("GoldNumber", 50));
    EXPECT_EQ(Tools::getCurrentGoldNumber(), -20) << "spending more than saved is the caller's check";
    EXPECT_FALSE(Tools::saveAndRes("GoldNumber", -5));
    EXPECT_EQ(Tools::getCurrentGoldNumber(), -20);
    EXPECT_TRUE(Tools::saveAndRes("GoldNumber", 0));
    Tools::saveAndAdd("GoldNumber", 25);
    EXPECT_EQ(Tools::getCurrentGoldNumber(), 5);
    // Keys with no saved value start from 0: 0 + 7 gives 7 diamonds, and 0 - 1 gives -1 lives.
    Tools::saveAndAdd("DiamondNumber", 7);
    Tools::saveAndAdd("LifeNumber", -1);
    EXPECT_EQ(Tools::getCurrentDiamondNumber(), 7);
    EXPECT_EQ(Tools::getCurrentHealthNumber(), -1);
}

// Run days count from 2015-01-01 as day 1. For example, 2016-03-01 is 366 + 31 + 29 = 426, and
// 2021-03-01 is 2192 days for 2015 to 2020, plus 1, plus 31 + 28, which gives 2252.
TEST(ToolsDates, CalendarArithmetic) {
    const struct {
        int year, month, day, runDay;
    } days[] = {{2015, 1, 1, 1}, {2015, 12, 31, 365}, {2016, 1, 1, 366}, {2016, 3, 1, 426},
                {2017, 1, 1, 732}, {2021, 3, 1, 2252}};
    for (const auto& d : days) {
        EXPECT_EQ(Tools::runDayOfDate(d.year, d.month, d.day), d.runDay) << d.year << "-" << d.month << "-" << d.day;
    }
    // Years divisible by 4 are leap years, except centuries, which are leap years only when
    // divisible by 400.
    EXPECT_TRUE(Tools::isLeapYear(2016));
    EXPECT_TRUE(Tools::isLeapYear(2000));
    EXPECT_FALSE(Tools::isLeapYear(1900));
    EXPECT_FALSE(Tools::isLeapYear(2015));
    const int monthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(Tools::getDaysForMonth(m, 2015), monthDays[m - 1]) << m;
    EXPECT_EQ(Tools::getDaysForMonth(2, 2016), 29);

    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    const int minutes = Tools::getCurrentMinutes();
    // The result is day of month × 1440 + hour × 60 + minute; the 3rd at 02:05 gives 4445. The
    // slack of 1 allows a minute to pass between the two readings.
    const int expected = t.tm_mday * 1440 + t.tm_hour * 60 + t.tm_min;
    EXPECT_LE(minutes - expected, 1);
    EXPECT_GE(minutes, 1440) << "days count from 1";
    EXPECT_EQ(Tools::getApplicationRunDay(), Tools::runDayOfDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday));
}

TEST_F(SavedStateTest, MusicSwitchesRememberTheRequestedMusic) {
    // With music off, playMusic still records the requested name, so resumeMusic can return to it
    // later.
    prefs()->setBoolForKey("isMusic", false);
    Tools::playMusic("voice/music/none.mp3", true);
    EXPECT_EQ(Tools::musicRecordName, "voice/music/none.mp3") << "remembered while music is off";
    Tools::stopAllMusic();
    // Defaults of true are used here, so false proves that stopAllMusic stored false for both
    // switches.
    EXPECT_FALSE(prefs()->getBoolForKey("isMusic", true));
    EXPECT_FALSE(prefs()->getBoolForKey("isSound", true));
    Tools::playSound("voice/sound/none.caf");  // off: nothing to play, nothing to fail
    Tools::resumeMusic();
    EXPECT_TRUE(boolFor("isMusic"));
    EXPECT_TRUE(boolFor("isSound"));
    EXPECT_EQ(Tools::musicRecordName, "voice/music/none.mp3");
}

TEST_F(SavedStateTest, ResumeMusicBeforeAnyMusicOnlySwitchesOn) {
    Tools::resumeMusic();
    EXPECT_TRUE(boolFor("isMusic"));
    EXPECT_TRUE(boolFor("isSound"));
    // "nothing" is the recorded name before any playMusic call.
    EXPECT_EQ(Tools::musicRecordName, "nothing");
}

TEST_F(SavedStateTest, RedeemSuccessCallbackRunsOnceAndIsReleased) {
    // A pool of this test's own collects the autoreleased callbacks and is drained by the pop at
    // the end.
    VXPoolManager::sharedPoolManager()->push();
    Counter* counter = new Counter();
    Counter* failures = new Counter();
    VXCallFunc* succeed = callOn(counter);
    VXCallFunc* failed = callOn(failures);
    succeed->retain();
    Tools::getActivitiesPrize(succeed, failed);
    EXPECT_EQ(Tools::mPayFunSucceed, succeed);
    EXPECT_EQ(succeed->retainCount(), 3u) << "ours, the autorelease pool's and the kept one";
    // The first call runs the kept callback, clears mPayFunSucceed and drops its retain, so the
    // second call finds nothing to run.
    Tools::payWithSucceed();
    Tools::payWithSucceed();
    EXPECT_EQ(counter->hits, 1);
    EXPECT_EQ(Tools::mPayFunSucceed, nullptr);
    EXPECT_EQ(succeed->retainCount(), 2u);
    EXPECT_EQ(failures->hits, 0) << "the failure callback is never run";
    succeed->release();
    resetGameTables();  // releases the kept failure callback
    VXPoolManager::sharedPoolManager()->pop();
    counter->release();
    failures->release();
}

TEST(ToolsNodes, PauseAndResumeTheWholeTree) {
    VXNode* root = new VXNode();
    VXNode* child = new VXNode();
    VXNode* grandchild = new VXNode();
    root->addChild(child);
    child->addChild(grandchild);
    VXScheduler* scheduler = VXDirector::sharedDirector()->getScheduler();
    for (VXNode* n : {root, child, grandchild}) n->scheduleUpdate();
    // onEnter is what lets scheduled targets run, so the assert checks that nothing starts out
    // paused.
    root->onEnter();
    for (VXNode* n : {root, child, grandchild}) ASSERT_FALSE(scheduler->isTargetPaused(n));

    // Pausing and resuming reach every descendant, not only the node passed in.
    Tools::PauseAllActions(root);
    for (VXNode* n : {root, child, grandchild}) EXPECT_TRUE(scheduler->isTargetPaused(n));
    Tools::ResumeAllActions(root);
    for (VXNode* n : {root, child, grandchild}) EXPECT_FALSE(scheduler->isTargetPaused(n));
    // A null root is accepted.
    Tools::PauseAllActions(nullptr);

    root->onExit();
    for (VXNode* n : {root, child, grandchild}) n->unscheduleUpdate();
    root->release();
    child->release();
    grandchild->release();
}

TEST(ToolsNodes, ButtonLookupByTag) {
    std::vector<ui::Button*> none;
    // An empty list gives nullptr.
    EXPECT_EQ(Tools::getButtonByTag(none, Enumerate::kButtonClose), nullptr);

    std::vector<ui::Button*> buttons;
    // The duplicate tag at indices 1 and 2 checks that the scan stops at the first match.
    for (int tag : {109, 110, 110, 164}) {
        ui::Button* button = new ui::Button();
        button->init();
        button->setTag(tag);
        buttons.push_back(button);
    }
    EXPECT_EQ(Tools::getButtonByTag(buttons, Enumerate::kButtonClose), buttons[1]) << "the first with the tag";
    EXPECT_EQ(Tools::getButtonByTag(buttons, Enumerate::kButtonReceive), buttons[3]);
    EXPECT_EQ(Tools::getButtonByTag(buttons, Enumerate::kButtonBack), nullptr);
    for (ui::Button* button : buttons) button->release();
}
