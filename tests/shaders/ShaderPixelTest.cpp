// What each built-in program draws, read back from the frame.
#include <gtest/gtest.h>

#include "VXDrawHelpers.h"
#include "VXPixels.h"
#include "VXTestGL.h"
#include "shaders/VXGLProgram.h"
#include "shaders/VXShaderCache.h"
#include "shaders/vxGLStateCache.h"
#include "textures/VXTexture2D.h"

using namespace vexa;
using namespace vexa::testkit;

namespace {

// Expected colours as 8-bit RGBA.
const RGBA kRed{255, 0, 0, 255};
const RGBA kGreen{0, 255, 0, 255};
const RGBA kBlue{0, 0, 255, 255};
const RGBA kWhite{255, 255, 255, 255};
// The test surface has no alpha channel: every pixel reads back opaque.
const RGBA kBlack{0, 0, 0, 255};

// Resets draw state before and after each test, and releases whatever textures the test made in
// its two members.
class ShaderPixelTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        resetDrawState();
    }
    void TearDown() override {
        // Works when the test made no texture, so the member is still null.
        VX_SAFE_RELEASE(m_texture);
        VX_SAFE_RELEASE(m_mask);
        resetDrawState();
        GLTest::TearDown();
    }

    // On a missing key, the failure names that key and null is returned; the test carries on and
    // fails later.
    static VXGLProgram* program(const char* key) {
        VXGLProgram* p = VXShaderCache::sharedShaderCache()->programForKey(key);
        EXPECT_NE(p, nullptr) << key;
        return p;
    }

    /** A nearest-sampled RGBA texture; `texels` rows from the top. */
    static VXTexture2D* makeTexture(const unsigned char* texels, unsigned w, unsigned h,
                                    VXTexture2DPixelFormat format = kVXTexture2DPixelFormat_RGBA8888) {
        VXTexture2D* t = new VXTexture2D();
        // The content size equals the pixel size, so texture coordinates 0 to 1 span exactly the
        // given texels.
        EXPECT_TRUE(t->initWithData(texels, format, w, h, VXSize(float(w), float(h))));
        // Nearest sampling makes each texel of a 2 x 2 texture fill a whole quadrant, with no
        // blending at the edges.
        t->setAliasTexParameters();
        return t;
    }

    /** A 100 x 100 quad at (100, 100) showing the texture's first row at its top. */
    static QuadDesc texturedQuad() {
        QuadDesc q;
        q.x = 100, q.y = 100, q.w = 100, q.h = 100;
        // v runs from 1 at the bottom to 0 at the top, which flips the texture so its first row,
        // for example kQuadrants' red and green, ends up at the top.
        q.v0 = 1, q.v1 = 0;
        return q;
    }

    /** Quadrants of the textured quad: top-left, top-right, bottom-left, bottom-right. */
    static void expectQuadrants(const Frame& f, RGBA tl, RGBA tr, RGBA bl, RGBA br, int tolerance = 2) {
        // Each 40 x 40 sample starts 5 px inside a quadrant of the quad spanning 100 to 200, so it
        // stays clear of the boundary at 150. y grows upward, so y 155 is the top half.
        EXPECT_TRUE(regionNear(f, 105, 155, 40, 40, tl, tolerance));
        EXPECT_TRUE(regionNear(f, 155, 155, 40, 40, tr, tolerance));
        EXPECT_TRUE(regionNear(f, 105, 105, 40, 40, bl, tolerance));
        EXPECT_TRUE(regionNear(f, 155, 105, 40, 40, br, tolerance));
    }

    VXTexture2D* m_texture = nullptr;
    VXTexture2D* m_mask = nullptr;
};

// Two rows of two RGBA texels, top row first.
const unsigned char kQuadrants[] = {
    255, 0, 0, 255,  0, 255, 0, 255,      // top: red, green
    0, 0, 255, 255,  255, 255, 255, 255,  // bottom: blue, white
};

}  // namespace

TEST_F(ShaderPixelTest, PositionColorInterpolatesVertexColours) {
    QuadDesc q;
    q.x = 0, q.y = 0, q.w = 200, q.h = 100;
    q.colors[0] = {255, 0, 0, 255};  // bottom-left
    q.colors[1] = {255, 0, 0, 255};  // bottom-right
    q.colors[2] = {0, 0, 255, 255};  // top-left
    q.colors[3] = {0, 0, 255, 255};  // top-right
    // The bottom edge is red and the top edge is blue. Row 0 should be red, row 99 blue, and row
    // 50 about halfway (127, 0, 127). x 201 lies past the 200-wide quad, so it stays cleared
    // black.
    drawQuad(program(kVXShader_PositionColor), q, kVXVertexAttribFlag_Position | kVXVertexAttribFlag_Color);
    Frame f = readFrame();
    EXPECT_TRUE(pixelNear(f, 100, 0, kRed, 4));
    EXPECT_TRUE(pixelNear(f, 100, 99, kBlue, 4));
    EXPECT_TRUE(pixelNear(f, 100, 50, RGBA{127, 0, 127, 255}, 4));
    EXPECT_TRUE(pixelNear(f, 201, 50, kBlack, 0));
}

TEST_F(ShaderPixelTest, PositionTextureShowsTheTexels) {
    m_texture = makeTexture(kQuadrants, 2, 2);
    vxGLBindTexture2D(m_texture->getName());
    drawQuad(program(kVXShader_PositionTexture), texturedQuad(),
             kVXVertexAttribFlag_Position | kVXVertexAttribFlag_TexCoords);
    expectQuadrants(readFrame(), kRed, kGreen, kBlue, kWhite);
}

TEST_F(ShaderPixelTest, PositionTextureColorMultipliesByVertexColour) {
    m_texture = makeTexture(kQuadrants, 2, 2);
    vxGLBindTexture2D(m_texture->getName());
    QuadDesc q = texturedQuad();
    // The vertex colour (1, 0.5, 0) times each texel gives red to red, green to (0, 128, 0), blue
    // to black, and white to (255, 128, 0).
    for (vxColor4B& c : q.colors) c = {255, 128, 0, 255};
    drawQuad(program(kVXShader_PositionTextureColor), q);
    expectQuadrants(readFrame(), kRed, RGBA{0, 128, 0, 255}, RGBA{0, 0, 0, 255}, RGBA{255, 128, 0, 255});
}

TEST_F(ShaderPixelTest, AlphaTestDiscardsAlphaAtOrBelowTheThreshold) {
    const unsigned char texels[] = {
        255, 255, 255, 0x66,  255, 255, 255, 0x99,  // alpha 0.4 | 0.6
        255, 255, 255, 0x66,  255, 255, 255, 0x99,
    };
    m_texture = makeTexture(texels, 2, 2);
    // Clears to red, so discarded fragments leave red, which is checked exactly with tolerance 0.
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    VXGLProgram* p = program(kVXShader_PositionTextureColorAlphaTest);
    p->use();
    // The uniform is set after use() on that program, with a threshold of 0.5. Texel alpha 0x66
    // (0.4) is discarded and 0x99 (0.6) is drawn.
    p->setUniformLocationWith1f(p->getUniformLocationForName(kVXUniformAlphaTestValue), 0.5f);
    vxGLBindTexture2D(m_texture->getName());
    QuadDesc q = texturedQuad();
    for (vxColor4B& c : q.colors) c = {0, 255, 0, 255};
    drawQuad(p, q);
    Frame f = readFrame();
    EXPECT_TRUE(regionNear(f, 105, 105, 40, 90, kRed, 0));  // discarded: background kept
    // Each 40 x 90 strip covers both rows of one column. The right column draws the green vertex
    // colour times the white texel.
    EXPECT_TRUE(regionNear(f, 155, 105, 40, 90, kGreen, 2));
}

TEST_F(ShaderPixelTest, PositionTextureUColorMultipliesByTheUniform) {
    m_texture = makeTexture(kQuadrants, 2, 2);
    VXGLProgram* p = program(kVXShader_PositionTexture_uColor);
    p->use();
    // u_color (0.5, 1, 0, 1) times each texel gives red to (128, 0, 0), green to green, blue to
    // black, and white to (128, 255, 0).
    p->setUniformLocationWith4f(p->getUniformLocationForName("u_color"), 0.5f, 1.0f, 0.0f, 1.0f);
    vxGLBindTexture2D(m_texture->getName());
    drawQuad(p, texturedQuad(), kVXVertexAttribFlag_Position | kVXVertexAttribFlag_TexCoords);
    expectQuadrants(readFrame(), RGBA{128, 0, 0, 255}, kGreen, RGBA{0, 0, 0, 255}, RGBA{128, 255, 0, 255});
}

TEST_F(ShaderPixelTest, A8ColorTakesColourFromVerticesAndAlphaFromTheTexture) {
    // One alpha byte per texel, top row first: 255 and 0, then 128 and 64.
    const unsigned char alphas[] = {255, 0, 128, 64};
    m_texture = makeTexture(alphas, 2, 2, kVXTexture2DPixelFormat_A8);
    // With SRC_ALPHA blending over the black clear, cyan is scaled by each alpha. For example, 128
    // gives (0, 128, 128).
    vxGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    vxGLBindTexture2D(m_texture->getName());
    QuadDesc q = texturedQuad();
    for (vxColor4B& c : q.colors) c = {0, 255, 255, 255};
    drawQuad(program(kVXShader_PositionTextureA8Color), q);
    Frame f = readFrame();
    EXPECT_TRUE(regionNear(f, 105, 155, 40, 40, RGBA{0, 255, 255, 255}, 2));
    EXPECT_TRUE(regionNear(f, 155, 155, 40, 40, kBlack, 2));
    EXPECT_TRUE(regionNear(f, 105, 105, 40, 40, RGBA{0, 128, 128, 255}, 2));
    EXPECT_TRUE(regionNear(f, 155, 105, 40, 40, RGBA{0, 64, 64, 255}, 2));
}

TEST_F(ShaderPixelTest, PositionUColorFillsWithTheUniformAndSizesPoints) {
    VXGLProgram* p = program(kVXShader_Position_uColor);
    p->use();
    p->setUniformLocationWith4f(p->getUniformLocationForName("u_color"), 1.0f, 1.0f, 0.0f, 1.0f);
    // A point size of 9 is used for the single point drawn below.
    p->setUniformLocationWith1f(p->getUniformLocationForName("u_pointSize"), 9.0f);
    QuadDesc q;
    q.x = 10, q.y = 10, q.w = 50, q.h = 50;
    drawQuad(p, q, kVXVertexAttribFlag_Position);

    const GLfloat point[] = {300.5f, 300.5f};
    // Reuses the program and position array that drawQuad left enabled, and feeds a client-side
    // position for one point.
    glVertexAttribPointer(kVXVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, point);
    glDrawArrays(GL_POINTS, 0, 1);

    Frame f = readFrame();
    EXPECT_TRUE(regionNear(f, 10, 10, 50, 50, RGBA{255, 255, 0, 255}, 0));
    // A 9 px point centred at 300.5 covers roughly 296 to 305, so 297 to 303 is inside it and 290
    // is not.
    EXPECT_TRUE(regionNear(f, 297, 297, 7, 7, RGBA{255, 255, 0, 255}, 0));
    EXPECT_TRUE(pixelNear(f, 290, 300, kBlack, 0));
}

TEST_F(ShaderPixelTest, LengthTextureDrawsAPremultipliedDisc) {
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    QuadDesc q;
    q.x = 100, q.y = 100, q.w = 200, q.h = 200;
    // Texture coordinates run from -1 to 1, so the disc edge lies where u² + v² reaches 1,
    // touching the quad's edge midpoints.
    q.u0 = -1, q.v0 = -1, q.u1 = 1, q.v1 = 1;
    for (vxColor4B& c : q.colors) c = {255, 255, 0, 128};
    drawQuad(program(kVXShader_PositionLengthTextureColor), q);
    Frame f = readFrame();
    // The vertex colour (255, 255, 0) times its alpha of 128 gives (128, 128, 0). The background
    // blue does not show through inside.
    const RGBA inside{128, 128, 0, 255};  // premultiplied
    EXPECT_TRUE(regionNear(f, 180, 180, 40, 40, inside, 2));  // centre
    // At the middle of the bottom edge, the distance from the centre is about 0.98, which is still
    // inside the disc.
    EXPECT_TRUE(pixelNear(f, 200, 102, inside, 2));             // just inside the bottom edge
    // At the corners the distance is about 1.4, so the quad writes transparent black, which reads
    // back opaque on this surface.
    EXPECT_TRUE(pixelNear(f, 102, 102, kBlack, 0));   // corner: transparent black written
    EXPECT_TRUE(pixelNear(f, 297, 297, kBlack, 0));
    EXPECT_TRUE(pixelNear(f, 50, 50, kBlue, 0));                // outside the quad untouched
}

TEST_F(ShaderPixelTest, ControlSwitchTakesAlphaFromTheMask) {
    m_texture = makeTexture(kQuadrants, 2, 2);
    const unsigned char maskTexels[] = {
        0, 0, 0, 255,  0, 0, 0, 0,
        0, 0, 0, 255,  0, 0, 0, 0,
    };
    m_mask = makeTexture(maskTexels, 2, 2);
    VXGLProgram* p = program(kVXShader_ControlSwitch);
    p->use();
    // The two samplers are tied to units 0 and 1, which must match the units the textures are
    // bound to below.
    p->setUniformLocationWith1i(p->getUniformLocationForName("u_texture"), 0);
    p->setUniformLocationWith1i(p->getUniformLocationForName("u_mask"), 1);
    vxGLBindTexture2DN(0, m_texture->getName());
    vxGLBindTexture2DN(1, m_mask->getName());
    // Blending is on, so a mask alpha of 0 in the right column lets the grey clear show through.
    vxGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClearColor(0.5f, 0.5f, 0.5f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    drawQuad(p, texturedQuad());
    const RGBA grey{128, 128, 128, 255};
    expectQuadrants(readFrame(), kRed, grey, kBlue, grey);
    // Unbinds unit 1 through the cache so the mask does not stay bound there for later draws.
    vxGLBindTexture2DN(1, 0);
}
