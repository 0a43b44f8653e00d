// The ad pictures' path under pressure: a picture is checked by its header (never decoded whole
// to be kept), decoded for its view at the view's size, and one that finds no memory or no
// thread to decode it is refused with a line while the game goes on.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>

#include "SarvoViewSupport.h"
#include "VXAllocationFailure.h"
#include "VXAllocationMeter.h"
#include "VXFileBytes.h"
#include "VXThreadRefusal.h"

using namespace sarvotest;
using vexa::testkit::AllocationFailure;
using vexa::testkit::AllocationMeter;
using vexa::testkit::JpegScans;

namespace {

std::string flatJpeg(int side, JpegScans scans = JpegScans::kBaseline) {
    return vexa::testkit::encodeJpegRows(side, side, scans, [side](int, unsigned char* rgb) {
        for (int x = 0; x < side; ++x) rgb[x * 3] = 200, rgb[x * 3 + 1] = 120, rgb[x * 3 + 2] = 40;
    });
}

}  // namespace

class SarvoPictureTest : public SarvoViewTest {
protected:
    SarvoImageDownloader* downloader() { return SarvoImageDownloader::sharedInstance(); }

    /** Downloads the picture of `url` as the prefetch does, into `got`; false when no answer came. */
    bool download(const std::string& url, SarvoImageDownloader::Picture* got) {
        bool done = false;
        downloader()->downloadImage(url, [&](const SarvoImageDownloader::Picture& p, const SarvoError*, const std::string&) {
            *got = p;
            done = true;
        });
        return pumpUntil([&] { return done; });
    }

    /** The texture made of the picture of `url` for a box of wide × high (null when refused). */
    vexa::VXTexture2D* textureFor(const std::string& url, unsigned wide, unsigned high,
                                  SarvoImageDownloader::TextureFit fit = SarvoImageDownloader::kFitInside) {
        bool done = false;
        vexa::VXTexture2D* got = nullptr;
        downloader()->loadTexture(url, wide, high, fit, true, [&](vexa::VXTexture2D* texture) {
            got = texture;
            VX_SAFE_RETAIN(got);
            done = true;
        });
        EXPECT_TRUE(pumpUntil([&] { return done; }));
        if (got) got->autorelease();
        return got;
    }
};

// A 4096² JPEG is accepted from its header, without a bitmap, whether downloaded or kept
// directly, and decoded for a small view takes memory of the view's size.
TEST_F(SarvoPictureTest, ALargeJpegIsKeptWithoutABitmapAndDecodedAtItsViewsSize) {
    const int kSide = 4096;
    const size_t bitmap = size_t(kSide) * kSide * 4;
    const std::string picture = flatJpeg(kSide);
    server.setHandler([&](const HttpRequest&) {
        HttpReply reply;
        reply.contentType = "image/jpeg";
        reply.body = picture;
        return reply;
    });
    const std::string url = server.base() + "/large.jpg";
    {
        AllocationMeter meter;
        SarvoImageDownloader::Picture got;
        ASSERT_TRUE(download(url, &got));
        ASSERT_NE(got, nullptr);
        EXPECT_LT(meter.largestBlock(), bitmap / 8) << "the download's check made a bitmap";
    }
    {
        AllocationMeter meter;
        ASSERT_TRUE(downloader()->keepOnDisk("http://pictures.invalid/large.jpg", picture));
        EXPECT_LT(meter.largestBlock(), bitmap / 8) << "keeping it made a bitmap";
    }
    downloader()->clearMemory();
    AllocationMeter meter;
    vexa::VXTexture2D* texture = textureFor(url, 400, 60, SarvoImageDownloader::kFillBox);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 400u);
    EXPECT_EQ(texture->getPixelsHigh(), 60u);
    // The view's pixels are 96 KB; the picture's 64 MiB. The encoded picture read back from the
    // disk is counted too.
    EXPECT_LT(meter.peakGrowth(), picture.size() + (2u << 20));
}

// A picture whose pixels find no memory is refused with a line; the next one decodes.
TEST_F(SarvoPictureTest, APictureThatFindsNoMemoryIsRefusedWithALineAndTheGameGoesOn) {
    const int kSide = 512;  // 1 MiB of pixels at the view's size
    const std::string red = vexa::testkit::encodePng(kSide, kSide, vexa::testkit::rgbaPixels(size_t(kSide) * kSide, 230, 20, 20));
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {{"jpeg", flatJpeg(kSide)}, {"png", red}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string url = std::string("http://pictures.invalid/") + c.name;
        ASSERT_TRUE(downloader()->keepOnDisk(url, c.bytes));
        testing::internal::CaptureStdout();
        {
            // Every block from 256 KiB on fails, as under a tight address-space limit.
            const auto fail = AllocationFailure::blocksFrom(256 * 1024);
            EXPECT_EQ(textureFor(url, kSide, kSide), nullptr);
        }
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find("sarvo: no memory to decode the picture of " + url + "; refused"), std::string::npos) << log;
        vexa::VXTexture2D* texture = textureFor(url, kSide, kSide);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->getPixelsWide(), unsigned(kSide));
    }
    frame();
}

// A picture whose decoding worker cannot be started is refused with a line; the next one starts
// it again.
TEST_F(SarvoPictureTest, APictureWithNoThreadToDecodeItIsRefusedWithALineAndTheGameGoesOn) {
    const std::string url = "http://pictures.invalid/no-thread.png";
    ASSERT_TRUE(downloader()->keepOnDisk(url, vexa::testkit::encodePng(4, 4, vexa::testkit::rgbaPixels(16, 0, 0, 255))));
    // The worker ends once it has nothing to decode; a try that found it still ending is made again.
    std::string log;
    vexa::VXTexture2D* refused = nullptr;
    const int before = vexa::testkit::ThreadRefusal::refused();
    for (int attempt = 0; attempt < 50 && vexa::testkit::ThreadRefusal::refused() == before; ++attempt) {
        testing::internal::CaptureStdout();
        bool done = false;
        {
            vexa::testkit::ThreadRefusal noThreads;
            downloader()->loadTexture(url, 4, 4, SarvoImageDownloader::kFitInside, true,
                                      [&](vexa::VXTexture2D* texture) {
                                          refused = texture;
                                          done = true;
                                      });
        }
        EXPECT_TRUE(pumpUntil([&] { return done; }));
        log = testing::internal::GetCapturedStdout();
        if (vexa::testkit::ThreadRefusal::refused() == before) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GT(vexa::testkit::ThreadRefusal::refused(), before) << "the worker was never started";
    EXPECT_EQ(refused, nullptr);
    EXPECT_NE(log.find("sarvo: cannot start the worker that decodes pictures: "), std::string::npos) << log;
    EXPECT_NE(log.find("; the picture of " + url + " is refused"), std::string::npos) << log;
    vexa::VXTexture2D* texture = textureFor(url, 4, 4);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 4u);
}

// A picture its decoder would refuse is refused as it arrives, with a line, and neither kept nor
// counted: a JPEG of thousands of scans (counted from its markers), an animated WebP, a PNG
// whose header libpng refuses. An honest progressive JPEG and a still WebP are kept and drawn.
TEST_F(SarvoPictureTest, APictureItsDecoderWouldRefuseIsRefusedAsItArrives) {
    const std::string still = vexa::testkit::encodeWebp(16, 16, vexa::testkit::rgbaPixels(16 * 16, 200, 120, 40), true);
    const std::string png = vexa::testkit::encodePng(16, 16, vexa::testkit::rgbaPixels(16 * 16, 200, 120, 40));
    const struct {
        const char* name;
        std::string bytes;
        std::string refusal;  // "" when kept
    } cases[] = {
        {"longest.jpg", flatJpeg(16, JpegScans::kLongest), "JPEG: 2090 scans, more than 300"},
        {"animated.webp", vexa::testkit::animatedWebp(still, 16, 16), "WebP: an animation (only still pictures are shown)"},
        {"interlace2.png", vexa::testkit::pngWithHeaderField(png, 12, 2), "PNG: Invalid IHDR data: Unknown interlace method in IHDR"},
        {"filter1.png", vexa::testkit::pngWithHeaderField(png, 11, 1), "PNG: Invalid IHDR data: Unknown filter method in IHDR"},
        {"honest.jpg", flatJpeg(64, JpegScans::kProgressive), ""},
        {"still.webp", still, ""},
    };
    server.setHandler([&](const HttpRequest& r) {
        HttpReply reply;
        reply.contentType = "application/octet-stream";
        for (const auto& c : cases) {
            if (r.path == std::string("/") + c.name) reply.body = c.bytes;
        }
        return reply;
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string url = server.base() + "/" + c.name;
        const bool kept = c.refusal.empty();
        testing::internal::CaptureStdout();
        SarvoImageDownloader::Picture got;
        ASSERT_TRUE(download(url, &got));
        const bool keptDirectly = downloader()->keepOnDisk(url + "?given", c.bytes);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(got != nullptr, kept);
        EXPECT_EQ(keptDirectly, kept);
        EXPECT_EQ(downloader()->isImageCached(url), kept);
        if (!kept) {
            EXPECT_NE(log.find("sarvo: the picture at " + url + " is refused: " + c.refusal), std::string::npos) << log;
            EXPECT_NE(log.find("sarvo: the picture given for " + url + "?given is refused (" + c.refusal + "); not kept"),
                      std::string::npos)
                << log;
        } else {
            vexa::VXTexture2D* texture = textureFor(url, 8, 8);
            ASSERT_NE(texture, nullptr);
            EXPECT_EQ(texture->getPixelsWide(), 8u);
        }
    }
}
