// Clipping through the stencil buffer, drawn by the director: inside and outside, nesting,
// running out of stencil bits, stale bits, and the GL state around a clip.
#include <gtest/gtest.h>

#include "MiscNodesSupport.h"
#include "VXGLSpy.h"
#include "VXPixels.h"
#include "draw_nodes/VXDrawNode.h"
#include "misc_nodes/VXClippingNode.h"
#include "shaders/VXShaderCache.h"

using namespace vexa;
using namespace vexa::testkit;
using namespace vexa::miscnodestest;

namespace {

const RGBA kRed{255, 0, 0, 255};
const RGBA kBlack{0, 0, 0, 255};

VXDrawNode* rect(float x0, float y0, float x1, float y1) {
    VXDrawNode* node = VXDrawNode::create();
    VXPoint v[] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    // Without a border the shape reaches half a unit past its edges.
    node->drawPolygon(v, 4, vxc4f(0, 1, 0, 1), 0, vxc4f(0, 0, 0, 0));
    return node;
}

VXLayerColor* redEverywhere() { return VXLayerColor::create(vxc4(255, 0, 0, 255), 800, 480); }

VXClippingNode* clipping(VXNode* stencil, VXNode* content) {
    VXClippingNode* clip = VXClippingNode::create();
    clip->setStencil(stencil);
    if (content) clip->addChild(content);
    return clip;
}

class ClippingNodeTest : public layerstest::LayersTest {
protected:
    void SetUp() override {
        LayersTest::SetUp();
        scene = VXScene::create();
    }
    void TearDown() override {
        glClearStencil(0);
        LayersTest::TearDown();
    }
    Frame draw() {
        if (!running) {
            run(scene);
            running = true;
        } else {
            frame();
        }
        return readFrame();
    }
    VXScene* scene = nullptr;
    bool running = false;
};

TEST_F(ClippingNodeTest, ContentShowsOnlyInsideTheStencil) {
    VXDrawNode* stencil = rect(200, 100, 400, 300);
    VXClippingNode* clip = clipping(stencil, redEverywhere());
    scene->addChild(clip);
    EXPECT_EQ(g_sStencilBits, 8);

    Frame f = draw();
    EXPECT_TRUE(regionNear(f, 205, 105, 190, 190, kRed));
    EXPECT_TRUE(pixelNear(f, 195, 200, kBlack));
    EXPECT_TRUE(pixelNear(f, 405, 200, kBlack));
    EXPECT_TRUE(pixelNear(f, 300, 95, kBlack));
    EXPECT_TRUE(pixelNear(f, 300, 305, kBlack));
    EXPECT_TRUE(pixelNear(f, 600, 400, kBlack));

    // The stencil is no child, yet it follows the clipping node in and out of the scene.
    EXPECT_TRUE(stencil->isRunning());
    EXPECT_EQ(stencil->getParent(), nullptr);
    stencil->retain();
    clip->removeFromParent();
    EXPECT_FALSE(stencil->isRunning());
    stencil->release();
}

TEST_F(ClippingNodeTest, NestedClipsIntersect) {
    VXClippingNode* inner = clipping(rect(300, 200, 600, 400), redEverywhere());
    VXClippingNode* outer = clipping(rect(100, 100, 400, 300), inner);
    scene->addChild(outer);

    Frame f = draw();
    EXPECT_TRUE(regionNear(f, 305, 205, 90, 90, kRed));
    EXPECT_TRUE(pixelNear(f, 200, 150, kBlack));  // in the outer stencil only
    EXPECT_TRUE(pixelNear(f, 500, 350, kBlack));  // in the inner stencil only
    EXPECT_EQ(g_nStencilLayer, -1);
}

TEST_F(ClippingNodeTest, TheNinthNestedClipDrawsWithinTheEightAroundIt) {
    VXNode* content = redEverywhere();
    for (int depth = 9; depth >= 1; --depth) {
        // The innermost stencil is small; the eight around it share one large rectangle.
        VXDrawNode* stencil = depth == 9 ? rect(200, 200, 250, 250) : rect(100, 100, 500, 400);
        content = clipping(stencil, content);
    }
    scene->addChild(content);

    Frame f = draw();
    EXPECT_TRUE(pixelNear(f, 225, 225, kRed));
    EXPECT_TRUE(pixelNear(f, 450, 350, kRed));  // outside the ninth stencil: it does not clip
    EXPECT_TRUE(pixelNear(f, 550, 350, kBlack));
    EXPECT_TRUE(pixelNear(f, 50, 50, kBlack));
}

TEST_F(ClippingNodeTest, StaleStencilBitsAreClearedWhateverTheParentsTransform) {
    // A moved parent: the clip's own space no longer covers the bottom-left of the frame.
    VXNode* parent = VXNode::create();
    parent->setPosition(VXPoint(400, 240));
    VXLayerColor* content = redEverywhere();
    content->setPosition(VXPoint(-400, -240));
    parent->addChild(clipping(rect(0, 0, 100, 100), content));
    scene->addChild(parent);

    run(scene);
    running = true;
    // Bits left over from earlier drawing, everywhere.
    glClearStencil(0xFF);
    glClear(GL_STENCIL_BUFFER_BIT);
    Frame f = draw();
    EXPECT_TRUE(regionNear(f, 405, 245, 90, 90, kRed));
    EXPECT_TRUE(pixelNear(f, 100, 100, kBlack));
    EXPECT_TRUE(pixelNear(f, 700, 400, kBlack));
}

TEST_F(ClippingNodeTest, AlphaThresholdKeepsOnlyTheStencilsMoreOpaquePixels) {
    // A 200 x 100 sprite: opaque on the left, alpha 100 (below half) on the right.
    VXTexture2D* texture = halvesTexture(200, 100, RGBA{255, 255, 255, 255}, RGBA{255, 255, 255, 100});
    VXSprite* stencil = spriteAt(texture, 100, 100);
    texture->release();
    VXClippingNode* clip = clipping(stencil, redEverywhere());
    scene->addChild(clip);
    EXPECT_EQ(clip->getAlphaThreshold(), 1.0f);

    // The default counts every pixel the sprite draws, the faint ones too.
    Frame f = draw();
    EXPECT_TRUE(regionNear(f, 105, 105, 190, 90, kRed));
    EXPECT_TRUE(pixelNear(f, 350, 150, kBlack));

    clip->setAlphaThreshold(0.5f);
    f = draw();
    EXPECT_TRUE(regionNear(f, 105, 105, 90, 90, kRed));
    EXPECT_TRUE(regionNear(f, 205, 105, 90, 90, kBlack));
    // The stencil keeps the alpha-testing program after the visit.
    EXPECT_EQ(stencil->getShaderProgram(),
              VXShaderCache::sharedShaderCache()->programForKey(kVXShader_PositionTextureColorAlphaTest));
}

TEST_F(ClippingNodeTest, WithoutStencilNothingIsDrawn) {
    VXClippingNode* clip = clipping(nullptr, redEverywhere());
    scene->addChild(clip);  // enters and draws without a stencil
    EXPECT_TRUE(regionNear(draw(), 0, 0, 800, 480, kBlack));

    // An invisible stencil counts as none.
    VXDrawNode* stencil = rect(0, 0, 800, 480);
    stencil->setVisible(false);
    clip->setStencil(stencil);
    EXPECT_TRUE(regionNear(draw(), 0, 0, 800, 480, kBlack));

    clip->setStencil(nullptr);
    clip->removeFromParent();  // leaves without a stencil
}

TEST_F(ClippingNodeTest, WithoutStencilBitsTheContentIsWhole) {
    scene->addChild(clipping(rect(200, 100, 400, 300), redEverywhere()));
    const int bits = g_sStencilBits;
    g_sStencilBits = 0;
    Frame f = draw();
    g_sStencilBits = bits;
    EXPECT_TRUE(regionNear(f, 0, 0, 800, 480, kRed));
}

TEST_F(ClippingNodeTest, AnInvisibleClipStillRunsItsStencilPasses) {
    VXClippingNode* clip = clipping(rect(200, 100, 400, 300), redEverywhere());
    clip->setVisible(false);
    scene->addChild(clip);
    run(scene);
    GLSpy spy;
    frame();
    EXPECT_EQ(spy.count("DrawArrays"), 2);  // the bit's clear and the stencil; no content
    EXPECT_TRUE(regionNear(readFrame(), 0, 0, 800, 480, kBlack));
}

TEST_F(ClippingNodeTest, RestoresTheStencilAndDepthState) {
    VXClippingNode* clip = clipping(rect(200, 100, 400, 300), redEverywhere());
    scene->addChild(clip);
    draw();

    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_LEQUAL, 3, 0x0F);
    glStencilOp(GL_INCR, GL_DECR, GL_INVERT);
    glStencilMask(0x3C);
    glDepthMask(GL_TRUE);
    clip->visit();

    GLint v = 0;
    EXPECT_TRUE(glIsEnabled(GL_STENCIL_TEST));
    glGetIntegerv(GL_STENCIL_FUNC, &v);
    EXPECT_EQ(v, GL_LEQUAL);
    glGetIntegerv(GL_STENCIL_REF, &v);
    EXPECT_EQ(v, 3);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &v);
    EXPECT_EQ(v, 0x0F);
    glGetIntegerv(GL_STENCIL_FAIL, &v);
    EXPECT_EQ(v, GL_INCR);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &v);
    EXPECT_EQ(v, GL_DECR);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &v);
    EXPECT_EQ(v, GL_INVERT);
    glGetIntegerv(GL_STENCIL_WRITEMASK, &v);
    EXPECT_EQ(v, 0x3C);
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(depthWrites, GL_TRUE);
    EXPECT_EQ(g_nStencilLayer, -1);

    glStencilFunc(GL_ALWAYS, 0, ~0u);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilMask(~0u);
    glDisable(GL_STENCIL_TEST);
    clip->visit();
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
}

}  // namespace
