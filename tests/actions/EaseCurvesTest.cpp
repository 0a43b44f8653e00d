// Golden values of every easing curve, computed independently with each single-precision
// operation rounded as the engine does it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "actions/vxEaseCurves.h"

using namespace vexa;

namespace {

// Each row pairs a label for failure messages with a one-argument curve and its seven golden
// outputs, index for index with kTimes.
struct CurveRow {
    const char* name;
    // A plain function pointer can hold only a captureless lambda, so each row fixes its rate or
    // period inside the lambda body instead of storing it in the row.
    float (*curve)(float);
    float expected[7];  // at t = 0, 1/8, 1/4, 1/2, 3/4, 7/8, 1
};

// All seven times are multiples of 1/8, which binary floats hold exactly, so each sample enters
// the curve with no rounding of its own.
const float kTimes[7] = {0.0f, 0.125f, 0.25f, 0.5f, 0.75f, 0.875f, 1.0f};

// Entries below 0 or above 1 are real overshoot, not noise. The -0 entries compare equal to 0. The
// two ElasticInOut rows agree only at 0, 0.5 and 1, so a period of 0 changes the curve itself.
const CurveRow kCurves[] = {
    {"RateOut r=2", [](float t) { return vxEaseRateOut(t, 2.0f); }, {0, 0.353553385, 0.5, 0.707106769, 0.866025388, 0.935414374, 1}},
    {"RateOut r=0.5", [](float t) { return vxEaseRateOut(t, 0.5f); }, {0, 0.015625, 0.0625, 0.25, 0.5625, 0.765625, 1}},
    {"RateInOut r=3", [](float t) { return vxEaseRateInOut(t, 3.0f); }, {0, 0.0078125, 0.0625, 0.5, 0.9375, 0.9921875, 1}},
    {"ExponentialIn", [](float t) { return vxEaseExponentialIn(t); }, {0, 0.00132267002, 0.00452427147, 0.0302499998, 0.17577669, 0.419448227, 0.999000013}},
    {"ExponentialOut", [](float t) { return vxEaseExponentialOut(t); }, {0, 0.579551816, 0.823223293, 0.96875, 0.994475722, 0.997677326, 1}},
    {"ExponentialInOut", [](float t) { return vxEaseExponentialInOut(t); }, {0.00048828125, 0.00276213582, 0.015625, 0.5, 0.984375, 0.997237861, 0.999511719}},
    {"SineIn", [](float t) { return vxEaseSineIn(t); }, {0, 0.0192147493, 0.0761204958, 0.292893231, 0.617316604, 0.804909766, 1}},
    {"SineOut", [](float t) { return vxEaseSineOut(t); }, {0, 0.195090324, 0.382683456, 0.707106769, 0.923879504, 0.98078531, 1}},
    {"SineInOut", [](float t) { return vxEaseSineInOut(t); }, {-0, 0.0380602479, 0.146446615, 0.5, 0.853553414, 0.961939812, 1}},
    {"ElasticIn p=0.3", [](float t) { return vxEaseElasticIn(t, 0.3f); }, {0, 0.00201149122, -0.00552427163, -0.015625013, 0.088388212, -0.364118844, 1}},
    {"ElasticOut p=0.3", [](float t) { return vxEaseElasticOut(t, 0.3f); }, {0, 1.36411881, 0.911611676, 1.015625, 1.00552428, 0.997988522, 1}},
    {"ElasticInOut p=0.3", [](float t) { return vxEaseElasticInOut(t, 0.3f); }, {0, -0.00276213582, -0.00781250652, 0.5, 1.0078125, 1.00276208, 1}},
    {"ElasticInOut p=0", [](float t) { return vxEaseElasticInOut(t, 0.0f); }, {0, -0.00138106686, 0.0119694425, 0.5, 0.988030553, 1.00138104, 1}},
    {"BounceIn", [](float t) { return vxEaseBounceIn(t); }, {0, 0.0380859375, 0.02734375, 0.234375, 0.52734375, 0.881835938, 1}},
    {"BounceOut", [](float t) { return vxEaseBounceOut(t); }, {0, 0.118164062, 0.47265625, 0.765625, 0.97265625, 0.961914062, 1}},
    {"BounceInOut", [](float t) { return vxEaseBounceInOut(t); }, {0, 0.013671875, 0.1171875, 0.5, 0.8828125, 0.986328125, 1}},
    {"BackIn", [](float t) { return vxEaseBackIn(t); }, {-0, -0.0213106647, -0.0641365647, -0.087697506, 0.182590306, 0.507075369, 1}},
    {"BackOut", [](float t) { return vxEaseBackOut(t); }, {0, 0.492924631, 0.817409694, 1.08769751, 1.06413651, 1.02131069, 1}},
    {"BackInOut", [](float t) { return vxEaseBackInOut(t); }, {-0, -0.0530056879, -0.0996818393, 0.5, 1.09968185, 1.0530057, 1}},
};

}  // namespace

// A failure names the row and the time it came from. This lets one loop over the table replace a
// separate test per curve.
TEST(EaseCurves, GoldenValues) {
    for (const CurveRow& row : kCurves) {
        for (int i = 0; i < 7; ++i) {
            // EXPECT_FLOAT_EQ passes within 4 units in the last place, so the golden values only
            // need to match the engine's rounding that closely.
            EXPECT_FLOAT_EQ(row.curve(kTimes[i]), row.expected[i]) << row.name << " at t = " << kTimes[i];
        }
    }
}

// Exact EXPECT_EQ comparisons here, unlike the tolerant table, pin the end values bit for bit.
TEST(EaseCurves, ExactEnds) {
    // Exponential-in stops 0.1 % short of its end; its in-out form misses both ends by 2^-11.
    EXPECT_EQ(vxEaseExponentialIn(1.0f), 0.999f);
    // 2^-11 = 0.00048828125, and 1 - 2^-11 = 0.99951171875 on the next line.
    EXPECT_EQ(vxEaseExponentialInOut(0.0f), 0.00048828125f);
    EXPECT_EQ(vxEaseExponentialInOut(1.0f), 0.99951171875f);
    EXPECT_EQ(vxEaseExponentialOut(1.0f), 1.0f);
    // Period 0 is included because the in-out form swaps it for a constant, as the period-zero
    // test below shows. The ends must stay exact for every period either way.
    for (float p : {0.0f, 0.3f, 0.45f}) {
        EXPECT_EQ(vxEaseElasticIn(0.0f, p), 0.0f);
        EXPECT_EQ(vxEaseElasticIn(1.0f, p), 1.0f);
        EXPECT_EQ(vxEaseElasticOut(0.0f, p), 0.0f);
        EXPECT_EQ(vxEaseElasticOut(1.0f, p), 1.0f);
        EXPECT_EQ(vxEaseElasticInOut(0.0f, p), 0.0f);
        EXPECT_EQ(vxEaseElasticInOut(1.0f, p), 1.0f);
    }
}

// The bounce curve touches 1 at 1, 2, 2.5 and 2.75 units out of 2.75. It dips to 0.75, 0.9375 and
// 0.984375 halfway between touchdowns, at 1.5, 2.25 and 2.625.
TEST(EaseCurves, BounceTouchDownsAndApexes) {
    struct Point {
        float t, value;
    };
    // 0.99999994 is the largest float below 1, so the second touchdown is expected to land one
    // rounding step short of 1.
    const Point points[] = {
        {1 / 2.75f, 1.0f},     {2 / 2.75f, 0.99999994f}, {2.5f / 2.75f, 1.0f}, {1.0f, 1.0f},
        {1.5f / 2.75f, 0.75f}, {2.25f / 2.75f, 0.9375f}, {2.625f / 2.75f, 0.984375f},
    };
    // Exact equality, so any change in the order of the float operations shows up here.
    for (const Point& p : points) EXPECT_EQ(vxEaseBounceTime(p.t), p.value) << "t = " << p.t;
}

// Checks that passing period 0 behaves exactly like passing the named constant, and that the
// constant is not the same as passing 0.45.
TEST(EaseCurves, ElasticInOutPeriodZeroIsNotPlainPointFortyFive) {
    uint32_t bits;
    // Copying the bytes into an integer lets the check compare the exact bit pattern, with no
    // float tolerance and no conversion.
    std::memcpy(&bits, &kVXEaseElasticInOutZeroPeriod, sizeof bits);
    EXPECT_EQ(bits, 0x3EE66667u);
    EXPECT_EQ(vxEaseElasticInOut(0.3f, 0.0f), vxEaseElasticInOut(0.3f, kVXEaseElasticInOutZeroPeriod));
    // A different result at t = 0.3 is enough to show the constant is not 0.45.
    EXPECT_NE(vxEaseElasticInOut(0.3f, 0.0f), vxEaseElasticInOut(0.3f, 0.45f));
}

// The same four points from the golden table: -0.064, 1.064, 1.364 and -0.364. Callers that feed
// eased time into bounded values must clamp them.
TEST(EaseCurves, OvershootingCurvesLeaveTheUnitRange) {
    EXPECT_LT(vxEaseBackIn(0.25f), 0.0f);
    EXPECT_GT(vxEaseBackOut(0.75f), 1.0f);
    EXPECT_GT(vxEaseElasticOut(0.125f, 0.3f), 1.0f);
    EXPECT_LT(vxEaseElasticIn(0.875f, 0.3f), 0.0f);
}
