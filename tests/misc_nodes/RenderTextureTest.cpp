// Render textures: their texture and sprite, drawing into their own frame buffer, what they
// leave behind in GL and the matrix stacks, and what they refuse.
#include <gtest/gtest.h>

#include "MiscNodesSupport.h"
#include "draw_nodes/VXDrawNode.h"
#include "misc_nodes/VXClippingNode.h"
#include "misc_nodes/VXRenderTexture.h"
#include "vmath/vmGLMatrix.h"

using namespace vexa;
using namespace vexa::testkit;
using namespace vexa::miscnodestest;

namespace {

// Transparent black, which a new render texture is cleared to and which any area left undrawn
// keeps.
const RGBA kClear{0, 0, 0, 0};

// Exact comparison, since the matrix stacks must come back bit for bit, not just nearly.
bool sameMatrix(const vmMat4& a, const vmMat4& b) {
    for (int i = 0; i < 16; ++i) {
        if (a.mat[i] != b.mat[i]) return false;
    }
    return true;
}

/** What begin ... end must put back: bindings, viewport, clear colour and both matrix stacks. */
struct GLSnapshot {
    GLint framebuffer = 0;
    GLint viewport[4] = {};
    GLfloat clearColor[4] = {};
    vmMat4 projection, modelview;

    // Records the GL state and both matrix tops, for later comparison with matches.
    static GLSnapshot take() {
        GLSnapshot s;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &s.framebuffer);
        glGetIntegerv(GL_VIEWPORT, s.viewport);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, s.clearColor);
        vmGLGetMatrix(VM_GL_PROJECTION, &s.projection);
        vmGLGetMatrix(VM_GL_MODELVIEW, &s.modelview);
        return s;
    }
    ::testing::AssertionResult matches(const GLSnapshot& o) const {
        // Reports the first difference by name, so a failure says which piece of state leaked.
        if (framebuffer != o.framebuffer) return ::testing::AssertionFailure() << "frame buffer";
        for (int i = 0; i < 4; ++i) {
            if (viewport[i] != o.viewport[i]) return ::testing::AssertionFailure() << "viewport";
            if (clearColor[i] != o.clearColor[i]) return ::testing::AssertionFailure() << "clear colour";
        }
        if (!sameMatrix(projection, o.projection)) return ::testing::AssertionFailure() << "projection";
        if (!sameMatrix(modelview, o.modelview)) return ::testing::AssertionFailure() << "model-view";
        return ::testing::AssertionSuccess();
    }
};

class RenderTextureTest : public layerstest::LayersTest {
protected:
    // Each test starts with an empty scene running, so the on-screen test can add its node to it.
    void SetUp() override {
        LayersTest::SetUp();
        scene = VXScene::create();
        run(scene);
    }
    VXScene* scene = nullptr;
};

TEST_F(RenderTextureTest, TextureAndSprite) {
    VXRenderTexture* rt = VXRenderTexture::create(200, 100);
    ASSERT_NE(rt, nullptr);
    VXTexture2D* texture = rt->getTexture();
    // 200 × 100 is neither a power of two, and the texture keeps exactly that size.
    EXPECT_EQ(texture->getPixelsWide(), 200u);  // non-power-of-two sizes are supported
    EXPECT_EQ(texture->getPixelsHigh(), 100u);
    EXPECT_EQ(texture->getContentSizeInPixels().width, 200);
    EXPECT_EQ(texture->getContentSizeInPixels().height, 100);
    EXPECT_EQ(texture->getPixelFormat(), kVXTexture2DPixelFormat_RGBA8888);

    VXSprite* sprite = rt->getSprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getTexture(), texture);
    EXPECT_EQ(rt->getChildrenCount(), 1u);
    EXPECT_EQ(sprite->getParent(), rt);
    // The sprite is flipped vertically. The upright-display test below checks that the content
    // then shows the right way up on screen.
    EXPECT_EQ(sprite->getScaleY(), -1);
    EXPECT_EQ(sprite->getContentSize().width, 200);
    EXPECT_EQ(sprite->getContentSize().height, 100);
    // The ONE, ONE_MINUS_SRC_ALPHA pair blends colour that is already multiplied by alpha.
    EXPECT_EQ(sprite->getBlendFunc().src, static_cast<unsigned>(GL_ONE));
    EXPECT_EQ(sprite->getBlendFunc().dst, static_cast<unsigned>(GL_ONE_MINUS_SRC_ALPHA));

    GLint filter = 0;
    // Binding the texture is needed to query its minification filter.
    glBindTexture(GL_TEXTURE_2D, texture->getName());
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_NEAREST);

    // Cleared to transparent black from the start.
    EXPECT_TRUE(regionNear(readTexture(texture), 0, 0, 200, 100, kClear, 0));

    // A width or height of zero or less is refused.
    EXPECT_EQ(VXRenderTexture::create(0, 10), nullptr);
    EXPECT_EQ(VXRenderTexture::create(10, -1), nullptr);
}

TEST_F(RenderTextureTest, KeepsItsTextureWhenTheSpriteGoes) {
    VXRenderTexture* rt = VXRenderTexture::create(64, 32);
    // Retained so the render texture outlives the pool pop below, which frees the old sprite.
    rt->retain();
    VXTexture2D* texture = rt->getTexture();
    EXPECT_EQ(texture->retainCount(), 2u);  // the sprite and the render texture

    rt->removeAllChildren();
    rt->setSprite(VXSprite::create());
    VXPoolManager::sharedPoolManager()->pop();  // the old sprite is gone now
    // With the sprite gone, the render texture's own reference is the only one left, and it still
    // draws into the texture.
    EXPECT_EQ(texture->retainCount(), 1u);

    rt->clear(0, 1, 0, 1);
    rt->begin();
    // Inside begin ... end the render texture's frame buffer is bound, so the read gives its 64 ×
    // 32 pixels.
    Frame f = readFrame(64, 32);
    rt->end();
    rt->release();
    EXPECT_TRUE(regionNear(f, 0, 0, 64, 32, RGBA{0, 255, 0, 255}, 0));
}

TEST_F(RenderTextureTest, LeavesGLAndTheMatrixStacksAsTheyWere) {
    VXRenderTexture* rt = VXRenderTexture::create(128, 64);
    // Distinct matrices on top of both stacks, and below them, so that an unbalanced push or
    // pop shows.
    vmMat4 marker;
    // Setting mat[12] to 7 makes a translation that is distinct from identity. It is pushed and
    // multiplied on both stacks, so a missing or extra pop leaves a different top.
    vmMat4Identity(&marker);
    marker.mat[12] = 7;
    vmGLMatrixMode(VM_GL_PROJECTION);
    vmGLPushMatrix();
    vmGLMultMatrix(&marker);
    vmGLMatrixMode(VM_GL_MODELVIEW);
    vmGLPushMatrix();
    vmGLMultMatrix(&marker);
    // A non-default clear colour, so that a clear colour left over from clear or beginWithClear
    // shows up in the snapshot.
    glClearColor(0.25f, 0.5f, 0.75f, 1);
    const GLSnapshot before = GLSnapshot::take();

    rt->clear(1, 0, 0, 1);
    EXPECT_TRUE(GLSnapshot::take().matches(before));

    // Clears colour to opaque blue, plus depth, before drawing. The refused clear to green below
    // must leave the blue visible.
    rt->beginWithClear(0, 0, 1, 1, 1, 0, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    rt->begin();                 // nested: refused
    rt->clear(0, 1, 0, 1);       // inside begin ... end: refused
    Frame inside = readFrame(128, 64);
    rt->end();
    EXPECT_TRUE(GLSnapshot::take().matches(before));
    rt->end();                   // without begin: refused
    EXPECT_TRUE(GLSnapshot::take().matches(before));
    EXPECT_TRUE(regionNear(inside, 0, 0, 128, 64, RGBA{0, 0, 255, 255}, 0));

    // Removes the marker matrices so later tests see balanced stacks.
    vmGLMatrixMode(VM_GL_PROJECTION);
    vmGLPopMatrix();
    vmGLMatrixMode(VM_GL_MODELVIEW);
    vmGLPopMatrix();
}

TEST_F(RenderTextureTest, ItsFrameBufferHoldsADrawnSpriteWithAlpha) {
    VXRenderTexture* rt = VXRenderTexture::create(100, 100);
    // A 40 × 20 texture whose left half is opaque red and right half is blue at alpha 128. The
    // sprite keeps its own reference, so the texture can be released at once.
    VXTexture2D* texture = halvesTexture(40, 20, RGBA{255, 0, 0, 255}, RGBA{0, 0, 255, 128});
    VXSprite* sprite = spriteAt(texture, 10, 10);
    texture->release();

    rt->begin();
    sprite->visit();
    Frame f = readFrame(100, 100);
    rt->end();

    EXPECT_TRUE(regionNear(f, 10, 10, 20, 20, RGBA{255, 0, 0, 255}, 1));
    // Straight alpha blended over transparent black: colour and alpha both times alpha.
    EXPECT_TRUE(regionNear(f, 30, 10, 20, 20, RGBA{0, 0, 128, 64}, 1));
    // Below-left of the sprite, right of its end at x 50, and above its top at y 30.
    EXPECT_TRUE(pixelNear(f, 5, 5, kClear, 0));
    EXPECT_TRUE(pixelNear(f, 70, 20, kClear, 0));
    EXPECT_TRUE(pixelNear(f, 20, 40, kClear, 0));
}

TEST_F(RenderTextureTest, SceneOriginIsTheTexturesBottomLeftAndTheSpriteShowsItUpright) {
    // The 2D projection maps points to pixels exactly (the 3D one is off by a fraction).
    director()->setProjection(kVXDirectorProjection2D);
    VXRenderTexture* rt = VXRenderTexture::create(800, 480);
    // The sprite is centred on the node, so an 800 × 480 texture at (400, 240) exactly covers the
    // window.
    rt->setPosition(VXPoint(400, 240));  // the sprite is centred on the node
    scene->addChild(rt);

    VXLayerColor* red = VXLayerColor::create(vxc4(255, 0, 0, 255), 50, 50);
    VXLayerColor* green = VXLayerColor::create(vxc4(0, 255, 0, 255), 50, 50);
    // Placed against the top edge (430 + 50 = 480), so that a vertical flip would move it to the
    // bottom and fail the checks.
    green->setPosition(VXPoint(0, 430));
    rt->begin();
    red->visit();
    green->visit();
    rt->end();

    // The texture and the screen read back in the same row order, so the same regions must hold on
    // both.
    Frame texture = readTexture(rt->getTexture());
    EXPECT_TRUE(regionNear(texture, 0, 0, 50, 50, RGBA{255, 0, 0, 255}, 0));
    EXPECT_TRUE(regionNear(texture, 0, 430, 50, 50, RGBA{0, 255, 0, 255}, 0));

    frame();
    Frame screen = readFrame();
    EXPECT_TRUE(regionNear(screen, 0, 0, 50, 50, RGBA{255, 0, 0, 255}, 0));
    EXPECT_TRUE(regionNear(screen, 0, 430, 50, 50, RGBA{0, 255, 0, 255}, 0));
    // Just right of the red square and at the centre, where nothing was drawn.
    EXPECT_TRUE(pixelNear(screen, 50, 25, RGBA{0, 0, 0, 255}, 0));
    EXPECT_TRUE(pixelNear(screen, 400, 240, RGBA{0, 0, 0, 255}));
}

TEST_F(RenderTextureTest, AnIncompleteFrameBufferIsReported) {
    GLint before = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &before);
    VXRenderTexture* rt = new VXRenderTexture();
    // A colour format cannot be the depth buffer.
    EXPECT_FALSE(rt->initWithWidthAndHeight(64, 64, kVXTexture2DPixelFormat_RGBA8888, GL_RGB565));
    rt->release();
    GLint after = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &after);
    EXPECT_EQ(after, before);
}

TEST_F(RenderTextureTest, ADepthStencilBufferLetsClippingNodesDrawIntoIt) {
    // Without the packed depth-stencil extension there is no depth-stencil buffer to test, so the
    // test is skipped.
    if (!VXConfiguration::sharedConfiguration()->checkForGLExtension("GL_OES_packed_depth_stencil")) {
        GTEST_SKIP() << "no packed depth-stencil buffers";
    }
    VXRenderTexture* rt = new VXRenderTexture();
    ASSERT_TRUE(rt->initWithWidthAndHeight(100, 100, kVXTexture2DPixelFormat_RGBA8888, GL_DEPTH24_STENCIL8_OES));

    VXDrawNode* stencil = VXDrawNode::create();
    // The stencil is a filled square from 20 to 60. The full 100 × 100 red layer shows only inside
    // it.
    VXPoint square[] = {{20, 20}, {60, 20}, {60, 60}, {20, 60}};
    stencil->drawPolygon(square, 4, vxc4f(1, 1, 1, 1), 0, vxc4f(0, 0, 0, 0));
    VXClippingNode* clip = VXClippingNode::create();
    clip->setStencil(stencil);
    clip->addChild(VXLayerColor::create(vxc4(255, 0, 0, 255), 100, 100));

    // Clears colour to transparent and also clears the depth and stencil buffers, so the clipping
    // node starts from a cleared stencil.
    rt->beginWithClear(0, 0, 0, 0, 1, 0xFF, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    clip->visit();
    Frame f = readFrame(100, 100);
    rt->end();
    rt->release();

    // Inset by 2 from the square's edges, because edge pixels may be partly covered.
    EXPECT_TRUE(regionNear(f, 22, 22, 36, 36, RGBA{255, 0, 0, 255}, 0));
    EXPECT_TRUE(pixelNear(f, 80, 80, kClear, 0));
    EXPECT_TRUE(pixelNear(f, 10, 40, kClear, 0));
}

}  // namespace
