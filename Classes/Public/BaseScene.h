// The layer every menu screen derives from: the clickable-widget lists, the screen's index on the
// back stack, back navigation, the back key, and the wealth header (lives, gold, diamonds with
// their shop buttons, back and settings buttons, the free-life countdown) shared by the screens
// that show one. A screen builds its layout in its own init and calls the helpers below.
#ifndef TAMBER_PUBLIC_BASESCENE_H
#define TAMBER_PUBLIC_BASESCENE_H

#include <string>
#include <vector>

#include "Public/Enumerate.h"
#include "Studio/GUI/UIWidget.h"
#include "layers_scenes_transitions_nodes/VXLayer.h"

namespace vexa {
class VXCallFunc;
class VXScene;
namespace extension {
class ActionObject;
}
namespace ui {
class Button;
class ImageView;
class Label;
class LabelAtlas;
class TouchGroup;
}  // namespace ui
}  // namespace vexa

namespace Tamber {

class BaseScene : public vexa::VXLayer {
public:
    BaseScene();
    virtual ~BaseScene();

    /** The layer's init, empty widget lists, index 13, keypad on. */
    virtual bool init();

    /** Pushes mScreenIndex on the back stack unless it is already the top entry. */
    void SetSceneIndexToVector();
    /** Touch on and (target, selector) as listener for every collected button, in order. */
    void addTouchEventForButton(vexa::VXObject* target, vexa::ui::SEL_TouchEvent selector);
    /** The same for the collected images. */
    void addTouchEventForImageView(vexa::VXObject* target, vexa::ui::SEL_TouchEvent selector);
    /** Back navigation: replaces the screen with the one below the top of the back stack, or,
     *  when that one is never rebuilt, with the nearest one under it that is. True when the
     *  screen is being replaced; false when it stays (and must stay live). */
    bool doBack();
    /** Opens the exit window once (until its close button clears mShowExit). */
    virtual void keyBackClicked();

    /** A new scene of the screen that back navigation enters for `index`; null for the indices
     *  where it stays (2, 3, 12, 13 and anything unknown) and for screens not in the build. */
    static vexa::VXScene* createSceneForIndex(int index);
    /** Back navigation rebuilds the screen of `index`: cover, role (also for 10), mode, pet,
     *  ready, level map, world and lottery. */
    static bool rebuildsOnBack(int index);

    // Wealth header (mode, level map, ready, world, role, pet and lottery screens).

    /** Finds the header's widgets in mTouchGroup: the lives, gold and diamond images (each with
     *  a "number" digit label and an "ms_btn" shop button), the back and settings buttons and the
     *  countdown label. Tags the buttons (113, 114, 111, 112), switches their touch off and
     *  appends them to mButtonVec. `shopZ` and `setZ` are the z orders of the shop and settings
     *  windows (0: plain addChild). Missing widgets are logged and left out. */
    void setupWealthHeader(const char* lifeImage, const char* goldImage, const char* diamondImage,
                           const char* backButton, const char* settingsButton, const char* countdownLabel,
                           int shopZ = 0, int setZ = 0);
    /** The mode screen's online-time label, refreshed by each tick; null for none. */
    void setOnlineTimeLabel(vexa::ui::Label* label) { mOnlineTimeLabel = label; }

    /** Fills the three amounts from the saved values. */
    void initWealth();
    /** Add nCalc (left unchanged) to the saved amount and show the new total. */
    void changeLifeNumber();
    void changeGoldNumber();
    void changeDiamondNumber();
    /** The one of those three that shows a change of the saved integer `key` ("LifeNumber",
     *  "GoldNumber", "DiamondNumber"); null for a key the header does not show. */
    using AmountChange = void (BaseScene::*)();
    static AmountChange changeOf(const char* key);
    /** Shows the countdown once and schedules updateForTime every second. */
    void startLifeTimer();
    /** The one-second tick: shows the countdown, counts it down, grants a free life after 0:00. */
    void updateForTime(float dt);
    /** Opens the shop on a goods tab, with callbacks on the three change operations. */
    void showShopWindow(Enumerate::GoodsClasses goods);
    /** Opens the settings window at the header's settings z order. */
    void showSetWindow();
    /** The header's share of a screen's button handler (finished touches): 111 back, 112
     *  settings, 113 lives shop, 114 gold shop. False for any other tag. */
    bool onHeaderButton(int tag);

    // The character shortcuts of the level map and the ready screen: role, pet and mount images.

    enum { kTagRoleImage = 130, kTagPetImage = 131, kTagMountImage = 132 };
    /** Collects the three shortcut images ("btn_13", "btn_14", "btn_15") with their tags. */
    void collectCharacterShortcuts();
    /** The shortcuts' share of an image handler (finished touches): the shortcut sound, then the
     *  role screen, the pet screen or the mount window. False for any other tag. */
    bool onCharacterShortcut(int tag);
    void showRoleScene();
    void showPetScene();
    void showMountScene();

    // The screen frame.

    /** Creates mTouchGroup, reads "Interface/<file>" into it and adds it to the layer (z 0).
     *  False, logged, when the file cannot be read (the empty group is still added). */
    bool loadLayout(const char* file);
    /** SetSceneIndexToVector, then loadLayout. A screen whose layout cannot be read is never
     *  shown, so its push is undone and the result is false. */
    bool pushAndLoadLayout(const char* file);
    /** Background sprite at the window's centre, z -5; null, logged, when the image is missing. */
    vexa::VXNode* addBackground(const char* image, bool spriteFrame = false);
    /** Finds a button in mTouchGroup, tags it, switches its touch off and appends it to
     *  mButtonVec; null, logged, when missing or not a button. */
    vexa::ui::Button* collectButton(const char* name, int tag);
    /** The same for an image and mImageViewVec. */
    vexa::ui::ImageView* collectImageView(const char* name, int tag);
    /** A widget of mTouchGroup by name, anywhere in the tree; null when there is none. */
    vexa::ui::Widget* findWidget(const char* name);
    /** Plays a UI animation of a read layout (file name without folder); it is stopped when the
     *  screen goes. When the animation is missing it logs and runs `done` at once. */
    vexa::extension::ActionObject* playUIAnimation(const char* file, const char* name, vexa::VXCallFunc* done = nullptr);
    /** The same, with `done` called on this screen through weakCallFunc. */
    vexa::extension::ActionObject* playUIAnimation(const char* file, const char* name, vexa::SEL_CallFunc done);
    /** A callback that calls `selector` on this screen while the screen lives and does nothing
     *  once it has gone. An animation keeps its end callback, and a callback retains its target,
     *  so a callback on the screen itself would keep a screen left mid-animation alive for good. */
    vexa::VXCallFunc* weakCallFunc(vexa::SEL_CallFunc selector);

    Enumerate::ScreenIndex getScreenIndex() const { return mScreenIndex; }
    vexa::ui::TouchGroup* getTouchGroup() const { return mTouchGroup; }
    std::vector<vexa::ui::Button*>& getButtonVec() { return mButtonVec; }
    std::vector<vexa::ui::ImageView*>& getImageViewVec() { return mImageViewVec; }

protected:
    /** `layer` (new) once its init succeeds, autoreleased; deleted and null when init fails. */
    template <class T>
    static T* created(T* layer) {
        if (!static_cast<BaseScene*>(layer)->init()) {
            delete layer;
            return nullptr;
        }
        layer->autorelease();
        return layer;
    }
    /** A new scene holding `layer`; null, logged, when the screen could not be built. */
    static vexa::VXScene* sceneOf(BaseScene* layer);
    /** Writes "%d" of value into mStringBuffer and shows it in the image's "number" label. */
    void showAmount(vexa::ui::Widget* image, int value);
    void changeAmount(const char* key, vexa::ui::Widget* image);

    vexa::ui::TouchGroup* mTouchGroup;
    char mStringBuffer[24];
    std::vector<vexa::ui::Button*> mButtonVec;
    Enumerate::ScreenIndex mScreenIndex;
    std::vector<vexa::ui::ImageView*> mImageViewVec;

    // The header's widgets (not retained: they belong to the layout).
    vexa::ui::Widget* mLifeImage;
    vexa::ui::Widget* mGoldImage;
    vexa::ui::Widget* mDiamondImage;
    vexa::ui::Widget* mCountdownLabel;
    vexa::ui::Label* mOnlineTimeLabel;
    int mShopZOrder;
    int mSetZOrder;

private:
    class WeakCall;

    /** collectButton and collectImageView: `kind` names T in the log line. */
    template <class T>
    T* collect(const char* name, int tag, std::vector<T*>& into, const char* kind);

    std::vector<vexa::extension::ActionObject*> mPlayedActions;  // retained
    std::vector<WeakCall*> mWeakCalls;  // retained, one per selector; disarmed when the screen goes
};

}  // namespace Tamber

#endif  // TAMBER_PUBLIC_BASESCENE_H
