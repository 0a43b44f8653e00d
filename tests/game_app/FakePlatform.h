// Platform services for tests: fixed device answers, scripted random draws, advertisements
// ready or not by flag, and a log of every call in order; alerts, pages and overlays are kept
// for the test to inspect and answer.
#ifndef TAMBER_TESTS_GAME_APP_FAKEPLATFORM_H
#define TAMBER_TESTS_GAME_APP_FAKEPLATFORM_H

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "Public/PlatformServices.h"

namespace tambertest {

// Stands in for the platform: each call either answers from the fixed strings and the public flags
// below or appends one line to log. Alerts and page URLs are also kept whole so a test can inspect
// and answer them.
class FakePlatform : public PlatformServices {
public:
    // The fake installs itself when constructed and installs nullptr when destroyed, so it serves
    // platform calls only for as long as it is in scope.
    FakePlatform() { PlatformServices::install(this); }
    ~FakePlatform() override { PlatformServices::install(nullptr); }

    // Fixed device and bundle answers keep any string built from them the same in every run.
    std::string advertisingIdentifier() override { return "6F9619FF-8B86-D011-B42D-00C04FC964FF"; }
    std::string systemVersion() override { return "12.1"; }
    std::string deviceModel() override { return "Test Phone 3"; }
    std::string bundleVersion() override { return "1.0.7"; }
    std::string bundleShortVersion() override { return "1.0"; }

    void startDisplayAds(const std::string& id) override { note("displayAds.start " + id); }
    void loadInterstitial(Placement p) override { note("load " + name(p)); }
    // Only kPlacementReward reads rewardReady; every other placement reads interstitialReady. Both
    // flags start false, so nothing is ready until a test sets them.
    bool isInterstitialReady(Placement p) override { return p == kPlacementReward ? rewardReady : interstitialReady; }
    void presentInterstitial(Placement p) override { note("present " + name(p)); }

    void startVideoAds(const std::string& id) override { note("videoAds.start " + id); }
    bool isVideoPlayable() override { return videoPlayable; }
    // The log line is "playVideo", with " landscape" added when landscapeOnly is set. The call
    // succeeds only while videoError is empty. Otherwise it copies videoError into *error and
    // returns false, so error must be non-null when a test sets videoError. For example, with
    // videoError "no fill" the caller gets false and "no fill".
    bool playVideo(bool landscapeOnly, std::string* error) override {
        note(std::string("playVideo") + (landscapeOnly ? " landscape" : ""));
        if (!videoError.empty()) *error = videoError;
        return videoError.empty();
    }

    void configureAnalytics(const std::string& key, const std::string& channel, int type,
                            const std::string& version) override {
        note("analytics.configure " + key + " [" + channel + "] " + std::to_string(type) + " " + version);
    }
    void startAnalytics() override { note("analytics.start"); }
    void analyticsLevelStarted(const std::string& level) override { note("level.started " + level); }
    void analyticsLevelFinished(const std::string& level) override { note("level.finished " + level); }
    void analyticsLevelFailed(const std::string& level) override { note("level.failed " + level); }

    // The whole alert is kept so press() can later call its onButton. The log line joins title and
    // message with "|".
    void showAlert(const Alert& alert) override {
        alerts.push_back(alert);
        note("alert " + alert.title + "|" + alert.message);
    }
    void showProgress(const std::string& text) override { note("progress " + text); }
    void hideProgress() override { note("progress hidden"); }
    // The URL goes only to pages. The log just records "page", so log comparisons do not depend on
    // the address.
    void openWebPage(const std::string& url) override {
        pages.push_back(url);
        note("page");
    }

    // Returns scripted draws from the front of the queue and falls back to low once the queue is
    // empty. With draws {3, 1}, three calls of (0, 5) return 3, then 1, then 0. A draw outside
    // [low, high] fails the test through EXPECT but is still returned.
    int uniformRandom(int low, int high) override {
        if (draws.empty()) return low;
        const int value = draws.front();
        draws.pop_front();
        EXPECT_GE(value, low);
        EXPECT_LE(value, high);
        return value;
    }

    /** Presses a button of the last alert, typing `text` into its field. */
    void press(int button, const std::string& text = "") {
        // As an ASSERT inside a void function, this returns from press only; the test goes on,
        // marked failed. The alert is copied because its callback may show another alert, which
        // pushes onto alerts and can reallocate the vector. An alert with no onButton is pressed
        // without effect.
        ASSERT_FALSE(alerts.empty());
        Alert alert = alerts.back();
        if (alert.onButton) alert.onButton(button, text);
    }

    // log holds one line per noted call, in call order. All these fields are public so tests can
    // both script the fake and read its record.
    std::vector<std::string> log;
    std::vector<Alert> alerts;
    std::vector<std::string> pages;
    std::deque<int> draws;
    bool interstitialReady = false;
    bool rewardReady = false;
    bool videoPlayable = false;
    std::string videoError;

private:
    // Any placement other than kPlacementReward is named "interstitial" in the log.
    static std::string name(Placement p) { return p == kPlacementReward ? "reward" : "interstitial"; }
    void note(const std::string& line) { log.push_back(line); }
};

}  // namespace tambertest

#endif  // TAMBER_TESTS_GAME_APP_FAKEPLATFORM_H
