// The picture carousel on a running director: padding, the timed advance and its wrap, drags,
// taps, the page indicator and the close button, with the engine's clock stepped by hand.
#include <gtest/gtest.h>

#include "ADView/ADAutoPlayTimerTool.h"
#include "ADView/ADAutoPlayView.h"
#include "ADView/SarvoCloseButton.h"
#include "SarvoViewSupport.h"
#include "UI/SarvoPageControl.h"

using namespace sarvotest;

namespace {

// Hands the carousel its ads and its interval through the delegate calls; `build` fills both
// before the carousel is created.
class Owner : public ADAutoPlayViewDelegate {
public:
    std::vector<SarvoAdRecord> getADSourceAutoPlayView(ADAutoPlayView*) override { return ads; }
    double getTheTimeToAutoADShow() override { return interval; }
    std::vector<SarvoAdRecord> ads;
    double interval = 10;
};

// The id is spliced in unquoted, so it reaches the parsed record as a JSON number, with layout
// type 1 and an empty picture URL.
SarvoAdRecord record(const char* id) {
    return SarvoJSON::parse(std::string("{\"ad_id\":") + id + ",\"layout_type\":1,\"picture_url\":\"\"}");
}

// Maps each pending entry's ad_id to its count; with nothing stored the map is empty, so a test
// can compare it against a literal.
std::map<int, int> pendingShows() {
    std::map<int, int> counts;
    if (auto doc = SarvoJSON::loadStored(SarvoADStatistics::kPendingKey)) {
        for (const auto& e : doc->GetArray()) counts[SarvoJSON::int32ForKey(e, "ad_id")] = SarvoJSON::int32ForKey(e, "count");
    }
    return counts;
}

}  // namespace

class SarvoCarouselTest : public SarvoViewTest {
protected:
    // `count` may be at most three, the size of `ids`; the frame is 300 wide, so each page is 300
    // points of content offset.
    ADAutoPlayView* build(int count, double interval = 10) {
        static const char* ids[] = {"1", "2", "3"};
        owner.ads.clear();
        for (int i = 0; i < count; ++i) owner.ads.push_back(record(ids[i]));
        owner.interval = interval;
        ADAutoPlayView* carousel = ADAutoPlayView::createWithFrame(vexa::VXRect(0, 0, 300, 100));
        carousel->setAdDelegate(&owner);
        carousel->clickBlock = [this](const SarvoAdRecord& ad) { clicked.push_back(SarvoJSON::int32ForKey(*ad, "ad_id")); };
        carousel->setTouchRoot(true);
        scene->addChild(carousel);
        carousel->layoutInParent();
        // Clock time at creation is the zero that `elapsed` and `until` measure from.
        m_built = clock->nanoseconds();
        return carousel;
    }
    // For three ads the source is padded with a copy of the last ad in front and a copy of the
    // first at the end, e.g. {3, 1, 2, 3, 1}.
    std::vector<int> padded(ADAutoPlayView* c) {
        std::vector<int> ids;
        for (const SarvoAdRecord& ad : c->mADDataSource) ids.push_back(SarvoJSON::int32ForKey(*ad, "ad_id"));
        return ids;
    }
    /** Steps frames until `t` seconds after the carousel was built. */
    void until(double t) {
        while (elapsed() < t - 1e-9) frame();
    }
    double elapsed() const { return (clock->nanoseconds() - m_built) / 1e9; }

    Owner owner;
    std::vector<int> clicked;
    int64_t m_built = 0;
};

TEST_F(SarvoCarouselTest, ThreeAdsOpenOnTheFirstAndAdvanceWithTheClock) {
    ADAutoPlayView* c = build(3);
    EXPECT_EQ(padded(c), (std::vector<int>{3, 1, 2, 3, 1}));
    // 300 is one page width, so the view opens on index 1, the real first ad, not on the copy in
    // front.
    EXPECT_FLOAT_EQ(c->contentOffset(), 300);
    EXPECT_EQ(c->mPageControl->getNumberOfPages(), 3);
    EXPECT_EQ(c->mPageControl->getCurrentPage(), 0);
    EXPECT_TRUE(c->mPageControl->isVisible());
    EXPECT_EQ(pendingShows(), (std::map<int, int>{{1, 1}}));

    until(9.9);
    EXPECT_EQ(pendingShows(), (std::map<int, int>{{1, 1}}));
    until(10.1);
    EXPECT_EQ(pendingShows(), (std::map<int, int>{{1, 1}, {2, 1}}));
    // The show for ad 2 is counted by 10.1 s, yet the offset reaches 600 only by 10.6 s, so the
    // slide itself takes time.
    until(10.6);
    EXPECT_FLOAT_EQ(c->contentOffset(), 600);
    EXPECT_EQ(c->mPageControl->getCurrentPage(), 1);

    until(20.6);
    EXPECT_FLOAT_EQ(c->contentOffset(), 900);
    EXPECT_EQ(pendingShows(), (std::map<int, int>{{1, 1}, {2, 1}, {3, 1}}));
    // From the last ad to the copy of the first, then back to the real first without a slide.
    until(30.1);
    EXPECT_EQ(pendingShows()[1], 2);
    until(30.4);
    // 1200 is index 4, the copy of ad 1; by 30.6 s the offset is reset to 300 and the page
    // indicator is back on page 0.
    EXPECT_FLOAT_EQ(c->contentOffset(), 1200);
    until(30.6);
    EXPECT_FLOAT_EQ(c->contentOffset(), 300);
    EXPECT_EQ(c->mPageControl->getCurrentPage(), 0);
}

TEST_F(SarvoCarouselTest, NoIntervalFromTheOwnerMeansThreeSeconds) {
    ADAutoPlayView* c = build(2, 0);
    EXPECT_DOUBLE_EQ(c->mTimerTool->interval(), 3.0);
    seconds(2.9);
    EXPECT_EQ(pendingShows().count(2), 0u);
    seconds(0.2);
    EXPECT_EQ(pendingShows()[2], 1);
}

TEST_F(SarvoCarouselTest, OneAdIsAStillPageThatCanStillBeTapped) {
    // A single ad gets no padding, no scheduled timer and no stored show, and eleven seconds later
    // the offset has not moved.
    ADAutoPlayView* c = build(1);
    EXPECT_EQ(padded(c), (std::vector<int>{1}));
    EXPECT_FALSE(c->mPageControl->isVisible());
    EXPECT_FALSE(c->mTimerTool->isScheduled());
    EXPECT_FALSE(hasKey(SarvoADStatistics::kPendingKey));
    seconds(11);
    EXPECT_FLOAT_EQ(c->contentOffset(), 0);

    tap(150, 50);
    EXPECT_EQ(clicked, (std::vector<int>{1}));
    ASSERT_TRUE(pumpUntil([&] { return server.requestsFor("/rep.php").size() == 1; }));
    auto sent = envelopeOf(server.requestsFor("/rep.php")[0]);
    EXPECT_EQ(SarvoJSON::stringForKey((*sent)["statData"][0], "event_type"), "2");
    EXPECT_EQ(SarvoJSON::stringForKey((*sent)["statData"][0], "ad_id"), "1");
}

TEST_F(SarvoCarouselTest, SwipingBackFromTheFirstLandsOnTheRealLast) {
    ADAutoPlayView* c = build(3);
    seconds(5);
    // A 140-point drag to the right from the first page goes back past the front copy, and the
    // view settles at 900, the real third ad.
    down(100, 50);
    move(120, 50);
    move(240, 50);
    EXPECT_TRUE(c->mIsUserHanderDrag);
    EXPECT_FALSE(c->mTimerTool->isScheduled());
    up(240, 50);
    EXPECT_FALSE(c->mIsUserHanderDrag);
    EXPECT_TRUE(c->mTimerTool->isScheduled());
    seconds(0.5);
    EXPECT_FLOAT_EQ(c->contentOffset(), 900);
    EXPECT_EQ(c->mPageControl->getCurrentPage(), 2);
    EXPECT_EQ(pendingShows()[3], 1);
    EXPECT_TRUE(clicked.empty());
    // The next advance comes a full interval after the finger lifted, not after the start.
    seconds(9.2);
    EXPECT_EQ(pendingShows()[1], 1);
    // The finger lifted at 5 s; at 14.7 s ad 1 still has one show and at 15.2 s it has two, about
    // ten seconds after the lift.
    seconds(0.5);
    EXPECT_EQ(pendingShows()[1], 2);
}

TEST_F(SarvoCarouselTest, CloseButtonGrowsInAfterASecondAndFlushesOnTap) {
    ADAutoPlayView* c = build(2);
    SarvoCloseButton* close = c->closeButton;
    // The button sits 32 points in from the right edge and 10 down; the tap below hits 16 points
    // in from that corner.
    EXPECT_EQ(close->getFrame().origin.x, 300 - 32);
    EXPECT_EQ(close->getFrame().origin.y, 10);
    seconds(0.9);
    EXPECT_EQ(close->getOpacity(), 0);
    EXPECT_FLOAT_EQ(close->getScale(), 0);
    seconds(0.3);
    EXPECT_GT(close->getScale(), 0.0f);
    EXPECT_LT(close->getScale(), 1.0f);
    seconds(0.3);
    EXPECT_EQ(close->getOpacity(), 255);
    EXPECT_FLOAT_EQ(close->getScale(), 1);

    // The close takes the carousel out of the scene; this extra hold keeps it alive so its timer
    // can still be checked, and the release at the end balances it.
    c->retain();
    tap(300 - 16, 10 + 16);
    EXPECT_FALSE(c->isInsideView());
    EXPECT_TRUE(clicked.empty());
    EXPECT_FALSE(hasKey(SarvoADStatistics::kPendingKey));
    ASSERT_TRUE(pumpUntil([&] { return server.requestsFor("/rep.php").size() == 1; }));
    auto sent = envelopeOf(server.requestsFor("/rep.php")[0]);
    EXPECT_EQ(SarvoJSON::stringForKey(*sent, "isClose"), "1");
    // Still held after the close, it keeps advancing until its owner lets it go.
    seconds(10.2);
    EXPECT_EQ(pendingShows()[2], 1);
    c->release();
}
