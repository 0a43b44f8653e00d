/*
 * Sends ad requests either to PlatformServices or to the sarvo calls, and holds the reward-video
 * callbacks between a request and its result. showVedioAd retains the success and failure
 * callbacks in two file-level slots. runAdSucceedFun runs the success callback and drops it,
 * handOverAdSucceedFun swaps it for another, and releaseAdCallbacks clears both slots.
 * Interstitial and reward requests are split at random between two paths.
 */
#include "Public/AdBridge.h"

#include <string>

#include "Public/PlatformServices.h"
#include "Public/RootViewController.h"
#include "Public/SarvoBridge.h"
#include "actions/VXActionInstant.h"
#include "platform/VXCommon.h"
#include "platform/VXPlatformMacros.h"

using namespace vexa;

namespace {
VXCallFunc* adSucceedFun = nullptr;
VXCallFunc* adFaildFun = nullptr;

// The new callback is retained before the old one is released, so passing the object already held
// does not free it; a null callback leaves the slot as it is.
void keep(VXCallFunc** slot, VXCallFunc* callback) {
    if (!callback) return;
    callback->retain();
    VX_SAFE_RELEASE(*slot);
    *slot = callback;
}
}  // namespace

void showAd(AdType type) {
    PlatformServices* services = PlatformServices::shared();
    switch (type) {
        case kAdBanner:
            sarvoDisplayBanner();
            break;
        case kAdInterstitial: {
            // A draw of 1 or 2 out of 1 to 10 goes to the sarvo intercut. Any other draw uses the
            // platform interstitial, which is skipped while the root view controller is showing.
            if (services->uniformRandom(1, 10) <= 2) {
                sarvoDisplayInterCut();
                break;
            }
            if (RootViewController::instance()->isShow()) break;
            if (services->isInterstitialReady(PlatformServices::kPlacementInterstitial)) {
                services->presentInterstitial(PlatformServices::kPlacementInterstitial);
            } else {
                // When nothing is ready, loading starts and nothing is shown this time.
                services->loadInterstitial(PlatformServices::kPlacementInterstitial);
            }
            break;
        }
        case kAdOfferWall:
            sarvoShowWallOffer();
            break;
    }
}

void showVedioAd(int, VXCallFunc* succeed, VXCallFunc* failed) {
    keep(&adSucceedFun, succeed);
    keep(&adFaildFun, failed);
    PlatformServices* services = PlatformServices::shared();
    RootViewController* root = RootViewController::instance();
    // A draw of 6 to 10 uses the reward interstitial, and 1 to 5 plays a video; for example, a
    // draw of 7 takes the interstitial path.
    if (services->uniformRandom(1, 10) >= 6) {
        if (root->isShow()) return;
        if (services->isInterstitialReady(PlatformServices::kPlacementReward)) {
            services->presentInterstitial(PlatformServices::kPlacementReward);
        } else {
            showNoAdReadyAlert();
            services->loadInterstitial(PlatformServices::kPlacementReward);
        }
        return;
    }
    if (!services->isVideoPlayable()) {
        showNoAdReadyAlert();
        return;
    }
    std::string error;
    // playVideo fills the error text, which is only logged.
    if (!services->playVideo(true, &error)) VXLog("Error encountered playing ad: %s", error.c_str());
}

bool runAdSucceedFun() {
    if (!adSucceedFun) return false;
    // Forgotten before it runs: the callback may ask for the next video.
    VXCallFunc* succeed = adSucceedFun;
    adSucceedFun = nullptr;
    succeed->execute();
    succeed->release();
    return true;
}

bool handOverAdSucceedFun(const VXObject* from, VXCallFunc* to) {
    // The swap happens only when the held callback's target is `from`.
    if (!adSucceedFun || !to || adSucceedFun->getTargetCallback() != from) return false;
    keep(&adSucceedFun, to);
    return true;
}

void releaseAdCallbacks() {
    VX_SAFE_RELEASE_NULL(adSucceedFun);
    VX_SAFE_RELEASE_NULL(adFaildFun);
}

void showNoAdReadyAlert() {
    PlatformServices::Alert alert;
    alert.title = "温馨提示";
    alert.message = "视频加载中，请稍后再试！";
    alert.buttons = {"OK"};
    PlatformServices::shared()->showAlert(alert);
}

void showRewardNotice() {
    PlatformServices::Alert alert;
    alert.title = "温馨提示";
    alert.message = "恭喜获得2个体力";
    alert.buttons = {"确定"};
    PlatformServices::shared()->showAlert(alert);
}
