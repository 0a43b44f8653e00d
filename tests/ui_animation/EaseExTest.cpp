// The editor's extra eases: the curve each hands its inner action, reversing and copying.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "VexaExtensions.h"

using namespace vexa;
using namespace vexa::extension;

namespace {

/** A pool of its own for the autoreleased actions of one test. */
struct Pool {
    // Autoreleased actions made inside the test are released when the destructor pops the pool;
    // declaring it first in each test makes it the last local destroyed.
    Pool() { VXPoolManager::sharedPoolManager()->push(); }
    ~Pool() { VXPoolManager::sharedPoolManager()->pop(); }
};

/** An inner action that records the times it is updated with. */
class Probe : public VXActionInterval {
public:
    // Every probe lasts 2.0 s, which the eases report as their own duration in the Bezier and copy
    // tests; it is autoreleased, so a Pool must be active.
    static Probe* make(std::vector<float>* log, bool reversed = false) {
        Probe* p = new Probe();
        p->initWithDuration(2.0f);
        p->log = log;
        p->reversed = reversed;
        p->autorelease();
        return p;
    }
    void update(float t) override {
        // Records the progress the ease passed down; a probe without a log ignores updates.
        if (log) log->push_back(t);
    }
    // The reverse shares the log and flips the flag, so a test can tell a reversed inner action
    // from the original.
    VXActionInterval* reverse() override { return make(log, !reversed); }
    // Unlike make, the copy is not autoreleased; it shares the same log, so updates to a copied
    // ease still reach the test's vector.
    VXObject* copyWithZone(VXZone*) override {
        Probe* p = new Probe();
        p->initWithDuration(m_fDuration);
        p->log = log;
        p->reversed = reversed;
        return p;
    }
    std::vector<float>* log = nullptr;
    bool reversed = false;
};

// One ease under test: a label for traces, a factory wrapping an inner action, the reference
// formula, and whether the curve is symmetric about (0.5, 0.5).
struct Curve {
    const char* name;
    std::function<VXActionInterval*(VXActionInterval*)> make;
    std::function<double(double)> f;
    bool inOut;
};

double inOut(double t, const std::function<double(double)>& in) {
    // Runs the In curve on the first half scaled to [0, 1] and mirrors it on the second half. With
    // u², t = 0.25 gives in(0.5)/2 = 0.125 and t = 0.75 gives 1 − in(0.5)/2 = 0.875.
    return t < 0.5 ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

const std::vector<Curve>& curves() {
    // Built once on first use; each entry pairs a constructor with the closed form it should
    // match.
    static const std::vector<Curve> list = {
        {"QuadraticIn", [](VXActionInterval* a) { return VXEaseQuadraticActionIn::create(a); },
         [](double t) { return t * t; }, false},
        {"QuadraticOut", [](VXActionInterval* a) { return VXEaseQuadraticActionOut::create(a); },
         [](double t) { return 1 - (1 - t) * (1 - t); }, false},
        {"QuadraticInOut", [](VXActionInterval* a) { return VXEaseQuadraticActionInOut::create(a); },
         [](double t) { return inOut(t, [](double u) { return u * u; }); }, true},
        {"CubicIn", [](VXActionInterval* a) { return VXEaseCubicActionIn::create(a); },
         [](double t) { return std::pow(t, 3); }, false},
        {"CubicOut", [](VXActionInterval* a) { return VXEaseCubicActionOut::create(a); },
         [](double t) { return 1 - std::pow(1 - t, 3); }, false},
        {"CubicInOut", [](VXActionInterval* a) { return VXEaseCubicActionInOut::create(a); },
         [](double t) { return inOut(t, [](double u) { return std::pow(u, 3); }); }, true},
        {"QuarticIn", [](VXActionInterval* a) { return VXEaseQuarticActionIn::create(a); },
         [](double t) { return std::pow(t, 4); }, false},
        {"QuarticOut", [](VXActionInterval* a) { return VXEaseQuarticActionOut::create(a); },
         [](double t) { return 1 - std::pow(1 - t, 4); }, false},
        {"QuarticInOut", [](VXActionInterval* a) { return VXEaseQuarticActionInOut::create(a); },
         [](double t) { return inOut(t, [](double u) { return std::pow(u, 4); }); }, true},
        {"QuinticIn", [](VXActionInterval* a) { return VXEaseQuinticActionIn::create(a); },
         [](double t) { return std::pow(t, 5); }, false},
        {"QuinticOut", [](VXActionInterval* a) { return VXEaseQuinticActionOut::create(a); },
         [](double t) { return 1 - std::pow(1 - t, 5); }, false},
        {"QuinticInOut", [](VXActionInterval* a) { return VXEaseQuinticActionInOut::create(a); },
         [](double t) { return inOut(t, [](double u) { return std::pow(u, 5); }); }, true},
        {"CircleIn", [](VXActionInterval* a) { return VXEaseCircleActionIn::create(a); },
         [](double t) { return 1 - std::sqrt(1 - t * t); }, false},
        {"CircleOut", [](VXActionInterval* a) { return VXEaseCircleActionOut::create(a); },
         [](double t) { return std::sqrt(1 - (t - 1) * (t - 1)); }, false},
        {"CircleInOut", [](VXActionInterval* a) { return VXEaseCircleActionInOut::create(a); },
         [](double t) { return inOut(t, [](double u) { return 1 - std::sqrt(1 - u * u); }); }, true},
    };
    return list;
}

/** What `ease` hands its inner action at `t`. */
float eased(const Curve& c, float t) {
    // A fresh probe and ease are made on each call, so no earlier update leaks into the result;
    // the ease is updated directly, without a target.
    std::vector<float> log;
    VXActionInterval* ease = c.make(Probe::make(&log));
    ease->update(t);
    // NAN when the inner action was never updated, so any comparison with it fails.
    return log.empty() ? NAN : log.back();
}

}  // namespace

TEST(EaseEx, CurvesFollowTheirFormulasAndMeetTheEnds) {
    Pool pool;
    const float ts[] = {0.0f, 0.1f, 0.25f, 0.4f, 0.5f, 0.6f, 0.75f, 0.9f, 1.0f};
    for (const Curve& c : curves()) {
        SCOPED_TRACE(c.name);
        // The 2e-6 tolerance allows for the float arithmetic in the eases against the double
        // reference.
        for (float t : ts) EXPECT_NEAR(eased(c, t), c.f(t), 2e-6) << "t = " << t;
        // The ends are held tighter, to 1e-7, because each curve is expected to land on 0 and 1
        // there.
        EXPECT_NEAR(eased(c, 0), 0.0f, 1e-7);
        EXPECT_NEAR(eased(c, 1), 1.0f, 1e-7);
        if (c.inOut) {
            EXPECT_NEAR(eased(c, 0.5f), 0.5f, 1e-7);
        }
    }
}

TEST(EaseEx, GoldenValues) {
    Pool pool;
    // An unknown name falls back to the first curve rather than failing.
    auto byName = [](const std::string& name) -> const Curve& {
        for (const Curve& c : curves())
            if (name == c.name) return c;
        return curves().front();
    };
    EXPECT_FLOAT_EQ(eased(byName("QuadraticOut"), 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(eased(byName("CubicIn"), 0.5f), 0.125f);
    // 1 − sqrt(1 − 0.36) = 1 − 0.8 = 0.2; float rounding in the square root needs the 1e-6
    // tolerance.
    EXPECT_NEAR(eased(byName("CircleIn"), 0.6f), 0.2f, 1e-6);
    // 1 − (1 − 0.5)^4 = 1 − 0.0625 = 0.9375.
    EXPECT_FLOAT_EQ(eased(byName("QuarticOut"), 0.5f), 0.9375f);
}

TEST(EaseEx, BezierCurve) {
    Pool pool;
    // bezieratFunction(a, b, c, d, t) is the cubic with control values a to d: t = 0 gives a and t
    // = 1 gives d, and (0, 0, 1, 1) at 0.5 gives 3·0.25 − 2·0.125 = 0.5.
    EXPECT_FLOAT_EQ(bezieratFunction(0, 0, 1, 1, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(bezieratFunction(1, 2, 3, 4, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(bezieratFunction(1, 2, 3, 4, 1.0f), 4.0f);

    std::vector<float> log;
    VXEaseBezierAction* ease = VXEaseBezierAction::create(Probe::make(&log));
    ASSERT_NE(ease, nullptr);
    // The ease takes the probe's 2.0 s duration as its own.
    EXPECT_FLOAT_EQ(ease->getDuration(), 2.0f);
    // Never given control values: the inner action stays at its start, even at the end.
    for (float t : {0.0f, 0.5f, 1.0f}) ease->update(t);
    EXPECT_EQ(log, std::vector<float>({0, 0, 0}));

    log.clear();
    ease->setBezierParamer(0, 0, 1, 1);
    for (float t : {0.0f, 0.25f, 0.5f, 0.8f, 1.0f}) {
        ease->update(t);
        // The control values (0, 0, 1, 1) reduce the cubic to 3t² − 2t³; at t = 0.8 that is 1.92 −
        // 1.024 = 0.896.
        EXPECT_NEAR(log.back(), 3 * t * t - 2 * t * t * t, 1e-6) << t;
    }
}

TEST(EaseEx, ReverseKeepsTheCurveAroundTheReversedInnerAction) {
    Pool pool;
    std::vector<float> log;
    VXEaseBezierAction* ease = VXEaseBezierAction::create(Probe::make(&log));
    ease->setBezierParamer(0, 0.2f, 0.9f, 1);
    // reverse returns the base type, so a failed cast shows the Bezier ease did not come back as a
    // Bezier ease.
    VXEaseBezierAction* back = dynamic_cast<VXEaseBezierAction*>(ease->reverse());
    ASSERT_NE(back, nullptr);
    Probe* inner = dynamic_cast<Probe*>(back->getInnerAction());
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(inner->reversed);
    for (float t : {0.0f, 0.3f, 1.0f}) {
        back->update(t);
        // The reversed curve uses the control values in the opposite order, (1, 0.9, 0.2, 0),
        // which runs the original curve from its end back to its start.
        EXPECT_FLOAT_EQ(log.back(), bezieratFunction(1, 0.9f, 0.2f, 0, t));
    }

    for (const Curve& c : curves()) {
        SCOPED_TRACE(c.name);
        // Each curve wraps a new probe; all of them share one log that nothing in this loop reads.
        VXActionInterval* reversed = c.make(Probe::make(&log))->reverse();
        ASSERT_NE(reversed, nullptr);
        EXPECT_EQ(typeid(*reversed), typeid(*c.make(Probe::make(&log))));  // an In stays an In
        Probe* p = dynamic_cast<Probe*>(static_cast<VXActionEase*>(reversed)->getInnerAction());
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->reversed);
    }

    // An inner action without a reverse gives none.
    EXPECT_NE(VXEaseCubicActionIn::create(VXDelayTime::create(1))->reverse(), nullptr);
    EXPECT_EQ(VXEaseCubicActionIn::create(VXRotateTo::create(1, 90))->reverse(), nullptr);
}

TEST(EaseEx, CopiesWrapACopyOfTheInnerActionWithTheSameCurve) {
    Pool pool;
    std::vector<float> log;
    Probe* probe = Probe::make(&log);
    VXEaseBezierAction* ease = VXEaseBezierAction::create(probe);
    ease->setBezierParamer(0.1f, 0.7f, 0.2f, 0.9f);
    // copy returns an object the caller owns, so autorelease hands it to the test's pool.
    VXEaseBezierAction* copy = static_cast<VXEaseBezierAction*>(ease->copy()->autorelease());
    // The copy holds its own inner probe, but that probe shares the log, which is why its update
    // shows up below.
    EXPECT_NE(copy->getInnerAction(), probe);
    EXPECT_NE(dynamic_cast<Probe*>(copy->getInnerAction()), nullptr);
    copy->update(0.35f);
    EXPECT_FLOAT_EQ(log.back(), bezieratFunction(0.1f, 0.7f, 0.2f, 0.9f, 0.35f));

    for (const Curve& c : curves()) {
        SCOPED_TRACE(c.name);
        // Every ease here wraps the same probe, and each copy must still get a probe of its own.
        VXActionInterval* original = c.make(probe);
        VXActionEase* dup = dynamic_cast<VXActionEase*>(original->copy()->autorelease());
        ASSERT_NE(dup, nullptr);
        EXPECT_EQ(typeid(*dup), typeid(*original));
        EXPECT_NE(dup->getInnerAction(), probe);
        EXPECT_FLOAT_EQ(dup->getDuration(), 2.0f);
        dup->update(0.3f);
        // The copy keeps the curve: its inner action gets c.f(0.3) from the same formula table.
        EXPECT_NEAR(log.back(), c.f(0.3), 2e-6);
    }
}

TEST(EaseEx, NullInnerActionIsRefused) {
    Pool pool;
    // Both factories return null for a missing inner action instead of building an ease around
    // nothing.
    EXPECT_EQ(VXEaseBezierAction::create(nullptr), nullptr);
    EXPECT_EQ(VXEaseCircleActionInOut::create(nullptr), nullptr);
}
