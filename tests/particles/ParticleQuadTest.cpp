// The drawing emitter: quad geometry, colour bytes, texture coordinates, buffers, capacity
// changes, blending, and what it puts on the screen.
#include <gtest/gtest.h>

#include <cstring>

#include "ParticleTestSupport.h"
#include "VXDrawHelpers.h"
#include "VXGLSpy.h"
#include "VXPixels.h"
#include "particle_nodes/VXParticleBatchNode.h"
#include "particle_nodes/VXParticleSystemQuad.h"
#include "shaders/VXShaderCache.h"
#include "textures/VXTexture2D.h"
#include "textures/VXTextureAtlas.h"

using namespace vexa;
using namespace vexa::testkit;
using namespace particletest;

namespace {

// Corner positions come from float arithmetic with rotation, so they are compared within a
// thousandth of a pixel rather than exactly.
const float kEps = 1e-3f;

// Exposes the protected particle index, allocation count and particle array of
// VXParticleSystemQuad so tests can inspect them or edit a particle's remaining life directly.
class QuadSystem : public VXParticleSystemQuad {
public:
    // Autoreleased so the test's pool owns it; a life of 100 and an end size equal to the start
    // size keep every emitted particle alive and unchanged across the short updates the tests run.
    static QuadSystem* make(unsigned int capacity) {
        QuadSystem* s = new QuadSystem();
        EXPECT_TRUE(s->initWithTotalParticles(capacity));
        s->autorelease();
        // Particles stay where they are born, keep their size and colour, and live long.
        s->setLife(100);
        s->setEndSize(kVXParticleStartSizeEqualToEndSize);
        s->setStartColor(vxc4f(1, 1, 1, 1));
        s->setEndColor(vxc4f(1, 1, 1, 1));
        return s;
    }
    // Count of particles written to quads by the last update; it sets how many quads a draw
    // covers, six indices each.
    unsigned int particleIndex() const { return m_uParticleIdx; }
    unsigned int allocated() const { return m_uAllocatedParticles; }
    sVXParticle* particle(unsigned int i) { return &m_pParticles[i]; }

    /** Births one particle of `size` at (x, y) in `color`. */
    void emit(float x, float y, float size, vxColor4F color, float spin = 0) {
        // Start and end colour and spin are set to the same value so they stay constant over the
        // particle's life; ASSERT_TRUE in this void helper only returns from the helper on
        // failure.
        setSourcePosition(VXPoint(x, y));
        setStartSize(size);
        setStartColor(color);
        setEndColor(color);
        setStartSpin(spin);
        setEndSpin(spin);
        ASSERT_TRUE(addParticle());
    }
};

// Subclassed only to reach m_bHasPremultipliedAlpha, which the blend tests switch without changing
// the pixels.
class Texture : public VXTexture2D {
public:
    /** A w × h RGBA texture of the given pixels (rows from the top), autoreleased. */
    static Texture* make(unsigned w, unsigned h, const std::vector<unsigned char>& rgba, bool premultiplied = false) {
        Texture* t = new Texture();
        // The content size equals the pixel size, so rectangles passed to setTextureWithRect map
        // to texture coordinates as plain fractions of width and height.
        EXPECT_TRUE(t->initWithData(rgba.data(), kVXTexture2DPixelFormat_RGBA8888, w, h,
                                    VXSize(static_cast<float>(w), static_cast<float>(h))));
        // Set after init so it overrides whatever initWithData chose.
        t->m_bHasPremultipliedAlpha = premultiplied;
        t->autorelease();
        return t;
    }
    static Texture* white(unsigned w = 4, unsigned h = 4, bool premultiplied = false) {
        // Every byte 255 gives opaque white, so the drawn colour is the particle's own colour.
        return make(w, h, std::vector<unsigned char>(w * h * 4, 255), premultiplied);
    }
};

// Checks only x and y; z is asserted separately where it matters.
bool sameCorner(const vxV3F_C4B_T2F& v, float x, float y) {
    return std::fabs(v.vertices.x - x) < kEps && std::fabs(v.vertices.y - y) < kEps;
}

}  // namespace

TEST_F(ParticleGLTest, QuadCornersFollowSizeAndClockwiseRotation) {
    QuadSystem* s = QuadSystem::make(2);
    // Grouped positions keep the particle's own coordinates in the quad, so corners can be
    // predicted from the emit position alone.
    s->setPositionType(kVXPositionTypeGrouped);
    s->emit(100, 50, 10, vxc4f(1, 1, 1, 1));
    s->emit(100, 50, 10, vxc4f(1, 1, 1, 1), 90);
    s->updateWithNoTime();

    // Size 10 gives a half-extent of 5 around (100, 50): x runs 95..105 and y 45..55.
    const vxV3F_C4B_T2F_Quad& plain = s->getQuads()[0];
    EXPECT_TRUE(sameCorner(plain.bl, 95, 45));
    EXPECT_TRUE(sameCorner(plain.br, 105, 45));
    EXPECT_TRUE(sameCorner(plain.tl, 95, 55));
    EXPECT_TRUE(sameCorner(plain.tr, 105, 55));

    // A quarter turn clockwise: the bottom-left corner goes to the top left.
    const vxV3F_C4B_T2F_Quad& turned = s->getQuads()[1];
    // Relative to the centre, bl (-5, -5) turned 90 degrees clockwise becomes (-5, +5), giving
    // (95, 55); the other corners follow the same way round.
    EXPECT_TRUE(sameCorner(turned.bl, 95, 55)) << turned.bl.vertices.x << "," << turned.bl.vertices.y;
    EXPECT_TRUE(sameCorner(turned.tl, 105, 55));
    EXPECT_TRUE(sameCorner(turned.tr, 105, 45));
    EXPECT_TRUE(sameCorner(turned.br, 95, 45));
    EXPECT_EQ(plain.tl.vertices.z, 0.0f);
}

TEST_F(ParticleGLTest, ColourBytesWithAndWithoutOpacityModifyingRGB) {
    // Bytes are the float channels times 255, truncated: 0.5 × 255 = 127.5 gives 127, and with
    // opacity modifying RGB the channels are first multiplied by alpha, so (1, 0.5, 0, 0.25) gives
    // 63.75, 31.875, 0 and 63.75, stored as 63, 31, 0, 63.
    const struct {
        bool modify;
        vxColor4F color;
        vxColor4B bytes;
    } cases[] = {
        {true, {1, 1, 1, 0.5f}, {127, 127, 127, 127}},
        {false, {1, 1, 1, 0.5f}, {255, 255, 255, 127}},
        {false, {0.2f, 0.4f, 0.6f, 1}, {51, 102, 153, 255}},
        {true, {1, 0.5f, 0, 0.25f}, {63, 31, 0, 63}},
    };
    for (const auto& c : cases) {
        QuadSystem* s = QuadSystem::make(1);
        s->setOpacityModifyRGB(c.modify);
        s->emit(0, 0, 4, c.color);
        s->updateWithNoTime();
        const vxV3F_C4B_T2F_Quad& q = s->getQuads()[0];
        // All four corners of a quad carry the same colour bytes.
        for (const vxV3F_C4B_T2F* v : {&q.tl, &q.bl, &q.tr, &q.br}) {
            EXPECT_EQ(v->colors.r, c.bytes.r);
            EXPECT_EQ(v->colors.g, c.bytes.g);
            EXPECT_EQ(v->colors.b, c.bytes.b);
            EXPECT_EQ(v->colors.a, c.bytes.a);
        }
    }
}

TEST_F(ParticleGLTest, IndicesMakeTwoTrianglesPerQuad) {
    QuadSystem* s = QuadSystem::make(3);
    // Quad i uses vertices 4i..4i+3 as triangles (4i, 4i+1, 4i+2) and (4i+3, 4i+2, 4i+1); for quad
    // 1 that is 4, 5, 6 and 7, 6, 5.
    const unsigned short expected[] = {0, 1, 2, 3, 2, 1, 4, 5, 6, 7, 6, 5, 8, 9, 10, 11, 10, 9};
    EXPECT_EQ(std::memcmp(s->getIndices(), expected, sizeof(expected)), 0);
    // The vertex buffer and shader are set up by init, before any texture or particle exists.
    EXPECT_NE(s->getVertexBufferName(), 0u);
    EXPECT_EQ(s->getShaderProgram(), VXShaderCache::sharedShaderCache()->programForKey(kVXShader_PositionTextureColor));
}

TEST_F(ParticleGLTest, TextureCoordinatesFromARectangle) {
    QuadSystem* s = QuadSystem::make(2);
    s->setTexture(Texture::white(64, 32));
    // Quad 1 has no particle, yet it gets texture coordinates; the reference is read again after
    // setTextureWithRect because the array is rewritten in place.
    const vxV3F_C4B_T2F_Quad& q = s->getQuads()[1];
    EXPECT_EQ(q.tl.texCoords.u, 0.0f);
    EXPECT_EQ(q.tl.texCoords.v, 0.0f);
    EXPECT_EQ(q.br.texCoords.u, 1.0f);
    EXPECT_EQ(q.br.texCoords.v, 1.0f);
    EXPECT_EQ(q.bl.texCoords.v, 1.0f);
    EXPECT_EQ(q.tr.texCoords.u, 1.0f);

    // For a 64 × 32 texture the rect (16, 8, 32, 16) spans u 16/64..48/64 = 0.25..0.75 and v
    // 8/32..24/32 = 0.25..0.75.
    s->setTextureWithRect(s->getTexture(), VXRect(16, 8, 32, 16));
    EXPECT_EQ(q.tl.texCoords.u, 0.25f);
    EXPECT_EQ(q.tl.texCoords.v, 0.25f);
    EXPECT_EQ(q.br.texCoords.u, 0.75f);
    EXPECT_EQ(q.br.texCoords.v, 0.75f);
}

TEST_F(ParticleGLTest, OneUploadOfTheWholeArrayAndOneDrawOfTheLiveQuads) {
    QuadSystem* s = QuadSystem::make(10);
    s->setTexture(Texture::white());
    for (int i = 0; i < 4; ++i) s->emit(10.0f * i, 0, 4, vxc4f(1, 1, 1, 1));
    // This particle dies within the 0.1 second update, leaving three to draw out of a capacity of
    // ten.
    s->particle(3)->timeToLive = 0.01f;

    GLSpy spy;
    // The update uploads the whole quad array in one BufferSubData call, even though only three
    // quads are live.
    s->update(0.1f);
    EXPECT_EQ(spy.count("BufferSubData"), 1);
    EXPECT_EQ(s->particleIndex(), 3u);  // 3 × 6 = 18 indices to draw

    // Draw state and spy counts are cleared so only the calls made by draw are counted.
    resetDrawState();
    spy.reset();
    const unsigned int draws = g_uNumberOfDraws;
    s->draw();
    EXPECT_EQ(spy.count("DrawElements"), 1);
    EXPECT_EQ(g_uNumberOfDraws, draws + 1);

    // Without a texture nothing is drawn.
    s->setTexture(nullptr);
    spy.reset();
    s->draw();
    EXPECT_EQ(spy.count("DrawElements"), 0);
}

TEST_F(ParticleGLTest, GrowingTheCapacityKillsTheLiveParticlesAndKeepsTheTexture) {
    QuadSystem* s = QuadSystem::make(2);
    Texture* t = Texture::white(8, 8);
    s->setTexture(t);
    s->setTextureWithRect(t, VXRect(0, 0, 4, 4));
    s->emit(0, 0, 4, vxc4f(1, 1, 1, 1));
    s->emit(0, 0, 4, vxc4f(1, 1, 1, 1));

    // Growing the capacity reallocates the particles and quads, which ends the two live particles
    // and resets the texture rect to the whole texture.
    s->setTotalParticles(5);
    EXPECT_EQ(s->getTotalParticles(), 5u);
    EXPECT_EQ(s->allocated(), 5u);
    EXPECT_EQ(s->getTexture(), t);
    // Coordinates come from the whole texture again, for the new quads too.
    EXPECT_EQ(s->getQuads()[4].br.texCoords.u, 1.0f);
    // Indices are rebuilt for the new quads too: quad 4's fourth index is 4 × 4 + 3 = 19.
    EXPECT_EQ(s->getIndices()[4 * 6 + 3], 19);
    s->updateWithNoTime();
    EXPECT_EQ(s->getParticleCount(), 0u);

    // Lowering it only changes the capacity in use.
    s->setTotalParticles(3);
    EXPECT_EQ(s->getTotalParticles(), 3u);
    EXPECT_EQ(s->allocated(), 5u);
    // At 1000 per second for one second far more than three particles would be born, so the count
    // of three shows the cap in use, not the allocation of five.
    s->setEmissionRate(1000);
    s->setDuration(kVXParticleDurationInfinity);
    s->update(1);
    EXPECT_EQ(s->getParticleCount(), 3u);
}

TEST_F(ParticleGLTest, BlendFunctionFollowsTheTexture) {
    QuadSystem* s = QuadSystem::make(1);
    // Premultiplied: the default pair stays and colours are premultiplied when written.
    s->setTexture(Texture::white(4, 4, true));
    // 1 and 771 are GL_ONE and GL_ONE_MINUS_SRC_ALPHA.
    EXPECT_EQ(s->getBlendFunc().src, 1u);
    EXPECT_EQ(s->getBlendFunc().dst, 771u);
    EXPECT_TRUE(s->getOpacityModifyRGB());

    // Straight alpha: the default pair becomes (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA).
    s->setTexture(Texture::white(4, 4, false));
    EXPECT_EQ(s->getBlendFunc().src, 770u);
    EXPECT_EQ(s->getBlendFunc().dst, 771u);
    EXPECT_FALSE(s->getOpacityModifyRGB());

    s->setBlendAdditive(true);
    EXPECT_TRUE(s->isBlendAdditive());
    // Additive blending sets the destination factor to GL_ONE.
    EXPECT_EQ(s->getBlendFunc().dst, 1u);
    s->setBlendAdditive(false);
    EXPECT_EQ(s->getBlendFunc().src, 770u);
    EXPECT_EQ(s->getBlendFunc().dst, 771u);

    QuadSystem* bare = QuadSystem::make(1);
    // Without a texture, turning additive blending off restores GL_ONE as the source factor, not
    // GL_SRC_ALPHA.
    bare->setBlendAdditive(false);
    EXPECT_EQ(bare->getBlendFunc().src, 1u);
    // Another pair set explicitly is kept.
    vxBlendFunc custom = {GL_DST_COLOR, GL_ZERO};
    bare->setBlendFunc(custom);
    bare->setTexture(Texture::white());
    EXPECT_EQ(bare->getBlendFunc().src, static_cast<unsigned>(GL_DST_COLOR));
}

TEST_F(ParticleGLTest, BatchNodeTakesOverTheQuads) {
    // Created with new and released at the end by the test; the system is never added to it as a
    // child, only linked through setBatchNode.
    VXParticleBatchNode* batch = new VXParticleBatchNode();
    ASSERT_TRUE(batch->initWithTexture(Texture::white(), 8));
    QuadSystem* s = QuadSystem::make(3);
    s->setTexture(batch->getTexture());
    s->setPositionType(kVXPositionTypeGrouped);
    // The node sits at (1000, 0) so the change in drawn positions after joining the batch can be
    // seen.
    s->setPosition(VXPoint(1000, 0));
    s->emit(10, 10, 4, vxc4f(1, 1, 1, 1));
    s->emit(20, 20, 4, vxc4f(1, 1, 1, 1));
    s->updateWithNoTime();

    s->setAtlasIndex(2);
    // Joining the batch frees the system's own quads and vertex buffer; from now on it writes into
    // the atlas starting at index 2.
    s->setBatchNode(batch);
    EXPECT_EQ(s->getQuads(), nullptr);
    EXPECT_EQ(s->getVertexBufferName(), 0u);
    vxV3F_C4B_T2F_Quad* quads = batch->getTextureAtlas()->getQuads();
    // The copy is the quad built before joining: particle (10, 10), size 4, so bl is (8, 8)
    // without the node offset.
    EXPECT_TRUE(sameCorner(quads[2].bl, 8, 8));  // copied at the system's atlas index

    // Drawn positions now include the node's position; a death collapses its quad.
    s->update(0);
    // The second particle at (20, 20) has bl (18, 18), plus the node's (1000, 0).
    EXPECT_TRUE(sameCorner(quads[3].bl, 1018, 18));
    s->particle(0)->timeToLive = 0.01f;
    s->update(0.1f);
    EXPECT_EQ(s->getParticleCount(), 1u);
    // The dead particle's quad at atlas slot 2 is filled with zeros, so it has no area.
    EXPECT_TRUE(sameCorner(quads[2].tr, 0, 0));
    EXPECT_EQ(s->particle(0)->atlasIndex, 1u);  // the survivor keeps its own quad
    EXPECT_TRUE(sameCorner(quads[3].bl, 1018, 18));

    // Leaving the batch allocates the system's own quads and buffer again and keeps the batch's
    // texture.
    s->setBatchNode(nullptr);
    EXPECT_NE(s->getQuads(), nullptr);
    EXPECT_NE(s->getVertexBufferName(), 0u);
    EXPECT_EQ(s->getTexture(), batch->getTexture());
    batch->release();
}

// Pixels. The system sits at the origin with the identity transform, so particle positions are
// surface pixels.

TEST_F(ParticleGLTest, SingleRedParticle) {
    // Resets draw state so the frame read back holds only this system's output on an opaque black
    // background.
    resetDrawState();
    QuadSystem* s = QuadSystem::make(1);
    s->setTexture(Texture::white());
    s->emit(400, 240, 20, vxc4f(1, 0, 0, 1));
    s->updateWithNoTime();
    s->visit();

    const Frame f = readFrame();
    // Size 20 at (400, 240) covers 390..410 by 230..250; the checked 16 × 16 block stays inside
    // the edges, and the two single pixels lie 5 pixels outside.
    EXPECT_TRUE(regionNear(f, 392, 232, 16, 16, RGBA{255, 0, 0, 255}));
    EXPECT_TRUE(pixelNear(f, 385, 240, RGBA{0, 0, 0, 255}));
    EXPECT_TRUE(pixelNear(f, 400, 255, RGBA{0, 0, 0, 255}));
}

TEST_F(ParticleGLTest, RotatedFourColourParticle) {
    resetDrawState();
    // Texture rows from the top: red, green / blue, white.
    const std::vector<unsigned char> pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    QuadSystem* s = QuadSystem::make(1);
    s->setTexture(Texture::make(2, 2, pixels));
    s->emit(400, 240, 40, vxc4f(1, 1, 1, 1), 90);
    s->updateWithNoTime();
    s->visit();

    // A quarter turn clockwise: the top-left texel lands at the top right, and so on round.
    const Frame f = readFrame();
    // Size 40 covers 380..420 by 220..260; each sample is 14 pixels from the centre in one
    // quadrant, with a tolerance of 8.
    EXPECT_TRUE(pixelNear(f, 414, 254, RGBA{255, 0, 0, 255}, 8));
    EXPECT_TRUE(pixelNear(f, 414, 226, RGBA{0, 255, 0, 255}, 8));
    EXPECT_TRUE(pixelNear(f, 386, 226, RGBA{255, 255, 255, 255}, 8));
    EXPECT_TRUE(pixelNear(f, 386, 254, RGBA{0, 0, 255, 255}, 8));
}

TEST_F(ParticleGLTest, AdditiveOverlapAddsColours) {
    resetDrawState();
    QuadSystem* s = QuadSystem::make(2);
    s->setTexture(Texture::white());
    s->setBlendAdditive(true);
    // Red covers x 380..400 and green 390..410, so x 390..400 holds both.
    s->emit(390, 240, 20, vxc4f(1, 0, 0, 1));
    s->emit(400, 240, 20, vxc4f(0, 1, 0, 1));
    s->updateWithNoTime();
    s->visit();

    const Frame f = readFrame();
    EXPECT_TRUE(regionNear(f, 382, 233, 6, 14, RGBA{255, 0, 0, 255}));
    // Additive blending adds red and green to give yellow in the overlap; the three regions sample
    // red alone, the overlap and green alone, all inside y 230..250.
    EXPECT_TRUE(regionNear(f, 392, 233, 6, 14, RGBA{255, 255, 0, 255}));
    EXPECT_TRUE(regionNear(f, 402, 233, 6, 14, RGBA{0, 255, 0, 255}));
}

TEST_F(ParticleGLTest, DeadParticlesQuadsAreNotDrawn) {
    resetDrawState();
    QuadSystem* s = QuadSystem::make(4);
    s->setTexture(Texture::white());
    s->emit(100, 100, 10, vxc4f(1, 1, 1, 1));
    s->emit(200, 100, 10, vxc4f(1, 1, 1, 1));
    s->updateWithNoTime();
    // The second quad keeps its old corners in the array after its particle dies.
    s->particle(1)->timeToLive = 0.01f;
    // The dead particle's slot drops out of the particle index, so the draw covers only the first
    // quad.
    s->update(0.1f);
    s->visit();

    const Frame f = readFrame();
    EXPECT_TRUE(pixelNear(f, 100, 100, RGBA{255, 255, 255, 255}));
    EXPECT_TRUE(pixelNear(f, 200, 100, RGBA{0, 0, 0, 255}));
}
