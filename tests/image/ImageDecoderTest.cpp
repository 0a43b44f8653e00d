#include <gtest/gtest.h>

#include <cstring>

#include "ImageFixtures.h"
#include "VXAllocationMeter.h"
#include "platform/VXImageLimits.h"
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

namespace {

// Left half (x < w/2) one colour, right half the other; an image made for a box keeps both.
uint32_t halves(int x, int) { return x < 32 ? 0xe01414ffu : 0x1414e080u; }

std::string jpegOf(int w, int h, testkit::JpegScans scans) {
    return testkit::encodeJpegRows(w, h, scans, [w](int, unsigned char* rgb) {
        for (int x = 0; x < w; ++x) {
            const bool left = x < w / 2;
            rgb[x * 3] = left ? 224 : 20, rgb[x * 3 + 1] = 20, rgb[x * 3 + 2] = left ? 20 : 224;
        }
    });
}

}  // namespace

// Every kind decoded for a box comes at the size the box shows, its halves where they were:
// PNG a row at a time (premultiplied as at full size), interlaced PNG whole first, JPEG through
// its DCT scales, WebP through libwebp's scaling.
TEST(ImageDecoder, ImagesForABoxComeAtTheSizeTheBoxShows) {
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) {
            const uint32_t c = halves(x, y);
            for (int shift = 24; shift >= 0; shift -= 8) rgba.push_back(static_cast<uint8_t>(c >> shift));
        }
    }
    const unsigned char red[4] = {224, 20, 20, 255}, blueHalf[4] = {10, 10, 112, 128}, blue[4] = {20, 20, 224, 255};
    const struct {
        const char* name;
        std::string bytes;
        unsigned wide, high;
        VXImageFit fit;
        unsigned outWide, outHigh;
        const unsigned char* left;
        const unsigned char* right;
        bool premultiplied;
    } cases[] = {
        {"png inside", fixtures::png(64, 32, fixtures::PngKind::RGBA, halves), 16, 16, VXImageFit::kInside, 16, 8, red, blueHalf, true},
        {"png fill", fixtures::png(64, 32, fixtures::PngKind::RGBA, halves), 16, 16, VXImageFit::kFill, 16, 16, red, blueHalf, true},
        {"png stretch", fixtures::png(64, 32, fixtures::PngKind::RGBA, halves), 10, 30, VXImageFit::kStretch, 10, 30, red, blueHalf, true},
        {"png larger box", fixtures::png(64, 32, fixtures::PngKind::RGBA, halves), 100, 100, VXImageFit::kInside, 64, 32, red, blueHalf, true},
        {"jpeg 1/4", jpegOf(64, 32, testkit::JpegScans::kBaseline), 16, 16, VXImageFit::kInside, 16, 8, red, blue, false},
        {"jpeg 1/2 then 5/8", jpegOf(64, 32, testkit::JpegScans::kProgressive), 20, 20, VXImageFit::kInside, 20, 10, red, blue, false},
        {"webp", fixtures::webp(64, 32, rgba), 16, 16, VXImageFit::kInside, 16, 8, red, nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VXDecodeOptions options;
        options.kinds = kVXImagePng | kVXImageJpeg | kVXImageWebp;
        options.wide = c.wide;
        options.high = c.high;
        options.fit = c.fit;
        VXDecodedImage img;
        std::string why;
        ASSERT_TRUE(vxDecodeImage(bytes(c.bytes), c.bytes.size(), &img, &why, nullptr, &options)) << why;
        EXPECT_EQ(img.width, c.outWide);
        EXPECT_EQ(img.height, c.outHigh);
        EXPECT_EQ(img.premultiplied, c.premultiplied);
        const unsigned char* left = at(img, 0, img.height / 2);
        const unsigned char* right = at(img, img.width - 1, img.height / 2);
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(left[k], c.left[k], 4) << k;
            if (c.right) {
                EXPECT_NEAR(right[k], c.right[k], 4) << k;
            }
        }
    }
    // Interlaced rows do not come in order: the image is read whole, then made the box's size.
    const std::string interlaced = fixtures::png(4, 4, fixtures::PngKind::GrayAlphaInterlaced, quadrants);
    VXDecodeOptions options;
    options.wide = options.high = 2;
    VXDecodedImage img;
    ASSERT_TRUE(vxDecodeImage(bytes(interlaced), interlaced.size(), &img, nullptr, nullptr, &options));
    ASSERT_EQ(img.width, 2u);
    const unsigned char opaque[4] = {255, 255, 255, 255}, threeQuarters[4] = {192, 192, 192, 192};
    EXPECT_EQ(std::memcmp(at(img, 0, 0), opaque, 4), 0);
    EXPECT_EQ(std::memcmp(at(img, 1, 1), threeQuarters, 4), 0);
}

// A 4096² JPEG for a small box is decoded at 1/8 and scaled the rest: it costs memory of the
// box's size, not the image's 64 MiB; its header alone is read without allocating its pixels.
TEST(ImageDecoder, AJpegForASmallBoxTakesMemoryOfTheBox) {
    const std::string large = jpegOf(4096, 4096, testkit::JpegScans::kBaseline);
    {
        testkit::AllocationMeter meter;
        VXImageHeader header;
        ASSERT_TRUE(vxReadImageHeader(bytes(large), large.size(), kVXImageJpeg, &header));
        EXPECT_EQ(header.kind, kVXImageJpeg);
        EXPECT_EQ(header.width, 4096u);
        EXPECT_EQ(header.height, 4096u);
        EXPECT_LT(meter.peakGrowth(), 64u * 1024);
    }
    testkit::AllocationMeter meter;
    VXDecodeOptions options;
    options.wide = 400;
    options.high = 60;
    options.fit = VXImageFit::kFill;
    VXDecodedImage img;
    ASSERT_TRUE(vxDecodeImage(bytes(large), large.size(), &img, nullptr, nullptr, &options));
    EXPECT_EQ(img.width, 400u);
    EXPECT_EQ(img.height, 60u);
    EXPECT_NEAR(at(img, 0, 30)[0], 224, 4);
    EXPECT_NEAR(at(img, 399, 30)[2], 224, 4);
    EXPECT_LT(meter.peakGrowth(), 1u << 20) << "the box's pixels are 96 KB";
}

// Each scan of a progressive JPEG is a pass over all its coefficients: a stream of thousands is
// given up at the bound (counted as libjpeg reads them), and refused from its header's markers;
// an honest progression decodes whole.
TEST(ImageDecoder, AJpegOfThousandsOfScansIsGivenUpAtTheBound) {
    const std::string longest = jpegOf(16, 16, testkit::JpegScans::kLongest);
    const std::string honest = jpegOf(16, 16, testkit::JpegScans::kProgressive);
    VXDecodeOptions options;
    VXDecodedImage img;
    std::string why;
    EXPECT_FALSE(vxDecodeImage(bytes(longest), longest.size(), &img, &why, nullptr, &options));
    EXPECT_EQ(options.scans, kVXJpegMaxScans + 1);
    EXPECT_TRUE(options.abandoned);
    EXPECT_EQ(why, "JPEG: more than 300 scans; given up");
    EXPECT_EQ(img.data, nullptr);
    VXImageHeader header;
    EXPECT_FALSE(vxReadImageHeader(bytes(longest), longest.size(), kVXImageJpeg, &header, &why));
    EXPECT_EQ(why, "JPEG: 2090 scans, more than 300");

    VXDecodeOptions fine;
    ASSERT_TRUE(vxDecodeImage(bytes(honest), honest.size(), &img, nullptr, nullptr, &fine));
    EXPECT_EQ(fine.scans, 10u);
    EXPECT_TRUE(vxReadImageHeader(bytes(honest), honest.size(), kVXImageJpeg, &header));
}

// The header's reading walks the file's structure, so a file cut short is refused as a decode
// would refuse it, without its pixels: a PNG cut inside a chunk before its end chunk, a JPEG
// before its end marker, a WebP inside its container.
TEST(ImageDecoder, AHeaderIsReadWithTheFilesStructure) {
    const unsigned all = kVXImagePng | kVXImageJpeg | kVXImageWebp;
    const std::string files[] = {fixtures::png(8, 8, fixtures::PngKind::RGBA, quadrants),
                                 jpegOf(16, 16, testkit::JpegScans::kProgressive),
                                 fixtures::webp(4, 4, std::vector<uint8_t>(64, 200), true)};
    for (const std::string& file : files) {
        for (size_t n = 1; n <= file.size(); ++n) {
            VXDecodeOptions options;
            options.kinds = all;
            VXDecodedImage img;
            VXImageHeader header;
            const bool decodes = vxDecodeImage(bytes(file), n, &img, nullptr, nullptr, &options);
            EXPECT_EQ(vxReadImageHeader(bytes(file), n, all, &header), decodes) << file.size() << " cut to " << n;
        }
    }
}

// A decode nobody waits for any more stops at its next row or scan, whatever the kind.
TEST(ImageDecoder, ADecodeStopsWhenAbandoned) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"png", fixtures::png(64, 32, fixtures::PngKind::RGBA, halves)},
        {"jpeg", jpegOf(64, 64, testkit::JpegScans::kBaseline)},
        {"progressive jpeg", jpegOf(64, 64, testkit::JpegScans::kProgressive)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int polls = 0;
        VXDecodeOptions options;
        options.stopped = [&polls] { return ++polls > 3; };
        VXDecodedImage img;
        EXPECT_FALSE(vxDecodeImage(bytes(c.bytes), c.bytes.size(), &img, nullptr, nullptr, &options));
        EXPECT_TRUE(options.abandoned);
        EXPECT_EQ(polls, 4);
        EXPECT_EQ(img.data, nullptr);
    }
}
