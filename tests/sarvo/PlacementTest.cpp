// Banner and intercut placements, the close picture, and a banner drawn headless and read back.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ADView/ADAutoPlayView.h"
#include "ADView/ADAutoPlayViewCell.h"
#include "ADView/SarvoCloseButton.h"
#include "ADView/SarvoPartScreen.h"
#include "SarvoAdSDK.h"
#include "SarvoViewSupport.h"
#include "UI/SarvoImageView.h"
#include "VXFileBytes.h"
#include "VXGLSpy.h"
#include "WallOffer/WallOfferDialogContent.h"

using namespace sarvotest;
using vexa::VXRect;
using vexa::testkit::RGBA;

namespace {

std::string list(std::initializer_list<int> ids, const std::string& picture = "") {
    std::string out;
    for (int id : ids) {
        out += (out.empty() ? "[" : ",") + std::string("{\"ad_id\":") + std::to_string(id) +
               ",\"layout_type\":1,\"picture_url\":\"" + picture + "\",\"target_url\":\"https://example.com/ad" +
               std::to_string(id) + "\"}";
    }
    return out + "]";
}

int carouselsIn(vexa::VXNode* node) {
    int n = 0;
    if (vexa::VXArray* children = node->getChildren()) {
        for (unsigned i = 0; i < children->count(); ++i) {
            if (dynamic_cast<ADAutoPlayView*>(children->objectAtIndex(i))) ++n;
        }
    }
    return n;
}

// The game under the ad client: counts the back keys that reach it (the game's scenes open their
// exit window on one).
class GameKeys : public vexa::VXObject, public vexa::VXKeypadDelegate {
public:
    void keyBackClicked() override { ++backs; }
    int backs = 0;
};

::testing::AssertionResult sameRect(const VXRect& a, const VXRect& b) {
    if (a.equals(b)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.origin.x << ", " << a.origin.y << ", " << a.size.width << ", "
                                         << a.size.height << ")";
}

}  // namespace

class SarvoPlacementTest : public SarvoViewTest {
protected:
    SarvoBannerView* banner() { return SarvoBannerView::sharedInstance(); }
    void placeAt(double x, double y) {
        SarvoAdSDK::displayBannerAD(scene, x, y);
        frame();
    }
    /** True when every cell of the banner has its picture. */
    bool picturesShown() {
        ADAutoPlayView* shown = banner()->mBannerView;
        if (!shown || !shown->isRunning() || !shown->mCollectionView->getChildren()) return false;
        vexa::VXObject* child;
        VXARRAY_FOREACH(shown->mCollectionView->getChildren(), child) {
            if (auto* cell = dynamic_cast<ADAutoPlayViewCell*>(child)) {
                if (cell->showImageView->isLoadingPicture() || !cell->showImageView->getTexture()) return false;
            }
        }
        return true;
    }
    /** Steps frames until the banner's pictures are shown (the pictures are decoded on another
     *  thread: real time bounds a hang only), running `each` after every frame. */
    ::testing::AssertionResult framesUntilPicturesShown(const std::function<void()>& each = nullptr) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        do {
            frame();
            if (each) each();
            if (picturesShown()) return ::testing::AssertionSuccess();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (std::chrono::steady_clock::now() < end);
        return ::testing::AssertionFailure() << "the banner's pictures did not arrive";
    }
};

TEST_F(SarvoPlacementTest, BannerFrameFollowsPointKindAndConfiguredSize) {
    SarvoJSON::store(SarvoAdSDK::kBannerDataKey, list({1, 2}));
    SarvoDevice::sharedInstance()->setStatusBarHeight(20);
    const struct {
        double w, h;
        int kind;  // 0: the point form
        double x, y;
        VXRect expected;
    } cases[] = {
        {480, 50, 0, 0, 0, VXRect(0, 0, 480, 50)},   {300, 50, 0, 0, 0, VXRect(90, 0, 300, 50)},
        {300, 50, 0, 10, 0, VXRect(10, 0, 300, 50)}, {300, 90, 2, 0, 0, VXRect(90, 270, 300, 90)},
        {300, 50, 1, 0, 0, VXRect(90, 20, 300, 50)}, {600, 50, 0, 0, 5, VXRect(0, 5, 600, 50)},
    };
    for (const auto& c : cases) {
        SarvoConfig::sharedInstance()->mBannerAdSize = {c.w, c.h};
        if (c.kind) {
            SarvoAdSDK::displayBannerAD(scene, c.kind);
            frame();
        } else {
            placeAt(c.x, c.y);
        }
        ASSERT_TRUE(banner()->mBannerView);
        EXPECT_TRUE(sameRect(banner()->mBannerView->getFrame(), c.expected)) << c.kind << " " << c.x;
        EXPECT_EQ(carouselsIn(scene), 1);
    }
    SarvoDevice::sharedInstance()->setStatusBarHeight(0);

    // Kind 3 does nothing, not even remember a point.
    ADAutoPlayView* placed = banner()->mBannerView;
    SarvoAdSDK::displayBannerAD(scene, 3);
    frame();
    EXPECT_EQ(banner()->mBannerView, placed);
    EXPECT_EQ(banner()->mBannerLocationY, 5);

    // Without a stored list the banner placed earlier stays.
    SarvoJSON::removeStored(SarvoAdSDK::kBannerDataKey);
    placeAt(0, 100);
    EXPECT_EQ(banner()->mBannerView, placed);
    EXPECT_TRUE(placed->isInsideView());
    // A damaged list places nothing either.
    SarvoJSON::store(SarvoAdSDK::kBannerDataKey, "{\"not\":\"a list\"}");
    placeAt(0, 0);
    EXPECT_EQ(banner()->mBannerView, placed);
}

TEST_F(SarvoPlacementTest, TappingTheBannerOpensTheTargetAndSendsAClick) {
    SarvoJSON::store(SarvoAdSDK::kBannerDataKey, list({7}));
    SarvoConfig::sharedInstance()->mBannerAdSize = {400, 60};
    SarvoDevice::sharedInstance()->clearScreenSize();  // the director's 800 x 480
    placeAt(0, 0);
    tap(300, 30);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], (std::vector<std::string>{"xdg-open", "https://example.com/ad7"}));
    ASSERT_TRUE(pumpUntil([&] { return server.requestsFor("/rep.php").size() == 1; }));
    EXPECT_EQ(SarvoJSON::stringForKey((*envelopeOf(server.requestsFor("/rep.php")[0]))["statData"][0], "event_type"), "2");
    // A tap beside the banner is not the banner's.
    tap(100, 30);
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(SarvoPlacementTest, IntercutReplacesTheShownContentWithoutFlushing) {
    SarvoModalPresenter* presenter = SarvoModalPresenter::sharedInstance();
    SarvoAdSDK::displayInterCutAd(scene);
    EXPECT_FALSE(presenter->isShowing());

    SarvoJSON::store(SarvoAdSDK::kInterCutDataKey, list({1, 2}));
    SarvoConfig::sharedInstance()->mInterCutAdSize = {300, 200};
    SarvoAdSDK::displayInterCutAd(scene);
    ASSERT_TRUE(presenter->isShowing());
    auto* first = dynamic_cast<ADAutoPlayView*>(presenter->getContent());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getFrame().size.width, 300);
    EXPECT_EQ(first->getFrame().size.height, 200);
    EXPECT_TRUE(first->closeButton->isHidden());
    EXPECT_TRUE(sameRect(presenter->getBox()->getFrame(), VXRect((480 - 334) / 2.f, (320 - 234) / 2.f, 334, 234)));
    EXPECT_TRUE(hasKey(SarvoADStatistics::kPendingKey));

    SarvoAdSDK::displayInterCutAd(scene);
    EXPECT_NE(presenter->getContent(), first);
    pumpFor(0.1);
    EXPECT_TRUE(server.requestsFor("/rep.php").empty());

    // The presenter's own close button sends the pending shows, then hides.
    presenter->getCloseButton()->sendAction();
    EXPECT_FALSE(presenter->isShowing());
    ASSERT_TRUE(pumpUntil([&] { return server.requestsFor("/rep.php").size() == 1; }));
    EXPECT_EQ(SarvoJSON::stringForKey(*envelopeOf(server.requestsFor("/rep.php")[0]), "isClose"), "1");
}

TEST_F(SarvoPlacementTest, IntercutTakesThePlaceOfTheOfferDialog) {
    SarvoModalPresenter* presenter = SarvoModalPresenter::sharedInstance();
    presenter->showContent(WallOfferDialogContent::create(), false, SarvoModalPresenter::kBottom);
    SarvoJSON::store(SarvoAdSDK::kInterCutDataKey, list({1}));
    SarvoAdSDK::displayInterCutAd(nullptr);
    EXPECT_TRUE(dynamic_cast<ADAutoPlayView*>(presenter->getContent()));
    // A tap outside the box does not close it.
    tap(5, 5);
    EXPECT_TRUE(presenter->isShowing());
}

// Whatever size the ad server gives the intercut, the presenter's close button stays on the
// screen (the box takes every touch, so it is the only way out) and closes it, and the back key
// closes it without reaching the game under it.
TEST_F(SarvoPlacementTest, AnIntercutOfAnySizeTheServerGivesCanBeClosed) {
    SarvoDevice::sharedInstance()->clearScreenSize();  // the director's 800 x 480
    SarvoModalPresenter* presenter = SarvoModalPresenter::sharedInstance();
    vexa::VXKeypadDispatcher* keys = director()->getKeypadDispatcher();
    GameKeys* game = new GameKeys();
    keys->addDelegate(game);
    SarvoJSON::store(SarvoAdSDK::kInterCutDataKey, list({1, 2}));
    const char* const sizes[][2] = {{"1000", "600"}, {"1920", "1080"}, {"2147483647", "2147483647"}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::string(size[0]) + " x " + size[1]);
        SarvoAdSDK::processingResponseData(std::string(R"({"state":"success","config":{"interCutAdSizeW":)") + size[0] +
                                           R"(,"interCutAdSizeH":)" + size[1] + "}}");
        for (const bool byButton : {true, false}) {
            SarvoAdSDK::displayInterCutAd(scene);
            seconds(0.5);  // the box has grown to its size
            ASSERT_TRUE(presenter->isShowing());
            SarvoCloseButton* close = presenter->getCloseButton();
            const vexa::VXPoint centre =
                close->convertToWorldSpace(vexa::VXPoint(close->getFrame().size.width / 2, close->getFrame().size.height / 2));
            EXPECT_TRUE(VXRect(0, 0, 800, 480).containsPoint(centre)) << centre.x << ", " << centre.y;
            if (byButton) {
                tap(centre.x, 480 - centre.y);
            } else {
                EXPECT_TRUE(keys->dispatchKeypadMSG(vexa::kTypeBackClicked));
            }
            EXPECT_FALSE(presenter->isShowing()) << (byButton ? "the close button" : "the back key");
            frame();
        }
    }
    EXPECT_EQ(game->backs, 0) << "the back key that closed the intercut is not the game's too";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    keys->dispatchKeypadMSG(vexa::kTypeBackClicked);
    EXPECT_EQ(game->backs, 1) << "with the intercut gone the back key is the game's again";
    keys->removeDelegate(game);
    game->release();
}

TEST_F(SarvoPlacementTest, ClosePictureIsDrawnOnceAndShared) {
    vexa::VXImage* image = SarvoCloseButton::closeButtonImage();
    ASSERT_TRUE(image);
    SarvoCloseButton* a = SarvoCloseButton::create();
    SarvoCloseButton* b = SarvoCloseButton::create();
    EXPECT_EQ(SarvoCloseButton::closeButtonImage(), image);
    EXPECT_TRUE(sameRect(a->getFrame(), VXRect(0, 0, 32, 32)));
    EXPECT_TRUE(sameRect(b->getFrame(), VXRect(0, 0, 32, 32)));
    ASSERT_EQ(image->getWidth(), 32);
    auto px = [image](int x, int y) {  // top-left origin
        const unsigned char* p = image->getData() + (y * 32 + x) * 4;
        return RGBA{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(px(0, 0).a, 0);                // outside the circle
    EXPECT_EQ(px(16, 15), (RGBA{255, 255, 255, 255}));  // the cross's centre
    const RGBA disc = px(16, 6);             // inside the disc, above the cross, near the top
    EXPECT_NEAR(disc.r, 0.19 * 255, 12);
    EXPECT_NEAR(disc.a, 0.9 * 255, 8);
    const RGBA lower = px(16, 24);
    EXPECT_LT(lower.r, disc.r);              // the gradient darkens downward
    EXPECT_GT(px(16, 3).r, 200);             // the white ring at the top
    EXPECT_GT(px(16, 28).a, 0);              // its shadow falls below the circle
}

TEST_F(SarvoPlacementTest, BannerDrawsItsPictureAndTheCloseButtonAppears) {
    SarvoDevice::sharedInstance()->clearScreenSize();
    const std::string url = "http://pictures.invalid/red.png";
    SarvoImageDownloader* downloader = SarvoImageDownloader::sharedInstance();
    std::string rgba;
    for (int i = 0; i < 8 * 4; ++i) rgba += std::string{char(230), char(20), char(20), char(255)};
    const std::string picture = vexa::testkit::encodePng(8, 4, rgba);
    ASSERT_TRUE(downloader->keepOnDisk(url, picture));
    SarvoJSON::store(SarvoAdSDK::kBannerDataKey, list({1}, url));
    SarvoConfig::sharedInstance()->mBannerAdSize = {400, 60};
    SarvoAdSDK::displayBannerAD(nullptr, 0, 0);  // over every scene
    frame();
    ASSERT_TRUE(framesUntilPicturesShown());
    vexa::testkit::Frame shot = vexa::testkit::readFrame();
    // Centred at the top: x 200..600, y 0..60 from the top, i.e. GL rows 420..480.
    EXPECT_TRUE(vexa::testkit::regionNear(shot, 202, 422, 396, 56, RGBA{230, 20, 20, 255}, 3));
    EXPECT_TRUE(vexa::testkit::pixelNear(shot, 150, 450, RGBA{0, 0, 0, 255}));
    EXPECT_TRUE(vexa::testkit::pixelNear(shot, 300, 400, RGBA{0, 0, 0, 255}));

    seconds(1.5);
    shot = vexa::testkit::readFrame();
    // Close button at the banner's top right, 10 points down: the cross's centre is white.
    EXPECT_TRUE(vexa::testkit::pixelNear(shot, 600 - 16, 480 - 10 - 15, RGBA{255, 255, 255, 255}, 8));
    EXPECT_LT(shot.at(600 - 16, 480 - 10 - 6).r, 120);  // the dark disc over the picture
    EXPECT_TRUE(vexa::testkit::pixelNear(shot, 560, 430, RGBA{230, 20, 20, 255}, 3));
}

// Many large pictures kept: the banner decodes only the pages in view and their neighbours, off
// the main thread, at the size it draws them, uploads at most one a frame, lets a page's picture
// go when it scrolls away, and a new show lets the last show's pictures go.
TEST_F(SarvoPlacementTest, BannerOfManyLargePicturesHoldsOnlyThePagesInViewAtTheirDrawnSize) {
    // Each picture is many pages' worth of pixels (a 4096² one costs seconds to decode under
    // the sanitizers, and 1024² proves the same); the benchmark shows 25 of 4096².
    const int kAds = 8, kSide = 1024;
    auto square = [kSide](RGBA c) {
        std::string row, rgba;
        for (int x = 0; x < kSide; ++x) row += std::string{char(c.r), char(c.g), char(c.b), char(c.a)};
        for (int y = 0; y < kSide; ++y) rgba += row;
        return vexa::testkit::encodePng(kSide, kSide, rgba);
    };
    const std::string red = square(RGBA{230, 20, 20, 255}), blue = square(RGBA{20, 20, 230, 255});
    std::string ads;
    for (int i = 1; i <= kAds; ++i) {
        ads += std::string(i > 1 ? "," : "") + "{\"ad_id\":" + std::to_string(i) + ",\"layout_type\":1,\"picture_url\":\"" +
               server.base() + "/ad" + std::to_string(i) + ".png\"}";
    }
    const std::string reply = R"({"state":"success","data":[)" + ads + "]}";
    server.setHandler([&](const HttpRequest& r) {
        if (r.path == "/ga.php") return scrambledReply(reply);
        HttpReply out;
        out.contentType = "image/png";
        out.body = r.path == "/ad1.png" ? red : blue;
        return out;
    });
    SarvoImageDownloader::sharedInstance()->clearDisk();
    SarvoAdSDK::initSarvoAdSDKWithAppid("162621430", "", "09671940");
    ASSERT_TRUE(pumpUntil([] {  // the reply stored and every picture kept
        return hasKey(SarvoAdSDK::kBannerDataKey) && !hasKey(SarvoAdSDK::kAdDataKey);
    }, 120));

    SarvoDevice::sharedInstance()->clearScreenSize();
    SarvoConfig::sharedInstance()->mBannerAdSize = {400, 60};
    SarvoConfig::sharedInstance()->mAutoScrollTime = 1000;  // the test moves the banner itself
    const long long page = 400 * 60 * 4;  // one picture at the size the banner draws it
    vexa::testkit::GLSpy spy;
    const unsigned long decodedBefore = SarvoImageDownloader::texturesDecoded();
    int mostUploadsInAFrame = 0;
    int uploads = spy.count("TexImage2D");
    auto countUploads = [&] {
        mostUploadsInAFrame = std::max(mostUploadsInAFrame, spy.count("TexImage2D") - uploads);
        uploads = spy.count("TexImage2D");
    };
    long long heldAfterShow[3] = {0, 0, 0};
    for (int show = 0; show < 3; ++show) {
        SarvoAdSDK::displayBannerAD(nullptr, 0, 0);
        ASSERT_TRUE(framesUntilPicturesShown(countUploads)) << "show " << show;
        heldAfterShow[show] = spy.textureBytes();
        if (show == 0) {
            // The first ad fills the page (400 x 60, centred at the top; the page indicator and the
            // close button aside).
            EXPECT_TRUE(vexa::testkit::regionNear(vexa::testkit::readFrame(), 202, 432, 350, 46, RGBA{230, 20, 20, 255}, 3));
            EXPECT_EQ(banner()->mBannerView->rowsWithCells(), (std::vector<int>{0, 1, 2, kAds, kAds + 1}));
        }
        // One advance: the pages no longer next to the one in view go, with their pictures (the
        // copy of the first ad behind the last stays, sharing the first's).
        banner()->mBannerView->autoPlayAD();
        for (int f = 0; f < (ADAutoPlayView::kScrollAnimationTime + 0.05) * 60; ++f) {
            frame();
            countUploads();
        }
        ASSERT_TRUE(framesUntilPicturesShown(countUploads)) << "show " << show;
        EXPECT_EQ(banner()->mBannerView->rowsWithCells(), (std::vector<int>{1, 2, 3, kAds + 1})) << "show " << show;
        EXPECT_LE(spy.textureBytes(), 3 * page + 8192) << "show " << show;
    }
    EXPECT_LE(mostUploadsInAFrame, 1);
    // Each show: the three pages around the first, then one for the advance (and the close
    // button's picture once).
    EXPECT_LE(spy.count("TexImage2D"), 3 * 4 + 1);
    EXPECT_LE(SarvoImageDownloader::texturesDecoded() - decodedBefore, 3u * 4);
    EXPECT_LE(spy.peakTextureBytes(), 4 * page + 8192);
    EXPECT_LE(heldAfterShow[2], heldAfterShow[0]);

    banner()->mBannerView->removeFromSuperview();
    EXPECT_LT(spy.textureBytes(), page) << "the pictures leave with the banner";
}

// A picture larger than its page is made at the page's size in pixels and cut as it is drawn
// (aspect fill: the middle band of a wide picture), so the page looks as before.
TEST_F(SarvoPlacementTest, ALargePictureIsMadeAtThePagesSizeAndCutAsDrawn) {
    SarvoDevice::sharedInstance()->clearScreenSize();
    const std::string url = "http://pictures.invalid/halves.png";
    const int w = 1024, h = 512;
    std::string rgba;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool band = y < 64 || y >= h - 64;  // cut away by the page's proportions
            rgba += band ? std::string{char(20), char(200), char(20), char(255)}
                         : x < w / 2 ? std::string{char(230), char(20), char(20), char(255)}
                                     : std::string{char(20), char(20), char(230), char(255)};
        }
    }
    ASSERT_TRUE(SarvoImageDownloader::sharedInstance()->keepOnDisk(url, vexa::testkit::encodePng(w, h, rgba)));
    SarvoJSON::store(SarvoAdSDK::kBannerDataKey, list({1}, url));
    SarvoConfig::sharedInstance()->mBannerAdSize = {400, 60};
    SarvoAdSDK::displayBannerAD(nullptr, 0, 0);
    frame();
    ASSERT_TRUE(framesUntilPicturesShown());
    vexa::VXObject* child;
    VXARRAY_FOREACH(banner()->mBannerView->mCollectionView->getChildren(), child) {
        if (auto* cell = dynamic_cast<ADAutoPlayViewCell*>(child)) {
            EXPECT_EQ(cell->showImageView->getTexture()->getPixelsWide(), 400u);
            EXPECT_EQ(cell->showImageView->getTexture()->getPixelsHigh(), 60u);
        }
    }
    // Page x 200..600, GL rows 420..480: red left of the middle, blue right of it, no green.
    vexa::testkit::Frame shot = vexa::testkit::readFrame();
    EXPECT_TRUE(vexa::testkit::regionNear(shot, 204, 422, 190, 56, RGBA{230, 20, 20, 255}, 3));
    EXPECT_TRUE(vexa::testkit::regionNear(shot, 406, 422, 150, 56, RGBA{20, 20, 230, 255}, 3));
}
