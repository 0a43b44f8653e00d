// The progress timer: bar and radial geometry, clamping, when vertices are rebuilt, colour,
// rotated frames, what it draws, and the progress-to action that drives it.
#include <gtest/gtest.h>

#include <vector>

#include "VXDirector.h"
#include "VXDrawHelpers.h"
#include "VXGLSpy.h"
#include "VXPixels.h"
#include "VXTestGL.h"
#include "actions/VXActionProgressTimer.h"
#include "foundation/VXAutoreleasePool.h"
#include "misc_nodes/VXProgressTimer.h"
#include "sprite_nodes/VXSprite.h"
#include "textures/VXTexture2D.h"

using namespace vexa;
using namespace vexa::testkit;

namespace {

// Tolerance for comparisons of alpha points and texture coordinates, which come out of float
// division and so are not exact.
const float kEps = 1e-4f;

// Builds an opaque texture of w × h pixels of one colour and hands it to the autorelease pool,
// which TearDown pops. EXPECT_TRUE is used rather than ASSERT_TRUE because gtest's ASSERT macros
// can only appear in functions that return void.
VXTexture2D* solidTexture(unsigned w, unsigned h, unsigned char r, unsigned char g, unsigned char b) {
    std::vector<unsigned char> pixels;
    for (unsigned i = 0; i < w * h; ++i) pixels.insert(pixels.end(), {r, g, b, 255});
    VXTexture2D* t = new VXTexture2D();
    EXPECT_TRUE(t->initWithData(pixels.data(), kVXTexture2DPixelFormat_RGBA8888, w, h,
                                VXSize(static_cast<float>(w), static_cast<float>(h))));
    t->autorelease();
    return t;
}

/** The alpha point of a vertex, from its position over a w × h sprite. */
VXPoint alphaOf(const vxV2F_C4B_T2F& v, float w, float h) { return VXPoint(v.vertices.x / w, v.vertices.y / h); }

class ProgressTimerTest : public GLTest {
protected:
    // Every test starts from a 200 × 100 red sprite wrapped in a timer with default settings, so
    // the defaults checked below are what create gives.
    void SetUp() override {
        GLTest::SetUp();
        sprite = VXSprite::createWithTexture(solidTexture(200, 100, 255, 0, 0));
        ASSERT_NE(sprite, nullptr);
        timer = VXProgressTimer::create(sprite);
        ASSERT_NE(timer, nullptr);
    }
    void TearDown() override {
        // Popping the pool first releases the autoreleased sprite, timer and textures while the GL
        // context still exists, and GLTest::TearDown runs last for the same reason.
        VXPoolManager::sharedPoolManager()->pop();
        VXDirector::sharedDirector()->end();
        VXDirector::sharedDirector()->mainLoop();
        GLTest::TearDown();
    }

    // Checks one vertex's alpha point against (x, y) and fails early if the index is past the
    // vertex count, so a short fan never reads out of bounds.
    void expectAlpha(int vertex, float x, float y) {
        ASSERT_LT(vertex, timer->getVertexDataCount());
        const VXPoint a = alphaOf(timer->getVertexData()[vertex], 200, 100);
        EXPECT_NEAR(a.x, x, kEps) << "vertex " << vertex;
        EXPECT_NEAR(a.y, y, kEps) << "vertex " << vertex;
    }

    VXSprite* sprite = nullptr;
    VXProgressTimer* timer = nullptr;
};

}  // namespace

TEST_F(ProgressTimerTest, CreationDefaultsAndTheSpriteIsRequired) {
    EXPECT_EQ(timer->getType(), kVXProgressTimerTypeRadial);
    EXPECT_EQ(timer->getPercentage(), 0.0f);
    EXPECT_EQ(timer->getMidpoint().x, 0.5f);
    EXPECT_EQ(timer->getBarChangeRate().y, 1.0f);
    EXPECT_EQ(timer->getAnchorPoint().x, 0.5f);
    EXPECT_EQ(timer->getContentSize().width, 200.0f);
    EXPECT_EQ(timer->getSprite(), sprite);
    // Still nothing to draw: 0 is already the stored value.
    timer->setPercentage(0);
    EXPECT_EQ(timer->getVertexData(), nullptr);

    // Creation without a sprite fails, and setSprite(nullptr) on a live timer leaves the old
    // sprite in place.
    EXPECT_EQ(VXProgressTimer::create(nullptr), nullptr);
    timer->setSprite(nullptr);
    EXPECT_EQ(timer->getSprite(), sprite);
}

TEST_F(ProgressTimerTest, PercentageIsClamped) {
    timer->setPercentage(150);
    EXPECT_EQ(timer->getPercentage(), 100.0f);
    timer->setPercentage(-5);
    EXPECT_EQ(timer->getPercentage(), 0.0f);
    // The midpoint is clamped to 0..1 on each axis separately.
    timer->setMidpoint(VXPoint(2, -1));
    EXPECT_EQ(timer->getMidpoint().x, 1.0f);
    EXPECT_EQ(timer->getMidpoint().y, 0.0f);
}

TEST_F(ProgressTimerTest, BarGrowsFromTheMidpointAlongTheRateAxes) {
    timer->setType(kVXProgressTimerTypeBar);
    timer->setBarChangeRate(VXPoint(1, 0));
    timer->setMidpoint(VXPoint(0, 0.5f));
    timer->setPercentage(25);
    // A bar is always one quad of 4 vertices, in the order top-left, bottom-left, top-right,
    // bottom-right.
    ASSERT_EQ(timer->getVertexDataCount(), 4);
    expectAlpha(0, 0, 1);      // top left
    expectAlpha(1, 0, 0);      // bottom left
    expectAlpha(2, 0.25f, 1);  // top right
    expectAlpha(3, 0.25f, 0);  // bottom right
    // Texture coordinates follow: v runs down the texture.
    EXPECT_NEAR(timer->getVertexData()[2].texCoords.u, 0.25f, kEps);
    EXPECT_NEAR(timer->getVertexData()[1].texCoords.v, 1.0f, kEps);

    timer->setMidpoint(VXPoint(0.5f, 0.5f));
    // The move to 26 and back to 25 forces a rebuild with the new midpoint, since setting the
    // stored value alone rebuilds nothing. At 25 % a bar centred on 0.5 spans 0.5 ± 0.125, so
    // 0.375 to 0.625.
    timer->setPercentage(26);
    timer->setPercentage(25);
    expectAlpha(1, 0.375f, 0);
    expectAlpha(2, 0.625f, 1);

    // Near an edge the rectangle slides back inside rather than being cut.
    timer->setBarChangeRate(VXPoint(1, 1));
    // Both axes grow here: the width of 0.4 centred on 0.9 would reach 0.7 to 1.1, so it slides
    // back to 0.6 to 1.0, while y spans 0.5 ± 0.2, so 0.3 to 0.7.
    timer->setMidpoint(VXPoint(0.9f, 0.5f));
    timer->setPercentage(40);
    expectAlpha(1, 0.6f, 0.3f);
    expectAlpha(2, 1.0f, 0.7f);
}

TEST_F(ProgressTimerTest, RadialSweepsClockwiseFromTwelve) {
    // Each case gives the percentage, the expected vertex count and the point where the sweep
    // meets the edge. Each corner the sweep passes adds one vertex to the fan. At 10 % the angle
    // is 36° from twelve, measured in the unit square, so x = 0.5 + 0.5 × tan 36° ≈ 0.8633.
    const struct {
        float percent;
        int count;
        float hitX, hitY;
    } cases[] = {
        {25, 4, 1, 0.5f},    // midpoint, top middle, top right, hit on the right edge
        {50, 5, 0.5f, 0},    // ... bottom right, hit at the bottom middle
        {75, 6, 0, 0.5f},    // ... bottom left, hit on the left edge
        {100, 7, 0.5f, 1},  // the whole way round, back at the top middle
        {10, 3, 0.8632713f, 1},  // still on the right half of the top edge
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        timer->setPercentage(c.percent);
        ASSERT_EQ(timer->getVertexDataCount(), c.count);
        // Vertex 0 is always the midpoint and vertex 1 the top middle, where the sweep starts.
        expectAlpha(0, 0.5f, 0.5f);
        expectAlpha(1, 0.5f, 1);
        // The top-right corner is vertex 2 only once the sweep has passed it, which needs more
        // than 3 vertices.
        if (c.count > 3) expectAlpha(2, 1, 1);
        expectAlpha(c.count - 1, c.hitX, c.hitY);
    }
}

TEST_F(ProgressTimerTest, AMidpointChangeRebuildsTheWholeFan) {
    timer->setPercentage(25);
    timer->setMidpoint(VXPoint(0.25f, 0.5f));
    // A midpoint change does not rebuild the vertices by itself: vertex 0 still holds the old
    // midpoint.
    expectAlpha(0, 0.5f, 0.5f);  // the new midpoint shows at the next change
    // At 30 % the sweep still ends on the right edge, so the count stays at 4 while every vertex,
    // the midpoint included, is rebuilt.
    timer->setPercentage(30);    // same edge, same vertex count
    ASSERT_EQ(timer->getVertexDataCount(), 4);
    expectAlpha(0, 0.25f, 0.5f);
    expectAlpha(1, 0.25f, 1);
}

TEST_F(ProgressTimerTest, TypeAndSpriteChangesDropTheVerticesUntilTheNextChange) {
    timer->setPercentage(40);
    ASSERT_NE(timer->getVertexData(), nullptr);
    // A type change drops the vertices, and drawing with none issues no DrawArrays call at all.
    timer->setType(kVXProgressTimerTypeBar);
    EXPECT_EQ(timer->getVertexData(), nullptr);
    GLSpy spy;
    timer->draw();
    EXPECT_EQ(spy.count("DrawArrays"), 0);
    // The next percentage change rebuilds them as a bar quad.
    timer->setPercentage(41);
    EXPECT_EQ(timer->getVertexDataCount(), 4);

    VXSprite* other = VXSprite::createWithTexture(solidTexture(50, 60, 0, 0, 255));
    // A sprite change also drops the vertices, and the content size follows the new 50 × 60
    // sprite.
    timer->setSprite(other);
    EXPECT_EQ(timer->getVertexData(), nullptr);
    EXPECT_EQ(timer->getContentSize().height, 60.0f);
}

TEST_F(ProgressTimerTest, ColourAndOpacityGoThroughTheSprite) {
    timer->setPercentage(50);
    // Colour and opacity set on the timer are stored on the sprite. The vertex colours are taken
    // from the sprite quad's top-left colour, so every vertex matches it.
    timer->setColor(vxc3(10, 20, 30));
    timer->setOpacity(128);
    EXPECT_EQ(sprite->getColor().g, 20);
    EXPECT_EQ(sprite->getOpacity(), 128);
    EXPECT_EQ(timer->getColor().b, 30);
    EXPECT_EQ(timer->getOpacity(), 128);
    const vxColor4B expected = sprite->getQuad().tl.colors;
    for (int i = 0; i < timer->getVertexDataCount(); ++i) {
        EXPECT_EQ(timer->getVertexData()[i].colors.r, expected.r);
        EXPECT_EQ(timer->getVertexData()[i].colors.a, expected.a);
    }
    // Through the colour interface the node's own, unchanged values answer.
    VXNodeRGBA* node = timer;
    EXPECT_EQ(node->getColor().r, 255);
    EXPECT_EQ(node->getOpacity(), 255);
}

TEST_F(ProgressTimerTest, RotatedFrameCornersMapToTheSpritesCorners) {
    // For an upright and a rotated frame alike, a full bar's four vertices must equal the sprite
    // quad's tl, bl, tr and br corners in position and texture coordinate. A rotated frame's
    // texture coordinates therefore come from the quad, not from the frame rectangle.
    for (bool rotated : {false, true}) {
        SCOPED_TRACE(rotated ? "rotated" : "upright");
        VXSprite* s = new VXSprite();
        ASSERT_TRUE(s->initWithTexture(solidTexture(64, 64, 255, 255, 255), VXRect(8, 4, 32, 16), rotated));
        s->autorelease();
        VXProgressTimer* t = VXProgressTimer::create(s);
        t->setType(kVXProgressTimerTypeBar);
        t->setPercentage(100);
        const vxV3F_C4B_T2F_Quad& q = s->getQuad();
        const vxV2F_C4B_T2F* v = t->getVertexData();
        const vxV3F_C4B_T2F* corners[4] = {&q.tl, &q.bl, &q.tr, &q.br};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(v[i].texCoords.u, corners[i]->texCoords.u, kEps) << i;
            EXPECT_NEAR(v[i].texCoords.v, corners[i]->texCoords.v, kEps) << i;
            EXPECT_NEAR(v[i].vertices.x, corners[i]->vertices.x, kEps) << i;
            EXPECT_NEAR(v[i].vertices.y, corners[i]->vertices.y, kEps) << i;
        }
    }
}

// Pixels: a 200 × 100 red sprite's timer centred on the surface, so it covers x 300 to 500 and
// y 190 to 290.

TEST_F(ProgressTimerTest, BarAtAQuarterFillsTheLeftQuarter) {
    // Resets the draw state so the pixels and the draw counter start from a known state.
    resetDrawState();
    timer->setType(kVXProgressTimerTypeBar);
    timer->setBarChangeRate(VXPoint(1, 0));
    timer->setMidpoint(VXPoint(0, 0.5f));
    timer->setPosition(VXPoint(400, 240));
    timer->setPercentage(25);
    GLSpy spy;
    // g_uNumberOfDraws must rise by exactly one per visit, together with a single DrawArrays call.
    const unsigned int draws = g_uNumberOfDraws;
    timer->visit();
    EXPECT_EQ(spy.count("DrawArrays"), 1);
    EXPECT_EQ(g_uNumberOfDraws, draws + 1);

    const Frame f = readFrame();
    // The left quarter spans x 300 to 350. The checked regions stay a pixel or two inside each
    // edge so filtering at the borders does not count.
    EXPECT_TRUE(regionNear(f, 301, 191, 48, 98, RGBA{255, 0, 0, 255}));
    EXPECT_TRUE(regionNear(f, 352, 191, 146, 98, RGBA{0, 0, 0, 255}));
    // Just above the sprite's top edge at y 290.
    EXPECT_TRUE(pixelNear(f, 325, 295, RGBA{0, 0, 0, 255}));
}

TEST_F(ProgressTimerTest, RadialAtAQuarterFillsTheTopRightQuadrant) {
    resetDrawState();
    timer->setPosition(VXPoint(400, 240));
    timer->setPercentage(25);
    timer->visit();

    const Frame f = readFrame();
    // At 25 % the fan covers the quadrant from the centre (400, 240) to the top-right corner (500,
    // 290). The other three quadrants, inset by 2 pixels, stay black.
    EXPECT_TRUE(regionNear(f, 402, 242, 96, 46, RGBA{255, 0, 0, 255}));
    EXPECT_TRUE(regionNear(f, 302, 242, 96, 46, RGBA{0, 0, 0, 255}));
    EXPECT_TRUE(regionNear(f, 302, 192, 96, 46, RGBA{0, 0, 0, 255}));
    EXPECT_TRUE(regionNear(f, 402, 192, 96, 46, RGBA{0, 0, 0, 255}));
}

TEST_F(ProgressTimerTest, ProgressToMovesThePercentage) {
    // Each case gives the start percentage, the target and the value expected halfway. update
    // takes normalised time from 0 to 1, whatever the duration of 2 passed to create.
    const struct {
        float start;
        float to;
        float atHalf;
    } cases[] = {
        {0, 100, 50},
        {30, 50, 40},
        {100, 100, 50},  // a full timer starts over from empty
        {80, 0, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        timer->setPercentage(c.start);
        VXProgressTo* action = VXProgressTo::create(2, c.to);
        action->startWithTarget(timer);
        action->update(0.5f);
        EXPECT_NEAR(timer->getPercentage(), c.atHalf, kEps);
        action->update(1);
        EXPECT_NEAR(timer->getPercentage(), c.to, kEps);
    }
}

TEST_F(ProgressTimerTest, ProgressToFromExactly100StartsAt0) {
    timer->setPercentage(100);
    VXProgressTo* action = VXProgressTo::create(1, 60);
    action->startWithTarget(timer);
    // The reset to 0 is already in place at time 0, and halfway to 60 is 30.
    action->update(0);
    EXPECT_EQ(timer->getPercentage(), 0.0f);
    action->update(0.5f);
    EXPECT_NEAR(timer->getPercentage(), 30.0f, kEps);
}
