#include <gtest/gtest.h>

#include <cstring>

#include "ImageFixtures.h"
#include "platform/linux/VXImageDecoder.h"

using namespace vexa;

namespace {

const unsigned char* bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

uint32_t quadrants(int x, int y) {
    // Opaque red, half-transparent green, transparent blue, three-quarters white.
    if (y < 2) return x < 2 ? 0xff0000ffu : 0x00ff0080u;
    return x < 2 ? 0x0000ff00u : 0xffffffc0u;
}
uint32_t greys(int x, int) { return x == 0 ? 0x202020ffu : 0xd0d0d0ffu; }

const unsigned char* at(const VXDecodedImage& img, unsigned x, unsigned y) { return img.data.get() + (y * img.width + x) * 4; }

}  // namespace

TEST(ImageDecoder, PngWithAlphaIsPremultiplied) {
    VXDecodedImage img;
    const std::string file = fixtures::png(4, 4, fixtures::PngKind::RGBA, quadrants);
    ASSERT_TRUE(vxDecodeImage(bytes(file), file.size(), &img));
    EXPECT_EQ(img.width, 4u);
    EXPECT_EQ(img.height, 4u);
    EXPECT_TRUE(img.hasAlpha);
    const unsigned char red[4] = {255, 0, 0, 255}, green[4] = {0, 128, 0, 128}, none[4] = {0, 0, 0, 0},
                        white[4] = {192, 192, 192, 192};
    EXPECT_EQ(std::memcmp(at(img, 0, 0), red, 4), 0);
    EXPECT_EQ(std::memcmp(at(img, 3, 1), green, 4), 0);
    EXPECT_EQ(std::memcmp(at(img, 1, 3), none, 4), 0);
    EXPECT_EQ(std::memcmp(at(img, 3, 3), white, 4), 0);
}

TEST(ImageDecoder, PngColourKindsBecomeRgba) {
    struct Case {
        fixtures::PngKind kind;
        bool alpha;
        unsigned char first[4];  // pixel (0, 0)
        unsigned char last[4];   // pixel (3, 3)
    };
    const Case cases[] = {
        {fixtures::PngKind::RGB, false, {255, 0, 0, 255}, {255, 255, 255, 255}},
        {fixtures::PngKind::Gray16, false, {255, 255, 255, 255}, {255, 255, 255, 255}},
        {fixtures::PngKind::PaletteWithTransparency, true, {255, 0, 0, 255}, {255, 255, 255, 255}},
        {fixtures::PngKind::GrayAlphaInterlaced, true, {255, 255, 255, 255}, {192, 192, 192, 192}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        const std::string file = fixtures::png(4, 4, c.kind, quadrants);
        VXDecodedImage img;
        ASSERT_TRUE(vxDecodeImage(bytes(file), file.size(), &img));
        EXPECT_EQ(img.hasAlpha, c.alpha);
        EXPECT_EQ(std::memcmp(at(img, 0, 0), c.first, 4), 0);
        EXPECT_EQ(std::memcmp(at(img, 3, 3), c.last, 4), 0);
    }
    // The palette's transparent entry and a transparent grey come out as transparent black.
    const std::string pal = fixtures::png(4, 4, fixtures::PngKind::PaletteWithTransparency, quadrants);
    VXDecodedImage img;
    ASSERT_TRUE(vxDecodeImage(bytes(pal), pal.size(), &img));
    EXPECT_EQ(at(img, 1, 3)[3], 0);
    EXPECT_EQ(at(img, 1, 3)[0], 0);
}

TEST(ImageDecoder, JpegIsOpaqueWithinTolerance) {
    for (bool gray : {false, true}) {
        const std::string file = fixtures::encodeJpeg(16, 8, 200, 100, 50, gray);
        VXDecodedImage img;
        ASSERT_TRUE(vxDecodeImage(bytes(file), file.size(), &img)) << gray;
        EXPECT_EQ(img.width, 16u);
        EXPECT_EQ(img.height, 8u);
        EXPECT_FALSE(img.hasAlpha);
        for (unsigned i = 0; i < 16 * 8; ++i) {
            const unsigned char* p = img.data.get() + i * 4;
            ASSERT_EQ(p[3], 255);
            EXPECT_NEAR(p[0], 200, 3);
            EXPECT_NEAR(p[1], gray ? 200 : 100, 3);
            EXPECT_NEAR(p[2], gray ? 200 : 50, 3);
        }
    }
}

TEST(ImageDecoder, RefusesWhatItDoesNotKnow) {
    VXDecodedImage img;
    const std::string garbage = "this is not an image at all";
    const std::string tiff("II*\0\x08\0\0\0", 8);
    const std::string webp = fixtures::webp(1, 1, {1, 2, 3, 4});
    EXPECT_FALSE(vxDecodeImage(nullptr, 10, &img));
    EXPECT_FALSE(vxDecodeImage(bytes(garbage), garbage.size(), &img));
    EXPECT_FALSE(vxDecodeImage(bytes(tiff), tiff.size(), &img));
    EXPECT_FALSE(vxDecodeImage(bytes(webp), webp.size(), &img));  // WebP has its own path
    EXPECT_EQ(img.data, nullptr);
}

TEST(ImageDecoder, TruncatedDataFailsCleanly) {
    const std::string png = fixtures::png(8, 8, fixtures::PngKind::RGBA, quadrants);
    for (size_t n = 0; n < png.size(); ++n) {
        VXDecodedImage img;
        // Cut anywhere before the end chunk the image is incomplete; the end chunk itself is optional.
        EXPECT_EQ(vxDecodeImage(bytes(png), n, &img), n >= png.size() - 12) << n;
    }
    const std::string jpg = fixtures::encodeJpeg(16, 16, 10, 20, 30);
    for (size_t n = 0; n < jpg.size(); ++n) {
        VXDecodedImage img;
        EXPECT_FALSE(vxDecodeImage(bytes(jpg), n, &img)) << n;
        EXPECT_EQ(img.data, nullptr);
    }
    // Image data that stops at a marker before the image's end is cut off too.
    const std::string tall = fixtures::jpegWithSize(jpg, 256, 4096);
    VXDecodedImage img;
    EXPECT_FALSE(vxDecodeImage(bytes(tall), tall.size(), &img));
    EXPECT_EQ(img.data, nullptr);
}

TEST(ImageDecoder, OversizedHeadersAreRefusedBeforeAllocating) {
    VXDecodedImage img;
    for (auto size : {std::make_pair(70000u, 1u), std::make_pair(1u, 65536u), std::make_pair(60000u, 60000u),
                      std::make_pair(8192u, 8193u)}) {
        const std::string png = fixtures::pngHeaderOnly(size.first, size.second);
        EXPECT_FALSE(vxDecodeImage(bytes(png), png.size(), &img)) << size.first << "x" << size.second;
    }
    const std::string jpg = fixtures::jpegWithSize(fixtures::encodeJpeg(8, 8, 1, 2, 3), 60000, 60000);
    EXPECT_FALSE(vxDecodeImage(bytes(jpg), jpg.size(), &img));
    EXPECT_EQ(img.data, nullptr);
}

TEST(ImageDecoder, GreyPngKeepsExactLevels) {
    const std::string file = fixtures::png(2, 1, fixtures::PngKind::RGB, greys);
    VXDecodedImage img;
    ASSERT_TRUE(vxDecodeImage(bytes(file), file.size(), &img));
    const unsigned char expected[8] = {0x20, 0x20, 0x20, 255, 0xd0, 0xd0, 0xd0, 255};
    EXPECT_EQ(std::memcmp(img.data.get(), expected, 8), 0);
}
