/*
 * Keeps the display-advertising state of the single root view controller: the constructor starts
 * both interstitials loading, the SDK's delegate calls track whether an ad is on screen and run
 * the reward callback, and a return to the foreground asks for a banner, then an interstitial.
 */
#include "Public/RootViewController.h"

#include "Public/AdBridge.h"
#include "Public/PlatformServices.h"
#include "platform/VXCommon.h"

RootViewController* rootViewCtrlinstance = nullptr;

RootViewController::RootViewController() {
    PlatformServices* services = PlatformServices::shared();
    services->loadInterstitial(PlatformServices::kPlacementInterstitial);
    services->loadInterstitial(PlatformServices::kPlacementReward);
}

RootViewController* RootViewController::instance() {
    if (!rootViewCtrlinstance) rootViewCtrlinstance = new RootViewController();
    return rootViewCtrlinstance;
}

// Deleting a null pointer does nothing, so purge before any instance() only leaves the pointer
// null.
void RootViewController::purge() {
    delete rootViewCtrlinstance;
    rootViewCtrlinstance = nullptr;
}

void RootViewController::interstitialDidPresent() { m_isShow = true; }

void RootViewController::interstitialDidDismiss() {
    m_isShow = false;
    PlatformServices::shared()->loadInterstitial(PlatformServices::kPlacementInterstitial);
}

// The notice shows only when isReward was true, and m_isReward is then set back to true, so
// setReward(false) silences just the next reward.
void RootViewController::interstitialDidCompleteReward() {
    runAdSucceedFun();
    if (m_isReward) showRewardNotice();
    m_isReward = true;
}

void RootViewController::interstitialDidReport(const char* what) {
    vexa::VXLog("display advertising: %s", what ? what : "");
}

void RootViewController::applicationWillEnterForeground() {
    showAd(kAdBanner);
    showAd(kAdInterstitial);
}
