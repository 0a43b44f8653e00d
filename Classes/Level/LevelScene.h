// The level map: a scrolling road of level buttons over a parallax background, the wealth
// header with the life countdown, a rewarded-video button and shortcuts to the role and pet
// screens and the mount window. Tapping an open level spends 2 lives and starts its run.
#ifndef TAMBER_LEVEL_LEVELSCENE_H
#define TAMBER_LEVEL_LEVELSCENE_H

#include <vector>

#include "Public/BaseScene.h"
#include "Public/Enumerate.h"
#include "Public/Structure.h"
#include "Studio/GUI/UIWidget.h"

namespace vexa {
class VXNode;
class VXScene;
namespace ui {
class ImageView;
class Label;
class ScrollView;
}  // namespace ui
}  // namespace vexa

namespace Tamber {

class OperationGuideLayer;

class LevelScene : public BaseScene {
public:
    LevelScene();
    ~LevelScene() override;

    static vexa::VXScene* createScene();
    static LevelScene* create();
    bool init() override;
    /** Background parallax, every frame. */
    void update(float dt) override;
    void onEnterTransitionDidFinish() override;
    void entranceActionEndCallBack();

    // The wealth header (initWealth, change*Number, updateForTime, showShopWindow, showSetWindow)
    // is BaseScene's, set up with this screen's widget names.


    void addBackGroundDecoration();
    void initLevelsData();
    void modifyLevelState(vexa::ui::ImageView* level, Structure::LevelInfo info);
    void addParticleComponent(vexa::ui::Widget* widget, const char* plist);

    void levelTouchCallBack(vexa::VXObject* sender, vexa::ui::TouchEventType type);
    void buttonTouchCallBack(vexa::VXObject* sender, vexa::ui::TouchEventType type);
    void imageTouchCallBack(vexa::VXObject* sender, vexa::ui::TouchEventType type);

    /** Starts the run of mSelectedLevel when at least 2 lives are saved. */
    void gointoGame();
    /** A rewarded video was watched to its end: 2 lives and one more video counted today. */
    void completeVedio();

    // Read access for whoever inspects the scene (tests, tools).
    vexa::VXNode* getBackgroundNode() const { return mBackgroundNode; }
    vexa::ui::ScrollView* getRoadScrollView() const { return mRoadScrollView; }
    float getBackgroundRange() const { return mBackgroundRange; }
    const std::vector<vexa::ui::ImageView*>& getLevelImages() const { return mLevelImageVec; }
    OperationGuideLayer* getGuideLayer() const { return mGuideLayer; }
    int getSelectedLevel() const { return mSelectedLevel; }
    void setSelectedLevel(int level) { mSelectedLevel = level; }

private:
    // Carries the end of the entry animation to this screen without holding it, so a screen
    // replaced before its entry ends is still freed.
    vexa::VXNode* mBackgroundNode = nullptr;
    vexa::ui::ScrollView* mRoadScrollView = nullptr;
    float mBackgroundRange = 0.0f;
    std::vector<vexa::ui::ImageView*> mLevelImageVec;  // not retained: the road owns them
    OperationGuideLayer* mGuideLayer = nullptr;
    int mSelectedLevel = 0;
    vexa::ui::Label* mFreeVideoLabel = nullptr;
    bool mRunRequested = false;  // a second tap in the same frame must not pay again
};

}  // namespace Tamber

#endif  // TAMBER_LEVEL_LEVELSCENE_H
