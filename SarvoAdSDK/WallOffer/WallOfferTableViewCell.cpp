/*
 * Draws one offer row. initWithStyle builds the cell and calls setupMainView once to make its
 * card, icon and four labels. reloadDataWith fills those views from a model. layoutSubviews places
 * everything from the cell's frame and the labels' current text widths, so it runs again after
 * every fill.
 */
#include "WallOffer/WallOfferTableViewCell.h"

#include <cstdio>

#include "UI/SarvoImageView.h"
#include "UI/SarvoLabel.h"
#include "WallOffer/WallOfferModel.h"

using namespace vexa;

// The style argument is ignored; the result is autoreleased, or null when init fails.
WallOfferTableViewCell* WallOfferTableViewCell::initWithStyle(int, const std::string& reuseIdentifier) {
    WallOfferTableViewCell* cell = new WallOfferTableViewCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    cell->reuseIdentifier = reuseIdentifier;
    cell->setBackgroundColor(vxColor4B{245, 246, 248, 255});
    cell->setupMainView();
    return cell;
}

void WallOfferTableViewCell::setupMainView() {
    card = SarvoView::create();
    card->setBackgroundColor(vxColor4B{255, 255, 255, 255});
    card->setBorder(vxColor4B{238, 238, 238, 255}, 1);
    addSubview(card);
    iconFrame = SarvoView::create();
    iconFrame->setBackgroundColor(vxColor4B{255, 255, 255, 255});
    card->addSubview(iconFrame);
    imageView_cell = SarvoImageView::create();
    imageView_cell->setContentMode(SarvoImageView::kScaleAspectFit);
    card->addSubview(imageView_cell);
    nameLabel = SarvoLabel::create(15);
    card->addSubview(nameLabel);
    sizeLabel = SarvoLabel::create(12);
    sizeLabel->setTextColor(vxColor3B{132, 132, 132});
    card->addSubview(sizeLabel);
    dateLabel = SarvoLabel::create(10);
    dateLabel->setTextColor(vxColor3B{237, 85, 101});
    card->addSubview(dateLabel);
    priceLabel = SarvoLabel::create(16, true);
    priceLabel->setTextColor(vxColor3B{237, 85, 101});
    priceLabel->setCentred(true);
    card->addSubview(priceLabel);
    // Places the empty views with whatever frame the cell has at this point.
    layoutSubviews();
}

void WallOfferTableViewCell::layoutSubviews() {
    // Before setupMainView has built the subviews there is nothing to place.
    if (!card) return;
    const float w = m_frame.size.width, h = m_frame.size.height;
    card->setFrame(VXRect(0, 0, w, h));
    // With the 80-point row height the icon frame is 70 by 70 at (5,5), the image 60 by 60 at
    // (10,10), and the text column starts from right = 75.
    const float side = h - 10;  // the icon frame is as wide as it is high
    iconFrame->setFrame(VXRect(5, 5, side, side));
    imageView_cell->setFrame(VXRect(10, 10, side - 10, side - 10));
    const float right = 5 + side;
    // The name starts at x = 85, while the summary and step lines start at x = 80; each label is
    // as wide as its text.
    nameLabel->setFrame(VXRect(right + 10, 5, nameLabel->textSize().width, 20));
    sizeLabel->setFrame(VXRect(right + 5, 30, sizeLabel->textSize().width, 20));
    // The step line sits at the bottom: y = h − 25 (55 for an 80-point row), stretching to the
    // card's right edge.
    dateLabel->setFrame(VXRect(right + 5, h - 5 - 20, w - right - 5, 20));
    const float pw = priceLabel->textSize().width;
    // The points label is flush with the right edge and sized to its text in both directions.
    priceLabel->setFrame(VXRect(w - pw, 10, pw, priceLabel->textSize().height));
}

void WallOfferTableViewCell::reloadDataWith(const std::shared_ptr<WallOfferModel>& record) {
    if (!record) return;
    imageView_cell->setImageURL(WallOfferModel::text(record->icon_path), true);
    nameLabel->setText(WallOfferModel::text(record->ad_subject));
    char points[48];
    // Points are truncated to int for display, and snprintf keeps the text within the 48-byte
    // buffer.
    std::snprintf(points, sizeof points, "%d积分", static_cast<int>(record->totalpoint));
    priceLabel->setText(points);
    dateLabel->setText(WallOfferModel::text(record->now_step_remark));
    sizeLabel->setText(WallOfferModel::text(record->ad_summary));
    // The label widths changed with the new text, so the frames are recomputed.
    layoutSubviews();
}
