// Interval timing and the compositions: sequence, repeat, repeat-forever, spawn, delay.
#include <cfloat>

#include "ActionTestSupport.h"

using namespace actiontest;

namespace {

using Log = std::vector<std::string>;

// Compares recorded update times one by one within 1e-6; the size check is an ASSERT, so on a
// length mismatch it returns from this helper only and the element checks are skipped while the
// calling test goes on.
void expectUpdates(const std::vector<float>& got, const std::vector<float>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-6) << "update " << i;
}

// True if the exact entry appears anywhere in the event log, whatever its position or how many
// times it appears.
bool logged(const std::string& entry) {
    for (const auto& e : events())
        if (e == entry) return true;
    return false;
}

class IntervalTest : public ActionTest {};

// A zero duration is stored as FLT_EPSILON. runAction starts the probe at once, before any frame.
// The first step gives update(0) because its delta is dropped. The second step's 1/60 s is far
// past epsilon, so the update is 1 and the manager stops the probe; nothing keeps it, so it is
// destroyed in that frame.
TEST_F(IntervalTest, ZeroDurationIsEpsilonAndTakesTwoSteps) {
    EXPECT_EQ(VXDelayTime::create(0)->getDuration(), FLT_EPSILON);
    VXNode* node = addNode();
    node->runAction(Probe::make(0));
    EXPECT_EQ(events(), Log{"A.start"});

    frame();
    EXPECT_EQ(events(), (Log{"A.start", "A.update(0)"}));
    frame();
    EXPECT_EQ(events(), (Log{"A.start", "A.update(0)", "A.update(1)", "A.stop", "A.destroyed"}));
}

// The duration stays -1, so the elapsed 0 of the first step already reaches it: the probe gets
// update(0) and is stopped and destroyed in the same frame.
TEST_F(IntervalTest, NegativeDurationIsKeptAndEndsOnTheFirstStep) {
    Probe* probe = Probe::make(-1);
    EXPECT_EQ(probe->getDuration(), -1);
    addNode()->runAction(probe);
    frame();
    EXPECT_EQ(events(), (Log{"A.start", "A.update(0)", "A.stop", "A.destroyed"}));
}

// The first delta is dropped, so four 0.25 s frames give 0, 0.25, 0.5 and 0.75 with no stop. The
// fifth brings the elapsed time to 1 s, which gives update(1) and the stop.
TEST_F(IntervalTest, FirstStepDropsItsDelta) {
    Probe* probe = keep(Probe::make(1));
    addNode()->runAction(probe);
    frames(4, 0.25);
    expectUpdates(probe->updates, {0, 0.25f, 0.5f, 0.75f});
    EXPECT_FALSE(logged("A.stop"));
    frame(0.25);
    expectUpdates(probe->updates, {0, 0.25f, 0.5f, 0.75f, 1});
    EXPECT_TRUE(logged("A.stop"));
}

// The first frame starts the sequence and its delta is dropped. The loop then adds the director's
// own measured deltas, so the call is expected on exactly the frame where that float sum first
// reaches 0.5 s. The 60-frame count only bounds the loop.
TEST_F(IntervalTest, SixtyHertzFramesFinishWhenTheDeltasAfterTheFirstReachTheDuration) {
    Callee* f = keep(Callee::make());
    addNode()->runAction(VXSequence::create(VXDelayTime::create(0.5f), callTo(f), nullptr));
    frame();
    float elapsed = 0;
    for (int i = 0; i < 60 && f->calls == 0; ++i) {
        frame();
        elapsed += director()->getDeltaTime();
        EXPECT_EQ(f->calls, elapsed >= 0.5f ? 1 : 0) << "frame " << i;
    }
    EXPECT_EQ(f->calls, 1);
}

class SequenceTest : public ActionTest {};

// Both sequences run on one node. The call placed before the delay fires on the first step. The
// call placed after the delay waits for four 0.25 s deltas after that step, so it fires on the
// fifth frame. Later frames call neither callee again.
TEST_F(SequenceTest, CallsAtTheirPointInTime) {
    Callee* first = keep(Callee::make("first"));
    Callee* last = keep(Callee::make("last"));
    VXNode* node = addNode();
    node->runAction(VXSequence::create(callTo(first), VXDelayTime::create(1), nullptr));
    node->runAction(VXSequence::create(VXDelayTime::create(1), callTo(last), nullptr));

    frame(0.25);  // first step of both
    EXPECT_EQ(first->calls, 1);
    frames(3, 0.25);
    EXPECT_EQ(last->calls, 0);
    frame(0.25);  // the deltas after the first step reach 1 s
    EXPECT_EQ(last->calls, 1);
    EXPECT_EQ(first->calls, 1);
    frames(3, 0.25);
    EXPECT_EQ(last->calls, 1);
}

// Driven by hand, with no manager. Two 1 s parts split the sequence at 0.5. update(0.75) runs A to
// 1 and stops it, then starts B at (0.75 − 0.5) / 0.5 = 0.5. update(0.25) gives B 0, stops it, and
// restarts A at 0.25 / 0.5 = 0.5.
TEST_F(SequenceTest, SkippedPartsAreRunToTheirEndAndTimeMayGoBack) {
    Probe* a = Probe::make(1, "A");
    Probe* b = Probe::make(1, "B");
    VXSequence* seq = VXSequence::createWithTwoActions(a, b);
    seq->startWithTarget(addNode());
    EXPECT_TRUE(events().empty()) << "inner actions start when first reached";

    // One update past the split without any inside the first part.
    seq->update(0.75f);
    EXPECT_EQ(events(), (Log{"A.start", "A.update(1)", "A.stop", "B.start", "B.update(0.5)"}));

    // Back into the first part, as inside a repeat or a falling ease.
    events().clear();
    seq->update(0.25f);
    EXPECT_EQ(events(), (Log{"B.update(0)", "B.stop", "A.start", "A.update(0.5)"}));

    events().clear();
    // Jumping from inside A to the end finishes A and runs B from start to 1; together with the
    // sequence's stop, the log shows B stopped exactly once.
    seq->update(1);
    seq->stop();
    EXPECT_EQ(events(), (Log{"A.update(1)", "A.stop", "B.start", "B.update(1)", "B.stop"}));
}

// A second update(1) at the end must not fire the call placed in the last part again.
TEST_F(SequenceTest, AFinishedInstantActionIsNotRunTwice) {
    Callee* f = keep(Callee::make());
    VXSequence* seq = VXSequence::create(VXDelayTime::create(1), callTo(f), nullptr);
    seq->startWithTarget(addNode());
    seq->update(1);
    seq->update(1);
    EXPECT_EQ(f->calls, 1);
}

// A single action gives a sequence with that action's duration, and a zero-length probe gives
// FLT_EPSILON. An empty array or a null action yields nullptr.
TEST_F(SequenceTest, ListsNestFromTheLeftAndOneActionIsPadded) {
    Probe* a = Probe::make(0.5f);
    VXSequence* single = VXSequence::create(a, nullptr);
    EXPECT_EQ(single->getDuration(), 0.5f);
    EXPECT_EQ(VXSequence::create(Probe::make(0), nullptr)->getDuration(), FLT_EPSILON);

    VXArray* one = VXArray::create(Probe::make(2), nullptr);
    EXPECT_EQ(VXSequence::create(one)->getDuration(), 2);
    EXPECT_EQ(VXSequence::create(VXArray::create()), nullptr);
    EXPECT_EQ(VXSequence::create(static_cast<VXFiniteTimeAction*>(nullptr)), nullptr);

    // Draining one frame's pool lets the unused autoreleased probes log their destruction;
    // clearing afterwards leaves only the nested sequence's calls in the log.
    frame();
    events().clear();

    // Seq(Seq(f, g), h) of instants: f and g run in the first step, h in the second.
    Callee* f = keep(Callee::make("f"));
    Callee* g = keep(Callee::make("g"));
    Callee* h = keep(Callee::make("h"));
    VXArray* list = VXArray::create(callTo(f), callTo(g), callTo(h), nullptr);
    VXSequence* seq = VXSequence::create(list);
    EXPECT_EQ(seq->getDuration(), FLT_EPSILON);
    addNode()->runAction(seq);
    frame();
    EXPECT_EQ(events(), (Log{"f()", "g()"}));
    frame();
    EXPECT_EQ(events(), (Log{"f()", "g()", "h()"}));
}

// Every two-action or single-action creator returns nullptr when it is given a null action.
TEST_F(SequenceTest, NullActionsAreRefused) {
    EXPECT_EQ(VXSequence::createWithTwoActions(Probe::make(1), nullptr), nullptr);
    EXPECT_EQ(VXSpawn::createWithTwoActions(nullptr, Probe::make(1)), nullptr);
    EXPECT_EQ(VXRepeat::create(nullptr, 2), nullptr);
    EXPECT_EQ(VXRepeatForever::create(nullptr), nullptr);
}

class RepeatTest : public ActionTest {};

TEST_F(RepeatTest, EndsEveryRepetitionWithOneAndRestarts) {
    Probe* a = keep(Probe::make(1));
    VXRepeat* repeat = keep(VXRepeat::create(a, 3));
    EXPECT_EQ(repeat->getDuration(), 3);
    addNode()->runAction(repeat);
    // With the first delta dropped, four 0.75 s deltas cover the repeat's 3 s. The frames at 1.5 s
    // and 2.25 s each cross a repetition boundary, so those two frames log two updates each.
    frames(5, 0.75);
    // After a restart the inner time is the distance past the repetition's start in the
    // repeat's own time, not scaled by the count: 0.5 − 1/3 and 0.75 − 2/3.
    expectUpdates(a->updates, {0, 0.75f, 1, 0.5f - 1 / 3.0f, 1, 0.75f - 2 / 3.0f, 1});
    // Counted over the whole log, since starts and stops come from restarts as well as from the
    // repeat's own start and stop.
    int starts = 0, stops = 0;
    for (const auto& e : events()) {
        starts += e == "A.start";
        stops += e == "A.stop";
    }
    EXPECT_EQ(starts, 3);
    EXPECT_EQ(stops, 4) << "two restarts, the last update, and the repeat's own stop";
    EXPECT_EQ(repeat->getTarget(), nullptr) << "finished and stopped by the manager";
}

TEST_F(RepeatTest, AnInstantActionRunsOneTimeFewer) {
    struct Case {
        unsigned int times;
        int calls;
    };
    // Each case uses a fresh callee and a fresh node, so counts and actions from earlier cases
    // don't mix. The callees are kept, so they outlive their repeats.
    for (const Case& c : {Case{3, 2}, Case{1, 0}, Case{0, 0}}) {
        Callee* f = keep(Callee::make());
        VXRepeat* repeat = VXRepeat::create(callTo(f), c.times);
        addNode()->runAction(repeat);
        frames(3);
        EXPECT_EQ(f->calls, c.calls) << c.times << " times";
    }
}

TEST_F(RepeatTest, ZeroRepetitionsOfAnInstantActionFinishAtOnce) {
    // The count must not wrap below 0: that would loop four billion times in one update.
    Callee* f = keep(Callee::make());
    VXRepeat* repeat = keep(VXRepeat::create(callTo(f), 0));
    addNode()->runAction(repeat);
    frame();
    // One frame is enough: the repeat is done and already detached by the manager.
    EXPECT_TRUE(repeat->isDone());
    EXPECT_EQ(repeat->getTarget(), nullptr) << "stopped by the manager";
    EXPECT_EQ(f->calls, 0);
}

TEST_F(RepeatTest, ForeverCarriesTheOvershootIntoTheNextRepetition) {
    Probe* a = Probe::make(0.5f);
    addNode()->runAction(VXRepeatForever::create(a));
    frames(4, 0.2);
    // The step reaching 0.6 s ends the repetition with 1, restarts, and advances by 0.1 s.
    expectUpdates(a->updates, {0, 0.4f, 0.8f, 1, 0, 0.2f});
    // Twenty more frames still leave the probe alive. The repeat-forever is never done, so the
    // manager keeps holding it and its inner probe.
    frames(20, 0.2);
    EXPECT_FALSE(logged("A.destroyed")) << "never done";
    // A repeat-forever reports a duration of 0, which is why a container sees it as finished from
    // its start.
    EXPECT_EQ(VXRepeatForever::create(a)->getDuration(), 0);
}

TEST_F(RepeatTest, ForeverNestedInAContainerDoesNothing) {
    Probe* inSequence = keep(Probe::make(0.5f, "S"));
    Probe* inSpawn = keep(Probe::make(0.5f, "P"));
    Probe* inRepeat = keep(Probe::make(0.5f, "R"));
    Probe* inEase = keep(Probe::make(0.5f, "E"));
    VXNode* node = addNode();
    node->runAction(VXSequence::create(VXRepeatForever::create(inSequence), VXDelayTime::create(1), nullptr));
    node->runAction(VXSpawn::create(VXRepeatForever::create(inSpawn), VXDelayTime::create(1), nullptr));
    node->runAction(VXRepeat::create(VXSequence::create(VXDelayTime::create(1), VXRepeatForever::create(inRepeat), nullptr), 2));
    node->runAction(VXEaseSineIn::create(VXRepeatForever::create(inEase)));
    // Ten 0.25 s frames give 2.5 s, longer than every container above, yet no probe wrapped in a
    // repeat-forever inside them receives a single update.
    frames(10, 0.25);
    for (Probe* p : {inSequence, inSpawn, inRepeat, inEase}) EXPECT_TRUE(p->updates.empty());
}

class SpawnTest : public ActionTest {};

// The spawn's duration is the longer 3 s. A gets 0, 0.5 and 1 over its own 1 s. B, stepped 0.5 s
// at a time over 3 s, moves in sixths.
TEST_F(SpawnTest, TheShorterActionIsPaddedWithADelay) {
    Probe* a = keep(Probe::make(1, "A"));
    Probe* b = keep(Probe::make(3, "B"));
    VXSpawn* spawn = VXSpawn::createWithTwoActions(a, b);
    EXPECT_EQ(spawn->getDuration(), 3);
    addNode()->runAction(spawn);
    frames(3, 0.5);
    expectUpdates(a->updates, {0, 0.5f, 1});
    EXPECT_TRUE(logged("A.stop"));
    frames(4, 0.5);
    expectUpdates(b->updates, {0, 1 / 6.0f, 1 / 3.0f, 0.5f, 2 / 3.0f, 5 / 6.0f, 1});
    EXPECT_TRUE(logged("B.stop"));

    // A spawn of one action, given either as a list or as an array, keeps that action's duration;
    // an empty array yields nullptr.
    Probe* solo = Probe::make(2);
    EXPECT_EQ(VXSpawn::create(solo, nullptr)->getDuration(), 2);
    EXPECT_EQ(VXSpawn::create(VXArray::create(solo, nullptr))->getDuration(), 2);
    EXPECT_EQ(VXSpawn::create(VXArray::create()), nullptr);
}

// In three frames the log holds each call twice, in the order f then g each time.
TEST_F(SpawnTest, TwoInstantActionsEachRunTwice) {
    Callee* f = keep(Callee::make("f"));
    Callee* g = keep(Callee::make("g"));
    addNode()->runAction(VXSpawn::create(callTo(f), callTo(g), nullptr));
    frames(3);
    EXPECT_EQ(events(), (Log{"f()", "g()", "f()", "g()"}));
}

}  // namespace
