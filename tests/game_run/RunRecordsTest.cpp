/*
 * Checks the saved records a run reads and writes, each built from a preferences store that is
 * purged before and after every test so that no key carries over. PersonInfo turns six saved
 * integers of one character into scaled attributes, PKInfo keeps a contest's two types, points and
 * distance in constructor order, and TaskStatistics reads the daily task's kind and count from
 * preferences and writes the count back as it grows.
 */
#include <gtest/gtest.h>

#include "Game/PKInfo.h"
#include "Game/PersonInfo.h"
#include "Game/TaskStatistics.h"
#include "VXBundle.h"
#include "support/user_default/VXUserDefault.h"

using vexa::VXUserDefault;

namespace {

class RunRecordsTest : public vexa::testkit::BundleDirTest {
protected:
    void SetUp() override { VXUserDefault::purgeSharedUserDefault(); }
    void TearDown() override { VXUserDefault::purgeSharedUserDefault(); }
    static VXUserDefault* prefs() { return VXUserDefault::sharedUserDefault(); }
};

// The keys say "Pet" but are read with the character's number; each attribute has its scale.
TEST_F(RunRecordsTest, PersonInfoScalesTheSavedAttributes) {
    // Scales as checked below: attributes 1, 3, 4 and 5 are divided by 10 (55 gives 5.5, 80 gives
    // 8.0), attributes 2 and 6 by 100 (12 gives 0.12, 8 gives 0.08).
    const int saved[6] = {55, 12, 80, 25, 33, 8};
    for (int i = 0; i < 6; ++i) prefs()->setIntegerForKey(("Pet3_BaseAttribute_" + std::to_string(i + 1)).c_str(), saved[i]);
    Structure::PersonInfo info(3);
    EXPECT_FLOAT_EQ(info.magnetTime, 5.5f);
    EXPECT_FLOAT_EQ(info.flyGoldAppear, 0.12f);
    EXPECT_FLOAT_EQ(info.transfigurationTime, 8.0f);
    EXPECT_FLOAT_EQ(info.sprintTime, 2.5f);
    EXPECT_FLOAT_EQ(info.floatingLadderTime, 3.3f);
    EXPECT_FLOAT_EQ(info.pointsBonus, 0.08f);

    // Keys never written read as 0, so every scaled attribute is 0.
    Structure::PersonInfo other(2);  // nothing saved for character 2
    EXPECT_EQ(other.magnetTime, 0.0f);
    EXPECT_EQ(other.pointsBonus, 0.0f);
}

TEST_F(RunRecordsTest, PKInfoDefaultsToZeroAndKeepsFieldOrder) {
    Structure::PKInfo none;
    EXPECT_EQ(none.selfType, 0);
    EXPECT_EQ(none.pkerType, 0);
    EXPECT_EQ(none.selfPoints, 0);
    EXPECT_EQ(none.pkerPoints, 0);
    EXPECT_EQ(none.distance, 0);
    Structure::PKInfo run(Enumerate::kPlayerTypeLunt, Enumerate::kPlayerTypeMerrow, 900, 1200, 1500);
    EXPECT_EQ(run.selfType, Enumerate::kPlayerTypeLunt);
    EXPECT_EQ(run.pkerType, Enumerate::kPlayerTypeMerrow);
    EXPECT_EQ(run.selfPoints, 900);
    EXPECT_EQ(run.pkerPoints, 1200);
    EXPECT_EQ(run.distance, 1500);
}

TEST_F(RunRecordsTest, DailyTaskCountsUpToItsTargetOnly) {
    prefs()->setIntegerForKey("MissIndex", 7);
    prefs()->setIntegerForKey("MissionComplateNum", 1);
    // The target comes from the argument; kind and completed count come from "MissIndex" and
    // "MissionComplateNum".
    Tamber::TaskStatistics task(2);
    EXPECT_EQ(task.taskKind, 7);
    EXPECT_EQ(task.completed, 1);
    EXPECT_EQ(task.target, 2);
    // From 1 of 2, the first call reaches the target and the second is held there, so the saved
    // count stays 2.
    task.addTaskNum();
    task.addTaskNum();
    EXPECT_EQ(prefs()->getIntegerForKey("MissionComplateNum"), 2);

    prefs()->setIntegerForKey("MissionComplateNum", 0);
    // With a target of 0 even the first call leaves the count at 0.
    Tamber::TaskStatistics none(0);
    none.addTaskNum();
    EXPECT_EQ(prefs()->getIntegerForKey("MissionComplateNum"), 0);
}

}  // namespace
