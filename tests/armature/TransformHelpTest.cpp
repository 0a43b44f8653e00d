// Decomposed transforms and matrices, records relative to a parent, field-wise sums, and the
// point-in-sprite test.
#include <gtest/gtest.h>

#include <cmath>

#include "ArmatureSupport.h"

using namespace armaturetest;

namespace {

// Builds a record with only the six transform fields set; the other fields keep VXBaseData's
// defaults.
VXBaseData record(float x, float y, float skewX, float skewY, float scaleX, float scaleY) {
    VXBaseData d;
    d.x = x;
    d.y = y;
    d.skewX = skewX;
    d.skewY = skewY;
    d.scaleX = scaleX;
    d.scaleY = scaleY;
    return d;
}

}  // namespace

TEST(TransformHelp, MatrixFromRecordAndBack) {
    VXAffineTransform m;
    VXBaseData rotation = record(0, 0, 0.5f, -0.5f, 1, 1);
    // With skewX 0.5 and skewY −0.5 the matrix is a plain rotation: a = cos(skewY), b =
    // sin(skewY), c = sin(skewX), d = cos(skewX).
    VXTransformHelp::nodeToMatrix(rotation, m);
    EXPECT_FLOAT_EQ(m.a, std::cos(0.5f));
    EXPECT_FLOAT_EQ(m.b, -std::sin(0.5f));
    EXPECT_FLOAT_EQ(m.c, std::sin(0.5f));
    EXPECT_FLOAT_EQ(m.d, std::cos(0.5f));

    VXBaseData back;
    // Gives these non-transform fields values so the checks below can show that matrixToNode
    // leaves them alone.
    back.zOrder = 7;
    back.r = 12;
    VXTransformHelp::matrixToNode(m, back);
    EXPECT_NEAR(back.skewX, 0.5f, 1e-6f);
    EXPECT_NEAR(back.skewY, -0.5f, 1e-6f);
    EXPECT_NEAR(back.scaleX, 1.0f, 1e-6f);
    EXPECT_NEAR(back.scaleY, 1.0f, 1e-6f);
    EXPECT_EQ(back.zOrder, 7);  // only the six transform fields are written
    EXPECT_EQ(back.r, 12);

    // Zero skews leave pure scale on the diagonal and put the position in tx and ty.
    VXBaseData scaled = record(5, 7, 0, 0, 2, 3);
    VXTransformHelp::nodeToMatrix(scaled, m);
    EXPECT_EQ(m.a, 2);
    EXPECT_EQ(m.b, 0);
    EXPECT_EQ(m.c, 0);
    EXPECT_EQ(m.d, 3);
    EXPECT_EQ(m.tx, 5);
    EXPECT_EQ(m.ty, 7);

    // Unequal skews shear: each axis turns by its own angle.
    VXBaseData shear = record(1, 2, 0.3f, 0.1f, 2, 1);
    // Here a and b are scaled by scaleX = 2 along skewY's angle, while c and d follow skewX with
    // scaleY at 1.
    VXTransformHelp::nodeToMatrix(shear, m);
    EXPECT_FLOAT_EQ(m.a, 2 * std::cos(0.1f));
    EXPECT_FLOAT_EQ(m.b, 2 * std::sin(0.1f));
    EXPECT_FLOAT_EQ(m.c, std::sin(0.3f));
    EXPECT_FLOAT_EQ(m.d, std::cos(0.3f));
    // matrixToNode recovers both skews, both scales, and the position from tx and ty.
    VXTransformHelp::matrixToNode(m, back);
    EXPECT_NEAR(back.skewX, 0.3f, 1e-5f);
    EXPECT_NEAR(back.skewY, 0.1f, 1e-5f);
    EXPECT_NEAR(back.scaleX, 2.0f, 1e-5f);
    EXPECT_NEAR(back.scaleY, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(back.x, 1);
    EXPECT_FLOAT_EQ(back.y, 2);
}

TEST(TransformHelp, RelativeToParent) {
    VXBaseData parent = record(10, 20, 0.4f, -0.4f, 2, 2);
    VXBaseData same = parent;
    // A record taken relative to itself is the identity: zero offset, zero skews and scale 1.
    VXTransformHelp::transformFromParent(same, parent);
    EXPECT_NEAR(same.x, 0, 1e-4f);
    EXPECT_NEAR(same.y, 0, 1e-4f);
    EXPECT_NEAR(same.skewX, 0, 1e-5f);
    EXPECT_NEAR(same.skewY, 0, 1e-5f);
    EXPECT_NEAR(same.scaleX, 1, 1e-5f);
    EXPECT_NEAR(same.scaleY, 1, 1e-5f);

    // A child placed in the parent's space comes back as the offset that was composed.
    VXBaseData local = record(3, 4, 0.2f, -0.2f, 1, 1);
    VXAffineTransform l, p;
    VXTransformHelp::nodeToMatrix(local, l);
    VXTransformHelp::nodeToMatrix(parent, p);
    VXBaseData child;
    // Concat(l, p) applies the local transform first and the parent's second, which places the
    // child in the parent's outer space.
    VXTransformHelp::matrixToNode(VXAffineTransformConcat(l, p), child);
    // transformFromParent removes the parent, giving back the local position and skews.
    VXTransformHelp::transformFromParent(child, parent);
    EXPECT_NEAR(child.x, 3, 1e-4f);
    EXPECT_NEAR(child.y, 4, 1e-4f);
    EXPECT_NEAR(child.skewX, 0.2f, 1e-5f);
    EXPECT_NEAR(child.skewY, -0.2f, 1e-5f);
}

TEST(TransformHelp, ConcatAndSubTouchOnlyTheTransform) {
    VXBaseData target = record(1, 2, 0.1f, 0.2f, 1.5f, 0.5f);
    target.zOrder = 3;
    target.tweenRotate = 2;
    target.useColor = true;
    target.a = 10;
    VXBaseData source = record(10, 20, 1.0f, -1.0f, 2, 3);
    source.zOrder = 99;
    source.a = 200;

    // nodeConcat adds field by field: x = 1 + 10 = 11 and scaleY = 0.5 + 3 = 3.5, so scales are
    // summed, not multiplied.
    VXTransformHelp::nodeConcat(target, source);
    EXPECT_FLOAT_EQ(target.x, 11);
    EXPECT_FLOAT_EQ(target.scaleY, 3.5f);
    EXPECT_EQ(target.zOrder, 3);
    // nodeSub subtracts the same source and restores the six transform fields. zOrder,
    // tweenRotate, useColor and a stay as they were set.
    VXTransformHelp::nodeSub(target, source);
    EXPECT_FLOAT_EQ(target.x, 1);
    EXPECT_FLOAT_EQ(target.y, 2);
    EXPECT_NEAR(target.skewX, 0.1f, 1e-6f);
    EXPECT_NEAR(target.skewY, 0.2f, 1e-6f);
    EXPECT_FLOAT_EQ(target.scaleX, 1.5f);
    EXPECT_FLOAT_EQ(target.scaleY, 0.5f);
    EXPECT_EQ(target.zOrder, 3);
    EXPECT_EQ(target.tweenRotate, 2);
    EXPECT_TRUE(target.useColor);
    EXPECT_EQ(target.a, 10);
}

class PointInSpriteTest : public ArmatureTest {};

TEST_F(PointInSpriteTest, EdgesCountAsInside) {
    VXSprite* sprite = VXSprite::createWithSpriteFrameName("red.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(VXPoint(100, 100));  // 16 × 16 about its centre: 92 to 108

    struct Case {
        VXPoint world;
        bool inside;
        VXPoint local;
    } cases[] = {
        {VXPoint(92, 92), true, VXPoint(0, 0)},
        {VXPoint(108, 108), true, VXPoint(16, 16)},
        {VXPoint(100, 100), true, VXPoint(8, 8)},
        {VXPoint(91.9f, 100), false, VXPoint(-0.1f, 8)},
        {VXPoint(100, 108.1f), false, VXPoint(8, 16.1f)},
    };
    for (const Case& c : cases) {
        VXPoint local;
        // The local point is written even for points outside; it is world − (92, 92), so (91.9,
        // 100) gives (−0.1, 8). Both edges, 92 and 108, count as inside.
        EXPECT_EQ(isSpriteContainPoint(sprite, c.world, local), c.inside) << c.world.x << ", " << c.world.y;
        EXPECT_TRUE(near(local, c.local, 1e-3f));
    }
}
