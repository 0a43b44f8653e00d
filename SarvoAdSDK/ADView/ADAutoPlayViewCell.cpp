/*
 * Builds one carousel page: a white view holding a non-interactive, aspect-fill image view that is
 * fitted to the page's bounds at layout, and loads an ad picture by bundle name or by URL.
 */
#include "ADView/ADAutoPlayViewCell.h"

#include "UI/SarvoImageView.h"

using namespace vexa;

// Returns an autoreleased cell, or nullptr when init fails.
ADAutoPlayViewCell* ADAutoPlayViewCell::initWithFrame(const VXRect& frame) {
    ADAutoPlayViewCell* cell = new ADAutoPlayViewCell();
    if (!cell->init()) {
        delete cell;
        return nullptr;
    }
    cell->autorelease();
    cell->setBackgroundColor(vxColor4B{255, 255, 255, 255});
    cell->showImageView = SarvoImageView::create();
    cell->showImageView->setContentMode(SarvoImageView::kScaleAspectFill);
    cell->showImageView->setUserInteractionEnabled(false);
    cell->addSubview(cell->showImageView);
    cell->setFrame(frame);
    return cell;
}

void ADAutoPlayViewCell::layoutSubviews() {
    if (showImageView) showImageView->setFrame(getBounds());
}

void ADAutoPlayViewCell::setDataOfAD(const std::string& picture, bool isFromLocal) {
    // Laid out first: the picture is decoded at the size the image view has.
    layoutSubviews();
    if (isFromLocal) {
        showImageView->setImageNamed(picture);
    } else {
        showImageView->setImageURL(picture, false);
    }
    // Laid out again after loading, so the image view keeps the page's bounds.
    layoutSubviews();
}
