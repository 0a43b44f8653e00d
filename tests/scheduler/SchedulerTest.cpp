/*
 * Tests that VXScheduler runs per-frame updates and selector timers in the right order, timing,
 * repeat counts and priorities, including when callbacks change the schedule mid-frame. Probe
 * targets append "name:kind" to a log shared with the fixture and can run a hook from inside a
 * callback, so a test can unschedule or reschedule while a frame is running. Each test gets a
 * fresh scheduler and drives it with step(). Scheduling retains a probe: a timer record adds one
 * reference and an update entry another. TearDown releases the scheduler and then expects each
 * probe to be back at the single reference the fixture holds.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "VXScheduler.h"
#include "foundation/VXAutoreleasePool.h"

using namespace vexa;

namespace {

// A target that logs its calls as "name:kind" and can run a hook from inside them.
class Probe : public VXObject {
public:
    // The log belongs to the fixture; the probe only writes to it through the pointer.
    Probe(std::vector<std::string>* log, const std::string& name) : m_log(log), m_name(name) {}

    // update is what scheduleUpdateForTarget calls; tick, tock and tack give one target several
    // selector timers.
    void update(float dt) override { record("update", dt); }
    void tick(float dt) { record("tick", dt); }
    void tock(float dt) { record("tock", dt); }
    void tack(float dt) { record("tack", dt); }

    // Runs after the call has been logged, so whatever the hook changes affects only later
    // callbacks.
    std::function<void(const std::string& kind)> hook;
    std::vector<float> args;  // every argument received, in order

private:
    // Logs first, then stores dt, then runs the hook; tests that read the log after a
    // self-unscheduling hook rely on this order.
    void record(const char* kind, float dt) {
        m_log->push_back(m_name + ":" + kind);
        args.push_back(dt);
        if (hook) hook(kind);
    }
    std::vector<std::string>* m_log;
    std::string m_name;
};

class SchedulerTest : public ::testing::Test {
protected:
    void SetUp() override { scheduler = new VXScheduler(); }
    // The scheduler is released and the autorelease pool popped before the counts are checked, so
    // a probe still above 1 shows a reference the scheduler never gave back.
    void TearDown() override {
        scheduler->release();
        VXPoolManager::sharedPoolManager()->pop();
        for (Probe* p : probes) {
            EXPECT_EQ(p->retainCount(), 1u) << "scheduler kept a reference";
            p->release();
        }
    }
    // Each probe starts with one reference, owned by the fixture and dropped in TearDown.
    Probe* probe(const std::string& name) {
        probes.push_back(new Probe(&log, name));
        return probes.back();
    }
    // Steps `n` frames of `dt` and returns what was logged meanwhile.
    std::vector<std::string> step(float dt, int n = 1) {
        log.clear();
        for (int i = 0; i < n; ++i) scheduler->update(dt);
        return log;
    }

    VXScheduler* scheduler = nullptr;
    std::vector<Probe*> probes;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

// The first frame after scheduling only starts the timer. After that, an interval of 0 fires once
// per frame with the frame's dt.
TEST_F(SchedulerTest, IntervalZeroFiresEveryFrameAfterTheFirst) {
    Probe* a = probe("a");
    scheduler->scheduleSelector(schedule_selector(Probe::tick), a, 0, false);
    EXPECT_EQ(step(0.02f), Log{});  // the first step only starts the timer
    EXPECT_EQ(step(0.02f, 3).size(), 3u);
    for (float arg : a->args) EXPECT_FLOAT_EQ(arg, 0.02f);
}

// With a time scale of 0.5, each 0.02 step reaches updates and timers as 0.01. The tick appears
// once over two steps because its first step only starts it.
TEST_F(SchedulerTest, TimeScaleAppliesToUpdatesAndTimers) {
    Probe* a = probe("a");
    scheduler->scheduleUpdateForTarget(a, 0, false);
    scheduler->scheduleSelector(schedule_selector(Probe::tick), a, 0, false);
    scheduler->setTimeScale(0.5f);
    step(0.02f, 2);
    ASSERT_EQ(a->args.size(), 3u);  // update, update, tick
    for (float arg : a->args) EXPECT_FLOAT_EQ(arg, 0.01f);
    scheduler->setTimeScale(1.0f);
    a->args.clear();
    step(0.02f);
    for (float arg : a->args) EXPECT_FLOAT_EQ(arg, 0.02f);
}

// With an interval of 1 and steps of 0.4: call 1 starts the timer, and calls 2, 3 and 4 reach 0.4,
// 0.8 and 1.2. The timer fires with 1.2 and restarts from 0, so it fires again on calls 7 and 10.
TEST_F(SchedulerTest, IntervalTimerDropsTheSurplus) {
    Probe* a = probe("a");
    scheduler->scheduleSelector(schedule_selector(Probe::tick), a, 1.0f, false);
    std::vector<int> firedOn;
    for (int call = 1; call <= 10; ++call) {
        if (!step(0.4f).empty()) firedOn.push_back(call);
    }
    // 1.2 accumulated on the 4th call; the 0.2 beyond the interval is not carried over.
    EXPECT_EQ(firedOn, (std::vector<int>{4, 7, 10}));
    for (float arg : a->args) EXPECT_NEAR(arg, 1.2f, 1e-5f);
}

// A repeat count of 2 means three firings. The scheduler holds the second reference until the
// timer ends and its record goes.
TEST_F(SchedulerTest, RepeatTwoFiresThreeTimesThenRemovesItsRecord) {
    Probe* a = probe("a");
    scheduler->scheduleSelector(schedule_selector(Probe::tick), a, 0, 2, 0, false);
    EXPECT_EQ(a->retainCount(), 2u);
    EXPECT_EQ(step(0.1f, 10).size(), 3u);
    EXPECT_EQ(a->retainCount(), 1u);  // the record, and its reference, are gone
}

// The tick ends after one firing, but the record stays for tock, so the target is still retained.
TEST_F(SchedulerTest, RepeatTimerEndingKeepsOtherTimersOfTheTarget) {
    Probe* a = probe("a");
    scheduler->scheduleSelector(schedule_selector(Probe::tick), a, 0, 0, 0, false);
    scheduler->scheduleSelector(schedule_selector(Probe::tock), a, 0, false);
    EXPECT_EQ(step(0.1f, 3), (Log{"a:tick", "a:tock", "a:tock"}));
    EXPECT_EQ(a->retainCount(), 2u);
}

TEST_F(SchedulerTest, DelayThenForever) {
    Probe* a = probe("a");
    scheduler->scheduleSelector(schedule_selector(Probe::tick), a, 1.0f, kVXRepeatForever, 0.5f, false);
    std::vector<int> firedOn;
    for (int call = 1; call <= 10; ++call) {
        if (!step(0.3f).empty()) firedOn.push_back(call);
    }
    // 0.6 on the 3rd call keeps 0.1 over the delay; then 0.1 + 3 x 0.3 reaches 1 on the 6th;
    // from there the interval restarts at 0.
    EXPECT_EQ(firedOn, (std::vector<int>{3, 6, 10}));
    ASSERT_EQ(a->args.size(), 3u);
    EXPECT_NEAR(a->args[0], 0.6f, 1e-5f);
    EXPECT_NEAR(a->args[1], 1.0f, 1e-5f);
    EXPECT_NEAR(a->args[2], 1.2f, 1e-5f);
}

// Steps: call 1 starts the timer and calls 2–5 add 4 s, short of the new 5 s interval. The sixth
// reaches 5 and fires; the kept repeat count of 0 then ends the timer.
TEST_F(SchedulerTest, SchedulingTheSameSelectorAgainOnlyChangesItsInterval) {
    Probe* a = probe("a");
    // Once only, every frame; the second call asks for every 5 s for ever.
    scheduler->scheduleSelector(schedule_selector(Probe::tick), a, 0, 0, 0, false);
    scheduler->scheduleSelector(schedule_selector(Probe::tick), a, 5.0f, kVXRepeatForever, 0, false);
    EXPECT_EQ(step(1.0f, 5), Log{});  // start, then 4 s: the interval is now 5
    EXPECT_EQ(step(1.0f), Log{"a:tick"});
    EXPECT_EQ(step(5.0f, 3), Log{});  // repeat 0 was kept: the timer is gone
    EXPECT_EQ(a->retainCount(), 1u);
}

// A's record already exists unpaused, so tock runs despite asking for paused. B's first timer
// creates a paused record.
TEST_F(SchedulerTest, PausedArgumentOnlyAppliesToANewRecord) {
    Probe* a = probe("a");
    scheduler->scheduleSelector(schedule_selector(Probe::tick), a, 0, false);
    scheduler->scheduleSelector(schedule_selector(Probe::tock), a, 0, true);
    EXPECT_FALSE(scheduler->isTargetPaused(a));
    EXPECT_EQ(step(0.1f, 2), (Log{"a:tick", "a:tock"}));

    Probe* b = probe("b");
    scheduler->scheduleSelector(schedule_selector(Probe::tick), b, 0, true);
    EXPECT_TRUE(scheduler->isTargetPaused(b));
}

// The tick unschedules itself, yet the timers after it still fire in the same frame; from the next
// frame only tock and tack run.
TEST_F(SchedulerTest, CallbackUnschedulingItselfKeepsTheFollowingTimers) {
    Probe* a = probe("a");
    scheduler->scheduleSelector(schedule_selector(Probe::tick), a, 0, false);
    scheduler->scheduleSelector(schedule_selector(Probe::tock), a, 0, false);
    scheduler->scheduleSelector(schedule_selector(Probe::tack), a, 0, false);
    step(0.1f);
    a->hook = [&](const std::string& kind) {
        if (kind == "tick") scheduler->unscheduleSelector(schedule_selector(Probe::tick), a);
    };
    EXPECT_EQ(step(0.1f), (Log{"a:tick", "a:tock", "a:tack"}));
    EXPECT_EQ(step(0.1f), (Log{"a:tock", "a:tack"}));
}

// Removing a later timer of the target during the frame skips it at once.
TEST_F(SchedulerTest, CallbackUnschedulingALaterTimerOfItsTarget) {
    Probe* a = probe("a");
    scheduler->scheduleSelector(schedule_selector(Probe::tick), a, 0, false);
    scheduler->scheduleSelector(schedule_selector(Probe::tock), a, 0, false);
    scheduler->scheduleSelector(schedule_selector(Probe::tack), a, 0, false);
    step(0.1f);
    a->hook = [&](const std::string& kind) {
        if (kind == "tick") scheduler->unscheduleSelector(schedule_selector(Probe::tock), a);
    };
    EXPECT_EQ(step(0.1f), (Log{"a:tick", "a:tack"}));
}

// Updates run before timers, so a:update is logged before the tick clears the target. A's tock is
// skipped, b still runs, and a's reference is returned once the frame ends.
TEST_F(SchedulerTest, CallbackUnschedulingAllOfItsTarget) {
    Probe* a = probe("a");
    Probe* b = probe("b");
    scheduler->scheduleSelector(schedule_selector(Probe::tick), a, 0, false);
    scheduler->scheduleSelector(schedule_selector(Probe::tock), a, 0, false);
    scheduler->scheduleUpdateForTarget(a, 0, false);
    scheduler->scheduleSelector(schedule_selector(Probe::tick), b, 0, false);
    step(0.1f);
    a->hook = [&](const std::string& kind) {
        if (kind == "tick") scheduler->unscheduleAllForTarget(a);
    };
    EXPECT_EQ(step(0.1f), (Log{"a:update", "a:tick", "b:tick"}));
    EXPECT_EQ(a->retainCount(), 1u);  // record and update entry removed after the frame
    EXPECT_EQ(step(0.1f), Log{"b:tick"});
}

// While its own callback runs, the target's record is kept, so the count is still 2 inside the
// hook and drops to 1 after the frame.
TEST_F(SchedulerTest, LastTimerRemovedByItsCallbackRemovesTheRecordAfterTheFrame) {
    Probe* a = probe("a");
    scheduler->scheduleSelector(schedule_selector(Probe::tick), a, 0, false);
    step(0.1f);
    a->hook = [&](const std::string&) {
        scheduler->unscheduleSelector(schedule_selector(Probe::tick), a);
        EXPECT_EQ(a->retainCount(), 2u);  // the record survives its own firing
    };
    EXPECT_EQ(step(0.1f), Log{"a:tick"});
    EXPECT_EQ(a->retainCount(), 1u);
}

// Rescheduling inside the callback keeps the record, so the count stays 2. The new tock needs one
// frame to start and fires on the one after.
TEST_F(SchedulerTest, CallbackReschedulingAfterUnscheduleAllKeepsTheRecord) {
    Probe* a = probe("a");
    scheduler->scheduleSelector(schedule_selector(Probe::tick), a, 0, false);
    step(0.1f);
    a->hook = [&](const std::string& kind) {
        if (kind != "tick") return;
        scheduler->unscheduleAllForTarget(a);
        scheduler->scheduleSelector(schedule_selector(Probe::tock), a, 0, false);
    };
    EXPECT_EQ(step(0.1f), Log{"a:tick"});
    a->hook = nullptr;
    // The new timer took the emptied slot 0, which the loop had passed: its first step (which
    // only starts it) comes in the next frame.
    EXPECT_EQ(step(0.1f), Log{});
    EXPECT_EQ(step(0.1f), Log{"a:tock"});
    EXPECT_EQ(a->retainCount(), 2u);
}

// The order is the system priority, then ascending priorities, with equal priorities in the order
// they were registered. All updates run before any timer.
TEST_F(SchedulerTest, UpdateOrderByPriorityWithTheSystemPriorityFirst) {
    Probe* first5 = probe("5a");
    Probe* minus1 = probe("-1");
    Probe* second5 = probe("5b");
    Probe* zero = probe("0");
    Probe* zero2 = probe("0b");
    Probe* actions = probe("actions");
    Probe* minus7 = probe("-7");
    scheduler->scheduleUpdateForTarget(first5, 5, false);
    scheduler->scheduleUpdateForTarget(minus1, -1, false);
    scheduler->scheduleUpdateForTarget(second5, 5, false);
    scheduler->scheduleUpdateForTarget(zero, 0, false);
    scheduler->scheduleUpdateForTarget(zero2, 0, false);
    scheduler->scheduleUpdateForTarget(actions, kVXPrioritySystem, false);
    scheduler->scheduleUpdateForTarget(minus7, -7, false);
    scheduler->scheduleSelector(schedule_selector(Probe::tick), zero, 0, false);
    step(0.1f);
    EXPECT_EQ(step(0.1f), (Log{"actions:update", "-7:update", "-1:update", "0:update", "0b:update", "5a:update",
                               "5b:update", "0:tick"}));
}

// Registering again keeps priority 1, so a still comes before b's 2, but the paused flag is taken
// from the new call.
TEST_F(SchedulerTest, SecondRegistrationKeepsPriorityAndTakesPausedFlag) {
    Probe* a = probe("a");
    Probe* b = probe("b");
    scheduler->scheduleUpdateForTarget(a, 1, false);
    scheduler->scheduleUpdateForTarget(b, 2, false);
    scheduler->scheduleUpdateForTarget(a, 3, true);
    EXPECT_TRUE(scheduler->isTargetPaused(a));
    EXPECT_EQ(step(0.1f), Log{"b:update"});
    scheduler->scheduleUpdateForTarget(a, 3, false);
    EXPECT_EQ(step(0.1f), (Log{"a:update", "b:update"}));
}

// B is skipped in the frame where it is removed, but it keeps its entry and reference until the
// frame ends.
TEST_F(SchedulerTest, UpdateRemovalDuringTheFrameIsDeferred) {
    Probe* a = probe("a");
    Probe* b = probe("b");
    Probe* c = probe("c");
    scheduler->scheduleUpdateForTarget(a, 0, false);
    scheduler->scheduleUpdateForTarget(b, 0, false);
    scheduler->scheduleUpdateForTarget(c, 0, false);
    a->hook = [&](const std::string&) {
        scheduler->unscheduleUpdateForTarget(b);
        EXPECT_EQ(b->retainCount(), 2u);  // still listed until the frame ends
    };
    EXPECT_EQ(step(0.1f), (Log{"a:update", "c:update"}));
    EXPECT_EQ(b->retainCount(), 1u);
    a->hook = nullptr;
    EXPECT_EQ(step(0.1f), (Log{"a:update", "c:update"}));
}

// The re-registration in the same frame is swallowed by the pending removal: b keeps its old entry
// and its priority of 0, so it still runs after a.
TEST_F(SchedulerTest, UnscheduleThenReregisterWithinAFrameKeepsTheOldEntry) {
    Probe* a = probe("a");
    Probe* b = probe("b");
    scheduler->scheduleUpdateForTarget(a, 0, false);
    scheduler->scheduleUpdateForTarget(b, 0, false);
    b->hook = [&](const std::string&) {
        scheduler->unscheduleUpdateForTarget(b);
        scheduler->scheduleUpdateForTarget(b, -5, false);  // the new priority is ignored
    };
    EXPECT_EQ(step(0.1f), (Log{"a:update", "b:update"}));
    b->hook = nullptr;
    EXPECT_EQ(step(0.1f), (Log{"a:update", "b:update"}));
}

// Pausing stops updates and timers without losing the timer's elapsed time: 0.4 before the pause,
// then 0.8 and 1.2 after resume, when it fires. A target with only an update can be paused too; an
// unknown target reports false.
TEST_F(SchedulerTest, PauseAndResumeKeepElapsedTime) {
    Probe* a = probe("a");
    scheduler->scheduleUpdateForTarget(a, 0, false);
    scheduler->scheduleSelector(schedule_selector(Probe::tick), a, 1.0f, false);
    step(0.4f, 2);  // start, 0.4
    scheduler->pauseTarget(a);
    EXPECT_TRUE(scheduler->isTargetPaused(a));
    EXPECT_EQ(step(0.4f, 5), Log{});
    scheduler->resumeTarget(a);
    EXPECT_FALSE(scheduler->isTargetPaused(a));
    EXPECT_EQ(step(0.4f), Log{"a:update"});            // 0.8
    EXPECT_EQ(step(0.4f), (Log{"a:update", "a:tick"}));  // 1.2

    Probe* onlyUpdate = probe("u");
    scheduler->scheduleUpdateForTarget(onlyUpdate, 0, false);
    scheduler->pauseTarget(onlyUpdate);
    EXPECT_TRUE(scheduler->isTargetPaused(onlyUpdate));
    EXPECT_FALSE(scheduler->isTargetPaused(probe("none")));
}

// Null targets, null selectors and unknown targets are all ignored: nothing fires and no reference
// is taken.
TEST_F(SchedulerTest, NullAndUnknownArgumentsAreIgnored) {
    Probe* a = probe("a");
    scheduler->scheduleSelector(schedule_selector(Probe::tick), nullptr, 0, false);
    scheduler->scheduleSelector(nullptr, a, 0, false);
    scheduler->scheduleUpdateForTarget(nullptr, 0, false);
    scheduler->unscheduleSelector(schedule_selector(Probe::tick), a);
    scheduler->unscheduleSelector(nullptr, a);
    scheduler->unscheduleUpdateForTarget(nullptr);
    scheduler->unscheduleAllForTarget(nullptr);
    scheduler->pauseTarget(nullptr);
    scheduler->resumeTarget(a);
    EXPECT_FALSE(scheduler->isTargetPaused(nullptr));
    EXPECT_EQ(step(0.1f, 2), Log{});
    EXPECT_EQ(a->retainCount(), 1u);
}

// A minimum priority of 0 removes the updates at 0 and 2 and also negativeWithTimer, along with
// its tick. Then kVXPriorityNonSystemMin leaves only the system update, which unscheduleAll
// removes as well.
TEST_F(SchedulerTest, UnscheduleAllWithMinPriority) {
    Probe* system = probe("system");
    Probe* negative = probe("negative");
    Probe* negativeWithTimer = probe("negativeWithTimer");
    Probe* zero = probe("zero");
    Probe* positive = probe("positive");
    scheduler->scheduleUpdateForTarget(system, kVXPrioritySystem, false);
    scheduler->scheduleUpdateForTarget(negative, -3, false);
    scheduler->scheduleUpdateForTarget(negativeWithTimer, -4, false);
    scheduler->scheduleSelector(schedule_selector(Probe::tick), negativeWithTimer, 0, false);
    scheduler->scheduleUpdateForTarget(zero, 0, false);
    scheduler->scheduleUpdateForTarget(positive, 2, false);

    // A target with timers loses its update whatever its priority.
    scheduler->unscheduleAllWithMinPriority(0);
    EXPECT_EQ(step(0.1f), (Log{"system:update", "negative:update"}));

    scheduler->unscheduleAllWithMinPriority(kVXPriorityNonSystemMin);
    EXPECT_EQ(step(0.1f), Log{"system:update"});
    scheduler->unscheduleAll();
    EXPECT_EQ(step(0.1f), Log{});
}

// B's tick empties the scheduler mid-frame. The entries already run this frame stay logged; b's
// tock and c's tick do not run.
TEST_F(SchedulerTest, UnscheduleAllFromInsideACallback) {
    Probe* a = probe("a");
    Probe* b = probe("b");
    Probe* c = probe("c");
    scheduler->scheduleSelector(schedule_selector(Probe::tick), a, 0, false);
    scheduler->scheduleSelector(schedule_selector(Probe::tick), b, 0, false);
    scheduler->scheduleSelector(schedule_selector(Probe::tock), b, 0, false);
    scheduler->scheduleSelector(schedule_selector(Probe::tick), c, 0, false);
    scheduler->scheduleUpdateForTarget(c, 0, false);
    step(0.1f);
    b->hook = [&](const std::string&) { scheduler->unscheduleAll(); };
    EXPECT_EQ(step(0.1f), (Log{"c:update", "a:tick", "b:tick"}));
    EXPECT_EQ(step(0.1f), Log{});
}

// Timer records keep the order in which targets first appeared; c, removed and added back, moves
// to the end.
TEST_F(SchedulerTest, TimerRecordsFireInFirstInsertionOrder) {
    Probe* c = probe("c");
    Probe* a = probe("a");
    Probe* b = probe("b");
    for (Probe* p : {c, a, b}) scheduler->scheduleSelector(schedule_selector(Probe::tick), p, 0, false);
    // Removing and re-adding a target puts it last.
    scheduler->unscheduleAllForTarget(c);
    scheduler->scheduleSelector(schedule_selector(Probe::tick), c, 0, false);
    step(0.1f);
    EXPECT_EQ(step(0.1f), (Log{"a:tick", "b:tick", "c:tick"}));
}

// One timer record and one update entry add a reference each on top of the fixture's.
TEST_F(SchedulerTest, DestructionReleasesEveryTarget) {
    Probe* a = probe("a");
    scheduler->scheduleSelector(schedule_selector(Probe::tick), a, 0, false);
    scheduler->scheduleUpdateForTarget(a, 0, false);
    EXPECT_EQ(a->retainCount(), 3u);
    // TearDown releases the scheduler and checks that only the test's reference is left.
}

}  // namespace

namespace {

// A target held only by the scheduler whose destructor unschedules another target, as a screen
// stops the animations it played when it goes.
class Owner : public VXObject {
public:
    // Holds the scheduler and the other target without retaining either.
    Owner(VXScheduler* scheduler, VXObject* other, bool timer) : m_scheduler(scheduler), m_other(other), m_timer(timer) {}
    // Unscheduling here means that releasing the owner changes the scheduler's lists while the
    // scheduler is already walking them.
    ~Owner() override {
        if (m_timer)
            m_scheduler->unscheduleSelector(schedule_selector(Probe::tick), m_other);
        else
            m_scheduler->unscheduleUpdateForTarget(m_other);
    }
    void update(float) override {}
    void tick(float) {}

private:
    VXScheduler* m_scheduler;
    VXObject* m_other;
    bool m_timer;
};

}  // namespace

// The owner is scheduled first and then released, so the scheduler holds its only reference.
// unscheduleAll destroys it during the walk, and its destructor removes the other target's entry.
// The walk must still finish, leave nothing to fire, and let TearDown find the other probe back at
// one reference.
TEST_F(SchedulerTest, UnscheduleAllSurvivesDestructorsThatUnscheduleOthers) {
    for (bool timers : {true, false}) {
        SCOPED_TRACE(timers ? "timers" : "updates");
        Probe* other = probe("other");
        Owner* owner = new Owner(scheduler, other, timers);
        // The owner first: its release, while the walk stands on it, frees the other's entry.
        if (timers) {
            scheduler->scheduleSelector(schedule_selector(Owner::tick), owner, 0, false);
            scheduler->scheduleSelector(schedule_selector(Probe::tick), other, 0, false);
        } else {
            scheduler->scheduleUpdateForTarget(owner, 0, false);
            scheduler->scheduleUpdateForTarget(other, 0, false);
        }
        owner->release();
        scheduler->unscheduleAll();
        EXPECT_EQ(step(0.1f), Log{});
    }
}
