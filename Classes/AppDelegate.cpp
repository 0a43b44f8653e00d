/*
 * Starts the engine and the game and prepares the saved state that the game's screens read. launch
 * seeds rand() first, because the two leaderboards it builds later are random. It then loads the
 * saved keys: a full set of defaults on the first run, and the daily life and online-time updates
 * on every launch. After that it fills the tables in Tamber::Tools, sets the director to an 800 by
 * 480 design size and runs the loading scene. The table initialisers append to the shared vectors
 * without clearing them, so each one is meant to run once per launch. The background and
 * foreground handlers pause and resume the director and the music around a run.
 */
#include "AppDelegate.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "Game/GameScene.h"
#include "Game/Global.h"
#include "Load/LoadScene.h"
#include "Public/GlobalSchedule.h"
#include "Public/Prefs.h"
#include "Public/Tools.h"
#include "SimpleAudioEngine.h"
#include "VXDirector.h"
#include "platform/VXCommon.h"
#include "platform/VXEGLView.h"
#include "sprite_nodes/VXQuadBatcher.h"
#include "support/user_default/VXUserDefault.h"

using namespace vexa;
using Tamber::Tools;
using Tamber::prefs;

namespace {

// This count sizes kLevels and drives both the level keys written on the first run and the entries
// added to Tools::mLevelInfoVec, so the three always agree.
const int kLevelCount = 51;

// Task kind and target of levels 1 to 51.
const struct {
    // Saved as "Level<n>Mission". The kinds cycle 0, 1, 2, 3 in groups of three levels, and each
    // kind's targets rise from one group to the next.
    int kind;
    // Saved as "Level<n>MissionTarget"; for example, level 10 gets kind 3 with target 8000.
    int target;
} kLevels[kLevelCount] = {
    {0, 600},   {0, 800},   {0, 1000},  {1, 20},    {1, 25},    {1, 30},    {2, 15},    {2, 17},    {2, 20},
    {3, 8000},  {3, 12000}, {3, 16000}, {0, 1800},  {0, 2000},  {0, 2200},  {1, 50},    {1, 60},    {1, 65},
    {2, 25},    {2, 27},    {2, 30},    {3, 20000}, {3, 24000}, {3, 28000}, {0, 2400},  {0, 2600},  {0, 2800},
    {1, 70},    {1, 75},    {1, 80},    {2, 35},    {2, 40},    {2, 45},    {3, 30000}, {3, 35000}, {3, 40000},
    {0, 3500},  {0, 4000},  {0, 4500},  {1, 80},    {1, 85},    {1, 90},    {2, 50},    {2, 60},    {2, 70},
    {3, 45000}, {3, 50000}, {3, 60000}, {0, 6000},  {0, 8000},  {0, 10000},
};

// Attributes 1 to 6 of characters 1 to 5 (the base and the shown attributes start alike).
const int kAttributes[5][6] = {
    {50, 30, 50, 10, 20, 0}, {50, 35, 50, 10, 60, 3}, {55, 30, 50, 10, 55, 3},
    {50, 40, 50, 10, 50, 3}, {50, 30, 55, 15, 50, 3},
};

// Growth values 1 to 5 of characters 1 to 5.
const int kGrowth[5][5] = {
    {2, 2, 2, 2, 2}, {2, 2, 3, 2, 1}, {2, 3, 1, 2, 2}, {3, 2, 2, 1, 2}, {2, 1, 2, 3, 2},
};

// Saved as "PetMaxLevel_<c>" for characters 1 to 5 in order.
const int kMaxLevels[5] = {40, 50, 50, 60, 60};
// Saved as "Pet<c>UpgradeIndex"; for example, character 3 gets 1.
const int kUpgradeIndex[5] = {4, 5, 1, 2, 3};

// The player's own row, then nine rivals.
const char* const kLevelRankNames[10] = {"自己", "小飞侠", "闪电", "风之子", "跑酷达人", "星辰", "阿毛", "糖果王", "影子", "追风少年"};
// Entry 0 becomes the top row of the generated board, the one that carries the player's best
// score.
const char* const kWorldRankNames[10] = {"自己", "猎风者", "小旋风", "糖糖", "夜行侠", "铁蛋", "云朵", "飞毛腿", "大圣", "疾风"};

// Builds a key in a 64-byte buffer; snprintf truncates longer results. Every pattern used here
// produces a much shorter key.
std::string format(const char* pattern, int a) {
    char key[64];
    std::snprintf(key, sizeof(key), pattern, a);
    return key;
}

std::string format(const char* pattern, int a, int b) {
    char key[64];
    std::snprintf(key, sizeof(key), pattern, a, b);
    return key;
}

void setInt(const std::string& key, int value) { prefs()->setIntegerForKey(key.c_str(), value); }
void setBool(const std::string& key, bool value) { prefs()->setBoolForKey(key.c_str(), value); }

// Runs only while "init" is unset and writes every key the game expects to find later.
void writeFirstRunDefaults() {
    setInt("runTime", Tools::getCurrentMinutes());
    setBool("Control", true);
    setBool("Teacher", false);
    setInt("TeacherStep", 1);
    setInt("LifeNumber", 30);
    setInt("GoldNumber", 0);
    setInt("DiamondNumber", 0);
    // Each ranking starts at 9999.
    setInt("MaxLevelRanking", 9999);
    setInt("MaxStandardRanking", 9999);
    setInt("MaxEndlessRanking", 9999);
    setBool("isHeroMission", false);
    setInt("MissIndex", 1);
    setInt("MissGroup", 0);
    setInt("MissionComplateNum", 0);
    setInt("Sheild", 0);
    setInt("Sprilt", 0);
    setInt("DeadSprilt", 0);
    setInt("DeadChange", 0);
    setInt("RunDays", Tools::getApplicationRunDay());
    // Writes the 255 level keys: 51 levels with five keys each.
    AppDelegate::initLevelUserDefault();
    setInt("UnLockLevelBlock", 0);
    // Only the first pet is unlocked, and only character 1 is marked as bought.
    setBool("Pet1", true);
    setBool("Pet2", false);
    setBool("Pet3", false);
    setInt("roleIndex", 1);
    setInt("FightPetIndex", 0);
    for (int c = 1; c <= 5; ++c) setInt(format("PetLevel_%d", c), 1);
    for (int c = 1; c <= 5; ++c) setInt(format("PetMaxLevel_%d", c), kMaxLevels[c - 1]);
    setInt("FirstSkill", 8);
    setInt("SecondSkill", 9);
    for (int c = 1; c <= 5; ++c) setInt(format("Pet%dUpgradeIndex", c), kUpgradeIndex[c - 1]);
    for (int c = 1; c <= 5; ++c) setBool(format("BuyPerson_%d", c), c == 1);
    for (int c = 1; c <= 5; ++c) {
        for (int a = 1; a <= 6; ++a) setInt(format("Pet%d_BaseAttribute_%d", c, a), kAttributes[c - 1][a - 1]);
    }
    for (int c = 1; c <= 5; ++c) {
        // The shown attributes start as a copy of the base ones, taken from the same kAttributes
        // row.
        for (int a = 1; a <= 6; ++a) setInt(format("Pet%d_Attribute_%d", c, a), kAttributes[c - 1][a - 1]);
    }
    for (int c = 1; c <= 5; ++c) {
        for (int g = 1; g <= 5; ++g) setInt(format("Pet%d_Growth_%d", c, g), kGrowth[c - 1][g - 1]);
    }
    setInt("TotalAppearCount", 0);
    for (int c = 1; c <= 5; ++c) setInt(format("AppearCount%d", c), 0);
    // Last, so that an interrupted first launch writes everything again.
    setBool("init", true);
}

// Raises lives to 18 at most once per calendar day. The day flag is set only when a top-up
// happens, so a day that starts with 18 or more lives can still top up later if lives drop below
// 18. For example, 5 lives on a new day become 18, while 25 stay 25. Any negative count is saved
// as 0.
void dailyLifeTopUp() {
    // The engine's clock, as every other day key of the game.
    const std::time_t now = Tools::getCurrentTime();
    std::tm local{};
    localtime_r(&now, &local);
    char dayKey[64];
    // The key has the form "<year>_<month>_<day>_life", with the month and day not zero-padded.
    std::snprintf(dayKey, sizeof(dayKey), "%d_%d_%d_life", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    int lives = prefs()->getIntegerForKey("LifeNumber");
    if (!prefs()->getBoolForKey(dayKey) && lives < 18) {
        lives = 18;
        prefs()->setBoolForKey(dayKey, true);
    }
    if (lives < 0) lives = 0;
    prefs()->setIntegerForKey("LifeNumber", lives);
}

// The one-second tick saves the count over "olTimes" from its first second: the day's count
// must be back before that, or every launch would start the day's online time again. The
// count belongs to the day on which the sign-in was last handled ("CurDays"); on a new day it
// starts at 0, and that day's sign-in clears the saved one.
void restoreTodaysOnlineTime() {
    g_OnLineTime = 0;
    if (prefs()->getIntegerForKey("CurDays", 0) != Tools::getApplicationRunDay()) return;
    const int saved = prefs()->getIntegerForKey("olTimes", 0);
    // The count is clamped to 0..3600; for example, a saved 4000 becomes 3600 and is logged.
    g_OnLineTime = saved < 0 ? 0 : (saved > 3600 ? 3600 : saved);
    if (g_OnLineTime != saved) VXLog("AppDelegate: saved online time %d out of range, %d kept", saved, g_OnLineTime);
}

// Builds ten rows in falling score order. Row ids are consecutive from a random base between 1001
// and 7789. The gap between rows grows each time by a random 50 to 549, so it widens down the
// board. For example, best 5000 with increments 100 and 300 gives 5000, 4900 and 4600. Scores stop
// at 0, and rows beyond the name list get an empty name.
void generateRank(int bestScore, const std::vector<std::string>& names, std::vector<Structure::RankInfo>* rows) {
    int score = bestScore;
    const int base = std::rand() % 6789 + 1001;
    int step = 0;
    for (int i = 0; i < 10; ++i) {
        // The style is a random value from 1 to 5.
        const auto style = static_cast<Enumerate::PlayerStyle>(std::rand() % 5 + 1);
        rows->push_back(Structure::RankInfo(base + i, style, i < static_cast<int>(names.size()) ? names[i] : "", score));
        step += std::rand() % 500 + 50;
        score -= step;
        if (score < 0) score = 0;
    }
}

}  // namespace

AppDelegate::AppDelegate() {}

AppDelegate::~AppDelegate() {}

bool AppDelegate::applicationDidFinishLaunching() { return launch(VXEGLView::sharedOpenGLView()); }

bool AppDelegate::launch(VXEGLViewProtocol* view) {
    // The seed must come before initLevelRank and initWorldRank, which draw on rand().
    std::srand(static_cast<unsigned>(Tools::getCurrentTime()));
    fillRankNames();
    // Must run before any reader of the saved keys, because on the first run it creates them all.
    resetUserData();
    initMissions();
    initPKResult();
    initLevelRank();
    initWorldRank();
    Tools::mSceneTagVec.clear();
    // The menus' life countdown starts full at every launch.
    mCurLifeTime = mLifeTime;

    VXDirector* director = VXDirector::sharedDirector();
    director->setOpenGLView(view);
    // 800 by 480 is the coordinate space the game's nodes assume, such as the 800-pixel wrap in
    // BackgroundLayer.
    view->setDesignResolutionSize(800, 480, kResolutionExactFit);
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);
    // Plain sprites in a row on one texture go out in one draw call.
    VXQuadBatcher::setEnabled(true);

    VXScene* scene = Tamber::LoadScene::createScene();
    if (!scene) {
        VXLog("AppDelegate: the loading scene could not be made");
        // Returning false reports the launch as failed before the director has any scene or the
        // global schedule has started.
        return false;
    }
    director->runWithScene(scene);
    // Starts the one-second global tick, which also saves the online time.
    GlobalSchedule::start(1.0f, 0.0f);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    VXDirector* director = VXDirector::sharedDirector();
    director->stopAnimation();
    director->pause();
    Global* global = Global::instance();
    // During a run, the run's own pause board handles the pause; otherwise only the music is
    // paused.
    if (global->runState == 1 && global->runningScene) {
        global->runningScene->pauseCallBack(nullptr);
    } else {
        director->stopAnimation();
        VexaSound::SimpleAudioEngine::sharedEngine()->pauseBackgroundMusic();
    }
    // Saves the online count under "OnLineTime" on every trip to the background.
    prefs()->setIntegerForKey("OnLineTime", g_OnLineTime);
}

void AppDelegate::applicationWillEnterForeground() {
    VXDirector* director = VXDirector::sharedDirector();
    director->stopAnimation();
    director->resume();
    director->startAnimation();
    if (Global::instance()->runState != 1) director->startAnimation();
    VexaSound::SimpleAudioEngine::sharedEngine()->resumeBackgroundMusic();
}

void AppDelegate::resetUserData() {
    // Music and sound are switched on again at every launch, whatever was saved before.
    prefs()->setBoolForKey("isMusic", true);
    prefs()->setBoolForKey("isSound", true);
    prefs()->setIntegerForKey("TeacherStep", 1);
    // The defaults must exist before the top-up, the level table and "roleIndex" are read; on the
    // first run those reads see 30 lives, level 1 open and role 1.
    if (!prefs()->getBoolForKey("init")) writeFirstRunDefaults();
    dailyLifeTopUp();
    restoreTodaysOnlineTime();
    resetLevelInfoVec();
    SelectPerson = prefs()->getIntegerForKey("roleIndex");
}

void AppDelegate::initLevelUserDefault() {
    for (int n = 1; n <= kLevelCount; ++n) {
        setInt(format("Level%dIndex", n), n);
        setBool(format("Level%dActive", n), n == 1);
        setInt(format("Level%dStarNum", n), 0);
        setInt(format("Level%dMission", n), kLevels[n - 1].kind);
        setInt(format("Level%dMissionTarget", n), kLevels[n - 1].target);
    }
}

// Each call appends 51 entries to Tools::mLevelInfoVec. A missing key reads as 0 or false, which
// leaves the level locked.
void AppDelegate::resetLevelInfoVec() {
    for (int n = 1; n <= kLevelCount; ++n) {
        Tools::mLevelInfoVec.push_back(Structure::LevelInfo(
            prefs()->getIntegerForKey(format("Level%dIndex", n).c_str(), 0),
            prefs()->getBoolForKey(format("Level%dActive", n).c_str(), false),
            prefs()->getIntegerForKey(format("Level%dStarNum", n).c_str(), 0),
            prefs()->getIntegerForKey(format("Level%dMission", n).c_str(), 0),
            prefs()->getIntegerForKey(format("Level%dMissionTarget", n).c_str(), 0)));
    }
}

// Appends 25 missions with ids 1 to 25; each row gives a flag, a target and two prize values, and
// only mission 1 has the flag set.
void AppDelegate::initMissions() {
    static const struct {
        int flag;
        int target;
        int prize1;
        int prize2;
    } kMissions[25] = {
        {1, 1, 2, 5},    {0, 5, 2, 1},    {0, 1, 2, 5},    {0, 5, 2, 1},    {0, 1, 2, 5},
        {0, 5, 2, 1},    {0, 1, 2, 1},    {0, 1, 2, 1},    {0, 1000, 2, 5}, {0, 1500, 2, 5},
        {0, 2000, 2, 5}, {0, 2500, 2, 5}, {0, 20, 2, 5},   {0, 40, 2, 1},   {0, 1, 2, 1},
        {0, 2, 2, 1},    {0, 5, 2, 5},    {0, 10, 2, 5},   {0, 20, 2, 5},   {0, 25, 2, 5},
        {0, 200, 3, 4},  {0, 3500, 3, 4}, {0, 30, 3, 4},   {0, 15, 3, 4},   {0, 10, 3, 4},
    };
    for (int i = 0; i < 25; ++i) {
        Tools::mNormalMissionVec.push_back(Structure::Missions(i + 1, kMissions[i].flag, kMissions[i].target,
                                                               {kMissions[i].prize1, kMissions[i].prize2}));
    }
}

// Appends six fixed rows to Tools::mPKResultVec.
void AppDelegate::initPKResult() {
    using Enumerate::kGoodsDiamonds;
    using Enumerate::kGoodsGold;
    using Enumerate::kPlayerStyleHero;
    auto& rows = Tools::mPKResultVec;
    rows.push_back(Structure::PKResult(true, kPlayerStyleHero, "abc", true, kGoodsDiamonds, 50, 35000));
    rows.push_back(Structure::PKResult(true, kPlayerStyleHero, "bcd", false, kGoodsDiamonds, 50, 35000));
    rows.push_back(Structure::PKResult(true, kPlayerStyleHero, "adfadsf", false, kGoodsDiamonds, 50, 35000));
    rows.push_back(Structure::PKResult(true, kPlayerStyleHero, "rtertre", true, kGoodsDiamonds, 50, 35000));
    rows.push_back(Structure::PKResult(false, kPlayerStyleHero, "ghjhuiou", false, kGoodsGold, 50, 35000));
    rows.push_back(Structure::PKResult(false, kPlayerStyleHero, "ioiouopiuo", true, kGoodsDiamonds, 50, 35000));
}

void AppDelegate::fillRankNames() {
    // assign replaces the lists' contents, so repeated calls never duplicate names.
    mLevelRankNames.assign(std::begin(kLevelRankNames), std::end(kLevelRankNames));
    mWorldRankNames.assign(std::begin(kWorldRankNames), std::end(kWorldRankNames));
}

void AppDelegate::initLevelRank() {
    // Refills the names if the lists are empty, so this can run without launch having filled them
    // first.
    if (mLevelRankNames.empty()) fillRankNames();
    generateRank(prefs()->getIntegerForKey("MaxLevelScore", 0), mLevelRankNames, &Tools::mRankForLevelVec);
}

void AppDelegate::initWorldRank() {
    if (mWorldRankNames.empty()) fillRankNames();
    generateRank(prefs()->getIntegerForKey("MaxWorldScore", 0), mWorldRankNames, &Tools::mRankForWorldVec);
}
