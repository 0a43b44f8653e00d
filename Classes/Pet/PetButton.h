// One pet card of the pets screen: its image and display style. Does not retain the image,
// which belongs to the layout.
#ifndef TAMBER_PET_PETBUTTON_H
#define TAMBER_PET_PETBUTTON_H

#include "Public/Enumerate.h"

namespace vexa {
namespace ui {
class ImageView;
}
}  // namespace vexa

namespace Tamber {

class PetButton {
public:
    /** The card number is read from the image's name ("Pet%d"). */
    explicit PetButton(vexa::ui::ImageView* image);
    virtual ~PetButton() {}

    virtual int getPetIndex() const;
    virtual void setPetIndex(int index);

    vexa::ui::ImageView* getUIImageView() const { return mImageView; }
    Enumerate::PetButtonStyle getPetButtonStyle() const { return mPetButtonStyle; }
    /** Shows or hides the card's "Mask", "Show" and "Select" images for `style`. */
    void modifyShowStyle(Enumerate::PetButtonStyle style);

private:
    int mPetIndex;
    vexa::ui::ImageView* mImageView;
    Enumerate::PetButtonStyle mPetButtonStyle;
};

}  // namespace Tamber

#endif  // TAMBER_PET_PETBUTTON_H
