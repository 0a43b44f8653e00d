// The task dialog's content: the offer's icon, title and summary, a red points badge, the
// numbered steps and the keyword in a grey box with a hint.
#ifndef SARVO_WALLOFFER_WALLOFFERDIALOGCONTENT_H
#define SARVO_WALLOFFER_WALLOFFERDIALOGCONTENT_H

#include <memory>

#include "UI/SarvoView.h"

class SarvoButton;
class SarvoImageView;
class SarvoLabel;
class SarvoTextView;
class WallOfferModel;

class WallOfferDialogContent : public SarvoView {
public:
    /** S x S points, S the smaller screen side less 30; clear; no subviews yet. */
    static WallOfferDialogContent* create();

    /** Builds a full set of views for `record` (call once per dialog). */
    void reloadDataWith(const std::shared_ptr<WallOfferModel>& record);
    void setupMainView();

    SarvoImageView* imageView_cell = nullptr;
    SarvoLabel* nameLabel = nullptr;
    SarvoLabel* summaryLabel = nullptr;
    SarvoLabel* pointLabel = nullptr;
    SarvoView* stepsArea = nullptr;
    SarvoView* line = nullptr;
    SarvoButton* keywordBox = nullptr;
    SarvoTextView* keywordText = nullptr;
    SarvoLabel* hintLabel = nullptr;
    std::shared_ptr<WallOfferModel> mWallOfferModel;

private:
    WallOfferDialogContent() = default;
};

#endif  // SARVO_WALLOFFER_WALLOFFERDIALOGCONTENT_H
