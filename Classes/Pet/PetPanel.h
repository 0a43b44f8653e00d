// One info panel of the pets screen, with its buy, select and unselect buttons. Does not retain
// the panel, which belongs to the layout.
#ifndef TAMBER_PET_PETPANEL_H
#define TAMBER_PET_PETPANEL_H

#include "Public/Enumerate.h"

namespace vexa {
namespace ui {
class Layout;
}
}  // namespace vexa

namespace Tamber {

class PetPanel {
public:
    /** The panel number is read from the panel's name ("PetInfo%d"). */
    explicit PetPanel(vexa::ui::Layout* panel);
    virtual ~PetPanel() {}

    virtual int getPetPanelIndex() const;
    virtual void setPetPanelIndex(int index);

    vexa::ui::Layout* getUIPanel() const { return mPanel; }
    /** Shows and enables the button of `state`, hides and disables the other two. */
    void modifyButtonShowStyle(Enumerate::InfoBtnClasses state);

private:
    int mPetPanelIndex;
    vexa::ui::Layout* mPanel;
};

}  // namespace Tamber

#endif  // TAMBER_PET_PETPANEL_H
