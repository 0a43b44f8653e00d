// A repeated log line is written once per interval of the engine's clock; what is not written is
// counted in one line when the interval is over.
#include <gtest/gtest.h>

#include <string>

#include "VXManualClock.h"
#include "platform/VXLogLimiter.h"

using vexa::VXLogLimiter;

namespace {

// What `step` writes to standard output.
template <typename Step>
std::string written(Step step) {
    testing::internal::CaptureStdout();
    step();
    return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(LogLimiter, FirstLineThenACountPerInterval) {
    vexa::testkit::ManualClock clock;
    VXLogLimiter limiter("bad samples", 10);

    EXPECT_EQ(written([&] {
                  for (int i = 0; i < 1000; ++i) limiter.log("bad sample %d", i);
                  clock.advance(9.5);
                  limiter.flush();  // the interval is not over
              }),
              "Vexa: bad sample 0\n");
    EXPECT_EQ(limiter.suppressed(), 999u);

    // The next repeat after the interval: the count, then the line itself, opening a new one.
    clock.advance(0.5);
    EXPECT_EQ(written([&] { limiter.log("bad sample %d", 1000); }),
              "Vexa: bad samples: 999 more not logged in the last 10.0 s\nVexa: bad sample 1000\n");

    // A flood that stops is counted by the next flush after its interval.
    limiter.log("bad sample %d", 1001);
    clock.advance(12);
    EXPECT_EQ(written([&] { limiter.flush(); }), "Vexa: bad samples: 1 more not logged in the last 12.0 s\n");
    EXPECT_EQ(written([&] { limiter.flush(); }), "");

    // Nothing repeated in an interval: each line is written.
    EXPECT_EQ(written([&] {
                  limiter.log("rare %d", 1);
                  clock.advance(11);
                  limiter.log("rare %d", 2);
              }),
              "Vexa: rare 1\nVexa: rare 2\n");

    // A clock set back does not hold the count for ever.
    limiter.log("bad sample %d", 1002);
    clock.advance(-3600);
    limiter.log("bad sample %d", 1003);
    clock.advance(10);
    EXPECT_EQ(written([&] { limiter.flush(); }), "Vexa: bad samples: 2 more not logged in the last 10.0 s\n");
}

TEST(LogLimiter, CountStillHeldIsWrittenAtTheEnd) {
    vexa::testkit::ManualClock clock;
    EXPECT_EQ(written([&] {
                  VXLogLimiter limiter("drops", 10);
                  for (int i = 0; i < 3; ++i) limiter.log("drop");
                  clock.advance(1);
              }),
              "Vexa: drop\nVexa: drops: 2 more not logged in the last 1.0 s\n");
}
