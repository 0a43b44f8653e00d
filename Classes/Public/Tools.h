// The game's toolbox: static tables shared by the start-up code, the run and the menu screens,
// and the small operations every screen needs (saved amounts, sound and music switched by the
// player's settings, dates, frame animations, recursive pausing, button lookup, statistics
// hooks, the redeem and rewarded-video entries). Static members only; main thread only.
#ifndef TAMBER_PUBLIC_TOOLS_H
#define TAMBER_PUBLIC_TOOLS_H

#include <ctime>
#include <string>
#include <vector>

#include "Public/Enumerate.h"
#include "Public/GlobalValues.h"
#include "Public/Structure.h"

namespace vexa {
class VXAnimate;
class VXCallFunc;
class VXNode;
namespace ui {
class Button;
}
}  // namespace vexa

namespace Tamber {

class Tools {
public:
    // Tables; all start empty and are filled at start-up.
    static std::vector<Enumerate::ScreenIndex> mSceneTagVec;  // menu back stack, top at the back
    static std::vector<Structure::Missions> mNormalMissionVec;  // the 25 daily missions
    static std::vector<Structure::PKResult> mPKResultVec;       // the 6 versus results
    static std::vector<Structure::LevelInfo> mLevelInfoVec;     // the 51 levels, index = level - 1
    static std::vector<Structure::RankInfo> mRankForLevelVec;
    static std::vector<Structure::RankInfo> mRankForWorldVec;
    /** Award kinds (0 lives, 1 gold, 2 diamonds, 3 "Sheild", 4 "Sprilt", 5 "DeadChange",
     *  6 "DeadSprilt") and amounts of the last accepted redeem code, parallel. */
    static std::vector<int> mActivitiesType;
    static std::vector<int> priceNumber;
    /** Music file last asked for; "nothing" before any. */
    static std::string musicRecordName;
    /** Retained completions of the pending redeem exchange; the failure one is never run. */
    static vexa::VXCallFunc* mPayFunSucceed;
    static vexa::VXCallFunc* mPayFunFailed;

    // Feature flags read by the screens.
    static bool g_bShowCarnival;
    static bool g_bCarnival;
    static bool g_bLollipop;
    static bool g_bShowComplaints;
    static bool g_bOpenOnlineReward;
    static bool g_bShowFinger;
    static bool g_bCoincidenceInterfaceEnable;
    static bool g_bShowSDKExitWindow;

    /** Now, by the engine's clock (so a hand-stepped clock moves the game's days too). */
    static std::time_t getCurrentTime();
    /** Day of month × 1440 + hour × 60 + minute, local time (a month's first minute is 1440). */
    static int getCurrentMinutes();
    /** Today's day number, 1 January 2015 being day 1 (local time). */
    static int getApplicationRunDay();
    /** The day number of a calendar date (month 1 to 12); getApplicationRunDay for today. */
    static int runDayOfDate(int year, int month, int day);
    static bool isLeapYear(int year);
    static int getDaysForMonth(int month, int year);
    /** The preferences key under which the shop, the mode screen and the level map count a
     *  day's rewarded videos: "%d_%d_%d_ad" of the year, the month (1 to 12) and the day. */
    static std::string videoCountKey(int year, int month, int day);
    /** The key of today's count (local time). */
    static std::string todayVideoCountKey();

    static int getCurrentHealthNumber();
    static int getCurrentGoldNumber();
    static int getCurrentDiamondNumber();
    /** value + change held to the int range: a saved amount or count stops at the range's ends
     *  instead of wrapping, whatever a server has awarded into it. */
    static int savedSum(int value, int change);
    /** Adds the amount to the saved integer (savedSum). */
    static void saveAndAdd(const char* key, int amount);
    /** False, changing nothing, for a negative amount; otherwise subtracts it (the saved value
     *  may fall below 0: callers test first; held to the int range) and returns true. */
    static bool saveAndRes(const char* key, int amount);

    /** Plays the effect once when "isSound" is on. */
    static void playSound(const char* file);
    /** Remembers the file (also while music is off) and plays it when "isMusic" is on. */
    static void playMusic(const char* file, bool loop);
    /** Switches music and sound on and restarts the remembered music, looping. */
    static void resumeMusic();
    /** Switches music and sound off, stops every effect and the music (data kept). */
    static void stopAllMusic();

    /** The first button of the list with that tag, or null. */
    static vexa::ui::Button* getButtonByTag(std::vector<vexa::ui::Button*>& buttons, Enumerate::ButtonTag tag);
    /** Pause (resume) the node's schedules and actions, then its children's, depth first. */
    static void PauseAllActions(vexa::VXNode* node);
    static void ResumeAllActions(vexa::VXNode* node);
    /** An animation of the cached sprite frames format%d for 1..count, each lasting `delay`.
     *  Null, with a log line, when a frame is missing from the cache. */
    static vexa::VXAnimate* getAnimate(const char* format, int count, float delay);
    /** The same, repeating for as long as the action runs; the flag has no effect. */
    static vexa::VXAnimate* getAnimate(const char* format, int count, float delay, bool);

    /** Keeps (retains) the non-null callbacks and opens the redeem page. */
    static void getActivitiesPrize(vexa::VXCallFunc* succeed, vexa::VXCallFunc* failed);
    /** Runs the kept success callback once, then releases and forgets it. */
    static void payWithSucceed();
    /** The rewarded-video entry of the revive window: with reward true, the next reward shows
     *  no reward notice, and showVedioAd runs with the success callback only. */
    static void StartInteractionForIOS(Enumerate::PricingPoint point, vexa::VXCallFunc* succeed,
                                       vexa::VXCallFunc* failed, bool flag, bool reward);

    // Statistics hooks; they do nothing.
    static void Event_Statistical(Enumerate::Statistical_Event event);
    static void Level_Statistical(Enumerate::Statistical_Event event, int level);
    static void VirtualGoods_Statistical(Enumerate::Statistical_VirtualGoods goods, int amount);
    static void Real_Statistical(Enumerate::Statistical_Real_Consumption kind, int amount);
    static void Props_Statistical(Enumerate::Statistical_Props_Consumption kind, int amount);
    /** The platform's own exit; does nothing. */
    static void callExitFunction();

private:
    Tools() = delete;
};

}  // namespace Tamber

#endif  // TAMBER_PUBLIC_TOOLS_H
