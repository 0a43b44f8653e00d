#include "Pet/PetButton.h"

#include <cstring>

#include "VexaExtensions.h"

using namespace vexa;
using namespace vexa::ui;

namespace Tamber {

namespace {
/** The digit at `pos` of the widget's name, or 0 (logged) when there is none. */
int digitOfName(Widget* widget, size_t pos) {
    const char* name = widget ? widget->getName() : nullptr;
    if (!name || std::strlen(name) <= pos || name[pos] < '0' || name[pos] > '9') {
        VXLog("PetButton: card name %s has no number", name ? name : "(none)");
        return 0;
    }
    return name[pos] - '0';
}

void show(Widget* card, const char* child, bool visible) {
    if (Widget* w = card->getChildByName(child)) w->setVisible(visible);
}
}  // namespace

PetButton::PetButton(ImageView* image)
    : mPetIndex(0), mImageView(image), mPetButtonStyle(Enumerate::kPetCardNotOwned) {
    setPetIndex(digitOfName(image, 3));  // "Pet%d"
}

int PetButton::getPetIndex() const { return mPetIndex; }

void PetButton::setPetIndex(int index) { mPetIndex = index; }

void PetButton::modifyShowStyle(Enumerate::PetButtonStyle style) {
    mPetButtonStyle = style;
    if (!mImageView) return;
    const int s = static_cast<int>(style);
    // The last card has no ownership marks: only its focus frame.
    if (mPetIndex >= 4) {
        show(mImageView, "Show", s != 0);
        return;
    }
    show(mImageView, "Mask", s < 2);
    show(mImageView, "Show", (s & 1) != 0);
    show(mImageView, "Select", s >= 4);
}

}  // namespace Tamber
