// The screen before a standard or advance run: the selected character with the mode's best
// results, run props bought for gold (one kind or one at random), the wealth header with the
// life countdown, shortcuts to the lottery, role and pet screens and the mount window, and the
// start button, which spends 2 lives, flies a life icon to itself and fades into the run.
#ifndef TAMBER_READY_READYSCENE_H
#define TAMBER_READY_READYSCENE_H

#include <vector>

#include "Public/BaseScene.h"
#include "Public/Enumerate.h"
#include "Studio/GUI/UIWidget.h"

namespace vexa {
class VXArray;
class VXScene;
namespace extension {
class VXArmature;
}
namespace ui {
class Button;
}
}  // namespace vexa

namespace Tamber {

class ReadyScene : public BaseScene {
public:
    ReadyScene();

    static vexa::VXScene* createScene();
    static ReadyScene* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void entranceActionEndCallBack();

    // The wealth header (initWealth, change*Number, updateForTime, showShopWindow, showSetWindow)
    // is BaseScene's, set up with this screen's widget names.


    void buttonTouchCallBack(vexa::VXObject* sender, vexa::ui::TouchEventType type);
    void imageTouchCallBack(vexa::VXObject* sender, vexa::ui::TouchEventType type);

    /** Amounts::kRandomPropPrice gold for a prop drawn at random, which is then bought at its own price. */
    void buyPropsWithRandom(vexa::VXObject* sender);
    void buyPropsWithSpecified(vexa::VXObject* sender, Enumerate::PropsType kind, int count);

    /** Spends 2 lives and flies the life icon to the start button; nothing with fewer than 2. */
    void startGame();
    void startGameActionEndCallBack();
    void enterGame();

    void showLotteryScene();

    // Read access for whoever inspects the scene (tests, tools).
    vexa::extension::VXArmature* getBuyPropsArmature() const { return mBuyPropsArmature; }
    vexa::extension::VXArmature* getStartGameArmature() const { return mStartGameArmature; }
    const std::vector<vexa::ui::Button*>& getPropsButtons() const { return mPropsButtonVec; }

private:
    // Carries the end of the entry animation to this screen without holding it, so a screen
    // replaced before its entry ends is still freed.
    vexa::extension::VXArmature* mBuyPropsArmature = nullptr;
    vexa::extension::VXArmature* mStartGameArmature = nullptr;
    vexa::VXArray* mPropsItemArray = nullptr;  // the list's own child array; not retained
    std::vector<vexa::ui::Button*> mPropsButtonVec;  // by kind; null for an item without its button; not retained
};

}  // namespace Tamber

#endif  // TAMBER_READY_READYSCENE_H
