/*
 * Places one banner carousel in a host node. It reads the stored banner list and keeps it as the
 * answer to the carousel's questions. On the main queue it replaces any previous banner with a new
 * carousel sized from the configuration, whose taps open the ad's target address. The shared
 * instance retains the current carousel until the next placement.
 */
#include "ADView/SarvoBannerView.h"

#include "ADView/ADAutoPlayView.h"
#include "SarvoAdSDK.h"
#include "SarvoConfig.h"
#include "Tools/SarvoDevice.h"
#include "Tools/SarvoMainQueue.h"
#include "Tools/SarvoURLOpener.h"
#include "UI/SarvoOverlay.h"

using namespace vexa;

SarvoBannerView* SarvoBannerView::sharedInstance() {
    static SarvoBannerView* instance = new SarvoBannerView();
    return instance;
}

double SarvoBannerView::getTheTimeToAutoADShow() {
    return static_cast<double>(SarvoConfig::sharedInstance()->mAutoScrollTime);
}

void SarvoBannerView::displayBannerAD(VXNode* host, int placement) {
    SarvoDevice* device = SarvoDevice::sharedInstance();
    // Only placements 1 and 2 do anything; any other value shows nothing.
    if (placement == 1) {
        displayBannerAD(host, 0, device->statusBarHeight());
    } else if (placement == 2) {
        displayBannerAD(host, 0, device->screenSize().height - 50);
    }
}

void SarvoBannerView::displayBannerAD(VXNode* host, double x, double y) {
    mBannerLocationX = x;
    mBannerLocationY = y;
    // Without a stored list nothing is shown, though the position is still kept.
    if (!SarvoJSON::hasStored(SarvoAdSDK::kBannerDataKey)) return;
    showAD(host, x, y);
}

void SarvoBannerView::showAD(VXNode* host, double x, double y) {
    mBannerLocationX = x;
    mBannerLocationY = y;
    mADDataSource.clear();
    std::shared_ptr<rapidjson::Document> stored = SarvoJSON::loadStored(SarvoAdSDK::kBannerDataKey);
    std::vector<SarvoAdRecord> list;
    // An unreadable, non-array or empty list shows nothing, and only a non-array document is
    // logged.
    if (!stored || !SarvoJSON::records(stored, &list) || list.empty()) {
        if (stored && !stored->IsArray()) VXLog("sarvo: the stored banner list is damaged");
        return;
    }
    mADDataSource = list;
    // The host is retained until the posted block runs and releases it.
    VX_SAFE_RETAIN(host);
    SarvoMainQueue::sharedInstance()->post([this, host] {
        if (mBannerView) {
            if (mBannerView->isInsideView()) mBannerView->removeFromSuperview();
            mBannerView->release();
            mBannerView = nullptr;
        }
        const double W = SarvoDevice::sharedInstance()->screenSize().width;
        const SarvoSize size = SarvoConfig::sharedInstance()->mBannerAdSize;
        double bx = mBannerLocationX;
        // A banner narrower than the screen with x = 0 is centred: a 375-point screen and a
        // 320-point banner give x = 27.5.
        if (size.width < W && bx == 0) bx = (W - size.width) * 0.5;
        ADAutoPlayView* banner = ADAutoPlayView::createWithFrame(VXRect(static_cast<float>(bx), static_cast<float>(mBannerLocationY),
                                                                        static_cast<float>(size.width), static_cast<float>(size.height)));
        banner->setAdDelegate(this);
        banner->clickBlock = [](const SarvoAdRecord& ad) {
            SarvoURLOpener::openURL(SarvoJSON::stringForKey(*ad, "target_url"));
        };
        banner->setTouchRoot(true, -250);
        mBannerView = banner;
        // mBannerView holds this reference; the next placement removes the banner and releases it.
        banner->retain();
        SarvoOverlay::hostFor(host)->addChild(banner, 9000);
        banner->layoutInParent();
        VX_SAFE_RELEASE(host);
    });
}
