/*
 * Shows the intercut ad: a carousel of the stored intercut list, sized from the configuration and
 * presented in the shared modal presenter. The carousel's own close button is hidden, closing goes
 * through the presenter's close action, and taps open the ad's target address.
 */
#include "ADView/SarvoPartScreen.h"

#include "ADView/ADAutoPlayView.h"
#include "SarvoAdSDK.h"
#include "SarvoConfig.h"
#include "SarvoNetwork/SarvoADStatistics.h"
#include "Tools/SarvoURLOpener.h"
#include "UI/SarvoModalPresenter.h"

using namespace vexa;

SarvoPartScreen* SarvoPartScreen::sharedInstance() {
    static SarvoPartScreen* instance = new SarvoPartScreen();
    return instance;
}

double SarvoPartScreen::getTheTimeToAutoADShow() {
    return static_cast<double>(SarvoConfig::sharedInstance()->mAutoScrollTime);
}

void SarvoPartScreen::closeModal() {
    SarvoADStatistics::showADData(nullptr);
    SarvoModalPresenter* presenter = SarvoModalPresenter::sharedInstance();
    // Dismisses with animation only when the presenter animates dismissal.
    presenter->hide(presenter->animatesDismiss());
}

void SarvoPartScreen::displayInterCutAd(VXNode*) {
    // The host is not used, and nothing shows unless an intercut list is stored.
    if (SarvoJSON::hasStored(SarvoAdSDK::kInterCutDataKey)) showADLocation();
}

void SarvoPartScreen::showADLocation() {
    SarvoModalPresenter* presenter = SarvoModalPresenter::sharedInstance();
    presenter->setCloseAction(&SarvoPartScreen::closeModal);
    // A modal already up is hidden at once, before the list is read, so a failed read still leaves
    // no modal shown.
    if (presenter->isShowing()) presenter->hide(false);
    mADDataSource.clear();
    std::shared_ptr<rapidjson::Document> stored = SarvoJSON::loadStored(SarvoAdSDK::kInterCutDataKey);
    std::vector<SarvoAdRecord> list;
    if (!stored || !SarvoJSON::records(stored, &list) || list.empty()) return;
    mADDataSource = list;
    const SarvoSize size = SarvoConfig::sharedInstance()->mInterCutAdSize;
    ADAutoPlayView* carousel = ADAutoPlayView::createWithFrame(
        VXRect(0, 0, static_cast<float>(size.width), static_cast<float>(size.height)));
    carousel->setAdDelegate(this);
    carousel->showCloseButton(false);
    carousel->clickBlock = [](const SarvoAdRecord& ad) {
        SarvoURLOpener::openURL(SarvoJSON::stringForKey(*ad, "target_url"));
    };
    modal = presenter;
    presenter->showContent(carousel, true);
}
