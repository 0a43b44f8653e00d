// A row of the offer wall: a white card with the offer's icon, title, summary, current step
// and points.
#ifndef SARVO_WALLOFFER_WALLOFFERTABLEVIEWCELL_H
#define SARVO_WALLOFFER_WALLOFFERTABLEVIEWCELL_H

#include <memory>
#include <string>

#include "UI/SarvoView.h"

class SarvoImageView;
class SarvoLabel;
class WallOfferModel;

class WallOfferTableViewCell : public SarvoView {
public:
    static WallOfferTableViewCell* initWithStyle(int style, const std::string& reuseIdentifier);

    void setupMainView();
    void reloadDataWith(const std::shared_ptr<WallOfferModel>& record);
    void layoutSubviews() override;

    SarvoView* card = nullptr;
    SarvoView* iconFrame = nullptr;
    SarvoImageView* imageView_cell = nullptr;
    SarvoLabel* nameLabel = nullptr;
    SarvoLabel* sizeLabel = nullptr;
    SarvoLabel* dateLabel = nullptr;
    SarvoLabel* priceLabel = nullptr;
    std::string reuseIdentifier;

private:
    WallOfferTableViewCell() = default;
};

#endif  // SARVO_WALLOFFER_WALLOFFERTABLEVIEWCELL_H
