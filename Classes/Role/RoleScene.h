// The characters screen: the five playable characters on a turning carousel with an icon strip
// under it, the front character's name box, skills and information panel, the unlock, upgrade
// and fight actions, and the wealth header.
#ifndef TAMBER_ROLE_ROLESCENE_H
#define TAMBER_ROLE_ROLESCENE_H

#include <vector>

#include "Public/BaseScene.h"
#include "Public/Enumerate.h"
#include "VexaExtensions.h"
#include "vexa.h"

namespace vexa {
namespace extension {
class VXArmature;
}
}  // namespace vexa

namespace Tamber {

class OperationGuideLayer;
class Role;

class RoleScene : public BaseScene {
public:
    RoleScene();
    virtual ~RoleScene();

    static vexa::VXScene* createScene();
    static RoleScene* create();
    virtual bool init();
    virtual void onEnterTransitionDidFinish();
    virtual void onEnter();
    virtual void onExit();
    void entranceActionEndCallBack();

    // The swipe over the carousel.
    virtual bool vxTouchBegan(vexa::VXTouch* touch, vexa::VXEvent* event);
    virtual void vxTouchMoved(vexa::VXTouch* touch, vexa::VXEvent* event);
    virtual void vxTouchEnded(vexa::VXTouch* touch, vexa::VXEvent* event);

    void imageTouchCallBack(vexa::VXObject* sender, vexa::ui::TouchEventType type);
    void buttonTouchCallBack(vexa::VXObject* sender, vexa::ui::TouchEventType type);

    /** One turn of the carousel and the strip, as a swipe or an arrow makes it. */
    void turnCarousel(bool toLeft);
    void accordingDirectionMoveRole(bool toLeft);
    void accordingDirectionMoveIcon(bool toLeft);
    void checkTouch(float dt);
    /** The character with z order 5, or null. */
    Role* getRoleWithForward();
    void resetRoleRoleQuality();
    void checkFightIcon();

    // The wealth header (initWealth, the change operations, updateForTime, showShopWindow,
    // showSetWindow) is the base layer's.

    // Information panel and actions.
    void setRoleInfomation(Role* role);
    void unLockRole();
    void upgradeRole();
    void setFightRole();
    void oneKeyMaxRole();
    void showRoleBuyTipPanel();
    void roleBuyTipActionCallBack();
    void buyTipPanelTouchCallBack(vexa::VXObject* sender, vexa::ui::TouchEventType type);

    // Read access for the screen's owners and tests.
    vexa::VXArray* getRoleArray() const { return mRoleArray; }
    vexa::VXArray* getRoleIconArray() const { return mRoleIconArray; }
    vexa::VXSprite* getNameBox() const { return mNameBox; }
    const std::vector<vexa::VXSprite*>& getSkillSprites() const { return mSkillSpriteVec; }
    vexa::VXSprite* getFightIcon() const { return mFightIcon; }
    vexa::VXNode* getUpgradeArmature() const { return mUpgradeArmature; }
    OperationGuideLayer* getGuideLayer() const { return mGuideLayer; }
    bool canTouch() const { return mCanTouch; }
    bool lastMoveLeft() const { return mLastMoveLeft; }
    int getObtainedStyle() const { return mObtainedStyle; }

private:
    void playUpgradeEffect();
    vexa::ui::Widget* infoChild(const char* name);
    void setAtlas(const char* name, int value);

    vexa::ui::ImageView* mInfoPanel;
    vexa::VXSprite* mNameBox;
    std::vector<vexa::VXSprite*> mSkillSpriteVec;
    vexa::VXSprite* mFightIcon;
    vexa::extension::VXArmature* mUpgradeArmature;
    vexa::VXArray* mRoleIconArray;
    Role* mCurRole;
    int mObtainedStyle;
    vexa::VXPoint mTouchBeganPoint;
    vexa::VXArray* mRoleArray;
    bool mCanTouch;
    bool mLastMoveLeft;
    OperationGuideLayer* mGuideLayer;
    vexa::ui::Layout* mBuyTipPanel;
    bool mTouchRegistered;
};

}  // namespace Tamber

#endif  // TAMBER_ROLE_ROLESCENE_H
