// Node transforms: node-to-parent table, caching, world conversion, bounding box, model-view.
#include <cmath>

#include "NodeTestSupport.h"

using namespace vexa;
using namespace nodetest;

namespace {

// Checks VXNode's affine transforms. These cover the node-to-parent matrix for combinations of
// position, anchor, scale, rotation and skew, and when the cached transforms are marked dirty.
// They also cover world-space round trips, the bounding box, the model-view matrix that transform
// multiplies in, and VXScene's defaults. Points are compared within kTol through
// EXPECT_POINT_NEAR. The table test builds a fresh node per row and maps one local point through
// nodeToParentTransform, so each row isolates one rule.
class TransformTest : public EngineTest {};

// Absolute tolerance; rotations computed through sine and cosine do not land on exact integers.
constexpr float kTol = 1e-4f;

// The do/while(0) wrapper lets the macro act as one statement, and copying into _p evaluates the
// point expression only once.
#define EXPECT_POINT_NEAR(p, ex, ey)   \
    do {                               \
        const VXPoint _p = (p);        \
        EXPECT_NEAR(_p.x, (ex), kTol); \
        EXPECT_NEAR(_p.y, (ey), kTol); \
    } while (0)

TEST_F(TransformTest, NodeToParentTable) {
    struct Case {
        const char* what;
        VXPoint position, anchor;
        VXSize size;
        float scaleX, scaleY, rotation, skewX, skewY;
        bool ignoreAnchor;
        VXPoint local, expected;
    } cases[] = {
        {"anchor and scale", {100, 50}, {0.5f, 0.5f}, {20, 10}, 2, 2, 0, 0, 0, false, {0, 0}, {80, 40}},
        {"anchor and scale, far corner", {100, 50}, {0.5f, 0.5f}, {20, 10}, 2, 2, 0, 0, 0, false, {20, 10}, {120, 60}},
        {"anchor ignored, scaled about it", {100, 50}, {0.5f, 0.5f}, {20, 10}, 2, 2, 0, 0, 0, true, {0, 0}, {90, 45}},
        {"anchor ignored, unscaled", {100, 50}, {0.5f, 0.5f}, {20, 10}, 1, 1, 0, 0, 0, true, {0, 0}, {100, 50}},
        {"rotation is clockwise", {0, 0}, {0, 0}, {0, 0}, 1, 1, 90, 0, 0, false, {1, 0}, {0, -1}},
        {"rotation about the anchor", {50, 50}, {0.5f, 0.5f}, {10, 10}, 1, 1, 90, 0, 0, false, {5, 5}, {50, 50}},
        {"independent scales", {0, 0}, {0, 0}, {0, 0}, 3, 0.5f, 0, 0, 0, false, {2, 2}, {6, 1}},
        {"skew x shears along x", {0, 0}, {0, 0}, {0, 0}, 1, 1, 0, 45, 0, false, {0, 1}, {1, 1}},
        {"skew y shears along y", {0, 0}, {0, 0}, {0, 0}, 1, 1, 0, 0, 45, false, {1, 0}, {1, 1}},
        {"skew keeps the anchor at the position", {10, 10}, {0.5f, 0.5f}, {4, 4}, 1, 1, 0, 45, 0, false, {2, 2}, {10, 10}},
    };
    // A fresh node for each row, so no cached transform carries over between cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VXNode* node = VXNode::create();
        node->setContentSize(c.size);
        node->setAnchorPoint(c.anchor);
        node->setPosition(c.position);
        node->setScale(c.scaleX, c.scaleY);
        node->setRotation(c.rotation);
        node->setSkewX(c.skewX);
        node->setSkewY(c.skewY);
        node->ignoreAnchorPointForPosition(c.ignoreAnchor);
        // Worked row: anchor (0.5, 0.5) of 20×10 is (10, 5) in points, and (0, 0) − (10, 5) =
        // (−10, −5). Scaled by 2 that is (−20, −10), and adding position (100, 50) gives (80, 40).
        // With the anchor ignored the scale is about the anchor instead: (0 − 10) × 2 + 10 + 100 =
        // 90.
        EXPECT_POINT_NEAR(__VXPointApplyAffineTransform(c.local, node->nodeToParentTransform()), c.expected.x,
                          c.expected.y);
    }
}

TEST_F(TransformTest, SettersMarkDirtyOnlyOnChange) {
    LoggingNode* node = LoggingNode::make("N");
    node->setContentSize(VXSize(20, 10));
    node->setAnchorPoint(VXPoint(0.5f, 0.5f));
    EXPECT_POINT_NEAR(node->getAnchorPointInPoints(), 10, 5);
    node->nodeToParentTransform();
    node->parentToNodeTransform();
    // After each transform is asked for once, both caches are clean; that is the baseline for the
    // checks below.
    ASSERT_FALSE(node->transformDirty());
    ASSERT_FALSE(node->inverseDirty());

    node->setAnchorPoint(VXPoint(0.5f, 0.5f));
    node->setContentSize(VXSize(20, 10));
    node->ignoreAnchorPointForPosition(false);
    node->setVertexZ(3);
    // Setting equal values leaves both flags clean, and setVertexZ does not mark the affine caches
    // dirty either.
    EXPECT_FALSE(node->transformDirty());
    EXPECT_FALSE(node->inverseDirty());

    // A new content size recomputes the anchor in points.
    node->setContentSize(VXSize(40, 40));
    // Anchor (0.5, 0.5) of 40×40 gives (20, 20).
    EXPECT_POINT_NEAR(node->getAnchorPointInPoints(), 20, 20);
    EXPECT_TRUE(node->transformDirty());
    EXPECT_TRUE(node->inverseDirty());
}

TEST_F(TransformTest, PositionSettersAllGoThroughThePointForm) {
    struct Recorder : VXNode {
        using VXNode::setPosition;
        int calls = 0;
        void setPosition(const VXPoint& p) override {
            ++calls;
            VXNode::setPosition(p);
        }
    };
    Recorder* node = new Recorder();
    node->setPosition(1.0f, 2.0f);
    node->setPositionX(5);
    node->setPositionY(6);
    // The float pair, X and Y each route through the point overload once; setting Y keeps the X
    // set just before.
    EXPECT_EQ(node->calls, 3);
    EXPECT_POINT_NEAR(node->getPosition(), 5, 6);
    node->release();
}

TEST_F(TransformTest, WorldConversionRoundTrips) {
    VXNode* parent = VXNode::create();
    parent->setPosition(VXPoint(100, 100));
    VXNode* child = VXNode::create();
    child->setPosition(VXPoint(10, 20));
    parent->addChild(child);
    EXPECT_POINT_NEAR(child->convertToWorldSpace(VXPointZero), 110, 120);
    // Parent (100, 100) plus child (10, 20) gives (110, 120), and the inverse maps it back to the
    // origin.
    EXPECT_POINT_NEAR(child->convertToNodeSpace(VXPoint(110, 120)), 0, 0);

    parent->setRotation(30);
    parent->setScale(1.5f);
    child->setSkewX(10);
    child->setAnchorPoint(VXPoint(0.3f, 0.7f));
    child->setContentSize(VXSize(40, 20));
    const VXPoint local(7, -3);
    const VXPoint world = child->convertToWorldSpace(local);
    // With rotation, scale, skew and anchor all in play, only the round trip is checked, not the
    // world point itself.
    EXPECT_POINT_NEAR(child->convertToNodeSpace(world), local.x, local.y);
}

TEST_F(TransformTest, AdditionalTransformIsOneShot) {
    VXNode* node = VXNode::create();
    node->setAdditionalTransform(VXAffineTransformMake(1, 0, 0, 1, 5, 7));
    EXPECT_POINT_NEAR(__VXPointApplyAffineTransform(VXPointZero, node->nodeToParentTransform()), 5, 7);
    // Cached: asking again keeps it.
    EXPECT_POINT_NEAR(__VXPointApplyAffineTransform(VXPointZero, node->nodeToParentTransform()), 5, 7);
    // The next recomputation drops it unless it is set again.
    node->setPosition(VXPoint(1, 1));
    // The position change forces a recomputation that drops the translation (5, 7), so the origin
    // maps to (1, 1) alone.
    EXPECT_POINT_NEAR(__VXPointApplyAffineTransform(VXPointZero, node->nodeToParentTransform()), 1, 1);
}

TEST_F(TransformTest, BoundingBoxOfARotatedNode) {
    VXNode* node = VXNode::create();
    node->setContentSize(VXSize(20, 10));
    node->setRotation(90);
    // Rotating 90° clockwise about the zero anchor sends (20, 0) to (0, −20) and (0, 10) to (10,
    // 0), giving a 10×20 box at (0, −20).
    const VXRect box = node->boundingBox();
    EXPECT_NEAR(box.origin.x, 0, kTol);
    EXPECT_NEAR(box.origin.y, -20, kTol);
    EXPECT_NEAR(box.size.width, 10, kTol);
    EXPECT_NEAR(box.size.height, 20, kTol);
}

TEST_F(TransformTest, TransformMultipliesOntoModelViewWithVertexZ) {
    VXNode* parent = VXNode::create();
    parent->setPosition(VXPoint(100, 50));
    VXNode* node = VXNode::create();
    node->setPosition(VXPoint(3, 4));
    node->setScale(2);
    node->setVertexZ(-7);
    parent->addChild(node);

    vmGLMatrixMode(VM_GL_MODELVIEW);
    vmGLPushMatrix();
    vmGLLoadIdentity();
    // Multiplies in the parent chain first, then the node's own transform.
    node->transformAncestors();
    node->transform();
    vmMat4 mv;
    vmGLGetMatrix(VM_GL_MODELVIEW, &mv);
    vmGLPopMatrix();

    // Scale 2 sits on the diagonal; the translation is 100 + 3 and 50 + 4, and vertex z −7 lands
    // in the z translation.
    EXPECT_FLOAT_EQ(mv.mat[0], 2);
    EXPECT_FLOAT_EQ(mv.mat[5], 2);
    EXPECT_FLOAT_EQ(mv.mat[12], 103);
    EXPECT_FLOAT_EQ(mv.mat[13], 54);
    EXPECT_FLOAT_EQ(mv.mat[14], -7);

    // A node's camera starts as the identity: asking for it changes nothing.
    node->getCamera();
    vmGLPushMatrix();
    vmGLLoadIdentity();
    node->transform();
    vmMat4 withCamera;
    vmGLGetMatrix(VM_GL_MODELVIEW, &withCamera);
    vmGLPopMatrix();
    // Without ancestors only the node's own (3, 4) and −7 appear; the camera fetched above adds
    // nothing.
    EXPECT_FLOAT_EQ(withCamera.mat[12], 3);
    EXPECT_FLOAT_EQ(withCamera.mat[14], -7);
}

TEST_F(TransformTest, SceneIsAWorldSpaceRoot) {
    VXScene* scene = VXScene::create();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->isIgnoreAnchorPointForPosition());
    EXPECT_POINT_NEAR(scene->getAnchorPoint(), 0.5f, 0.5f);
    EXPECT_POINT_NEAR(scene->getPosition(), 0, 0);
    // Without a GL view the window has no size yet.
    EXPECT_EQ(scene->getContentSize().width, VXDirector::sharedDirector()->getWinSize().width);
    const VXAffineTransform t = scene->nodeToParentTransform();
    // The scene ignores its anchor for position, so with position zero its transform leaves (12,
    // 34) unchanged.
    EXPECT_POINT_NEAR(__VXPointApplyAffineTransform(VXPoint(12, 34), t), 12, 34);
}

}  // namespace
