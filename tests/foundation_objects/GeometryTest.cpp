/*
 * Checks the value geometry of the library: equality within a small tolerance, point and size
 * arithmetic, rectangle edges and overlap, text parsers for points, sizes and rectangles, point
 * helpers, clamping, powers of two, line intersection, and affine transforms applied to points,
 * rectangles and a GL matrix. The tests are mostly table-driven; each row is run through the
 * function and printed on failure. sameTransform compares all six transform elements within a
 * tolerance and names the first one that differs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "vexa.h"

using namespace vexa;

namespace {
::testing::AssertionResult sameTransform(const VXAffineTransform& t, const VXAffineTransform& e, float tol = 1e-6f) {
    // Elements in a, b, c, d, tx, ty order, so the failure message's index points to the field.
    const float got[6] = {t.a, t.b, t.c, t.d, t.tx, t.ty};
    const float want[6] = {e.a, e.b, e.c, e.d, e.tx, e.ty};
    for (int i = 0; i < 6; ++i) {
        if (std::fabs(got[i] - want[i]) > tol) {
            return ::testing::AssertionFailure() << "element " << i << ": " << got[i] << " != " << want[i];
        }
    }
    return ::testing::AssertionSuccess();
}
}  // namespace

TEST(Geometry, EqualityWithinFloatEpsilon) {
    EXPECT_TRUE(VXPoint(1, 2).equals(VXPoint(1.00000005f, 2)));
    // A difference of 0.001 is already beyond the equality tolerance.
    EXPECT_FALSE(VXPoint(1, 2).equals(VXPoint(1.001f, 2)));
    EXPECT_TRUE(VXSize(3, 4).equals(VXSize(3, 4)));
    EXPECT_FALSE(VXSize(3, 4).equals(VXSize(3, 4.0001f)));
    EXPECT_TRUE(VXRect(1, 2, 3, 4).equals(VXRect(1, 2, 3, 4)));
    EXPECT_FALSE(VXRect(1, 2, 3, 4).equals(VXRect(1, 2, 3, 4.5f)));
    EXPECT_TRUE(VXPointZero.equals(VXPoint()));
    EXPECT_TRUE(VXRectZero.equals(VXRect()));
}

TEST(Geometry, PointArithmeticAndConversions) {
    const VXPoint p(3, 4);
    EXPECT_TRUE((p + VXPoint(1, 1)).equals(VXPoint(4, 5)));
    EXPECT_TRUE((p - VXPoint(1, 1)).equals(VXPoint(2, 3)));
    EXPECT_TRUE((-p).equals(VXPoint(-3, -4)));
    EXPECT_TRUE((p * 2).equals(VXPoint(6, 8)));
    EXPECT_TRUE((p / 2).equals(VXPoint(1.5f, 2)));
    EXPECT_FLOAT_EQ(p.getLength(), 5);
    EXPECT_TRUE(p.normalize().equals(VXPoint(0.6f, 0.8f)));
    EXPECT_TRUE(VXPoint(VXSize(7, 8)).equals(VXPoint(7, 8)));
    EXPECT_TRUE(VXSize(VXPoint(7, 8)).equals(VXSize(7, 8)));
    EXPECT_TRUE((VXSize(1, 2) + VXSize(3, 4)).equals(VXSize(4, 6)));
    EXPECT_TRUE((VXSize(4, 6) / 2).equals(VXSize(2, 3)));
    // Rotating (2,1) by π/2 about (1,1): the offset (1,0) turns into (0,1), and adding the pivot
    // back gives (1,2).
    const VXPoint r = VXPoint(2, 1).rotateByAngle(VXPoint(1, 1), static_cast<float>(M_PI / 2));
    EXPECT_NEAR(r.x, 1, 1e-6);
    EXPECT_NEAR(r.y, 2, 1e-6);
}

TEST(Geometry, RectEdgesContainmentAndIntersection) {
    const VXRect r(0, 0, 10, 10);
    struct Contains {
        VXPoint p;
        bool in;
    } contains[] = {
        {VXPoint(10, 10), true}, {VXPoint(0, 0), true}, {VXPoint(5, 5), true},
        {VXPoint(10.001f, 5), false}, {VXPoint(5, -0.001f), false},
    };
    for (const Contains& c : contains) EXPECT_EQ(r.containsPoint(c.p), c.in) << c.p.x << "," << c.p.y;

    struct Intersects {
        VXRect other;
        bool hit;
    } intersects[] = {
        {VXRect(10, 0, 5, 5), true},     // touching on the right edge
        {VXRect(0, 10, 5, 5), true},     // touching on the top edge
        {VXRect(-5, -5, 5, 5), true},    // touching at a corner
        {VXRect(10.5f, 0, 5, 5), false},
        {VXRect(0, -5.5f, 5, 5), false},
        {VXRect(2, 2, 1, 1), true},      // inside
    };
    for (const Intersects& c : intersects) {
        EXPECT_EQ(r.intersectsRect(c.other), c.hit) << c.other.origin.x << "," << c.other.origin.y;
        // Each pair is also checked with the rectangles swapped, so the test holds in both
        // directions.
        EXPECT_EQ(c.other.intersectsRect(r), c.hit);
    }
    // Midpoints use the origin plus half the size, so a rectangle of zero height still gives 1 +
    // 3/2 = 2.5.
    EXPECT_FLOAT_EQ(VXRect(1, 0, 3, 0).getMidX(), 2.5f);
    EXPECT_FLOAT_EQ(VXRect(0, 1, 0, 3).getMidY(), 2.5f);
    EXPECT_FLOAT_EQ(VXRect(1, 2, 3, 4).getMaxX(), 4);
    EXPECT_FLOAT_EQ(VXRect(1, 2, 3, 4).getMaxY(), 6);
}

TEST(Geometry, PairParsers) {
    struct Case {
        const char* text;
        bool valid;
        float a, b;
    } cases[] = {
        {"{3.5,-2}", true, 3.5f, -2},
        {"{ 1, 2}", true, 1, 2},         // atof skips leading blanks
        {"x{4abc,5}y", true, 4, 5},      // text around the braces and trailing garbage ignored
        {"{a,b}", true, 0, 0},           // non-numbers read as 0
        {"{3.5}", false, 0, 0},
        {"{3.5,2,1}", false, 0, 0},
        {"3.5,2", false, 0, 0},
        {"{,2}", false, 0, 0},
        {"{2,}", false, 0, 0},
        {"{{1,2}}", false, 0, 0},
        {"{}", false, 0, 0},
        {"}1,2{", false, 0, 0},
        {"", false, 0, 0},
        {nullptr, false, 0, 0},
    };
    for (const Case& c : cases) {
        const VXPoint p = VXPointFromString(c.text);
        const VXSize s = VXSizeFromString(c.text);
        EXPECT_TRUE(p.equals(VXPoint(c.a, c.b))) << (c.text ? c.text : "(null)") << " → " << p.x << "," << p.y;
        EXPECT_TRUE(s.equals(VXSize(c.a, c.b))) << (c.text ? c.text : "(null)");
    }
}

// Any malformed rectangle text, or null, gives VXRectZero.
TEST(Geometry, RectParser) {
    struct Case {
        const char* text;
        VXRect rect;
    } cases[] = {
        {"{{1,2},{30,40}}", VXRect(1, 2, 30, 40)},
        {"{{-1.5, 2},{ 3,4}}", VXRect(-1.5f, 2, 3, 4)},
        {"{{1,2},{30}}", VXRectZero},
        {"{{1,2}{30,40}}", VXRectZero},     // no comma after the origin pair
        {"{{1,2},{30,40}", VXRectZero},     // only two closing braces
        {"{1,2,30,40}", VXRectZero},
        {"{{1},{30,40}}", VXRectZero},
        {nullptr, VXRectZero},
    };
    for (const Case& c : cases) {
        const VXRect r = VXRectFromString(c.text);
        EXPECT_TRUE(r.equals(c.rect)) << (c.text ? c.text : "(null)") << " → " << r.origin.x << "," << r.origin.y
                                      << "," << r.size.width << "," << r.size.height;
    }
}

TEST(Geometry, PointFunctions) {
    // Normalising the zero vector gives (1,0) rather than dividing by zero.
    EXPECT_TRUE(vxpNormalize(VXPoint(0, 0)).equals(VXPoint(1, 0)));
    EXPECT_TRUE(vxpNormalize(VXPoint(0, -3)).equals(VXPoint(0, -1)));
    EXPECT_FLOAT_EQ(vxpLength(VXPoint(-3, 4)), 5);
    EXPECT_FLOAT_EQ(vxpToAngle(VXPoint(0, 1)), static_cast<float>(M_PI / 2));
    // A lerp at 0.25 from (0,0) to (10,20) gives a quarter of each coordinate, (2.5, 5).
    EXPECT_TRUE(vxpLerp(VXPoint(0, 0), VXPoint(10, 20), 0.25f).equals(VXPoint(2.5f, 5)));
    EXPECT_TRUE(vxpClamp(VXPoint(-1, 11), VXPoint(0, 0), VXPoint(10, 10)).equals(VXPoint(0, 10)));
    EXPECT_TRUE(vxpFromSize(VXSize(3, 4)).equals(VXPoint(3, 4)));
    const VXPoint r = vxpRotateByAngle(VXPoint(1, 0), VXPointZero, static_cast<float>(M_PI));
    EXPECT_NEAR(r.x, -1, 1e-6);
    EXPECT_NEAR(r.y, 0, 1e-6);

    struct Clamp {
        float v, lo, hi, want;
    } clamps[] = {{5, 10, 0, 5}, {-1, 10, 0, 0}, {11, 0, 10, 10}, {11, 10, 0, 10}, {3, 3, 3, 3}};
    for (const Clamp& c : clamps) EXPECT_EQ(clampf(c.v, c.lo, c.hi), c.want) << c.v << " in " << c.lo << ".." << c.hi;
}

TEST(Geometry, NextPowerOfTwo) {
    struct Case {
        unsigned long x, want;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {64, 64}, {65, 128}, {1023, 1024}, {4294967296ul, 4294967296ul},
                 {2147483649ul, 4294967296ul}};
    for (const Case& c : cases) EXPECT_EQ(vxNextPOT(c.x), c.want) << c.x;
}

TEST(Geometry, LineIntersection) {
    float s = -1, t = -1;
    // The diagonals of the 2×2 square cross at (1,1), halfway along both, so s = t = 0.5.
    EXPECT_TRUE(vxpLineIntersect(VXPoint(0, 0), VXPoint(2, 2), VXPoint(0, 2), VXPoint(2, 0), &s, &t));
    EXPECT_FLOAT_EQ(s, 0.5f);
    EXPECT_FLOAT_EQ(t, 0.5f);

    // Beyond the segments the parameters leave [0, 1]: these are lines.
    EXPECT_TRUE(vxpLineIntersect(VXPoint(0, 0), VXPoint(1, 0), VXPoint(3, -1), VXPoint(3, 1), &s, &t));
    // The crossing lies at x = 3, three lengths of the first segment along it, and halfway up the
    // vertical one.
    EXPECT_FLOAT_EQ(s, 3);
    EXPECT_FLOAT_EQ(t, 0.5f);

    // Parallel and apart.
    EXPECT_FALSE(vxpLineIntersect(VXPoint(0, 0), VXPoint(1, 0), VXPoint(0, 1), VXPoint(1, 1), &s, &t));
    // Parallel on the same line: they overlap.
    EXPECT_TRUE(vxpLineIntersect(VXPoint(0, 0), VXPoint(1, 0), VXPoint(2, 0), VXPoint(3, 0), &s, &t));

    // A degenerate line leaves S and T untouched.
    s = 42, t = 43;
    // A zero-length segment in either position returns false before s or t is written.
    EXPECT_FALSE(vxpLineIntersect(VXPoint(1, 1), VXPoint(1, 1), VXPoint(0, 2), VXPoint(2, 0), &s, &t));
    EXPECT_FALSE(vxpLineIntersect(VXPoint(0, 0), VXPoint(2, 2), VXPoint(3, 3), VXPoint(3, 3), &s, &t));
    EXPECT_EQ(s, 42);
    EXPECT_EQ(t, 43);
}

TEST(Geometry, AffineTransforms) {
    const VXAffineTransform t = __VXAffineTransformMake(2, 0, 0, 2, 4, 6);
    // Inverting "scale 2, move (4,6)" scales by 0.5 and moves by −(4,6)/2 = (−2,−3).
    EXPECT_TRUE(sameTransform(VXAffineTransformInvert(t), __VXAffineTransformMake(0.5f, 0, 0, 0.5f, -2, -3)));

    const VXAffineTransform general = __VXAffineTransformMake(1.5f, 0.25f, -0.75f, 2, 10, -4);
    EXPECT_TRUE(sameTransform(VXAffineTransformConcat(general, VXAffineTransformInvert(general)),
                              VXAffineTransformIdentity));
    EXPECT_TRUE(sameTransform(VXAffineTransformConcat(VXAffineTransformInvert(general), general),
                              VXAffineTransformMakeIdentity()));

    // Concat applies the first, then the second.
    const VXAffineTransform scale = __VXAffineTransformMake(2, 0, 0, 3, 0, 0);
    const VXAffineTransform move = __VXAffineTransformMake(1, 0, 0, 1, 5, 7);
    // Scale first: (1,1) becomes (2,3), and the move then gives (7,10).
    const VXPoint p = __VXPointApplyAffineTransform(VXPoint(1, 1), VXAffineTransformConcat(scale, move));
    EXPECT_TRUE(p.equals(VXPoint(7, 10)));
    // x' = a·x + c·y + tx = 1.5 − 0.75 + 10 = 10.75, and y' = b·x + d·y + ty = 0.25 + 2 − 4 =
    // −1.75.
    EXPECT_TRUE(VXPointApplyAffineTransform(VXPoint(1, 1), general).equals(VXPoint(10.75f, -1.75f)));

    // A translation and a rotation act before the transform they are applied to.
    const VXPoint q = __VXPointApplyAffineTransform(VXPoint(1, 1), VXAffineTransformTranslate(scale, 1, 2));
    // The translation applies first, so (1,1) becomes (2,3), and scaling by (2,3) then gives
    // (4,9).
    EXPECT_TRUE(q.equals(VXPoint(4, 9)));
    const VXPoint r = __VXPointApplyAffineTransform(
        VXPoint(1, 0), VXAffineTransformRotate(scale, static_cast<float>(M_PI / 2)));
    EXPECT_NEAR(r.x, 0, 1e-6);
    EXPECT_NEAR(r.y, 3, 1e-6);

    // A singular transform inverts to infinities.
    const VXAffineTransform singular = VXAffineTransformInvert(__VXAffineTransformMake(1, 2, 2, 4, 0, 0));
    EXPECT_TRUE(std::isinf(singular.a));
}

TEST(Geometry, RectApplyAndGLMatrix) {
    // The corners (0,0), (2,0), (0,1) and (2,1) map to (0,0), (0,2), (−1,0) and (−1,2); their
    // bounding box is (−1, 0, 1, 2).
    const VXRect r = VXRectApplyAffineTransform(VXRect(0, 0, 2, 1), __VXAffineTransformMake(0, 1, -1, 0, 0, 0));
    EXPECT_TRUE(r.equals(VXRect(-1, 0, 1, 2))) << r.origin.x << "," << r.origin.y << "," << r.size.width << ","
                                               << r.size.height;
    const VXRect moved = VXRectApplyAffineTransform(VXRect(1, 1, 2, 2), __VXAffineTransformMake(-1, 0, 0, 1, 10, 0));
    // Mirroring x and moving it by 10 sends 1..3 to 9..7, so the box starts at 7 and keeps width
    // 2.
    EXPECT_TRUE(moved.equals(VXRect(7, 1, 2, 2)));

    float m[16];
    // Filling with 99 first proves that all 16 entries get written.
    for (float& v : m) v = 99;
    const VXAffineTransform t = __VXAffineTransformMake(1, 2, 3, 4, 5, 6);
    CGAffineToGL(&t, m);
    // Column-major layout: a and b fill the first column, c and d the second, z is the identity,
    // and tx and ty go in the last column.
    const float want[16] = {1, 2, 0, 0, 3, 4, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], want[i]) << i;
}
