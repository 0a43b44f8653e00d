/*
 * Tests loading VXImage from files named relative to a temporary bundle directory. Fixtures encode
 * each picture in memory, and dirs.write stores it under bundle/. The tests then check four
 * things: what decodes, the single stdout line a failure prints, refusal of oversized images from
 * their header before any large allocation, and how text rendering picks a font file from the
 * bundle. Each test gets a fresh VXImage, which TearDown releases; images a test creates itself it
 * releases itself.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "ImageFixtures.h"
#include "VXAllocationMeter.h"
#include "VXBundle.h"
#include "VXTempDirs.h"
#include "platform/VXFileUtils.h"
#include "platform/VXImage.h"
#include "platform/VXImageLimits.h"
#include "platform/linux/VXTextRasterizer.h"

using namespace vexa;
using namespace vexa::testkit;

namespace {

// Colours are packed 0xRRGGBBAA, as fixtures::png unpacks them, so this is red 0, green 0, blue
// 255, alpha 255.
uint32_t opaqueBlue(int, int) { return 0x0000ffffu; }

class ImageFileTest : public TempDirTest {
protected:
    // Built from the bundle directory for the whole test, so that relative names such as
    // "img/a.png" are expected to reach files written under bundle/.
    ImageFileTest() : files(dirs.bundle()) {}
    // Releases only the fixture's own image; images made inside a test are released there.
    void TearDown() override { image->release(); }
    BundleFileUtils files;
    VXImage* image = new VXImage();
};

}  // namespace

TEST_F(ImageFileTest, ReadsAndDecodesResolvedFiles) {
    dirs.write("bundle/img/a.png", fixtures::png(5, 3, fixtures::PngKind::RGBA, opaqueBlue));
    ASSERT_TRUE(image->initWithImageFile("img/a.png"));
    EXPECT_EQ(image->getWidth(), 5);
    EXPECT_EQ(image->getHeight(), 3);
    // Byte 2 is the blue channel of pixel (0, 0) in RGBA order, which opaqueBlue sets to 255.
    EXPECT_EQ(image->getData()[2], 255);

    // The named format only matters for WebP and raw data: a JPEG named .png still decodes.
    const std::string jpg = dirs.write("bundle/photo.png", fixtures::encodeJpeg(4, 4, 9, 9, 9));
    VXImage* byPath = new VXImage();
    // Here the full path that dirs.write returned is used instead of a bundle-relative name, and
    // the format argument deliberately disagrees with the bytes.
    EXPECT_TRUE(byPath->initWithImageFile(jpg.c_str(), VXImage::kFmtPng));
    // The JPEG has no transparency, so its pixels are expected as straight colour.
    EXPECT_FALSE(byPath->isPremultipliedAlpha());
    byPath->release();

    // For WebP the caller's format is what selects the decoder, so kFmtWebp must be passed.
    dirs.write("bundle/b.webp", fixtures::webp(2, 2, std::vector<uint8_t>(16, 200)));
    VXImage* webp = new VXImage();
    EXPECT_TRUE(webp->initWithImageFile("b.webp", VXImage::kFmtWebp));
    EXPECT_EQ(webp->getWidth(), 2);
    webp->release();
}

TEST_F(ImageFileTest, MissingEmptyOrBrokenFilesFailWithALineSayingWhichAndWhy) {
    const std::string png = fixtures::png(5, 3, fixtures::PngKind::RGBA, opaqueBlue);
    const std::string jpg = fixtures::encodeJpeg(16, 16, 9, 9, 9);
    // Each file below fails for a different reason, and each maps to one expected text in the
    // cases table.
    dirs.write("bundle/empty.png", "");
    dirs.write("bundle/cut.png", png.substr(0, png.size() / 2));
    dirs.write("bundle/cut.jpg", jpg.substr(0, jpg.size() / 2));
    dirs.write("bundle/text.png", "not an image at all");
    dirs.write("bundle/text.webp", "RIFF....WEBPVP8 garbage");
    // A directory carrying an image name must be rejected as "not a regular file", not read.
    dirs.mkdirs("bundle/folder.png");
    const std::string loop = dirs.bundle() + "loop.png";
    // A symlink that points at itself makes opening it fail with ELOOP, whose system message is
    // the expected "Too many levels of symbolic links".
    ASSERT_EQ(symlink(loop.c_str(), loop.c_str()), 0);
    const struct {
        const char* name;
        VXImage::EImageFormat format;
        const char* why;
    } cases[] = {
        {"missing.png", VXImage::kFmtPng, "No such file or directory"},
        {"empty.png", VXImage::kFmtPng, "the file is empty"},
        {"cut.png", VXImage::kFmtPng, "PNG: truncated"},
        {"cut.jpg", VXImage::kFmtJpg, "JPEG: "},
        {"text.png", VXImage::kFmtPng, "not a PNG or JPEG image"},
        {"text.webp", VXImage::kFmtWebp, "WebP data that does not decode"},
        {"folder.png", VXImage::kFmtPng, "not a regular file"},
        {"loop.png", VXImage::kFmtPng, "Too many levels of symbolic links"},
    };
    // For each case, stdout is captured around one load so its whole output can be matched.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(image->initWithImageFile(c.name, c.format));
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string line = std::string(c.name) + ": " + c.why;
        // rfind with start 0 only matches at the beginning, so this is a starts-with check.
        EXPECT_EQ(out.rfind("Vexa: cannot load image ", 0), 0u) << out;
        EXPECT_NE(out.find(line), std::string::npos) << out;
        // Together with the prefix check, this requires the first newline to be the last
        // character, so the output is exactly one line.
        EXPECT_EQ(out.find('\n'), out.size() - 1) << "one line: " << out;
    }
    // No load in this test succeeded, so the buffer must still be null after the empty and null
    // names are refused.
    EXPECT_FALSE(image->initWithImageFile(""));
    EXPECT_FALSE(image->initWithImageFile(nullptr));
    EXPECT_EQ(image->getData(), nullptr);
}

// An image larger than the limit, or than any texture the GPU takes, is refused from its header
// with one line naming the file and its size, before its pixels are allocated.
TEST_F(ImageFileTest, ImagesPastTheLimitAreRefusedFromTheirHeader) {
    // 8192 × 8192 = 67,108,864 pixels, four times the 16,777,216 limit, yet the 1-bit file stays
    // small.
    dirs.write("bundle/big.png", fixtures::blackPng(8192, 8192));
    // 4096 × 4097 = 16,781,312 pixels, just one row past the 4096 × 4096 limit.
    dirs.write("bundle/over.png", fixtures::blackPng(4096, 4097));
    // An 8 × 8 JPEG whose frame header is rewritten to claim 8192 × 8192, so only the header can
    // be the reason for refusal.
    dirs.write("bundle/big.jpg", fixtures::jpegWithSize(fixtures::encodeJpeg(8, 8, 1, 2, 3), 8192, 8192));
    // 2048 × 16 = 32,768 pixels, well under the pixel limit; it is refused only by the 1024
    // texture side set for its case.
    dirs.write("bundle/wide.png", fixtures::blackPng(2048, 16));
    const struct {
        const char* name;
        uint32_t gpuSide;  // 0: not known
        const char* why;
    } cases[] = {
        {"big.png", 0, "PNG: 8192 x 8192 pixels, over the limit of 16777216 pixels"},
        {"over.png", 0, "PNG: 4096 x 4097 pixels, over the limit of 16777216 pixels"},
        {"big.jpg", 0, "JPEG: 8192 x 8192 pixels, over the limit of 16777216 pixels"},
        {"wide.png", 1024, "PNG: 2048 x 16 pixels, wider or higher than the largest texture (1024)"},
    };
    // The global texture side is saved here and restored at the end, so later tests see the
    // original value.
    const uint32_t gpuSide = vxImageMaxTextureSide().load();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A value of 0 leaves only the pixel limit in force; 1024 adds the side check for
        // wide.png.
        vxImageMaxTextureSide() = c.gpuSide;
        // An 8192 × 8192 RGBA buffer would be 268,435,456 bytes, so a largest block under 1 MiB (1
        // << 20) shows no pixel buffer was allocated.
        AllocationMeter meter;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(image->initWithImageFile(c.name));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.rfind("Vexa: cannot load image ", 0), 0u) << out;
        EXPECT_NE(out.find(std::string(c.name) + ": " + c.why + "\n"), std::string::npos) << out;
        EXPECT_EQ(out.find('\n'), out.size() - 1) << "one line: " << out;
        EXPECT_LT(meter.largestBlock(), 1u << 20);
    }
    // The largest image the game ships decodes.
    vxImageMaxTextureSide() = 0;
    // 2048 × 2170 = 4,444,160 pixels, under the limit, so this must decode with no texture side
    // set.
    dirs.write("bundle/atlas.png", fixtures::blackPng(2048, 2170));
    EXPECT_TRUE(image->initWithImageFile("atlas.png"));
    EXPECT_EQ(image->getHeight(), 2170);
    // Restores the side saved before the loop.
    vxImageMaxTextureSide() = gpuSide;
}

TEST_F(ImageFileTest, FontFilesInTheBundleComeFirst) {
    VXTextRequest mono;
    mono.fontName = "DejaVu Sans Mono";
    // Reads the bytes of whichever font file the rasterizer resolves for the monospace family; the
    // copies below are that same font under other names.
    const std::string monoFile = TempDirs::read(vxTextFontFile(mono));
    ASSERT_FALSE(monoFile.empty());
    dirs.write("bundle/fonts/Fancy.ttf", monoFile);
    // Chunky.ttf sits at the bundle's top, while Fancy.ttf is only under fonts/. This is what
    // separates the bare-name cases below.
    dirs.write("bundle/Chunky.ttf", monoFile);

    // With a monospace font, the width of "iiii" at size 20 identifies that font, because a
    // proportional "i" is narrower.
    auto widthWith = [](const char* font) {
        VXImage* img = new VXImage();
        EXPECT_TRUE(img->initWithStringShadowStroke("iiii", 0, 0, VXImage::kAlignLeft, font, 20));
        const int w = img->getWidth();
        img->release();
        return w;
    };
    // The reference width that every lookup resolving to the copied font must reproduce.
    const int monoWidth = widthWith("DejaVu Sans Mono");
    EXPECT_EQ(widthWith("fonts/Fancy.ttf"), monoWidth);  // a font file's path
    EXPECT_EQ(widthWith("Chunky"), monoWidth);           // a name with a font file beside it
    EXPECT_NE(widthWith("Fancy"), monoWidth);            // not installed, not at the bundle's top: fallback
}
