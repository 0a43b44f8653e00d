// Banner and intercut placements, the close picture, and a banner drawn headless and read back.
#include <gtest/gtest.h>

#include "ADView/ADAutoPlayView.h"
#include "ADView/SarvoCloseButton.h"
#include "ADView/SarvoPartScreen.h"
#include "SarvoAdSDK.h"
#include "SarvoViewSupport.h"
#include "VXFileBytes.h"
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
    frame();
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
