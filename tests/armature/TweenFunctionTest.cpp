// Key-frame easing: golden values of the curves this system computes itself, the dispatch of
// every easing type, and the ends and parameters the skeleton files rely on.
#include <gtest/gtest.h>

#include "Studio/Armature/utils/VXTweenFunction.h"

using namespace vexa::extension;

namespace {

// Every sample time is exact in binary floating point, so the inputs add no rounding to the golden
// values.
const float kTimes[7] = {0.0f, 0.125f, 0.25f, 0.5f, 0.75f, 0.875f, 1.0f};

struct CurveRow {
    const char* name;
    float (*curve)(float);
    float expected[7];  // at kTimes
};

// Golden values at kTimes. For example, quadEaseIn(0.5) = 0.5² = 0.25, and cubicEaseOut(0.75) = 1
// − 0.25³ = 0.984375.
const CurveRow kCurves[] = {
    {"quadEaseIn", &VXTweenFunction::quadEaseIn, {0, 0.015625, 0.0625, 0.25, 0.5625, 0.765625, 1}},
    {"quadEaseOut", &VXTweenFunction::quadEaseOut, {0, 0.234375, 0.4375, 0.75, 0.9375, 0.984375, 1}},
    {"quadEaseInOut", &VXTweenFunction::quadEaseInOut, {0, 0.03125, 0.125, 0.5, 0.875, 0.96875, 1}},
    {"cubicEaseIn", &VXTweenFunction::cubicEaseIn, {0, 0.001953125, 0.015625, 0.125, 0.421875, 0.669921875, 1}},
    {"cubicEaseOut", &VXTweenFunction::cubicEaseOut, {0, 0.330078125, 0.578125, 0.875, 0.984375, 0.998046875, 1}},
    {"cubicEaseInOut", &VXTweenFunction::cubicEaseInOut, {0, 0.0078125, 0.0625, 0.5, 0.9375, 0.9921875, 1}},
    {"quartEaseIn", &VXTweenFunction::quartEaseIn, {0, 0.000244140625, 0.00390625, 0.0625, 0.31640625, 0.586181641, 1}},
    {"quartEaseOut", &VXTweenFunction::quartEaseOut, {0, 0.413818359, 0.68359375, 0.9375, 0.99609375, 0.999755859, 1}},
    {"quartEaseInOut", &VXTweenFunction::quartEaseInOut, {0, 0.001953125, 0.03125, 0.5, 0.96875, 0.998046875, 1}},
    {"quintEaseIn", &VXTweenFunction::quintEaseIn, {0, 3.05175781e-05, 0.0009765625, 0.03125, 0.237304688, 0.512908936, 1}},
    {"quintEaseOut", &VXTweenFunction::quintEaseOut, {0, 0.487091064, 0.762695312, 0.96875, 0.999023438, 0.999969482, 1}},
    {"quintEaseInOut", &VXTweenFunction::quintEaseInOut, {0, 0.00048828125, 0.015625, 0.5, 0.984375, 0.999511719, 1}},
    {"circEaseIn", &VXTweenFunction::circEaseIn, {0, 0.00784325879, 0.0317541622, 0.133974597, 0.338562161, 0.515877068, 1}},
    {"circEaseOut", &VXTweenFunction::circEaseOut, {0, 0.484122932, 0.661437809, 0.866025388, 0.968245864, 0.992156744, 1}},
    {"circEaseInOut", &VXTweenFunction::circEaseInOut, {0, 0.0158770811, 0.0669872984, 0.5, 0.933012724, 0.984122932, 1}},
};

// What each easing type must dispatch to, in type order from TWEEN_CUSTOM (-1) to 30.
using Curve = float (*)(float, float*);
// Indexed by type + 1, so entry 0 is TWEEN_CUSTOM and entry 1 is linear. The lambdas capture
// nothing, so they convert to the plain function pointer Curve.
const Curve kDispatch[] = {
    [](float t, float* p) { return VXTweenFunction::customEase(t, p); },
    [](float t, float*) { return VXTweenFunction::linear(t); },
    [](float t, float*) { return VXTweenFunction::sineEaseIn(t); },
    [](float t, float*) { return VXTweenFunction::sineEaseOut(t); },
    [](float t, float*) { return VXTweenFunction::sineEaseInOut(t); },
    [](float t, float*) { return VXTweenFunction::quadEaseIn(t); },
    [](float t, float*) { return VXTweenFunction::quadEaseOut(t); },
    [](float t, float*) { return VXTweenFunction::quadEaseInOut(t); },
    [](float t, float*) { return VXTweenFunction::cubicEaseIn(t); },
    [](float t, float*) { return VXTweenFunction::cubicEaseOut(t); },
    [](float t, float*) { return VXTweenFunction::cubicEaseInOut(t); },
    [](float t, float*) { return VXTweenFunction::quartEaseIn(t); },
    [](float t, float*) { return VXTweenFunction::quartEaseOut(t); },
    [](float t, float*) { return VXTweenFunction::quartEaseInOut(t); },
    [](float t, float*) { return VXTweenFunction::quintEaseIn(t); },
    [](float t, float*) { return VXTweenFunction::quintEaseOut(t); },
    [](float t, float*) { return VXTweenFunction::quintEaseInOut(t); },
    [](float t, float*) { return VXTweenFunction::expoEaseIn(t); },
    [](float t, float*) { return VXTweenFunction::expoEaseOut(t); },
    [](float t, float*) { return VXTweenFunction::expoEaseInOut(t); },
    [](float t, float*) { return VXTweenFunction::circEaseIn(t); },
    [](float t, float*) { return VXTweenFunction::circEaseOut(t); },
    [](float t, float*) { return VXTweenFunction::circEaseInOut(t); },
    [](float t, float* p) { return VXTweenFunction::elasticEaseIn(t, p); },
    [](float t, float* p) { return VXTweenFunction::elasticEaseOut(t, p); },
    [](float t, float* p) { return VXTweenFunction::elasticEaseInOut(t, p); },
    [](float t, float*) { return VXTweenFunction::backEaseIn(t); },
    [](float t, float*) { return VXTweenFunction::backEaseOut(t); },
    [](float t, float*) { return VXTweenFunction::backEaseInOut(t); },
    [](float t, float*) { return VXTweenFunction::bounceEaseIn(t); },
    [](float t, float*) { return VXTweenFunction::bounceEaseOut(t); },
    [](float t, float*) { return VXTweenFunction::bounceEaseInOut(t); },
};

}  // namespace

TEST(TweenFunction, PolynomialAndCircularGoldenValues) {
    for (const CurveRow& row : kCurves) {
        for (int i = 0; i < 7; ++i) {
            // EXPECT_FLOAT_EQ allows four units in the last place, which leaves room for the
            // irrational values of the circular curves.
            EXPECT_FLOAT_EQ(row.curve(kTimes[i]), row.expected[i]) << row.name << " at t = " << kTimes[i];
        }
    }
}

TEST(TweenFunction, EveryTypeDispatchesToItsCurve) {
    // Eight values cover customEase's four control points, and the elastic curves read the first
    // value as their period.
    float params[8] = {0.4f, 0.1f, 0.3f, 0.9f, 0.7f, -0.2f, 1.0f, 1.0f};
    for (int type = TWEEN_CUSTOM; type <= TWEEN_BOUNCE_IN_OUT; ++type) {
        for (float t : kTimes) {
            // Exact equality is used, so tweenTo must call the same curve with the same
            // parameters, not just give something close.
            EXPECT_EQ(VXTweenFunction::tweenTo(t, static_cast<VXTweenType>(type), params),
                      kDispatch[type + 1](t, params))
                << "type " << type << " at t = " << t;
        }
    }
    // Anything else, the "from movement" marker included, eases in and out on a sine.
    for (int type : {-2, 31, 9999, int(TWEEN_FROM_MOVEMENT)}) {
        // Null parameters are passed, and the fallback curve reads none.
        EXPECT_EQ(VXTweenFunction::tweenTo(0.25f, static_cast<VXTweenType>(type), nullptr),
                  VXTweenFunction::sineEaseInOut(0.25f))
            << "type " << type;
    }
}

TEST(TweenFunction, EndsAndShapesTheFilesRelyOn) {
    // Linear returns t unchanged.
    EXPECT_EQ(VXTweenFunction::tweenTo(0.5f, TWEEN_LINEAR, nullptr), 0.5f);
    // Type 31 falls back to sine in-out, which passes through 0.5 at t = 0.5.
    EXPECT_FLOAT_EQ(VXTweenFunction::tweenTo(0.5f, static_cast<VXTweenType>(31), nullptr), 0.5f);
    // Sine in-out at 0.25 is (1 − cos(π/4)) / 2 ≈ 0.1464466.
    EXPECT_NEAR(VXTweenFunction::tweenTo(0.25f, TWEEN_SINE_IN_OUT, nullptr), 0.1464466f, 1e-6f);

    EXPECT_EQ(VXTweenFunction::expoEaseIn(0.0f), 0.0f);
    // expoEaseIn reaches 0.999 at t = 1, not 1, while expoEaseOut ends at exactly 1.
    EXPECT_EQ(VXTweenFunction::expoEaseIn(1.0f), 0.999f);
    EXPECT_EQ(VXTweenFunction::expoEaseOut(1.0f), 1.0f);
    // The in-out curve starts at about 0.00049 rather than 0.
    EXPECT_NEAR(VXTweenFunction::expoEaseInOut(0.0f), 0.00049f, 1e-5f);

    // Back easing dips below 0 early on: 0.25 × (2.70158 × 0.5 − 1.70158) ≈ −0.0877.
    EXPECT_NEAR(VXTweenFunction::backEaseIn(0.5f), -0.0877f, 1e-4f);
    // On the first arc the value is 7.5625 t², so t = 0.2 gives 7.5625 × 0.04 = 0.3025, compared
    // exactly.
    EXPECT_EQ(VXTweenFunction::bounceEaseOut(0.2f), 0.3025f);
    EXPECT_FLOAT_EQ(VXTweenFunction::bounceEaseOut(1.0f), 1.0f);
    // bounceTime gives the same value as bounceEaseOut at 0.2.
    EXPECT_FLOAT_EQ(bounceTime(0.2f), 0.3025f);
}

TEST(TweenFunction, ElasticPeriodComesFromTheFirstParameter) {
    for (float t : {0.0f, 1.0f}) {
        // With null parameters all three elastic curves return exactly 0 and 1 at the ends.
        EXPECT_EQ(VXTweenFunction::elasticEaseIn(t, nullptr), t);
        EXPECT_EQ(VXTweenFunction::elasticEaseOut(t, nullptr), t);
        EXPECT_EQ(VXTweenFunction::elasticEaseInOut(t, nullptr), t);
    }
    float p03[] = {0.3f};
    float p06[] = {0.6f};
    // A period of zero for in-out is compared below against 0.45, and the two agree.
    float p0[] = {0.0f};
    float p045[] = {0.45f};
    // Null parameters behave as a period of 0.3 and match {0.3} exactly.
    EXPECT_EQ(VXTweenFunction::elasticEaseOut(0.3f, nullptr), VXTweenFunction::elasticEaseOut(0.3f, p03));
    // A different period changes the value, which shows that the first parameter is read.
    EXPECT_NE(VXTweenFunction::elasticEaseOut(0.3f, p06), VXTweenFunction::elasticEaseOut(0.3f, p03));
    // 0.3 × 1.5 in single precision is a hair above 0.45f.
    EXPECT_NEAR(VXTweenFunction::elasticEaseInOut(0.3f, p0), VXTweenFunction::elasticEaseInOut(0.3f, p045), 1e-6f);
}

TEST(TweenFunction, CustomCurveReadsTheOddParameters) {
    // Control points are (x, y) pairs. The y values here are 0, 0, 1, 1, which give 0.5 at t =
    // 0.5.
    float s[] = {0, 0, 0.3f, 0, 0.7f, 1, 1, 1};
    EXPECT_FLOAT_EQ(VXTweenFunction::customEase(0.5f, s), 0.5f);
    // Null parameters return t unchanged.
    EXPECT_EQ(VXTweenFunction::customEase(0.37f, nullptr), 0.37f);
    // The x coordinates (even indexes) do not matter; the y values shape the curve.
    float xs[] = {9, 0, 9, 0, 9, 1, 9, 1};
    EXPECT_FLOAT_EQ(VXTweenFunction::customEase(0.25f, xs), VXTweenFunction::customEase(0.25f, s));
    float flat[] = {0, 0.2f, 0, 0.2f, 0, 0.2f, 0, 0.2f};
    // All four y values at 0.2 make a flat curve, so any t gives 0.2.
    EXPECT_FLOAT_EQ(VXTweenFunction::customEase(0.8f, flat), 0.2f);
}
