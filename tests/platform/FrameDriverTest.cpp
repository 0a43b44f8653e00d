// The frame driver: interval arithmetic, the display link's cadence on the run loop, stepping,
// and tearing the shared caller down and making it again.
#include <gtest/gtest.h>

#include <vector>

#include "platform/VXClock.h"
#include "platform/VXDirectorCaller.h"
#include "platform/linux/VXDisplayLink.h"
#include "platform/linux/VXRunLoop.h"

using namespace vexa;

namespace {

class FrameDriverTest : public ::testing::Test {
protected:
    // Destroying the shared caller gives each test a fresh one with interval 1 and no link;
    // stepping is turned off again.
    void TearDown() override {
        VXDirectorCaller::destroy();
        VXRunLoop::main().setStepped(false);
    }
};

// Reads the engine clock as seconds and microseconds and combines them into microseconds; a failed
// read is recorded as a test failure.
int64_t clockMicroseconds() {
    long s = 0;
    int us = 0;
    EXPECT_TRUE(vxReadClock(&s, &us));
    return static_cast<int64_t>(s) * 1000000 + us;
}

}  // namespace

// The interval in refreshes is seconds × 60 truncated: 1/45 s gives 1.33, so 1; 0.01 s gives 0.6,
// so 0. Huge values of either sign clamp to the int range.
TEST_F(FrameDriverTest, IntervalInRefreshesTruncatesSecondsTimesSixty) {
    const struct {
        double seconds;
        int refreshes;
    } cases[] = {
        {1.0 / 60, 1}, {0.25, 15}, {1.0 / 30, 2}, {1.0 / 45, 1}, {1.0 / 4, 15}, {1.0, 60}, {0.01, 0},
        {1e300, 2147483647}, {-1e300, -2147483647 - 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VXDirectorCaller::intervalForSeconds(c.seconds), c.refreshes) << c.seconds;
        // Setting the interval on the caller stores the same refresh count.
        VXDirectorCaller::sharedDirectorCaller()->setAnimationInterval(c.seconds);
        EXPECT_EQ(VXDirectorCaller::sharedDirectorCaller()->getInterval(), c.refreshes) << c.seconds;
    }
}

// A fresh caller has interval 1 but no link until an interval is set; 0.25 s makes a link that
// fires every 15 refreshes.
TEST_F(FrameDriverTest, EachIntervalChangeReplacesTheOnlyScheduledLink) {
    VXDirectorCaller* caller = VXDirectorCaller::sharedDirectorCaller();
    EXPECT_EQ(caller->getInterval(), 1);
    EXPECT_EQ(caller->getDisplayLink(), nullptr);

    caller->setAnimationInterval(0.25);
    VXDisplayLink* paused = caller->getDisplayLink();
    ASSERT_NE(paused, nullptr);
    EXPECT_EQ(paused->getFrameInterval(), 15);
    // Starting the main loop keeps the interval and the single link; no second link is scheduled.
    caller->startMainLoop();
    EXPECT_EQ(caller->getInterval(), 15) << "startMainLoop keeps the interval";
    EXPECT_EQ(caller->getDisplayLink()->getFrameInterval(), 15);
    EXPECT_EQ(VXRunLoop::main().getDisplayLinkCount(), 1u);

    caller->setAnimationInterval(1.0 / 100);  // 0 refreshes: the link still fires every refresh
    EXPECT_EQ(caller->getInterval(), 0);
    EXPECT_EQ(caller->getDisplayLink()->getFrameInterval(), 1);
    EXPECT_EQ(VXRunLoop::main().getDisplayLinkCount(), 1u);
}

TEST_F(FrameDriverTest, DestroyThenSharedMakesAFreshCaller) {
    VXDirectorCaller::sharedDirectorCaller()->setAnimationInterval(0.25);
    ASSERT_EQ(VXRunLoop::main().getDisplayLinkCount(), 1u);
    // Destroying the caller takes its link off the run loop, and the next sharedDirectorCaller()
    // builds a new default one.
    VXDirectorCaller::destroy();
    EXPECT_EQ(VXRunLoop::main().getDisplayLinkCount(), 0u) << "the link goes with the caller";

    VXDirectorCaller* fresh = VXDirectorCaller::sharedDirectorCaller();
    EXPECT_EQ(fresh->getInterval(), 1);
    EXPECT_EQ(fresh->getDisplayLink(), nullptr);
    VXDirectorCaller::destroy();
    VXDirectorCaller::destroy();  // twice is harmless
}

// In 60 refreshes a link fires 60 / interval times (60, 30 and 4), on refreshes start + interval,
// start + 2 × interval and so on; runRefreshes returns how many refreshes ran.
TEST_F(FrameDriverTest, DisplayLinkFiresEveryIntervalRefreshes) {
    for (int interval : {1, 2, 15}) {
        std::vector<long> fired;
        // The link lives on the stack, so it is invalidated before each loop pass ends.
        VXDisplayLink link([&] { fired.push_back(VXRunLoop::main().getRefreshCount()); });
        link.setFrameInterval(interval);
        const long start = VXRunLoop::main().getRefreshCount();
        link.addToRunLoop(VXRunLoop::main());
        EXPECT_EQ(VXRunLoop::main().runRefreshes(60), 60);
        ASSERT_EQ(fired.size(), static_cast<size_t>(60 / interval)) << interval;
        for (size_t i = 0; i < fired.size(); ++i) {
            EXPECT_EQ(fired[i] - start, static_cast<long>((i + 1) * interval)) << interval;
        }
        link.invalidate();
        EXPECT_EQ(VXRunLoop::main().getDisplayLinkCount(), 0u);
    }
}

// The link deletes itself in its first callback; the run loop carries on with no link, so the
// remaining refreshes make no calls.
TEST_F(FrameDriverTest, LinkMayDestroyItselfOrItsSuccessorFromItsCallback) {
    int calls = 0;
    VXDisplayLink* link = nullptr;
    link = new VXDisplayLink([&] {
        ++calls;
        delete link;  // as the frame driver does when the director ends inside a frame
        link = nullptr;
    });
    link->addToRunLoop(VXRunLoop::main());
    VXRunLoop::main().runRefreshes(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(VXRunLoop::main().getDisplayLinkCount(), 0u);
}

// run() returns once no link is left, here after the fifth callback deletes the link.
TEST_F(FrameDriverTest, RunReturnsWhenTheLastLinkGoesOrOnStop) {
    VXRunLoop& loop = VXRunLoop::main();
    loop.setStepped(true);  // no sleeping
    int frames = 0;
    VXDisplayLink* link = new VXDisplayLink([&] {
        if (++frames == 5) {
            delete link;
            link = nullptr;
        }
    });
    link->addToRunLoop(loop);
    loop.run();
    EXPECT_EQ(frames, 5);

    int sourceCalls = 0;
    // The keeper link keeps run() going, so only stop(), called on the source's seventh call, can
    // end it.
    VXDisplayLink keeper([] {});
    keeper.addToRunLoop(loop);
    const int token = loop.addSource([&] {
        if (++sourceCalls == 7) loop.stop();
    });
    loop.run();
    loop.removeSource(token);
    EXPECT_EQ(sourceCalls, 7);
}

// Each stepped refresh advances the engine clock by exactly 1/60 s: after 60 refreshes it is
// 1,000,000 µs. The steps are 16666 or 16667 µs, so rounding never drifts.
TEST_F(FrameDriverTest, SteppedRefreshesAdvanceTheEngineClockBySixtiethsExactly) {
    VXRunLoop& loop = VXRunLoop::main();
    loop.setStepped(true);
    const int64_t start = clockMicroseconds();
    std::vector<int64_t> stamps;
    const int token = loop.addSource([&] { stamps.push_back(clockMicroseconds()); });
    loop.runRefreshes(120);
    loop.removeSource(token);
    ASSERT_EQ(stamps.size(), 120u);
    EXPECT_EQ(stamps[59] - start, 1000000) << "60 refreshes are one second";
    EXPECT_EQ(stamps[119] - start, 2000000);
    for (size_t i = 1; i < stamps.size(); ++i) {
        const int64_t step = stamps[i] - stamps[i - 1];
        EXPECT_TRUE(step == 16666 || step == 16667) << step;
    }
    // Time stands still between stepped refreshes.
    EXPECT_EQ(clockMicroseconds(), stamps.back());
}
