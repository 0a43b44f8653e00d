// The pets screen: four pet cards with their info panels. The player buys the second and third
// pet for diamonds and chooses the fighting pet ("FightPetIndex") that runs beside the character.
#ifndef TAMBER_PET_PETSCENE_H
#define TAMBER_PET_PETSCENE_H

#include <vector>

#include "Public/BaseScene.h"
#include "Public/Enumerate.h"

namespace vexa {
class VXScene;
namespace extension {
class ActionObject;
}
}  // namespace vexa

namespace Tamber {

class OperationGuideLayer;
class PetButton;
class PetPanel;

class PetScene : public BaseScene {
public:
    PetScene();
    virtual ~PetScene();

    static vexa::VXScene* createScene();
    static PetScene* create();
    virtual bool init();
    virtual void onEnterTransitionDidFinish();
    void entranceActionEndCallBack();

    void buttonTouchCallBack(vexa::VXObject* sender, vexa::ui::TouchEventType type);
    void imageTouchCallBack(vexa::VXObject* sender, vexa::ui::TouchEventType type);

    /** Puts the tapped card in focus and shows its panel. */
    void switchPetCard(vexa::VXObject* card);
    /** Shows the panel at the 0-based `position` with `state`; hides the others. */
    void switchPetPanel(int position, Enumerate::InfoBtnClasses state);
    /** Gives the card at the 0-based `position` the style. */
    void changePetButtonStyle(int position, Enumerate::PetButtonStyle style);

    void buyPet();
    void selectPet();
    void unSelectPet();

    /** The bought-pet panel with the picture "showPet%d" of `picture`. */
    void showPetBuyPanel(Enumerate::PetStyle picture);
    void petBuyPanelActionEndCallBack();
    void petBuyPenelTouchCallBack(vexa::VXObject* sender, vexa::ui::TouchEventType type);

    const std::vector<PetButton*>& getPetButtons() const { return mPetButtonVec; }
    const std::vector<PetPanel*>& getPetPanels() const { return mPetPanelVec; }
    int getCurPetIndex() const { return mCurPetIndex; }
    PetButton* getCurPetButton() const { return mCurPetButton; }
    PetPanel* getCurPetPanel() const { return mCurPetPanel; }
    OperationGuideLayer* getGuideLayer() const { return mGuideLayer; }

private:
    /** Price in diamonds of the card, or -1 when it has none. */
    static int priceOf(PetButton* card);
    /** The card of that number (1 to 4), or null. */
    PetButton* cardByNumber(int number) const;

    std::vector<PetButton*> mPetButtonVec;
    std::vector<PetPanel*> mPetPanelVec;
    int mCurPetIndex;
    PetButton* mCurPetButton;
    PetPanel* mCurPetPanel;
    OperationGuideLayer* mGuideLayer;
    vexa::ui::Widget* mBuyPanel;  // "Panel_24"
    vexa::extension::ActionObject* mBuyPanelIdle;  // its idle animation, stopped when it closes
};

}  // namespace Tamber

#endif  // TAMBER_PET_PETSCENE_H
