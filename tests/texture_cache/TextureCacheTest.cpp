// The texture cache with real files in a temporary bundle: routing by name, one decode per
// file, PVR files (plain, gzip- and container-packed) drawn and read back, malformed files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextureDrawing.h"
#include "TextureFixtures.h"
#include "VXConfiguration.h"
#include "VXGLSpy.h"
#include "VXPixels.h"
#include "VXTempDirs.h"
#include "VXTestGL.h"
#include "platform/VXFileUtils.h"
#include "platform/VXImage.h"
#include "platform/linux/VXLaunchOptions.h"
#include "shaders/VXShaderCache.h"
#include "shaders/vxGLStateCache.h"
#include "textures/VXTexture2D.h"
#include "textures/VXTextureCache.h"

using namespace vexa;
using namespace vexa::testkit;

namespace {

// Reference colours for the quadrant checks; each must match within the tolerance given at each
// check.
const RGBA kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255}, kWhite{255, 255, 255, 255};

// 2 × 2 pixels, rows from the top: red, green / blue, white.
std::string quadrantPixels() {
    // Row-major with the top row first, one RGBA pixel each: 16 bytes in all.
    return fixtures::rgbaPixels(1, 255, 0, 0, 255) + fixtures::rgbaPixels(1, 0, 255, 0, 255) +
           fixtures::rgbaPixels(1, 0, 0, 255, 255) + fixtures::rgbaPixels(1, 255, 255, 255, 255);
}

// The same pixels as RGBA4444 and RGB565 (little-endian 16-bit values).
std::string quadrantPixels16(bool rgb565) {
    // In quadrant order: red, green, blue, white.
    const uint16_t values[] = {
        static_cast<uint16_t>(rgb565 ? 0xF800 : 0xF00F), static_cast<uint16_t>(rgb565 ? 0x07E0 : 0x0F0F),
        static_cast<uint16_t>(rgb565 ? 0x001F : 0x00FF), static_cast<uint16_t>(rgb565 ? 0xFFFF : 0xFFFF)};
    std::string s;
    // Low byte first, then high byte, for each value.
    for (uint16_t v : values) s += {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
    return s;
}

class TextureCacheTest : public GLTest {
protected:
    // Points the bundle, data and cache directories at fresh temporary ones, and restarts file
    // utils and the texture cache so nothing from an earlier test is found. GPU info is gathered
    // so the extension and max-size queries used below answer for this context.
    void SetUp() override {
        GLTest::SetUp();
        resetTextureDrawing();
        saved = VXLaunchOptions::shared();
        VXLaunchOptions::shared().bundleDir = dirs.bundle();
        VXLaunchOptions::shared().dataDir = dirs.root();
        VXLaunchOptions::shared().cacheDir = dirs.caches();
        VXFileUtils::purgeFileUtils();
        VXConfiguration::sharedConfiguration()->gatherGPUInfo();
        VXTextureCache::purgeSharedTextureCache();
        cache = VXTextureCache::sharedTextureCache();
    }
    // Caches are purged before the saved launch options come back, so no texture or path outlives
    // its temporary directory.
    void TearDown() override {
        VXTextureCache::purgeSharedTextureCache();
        VXFileUtils::purgeFileUtils();
        VXLaunchOptions::shared() = saved;
        resetTextureDrawing();
        GLTest::TearDown();
    }

    // Writes under the temporary bundle directory, where addImage looks up bare names.
    void put(const std::string& name, const std::string& bytes) { dirs.write("bundle/" + name, bytes); }

    void draw(VXTexture2D* texture, float x, float y, float w, float h) {
        // A failed ASSERT returns only from this helper, so the calling test goes on.
        ASSERT_TRUE(drawTextureUpright(texture, x, y, w, h));
    }

    // Draws a 2 × 2 quadrant texture at 100 × 100 and checks each quadrant's centre.
    void expectQuadrants(VXTexture2D* texture, const char* what) {
        SCOPED_TRACE(what);
        glClear(GL_COLOR_BUFFER_BIT);
        draw(texture, 100, 100, 100, 100);
        Frame frame = readFrame();
        // Quadrant centres with y counted upward: the top row sits at y = 175 inside the 100 to
        // 200 square.
        EXPECT_TRUE(pixelNear(frame, 125, 175, kRed, 8));    // top left
        EXPECT_TRUE(pixelNear(frame, 175, 175, kGreen, 8));  // top right
        EXPECT_TRUE(pixelNear(frame, 125, 125, kBlue, 8));   // bottom left
        EXPECT_TRUE(pixelNear(frame, 175, 125, kWhite, 8));  // bottom right
    }

    TempDirs dirs;
    VXLaunchOptions saved;
    VXTextureCache* cache = nullptr;
};

}  // namespace

TEST_F(TextureCacheTest, SameFileTwiceIsOneDecodeAndOneTexture) {
    put("a.png", fixtures::png(2, 2, quadrantPixels()));
    // The spy counts GL upload calls from here on, so a second decode would show as a second
    // TexImage2D.
    GLSpy spy;
    VXTexture2D* first = cache->addImage("a.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(spy.count("TexImage2D"), 1);
    EXPECT_EQ(cache->addImage("a.png"), first);
    // The full path maps to the same entry as the bare name, still without a new upload.
    EXPECT_EQ(cache->addImage((dirs.bundle() + "a.png").c_str()), first);  // same full path
    EXPECT_EQ(cache->textureForKey("a.png"), first);
    EXPECT_EQ(spy.count("TexImage2D"), 1);
    // The cache holds the only reference, and lookups do not add one.
    EXPECT_EQ(first->retainCount(), 1u);  // the cache holds the only reference
    expectQuadrants(first, "png");
}

TEST_F(TextureCacheTest, TheLoaderFollowsTheName) {
    const std::string png = fixtures::png(2, 2, quadrantPixels());
    const std::string webp = fixtures::webp(2, 2, quadrantPixels());
    const std::string pvr = fixtures::pvrV2(2, 2, 0x12, quadrantPixels());
    // One ETC1 block: both base colours (15, 0, 0), table 0, every pixel index 0 (+2).
    const std::string pkm = std::string("PKM 10\0\0\0\4\0\4\0\2\0\2", 16) + std::string("\xFF\0\0\0\0\0\0\0", 8);
    // Whether the .pkm case should load depends on the context's ETC1 support.
    const bool etc1 =
        VXConfiguration::sharedConfiguration()->checkForGLExtension("GL_OES_compressed_ETC1_RGB8_texture");
    struct Case {
        const char* name;
        std::string bytes;
        bool loads;
    } cases[] = {
        {"Icon.PNG", png, true},
        {"photo.JPEG", fixtures::jpeg(4, 4, 0, 0, 255), true},
        {"x.webp", webp, true},
        {"webp-named.png", webp, false},  // decoded as PNG, which WebP bytes are not
        {"x.bmp", png, true},             // no known extension: the bytes decide
        {"sheet.pvr.ccz", fixtures::ccz(pvr), true},
        {"sheet.pvr.gz", fixtures::deflate(pvr, true), true},
        {"packed.pvr", fixtures::ccz(pvr), false},  // a PVR name reads the bytes as they are
        {"image.pvr.png", pvr, true},               // ".pvr" anywhere wins over ".png"
        {"tile.pkm", pkm, etc1},
        {"image.pkm.png", png, false},  // ".pkm" goes to the ETC reader
    };
    for (const Case& c : cases) {
        put(c.name, c.bytes);
        VXTexture2D* texture = cache->addImage(c.name);
        EXPECT_EQ(texture != nullptr, c.loads) << c.name;
        // The key holds whatever addImage returned, so a failed load leaves nothing under its
        // name.
        EXPECT_EQ(cache->textureForKey(c.name), texture) << c.name;
    }
    expectQuadrants(cache->textureForKey("x.webp"), "webp");
    expectQuadrants(cache->textureForKey("sheet.pvr.ccz"), "pvr.ccz");
    expectQuadrants(cache->textureForKey("sheet.pvr.gz"), "pvr.gz");
    EXPECT_TRUE(cache->textureForKey("sheet.pvr.ccz")->getShaderProgram() != nullptr);
    if (etc1) {
        VXTexture2D* etc = cache->textureForKey("tile.pkm");
        EXPECT_EQ(etc->getContentSizeInPixels().width, 2.0f);
        EXPECT_TRUE(etc->hasPremultipliedAlpha());
        glClear(GL_COLOR_BUFFER_BIT);
        draw(etc, 10, 10, 20, 20);
        // Checked away from the edges of the 20-pixel square, 2 pixels in on each side.
        EXPECT_TRUE(regionNear(readFrame(), 12, 12, 16, 16, RGBA{255, 2, 2, 255}, 3));
    }
    // Empty, null and missing names all give null rather than a texture.
    EXPECT_EQ(cache->addImage(""), nullptr);
    EXPECT_EQ(cache->addImage(nullptr), nullptr);
    EXPECT_EQ(cache->addImage("missing.png"), nullptr);
}

TEST_F(TextureCacheTest, UncompressedPVRFilesDrawWithTheirColours) {
    struct Case {
        const char* name;
        std::string file;
        VXTexture2DPixelFormat format;
    } cases[] = {
        {"v2-rgba8888.pvr", fixtures::pvrV2(2, 2, 0x12, quadrantPixels()), kVXTexture2DPixelFormat_RGBA8888},
        {"v2-rgba4444.pvr.ccz", fixtures::ccz(fixtures::pvrV2(2, 2, 0x10, quadrantPixels16(false))),
         kVXTexture2DPixelFormat_RGBA4444},
        {"v3-rgb565.pvr", fixtures::pvrV3(fixtures::kV3RGB565, 2, 2, 1, quadrantPixels16(true), "meta"),
         kVXTexture2DPixelFormat_RGB565},
        {"v3-rgba8888.pvr.ccz", fixtures::ccz(fixtures::pvrV3(fixtures::kV3RGBA8888, 2, 2, 1, quadrantPixels())),
         kVXTexture2DPixelFormat_RGBA8888},
    };
    for (const Case& c : cases) {
        put(c.name, c.file);
        VXTexture2D* texture = cache->addImage(c.name);
        ASSERT_NE(texture, nullptr) << c.name;
        EXPECT_EQ(texture->getPixelFormat(), c.format) << c.name;
        EXPECT_EQ(texture->getPixelsWide(), 2u);
        EXPECT_EQ(texture->getPixelsHigh(), 2u);
        // A 2 × 2 image fills its texture, so the largest s coordinate is 1.
        EXPECT_EQ(texture->getMaxS(), 1.0f);
        EXPECT_FALSE(texture->hasMipmaps());
        expectQuadrants(texture, c.name);
    }
}

TEST_F(TextureCacheTest, MipmappedPVRDrawnAtHalfSizeShowsLevelOne) {
    // Level 0: 2 × 2 red; level 1: 1 × 1 green.
    put("mip.pvr", fixtures::pvrV3(fixtures::kV3RGBA8888, 2, 2, 2,
                                   fixtures::rgbaPixels(4, 255, 0, 0, 255) + fixtures::rgbaPixels(1, 0, 255, 0, 255)));
    VXTexture2D* texture = cache->addImage("mip.pvr");
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->hasMipmaps());
    draw(texture, 10, 10, 2, 2);  // full size
    // Drawn at 1 × 1 from a 2 × 2 base, the sampler should read level 1, the green pixel.
    draw(texture, 20, 20, 1, 1);  // half size
    Frame frame = readFrame();
    EXPECT_TRUE(regionNear(frame, 10, 10, 2, 2, kRed, 2));
    EXPECT_TRUE(pixelNear(frame, 20, 20, kGreen, 2));
}

TEST_F(TextureCacheTest, MalformedPVRAndContainerFilesLoadNothing) {
    const std::string pvr = fixtures::pvrV2(2, 2, 0x12, quadrantPixels());
    std::string badSignature = fixtures::ccz(pvr);
    // Alters one byte of the container's leading signature.
    badSignature[3] = 'p';
    std::string truncatedStream = fixtures::ccz(pvr);
    // Cuts the last 6 bytes off the compressed stream.
    truncatedStream.resize(truncatedStream.size() - 6);
    const struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty.pvr", ""},
        {"short.pvr", pvr.substr(0, 40)},
        {"data-past-end.pvr", fixtures::pvrV2(2, 2, 0x12, 4096, quadrantPixels())},
        {"levels-17.pvr", fixtures::pvrV3(fixtures::kV3A8, 1, 1, 17, std::string(68, 'x'))},
        {"meta-past-end.pvr", fixtures::pvrV3(fixtures::kV3A8, 1, 1, 1, "x", "", 0x7FFFFFFF)},
        {"short-level.pvr", fixtures::pvrV3(fixtures::kV3RGBA8888, 64, 64, 1, std::string(100, 'x'))},
        {"pvrtc.pvr", fixtures::pvrV3(fixtures::kV3PVRTC4RGBA, 8, 8, 1, std::string(32, 'x'))},
        {"garbage.pvr", std::string(200, '\x5A')},
        {"header-only.pvr.ccz", fixtures::ccz(pvr).substr(0, 16)},
        {"too-short.pvr.ccz", "CCZ!\0\0"},
        {"enciphered.pvr.ccz", badSignature},
        {"version3.pvr.ccz", fixtures::ccz(pvr, 3)},
        {"type1.pvr.ccz", fixtures::ccz(pvr, 2, 1)},
        {"claims-more.pvr.ccz", fixtures::ccz(pvr, 2, 0, static_cast<uint32_t>(pvr.size()) + 100)},
        {"claims-less.pvr.ccz", fixtures::ccz(pvr, 2, 0, 20)},
        {"claims-4GiB.pvr.ccz", fixtures::ccz(pvr, 2, 0, 0xFFFFFFF0u)},
        {"truncated.pvr.ccz", truncatedStream},
        {"not-gzip.pvr.gz", pvr.substr(0, 30)},
        {"packed-garbage.pvr.ccz", fixtures::ccz(std::string(300, '\x01'))},
    };
    for (const Case& c : cases) {
        put(c.name, c.bytes);
        // The log is captured to check that each refusal prints a "Vexa: " line.
        testing::internal::CaptureStdout();
        VXTexture2D* texture = cache->addImage(c.name);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(texture, nullptr) << c.name;
        EXPECT_EQ(cache->textureForKey(c.name), nullptr) << c.name;
        EXPECT_NE(log.find("Vexa: "), std::string::npos) << c.name << " logged nothing";
        // For the PVRTC case, the log must also name that format.
        if (std::string(c.name) == "pvrtc.pvr") {
            EXPECT_NE(log.find("PVRTC"), std::string::npos) << log;
        }
    }
}

TEST_F(TextureCacheTest, UIImagesWithAndWithoutKeys) {
    const std::string pixels = fixtures::rgbaPixels(4, 10, 20, 30, 255);
    VXImage* image = new VXImage();
    ASSERT_TRUE(image->initWithImageData(pixels.data(), static_cast<long>(pixels.size()), VXImage::kFmtRawData, 2, 2));

    // With no key, nothing is cached: each call makes a new texture that the caller owns and must
    // release.
    VXTexture2D* a = cache->addUIImage(image, nullptr);
    VXTexture2D* b = cache->addUIImage(image, nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->retainCount(), 1u);  // the caller's, not autoreleased
    EXPECT_EQ(a->autoreleaseCount(), 0u);
    a->release();
    b->release();

    VXTexture2D* keyed = cache->addUIImage(image, "ui-key");
    ASSERT_NE(keyed, nullptr);
    EXPECT_EQ(cache->textureForKey("ui-key"), keyed);
    // A cached key returns its texture before the image is read, so a null image is accepted here.
    EXPECT_EQ(cache->addUIImage(nullptr, "ui-key"), keyed);  // cached: the image is not looked at
    image->release();

    // An image that cannot become a texture gives null and leaves the key free.
    const int tooWide = VXConfiguration::sharedConfiguration()->getMaxTextureSize() + 1;
    // Keeps the row buffer at tooWide · 4 bytes, below 256 KiB.
    ASSERT_LT(tooWide, 65536);
    const std::string row(static_cast<size_t>(tooWide) * 4, '\x7F');
    VXImage* wide = new VXImage();
    ASSERT_TRUE(wide->initWithImageData(row.data(), static_cast<long>(row.size()), VXImage::kFmtRawData, tooWide, 1));
    // A failed texture leaves the key free: "too-wide" stays unknown.
    EXPECT_EQ(cache->addUIImage(wide, "too-wide"), nullptr);
    EXPECT_EQ(cache->textureForKey("too-wide"), nullptr);
    EXPECT_EQ(cache->addUIImage(wide, nullptr), nullptr);
    EXPECT_EQ(cache->addUIImage(nullptr, "no-image"), nullptr);
    EXPECT_EQ(cache->textureForKey("no-image"), nullptr);
    wide->release();
}

TEST_F(TextureCacheTest, RemovalAndPurge) {
    put("a.png", fixtures::png(2, 2, quadrantPixels()));
    VXTexture2D* texture = cache->addImage("a.png");
    ASSERT_NE(texture, nullptr);
    // An extra reference, as a node still drawing the texture would hold.
    texture->retain();  // a node still using it

    // A null key is ignored and the entry stays.
    cache->removeTextureForKey(nullptr);
    EXPECT_EQ(cache->textureForKey("a.png"), texture);
    cache->removeTextureForKey("a.png");
    EXPECT_EQ(cache->textureForKey("a.png"), nullptr);
    // Removal drops only the cache's hold; the retained texture still draws.
    expectQuadrants(texture, "removed but retained");

    GLSpy spy;
    VXTexture2D* again = cache->addImage("a.png");
    ASSERT_NE(again, nullptr);
    // A new upload: removal dropped the cache entry, so the name is decoded again.
    EXPECT_EQ(spy.count("TexImage2D"), 1);  // decoded anew
    // Gives up the extra reference taken above.
    texture->release();

    // The director's purge tears the cache down; the next use builds a new one.
    VXTextureCache::purgeSharedTextureCache();
    cache = VXTextureCache::sharedTextureCache();
    // The new cache has no entries, even for a name the old one had loaded.
    EXPECT_EQ(cache->textureForKey("a.png"), nullptr);
}
