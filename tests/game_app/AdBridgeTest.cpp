// Choice of advertising service, kept rewarded callbacks, and the reward notice.
#include "FakePlatform.h"
#include "GameAppSupport.h"
#include "Public/PayUtils.h"
#include "actions/VXActionInstant.h"

using namespace tambertest;
using namespace vexa;

namespace {

// A target for VXCallFunc callbacks, where hits counts how many times a reward callback has run.
class Counter : public VXObject {
public:
    void hit() { ++hits; }
    int hits = 0;
};

class AdBridgeTest : public ::testing::Test {
protected:
    // The pool pushed here holds whatever the test autoreleases, and TearDown pops it.
    void SetUp() override {
        resetGameTables();
        VXPoolManager::sharedPoolManager()->push();
        root = RootViewController::instance();
        platform.log.clear();
    }
    // first and second are made with new when the fixture is built, so they are released after the
    // pool has been popped.
    void TearDown() override {
        resetGameTables();
        VXPoolManager::sharedPoolManager()->pop();
        first->release();
        second->release();
    }

    VXCallFunc* callOn(Counter* counter) { return VXCallFunc::create(counter, callfunc_selector(Counter::hit)); }
    // Counts the alerts that carry the reward notice.
    int notices() const {
        int n = 0;
        for (const auto& a : platform.alerts) n += a.message == "恭喜获得2个体力";
        return n;
    }

    FakePlatform platform;
    RootViewController* root = nullptr;
    Counter* first = new Counter();
    Counter* second = new Counter();
};

}  // namespace

// Purging and fetching the instance again rebuilds the controller, which asks for both
// advertisements to load, starts with nothing shown and has isReward true.
TEST_F(AdBridgeTest, RootViewControllerLoadsBothInterstitialsAtCreation) {
    RootViewController::purge();
    platform.log.clear();
    RootViewController::instance();
    EXPECT_EQ(platform.log, (std::vector<std::string>{"load interstitial", "load reward"}));
    EXPECT_FALSE(rootViewCtrlinstance->isShow());
    EXPECT_TRUE(rootViewCtrlinstance->isReward());
}

// platform.draws supplies the value the choice is made from. Draws 1 and 2 take the intercut and
// log nothing, 3 presents a ready interstitial, 10 loads one that is not ready, and nothing
// happens while an interstitial is on screen.
TEST_F(AdBridgeTest, InterstitialChoice) {
    const struct {
        int draw;
        bool ready;
        bool onScreen;
        std::vector<std::string> log;
    } cases[] = {
        {1, true, false, {}},  // cross-promotion intercut
        {2, true, false, {}},
        {3, true, false, {"present interstitial"}},
        {10, false, false, {"load interstitial"}},
        {7, true, true, {}},  // one is already up
        {1, true, true, {}},
    };
    for (const auto& c : cases) {
        platform.log.clear();
        platform.draws = {c.draw};
        platform.interstitialReady = c.ready;
        if (c.onScreen) root->interstitialDidPresent();
        showAd(kAdInterstitial);
        EXPECT_EQ(platform.log, c.log) << c.draw;
        if (c.onScreen) root->interstitialDidDismiss();
    }
    platform.log.clear();
    showAd(kAdBanner);
    showAd(kAdOfferWall);
    EXPECT_TRUE(platform.log.empty()) << "banner and offer wall are the cross-promotion client's";
}

// With nothing ready, draw 6 shows the wait alert and also loads a reward, while draw 5 only shows
// the alert. While a display advertisement is up, nothing happens and the callback never runs.
TEST_F(AdBridgeTest, RewardedChoiceWhenNothingIsReady) {
    platform.draws = {6};
    showVedioAd(0, callOn(first), nullptr);
    EXPECT_EQ(platform.log, (std::vector<std::string>{"alert 温馨提示|视频加载中，请稍后再试！", "load reward"}));
    platform.log.clear();
    platform.draws = {5};
    showVedioAd(0, callOn(first), nullptr);
    EXPECT_EQ(platform.log, (std::vector<std::string>{"alert 温馨提示|视频加载中，请稍后再试！"}));
    platform.log.clear();
    root->interstitialDidPresent();
    platform.draws = {9};
    showVedioAd(0, callOn(first), nullptr);
    EXPECT_TRUE(platform.log.empty()) << "nothing at all while a display advertisement is up";
    EXPECT_EQ(first->hits, 0);
}

// Each call replaces the kept callback, so only second's runs, and it runs once however many
// completions follow. The notice still appears on each completion.
TEST_F(AdBridgeTest, DisplayRewardRunsOnlyTheLastCallbackOnce) {
    platform.rewardReady = true;
    platform.draws = {8, 10};
    showVedioAd(0, callOn(first), callOn(second));  // abandoned
    showVedioAd(0, callOn(second), nullptr);
    EXPECT_EQ(platform.log, (std::vector<std::string>{"present reward", "present reward"}));
    root->interstitialDidPresent();
    root->interstitialDidCompleteReward();
    root->interstitialDidCompleteReward();
    root->interstitialDidDismiss();
    EXPECT_EQ(first->hits, 0);
    EXPECT_EQ(second->hits, 1);
    EXPECT_EQ(notices(), 2) << "the notice does not depend on a callback";
    EXPECT_FALSE(root->isShow());
    EXPECT_EQ(platform.log.back(), "load interstitial") << "dismissal reloads the plain interstitial only";
}

// Closing with "0" gives no reward. The first close with "1" runs the callback and shows the
// notice; the second close shows another notice, but the callback has already been used, so hits
// stays 1. A video error keeps second from running.
TEST_F(AdBridgeTest, VideoClosingRewardsOnlyAWatchedVideo) {
    platform.videoPlayable = true;
    platform.draws = {5};
    showVedioAd(3, callOn(first), nullptr);
    EXPECT_EQ(platform.log.back(), "playVideo landscape");
    PayUtils::getInstance()->videoDidClose("0", true);
    EXPECT_EQ(first->hits, 0);
    PayUtils::getInstance()->videoDidClose("1", false);
    PayUtils::getInstance()->videoDidClose("1", false);
    EXPECT_EQ(first->hits, 1);
    EXPECT_EQ(notices(), 2);

    platform.videoError = "busy";
    platform.draws = {1};
    showVedioAd(0, callOn(second), nullptr);
    EXPECT_EQ(second->hits, 0);
}

// Trace of hits for first: the revive makes it 1, the plain rewarded show at draw 6 makes it 2,
// and the video revive makes it 3. The revive clears isReward until its completion.
TEST_F(AdBridgeTest, ReviveRewardsShowNoNotice) {
    // A revive through the display SDK: no notice, and the next reward shows it again.
    platform.rewardReady = true;
    platform.draws = {6};
    Tamber::Tools::StartInteractionForIOS(Enumerate::kPricingPoint0, callOn(first), callOn(second), false, true);
    EXPECT_FALSE(root->isReward());
    root->interstitialDidCompleteReward();
    EXPECT_EQ(first->hits, 1);
    EXPECT_EQ(notices(), 0);
    EXPECT_TRUE(root->isReward());
    platform.draws = {6};
    showVedioAd(0, callOn(first), nullptr);
    root->interstitialDidCompleteReward();
    EXPECT_EQ(notices(), 1);

    // A revive through the video SDK: no notice until a display reward has completed.
    platform.alerts.clear();
    platform.videoPlayable = true;
    platform.draws = {2};
    Tamber::Tools::StartInteractionForIOS(Enumerate::kPricingPoint0, callOn(first), nullptr, false, true);
    PayUtils::getInstance()->videoDidClose("1", false);
    EXPECT_EQ(first->hits, 3);
    platform.draws = {2};
    showVedioAd(0, callOn(second), nullptr);
    PayUtils::getInstance()->videoDidClose("1", false);
    EXPECT_EQ(second->hits, 1);
    EXPECT_EQ(notices(), 0) << "isReward stays false after a video";
    EXPECT_EQ(second->hits, 1) << "the failure callback never runs";
}
