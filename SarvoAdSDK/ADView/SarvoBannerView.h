// The banner placement: one carousel of the stored banner list in the host, at a point and in
// the configured banner size; a new placement replaces the previous one. It answers the
// carousel's questions from the stored list and the configuration.
#ifndef SARVO_ADVIEW_SARVOBANNERVIEW_H
#define SARVO_ADVIEW_SARVOBANNERVIEW_H

#include "ADView/ADAutoPlayViewDelegate.h"
#include "platform/VXCommon.h"

class ADAutoPlayView;
namespace vexa {
class VXNode;
}

class SarvoBannerView : public ADAutoPlayViewDelegate {
public:
    static SarvoBannerView* sharedInstance();

    /** Top-left corner at (x, y), points from the host's top left. */
    void displayBannerAD(vexa::VXNode* host, double x, double y);
    /** 1: at the top, under the status bar; 2: 50 points above the screen's bottom. */
    void displayBannerAD(vexa::VXNode* host, int placement);
    void showAD(vexa::VXNode* host, double x, double y);

    std::vector<SarvoAdRecord> getADSourceAutoPlayView(ADAutoPlayView*) override { return mADDataSource; }
    double getTheTimeToAutoADShow() override;
    bool answersAdSourceOrigin() override { return true; }
    int64_t adSourceOrigin() override { return 0; }
    bool answersADScrollDirction() override { return true; }
    int64_t getADScrollDirction() override { return 1; }

    std::vector<SarvoAdRecord> mADDataSource;
    ADAutoPlayView* mBannerView = nullptr;  // retained
    double mBannerLocationX = 0, mBannerLocationY = 0;

private:
    SarvoBannerView() = default;
};

#endif  // SARVO_ADVIEW_SARVOBANNERVIEW_H
