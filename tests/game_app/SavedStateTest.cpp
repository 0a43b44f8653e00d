// First-run defaults, the launch-time updates and the level table.
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "GameAppSupport.h"

using namespace tambertest;
using Tamber::Tools;

namespace {

struct IntKey {
    const char* key;
    int value;
};

}  // namespace

// Passing a default to getBoolForKey that is the opposite of the expected value makes a pass prove
// the key was stored, not just read back as the default. For example, "Control" is read with
// default false and must come back true.
TEST_F(SavedStateTest, FirstLaunchWritesEveryDefault) {
    AppDelegate::resetUserData();

    // The expected first-run integer defaults live in one table so a single loop checks them all.
    // Adding a default means adding one pair here.
    const IntKey ints[] = {
        {"TeacherStep", 1},        {"LifeNumber", 30},        {"GoldNumber", 0},
        {"DiamondNumber", 0},      {"MaxLevelRanking", 9999}, {"MaxStandardRanking", 9999},
        {"MaxEndlessRanking", 9999}, {"MissIndex", 1},         {"MissGroup", 0},
        {"MissionComplateNum", 0}, {"Sheild", 0},             {"Sprilt", 0},
        {"DeadSprilt", 0},         {"DeadChange", 0},         {"UnLockLevelBlock", 0},
        {"roleIndex", 1},          {"FightPetIndex", 0},      {"FirstSkill", 8},
        {"SecondSkill", 9},        {"TotalAppearCount", 0},   {"PetLevel_3", 1},
        {"PetMaxLevel_1", 40},     {"PetMaxLevel_2", 50},     {"PetMaxLevel_3", 50},
        {"PetMaxLevel_4", 60},     {"PetMaxLevel_5", 60},     {"Pet1UpgradeIndex", 4},
        {"Pet2UpgradeIndex", 5},   {"Pet3UpgradeIndex", 1},   {"Pet4UpgradeIndex", 2},
        {"Pet5UpgradeIndex", 3},   {"Pet1_BaseAttribute_5", 20}, {"Pet2_BaseAttribute_5", 60},
        {"Pet3_BaseAttribute_1", 55}, {"Pet4_BaseAttribute_2", 40}, {"Pet5_BaseAttribute_4", 15},
        {"Pet1_BaseAttribute_6", 0}, {"Pet5_BaseAttribute_6", 3}, {"Pet3_Attribute_5", 55},
        {"Pet5_Attribute_3", 55},  {"Pet2_Growth_3", 3},      {"Pet2_Growth_5", 1},
        {"Pet4_Growth_1", 3},      {"Pet5_Growth_4", 3},      {"Pet1_Growth_5", 2},
        {"AppearCount5", 0},
    };
    // Streaming the key into the failure message names the failing entry, since the loop otherwise
    // reports only the two numbers.
    for (const IntKey& k : ints) EXPECT_EQ(intFor(k.key), k.value) << k.key;
    EXPECT_TRUE(prefs()->getBoolForKey("Control", false));
    EXPECT_FALSE(prefs()->getBoolForKey("Teacher", true));
    EXPECT_FALSE(prefs()->getBoolForKey("isHeroMission", true));
    EXPECT_TRUE(boolFor("Pet1"));
    EXPECT_FALSE(prefs()->getBoolForKey("Pet2", true));
    EXPECT_TRUE(boolFor("BuyPerson_1"));
    EXPECT_FALSE(prefs()->getBoolForKey("BuyPerson_5", true));
    EXPECT_TRUE(boolFor("init"));
    EXPECT_TRUE(boolFor("isMusic"));
    EXPECT_TRUE(boolFor("isSound"));
    // RunDays must equal what Tools::getApplicationRunDay() returns at check time, so the day
    // recorded at launch is compared with the same source.
    EXPECT_EQ(intFor("RunDays"), Tools::getApplicationRunDay());
    const int minutes = intFor("runTime");
    // runTime must be at least 1440 and no more than one minute behind Tools::getCurrentMinutes().
    // The one-minute slack covers a minute boundary passing between the write and the read.
    EXPECT_GE(minutes, 1440);
    EXPECT_LE(Tools::getCurrentMinutes() - minutes, 1) << "the minute of the first launch";
    // The top-up leaves 30 lives alone and does not mark the day.
    EXPECT_FALSE(boolFor(todayLifeKey()));
    // SelectPerson follows the default roleIndex of 1; the later-launch test shows it taking a
    // saved roleIndex of 3.
    EXPECT_EQ(SelectPerson, 1);
}

TEST_F(SavedStateTest, LevelTableKeysAndTheInMemoryCopy) {
    // The samples spread across the 51 levels, so a shifted or truncated table fails on at least
    // one of them.
    AppDelegate::resetUserData();
    // Level n: index n, only level 1 open, no stars, kind and target from the table.
    const struct {
        int level, kind, target;
    } samples[] = {{1, 0, 600}, {4, 1, 20}, {10, 3, 8000}, {19, 2, 25}, {27, 0, 2800},
                   {36, 3, 40000}, {42, 1, 90}, {48, 3, 60000}, {51, 0, 10000}};
    for (const auto& s : samples) {
        const std::string n = std::to_string(s.level);
        EXPECT_EQ(intFor("Level" + n + "Index"), s.level);
        EXPECT_EQ(boolFor("Level" + n + "Active"), s.level == 1) << n;
        EXPECT_EQ(intFor("Level" + n + "StarNum"), 0);
        EXPECT_EQ(intFor("Level" + n + "Mission"), s.kind) << n;
        EXPECT_EQ(intFor("Level" + n + "MissionTarget"), s.target) << n;
    }
    // ASSERT rather than EXPECT stops the test before the indexing below could run past a short
    // vector.
    ASSERT_EQ(Tools::mLevelInfoVec.size(), 51u);
    // Entry k holds level k + 1. So entry 35 is level 36, whose stored kind 3 and target 40000
    // appear in the samples above.
    for (size_t k = 0; k < Tools::mLevelInfoVec.size(); ++k) {
        EXPECT_EQ(Tools::mLevelInfoVec[k].index, static_cast<int>(k) + 1);
    }
    EXPECT_TRUE(Tools::mLevelInfoVec[0].active);
    EXPECT_FALSE(Tools::mLevelInfoVec[1].active);
    EXPECT_EQ(Tools::mLevelInfoVec[35].mission, 3);
    EXPECT_EQ(Tools::mLevelInfoVec[35].missionTarget, 40000);
}

TEST_F(SavedStateTest, LaterLaunchesKeepProgressButResetSoundAndTutorialStep) {
    // First launch writes the defaults; the keys set next stand in for a player's progress before
    // the second launch.
    AppDelegate::resetUserData();
    prefs()->setIntegerForKey("GoldNumber", 1234);
    prefs()->setIntegerForKey("roleIndex", 3);
    prefs()->setIntegerForKey("TeacherStep", 5);
    prefs()->setBoolForKey("isMusic", false);
    prefs()->setBoolForKey("isSound", false);
    prefs()->setBoolForKey("Level2Active", true);
    prefs()->setIntegerForKey("Level2StarNum", 3);
    resetGameTables();

    // Gold, role and level 2 progress survive the second launch. TeacherStep returns to 1 and both
    // sound flags return to true.
    AppDelegate::resetUserData();
    EXPECT_EQ(intFor("GoldNumber"), 1234);
    EXPECT_EQ(intFor("TeacherStep"), 1);
    EXPECT_TRUE(boolFor("isMusic"));
    EXPECT_TRUE(boolFor("isSound"));
    EXPECT_EQ(SelectPerson, 3);
    ASSERT_EQ(Tools::mLevelInfoVec.size(), 51u);
    // Entry 1 is level 2, so its active flag and 3 stars must come from the keys written before
    // the relaunch.
    EXPECT_TRUE(Tools::mLevelInfoVec[1].active);
    EXPECT_EQ(Tools::mLevelInfoVec[1].starNum, 3);
}

TEST_F(SavedStateTest, AnInterruptedFirstLaunchWritesTheDefaultsAgain) {
    // A first launch that stopped before "init" was written: the values it left are rewritten.
    prefs()->setIntegerForKey("LifeNumber", 2);
    prefs()->setIntegerForKey("Level3StarNum", 2);
    // The stale 2 lives and 2 stars are replaced by the first-run defaults 30 and 0.
    AppDelegate::resetUserData();
    EXPECT_EQ(intFor("LifeNumber"), 30);
    EXPECT_EQ(intFor("Level3StarNum"), 0);
    EXPECT_TRUE(boolFor("init"));
}

// From the cases: on an unmarked day, fewer than 18 lives become 18 and the day is marked. 18 or
// more leaves both untouched, and on a marked day a negative count is only clamped to 0.
TEST_F(SavedStateTest, DailyLifeTopUp) {
    AppDelegate::resetUserData();
    // The day key is taken once, so every case marks or reads the same day.
    const std::string day = todayLifeKey();
    const struct {
        int livesBefore;
        bool dayMarkedBefore;
        int livesAfter;
        bool dayMarkedAfter;
    } cases[] = {
        {5, false, 18, true},   // tops up and marks the day
        {2, true, 2, true},     // at most once a day
        {25, false, 25, false}, // enough lives: the day stays open
        {10, false, 18, true},  // ... so a later launch the same day still tops up
        {-3, true, 0, true},    // negative lives become 0
        {-3, false, 18, true},
        {18, false, 18, false},
    };
    for (const auto& c : cases) {
        prefs()->setIntegerForKey("LifeNumber", c.livesBefore);
        prefs()->setBoolForKey(day.c_str(), c.dayMarkedBefore);
        // Each case relaunches through resetUserData on that same day. The earlier cases' marks
        // are overwritten by the setBoolForKey above, so each case sets its own starting state.
        resetGameTables();
        AppDelegate::resetUserData();
        EXPECT_EQ(intFor("LifeNumber"), c.livesAfter) << c.livesBefore << (c.dayMarkedBefore ? " marked" : "");
        EXPECT_EQ(boolFor(day), c.dayMarkedAfter) << c.livesBefore;
    }
}

TEST_F(SavedStateTest, FixedTablesOfTheMenus) {
    // These tables are built directly, without resetUserData, so their contents do not depend on
    // saved keys.
    AppDelegate::initMissions();
    AppDelegate::initPKResult();
    ASSERT_EQ(Tools::mNormalMissionVec.size(), 25u);
    // Mission ids run 1 to 25 in order; only the first mission has flag 1 among the two checked.
    for (size_t i = 0; i < 25; ++i) EXPECT_EQ(Tools::mNormalMissionVec[i].missionId, static_cast<int>(i) + 1);
    EXPECT_EQ(Tools::mNormalMissionVec[0].flag, 1);
    EXPECT_EQ(Tools::mNormalMissionVec[1].flag, 0);
    EXPECT_EQ(Tools::mNormalMissionVec[13].target, 40);
    EXPECT_EQ(Tools::mNormalMissionVec[21].target, 3500);
    // The braced vector is wrapped in parentheses because its comma would otherwise split the
    // macro's arguments.
    EXPECT_EQ(Tools::mNormalMissionVec[0].prizeKinds, (std::vector<int>{2, 5}));
    EXPECT_EQ(Tools::mNormalMissionVec[24].prizeKinds, (std::vector<int>{3, 4}));

    ASSERT_EQ(Tools::mPKResultVec.size(), 6u);
    // Index 4 is the fifth entry; it is checked field by field.
    const Structure::PKResult& fifth = Tools::mPKResultVec[4];
    EXPECT_FALSE(fifth.isFinished);
    EXPECT_STREQ(fifth.name, "ghjhuiou");
    EXPECT_EQ(fifth.goodsClass, Enumerate::kGoodsGold);
    EXPECT_EQ(fifth.stakeClass, Enumerate::kGoodsGold) << "the menus' name of the same field";
    EXPECT_EQ(fifth.stakeNumber, 50);
    EXPECT_EQ(fifth.resultNumber, 35000);
    EXPECT_TRUE(Tools::mPKResultVec[5].isWin);
    EXPECT_EQ(Tools::mPKResultVec[0].style, Enumerate::kPlayerStyleHero);
}

TEST_F(SavedStateTest, GeneratedLeaderboards) {
    // Two passes: with no best score and with a best of 20000.
    for (int best : {0, 20000}) {
        resetGameTables();
        prefs()->setIntegerForKey("MaxLevelScore", best);
        // initLevelRank and initWorldRank are called on an instance, so one is built per pass.
        AppDelegate app;
        app.initLevelRank();
        app.initWorldRank();
        const auto& rows = Tools::mRankForLevelVec;
        ASSERT_EQ(rows.size(), 10u);
        ASSERT_EQ(Tools::mRankForWorldVec.size(), 10u);
        EXPECT_EQ(rows[0].name, "自己");
        EXPECT_EQ(Tools::mRankForWorldVec[0].name, "自己");
        EXPECT_EQ(Tools::mRankForWorldVec[0].score, 0) << "no best world score saved";
        EXPECT_EQ(rows[0].score, best);
        // The player's row ranks from 1001 to 7789 inclusive, and every following row must rank
        // exactly one lower.
        EXPECT_GE(rows[0].rank, 1001);
        EXPECT_LE(rows[0].rank, 7789);
        // lastGap starts at 0, so the first positive gap must exceed 0, which makes scores
        // strictly fall. For example, 20000, 19990, 19970 gives gaps 10 then 20 and passes, while
        // 19985 as the third score gives 5 and fails.
        int lastGap = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].rank, rows[0].rank + static_cast<int>(i));
            EXPECT_GE(rows[i].style, 1);
            EXPECT_LE(rows[i].style, 5);
            EXPECT_LE(rows[i].name.size(), 12u) << "fits the board's name field";
            EXPECT_GE(rows[i].score, 0);
            if (i == 0) continue;
            const int gap = rows[i - 1].score - rows[i].score;
            // Rows scored 0 skip the gap rule, so a board that bottoms out at 0 still passes.
            if (rows[i].score > 0) {
                EXPECT_GT(gap, lastGap) << "gaps grow from row to row";
                lastGap = gap;
            }
        }
        // With no saved best, every generated row scores 0; this only passes because zero rows are
        // exempt from the gap rule.
        if (best == 0) {
            for (const auto& row : rows) EXPECT_EQ(row.score, 0);
        }
    }
}
