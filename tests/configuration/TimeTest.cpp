/*
 * Tests VXTime::gettimeofdayVexa, both with a ManualClock overriding the engine clock and with the
 * system clock. It returns 0 and fills the record, or returns -1 and leaves the record untouched
 * when the clock fails. A null record is accepted. The version text is checked too.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "VXManualClock.h"
#include "VXVersion.h"
#include "platform/VXTime.h"

using namespace vexa;
using namespace vexa::testkit;

TEST(EngineTime, ReadsTheEngineClock) {
    ManualClock clock(1500000000);
    clock.advance(0.25);
    vx_timeval tv = {-1, -1};
    EXPECT_EQ(VXTime::gettimeofdayVexa(&tv, nullptr), 0);
    EXPECT_EQ(tv.tv_sec, 1500000000);
    EXPECT_EQ(tv.tv_usec, 250000);
    // Sixty frames add exactly one second under this clock: 1500000000.25 becomes 1500000001.25,
    // so tv_usec stays 250000.
    for (int i = 0; i < 60; ++i) clock.advanceFrame();
    int dummyZone = 0;
    EXPECT_EQ(VXTime::gettimeofdayVexa(&tv, &dummyZone), 0);  // the zone argument is ignored
    EXPECT_EQ(tv.tv_sec, 1500000001);
    EXPECT_EQ(tv.tv_usec, 250000);
    EXPECT_EQ(VXTime::gettimeofdayVexa(nullptr, nullptr), 0);
}

TEST(EngineTime, FailingClockLeavesTheRecordAndSaysSo) {
    ManualClock clock(42);
    clock.setFailing(true);
    vx_timeval tv = {7, 8};
    EXPECT_EQ(VXTime::gettimeofdayVexa(&tv, nullptr), -1);
    EXPECT_EQ(tv.tv_sec, 7);
    EXPECT_EQ(tv.tv_usec, 8);
}

TEST(EngineTime, SystemClockWithoutAnOverride) {
    vx_timeval tv = {0, -1};
    EXPECT_EQ(VXTime::gettimeofdayVexa(&tv, nullptr), 0);
    EXPECT_GT(tv.tv_sec, 1600000000);
    EXPECT_GE(tv.tv_usec, 0);
    EXPECT_LT(tv.tv_usec, 1000000);
}

TEST(EngineVersion, Text) { EXPECT_STREQ(vexaVersion(), "vexa 1.0.0"); }
