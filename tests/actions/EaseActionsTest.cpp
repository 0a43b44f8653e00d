// The easing actions: each feeds its inner action its curve's value, refuses what it cannot
// wrap or reverse, and keeps the quirks of the curves' ends.
#include <functional>

#include "ActionTestSupport.h"

using namespace actiontest;

namespace {

using Log = std::vector<std::string>;

// A row holds the name used in failure messages, a factory that wraps an inner action, and the
// reference curve. Each reference uses the same parameter as its factory: 3 for EaseOut, 2 for
// EaseInOut, 0.5 for ElasticOut, and 0.3 for the ElasticIn and ElasticInOut factories called
// without a period.
struct EaseRow {
    const char* name;
    std::function<VXActionEase*(VXActionInterval*)> make;
    std::function<float(float)> curve;
};

// Built once as a static local and shared by the tests below that walk every ease.
const std::vector<EaseRow>& easeRows() {
    static const std::vector<EaseRow> rows = {
        {"ActionEase", [](VXActionInterval* a) { return VXActionEase::create(a); }, [](float t) { return t; }},
        {"EaseOut", [](VXActionInterval* a) { return VXEaseOut::create(a, 3); }, [](float t) { return vxEaseRateOut(t, 3); }},
        {"EaseInOut", [](VXActionInterval* a) { return VXEaseInOut::create(a, 2); },
         [](float t) { return vxEaseRateInOut(t, 2); }},
        {"ExponentialIn", [](VXActionInterval* a) { return VXEaseExponentialIn::create(a); }, vxEaseExponentialIn},
        {"ExponentialOut", [](VXActionInterval* a) { return VXEaseExponentialOut::create(a); }, vxEaseExponentialOut},
        {"ExponentialInOut", [](VXActionInterval* a) { return VXEaseExponentialInOut::create(a); }, vxEaseExponentialInOut},
        {"SineIn", [](VXActionInterval* a) { return VXEaseSineIn::create(a); }, vxEaseSineIn},
        {"SineOut", [](VXActionInterval* a) { return VXEaseSineOut::create(a); }, vxEaseSineOut},
        {"SineInOut", [](VXActionInterval* a) { return VXEaseSineInOut::create(a); }, vxEaseSineInOut},
        {"ElasticIn", [](VXActionInterval* a) { return VXEaseElasticIn::create(a); },
         [](float t) { return vxEaseElasticIn(t, 0.3f); }},
        {"ElasticOut", [](VXActionInterval* a) { return VXEaseElasticOut::create(a, 0.5f); },
         [](float t) { return vxEaseElasticOut(t, 0.5f); }},
        {"ElasticInOut", [](VXActionInterval* a) { return VXEaseElasticInOut::create(a); },
         [](float t) { return vxEaseElasticInOut(t, 0.3f); }},
        {"BounceIn", [](VXActionInterval* a) { return VXEaseBounceIn::create(a); }, vxEaseBounceIn},
        {"BounceOut", [](VXActionInterval* a) { return VXEaseBounceOut::create(a); }, vxEaseBounceOut},
        {"BounceInOut", [](VXActionInterval* a) { return VXEaseBounceInOut::create(a); }, vxEaseBounceInOut},
        {"BackIn", [](VXActionInterval* a) { return VXEaseBackIn::create(a); }, vxEaseBackIn},
        {"BackOut", [](VXActionInterval* a) { return VXEaseBackOut::create(a); }, vxEaseBackOut},
        {"BackInOut", [](VXActionInterval* a) { return VXEaseBackInOut::create(a); }, vxEaseBackInOut},
    };
    return rows;
}

class EaseTest : public ActionTest {};

// Driven by hand on one node, with a fresh probe for each row. EXPECT_EQ compares floats exactly,
// so each ease must produce the reference curve's value bit for bit. The duration and the target
// are passed through to the inner action, and stop clears the inner action's target.
TEST_F(EaseTest, EveryEasePassesItsCurveToTheInnerAction) {
    const float times[] = {0, 0.125f, 0.25f, 0.5f, 0.75f, 0.875f, 1};
    VXNode* node = addNode();
    for (const EaseRow& row : easeRows()) {
        Probe* inner = Probe::make(2);
        VXActionEase* ease = row.make(inner);
        ASSERT_NE(ease, nullptr) << row.name;
        EXPECT_EQ(ease->getDuration(), 2) << row.name;
        EXPECT_EQ(ease->getInnerAction(), inner) << row.name;
        ease->startWithTarget(node);
        EXPECT_EQ(inner->getTarget(), node) << row.name;
        for (float t : times) {
            ease->update(t);
            EXPECT_EQ(inner->updates.back(), row.curve(t)) << row.name << " at t = " << t;
        }
        ease->stop();
        EXPECT_EQ(inner->getTarget(), nullptr) << row.name;
    }
}

// Run by the manager in 0.5 s frames on a 1 s ease: the inner probe sees 0, then the sine-out
// value at 0.5, then 1. The last log entry is the inner stop, so the ease's own stop reaches the
// inner action.
TEST_F(EaseTest, RunsOnTheEasesOwnClockAndStopsItsInnerAction) {
    Probe* inner = keep(Probe::make(1));
    addNode()->runAction(VXEaseSineOut::create(inner));
    frames(3, 0.5);
    ASSERT_EQ(inner->updates.size(), 3u);
    EXPECT_EQ(inner->updates[1], vxEaseSineOut(0.5f));
    EXPECT_EQ(inner->updates[2], 1.0f);
    EXPECT_EQ(events().back(), "A.stop");
}

// Five 0.25 s frames finish the move after the dropped first delta. The curve's value at 1 leaves
// the node near 999 rather than 1000.
TEST_F(EaseTest, ExponentialInStopsAMoveShortOfItsEnd) {
    VXNode* node = addNode();
    node->runAction(VXEaseExponentialIn::create(VXMoveBy::create(1, VXPoint(1000, 0))));
    frames(5, 0.25);
    EXPECT_NEAR(node->getPosition().x, 999, 1e-3);
}

// A zero period is kept through the updates at exactly 0 and exactly 1. It is replaced by
// kVXEaseElasticInOutZeroPeriod at the first update strictly between them and stays replaced
// afterwards.
TEST_F(EaseTest, ElasticInOutReplacesAZeroPeriodAtItsFirstUpdateBetweenTheEnds) {
    VXEaseElasticInOut* ease = VXEaseElasticInOut::create(Probe::make(1), 0);
    ease->startWithTarget(addNode());
    ease->update(0);
    ease->update(1);
    EXPECT_EQ(ease->getPeriod(), 0);
    ease->update(0.3f);
    EXPECT_EQ(ease->getPeriod(), kVXEaseElasticInOutZeroPeriod);
    ease->update(0.6f);
    EXPECT_EQ(ease->getPeriod(), kVXEaseElasticInOutZeroPeriod);
}

// Every factory in the table, and ElasticOut with an explicit period, returns nullptr for a null
// inner action.
TEST_F(EaseTest, WrappersWithoutAnInnerActionAreRefused) {
    for (const EaseRow& row : easeRows()) EXPECT_EQ(row.make(nullptr), nullptr) << row.name;
    EXPECT_EQ(VXEaseElasticOut::create(nullptr, 0.2f), nullptr);
}

// Wrapped around a scale-to, every ease's reverse returns nullptr.
TEST_F(EaseTest, ReversingAnInnerActionWithoutReverseIsRefused) {
    for (const EaseRow& row : easeRows()) {
        VXActionEase* ease = row.make(VXScaleTo::create(1, 2));
        EXPECT_EQ(ease->reverse(), nullptr) << row.name;
    }
}

}  // namespace
