// The intercut placement: a carousel of the stored intercut list, in the configured intercut
// size, shown by the modal presenter; a new intercut replaces the one showing.
#ifndef SARVO_ADVIEW_SARVOPARTSCREEN_H
#define SARVO_ADVIEW_SARVOPARTSCREEN_H

#include "ADView/ADAutoPlayViewDelegate.h"

class SarvoModalPresenter;
namespace vexa {
class VXNode;
}

class SarvoPartScreen : public ADAutoPlayViewDelegate {
public:
    static SarvoPartScreen* sharedInstance();

    /** Shows the intercut when a list is stored. `host` is not used: the presenter shows above
     *  everything. */
    void displayInterCutAd(vexa::VXNode* host);
    void showADLocation();

    std::vector<SarvoAdRecord> getADSourceAutoPlayView(ADAutoPlayView*) override { return mADDataSource; }
    double getTheTimeToAutoADShow() override;
    bool answersAdSourceOrigin() override { return true; }
    int64_t adSourceOrigin() override { return 0; }
    bool answersADScrollDirction() override { return true; }
    int64_t getADScrollDirction() override { return 1; }

    /** The presenter's close button: send the pending shows, then hide. */
    static void closeModal();

    std::vector<SarvoAdRecord> mADDataSource;
    SarvoModalPresenter* modal = nullptr;

private:
    SarvoPartScreen() = default;
};

#endif  // SARVO_ADVIEW_SARVOPARTSCREEN_H
