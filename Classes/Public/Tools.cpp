/*
 * Holds the game's shared static tables and feature flags, and the small helpers every screen
 * calls. Saved amounts go through the preferences object from prefs(), with sums held to the int
 * range by savedSum. Sound and music play only while the saved "isSound" and "isMusic" switches
 * are on, and musicRecordName keeps the last requested track so resumeMusic can restart it. Every
 * date comes from getCurrentTime, so the engine's clock drives day numbers, minute counts and the
 * daily video key. The redeem callbacks stay retained in mPayFunSucceed and mPayFunFailed from
 * getActivitiesPrize until payWithSucceed.
 */
#include "Public/Tools.h"

#include <climits>
#include <cstdio>
#include <ctime>

#include "Public/AdBridge.h"
#include "Public/PayUtils.h"
#include "Public/Prefs.h"
#include "Public/RootViewController.h"
#include "SimpleAudioEngine.h"
#include "Studio/GUI/UIButton.h"
#include "actions/VXActionInstant.h"
#include "actions/VXActionInterval.h"
#include "platform/VXClock.h"
#include "base_nodes/VXNode.h"
#include "foundation/VXArray.h"
#include "platform/VXCommon.h"
#include "sprite_nodes/VXAnimation.h"
#include "sprite_nodes/VXSpriteFrameCache.h"
#include "support/user_default/VXUserDefault.h"

using namespace vexa;

namespace Tamber {

std::vector<Enumerate::ScreenIndex> Tools::mSceneTagVec;
std::vector<Structure::Missions> Tools::mNormalMissionVec;
std::vector<Structure::PKResult> Tools::mPKResultVec;
std::vector<Structure::LevelInfo> Tools::mLevelInfoVec;
std::vector<Structure::RankInfo> Tools::mRankForLevelVec;
std::vector<Structure::RankInfo> Tools::mRankForWorldVec;
std::vector<int> Tools::mActivitiesType;
std::vector<int> Tools::priceNumber;
// Starts as the same text as kNoMusic, so resumeMusic restarts nothing until playMusic has been
// given a file.
std::string Tools::musicRecordName = "nothing";
// Null at start, so the first VX_SAFE_RELEASE in getActivitiesPrize has nothing to release.
VXCallFunc* Tools::mPayFunSucceed = nullptr;
VXCallFunc* Tools::mPayFunFailed = nullptr;

bool Tools::g_bShowCarnival = true;
bool Tools::g_bCarnival = true;
bool Tools::g_bLollipop = true;
bool Tools::g_bShowComplaints = true;
bool Tools::g_bOpenOnlineReward = true;
bool Tools::g_bShowFinger = true;
bool Tools::g_bCoincidenceInterfaceEnable = false;
bool Tools::g_bShowSDKExitWindow = false;

namespace {

const char* const kNoMusic = "nothing";

// Breaks the engine-clock time into local calendar fields with localtime_r, which fills the
// caller's zeroed struct rather than a shared static one.
std::tm localNow() {
    const std::time_t now = Tamber::Tools::getCurrentTime();
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

}  // namespace

// Uses the engine's clock when vxReadClock reports success, keeping whole seconds only and
// dropping the microseconds; otherwise it falls back to the system time.
std::time_t Tools::getCurrentTime() {
    long seconds = 0;
    int micro = 0;
    return vexa::vxReadClock(&seconds, &micro) ? std::time_t(seconds) : std::time(nullptr);
}

// Example: the 3rd at 10:05 gives 3 × 1440 + 10 × 60 + 5 = 4925. The count starts over with each
// month and stays below 46080, well inside int.
int Tools::getCurrentMinutes() {
    const std::tm t = localNow();
    return t.tm_mday * 1440 + t.tm_hour * 60 + t.tm_min;
}

// Adds the whole years from 2015, then the whole months of the given year, then the day. Example:
// 1 March 2016 is 365 (2015) + 31 + 29 (leap February) + 1 = 426.
int Tools::runDayOfDate(int year, int month, int day) {
    int days = 0;
    for (int y = 2015; y < year; ++y) days += isLeapYear(y) ? 366 : 365;
    for (int m = 1; m < month; ++m) days += getDaysForMonth(m, year);
    return days + day;
}

// No zero padding: 1 March 2016 gives "2016_3_1_ad". The 48 bytes hold three ints and the suffix.
std::string Tools::videoCountKey(int year, int month, int day) {
    char key[48];
    std::snprintf(key, sizeof(key), "%d_%d_%d_ad", year, month, day);
    return key;
}

// tm_year counts from 1900 and tm_mon from 0, hence the corrections to the calendar values
// videoCountKey takes.
std::string Tools::todayVideoCountKey() {
    const std::tm t = localNow();
    return videoCountKey(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
}

int Tools::getApplicationRunDay() {
    const std::tm t = localNow();
    return runDayOfDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
}

bool Tools::isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int Tools::getDaysForMonth(int month, int year) {
    switch (month) {
        case 1: case 3: case 5: case 7: case 8: case 10: case 12:
            return 31;
        case 2:
            return isLeapYear(year) ? 29 : 28;
        // Months 4, 6, 9 and 11 land here, and so does any value outside 1 to 12.
        default:
            return 30;
    }
}

int Tools::getCurrentHealthNumber() { return prefs()->getIntegerForKey("LifeNumber"); }
int Tools::getCurrentGoldNumber() { return prefs()->getIntegerForKey("GoldNumber"); }
int Tools::getCurrentDiamondNumber() { return prefs()->getIntegerForKey("DiamondNumber"); }

// Adding in long long cannot overflow for two ints. Example: INT_MAX + 1 gives INT_MAX instead of
// wrapping to INT_MIN.
int Tools::savedSum(int value, int change) {
    const long long sum = static_cast<long long>(value) + change;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}

void Tools::saveAndAdd(const char* key, int amount) {
    prefs()->setIntegerForKey(key, savedSum(prefs()->getIntegerForKey(key), amount));
}

bool Tools::saveAndRes(const char* key, int amount) {
    // Rejecting a negative amount keeps the call a subtraction and never negates INT_MIN.
    if (amount < 0) return false;
    prefs()->setIntegerForKey(key, savedSum(prefs()->getIntegerForKey(key), -amount));
    return true;
}

void Tools::playSound(const char* file) {
    if (prefs()->getBoolForKey("isSound")) VexaSound::SimpleAudioEngine::sharedEngine()->playEffect(file);
}

void Tools::playMusic(const char* file, bool loop) {
    // The name is stored before the switch is tested, so a track asked for while music is off can
    // still be restarted by resumeMusic.
    musicRecordName = file ? file : kNoMusic;
    if (file && prefs()->getBoolForKey("isMusic")) {
        VexaSound::SimpleAudioEngine::sharedEngine()->playBackgroundMusic(file, loop);
    }
}

void Tools::resumeMusic() {
    prefs()->setBoolForKey("isMusic", true);
    prefs()->setBoolForKey("isSound", true);
    // Restarts the track looping, whatever loop flag it was first played with.
    if (musicRecordName != kNoMusic) {
        VexaSound::SimpleAudioEngine::sharedEngine()->playBackgroundMusic(musicRecordName.c_str(), true);
    }
}

void Tools::stopAllMusic() {
    prefs()->setBoolForKey("isMusic", false);
    prefs()->setBoolForKey("isSound", false);
    VexaSound::SimpleAudioEngine::sharedEngine()->stopAllEffects();
    VexaSound::SimpleAudioEngine::sharedEngine()->stopBackgroundMusic(false);
}

ui::Button* Tools::getButtonByTag(std::vector<ui::Button*>& buttons, Enumerate::ButtonTag tag) {
    for (ui::Button* button : buttons) {
        // Null entries are skipped. With duplicate tags, the earliest in the vector wins.
        if (button && button->getTag() == static_cast<int>(tag)) return button;
    }
    return nullptr;
}

void Tools::PauseAllActions(VXNode* node) {
    if (!node) return;
    node->pauseSchedulerAndActions();
    // Children are cast to VXNode without a check, so each child in the array must be a node. The
    // recursion goes as deep as the tree.
    if (VXArray* children = node->getChildren()) {
        for (unsigned int i = 0; i < children->count(); ++i) {
            PauseAllActions(static_cast<VXNode*>(children->objectAtIndex(i)));
        }
    }
}

void Tools::ResumeAllActions(VXNode* node) {
    if (!node) return;
    node->resumeSchedulerAndActions();
    if (VXArray* children = node->getChildren()) {
        for (unsigned int i = 0; i < children->count(); ++i) {
            ResumeAllActions(static_cast<VXNode*>(children->objectAtIndex(i)));
        }
    }
}

VXAnimate* Tools::getAnimate(const char* format, int count, float delay) {
    if (!format) return nullptr;
    VXAnimation* animation = VXAnimation::create();
    VXSpriteFrameCache* cache = VXSpriteFrameCache::sharedSpriteFrameCache();
    char name[256];
    // The format is passed to snprintf with one int, so it must hold exactly one integer
    // conversion. Names longer than 255 characters are cut. A count of 0 or less adds no frames
    // and still returns an action.
    for (int i = 1; i <= count; ++i) {
        std::snprintf(name, sizeof(name), format, i);
        VXSpriteFrame* frame = cache->spriteFrameByName(name);
        if (!frame) {
            // An animation with a hole would draw a stale frame; refuse it instead.
            VXLog("Tools::getAnimate: no sprite frame \"%s\" in the cache", name);
            return nullptr;
        }
        animation->addSpriteFrame(frame);
    }
    animation->setDelayPerUnit(delay);
    return VXAnimate::create(animation);
}

VXAnimate* Tools::getAnimate(const char* format, int count, float delay, bool) {
    VXAnimate* animate = getAnimate(format, count, delay);
    if (animate) animate->getAnimation()->setLoops(4294967295u);
    return animate;
}

void Tools::getActivitiesPrize(VXCallFunc* succeed, VXCallFunc* failed) {
    // The new callback is retained before the old one is released, so passing the same object
    // again does not free it. A null argument leaves the kept callback in place.
    if (succeed) {
        succeed->retain();
        VX_SAFE_RELEASE(mPayFunSucceed);
        mPayFunSucceed = succeed;
    }
    if (failed) {
        failed->retain();
        VX_SAFE_RELEASE(mPayFunFailed);
        mPayFunFailed = failed;
    }
    showExchangeWindow();
}

void Tools::payWithSucceed() {
    if (!mPayFunSucceed) return;
    // Forget it before running it: the callback may start another exchange.
    VXCallFunc* succeed = mPayFunSucceed;
    mPayFunSucceed = nullptr;
    // The local pointer keeps the reference alive during execute. The release afterwards balances
    // the retain from getActivitiesPrize.
    succeed->execute();
    succeed->release();
}

void Tools::StartInteractionForIOS(Enumerate::PricingPoint, VXCallFunc* succeed, VXCallFunc*, bool, bool reward) {
    // With the reward flag the revive itself is the reward: no reward notice this time.
    if (reward) RootViewController::instance()->setReward(false);
    // The pricing point, the failure callback and the flag are not passed on.
    showVedioAd(0, succeed, nullptr);
}

void Tools::Event_Statistical(Enumerate::Statistical_Event) {}
void Tools::Level_Statistical(Enumerate::Statistical_Event, int) {}
void Tools::VirtualGoods_Statistical(Enumerate::Statistical_VirtualGoods, int) {}
void Tools::Real_Statistical(Enumerate::Statistical_Real_Consumption, int) {}
void Tools::Props_Statistical(Enumerate::Statistical_Props_Consumption, int) {}
void Tools::callExitFunction() {}

}  // namespace Tamber
