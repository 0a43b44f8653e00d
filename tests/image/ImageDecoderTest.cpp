#include <gtest/gtest.h>
#include <webp/decode.h>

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

// What the header read takes, the decoder decodes: each kind's header is judged by one function
// the two share, so a picture kept for its header never shows white for want of a decoder. The
// libraries refuse an animated WebP, a PNG header of methods or a critical chunk libpng does
// not know, a JPEG sampled at fractions, and an alpha chunk of an unknown kind; they decode
// arithmetic coding, CMYK, interlacing and a damaged ancillary chunk, and refuse a 12-bit or a
// lossless JPEG from their own header reads.
TEST(ImageDecoder, TheHeaderReadTakesWhatTheDecoderDecodes) {
    const std::string plain = fixtures::png(8, 8, fixtures::PngKind::RGBA, quadrants);
    const std::string baseline = fixtures::encodeJpeg(16, 16, 10, 20, 30);
    const std::string lossy = fixtures::webp(16, 16, std::vector<uint8_t>(16 * 16 * 4, 200), true);
    std::vector<uint8_t> translucent(16 * 16 * 4, 200);
    for (size_t i = 3; i < translucent.size(); i += 4) translucent[i] = 100;
    const std::string withAlpha = fixtures::webp(16, 16, translucent, true);
    const std::string lossless = fixtures::webp(16, 16, translucent);
    // Alpha chunk headers: compression (2 bits), filter (2), pre-processing (2), reserved (2).
    const std::string rawAlpha = std::string(1, '\0') + std::string(16 * 16, '\x64');
    const struct {
        const char* name;
        std::string bytes;
        bool decodes;
    } cases[] = {
        {"png", plain, true},
        {"png interlaced", fixtures::png(8, 8, fixtures::PngKind::GrayAlphaInterlaced, quadrants), true},
        {"png of an ancillary chunk damaged", fixtures::pngWithDamagedCrc(fixtures::pngWithChunk(plain, "teXt", "a"), "teXt"), true},
        {"png interlace method 2", testkit::pngWithHeaderField(plain, 12, 2), false},
        {"png filter method 1", testkit::pngWithHeaderField(plain, 11, 1), false},
        {"png compression method 1", testkit::pngWithHeaderField(plain, 10, 1), false},
        {"png header damaged", fixtures::pngWithDamagedCrc(plain, "IHDR"), false},
        {"png image data damaged", fixtures::pngWithDamagedCrc(plain, "IDAT"), false},
        {"png palette missing", fixtures::pngWithout(fixtures::png(8, 8, fixtures::PngKind::PaletteWithTransparency, quadrants), "PLTE"), false},
        {"png unknown critical chunk", fixtures::pngWithChunk(plain, "CRIT", "a"), false},
        {"jpeg", baseline, true},
        {"jpeg arithmetic", fixtures::jpegCoded(16, 16, fixtures::JpegCoding::Arithmetic), true},
        {"jpeg cmyk", fixtures::jpegCoded(16, 16, fixtures::JpegCoding::Cmyk), true},
        {"jpeg 12-bit", fixtures::jpegWithFrameByte(baseline, 4, 12), false},
        {"jpeg lossless", fixtures::jpegWithFrameByte(baseline, 1, 0xc3), false},
        {"jpeg sampled 3 and 2", fixtures::jpegWithFrameByte(fixtures::jpegWithFrameByte(baseline, 11, 0x31), 14, 0x21), false},
        {"jpeg of 18 blocks a unit", fixtures::jpegWithFrameByte(baseline, 11, 0x44), false},
        {"jpeg quantisation table missing", fixtures::jpegWithFrameByte(baseline, 12, 3), false},
        {"webp", lossy, true},
        {"webp lossless", lossless, true},
        {"webp with alpha", withAlpha, true},
        {"webp of uncompressed alpha", fixtures::webpWithAlpha(withAlpha, rawAlpha), true},
        {"webp animated", testkit::animatedWebp(lossy, 16, 16), false},
        {"webp lossless animated", testkit::animatedWebp(lossless, 16, 16), false},
        {"webp alpha compression 2", fixtures::webpWithAlpha(withAlpha, std::string(1, '\x02') + rawAlpha.substr(1)), false},
        {"webp alpha reserved bits", fixtures::webpWithAlpha(withAlpha, std::string(1, '\x40') + rawAlpha.substr(1)), false},
        {"webp uncompressed alpha cut short", fixtures::webpWithAlpha(withAlpha, rawAlpha.substr(0, 100)), false},
    };
    const unsigned all = kVXImagePng | kVXImageJpeg | kVXImageWebp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        VXImageHeader header;
        std::string headerWhy;
        EXPECT_EQ(vxReadImageHeader(bytes(c.bytes), c.bytes.size(), all, &header, &headerWhy), c.decodes) << headerWhy;
        // At its own size and for a box (a JPEG at another of its DCT scales).
        for (unsigned box : {0u, 3u}) {
            VXDecodeOptions options;
            options.kinds = all;
            options.wide = options.high = box;
            VXDecodedImage img;
            std::string why;
            EXPECT_EQ(vxDecodeImage(bytes(c.bytes), c.bytes.size(), &img, &why, nullptr, &options), c.decodes)
                << "box " << box << ": " << why;
            if (!c.decodes) {
                EXPECT_EQ(why, headerWhy) << "box " << box;
            }
        }
    }
}

// The text and colour profile chunks a PNG may carry are skipped unread by the decode and the
// header read alike: a compressed comment of 8 MB costs neither its inflated size.
TEST(ImageDecoder, APngsTextIsSkippedUnread) {
    const std::string comment = std::string("Comment\0\0", 9) + testkit::deflateBytes(std::string(7900000, ' '), 15, 9);
    const std::string file = fixtures::pngWithChunk(fixtures::png(8, 8, fixtures::PngKind::RGBA, quadrants), "zTXt", comment);
    {
        testkit::AllocationMeter meter;
        VXImageHeader header;
        ASSERT_TRUE(vxReadImageHeader(bytes(file), file.size(), kVXImagePng, &header));
        EXPECT_LT(meter.peakGrowth(), 1u << 20);
    }
    testkit::AllocationMeter meter;
    VXDecodedImage img;
    ASSERT_TRUE(vxDecodeImage(bytes(file), file.size(), &img));
    EXPECT_LT(meter.peakGrowth(), 1u << 20);
}

// Every kind of WebP is scaled by libwebp's decoder for its box, colours straight: lossy, lossy
// with alpha, lossless, lossless with alpha, and costs no more than libwebp's own scaled decode.
// That cost is libwebp's: it holds a lossless picture's whole frame (4 bytes a pixel, fewer for
// few colours) and a lossy one's whole alpha plane while it decodes them, scaled or not; only a
// lossy picture without alpha is decoded in memory of the box's size.
TEST(ImageDecoder, EveryKindOfWebpIsScaledToItsBox) {
    const int kSide = 4096;
    const size_t pixels = size_t(kSide) * kSide;
    const struct {
        const char* name;
        bool lossy, alpha;
    } cases[] = {{"lossy", true, false}, {"lossy with alpha", true, true}, {"lossless", false, false}, {"lossless with alpha", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> rgba(pixels * 4);
        for (size_t i = 0; i < pixels; ++i) {
            const bool left = i % kSide < kSide / 2;
            uint8_t* p = &rgba[i * 4];
            p[0] = left ? 224 : 20, p[1] = 20, p[2] = left ? 20 : 224, p[3] = c.alpha && !left ? 128 : 255;
        }
        const std::string file = fixtures::quickWebp(kSide, kSide, rgba, c.lossy);
        rgba = std::vector<uint8_t>();
        // libwebp alone, scaling into a buffer of the box's size.
        size_t libwebpCost = 0;
        {
            std::vector<uint8_t> box(250 * 250 * 4);
            WebPDecoderConfig config;
            ASSERT_TRUE(WebPInitDecoderConfig(&config));
            config.options.use_scaling = 1;
            config.options.scaled_width = config.options.scaled_height = 250;
            config.output.colorspace = MODE_RGBA;
            config.output.is_external_memory = 1;
            config.output.u.RGBA.rgba = box.data();
            config.output.u.RGBA.stride = 250 * 4;
            config.output.u.RGBA.size = box.size();
            testkit::AllocationMeter meter;
            ASSERT_EQ(WebPDecode(bytes(file), file.size(), &config), VP8_STATUS_OK);
            libwebpCost = meter.peakGrowth();
        }
        VXDecodeOptions options;
        options.kinds = kVXImageWebp;
        options.wide = 300;
        options.high = 250;
        VXDecodedImage img;
        std::string why;
        testkit::AllocationMeter meter;
        ASSERT_TRUE(vxDecodeImage(bytes(file), file.size(), &img, &why, nullptr, &options)) << why;
        EXPECT_EQ(img.width, 250u);
        EXPECT_EQ(img.height, 250u);
        EXPECT_EQ(img.hasAlpha, c.alpha);
        EXPECT_FALSE(img.premultiplied);
        const unsigned char red[4] = {224, 20, 20, 255}, blue[4] = {20, 20, 224, static_cast<unsigned char>(c.alpha ? 128 : 255)};
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(at(img, 10, 125)[k], red[k], 6) << k;
            EXPECT_NEAR(at(img, 240, 125)[k], blue[k], 6) << k;
        }
        // The box's pixels are 244 KiB, the picture's 64 MiB.
        EXPECT_LT(meter.peakGrowth(), libwebpCost + 250 * 250 * 4 + (64u << 10));
        if (c.lossy && !c.alpha) {
            EXPECT_LT(meter.peakGrowth(), 1u << 20);
        }
    }
}
