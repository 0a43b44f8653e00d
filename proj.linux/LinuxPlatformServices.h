// Linux stand-in for the phone services the game reaches (PlatformServices).
//
// Platform: desktop Linux. Device answers come from the kernel and /etc/machine-id. There are no
// advertising or analytics SDKs here: every request is logged, no advertisement is ever ready,
// and a rewarded video is never granted unless a test hook says so. Alerts are logged and shown
// as the engine's modal dialog (VXAlertDialog) over the game, the redeem code typed into its
// digits field. The redeem web page cannot be shown: its exchange link is followed at once, so
// the code input opens in its place. The progress overlay is logged.
// Test hooks: setScriptedRedeemCode / $TAMBER_REDEEM_CODE (the code input is answered with it
// at once, pressing its second button, and not shown), setGrantRewardedVideos /
// $TAMBER_GRANT_REWARDED_VIDEOS=1 (every rewarded video is ready and watched to the end).
// Dependencies: the game's PlatformServices, PayUtils and WebViewController; VXAlertDialog;
// POSIX uname.
#ifndef TAMBER_PROJ_LINUX_LINUXPLATFORMSERVICES_H
#define TAMBER_PROJ_LINUX_LINUXPLATFORMSERVICES_H

#include <string>

#include "Public/PlatformServices.h"

class LinuxPlatformServices : public PlatformServices {
public:
    /** The program's name: its data folders' and, for the ad server, its bundle identifier. */
    static constexpr const char* kProgramName = "tamber";

    /** Reads the test hooks from the environment. */
    LinuxPlatformServices();

    /** The text a text-field alert is answered with at once, pressing its second button;
     *  empty: the alert is shown for the player to type. */
    void setScriptedRedeemCode(const std::string& code) { m_redeemCode = code; }
    /** Rewarded videos are playable and always watched to the end. */
    void setGrantRewardedVideos(bool grant) { m_grantVideos = grant; }

    std::string advertisingIdentifier() override;
    std::string systemVersion() override;
    std::string deviceModel() override;
    /** kProgramName. */
    std::string bundleIdentifier() { return kProgramName; }
    std::string bundleVersion() override;
    std::string bundleShortVersion() override;

    void startDisplayAds(const std::string& accountId) override;
    void loadInterstitial(Placement placement) override;
    bool isInterstitialReady(Placement placement) override;
    void presentInterstitial(Placement placement) override;

    void startVideoAds(const std::string& appId) override;
    bool isVideoPlayable() override;
    bool playVideo(bool landscapeOnly, std::string* error) override;

    void configureAnalytics(const std::string& appKey, const std::string& channel, int gameType,
                            const std::string& version) override;
    void startAnalytics() override;
    void analyticsLevelStarted(const std::string& level) override;
    void analyticsLevelFinished(const std::string& level) override;
    void analyticsLevelFailed(const std::string& level) override;

    void showAlert(const Alert& alert) override;
    void showProgress(const std::string& text) override;
    void hideProgress() override;
    void openWebPage(const std::string& url) override;

private:
    std::string m_redeemCode;
    bool m_grantVideos = false;
};

#endif  // TAMBER_PROJ_LINUX_LINUXPLATFORMSERVICES_H
