// The texture atlas: index pattern, quad bookkeeping, capacity limits and drawing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "VXDirector.h"
#include "VXDrawHelpers.h"
#include "VXGLSpy.h"
#include "VXPixels.h"
#include "VXTestGL.h"
#include "foundation/VXAutoreleasePool.h"
#include "shaders/VXGLProgram.h"
#include "shaders/VXShaderCache.h"
#include "textures/VXTexture2D.h"
#include "textures/VXTextureAtlas.h"

using namespace vexa;
using namespace vexa::testkit;

namespace {

/** A quad over (x, y, w, h) in one colour; `tag` marks it for bookkeeping tests. */
vxV3F_C4B_T2F_Quad makeQuad(float x, float y, float w, float h, vxColor4B color = {255, 255, 255, 255}) {
    // Corners are in pixels, with tl and tr at y + h, and texture v is 0 at the top corners. The
    // memset zeroes any padding so whole quads can be compared byte by byte.
    vxV3F_C4B_T2F_Quad q;
    std::memset(&q, 0, sizeof(q));
    q.tl.vertices = {x, y + h, 0};
    q.bl.vertices = {x, y, 0};
    q.tr.vertices = {x + w, y + h, 0};
    q.br.vertices = {x + w, y, 0};
    q.tl.texCoords = {0, 0};
    q.bl.texCoords = {0, 1};
    q.tr.texCoords = {1, 0};
    q.br.texCoords = {1, 1};
    q.tl.colors = q.bl.colors = q.tr.colors = q.br.colors = color;
    return q;
}

// The tag is stored as the quad's x position and read back from bl, so the order of quads in the
// atlas shows up as a list of tags.
vxV3F_C4B_T2F_Quad tagged(float tag) { return makeQuad(tag, 0, 1, 1); }
float tagOf(const vxV3F_C4B_T2F_Quad& q) { return q.bl.vertices.x; }

std::vector<float> tags(VXTextureAtlas* atlas) {
    std::vector<float> out;
    vxV3F_C4B_T2F_Quad* quads = atlas->getQuads();
    // Reads only the first getTotalQuads() quads, not the whole capacity.
    for (unsigned i = 0; i < atlas->getTotalQuads(); ++i) out.push_back(tagOf(quads[i]));
    return out;
}

bool isZero(const vxV3F_C4B_T2F_Quad& q) {
    // Compares byte for byte against a value-initialised quad, so a slot counts as empty only if
    // every byte is zero.
    static const vxV3F_C4B_T2F_Quad zero = {};
    return std::memcmp(&q, &zero, sizeof(q)) == 0;
}

class TextureAtlasTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        resetDrawState();
        const unsigned char white[] = {255, 255, 255, 255};
        m_texture = new VXTexture2D();
        // A 1 × 1 white texture; the squares are checked against their vertex colours with zero
        // tolerance, so the texel must be pure white.
        ASSERT_TRUE(m_texture->initWithData(white, kVXTexture2DPixelFormat_RGBA8888, 1, 1, VXSize(1, 1)));
    }
    void TearDown() override {
        VX_SAFE_RELEASE(m_texture);
        // Popping the pool releases the atlases made by createWithTexture before the GL state is
        // reset.
        VXPoolManager::sharedPoolManager()->pop();
        resetDrawState();
        GLTest::TearDown();
    }

    VXTextureAtlas* atlas(unsigned capacity) {
        // The atlas is not retained here; it lives until TearDown pops the pool.
        VXTextureAtlas* a = VXTextureAtlas::createWithTexture(m_texture, capacity);
        EXPECT_NE(a, nullptr);
        return a;
    }

    /** Puts red, green and blue squares side by side into quads 0 to 2 and readies the
     *  program and blending to draw them. */
    void loadThreeQuads(VXTextureAtlas* a) {
        vxV3F_C4B_T2F_Quad red = makeQuad(100, 100, 50, 50, {255, 0, 0, 255});
        vxV3F_C4B_T2F_Quad green = makeQuad(200, 100, 50, 50, {0, 255, 0, 255});
        vxV3F_C4B_T2F_Quad blue = makeQuad(300, 100, 50, 50, {0, 0, 255, 255});
        a->updateQuad(&red, 0);
        a->updateQuad(&green, 1);
        a->updateQuad(&blue, 2);
        VXGLProgram* program = VXShaderCache::sharedShaderCache()->programForKey(kVXShader_PositionTextureColor);
        program->use();
        program->setUniformsForBuiltins();
        // GL_ONE, GL_ZERO writes the quad colours over the framebuffer unchanged, so exact colour
        // checks hold.
        vxGLBlendFunc(GL_ONE, GL_ZERO);
    }

    /** Draws the three squares through one atlas. */
    void drawThreeQuads(VXTextureAtlas* a) {
        loadThreeQuads(a);
        a->drawQuads();
    }

    void expectThreeSquares() {
        Frame f = readFrame();
        EXPECT_TRUE(regionNear(f, 100, 100, 50, 50, RGBA{255, 0, 0, 255}, 0));
        EXPECT_TRUE(regionNear(f, 200, 100, 50, 50, RGBA{0, 255, 0, 255}, 0));
        EXPECT_TRUE(regionNear(f, 300, 100, 50, 50, RGBA{0, 0, 255, 255}, 0));
        // A point between the red and green squares must stay black.
        EXPECT_TRUE(pixelNear(f, 175, 125, RGBA{0, 0, 0, 255}, 0));
    }

    VXTexture2D* m_texture = nullptr;
};

}  // namespace

TEST_F(TextureAtlasTest, EachQuadOwnsTwoTrianglesOfItsFourVertices) {
    VXTextureAtlas* a = atlas(2);
    // Quad i uses vertices 4i to 4i + 3, drawn as the triangles (4i, 4i+1, 4i+2) and (4i+3, 4i+2,
    // 4i+1).
    const unsigned short* idx = a->getIndices();
    EXPECT_EQ(std::vector<unsigned short>(idx, idx + 12),
              (std::vector<unsigned short>{0, 1, 2, 3, 2, 1, 4, 5, 6, 7, 6, 5}));
    EXPECT_EQ(a->getCapacity(), 2u);
    EXPECT_EQ(a->getTotalQuads(), 0u);
    EXPECT_EQ(a->getTexture(), m_texture);
    // A new atlas starts dirty, so its first draw uploads its quads.
    EXPECT_TRUE(a->isDirty());

    VXTextureAtlas* last = atlas(VXTextureAtlas::kMaxCapacity);
    // Index 6 × kMaxCapacity − 3 is the fourth corner of the last quad, vertex 4 × kMaxCapacity −
    // 1; its value of 65535 shows that the largest capacity fills the whole 16-bit index range.
    EXPECT_EQ(last->getIndices()[VXTextureAtlas::kMaxCapacity * 6 - 3], 65535);

    EXPECT_NE(atlas(0), nullptr);  // an empty atlas is valid
}

TEST_F(TextureAtlasTest, CapacitiesBeyondSixteenBitIndicesAreRefused) {
    testing::internal::CaptureStdout();
    VXTextureAtlas* tooBig = VXTextureAtlas::createWithTexture(m_texture, VXTextureAtlas::kMaxCapacity + 1);
    VXTextureAtlas* a = atlas(4);
    vxV3F_C4B_T2F_Quad q = tagged(1);
    a->updateQuad(&q, 0);
    const bool grown = a->resizeCapacity(VXTextureAtlas::kMaxCapacity + 1);
    // The output is captured only to keep the refusal messages out of the test log.
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(tooBig, nullptr);
    EXPECT_FALSE(grown);
    EXPECT_EQ(a->getCapacity(), 4u);
    // The failed resize keeps both the old capacity and the quad already written.
    EXPECT_EQ(tags(a), std::vector<float>{1});
}

TEST_F(TextureAtlasTest, UpdateInsertAndRemoveMoveWholeQuads) {
    VXTextureAtlas* a = atlas(10);
    vxV3F_C4B_T2F_Quad q = tagged(5);
    // Updating slot 5 of an empty atlas raises the total to 6, and slots 0 to 4 stay zeroed.
    a->updateQuad(&q, 5);
    EXPECT_EQ(a->getTotalQuads(), 6u);
    for (unsigned i = 0; i < 5; ++i) EXPECT_TRUE(isZero(a->getQuads()[i])) << i;

    a->removeAllQuads();
    vxV3F_C4B_T2F_Quad qa = tagged(1), qb = tagged(2), qc = tagged(3), qn = tagged(9);
    a->insertQuad(&qa, 0);
    a->insertQuad(&qb, 1);
    // Inserting at 0 shifts every existing quad one slot to the right.
    a->insertQuad(&qn, 0);
    EXPECT_EQ(tags(a), (std::vector<float>{9, 1, 2}));
    a->insertQuad(&qc, 3);  // at the end
    EXPECT_EQ(tags(a), (std::vector<float>{9, 1, 2, 3}));

    a->removeQuadAtIndex(0);
    EXPECT_EQ(tags(a), (std::vector<float>{1, 2, 3}));
    a->removeQuadAtIndex(2);
    EXPECT_EQ(tags(a), (std::vector<float>{1, 2}));

    a->increaseTotalQuadsWith(3);  // quads written through getQuads
    EXPECT_EQ(a->getTotalQuads(), 5u);
}

TEST_F(TextureAtlasTest, OutOfRangeIndicesAreRefused) {
    VXTextureAtlas* a = atlas(3);
    vxV3F_C4B_T2F_Quad q1 = tagged(1), q2 = tagged(2), q3 = tagged(3), q4 = tagged(4);
    testing::internal::CaptureStdout();
    a->updateQuad(&q1, 3);      // beyond the capacity
    a->insertQuad(&q1, 1);      // beyond the total
    a->removeQuadAtIndex(0);    // nothing in use
    a->insertQuad(&q1, 0);
    a->insertQuad(&q2, 1);
    a->insertQuad(&q3, 2);
    a->insertQuad(&q4, 0);      // full
    // 3 + 5 exceeds the capacity of 3, so the total stays at 3.
    a->increaseTotalQuadsWith(5);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(tags(a), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(a->getCapacity(), 3u);
    EXPECT_NE(log.find("refused"), std::string::npos);
}

TEST_F(TextureAtlasTest, ResizeKeepsTheQuadsThatFitAndZeroesNewOnes) {
    VXTextureAtlas* a = atlas(10);
    // Seven quads in use, tagged 1 to 7.
    for (unsigned i = 0; i < 7; ++i) {
        vxV3F_C4B_T2F_Quad q = tagged(float(i + 1));
        a->updateQuad(&q, i);
    }
    // Shrinking below the total drops the quads tagged 5 to 7 and lowers the total to 4.
    ASSERT_TRUE(a->resizeCapacity(4));
    EXPECT_EQ(a->getCapacity(), 4u);
    EXPECT_EQ(tags(a), (std::vector<float>{1, 2, 3, 4}));

    ASSERT_TRUE(a->resizeCapacity(10));
    EXPECT_EQ(a->getTotalQuads(), 4u);
    for (unsigned i = 4; i < 10; ++i) EXPECT_TRUE(isZero(a->getQuads()[i])) << i;
    const unsigned short* idx = a->getIndices();
    // Quad 9's indices follow the same pattern from vertex 36, so the index array is filled in for
    // the added slots too.
    EXPECT_EQ(std::vector<unsigned short>(idx + 54, idx + 60), (std::vector<unsigned short>{36, 37, 38, 39, 38, 37}));
    EXPECT_TRUE(a->isDirty());

    // Capacity 0 empties the atlas; growing again from there yields zeroed slots.
    ASSERT_TRUE(a->resizeCapacity(0));
    EXPECT_EQ(a->getTotalQuads(), 0u);
    ASSERT_TRUE(a->resizeCapacity(2));
    EXPECT_TRUE(isZero(a->getQuads()[1]));
}

TEST_F(TextureAtlasTest, DrawingNoQuadsMakesNoGLCall) {
    VXTextureAtlas* a = atlas(4);
    // g_uNumberOfDraws counts draw calls, and it must not move here.
    const unsigned drawsBefore = g_uNumberOfDraws;
    GLSpy spy;
    a->drawNumberOfQuads(0, 0);
    a->drawQuads();
    vxV3F_C4B_T2F_Quad q = tagged(1);
    a->updateQuad(&q, 0);
    a->removeAllQuads();
    a->drawQuads();  // dirty, but nothing in use
    EXPECT_EQ(spy.total(), 0);
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore);
}

TEST_F(TextureAtlasTest, ThreeQuadsDrawWithOneDrawCall) {
    ASSERT_NE(vxgl.GenVertexArraysOES, nullptr) << "Mesa offers vertex array objects";
    ASSERT_NE(vxgl.MapBufferOES, nullptr) << "Mesa offers buffer mapping";
    VXTextureAtlas* a = atlas(8);
    const unsigned drawsBefore = g_uNumberOfDraws;
    GLSpy spy;
    drawThreeQuads(a);
    // The first draw maps the buffer once to upload the dirty quads, binds the vertex array object
    // once, and covers all three quads with one indexed draw.
    EXPECT_EQ(spy.count("DrawElements"), 1);
    EXPECT_EQ(spy.count("MapBufferOES"), 1);
    EXPECT_EQ(spy.count("BindVertexArrayOES"), 1);
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore + 1);
    EXPECT_FALSE(a->isDirty());
    expectThreeSquares();

    // Unchanged quads are not uploaded again.
    spy.reset();
    a->drawQuads();
    EXPECT_EQ(spy.count("DrawElements"), 1);
    EXPECT_EQ(spy.count("BufferData"), 0);
    EXPECT_EQ(spy.count("MapBufferOES"), 0);
    EXPECT_EQ(spy.count("BindVertexArrayOES"), 0);

    // Client-array drawing afterwards unbinds the atlas's vertex array object first.
    spy.reset();
    vxGLEnableVertexAttribs(kVXVertexAttribFlag_Position);
    EXPECT_EQ(spy.count("BindVertexArrayOES"), 1);
}

TEST_F(TextureAtlasTest, DrawsAgainAfterTheKitResetsTheDrawState) {
    // The reset between two draws must leave the atlas's own vertex array object as it was:
    // switching attributes off while it is still bound would leave it with none to draw from.
    ASSERT_NE(vxgl.GenVertexArraysOES, nullptr) << "Mesa offers vertex array objects";
    VXTextureAtlas* a = atlas(3);
    drawThreeQuads(a);
    resetDrawState();
    drawThreeQuads(a);
    expectThreeSquares();
}

TEST_F(TextureAtlasTest, WithoutTheExtensionsPlainBuffersDrawTheSame) {
    // The dispatch table is copied here and restored after the block.
    const VXGLTable saved = vxgl;
    // The extension pointers are nulled before the atlas is created, so it must set itself up with
    // plain buffers.
    vxgl.GenVertexArraysOES = nullptr;
    vxgl.BindVertexArrayOES = nullptr;
    vxgl.DeleteVertexArraysOES = nullptr;
    vxgl.MapBufferOES = nullptr;
    vxgl.UnmapBufferOES = nullptr;
    {
        VXTextureAtlas* a = atlas(8);
        GLSpy spy;  // installs the driver's table: keep the extensions hidden from the atlas
        vxgl.GenVertexArraysOES = nullptr;
        vxgl.BindVertexArrayOES = nullptr;
        vxgl.DeleteVertexArraysOES = nullptr;
        vxgl.MapBufferOES = nullptr;
        vxgl.UnmapBufferOES = nullptr;
        drawThreeQuads(a);
        EXPECT_EQ(spy.count("DrawElements"), 1);
        // Without buffer mapping, the quads go up in a single BufferSubData.
        EXPECT_EQ(spy.count("BufferSubData"), 1);
        expectThreeSquares();

        // Nothing stays bound that would break client-side arrays.
        GLint arrayBuffer = -1, elementBuffer = -1;
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &elementBuffer);
        EXPECT_EQ(arrayBuffer, 0);
        EXPECT_EQ(elementBuffer, 0);
        VXPoolManager::sharedPoolManager()->pop();  // the atlas goes while the extensions are hidden
    }
    vxgl = saved;
}

TEST_F(TextureAtlasTest, EveryDrawFindsItsQuadsInTheVertexBuffer) {
    VXTextureAtlas* a = atlas(8);
    loadThreeQuads(a);

    // Drawing one quad uploads only that one and clears the dirty flag ...
    a->drawNumberOfQuads(1, 0);
    Frame f = readFrame();
    EXPECT_TRUE(regionNear(f, 100, 100, 50, 50, RGBA{255, 0, 0, 255}, 0));
    // (225, 125) lies inside the green square's area, which this draw left out.
    EXPECT_TRUE(pixelNear(f, 225, 125, RGBA{0, 0, 0, 255}, 0));
    EXPECT_FALSE(a->isDirty());

    // ... so drawing all three afterwards must upload again, though nothing changed.
    glClear(GL_COLOR_BUFFER_BIT);
    a->drawQuads();
    expectThreeSquares();
    // The re-upload must leave no GL error behind.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // A draw starting past quad 0 addresses the quads at their own slots.
    glClear(GL_COLOR_BUFFER_BIT);
    a->getQuads();  // dirty again
    // One quad starting at index 1: only green appears, and the red and blue areas stay black.
    a->drawNumberOfQuads(1, 1);
    f = readFrame();
    EXPECT_TRUE(regionNear(f, 200, 100, 50, 50, RGBA{0, 255, 0, 255}, 0));
    EXPECT_TRUE(pixelNear(f, 125, 125, RGBA{0, 0, 0, 255}, 0));
    EXPECT_TRUE(pixelNear(f, 325, 125, RGBA{0, 0, 0, 255}, 0));

    testing::internal::CaptureStdout();
    GLSpy spy;
    a->drawNumberOfQuads(2, 7);  // past the capacity
    // 0 + 9 also exceeds the capacity of 8.
    a->drawNumberOfQuads(9, 0);
    testing::internal::GetCapturedStdout();
    // Neither out-of-range call reaches DrawElements.
    EXPECT_EQ(spy.count("DrawElements"), 0);
}
