// Textures: pixel-format conversion, row alignment, size limits, every format on screen, text.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "VXConfiguration.h"
#include "VXDrawHelpers.h"
#include "VXGLSpy.h"
#include "VXPixels.h"
#include "VXTestGL.h"
#include "platform/VXFontDefinition.h"
#include "platform/VXImage.h"
#include "shaders/VXGLProgram.h"
#include "shaders/VXShaderCache.h"
#include "textures/VXTexture2D.h"

using namespace vexa;
using namespace vexa::testkit;

namespace {

/** Records what reaches glTexImage2D while installed, then forwards it to the driver. */
struct UploadRecorder {
    // One glTexImage2D call: its arguments, the pixel pointer kept for identity checks, and a copy
    // of the first bytesToKeep() bytes.
    struct Upload {
        GLint internalFormat = 0;
        GLsizei width = 0, height = 0;
        GLenum format = 0, type = 0;
        const void* pixels = nullptr;
        std::vector<uint8_t> bytes;  // the first bytes of the upload
    };
    // The hook is a plain GL function pointer and cannot capture anything, so its state lives in
    // these function-local statics, which every recorder shares.
    static std::vector<Upload>& uploads() {
        static std::vector<Upload> s;
        return s;
    }
    static size_t& bytesToKeep() {
        static size_t n = 0;
        return n;
    }
    static void GL_APIENTRY record(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                                   GLint border, GLenum format, GLenum type, const void* pixels) {
        Upload u;
        u.internalFormat = internalFormat;
        u.width = width, u.height = height, u.format = format, u.type = type, u.pixels = pixels;
        if (pixels) {
            const uint8_t* p = static_cast<const uint8_t*>(pixels);
            // Exactly bytesToKeep() bytes are copied, so the keep count must not exceed the size
            // of the upload; a null pixel pointer records no bytes.
            u.bytes.assign(p, p + bytesToKeep());
        }
        uploads().push_back(u);
        // Forwards through the driver table rather than vxgl, which now points back at this hook.
        vxglDriverTable().TexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
    }

    // Installing a recorder clears earlier uploads. Two live recorders would share one list, and
    // the first destructor would unhook both.
    explicit UploadRecorder(size_t keep) {
        uploads().clear();
        bytesToKeep() = keep;
        vxgl.TexImage2D = &record;
    }
    ~UploadRecorder() { vxgl.TexImage2D = vxglDriverTable().TexImage2D; }
};

// Wraps straight RGBA bytes as raw image data; the caller releases the returned image.
VXImage* rawImage(const std::vector<uint8_t>& rgba, int w, int h) {
    VXImage* image = new VXImage();
    EXPECT_TRUE(image->initWithImageData(rgba.data(), static_cast<long>(rgba.size()), VXImage::kFmtRawData, w, h));
    return image;
}

class Texture2DTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        resetDrawState();
        VXConfiguration::sharedConfiguration()->gatherGPUInfo();
    }
    void TearDown() override {
        // The default alpha pixel format is global state, so it is put back to RGBA8888 after
        // every test.
        VXTexture2D::setDefaultAlphaPixelFormat(kVXTexture2DPixelFormat_RGBA8888);
        resetDrawState();
        GLTest::TearDown();
    }

    /** Draws the texture with its own program over (100, 100)-(200, 200), first row on top. */
    static void drawTexture(VXTexture2D* texture) {
        QuadDesc q;
        q.x = 100, q.y = 100, q.w = 100, q.h = 100;
        // v0 = 1 and v1 = 0 flip the texture vertically, so image row 0 lands at the top of the
        // quad.
        q.v0 = 1, q.v1 = 0;
        // The quadrant checks expect each quarter of the quad to show a single texel colour.
        texture->setAliasTexParameters();
        vxGLBindTexture2D(texture->getName());
        drawQuad(texture->getShaderProgram(), q, kVXVertexAttribFlag_Position | kVXVertexAttribFlag_TexCoords);
    }

    // Samples a 40 × 40 block set 5 pixels inside each 50 × 50 quarter of the quad at (100,
    // 100)-(200, 200), keeping away from the seams between texels. Larger y is higher on screen,
    // so top-left sits at y 155.
    static void expectQuadrants(const Frame& f, RGBA tl, RGBA tr, RGBA bl, RGBA br, int tolerance) {
        EXPECT_TRUE(regionNear(f, 105, 155, 40, 40, tl, tolerance));
        EXPECT_TRUE(regionNear(f, 155, 155, 40, 40, tr, tolerance));
        EXPECT_TRUE(regionNear(f, 105, 105, 40, 40, bl, tolerance));
        EXPECT_TRUE(regionNear(f, 155, 105, 40, 40, br, tolerance));
    }
};

}  // namespace

TEST_F(Texture2DTest, OneRGBAPixelConvertsToEachSixteenBitFormat) {
    struct Case {
        VXTexture2DPixelFormat format;
        GLenum glFormat, glType;
        std::vector<uint8_t> expected;
    };
    // Lays a 16-bit value out as the two bytes a little-endian upload carries.
    auto le16 = [](uint16_t v) { return std::vector<uint8_t>{uint8_t(v & 0xFF), uint8_t(v >> 8)}; };
    // The source pixel is (255, 128, 15, 127), and each packed format keeps the high bits of every
    // channel. RGBA4444 keeps the nibbles F, 8, 0, 7, giving 0xF807. RGB565 keeps 31, 32 and 1,
    // giving 0xFC01. RGB5A1 keeps 31, 16, 1 and alpha bit 0, giving 0xFC02.
    const Case cases[] = {
        {kVXTexture2DPixelFormat_RGBA4444, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, le16(0xF807)},
        {kVXTexture2DPixelFormat_RGB5A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, le16(0xFC02)},
        {kVXTexture2DPixelFormat_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, le16(0xFC01)},
        {kVXTexture2DPixelFormat_A8, GL_ALPHA, GL_UNSIGNED_BYTE, {0x7F}},
        {kVXTexture2DPixelFormat_RGB888, GL_RGB, GL_UNSIGNED_BYTE, {0xFF, 0x80, 0x0F}},
        {kVXTexture2DPixelFormat_RGBA8888, GL_RGBA, GL_UNSIGNED_BYTE, {0xFF, 0x80, 0x0F, 0x7F}},
    };
    // One image serves every case; only the default alpha format changes between cases.
    VXImage* image = rawImage({0xFF, 0x80, 0x0F, 0x7F}, 1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        VXTexture2D::setDefaultAlphaPixelFormat(c.format);
        // The recorder keeps as many bytes as one expected pixel holds, from 1 to 4.
        UploadRecorder recorder(c.expected.size());
        VXTexture2D* texture = new VXTexture2D();
        ASSERT_TRUE(texture->initWithImage(image));
        ASSERT_EQ(recorder.uploads().size(), 1u);
        const auto& u = recorder.uploads()[0];
        EXPECT_EQ(u.format, c.glFormat);
        // OpenGL ES 2 needs the internal format to equal the format, so both are checked against
        // the same enum.
        EXPECT_EQ(u.internalFormat, static_cast<GLint>(c.glFormat));
        EXPECT_EQ(u.type, c.glType);
        EXPECT_EQ(u.bytes, c.expected);
        EXPECT_EQ(texture->getPixelFormat(), c.format);
        // Only RGBA8888 uploads the image's own bytes.
        EXPECT_EQ(u.pixels == image->getData(), c.format == kVXTexture2DPixelFormat_RGBA8888);
        texture->release();
    }
    image->release();
}

TEST_F(Texture2DTest, RowAlignmentFollowsTheBytesPerRow) {
    struct Case {
        VXTexture2DPixelFormat format;
        unsigned width;
        GLint alignment;
    };
    // The expected alignment is the largest of 8, 4, 2 and 1 that divides the row's byte count.
    // Examples: 1200 gives 8, 9 gives 1, 6 gives 2, RGBA4444 at width 4 (8 bytes) gives 8, and
    // AI88 at width 3 (6 bytes) gives 2.
    const Case cases[] = {
        {kVXTexture2DPixelFormat_RGBA8888, 300, 8},  // 1200 bytes
        {kVXTexture2DPixelFormat_RGBA8888, 1, 4},
        {kVXTexture2DPixelFormat_RGB888, 3, 1},  // 9 bytes: RGB888 counts 24 bits here
        {kVXTexture2DPixelFormat_RGB888, 2, 2},  // 6 bytes
        {kVXTexture2DPixelFormat_RGB888, 8, 8},  // 24 bytes
        {kVXTexture2DPixelFormat_RGB565, 1, 2},
        {kVXTexture2DPixelFormat_RGB565, 6, 4},  // 12 bytes
        {kVXTexture2DPixelFormat_A8, 3, 1},
        {kVXTexture2DPixelFormat_A8, 4, 4},
        {kVXTexture2DPixelFormat_AI88, 3, 2},
        {kVXTexture2DPixelFormat_RGBA4444, 4, 8},
    };
    // 2400 bytes covers the largest case, 300 RGBA8888 pixels over 2 rows.
    std::vector<uint8_t> zeros(300 * 4 * 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "format " << c.format << " width " << c.width);
        VXTexture2D* texture = new VXTexture2D();
        ASSERT_TRUE(texture->initWithData(zeros.data(), c.format, c.width, 2, VXSize(float(c.width), 2)));
        GLint alignment = 0;
        // The alignment is read back from GL right after each upload, so it shows what
        // initWithData set for that case.
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        EXPECT_EQ(alignment, c.alignment);
        texture->release();
    }
    // bitsPerPixelForFormat reports 32 bits for RGB888, while the alignment cases above count 24.
    EXPECT_EQ(VXTexture2D::bitsPerPixelForFormat(kVXTexture2DPixelFormat_RGB888), 32u);
    EXPECT_EQ(VXTexture2D::bitsPerPixelForFormat(kVXTexture2DPixelFormat_PVRTC2), 2u);
    EXPECT_EQ(VXTexture2D::bitsPerPixelForFormat(static_cast<VXTexture2DPixelFormat>(10)), ~0u);
}

TEST_F(Texture2DTest, ImageTextureHasTheImageSizeAndFlags) {
    std::vector<uint8_t> rgba(300 * 200 * 4, 0x80);
    VXImage* image = rawImage(rgba, 300, 200);
    VXTexture2D* texture = new VXTexture2D();
    ASSERT_TRUE(texture->initWithImage(image));
    EXPECT_EQ(texture->getPixelsWide(), 300u);
    EXPECT_EQ(texture->getPixelsHigh(), 200u);
    EXPECT_EQ(texture->getMaxS(), 1.0f);
    EXPECT_EQ(texture->getMaxT(), 1.0f);
    EXPECT_EQ(texture->getContentSizeInPixels().width, 300.0f);
    EXPECT_EQ(texture->getContentSizeInPixels().height, 200.0f);
    EXPECT_EQ(texture->getContentSize().width, 300.0f);  // content scale factor 1
    EXPECT_FALSE(texture->hasPremultipliedAlpha());  // raw pixels are straight
    EXPECT_FALSE(texture->hasMipmaps());
    EXPECT_NE(texture->getName(), 0u);
    EXPECT_EQ(texture->getShaderProgram(), VXShaderCache::sharedShaderCache()->programForKey(kVXShader_PositionTexture));
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    // 300 pixels × 4 bytes = 1200 bytes per row, which 8 divides.
    EXPECT_EQ(alignment, 8);
    texture->release();
    image->release();

    VXTexture2D* none = new VXTexture2D();
    EXPECT_FALSE(none->initWithImage(nullptr));
    none->release();

    // Asking for more pixels than the image holds would read past its buffer.
    VXImage* small = rawImage(std::vector<uint8_t>(16, 0xFF), 2, 2);
    VXTexture2D* tooLarge = new VXTexture2D();
    testing::internal::CaptureStdout();
    // 2 × 3 RGBA pixels need 24 bytes but the image holds 16. The call must return false, print a
    // message containing "refused" and leave the name at 0.
    EXPECT_FALSE(tooLarge->initPremultipliedATextureWithImage(small, 2, 3));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("refused"), std::string::npos);
    EXPECT_EQ(tooLarge->getName(), 0u);
    tooLarge->release();
    small->release();
}

TEST_F(Texture2DTest, ContentSmallerThanTheGLImageSetsMaxSAndT) {
    VXTexture2D* texture = new VXTexture2D();
    ASSERT_TRUE(texture->initWithData(nullptr, kVXTexture2DPixelFormat_RGBA8888, 64, 32, VXSize(48, 8)));
    EXPECT_FLOAT_EQ(texture->getMaxS(), 0.75f);
    EXPECT_FLOAT_EQ(texture->getMaxT(), 0.25f);
    texture->release();
}

TEST_F(Texture2DTest, MaximumTextureSizeIsTheLastSizeThatLoads) {
    const int max = VXConfiguration::sharedConfiguration()->getMaxTextureSize();
    ASSERT_GT(max, 0);
    ASSERT_LT(max, 65535) << "VXImage sizes are 16-bit";
    // extra 0 tries exactly the maximum, which must load; extra 1 tries one past it, which must
    // fail. A wide image and a tall image test each dimension on its own.
    for (int extra = 0; extra <= 1; ++extra) {
        const int width = max + extra;
        std::vector<uint8_t> row(static_cast<size_t>(width) * 4, 0xFF);
        VXImage* wide = rawImage(row, width, 1);
        VXImage* tall = rawImage(row, 1, width);
        VXTexture2D* a = new VXTexture2D();
        VXTexture2D* b = new VXTexture2D();
        GLSpy spy;
        EXPECT_EQ(a->initWithImage(wide), extra == 0) << width;
        EXPECT_EQ(b->initWithImage(tall), extra == 0) << width;
        if (extra) {
            EXPECT_EQ(spy.total(), 0);  // refused before any GL call
        }
        a->release();
        b->release();
        wide->release();
        tall->release();
    }
}

TEST_F(Texture2DTest, AnUploadGLRejectsFailsAndKeepsNoTexture) {
    const unsigned tooWide = static_cast<unsigned>(VXConfiguration::sharedConfiguration()->getMaxTextureSize()) + 1;
    VXTexture2D* texture = new VXTexture2D();
    testing::internal::CaptureStdout();
    // With null data, the oversized width reaches glTexImage2D and GL reports GL_INVALID_VALUE
    // (0x0501). Init must log it, return false and keep no texture name.
    const bool ok = texture->initWithData(nullptr, kVXTexture2DPixelFormat_RGBA8888, tooWide, 1, VXSize(1, 1));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(ok);
    EXPECT_EQ(texture->getName(), 0u);
    EXPECT_NE(log.find("OpenGL error 0x0501"), std::string::npos) << log;
    texture->release();
    // No error is left pending, so the GL error was read when it was logged.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Texture2DTest, ImageQuadrantsShowInEveryColourFormat) {
    // Rows in upload order: the first row, red then green, is the top once drawn.
    const std::vector<uint8_t> quadrants = {
        255, 0, 0, 255,  0, 255, 0, 255,      // top: red, green
        0, 0, 255, 255,  255, 255, 255, 255,  // bottom: blue, white
    };
    const VXTexture2DPixelFormat formats[] = {
        kVXTexture2DPixelFormat_RGBA8888, kVXTexture2DPixelFormat_RGB888,   kVXTexture2DPixelFormat_RGB565,
        kVXTexture2DPixelFormat_RGBA4444, kVXTexture2DPixelFormat_RGB5A1,
    };
    VXImage* image = rawImage(quadrants, 2, 2);
    for (VXTexture2DPixelFormat format : formats) {
        SCOPED_TRACE(format);
        VXTexture2D::setDefaultAlphaPixelFormat(format);
        VXTexture2D* texture = new VXTexture2D();
        ASSERT_TRUE(texture->initWithImage(image));
        glClear(GL_COLOR_BUFFER_BIT);
        drawTexture(texture);
        expectQuadrants(readFrame(), RGBA{255, 0, 0, 255}, RGBA{0, 255, 0, 255}, RGBA{0, 0, 255, 255},
                        RGBA{255, 255, 255, 255}, 1);
        texture->release();
    }
    image->release();
}

TEST_F(Texture2DTest, RawDataQuadrantsShowInTheSingleAndTwoChannelFormats) {
    // I8: luminance; AI88: luminance and alpha; A8: alpha only, blended over grey.
    const uint8_t i8[] = {255, 0, 64, 128};
    // Luminance and alpha pairs: (255, 255), (0, 255), (255, 0), (128, 255).
    const uint8_t ai88[] = {255, 255, 0, 255, 255, 0, 128, 255};
    const uint8_t a8[] = {255, 0, 128, 255};

    VXTexture2D* texture = new VXTexture2D();
    ASSERT_TRUE(texture->initWithData(i8, kVXTexture2DPixelFormat_I8, 2, 2, VXSize(2, 2)));
    drawTexture(texture);
    expectQuadrants(readFrame(), RGBA{255, 255, 255, 255}, RGBA{0, 0, 0, 255}, RGBA{64, 64, 64, 255},
                    RGBA{128, 128, 128, 255}, 1);
    texture->release();

    // This source-alpha blend function also stays in effect for the A8 draw below.
    vxGLBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blue background, so the fully transparent AI88 texel shows through as blue.
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    texture = new VXTexture2D();
    ASSERT_TRUE(texture->initWithData(ai88, kVXTexture2DPixelFormat_AI88, 2, 2, VXSize(2, 2)));
    drawTexture(texture);
    // bottom-left alpha 0 keeps the blue background
    expectQuadrants(readFrame(), RGBA{255, 255, 255, 255}, RGBA{0, 0, 0, 255}, RGBA{0, 0, 255, 255},
                    RGBA{128, 128, 128, 255}, 1);
    texture->release();

    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Alpha 128 over white leaves 255 × (1 − 128/255) = 127 in the bottom-left, and alpha 0 in the
    // top-right leaves the white untouched.
    texture = new VXTexture2D();
    ASSERT_TRUE(texture->initWithData(a8, kVXTexture2DPixelFormat_A8, 2, 2, VXSize(2, 2)));
    drawTexture(texture);
    // black texels at the texel's alpha over white
    expectQuadrants(readFrame(), RGBA{0, 0, 0, 255}, RGBA{255, 255, 255, 255}, RGBA{127, 127, 127, 255},
                    RGBA{0, 0, 0, 255}, 1);
    texture->release();
}

TEST_F(Texture2DTest, RenderedTextGivesAPremultipliedTexture) {
    vxFontDefinition definition;
    definition.m_fontName = "DejaVuSans";
    definition.m_fontSize = 24;
    VXTexture2D* texture = new VXTexture2D();
    ASSERT_TRUE(texture->initWithString("Vexa", &definition));
    EXPECT_TRUE(texture->hasPremultipliedAlpha());  // rendered text is premultiplied
    EXPECT_GT(texture->getPixelsWide(), 20u);
    EXPECT_GT(texture->getPixelsHigh(), 10u);
    texture->release();
}

TEST_F(Texture2DTest, TextIsPlacedByTheDefinitionsAlignments) {
    // Vertical centre and horizontal right: the glyph sits right of the middle, centred in height.
    vxFontDefinition definition;
    definition.m_fontName = "DejaVuSans";
    definition.m_fontSize = 20;
    definition.m_dimensions = VXSize(200, 100);
    definition.m_alignment = kVXTextAlignmentRight;
    definition.m_vertAlignment = kVXVerticalTextAlignmentCenter;
    definition.m_fontFillColor = {255, 255, 0};
    VXTexture2D* texture = new VXTexture2D();
    ASSERT_TRUE(texture->initWithString("H", &definition));
    // With m_dimensions set, the texture takes exactly that size rather than the size of the text.
    ASSERT_EQ(texture->getPixelsWide(), 200u);
    ASSERT_EQ(texture->getPixelsHigh(), 100u);

    QuadDesc q;
    // Drawn 200 × 100 from the quad's default origin and read back over the same area, so frame
    // pixels map one to one onto texels.
    q.w = 200, q.h = 100;
    q.v0 = 1, q.v1 = 0;
    vxGLBindTexture2D(texture->getName());
    drawQuad(texture->getShaderProgram(), q, kVXVertexAttribFlag_Position | kVXVertexAttribFlag_TexCoords);
    Frame f = readFrame(200, 100);
    int minX = 200, maxX = -1, minY = 100, maxY = -1;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            const RGBA c = f.at(x, y);
            // Picks yellow pixels: strong red and green with little blue. Faint antialiased edges
            // fall below the thresholds and are ignored.
            if (c.r > 128 && c.g > 128 && c.b < 64) {
                minX = std::min(minX, x), maxX = std::max(maxX, x);
                minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
        }
    }
    ASSERT_GE(maxX, 0) << "no glyph drawn";
    // Right alignment must put the glyph's left edge past x 150 of 200 and its right edge at 185
    // or more; the vertical midpoint must lie within 6 pixels of 50.
    EXPECT_GT(minX, 150);
    EXPECT_GE(maxX, 185);
    EXPECT_NEAR((minY + maxY) / 2.0, 50.0, 6.0);
    texture->release();

    // A vertical alignment value of 3 makes initWithString fail without creating a GL texture.
    definition.m_vertAlignment = static_cast<VXVerticalTextAlignment>(3);
    VXTexture2D* refused = new VXTexture2D();
    EXPECT_FALSE(refused->initWithString("H", &definition));
    EXPECT_EQ(refused->getName(), 0u);
    refused->release();

    VXTexture2D* nothing = new VXTexture2D();
    definition.m_vertAlignment = kVXVerticalTextAlignmentTop;
    // A null string fails as well.
    EXPECT_FALSE(nothing->initWithString(nullptr, &definition));
    nothing->release();
}
