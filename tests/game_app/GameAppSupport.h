// A fresh saved state (temporary data folder, new preferences store) and empty game tables for
// each test of the application layer.
#ifndef TAMBER_TESTS_GAME_APP_GAMEAPPSUPPORT_H
#define TAMBER_TESTS_GAME_APP_GAMEAPPSUPPORT_H

#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "Public/AdBridge.h"
#include "actions/VXActionInstant.h"
#include "foundation/VXAutoreleasePool.h"
#include "Public/RootViewController.h"
#include "Public/Tools.h"
#include "VXBundle.h"
#include "support/user_default/VXUserDefault.h"

namespace tambertest {

// Puts the game's shared statics back to their start-up values. It clears every table, sets
// musicRecordName to "nothing", releases and nulls both pay callbacks, reopens the online reward
// and zeroes the online seconds. It also releases the ad callbacks and purges the root view
// controller. Tests call it both before and after running, so no test sees or leaves another's
// state.
inline void resetGameTables() {
    using Tamber::Tools;
    Tools::mSceneTagVec.clear();
    Tools::mNormalMissionVec.clear();
    Tools::mPKResultVec.clear();
    Tools::mLevelInfoVec.clear();
    Tools::mRankForLevelVec.clear();
    Tools::mRankForWorldVec.clear();
    Tools::mActivitiesType.clear();
    Tools::priceNumber.clear();
    Tools::musicRecordName = "nothing";
    VX_SAFE_RELEASE_NULL(Tools::mPayFunSucceed);
    VX_SAFE_RELEASE_NULL(Tools::mPayFunFailed);
    Tools::g_bOpenOnlineReward = true;
    g_OnLineTime = 0;
    nCalc = 0;
    SelectPerson = 1;
    releaseAdCallbacks();
    RootViewController::purge();
}

// Each test begins and ends with the shared preferences store purged and the game tables reset, so
// values read through the helpers below come only from what the test and the code under test
// wrote.
class SavedStateTest : public vexa::testkit::BundleDirTest {
protected:
    void SetUp() override {
        vexa::VXUserDefault::purgeSharedUserDefault();
        resetGameTables();
    }
    void TearDown() override {
        resetGameTables();
        vexa::VXUserDefault::purgeSharedUserDefault();
    }

    static vexa::VXUserDefault* prefs() { return vexa::VXUserDefault::sharedUserDefault(); }
    // Both helpers read from whatever shared store exists at the time of the call, passing the key
    // as a C string.
    static int intFor(const std::string& key) { return prefs()->getIntegerForKey(key.c_str()); }
    static bool boolFor(const std::string& key) { return prefs()->getBoolForKey(key.c_str()); }

    /** Today's key of the daily life top-up. */
    static std::string todayLifeKey() {
        // Uses local time, not UTC, through the reentrant localtime_r. tm_year counts from 1900
        // and tm_mon from 0, hence the +1900 and +1. Fields are not zero-padded, so the fifth
        // month's third day appears as "_5_3_" before "_life".
        const std::time_t now = std::time(nullptr);
        std::tm t{};
        localtime_r(&now, &t);
        return std::to_string(t.tm_year + 1900) + "_" + std::to_string(t.tm_mon + 1) + "_" +
               std::to_string(t.tm_mday) + "_life";
    }
};

}  // namespace tambertest

#endif  // TAMBER_TESTS_GAME_APP_GAMEAPPSUPPORT_H
