/*
 * Builds the characters screen: a turning floor disc, a name box, six skill icons, five Role
 * sprites in a carousel, a seven-slot icon strip, and the layout's info panel. A swipe in the
 * carousel area or an arrow image turns both arrays one place and locks touches for 0.6 s. The
 * screen then refreshes the name box, skills, fight icon and info panel from whichever role holds
 * the front z order. Upgrade, unlock and fight act on that front role. Costs are charged by
 * setting `nCalc` to minus the price and calling BaseScene's `changeGoldNumber` or
 * `changeDiamondNumber`. The scene registers itself for carousel touches in `onEnter` and removes
 * that registration in `onExit`.
 */
#include "Role/RoleScene.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Public/GlobalValues.h"
#include "Public/OperationGuideLayer.h"
#include "Public/Prefs.h"
#include "Public/Tools.h"
#include "Public/WindowFrame.h"
#include "Role/Role.h"
#include "Role/RoleIcon.h"
#include "Studio/Armature/VXArmature.h"
#include "Studio/Armature/animation/VXArmatureAnimation.h"
#include "misc_nodes/VXClippingNode.h"
#include "sprite_nodes/VXSpriteFrameCache.h"
#include "support/user_default/VXUserDefault.h"

using namespace vexa;
using namespace vexa::ui;
using vexa::extension::VXArmature;

namespace Tamber {

namespace {

// The same name keys every UI animation this screen plays and stops.
const char* const kLayoutFile = "renwushengji.ExportJson";
const char* const kTurnSound = "voice/sound/triggerShopBtnSound.caf";
const char* const kUpgradeSound = "voice/sound/roleupgradeSuccessSound.caf";

// `buttonTouchCallBack` handles these info-panel tags itself and passes every other tag to
// `onHeaderButton`.
enum {
    kTagUnlock = 155,
    kTagUpgrade = 156,
    kTagFight = 158,
};

// This point is the centre that the carousel slots and the floor disc are placed around. It is
// also the touch point before any touch.
const VXPoint kCarouselCentre(150, 120);

// A slot's offsets are measured from `kCarouselCentre`. Slot 0 is the front: full scale, opaque,
// and z 5, which equals `Role::kFrontZOrder`. The other slots start fully transparent. `quality`
// is handed to `Role::create`.
struct RoleSlot {
    float dx, dy, scale;
    int opacity, z, quality;
};
// Style k + 1 starts in slot k, so style 1 starts in front.
const RoleSlot kRoleSlots[5] = {
    {0, 0, 1.0f, 255, 5, 3}, {160, 70, 0.8f, 0, 4, 3}, {82, 130, 0.6f, 0, 3, 2},
    {-82, 130, 0.6f, 0, 3, 2}, {-140, 70, 0.8f, 0, 4, 1},
};

struct IconSlot {
    float scale;
    int opacity, style;
};
// The icons sit at x = 210 + 77 * (p - 3) and y = 45, so the centre icon (p = 3) is at 210. The
// two end slots have scale 0 and slot 0 also has opacity 0, so both are hidden. The styles
// 3,4,5,1,2,3,4 put style 1 in the middle, matching the front role.
const IconSlot kIconSlots[7] = {
    {0, 0, 3}, {0.6f, 255, 4}, {0.8f, 255, 5}, {1.0f, 255, 1}, {0.8f, 255, 2}, {0.6f, 255, 3}, {0, 255, 4},
};

VXSpriteFrame* frameNamed(const char* name) {
    return VXSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
}

// A missing frame or image gives an empty sprite, so the screen keeps its shape.
VXSprite* frameSprite(const char* name) {
    // `frameSprite` and `imageSprite` never return null, so callers use the result without
    // checking.
    VXSprite* sprite = VXSprite::createWithSpriteFrameName(name);
    return sprite ? sprite : VXSprite::create();
}

VXSprite* imageSprite(const char* file) {
    VXSprite* sprite = VXSprite::create(file);
    return sprite ? sprite : VXSprite::create();
}

// Z order the carousel gives array position p of n.
int zForPosition(unsigned p, unsigned n) {
    if (p == 0) return 5;
    if (p == 1 || p + 1 == n) return 4;
    return 3;
}

// Each node at position p takes the values the node at the neighbouring position has now, and
// the array turns one place to match.
void turnNodes(VXArray* nodes, bool toLeft, bool copyZOrder) {
    const unsigned n = nodes ? nodes->count() : 0;
    if (n < 2) return;
    for (unsigned p = 0; p < n; ++p) {
        unsigned q = toLeft ? (p == 0 ? n - 1 : p - 1) : (p == n - 1 ? 0 : p + 1);
        VXSprite* to = static_cast<VXSprite*>(nodes->objectAtIndex(q));
        VXSprite* node = static_cast<VXSprite*>(nodes->objectAtIndex(p));
        const float scale = to->getScale();
        const GLubyte opacity = to->getOpacity();
        const VXPoint position = to->getPosition();
        // Icons pass `copyZOrder = false` and so all sit at z 0. Roles get their final z from
        // `zForPosition` afterwards.
        node->setZOrder(copyZOrder ? to->getZOrder() : 0);
        node->runAction(VXSpawn::create(VXMoveTo::create(0.5f, position), VXScaleTo::create(0.5f, scale),
                                        VXFadeTo::create(0.5f, opacity), NULL));
    }
    if (toLeft) {
        for (unsigned i = 0; i + 1 < n; ++i) nodes->exchangeObjectAtIndex(i, i + 1);
    } else {
        for (unsigned i = n - 1; i > 0; --i) nodes->exchangeObjectAtIndex(i, i - 1);
    }
}

}  // namespace

RoleScene::RoleScene()
    : mInfoPanel(nullptr),
      mNameBox(nullptr),
      mFightIcon(nullptr),
      mUpgradeArmature(nullptr),
      mRoleIconArray(nullptr),
      mCurRole(nullptr),
      mObtainedStyle(0),
      mTouchBeganPoint(kCarouselCentre),
      mRoleArray(nullptr),
      mCanTouch(true),
      mLastMoveLeft(false),
      mGuideLayer(nullptr),
      mBuyTipPanel(nullptr),
      mTouchRegistered(false) {}

// The arrays were retained in `init` and are null if `init` never got that far.
RoleScene::~RoleScene() {
    if (mRoleIconArray) mRoleIconArray->release();
    if (mRoleArray) mRoleArray->release();
}

VXScene* RoleScene::createScene() { return sceneOf(create()); }

RoleScene* RoleScene::create() { return created(new RoleScene()); }

bool RoleScene::init() {
    if (!BaseScene::init()) return false;
    mScreenIndex = Enumerate::kScreenRole;
    SetSceneIndexToVector();

    mCanTouch = true;
    mTouchBeganPoint = kCarouselCentre;
    // `VXArray::create` is autoreleased, so both arrays are retained here to outlive the frame.
    // The destructor releases them.
    mRoleIconArray = VXArray::create();
    mRoleIconArray->retain();
    mRoleArray = VXArray::create();
    mRoleArray->retain();

    const VXSize win = VXDirector::sharedDirector()->getWinSize();
    const VXPoint centre(win.width / 2, win.height / 2);

    // The turning disc on the floor under the front character.
    VXNode* background = addBackground("roleBg.jpg");
    VXNode* floor = VXNode::create();
    floor->setPosition(kCarouselCentre);
    // The 0.3 vertical scale flattens the spinning disc into an ellipse on the floor.
    floor->setScaleY(0.3f);
    // Without a background the floor goes straight onto the scene at z -5, so it stays behind the
    // characters.
    if (background)
        background->addChild(floor);
    else
        addChild(floor, -5);
    VXSprite* disc = imageSprite("zhen.png");
    disc->setPosition(VXPointZero);
    // The disc turns 8 degrees every 0.05 s, which is 160 degrees per second, without end.
    disc->runAction(VXRepeatForever::create(VXRotateBy::create(0.05f, 8)));
    floor->addChild(disc);

    // Name box: quality, a shine sweeping over the box, name, level.
    mNameBox = frameSprite("nameBox");
    mNameBox->setPosition(VXPoint(200, 400));
    addChild(mNameBox, 6);
    const float h = mNameBox->getContentSize().height;
    // `resetRoleRoleQuality` finds the name-box children by tags 1 to 4: quality, name, level
    // title and level figures.
    VXSprite* quality = frameSprite("quality1");
    quality->setTag(1);
    quality->setPosition(VXPoint(0, h / 2));
    mNameBox->addChild(quality);

    VXSprite* stencil = imageSprite("boxmask.png");
    const VXSize s = stencil->getContentSize();
    VXClippingNode* clipper = VXClippingNode::create();
    clipper->setStencil(stencil);
    VXSprite* shine = frameSprite("mask");
    shine->setPosition(VXPoint(s.width / 2, s.height / 2));
    clipper->addChild(shine, 2);
    clipper->setPosition(VXPoint(s.width / 2 - 28, s.height / 2 - 13));
    // The shine shows only where the stencil's alpha exceeds 0.5. It sweeps between x = s.width
    // and x = -s.width, 1.5 s each way.
    clipper->setAlphaThreshold(0.5f);
    clipper->setContentSize(s);
    shine->runAction(VXRepeatForever::create(static_cast<VXActionInterval*>(VXSequence::create(
        VXMoveTo::create(1.5f, VXPoint(s.width, 0)), VXMoveTo::create(1.5f, VXPoint(-s.width, 0)), NULL))));
    mNameBox->addChild(clipper);

    VXSprite* name = frameSprite("personName_1");
    name->setAnchorPoint(VXPoint(0, 0.5f));
    name->setTag(2);
    name->setPosition(VXPoint(30, h / 2));
    mNameBox->addChild(name);
    VXSprite* levelTitle = frameSprite("personLevel");
    levelTitle->setAnchorPoint(VXPoint(0, 0.5f));
    levelTitle->setTag(3);
    levelTitle->setPosition(VXPoint(name->getPositionX() + name->getContentSize().width, h / 2));
    mNameBox->addChild(levelTitle);
    // The placeholder text is replaced on the first refresh by `resetRoleRoleQuality`. If the
    // atlas fails, the screen only loses the level figures.
    VXLabelAtlas* levelFigures = VXLabelAtlas::create("12/12", "roleNumber.png", 11, 21, 47);
    if (levelFigures) {
        levelFigures->setAnchorPoint(VXPoint(0, 0.5f));
        levelFigures->setTag(4);
        levelFigures->setPosition(VXPoint(levelTitle->getPositionX() + levelTitle->getContentSize().width, h / 2));
        mNameBox->addChild(levelFigures);
    } else {
        VXLog("RoleScene: level figures need roleNumber.png");
    }

    mFightIcon = frameSprite("fightIcon");
    mFightIcon->setPosition(VXPoint(300, 120));
    addChild(mFightIcon);

    mSkillSpriteVec.clear();
    // This builds two columns of three icons. The vector is filled row by row, so a role's skill i
    // uses the icon at index i.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 2; ++j) {
            VXSprite* skill = frameSprite("skill5");
            skill->setPosition(VXPoint(270 + 60 * j, 300 - 61 * i));
            addChild(skill, 6);
            mSkillSpriteVec.push_back(skill);
        }
    }

    for (int k = 0; k < 5; ++k) {
        const RoleSlot& slot = kRoleSlots[k];
        Role* role = Role::create(Enumerate::PlayerStyle(k + 1),
                                  VXPoint(kCarouselCentre.x + slot.dx, kCarouselCentre.y + slot.dy), slot.quality);
        // A role that fails to create is skipped. The array is then shorter, which `zForPosition`
        // and `turnNodes` handle through `count()`.
        if (!role) continue;
        role->setTag(k);
        role->setScale(slot.scale);
        role->setOpacity(static_cast<GLubyte>(slot.opacity));
        addChild(role, slot.z);
        mRoleArray->addObject(role);
    }
    // These calls run after the roles are added, so the slot-0 role at z 5 is already found as the
    // front.
    resetRoleRoleQuality();
    checkFightIcon();

    for (int p = 0; p < 7; ++p) {
        const IconSlot& slot = kIconSlots[p];
        RoleIcon* icon = RoleIcon::create(Enumerate::PlayerStyle(slot.style), VXPoint(210 + 77 * (p - 3), 45));
        if (!icon) continue;
        icon->setScale(slot.scale);
        icon->setOpacity(static_cast<GLubyte>(slot.opacity));
        addChild(icon);
        mRoleIconArray->addObject(icon);
    }

    loadLayout(kLayoutFile);
    // At z 7 the layout sits above the name box and skill icons, which are at z 6.
    if (mTouchGroup) mTouchGroup->setZOrder(7);

    mBuyTipPanel = WindowFrame::findAs<Layout>(mTouchGroup, "Panel_12");
    // The tip panel stays disabled and hidden until an unlock shows it.
    if (mBuyTipPanel) {
        mBuyTipPanel->setEnabled(false);
        mBuyTipPanel->setVisible(false);
    }
    // The arrows work from the start, also while the screen flies in.
    const struct {
        const char* name;
        int tag;
    } arrows[2] = {{"btn_13", 1}, {"btn_14", 0}};
    for (const auto& arrow : arrows) {
        ImageView* image = WindowFrame::findAs<ImageView>(mTouchGroup, arrow.name);
        if (!image) continue;
        image->setTag(arrow.tag);
        image->setTouchEnabled(true);
        image->addTouchEventListener(this, toucheventselector(RoleScene::imageTouchCallBack));
    }
    setupWealthHeader("ms_3", "ms_4", "ms_5", "ms_1", "ms_2", "AtlasLabel_7", 99999, 10);
    mInfoPanel = WindowFrame::findAs<ImageView>(mTouchGroup, "InfoPanel");
    const struct {
        const char* name;
        int tag;
    } panelButtons[3] = {{"unLockBtn", kTagUnlock}, {"upgradeButton", kTagUpgrade}, {"btn_chuji", kTagFight}};
    for (const auto& entry : panelButtons) {
        Button* button = mInfoPanel ? WindowFrame::childAs<Button>(mInfoPanel, entry.name) : nullptr;
        if (!button) continue;
        button->setTag(entry.tag);
        // The info-panel buttons start untouchable, and their handlers are only added once the
        // entrance animation ends.
        button->setTouchEnabled(false);
        mButtonVec.push_back(button);
    }

    mUpgradeArmature = VXArmature::create("leveup");
    if (mUpgradeArmature) {
        // The level-up armature is parked 500 points above the centre until `playUpgradeEffect`
        // moves it to the centre.
        mUpgradeArmature->setPosition(VXPoint(centre.x, centre.y + 500));
        addChild(mUpgradeArmature, 11);
    } else {
        VXLog("RoleScene: the level-up armature is not loaded");
    }

    startLifeTimer();
    initWealth();

    // The info panel is filled for the front role, which is style 1 on a fresh screen.
    setRoleInfomation(getRoleWithForward());

    // The guide layer exists only while "Teacher" is false. Later guide calls check both the key
    // and the pointer.
    if (!prefs()->getBoolForKey("Teacher", false)) {
        mGuideLayer = OperationGuideLayer::create();
        if (mGuideLayer) {
            mGuideLayer->setPosition(centre);
            addChild(mGuideLayer, 50);
        }
    }
    return true;
}

void RoleScene::onEnterTransitionDidFinish() {
    BaseScene::onEnterTransitionDidFinish();
    // Buttons and image handlers are wired only in `entranceActionEndCallBack`, once this
    // animation ends.
    playUIAnimation(kLayoutFile, "role_up_in", callfunc_selector(RoleScene::entranceActionEndCallBack));
}

void RoleScene::onEnter() {
    BaseScene::onEnter();
    // Before every touch group at the default priority, the layout and most windows included.
    // Held only while the screen runs: the dispatcher retains its delegates, so a screen left any
    // way but its back button would otherwise never be freed.
    if (!mTouchRegistered) {
        mTouchRegistered = true;
        // Swallowing affects only touches that `vxTouchBegan` claims, which are those inside the
        // carousel area.
        VXDirector::sharedDirector()->getTouchDispatcher()->addTargetedDelegate(this, -1, true);
    }
}

void RoleScene::onExit() {
    // The flag stops a second removal after the back button has already cleared the dispatcher.
    if (mTouchRegistered) {
        mTouchRegistered = false;
        VXDirector::sharedDirector()->getTouchDispatcher()->removeDelegate(this);
    }
    BaseScene::onExit();
}

void RoleScene::entranceActionEndCallBack() {
    if (!prefs()->getBoolForKey("Teacher", false) && mGuideLayer) {
        // While the guide runs, it highlights the step saved under "TeacherStep".
        mGuideLayer->SetHighLightRect(prefs()->getIntegerForKey("TeacherStep", 0));
    }
    playUIAnimation(kLayoutFile, "role_up_test");
    addTouchEventForButton(this, toucheventselector(RoleScene::buttonTouchCallBack));
    addTouchEventForImageView(this, toucheventselector(RoleScene::imageTouchCallBack));
}

bool RoleScene::vxTouchBegan(VXTouch* touch, VXEvent*) {
    if (!mCanTouch) return false;
    mTouchBeganPoint = touch->getLocation();
    // A touch is claimed only inside x 50..360 and y 0..400, and not while a turn is locked. Any
    // other touch passes on to the layout.
    return VXRect(50, 0, 310, 400).containsPoint(mTouchBeganPoint);
}

void RoleScene::vxTouchMoved(VXTouch*, VXEvent*) {}

void RoleScene::vxTouchEnded(VXTouch* touch, VXEvent*) {
    const VXPoint end = touch->getLocation();
    // Only a horizontal travel of more than 14 points turns the carousel. A right-to-left swipe
    // turns left: for example, x 200 to 150 turns left, while x 200 to 190 does nothing.
    if (std::fabs(mTouchBeganPoint.x - end.x) > 14) turnCarousel(mTouchBeganPoint.x > end.x);
}

void RoleScene::imageTouchCallBack(VXObject* sender, TouchEventType type) {
    if (!mCanTouch || type != TOUCH_EVENT_ENDED) return;
    Widget* image = static_cast<Widget*>(sender);
    // Tag 0 turns left and any other tag turns right.
    turnCarousel(image->getTag() == 0);
}

void RoleScene::turnCarousel(bool toLeft) {
    // The role z orders are reassigned synchronously inside this call, so the refresh below
    // already finds the new front while the move is still animating. The 0.6 s lock outlasts the
    // 0.5 s moves.
    accordingDirectionMoveRole(toLeft);
    accordingDirectionMoveIcon(toLeft);
    mCanTouch = false;
    schedule(schedule_selector(RoleScene::checkTouch), 0.6f);
    resetRoleRoleQuality();
    checkFightIcon();
    Role* front = getRoleWithForward();
    setRoleInfomation(front);
    if (front) {
        char sound[64];
        std::snprintf(sound, sizeof sound, "voice/sound/Sound_Speak%d_%d.ogg", static_cast<int>(front->getPersonStyle()),
                      rand() % 100 > 50 ? 1 : 2);
        Tools::playSound(sound);
    }
}

void RoleScene::accordingDirectionMoveRole(bool toLeft) {
    Tools::playSound(kTurnSound);
    turnNodes(mRoleArray, toLeft, true);
    const unsigned n = mRoleArray->count();
    // After the rotation, z orders are set from array positions, so the front slot holds
    // `kFrontZOrder` again.
    for (unsigned p = 0; p < n; ++p) static_cast<VXNode*>(mRoleArray->objectAtIndex(p))->setZOrder(zForPosition(p, n));
}

void RoleScene::accordingDirectionMoveIcon(bool toLeft) {
    mLastMoveLeft = toLeft;
    if (toLeft) Tools::playSound(kTurnSound);
    turnNodes(mRoleIconArray, toLeft, false);
}

// This runs once, because it unschedules itself. It restyles the icon that wrapped into the hidden
// end slot. From [3,4,5,1,2,3,4], a left turn gives [4,5,1,2,3,4,3], and the last 3 becomes 5,
// centring style 2 as on the carousel. A right turn gives [4,3,4,5,1,2,3], and the first 4 becomes
// 2, centring 5.
void RoleScene::checkTouch(float) {
    mCanTouch = true;
    const unsigned n = mRoleIconArray->count();
    if (n > 0) {
        if (mLastMoveLeft) {
            RoleIcon* icon = static_cast<RoleIcon*>(mRoleIconArray->objectAtIndex(n - 1));
            int style = icon->getCurStyle() + 2;
            if (style > 5) style -= 5;
            icon->setCurStyle(Enumerate::PlayerStyle(style));
        } else {
            RoleIcon* icon = static_cast<RoleIcon*>(mRoleIconArray->objectAtIndex(0));
            int style = icon->getCurStyle() - 2;
            if (style < 1) style += 5;
            icon->setCurStyle(Enumerate::PlayerStyle(style));
        }
    }
    unschedule(schedule_selector(RoleScene::checkTouch));
}

// This returns the first role at z 5, or null when there is no role or no array.
Role* RoleScene::getRoleWithForward() {
    const unsigned n = mRoleArray ? mRoleArray->count() : 0;
    for (unsigned i = 0; i < n; ++i) {
        Role* role = static_cast<Role*>(mRoleArray->objectAtIndex(i));
        if (role->getZOrder() == Role::kFrontZOrder) return role;
    }
    return nullptr;
}

// Quality follows the role, not the slot, because it was fixed at `Role::create`. The level title
// and level figures are re-chained after the new name's width. Skill icons beyond the role's skill
// count are hidden. An inactive skill uses "skill<id>0", so id 7 gives "skill70".
void RoleScene::resetRoleRoleQuality() {
    Role* front = getRoleWithForward();
    if (!front || !mNameBox) return;
    char text[32];
    VXSprite* quality = static_cast<VXSprite*>(mNameBox->getChildByTag(1));
    VXSprite* name = static_cast<VXSprite*>(mNameBox->getChildByTag(2));
    VXSprite* levelTitle = static_cast<VXSprite*>(mNameBox->getChildByTag(3));
    VXLabelAtlas* levelFigures = static_cast<VXLabelAtlas*>(mNameBox->getChildByTag(4));
    std::snprintf(text, sizeof text, "quality%d", front->getRoleQuality());
    if (quality) quality->setDisplayFrame(frameNamed(text));
    std::snprintf(text, sizeof text, "personName_%d", static_cast<int>(front->getPersonStyle()));
    if (name) name->setDisplayFrame(frameNamed(text));
    if (name && levelTitle)
        levelTitle->setPositionX(name->getPositionX() + name->getContentSize().width);
    if (levelTitle && levelFigures) {
        levelFigures->setPositionX(levelTitle->getPositionX() + levelTitle->getContentSize().width);
        std::snprintf(text, sizeof text, "%d/%d", front->getPersonLevel(), front->getPersonMaxLevel());
        levelFigures->setString(text);
    }

    const std::vector<Structure::RoleSkill> skills = front->getSkillStructList();
    for (size_t i = 0; i < mSkillSpriteVec.size(); ++i) {
        VXSprite* icon = mSkillSpriteVec[i];
        if (skills.size() < i + 1) {
            icon->setVisible(false);
            continue;
        }
        icon->setVisible(true);
        std::snprintf(text, sizeof text, skills[i].active ? "skill%d" : "skill%d0", skills[i].skillId);
        icon->setDisplayFrame(frameNamed(text));
    }
}

void RoleScene::checkFightIcon() {
    Role* front = getRoleWithForward();
    // The icon shows only when the front role's style equals the global `SelectPerson`.
    if (mFightIcon) mFightIcon->setVisible(front && static_cast<int>(front->getPersonStyle()) == SelectPerson);
}

void RoleScene::buttonTouchCallBack(VXObject* sender, TouchEventType type) {
    if (type != TOUCH_EVENT_ENDED) return;
    const int tag = static_cast<Widget*>(sender)->getTag();
    switch (tag) {
        case Enumerate::kButtonBack:
            Tools::playSound("voice/sound/returnBtnSound.caf");
            // Only a screen on its way out gives up every touch (the carousel's own registration
            // with the rest); one that stays must still answer.
            if (doBack()) {
                VXDirector::sharedDirector()->getTouchDispatcher()->removeAllDelegates();
                mTouchRegistered = false;
            }
            break;
        case kTagUnlock:
            Tools::playSound(kTurnSound);
            unLockRole();
            break;
        case kTagUpgrade:
            Tools::playSound(kTurnSound);
            upgradeRole();
            break;
        case kTagFight:
            Tools::playSound("voice/sound/selectPetBtnSound.caf");
            setFightRole();
            break;
        default:
            onHeaderButton(tag);
            break;
    }
}

// Information panel and actions

Widget* RoleScene::infoChild(const char* name) { return mInfoPanel ? mInfoPanel->getChildByName(name) : nullptr; }

// A child that is missing or is not a LabelAtlas is skipped. `mStringBuffer` is shared with the
// price label of `setRoleInfomation`.
void RoleScene::setAtlas(const char* name, int value) {
    LabelAtlas* label = dynamic_cast<LabelAtlas*>(infoChild(name));
    if (!label) return;
    std::snprintf(mStringBuffer, sizeof mStringBuffer, "%d", value);
    label->setStringValue(mStringBuffer);
}

// The bars show attributes 1 to 5. Attributes 2 and 6 are shown whole with 0 on the right. The
// others are split as tens and units, so 47 shows 4 and 7. A fight share of 37.56 shows 37 and 5,
// and a share of 0 or less shows 0 and 0.
void RoleScene::setRoleInfomation(Role* role) {
    if (!role || !mInfoPanel) return;
    const std::vector<int> v = role->getPersonAttributes();
    char name[24];
    for (int k = 1; k <= 5; ++k) {
        std::snprintf(name, sizeof name, "Progress%d", k);
        // The bar keeps its fill for a value outside 0..100.
        if (LoadingBar* bar = dynamic_cast<LoadingBar*>(infoChild(name))) bar->setPercent(v[k - 1]);
    }
    for (int k = 1; k <= 6; ++k) {
        const int value = v[k - 1];
        const bool whole = k == 2 || k == 6;
        std::snprintf(name, sizeof name, "pointL%d", k);
        setAtlas(name, whole ? value : value / 10);
        std::snprintf(name, sizeof name, "pointR%d", k);
        setAtlas(name, whole ? 0 : value % 10);
    }
    const float share = role->getRoleFightPercentage();
    int whole = 0, tenth = 0;
    if (share > 0) {
        whole = static_cast<int>(share);
        tenth = static_cast<int>((share - whole) * 10);
    }
    setAtlas("pointL7", whole);
    setAtlas("pointR7", tenth);

    Button* upgrade = dynamic_cast<Button*>(infoChild("upgradeButton"));
    Button* unlock = dynamic_cast<Button*>(infoChild("unLockBtn"));
    Button* fight = dynamic_cast<Button*>(infoChild("btn_chuji"));
    Widget* maxMark = infoChild("btn_15");
    if (upgrade) {
        ImageView* currency = dynamic_cast<ImageView*>(upgrade->getChildByName("Image_100"));
        LabelAtlas* price = dynamic_cast<LabelAtlas*>(upgrade->getChildByName("AtlasLabel_85"));
        // This mirrors `Role::upgradePriceForLevel`: gold below level 20, otherwise diamonds at
        // level - 10.
        const bool gold = role->getPersonLevel() < 20;
        if (currency) currency->loadTexture(gold ? "goldIcon" : "diamondIcon", UI_TEX_TYPE_PLIST);
        if (price) {
            std::snprintf(mStringBuffer, sizeof mStringBuffer, "%d",
                          gold ? role->getUpgradePrice() : role->getPersonLevel() - 10);
            price->setStringValue(mStringBuffer);
        }
    }

    const bool unlocked = role->getActiveState();
    // A locked role never counts as at maximum. A role at its maximum level shows the max mark and
    // has its upgrade button disabled.
    const bool atMax = unlocked && role->getPersonLevel() >= role->getPersonMaxLevel();
    if (fight) fight->setBright(unlocked);
    if (maxMark) maxMark->setVisible(atMax);
    if (upgrade) upgrade->setEnabled(unlocked && !atMax);
    if (unlock) {
        unlock->setEnabled(!unlocked);
        // Only the Merrow style gets the priced unlock texture and visible price. `unLockRole`
        // refuses every other style.
        if (!unlocked) {
            Widget* price = unlock->getChildByName("unLockPrice");
            const bool merrow = role->getPersonStyle() == Enumerate::kPlayerStyleMerrow;
            unlock->loadTextureNormal(merrow ? "unLock1" : "role_up/unLock.png", UI_TEX_TYPE_PLIST);
            if (price) price->setVisible(merrow);
        }
    }
}

void RoleScene::playUpgradeEffect() {
    if (!mUpgradeArmature) return;
    const VXSize win = VXDirector::sharedDirector()->getWinSize();
    mUpgradeArmature->setPosition(VXPoint(win.width / 2, win.height / 2));
    mUpgradeArmature->getAnimation()->playWithIndex(0, -1, -1, -1, 10000);
}

// The balance is checked in the currency the level calls for, and nothing is charged or upgraded
// when it is short. The guide highlight is refreshed either way. This method does not check the
// maximum level; instead, `setRoleInfomation` disables the button at the maximum.
void RoleScene::upgradeRole() {
    if (!prefs()->getBoolForKey("Teacher", false) && mGuideLayer) {
        mGuideLayer->SetHighLightRect(prefs()->getIntegerForKey("TeacherStep", 0));
    }
    Role* front = getRoleWithForward();
    if (!front) return;
    const int price = front->getUpgradePrice();
    if (front->getPersonLevel() < 20) {
        if (Tools::getCurrentGoldNumber() < price) return;
        nCalc = -price;
        changeGoldNumber();
    } else {
        if (Tools::getCurrentDiamondNumber() < price) return;
        nCalc = -price;
        changeDiamondNumber();
    }
    playUpgradeEffect();
    front->upgradePerson();
    setRoleInfomation(front);
    resetRoleRoleQuality();
    Tools::playSound(kUpgradeSound);
}

void RoleScene::unLockRole() {
    mCurRole = getRoleWithForward();
    if (!mCurRole || mCurRole->getPersonStyle() != Enumerate::kPlayerStyleMerrow) return;
    // The button is off for an unlocked character; never take the price twice.
    if (mCurRole->getActiveState()) return;
    // The price is read from the role's table entry in `Amounts::kCharacterUnlock`, but it is
    // always checked and charged in diamonds.
    const int price = mCurRole->getUnLockPrice();
    if (Tools::getCurrentDiamondNumber() < price) return;
    nCalc = -price;
    changeDiamondNumber();
    mCurRole->unLockPerson();
    setRoleInfomation(mCurRole);
    // The tip panel uses this style to pick its "showRole<style>" picture.
    mObtainedStyle = Enumerate::kPlayerStyleMerrow;
    showRoleBuyTipPanel();
}

// This does nothing for a locked role except refresh the fight icon. The first active skill is
// stored as "SecondSkill", the second as "FirstSkill", and any further ones are ignored. For style
// 1 this gives 8 and 9.
void RoleScene::setFightRole() {
    Role* front = getRoleWithForward();
    if (front && front->getActiveState()) {
        SelectPerson = front->getPersonStyle();
        prefs()->setIntegerForKey("roleIndex", SelectPerson);
        // The first active skill goes to "SecondSkill"; the run treats both keys alike.
        int found = 0;
        for (const Structure::RoleSkill& skill : front->getSkillStructList()) {
            if (!skill.active) continue;
            if (found == 0)
                prefs()->setIntegerForKey("SecondSkill", skill.skillId);
            else if (found == 1)
                prefs()->setIntegerForKey("FirstSkill", skill.skillId);
            ++found;
        }
    }
    checkFightIcon();
}

// The sound and effect play even when there is no front role. No price is checked or charged.
void RoleScene::oneKeyMaxRole() {
    Tools::playSound(kUpgradeSound);
    playUpgradeEffect();
    Role* front = getRoleWithForward();
    if (!front) return;
    front->oneKeyMaxPerson();
    setRoleInfomation(front);
    resetRoleRoleQuality();
}

void RoleScene::showRoleBuyTipPanel() {
    Tools::playSound("voice/sound/obtain.caf");
    // The carousel stays locked until the panel is closed, or until the callback finds no panel.
    mCanTouch = false;
    if (mBuyTipPanel) {
        mBuyTipPanel->setEnabled(true);
        mBuyTipPanel->setVisible(true);
        if (ImageView* picture = WindowFrame::childAs<ImageView>(mBuyTipPanel, "Image_null")) {
            char frame[24];
            std::snprintf(frame, sizeof frame, "showRole%d", mObtainedStyle);
            picture->loadTexture(frame, UI_TEX_TYPE_PLIST);
        }
    }
    playUIAnimation(kLayoutFile, "gongxihuode_in", callfunc_selector(RoleScene::roleBuyTipActionCallBack));
}

void RoleScene::roleBuyTipActionCallBack() {
    playUIAnimation(kLayoutFile, "gongxihuode_test");
    if (mBuyTipPanel) mBuyTipPanel->addTouchEventListener(this, toucheventselector(RoleScene::buyTipPanelTouchCallBack));
    // Without the panel nothing could close it: let the carousel turn again.
    else mCanTouch = true;
}

void RoleScene::buyTipPanelTouchCallBack(VXObject*, TouchEventType) {
    // The first event closes it; the rest of the same touch must not reopen the carousel while
    // a turn that began meanwhile is still running.
    if (!mBuyTipPanel || !mBuyTipPanel->isVisible()) return;
    // The panel is both hidden and disabled, so later events of the same touch stop at the
    // visibility check above.
    mBuyTipPanel->setEnabled(false);
    mBuyTipPanel->setVisible(false);
    WindowFrame::stopAnimation(kLayoutFile, "gongxihuode_test");
    mCanTouch = true;
}

}  // namespace Tamber
