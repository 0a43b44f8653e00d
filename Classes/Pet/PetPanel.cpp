/*
 * Wraps one info panel of the pets screen. The constructor reads the panel's number from its name,
 * and modifyButtonShowStyle keeps exactly one of the three buttons visible and enabled for a given
 * state.
 */
#include "Pet/PetPanel.h"

#include <cstring>

#include "VexaExtensions.h"

using namespace vexa;
using namespace vexa::ui;

namespace Tamber {

PetPanel::PetPanel(Layout* panel) : mPetPanelIndex(0), mPanel(panel) {
    const char* name = panel ? panel->getName() : nullptr;
    int index = 0;
    // Only the single character after "PetInfo" is read, so "PetInfo3" gives 3; a name without it
    // leaves index 0.
    if (name && std::strlen(name) > 7 && name[7] >= '0' && name[7] <= '9') {
        index = name[7] - '0';  // "PetInfo%d"
    } else {
        VXLog("PetPanel: panel name %s has no number", name ? name : "(none)");
    }
    setPetPanelIndex(index);
}

int PetPanel::getPetPanelIndex() const { return mPetPanelIndex; }

void PetPanel::setPetPanelIndex(int index) { mPetPanelIndex = index; }

void PetPanel::modifyButtonShowStyle(Enumerate::InfoBtnClasses state) {
    // The last panel keeps its buttons as the layout has them.
    if (!mPanel || mPetPanelIndex >= 4) return;
    static const char* const kButtons[] = {"buyBtn", "selectBtn", "unSelectBtn"};
    for (int i = 0; i < 3; ++i) {
        Widget* button = mPanel->getChildByName(kButtons[i]);
        if (!button) continue;
        // The state is compared with the array position, so buy, select and unselect map to 0, 1
        // and 2.
        const bool on = static_cast<int>(state) == i;
        button->setVisible(on);
        button->setEnabled(on);
    }
}

}  // namespace Tamber
