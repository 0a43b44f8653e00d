/*
 * Tests VXImage decoding from memory. PNG and JPEG are told apart by their bytes, WebP is decoded
 * only when the caller names it, and raw pixels are copied as given. Alpha is expected
 * premultiplied for PNG and rendered text, and straight for JPEG and WebP. Every kind of failure
 * must leave the image exactly as before; Snapshot records the dimensions, flags and buffer
 * pointer to check this. Each test gets a fresh VXImage from SetUp, which TearDown releases.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ImageFixtures.h"
#include "platform/VXImage.h"

using namespace vexa;

namespace {

// A 4 × 4 picture split into 2 × 2 quadrants, packed 0xRRGGBBAA: opaque red at top left and green
// with alpha 128 at top right. Bottom left is blue with alpha 0, and bottom right is white with
// alpha 0xc0.
uint32_t quadrants(int x, int y) {
    if (y < 2) return x < 2 ? 0xff0000ffu : 0x00ff0080u;
    return x < 2 ? 0x0000ff00u : 0xffffffc0u;
}

// Assumes tightly packed rows of RGBA bytes, 4 per pixel with no padding.
const unsigned char* at(VXImage* img, unsigned x, unsigned y) { return img->getData() + (y * img->getWidth() + x) * 4; }

// An image that stays at the state a failed init must leave untouched.
struct Snapshot {
    // The buffer pointer is compared, not its contents, so any failed init that swaps or frees the
    // buffer shows up.
    unsigned short w, h;
    int bits;
    const unsigned char* data;
    bool alpha, premultiplied;
    explicit Snapshot(VXImage* i)
        : w(i->getWidth()), h(i->getHeight()), bits(i->getBitsPerComponent()), data(i->getData()),
          alpha(i->hasAlpha()), premultiplied(i->isPremultipliedAlpha()) {}
    bool operator==(const Snapshot& o) const {
        return w == o.w && h == o.h && bits == o.bits && data == o.data && alpha == o.alpha && premultiplied == o.premultiplied;
    }
};

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override { image = new VXImage(); }
    void TearDown() override { image->release(); }
    VXImage* image = nullptr;
};

}  // namespace

TEST_F(ImageTest, NewImageIsEmpty) {
    EXPECT_EQ(image->getWidth(), 0);
    EXPECT_EQ(image->getHeight(), 0);
    EXPECT_EQ(image->getBitsPerComponent(), 0);
    EXPECT_EQ(image->getData(), nullptr);
    EXPECT_FALSE(image->hasAlpha());
    EXPECT_FALSE(image->isPremultipliedAlpha());
}

TEST_F(ImageTest, NullOrEmptyDataFails) {
    const std::string png = fixtures::png(4, 4, fixtures::PngKind::RGBA, quadrants);
    for (VXImage::EImageFormat f : {VXImage::kFmtPng, VXImage::kFmtWebp, VXImage::kFmtRawData, VXImage::kFmtUnknown}) {
        // Null data, a zero length and a negative length must each fail for every format,
        // including raw data.
        EXPECT_FALSE(image->initWithImageData(nullptr, 100, f, 2, 2));
        EXPECT_FALSE(image->initWithImageData(png.data(), 0, f, 2, 2));
        EXPECT_FALSE(image->initWithImageData(png.data(), -1, f, 2, 2));
    }
    EXPECT_EQ(image->getData(), nullptr);
    EXPECT_EQ(image->getWidth(), 0);
    EXPECT_EQ(image->getBitsPerComponent(), 0);
}

TEST_F(ImageTest, PngWithAlphaIsPremultiplied) {
    const std::string png = fixtures::png(4, 4, fixtures::PngKind::RGBA, quadrants);
    // The format argument is not consulted: the bytes say PNG.
    ASSERT_TRUE(image->initWithImageData(png.data(), static_cast<long>(png.size()), VXImage::kFmtJpg));
    EXPECT_EQ(image->getWidth(), 4);
    EXPECT_EQ(image->getHeight(), 4);
    EXPECT_EQ(image->getBitsPerComponent(), 8);
    EXPECT_TRUE(image->hasAlpha());
    EXPECT_TRUE(image->isPremultipliedAlpha());
    // Premultiplying green at alpha 128 gives 255 × 128 / 255 = 128, and blue at alpha 0 becomes
    // all zeros.
    const unsigned char red[4] = {255, 0, 0, 255}, green[4] = {0, 128, 0, 128}, clear[4] = {0, 0, 0, 0};
    // Pixel (1, 1) lies in the red quadrant, (2, 0) in the green one and (0, 2) in the transparent
    // one.
    EXPECT_EQ(std::memcmp(at(image, 1, 1), red, 4), 0);
    EXPECT_EQ(std::memcmp(at(image, 2, 0), green, 4), 0);
    EXPECT_EQ(std::memcmp(at(image, 0, 2), clear, 4), 0);
}

TEST_F(ImageTest, OpaqueJpegHasAlphaByteButIsNotPremultiplied) {
    const std::string jpg = fixtures::encodeJpeg(9, 7, 30, 140, 220);
    // The format argument is left at its default here, so detection must come from the bytes.
    ASSERT_TRUE(image->initWithImageData(jpg.data(), static_cast<long>(jpg.size())));
    EXPECT_EQ(image->getWidth(), 9);
    EXPECT_EQ(image->getHeight(), 7);
    // JPEG output still has four bytes per pixel, with alpha 255, which the loop below checks.
    EXPECT_TRUE(image->hasAlpha());
    EXPECT_FALSE(image->isPremultipliedAlpha());
    for (size_t i = 0; i < image->getDataLen(); i += 4) {
        const unsigned char* p = image->getData() + i;
        ASSERT_EQ(p[3], 255);
        // A tolerance of 3 allows for JPEG's lossy coding of a flat colour.
        EXPECT_NEAR(p[0], 30, 3);
        EXPECT_NEAR(p[1], 140, 3);
        EXPECT_NEAR(p[2], 220, 3);
    }
}

TEST_F(ImageTest, WebpKeepsStraightColours) {
    std::vector<uint8_t> rgba;
    // Six pixels of the same colour: the first three have alpha 128 and the rest are opaque.
    // Straight alpha keeps 200 at alpha 128 rather than scaling it to about 100.
    for (int i = 0; i < 6; ++i) rgba.insert(rgba.end(), {200, 100, 40, static_cast<uint8_t>(i < 3 ? 128 : 255)});
    const std::string webp = fixtures::webp(3, 2, rgba);
    ASSERT_TRUE(image->initWithImageData(webp.data(), static_cast<long>(webp.size()), VXImage::kFmtWebp));
    EXPECT_EQ(image->getWidth(), 3);
    EXPECT_EQ(image->getHeight(), 2);
    EXPECT_EQ(image->getBitsPerComponent(), 8);
    EXPECT_TRUE(image->hasAlpha());
    EXPECT_FALSE(image->isPremultipliedAlpha());
    ASSERT_EQ(image->getDataLen(), rgba.size());
    EXPECT_EQ(std::memcmp(image->getData(), rgba.data(), rgba.size()), 0);

    // Lossy with alpha: still straight colours, within the codec's tolerance.
    VXImage* lossy = new VXImage();
    const std::string lossyFile = fixtures::webp(3, 2, rgba, true);
    ASSERT_TRUE(lossy->initWithImageData(lossyFile.data(), static_cast<long>(lossyFile.size()), VXImage::kFmtWebp));
    // Lossy coding gets 12 levels of slack on colour but only 3 on alpha.
    EXPECT_NEAR(lossy->getData()[0], 200, 12);
    EXPECT_NEAR(lossy->getData()[3], 128, 3);
    lossy->release();

    // WebP goes by the caller's format only; the platform decoder does not take it.
    VXImage* other = new VXImage();
    EXPECT_FALSE(other->initWithImageData(webp.data(), static_cast<long>(webp.size()), VXImage::kFmtUnknown));
    other->release();
}

TEST_F(ImageTest, RawPixels) {
    const unsigned char four[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    std::unique_ptr<unsigned char[]> exact(new unsigned char[16]);  // no slack: an over-read trips the sanitizer
    std::memcpy(exact.get(), four, 16);
    ASSERT_TRUE(image->initWithImageData(exact.get(), 16, VXImage::kFmtRawData, 2, 2, 5));
    EXPECT_EQ(image->getWidth(), 2);
    EXPECT_EQ(image->getHeight(), 2);
    EXPECT_EQ(image->getBitsPerComponent(), 5);  // the caller's value
    EXPECT_EQ(image->getDataLen(), 16u);
    EXPECT_EQ(std::memcmp(image->getData(), four, 16), 0);
    // The pixels are copied, not aliased to the caller's buffer.
    EXPECT_NE(image->getData(), exact.get());
    EXPECT_TRUE(image->hasAlpha());
    EXPECT_FALSE(image->isPremultipliedAlpha());
    // The premultiplied argument is not used.
    ASSERT_TRUE(image->_initWithRawData(four, 16, 2, 2, 8, true));
    EXPECT_FALSE(image->isPremultipliedAlpha());

    const Snapshot before(image);
    struct Bad {
        long length;
        int w, h;
    };
    // Zero and negative sizes come first, then 15 bytes where 2 × 2 × 4 = 16 are needed, then a
    // 70000-pixel width. The last case claims a length of 1 << 40, more than the 14,400,000,000
    // bytes that 60000 × 60000 needs, while `four` holds 16. So it must be refused from its size
    // before any copy.
    for (const Bad& b : {Bad{16, 0, 2}, Bad{16, 2, 0}, Bad{16, -2, -2}, Bad{15, 2, 2}, Bad{16, 70000, 1},
                         Bad{1L << 40, 60000, 60000}}) {
        EXPECT_FALSE(image->initWithImageData(four, b.length, VXImage::kFmtRawData, b.w, b.h)) << b.w << "x" << b.h;
    }
    EXPECT_TRUE(Snapshot(image) == before);
}

TEST_F(ImageTest, FailedDecodesLeaveTheImageAsItWas) {
    const std::string png = fixtures::png(4, 4, fixtures::PngKind::RGBA, quadrants);
    ASSERT_TRUE(image->initWithImageData(png.data(), static_cast<long>(png.size())));
    const Snapshot before(image);

    const std::string jpg = fixtures::encodeJpeg(16, 16, 1, 2, 3);
    std::vector<uint8_t> rgba(20 * 10 * 4, 77);
    const std::string webp = fixtures::webp(20, 10, rgba, true);
    // Every prefix of the WebP must fail; the JPEG and PNG are sampled every 7 and 5 bytes to keep
    // the test short.
    for (size_t n = 1; n < webp.size(); ++n)
        EXPECT_FALSE(image->initWithImageData(webp.data(), static_cast<long>(n), VXImage::kFmtWebp)) << n;
    for (size_t n = 1; n < jpg.size(); n += 7) EXPECT_FALSE(image->initWithImageData(jpg.data(), static_cast<long>(n)));
    // Stops short of the last 12 bytes, the size of the empty IEND chunk, so every prefix cuts
    // into the image data or earlier.
    for (size_t n = 1; n + 12 < png.size(); n += 5) EXPECT_FALSE(image->initWithImageData(png.data(), static_cast<long>(n)));
    const std::string garbage(300, '\x5a');
    EXPECT_FALSE(image->initWithImageData(garbage.data(), static_cast<long>(garbage.size())));
    EXPECT_TRUE(Snapshot(image) == before);
}

TEST_F(ImageTest, OversizedImagesAreRefused) {
    const std::string lossless = fixtures::webp(4, 4, std::vector<uint8_t>(64, 9));
    // 16384 × 16384 and 16384 × 4097 are both past 16,777,216 pixels, yet the data is a small 4 ×
    // 4 lossless file.
    for (auto size : {std::make_pair(16384u, 16384u), std::make_pair(16384u, 4097u)}) {
        const std::string big = fixtures::webpWithSize(lossless, size.first, size.second);
        EXPECT_FALSE(image->initWithImageData(big.data(), static_cast<long>(big.size()), VXImage::kFmtWebp));
    }
    // A 65536-wide header with no image data; the image stays empty because nothing was decoded
    // before.
    const std::string png = fixtures::pngHeaderOnly(65536, 16);
    EXPECT_FALSE(image->initWithImageData(png.data(), static_cast<long>(png.size())));
    EXPECT_EQ(image->getData(), nullptr);
    EXPECT_EQ(image->getWidth(), 0);
}

TEST_F(ImageTest, RendersTextPremultiplied) {
    // The pixel checks below expect pure green coverage: premultiplied, green must equal alpha
    // while red and blue stay 0.
    ASSERT_TRUE(image->initWithStringShadowStroke("Hello", 0, 0, VXImage::kAlignCenter, "Helvetica", 24, 0, 1, 0));
    EXPECT_GT(image->getWidth(), 40);
    EXPECT_GT(image->getHeight(), 20);
    EXPECT_EQ(image->getBitsPerComponent(), 8);
    EXPECT_TRUE(image->hasAlpha());
    EXPECT_TRUE(image->isPremultipliedAlpha());
    bool green = false;
    for (size_t i = 0; i < image->getDataLen(); i += 4) {
        const unsigned char* p = image->getData() + i;
        ASSERT_EQ(p[0], 0);
        ASSERT_EQ(p[2], 0);
        ASSERT_EQ(p[1], p[3]);
        // At least one fully covered pixel must exist, so the text is not all edge antialiasing.
        green |= p[3] == 255;
    }
    EXPECT_TRUE(green);

    const Snapshot before(image);
    // Null text, empty text with no box, and a 100000-wide box must all fail without touching the
    // image.
    EXPECT_FALSE(image->initWithStringShadowStroke(nullptr, 100, 100));
    EXPECT_FALSE(image->initWithStringShadowStroke("", 0, 0, VXImage::kAlignCenter, "Helvetica", 24));
    EXPECT_FALSE(image->initWithStringShadowStroke("Hello", 100000, 10, VXImage::kAlignCenter, "Helvetica", 24));
    EXPECT_TRUE(Snapshot(image) == before);

    // An empty text in a box is a clear bitmap of the box's size.
    ASSERT_TRUE(image->initWithStringShadowStroke("", 20, 10, VXImage::kAlignCenter, "Helvetica", 24));
    EXPECT_EQ(image->getWidth(), 20);
    EXPECT_EQ(image->getHeight(), 10);
    for (size_t i = 0; i < image->getDataLen(); ++i) ASSERT_EQ(image->getData()[i], 0);
}

TEST_F(ImageTest, FontFilePathNamesTheFontInside) {
    VXImage* mono = new VXImage();
    VXImage* byPath = new VXImage();
    // The width of "iiii" in the monospace family is the reference the font-file path must match.
    ASSERT_TRUE(mono->initWithStringShadowStroke("iiii", 0, 0, VXImage::kAlignLeft, "DejaVu Sans Mono", 20));
    ASSERT_TRUE(byPath->initWithStringShadowStroke("iiii", 0, 0, VXImage::kAlignLeft, "fonts/DejaVu Sans Mono.ttf", 20));
    ASSERT_TRUE(image->initWithStringShadowStroke("iiii", 0, 0, VXImage::kAlignLeft, "Helvetica", 20));
    EXPECT_EQ(byPath->getWidth(), mono->getWidth());
    EXPECT_NE(image->getWidth(), mono->getWidth());  // proportional "i" is narrower
    mono->release();
    byPath->release();
}
