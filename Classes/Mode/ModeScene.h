// The main menu: the four game modes, the wealth header with the online time, and the buttons
// of the activity windows, the lottery, the shop, the redeem page and the daily free video.
#ifndef TAMBER_MODE_MODESCENE_H
#define TAMBER_MODE_MODESCENE_H

#include <string>

#include "Public/BaseScene.h"
#include "Public/Enumerate.h"
#include "Studio/GUI/UIWidget.h"
#include "foundation/VXGeometry.h"

namespace vexa {
class VXNode;
class VXObject;
class VXScene;
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui
}  // namespace vexa

namespace Tamber {

class OperationGuideLayer;

class ModeScene : public BaseScene {
public:
    ModeScene();
    ~ModeScene() override;

    static vexa::VXScene* createScene();
    static ModeScene* create();

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void entranceActionEndCallBack();

    // The wealth header (initWealth, the change operations, updateForTime, showShopWindow,
    // showSetWindow) is the base scene's.

    void buttonTouchCallBack(vexa::VXObject* sender, vexa::ui::TouchEventType type);
    void imageTouchCallBack(vexa::VXObject* sender, vexa::ui::TouchEventType type);

    void enterModeForLevel();
    void enterModeForClassic();
    void enterModeForAdvance();
    void enterModeForWorld();

    /** The "locked" notice over the standard and advance modes; one at a time. */
    void showTips();
    void removeTips();

    void addParticleComponent(vexa::ui::Button* button, const char* plist);
    void addStarComponent(vexa::ui::ImageView* image, const char* file, vexa::VXPoint start, float distance,
                          bool toRight, float delay);
    void starActionEndCallBack(vexa::VXNode* star);
    void addLigth();

    /** A free video was watched to its end: count it and give 2 lives. */
    void completeVedio();
    /** Applies the awards of the last accepted redeem code. */
    void synchronousActivitiesPrize();

    void showSignInWindow();
    void showRankWindow();
    void showVipWindow();
    void showFindWindow();
    void showMissWindow();
    void showCarnivalWindow();
    void showLollipopWindow();
    void showComplaintsWindow();
    void showOnLineRewardWindow();

    Enumerate::GoodsClasses getGoodsClass() const { return mGoodsClass; }
    OperationGuideLayer* getGuideLayer() const { return mGuideLayer; }
    bool isModeOpen() const { return mIsModeOpen; }
    vexa::ui::Label* getFreeVideoLabel() const { return mFreeVideoLabel; }
    vexa::ui::Label* getOnLineTimeLabel() const { return mOnLineTimeLabel; }

    /** Tag of the locked-mode notice among the layer's children. */
    static const int kTipsTag = 10086;

private:
    Enumerate::GoodsClasses mGoodsClass;
    OperationGuideLayer* mGuideLayer;
    bool mIsModeOpen;
    vexa::ui::Label* mFreeVideoLabel;
    vexa::ui::Label* mOnLineTimeLabel;
};

}  // namespace Tamber

#endif  // TAMBER_MODE_MODESCENE_H
