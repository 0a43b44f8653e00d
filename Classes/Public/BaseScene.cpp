/*
 * Runs the shared screen layer's work over one global back stack, Tools::mSceneTagVec. A screen
 * pushes its own index while it reads its layout, and doBack pops down to a screen that can be
 * rebuilt and replaces the running scene with a new one from createSceneForIndex. Widgets found by
 * name are tagged, have touch switched off and are gathered into two lists until
 * addTouchEventForButton or addTouchEventForImageView gives them all one listener. The header's
 * amounts go through the saved integers and the shared nCalc value, the life countdown ticks the
 * shared mCurLifeTime, and played animations and weak callbacks are retained here until the
 * destructor disarms them.
 */
#include "Public/BaseScene.h"

#include <cstdio>
#include <cstring>

#include "Public/GlobalValues.h"
#include "Public/Tools.h"
#include "Public/WindowFrame.h"
#include "VexaExtensions.h"
#include "vexa.h"

#include "Cover/CoverScene.h"
#include "Role/RoleScene.h"
#include "Mode/ModeScene.h"
#include "Pet/PetScene.h"
#include "Ready/ReadyScene.h"
#include "Level/LevelScene.h"
#include "World/WorldScene.h"
#include "Lottery/LotteryScene.h"
#include "Windows/ShopWindow.h"
#include "Windows/SetWindow.h"
#include "Windows/ExitWindow.h"
#include "Windows/MountGiftWindow.h"

using namespace vexa;
using namespace vexa::ui;

namespace Tamber {

// The target of weakCallFunc's callbacks: it outlives the screen as long as some animation
// still holds the callback, and forgets the screen when the screen goes.
class BaseScene::WeakCall : public VXObject {
public:
    // The screen is held as a plain pointer, not retained, so an animation holding the callback
    // never keeps the screen alive.
    WeakCall(BaseScene* scene, SEL_CallFunc selector) : mScene(scene), mSelector(selector) {}
    // Reached through VXCallFunc; once the screen's destructor has set mScene to null, the call
    // does nothing.
    void fire() {
        if (mScene) (mScene->*mSelector)();
    }
    BaseScene* mScene;
    SEL_CallFunc mSelector;
};

// The header widgets stay null and both z orders stay 0 until setupWealthHeader runs.
BaseScene::BaseScene()
    : mTouchGroup(nullptr),
      mStringBuffer(),
      mScreenIndex(Enumerate::kScreenNone),
      mLifeImage(nullptr),
      mGoldImage(nullptr),
      mDiamondImage(nullptr),
      mCountdownLabel(nullptr),
      mOnlineTimeLabel(nullptr),
      mShopZOrder(0),
      mSetZOrder(0) {}

// Each weak callback is disarmed before this screen drops its reference, so an animation that
// still holds one finds a null screen; the WeakCall object lives on until its last holder lets it
// go.
BaseScene::~BaseScene() {
    for (WeakCall* call : mWeakCalls) {
        call->mScene = nullptr;
        call->release();
    }
    mWeakCalls.clear();
    // The widgets are still alive here (children go after this body): stop what this screen
    // started on them, since the action manager keeps the animations beyond the screen.
    for (extension::ActionObject* action : mPlayedActions) {
        action->stop();
        action->release();
    }
    mPlayedActions.clear();
}

// The lists are cleared so collection starts empty; a screen sets its own mScreenIndex after this
// call.
bool BaseScene::init() {
    if (!VXLayer::init()) return false;
    mButtonVec.clear();
    mImageViewVec.clear();
    mScreenIndex = Enumerate::kScreenNone;
    setKeypadEnabled(true);
    return true;
}

// Skipping a repeat top entry keeps a screen that pushes itself again from appearing twice; e.g. a
// stack of {loading, cover} with the cover pushing again stays {loading, cover}.
void BaseScene::SetSceneIndexToVector() {
    std::vector<Enumerate::ScreenIndex>& stack = Tools::mSceneTagVec;
    if (!stack.empty() && stack.back() == mScreenIndex) return;
    stack.push_back(mScreenIndex);
}

// Null entries are passed over; every widget gets the same target and selector, so one handler
// tells them apart by tag.
template <class T>
static void listenToAll(const std::vector<T*>& widgets, VXObject* target, SEL_TouchEvent selector) {
    for (T* widget : widgets) {
        if (!widget) continue;
        widget->setTouchEnabled(true);
        widget->addTouchEventListener(target, selector);
    }
}

void BaseScene::addTouchEventForButton(VXObject* target, SEL_TouchEvent selector) {
    listenToAll(mButtonVec, target, selector);
}

void BaseScene::addTouchEventForImageView(VXObject* target, SEL_TouchEvent selector) {
    listenToAll(mImageViewVec, target, selector);
}

bool BaseScene::rebuildsOnBack(int index) {
    switch (index) {
        case Enumerate::kScreenCover:
        case Enumerate::kScreenRole:
        case Enumerate::kScreen10:
        case Enumerate::kScreenMode:
        case Enumerate::kScreenPet:
        case Enumerate::kScreenReady:
        case Enumerate::kScreenLevel:
        case Enumerate::kScreenWorld:
        case Enumerate::kScreenLottery:
            return true;
        default:
            // Loading, matching, 12, 13.
            return false;
    }
}

// kScreen10 builds the same role scene as kScreenRole.
VXScene* BaseScene::createSceneForIndex(int index) {
    switch (index) {
        case Enumerate::kScreenCover:
            return CoverScene::createScene();
        case Enumerate::kScreenRole:
        case Enumerate::kScreen10:
            return RoleScene::createScene();
        case Enumerate::kScreenMode:
            return ModeScene::createScene();
        case Enumerate::kScreenPet:
            return PetScene::createScene();
        case Enumerate::kScreenReady:
            return ReadyScene::createScene();
        case Enumerate::kScreenLevel:
            return LevelScene::createScene();
        case Enumerate::kScreenWorld:
            return WorldScene::createScene();
        case Enumerate::kScreenLottery:
            return LotteryScene::createScene();
        default:
            // Loading, matching, 12, 13: back navigation passes them (rebuildsOnBack).
            return nullptr;
    }
}

// A null layer (a failed init in created) gives null at once, without building an empty scene.
VXScene* BaseScene::sceneOf(BaseScene* layer) {
    VXScene* scene = layer ? VXScene::create() : nullptr;
    if (!scene) {
        VXLog("BaseScene: a screen could not be built");
        return nullptr;
    }
    scene->addChild(layer);
    return scene;
}

bool BaseScene::doBack() {
    std::vector<Enumerate::ScreenIndex>& stack = Tools::mSceneTagVec;
    // Every screen with a back button has the loading and cover screens below it; a shorter
    // stack means nothing to go back to.
    if (stack.size() < 2) {
        VXLog("BaseScene: back with %u screen(s) on the stack ignored", static_cast<unsigned>(stack.size()));
        return false;
    }
    // A full copy, restored when the new screen cannot be built.
    const std::vector<Enumerate::ScreenIndex> before = stack;
    // Drops this screen's entry; the one under it is the first target and is popped too, since the
    // new screen pushes itself again.
    stack.pop_back();
    int target = stack.back();
    stack.pop_back();
    // A screen that is never rebuilt (the matching screen under the characters screen reached
    // from a versus run's result) is passed for the nearest one under it that is: staying would
    // leave a screen whose back button may already have given up its touches.
    while (!rebuildsOnBack(target) && !stack.empty()) {
        target = stack.back();
        stack.pop_back();
    }
    // Nothing under it rebuilds: the stack becomes `before` minus its top two entries. E.g.
    // {loading, matching, this}: the loop pops matching and loading, neither rebuilds, and the
    // stack ends as {loading}. The first check guarantees at least two entries.
    if (!rebuildsOnBack(target)) {
        stack.assign(before.begin(), before.end() - 2);
        return false;
    }
    // Down to this very screen (the lobby rebuilt over the matching screen after a versus run):
    // it stays as it is, on top of the stack again.
    if (target == mScreenIndex) {
        stack.push_back(mScreenIndex);
        return false;
    }
    // The new screen pushes its own index again while it is built.
    VXScene* scene = createSceneForIndex(target);
    if (!scene) {
        VXLog("BaseScene: back to screen %d failed; staying", target);
        // The whole stack comes back, this screen's own entry included.
        stack = before;
        return false;
    }
    VXDirector* director = VXDirector::sharedDirector();
    // A screen pushed over another (the lottery) goes back to a new screen, not to the one
    // under it, which would otherwise stay on the stack, alive, for good.
    director->dropScenesUnderTop();
    director->replaceScene(scene);
    return true;
}

void BaseScene::keyBackClicked() {
    // Every press is counted, even while the exit window is already open.
    Tools::Event_Statistical(Enumerate::kStatBackKey);
    if (mShowExit) return;
    ExitWindow* window = ExitWindow::create();
    if (!window) {
        VXLog("BaseScene: the exit window could not be made");
        return;
    }
    mShowExit = true;
    // The very high z order draws the window above everything else on the layer, with its touch
    // priority set to -128.
    window->setTouchPriority(-128);
    addChild(window, 999999999);
}

// Wealth header

void BaseScene::setupWealthHeader(const char* lifeImage, const char* goldImage, const char* diamondImage,
                                  const char* backButton, const char* settingsButton, const char* countdownLabel,
                                  int shopZ, int setZ) {
    mShopZOrder = shopZ;
    mSetZOrder = setZ;
    mLifeImage = findWidget(lifeImage);
    mGoldImage = findWidget(goldImage);
    mDiamondImage = findWidget(diamondImage);
    mCountdownLabel = findWidget(countdownLabel);
    // Only logged: the null widgets stay, and showAmount checks for null before it writes.
    if (!mLifeImage || !mGoldImage || !mDiamondImage || !mCountdownLabel) {
        VXLog("BaseScene: the wealth header of screen %d is incomplete", static_cast<int>(mScreenIndex));
    }
    // A shop button sits inside its amount image, so it is looked up under that image rather than
    // in the whole tree, and joins mButtonVec like any collected button.
    auto collectShopButton = [this](Widget* image, int tag) {
        Button* button = dynamic_cast<Button*>(WindowFrame::child(image, "ms_btn"));
        if (!button) return;
        button->setTag(tag);
        button->setTouchEnabled(false);
        mButtonVec.push_back(button);
    };
    collectShopButton(mLifeImage, Enumerate::kButtonHeaderLives);
    collectShopButton(mGoldImage, Enumerate::kButtonHeaderGold);
    collectButton(backButton, Enumerate::kButtonBack);
    collectButton(settingsButton, Enumerate::kButtonSettings);
}

// The text goes through the shared mStringBuffer, whose 24 bytes hold any int with its sign;
// without an image or its "number" label nothing is shown.
void BaseScene::showAmount(Widget* image, int value) {
    snprintf(mStringBuffer, sizeof(mStringBuffer), "%d", value);
    LabelAtlas* label = image ? dynamic_cast<LabelAtlas*>(image->getChildByName("number")) : nullptr;
    if (label) label->setStringValue(mStringBuffer);
}

void BaseScene::initWealth() {
    showAmount(mLifeImage, Tools::getCurrentHealthNumber());
    showAmount(mGoldImage, Tools::getCurrentGoldNumber());
    showAmount(mDiamondImage, Tools::getCurrentDiamondNumber());
}

// The saved value and the global nCalc are combined by Tools::savedSum; the total shown is read
// back from the store, not from the sum.
void BaseScene::changeAmount(const char* key, Widget* image) {
    VXUserDefault* prefs = VXUserDefault::sharedUserDefault();
    // No bound either way but the int range's: the callers that spend compare with the balance
    // first, and an award of a server's may be anything.
    prefs->setIntegerForKey(key, Tools::savedSum(prefs->getIntegerForKey(key, 0), nCalc));
    showAmount(image, prefs->getIntegerForKey(key, 0));
}

void BaseScene::changeLifeNumber() { changeAmount("LifeNumber", mLifeImage); }
void BaseScene::changeGoldNumber() { changeAmount("GoldNumber", mGoldImage); }
void BaseScene::changeDiamondNumber() { changeAmount("DiamondNumber", mDiamondImage); }

// The key is compared by content; e.g. "Sheild" is no header amount and gives null.
BaseScene::AmountChange BaseScene::changeOf(const char* key) {
    if (!key) return nullptr;
    if (std::strcmp(key, "LifeNumber") == 0) return &BaseScene::changeLifeNumber;
    if (std::strcmp(key, "GoldNumber") == 0) return &BaseScene::changeGoldNumber;
    if (std::strcmp(key, "DiamondNumber") == 0) return &BaseScene::changeDiamondNumber;
    return nullptr;
}

static void showText(Widget* label, const char* text) {
    if (LabelAtlas* atlas = dynamic_cast<LabelAtlas*>(label)) {
        atlas->setStringValue(text);
    } else if (Label* plain = dynamic_cast<Label*>(label)) {
        plain->setText(text);
    }
}

// mCurLifeTime is in seconds: 125 shows as 2:05.
static void showCountdown(Widget* label) {
    char text[32];
    snprintf(text, sizeof(text), "%d:%02d", mCurLifeTime / 60, mCurLifeTime % 60);
    showText(label, text);
}

void BaseScene::startLifeTimer() {
    showCountdown(mCountdownLabel);
    schedule(schedule_selector(BaseScene::updateForTime), 1.0f);
}

// The label is written before the decrement, so at 0 it shows 0:00, the count drops to -1, one
// life is granted and the count restarts from mLifeTime.
void BaseScene::updateForTime(float dt) {
    VX_UNUSED_PARAM(dt);
    showCountdown(mCountdownLabel);
    --mCurLifeTime;
    if (mCurLifeTime < 0) {
        // nCalc is set just before the change so the shared value adds exactly one life.
        nCalc = 1;
        changeLifeNumber();
        mCurLifeTime = mLifeTime;
    }
    if (mOnlineTimeLabel) {
        char text[32];
        // g_OnLineTime is only read here and shown as two-digit minutes and seconds; e.g. 65 shows
        // as 01:05.
        snprintf(text, sizeof(text), "%02d:%02d", g_OnLineTime / 60, g_OnLineTime % 60);
        mOnlineTimeLabel->setText(text);
    }
}

void BaseScene::showShopWindow(Enumerate::GoodsClasses goods) {
    ShopWindow* shop = ShopWindow::create(goods, mScreenIndex, nullptr);
    if (!shop) {
        VXLog("BaseScene: the shop could not be made");
        return;
    }
    // The three callbacks target this screen, so the header follows each purchase the shop
    // reports.
    shop->setBuyResultFunc(VXCallFunc::create(this, callfunc_selector(BaseScene::changeLifeNumber)),
                           VXCallFunc::create(this, callfunc_selector(BaseScene::changeGoldNumber)),
                           VXCallFunc::create(this, callfunc_selector(BaseScene::changeDiamondNumber)));
    if (mShopZOrder == 0) {
        addChild(shop);
    } else {
        addChild(shop, mShopZOrder);
    }
}

void BaseScene::showSetWindow() {
    SetWindow* window = SetWindow::create();
    if (!window) {
        VXLog("BaseScene: the settings window could not be made");
        return;
    }
    if (mSetZOrder == 0) {
        addChild(window);
    } else {
        addChild(window, mSetZOrder);
    }
}

// Any tag other than these four gives false, leaving it to the screen's own handler.
bool BaseScene::onHeaderButton(int tag) {
    switch (tag) {
        case Enumerate::kButtonBack:
            Tools::playSound("voice/sound/returnBtnSound.caf");
            // The result is not used: when doBack returns false the screen simply stays.
            doBack();
            return true;
        case Enumerate::kButtonSettings:
            Tools::playSound("voice/sound/triggerShopBtnSound.caf");
            showSetWindow();
            return true;
        case Enumerate::kButtonHeaderLives:
            Tools::playSound("voice/sound/triggerShopBtnSound.caf");
            showShopWindow(Enumerate::kGoodsLives);
            return true;
        case Enumerate::kButtonHeaderGold:
            Tools::playSound("voice/sound/triggerShopBtnSound.caf");
            showShopWindow(Enumerate::kGoodsGold);
            return true;
        default:
            return false;
    }
}

// Character shortcuts

void BaseScene::collectCharacterShortcuts() {
    // The tags 130 to 132 are the ones onCharacterShortcut switches on.
    collectImageView("btn_13", kTagRoleImage);
    collectImageView("btn_14", kTagPetImage);
    collectImageView("btn_15", kTagMountImage);
}

bool BaseScene::onCharacterShortcut(int tag) {
    switch (tag) {
        case kTagRoleImage:
            Tools::playSound("voice/sound/sound_1.caf");
            showRoleScene();
            return true;
        case kTagPetImage:
            Tools::playSound("voice/sound/sound_1.caf");
            showPetScene();
            return true;
        case kTagMountImage:
            Tools::playSound("voice/sound/sound_1.caf");
            showMountScene();
            return true;
        default:
            return false;
    }
}

// Unlike doBack, these replace the scene without touching the back stack here.
void BaseScene::showRoleScene() {
    if (VXScene* scene = RoleScene::createScene()) VXDirector::sharedDirector()->replaceScene(scene);
}

void BaseScene::showPetScene() {
    if (VXScene* scene = PetScene::createScene()) VXDirector::sharedDirector()->replaceScene(scene);
}

void BaseScene::showMountScene() {
    // The mount shortcut opens a window on this screen at z 0 instead of a new scene.
    if (MountGiftWindow* window = MountGiftWindow::create()) addChild(window, 0);
}

// The screen frame

bool BaseScene::loadLayout(const char* file) {
    // A new group on each call; it is on the layer before the read, so a failed read still leaves
    // mTouchGroup set.
    mTouchGroup = TouchGroup::create();
    if (!mTouchGroup) return false;
    addChild(mTouchGroup, 0);
    return WindowFrame::loadLayout(mTouchGroup, file) != nullptr;
}

bool BaseScene::pushAndLoadLayout(const char* file) {
    // The size before the push lets a failed read undo exactly that push, or nothing when the
    // index was already on top.
    const size_t screensBefore = Tools::mSceneTagVec.size();
    SetSceneIndexToVector();
    if (loadLayout(file)) return true;
    Tools::mSceneTagVec.resize(screensBefore);
    return false;
}

VXNode* BaseScene::addBackground(const char* image, bool spriteFrame) {
    VXSprite* background = spriteFrame ? VXSprite::createWithSpriteFrameName(image) : VXSprite::create(image);
    if (!background) {
        VXLog("BaseScene: background \"%s\" is missing", image ? image : "");
        return nullptr;
    }
    VXSize win = VXDirector::sharedDirector()->getWinSize();
    background->setPosition(VXPoint(win.width / 2, win.height / 2));
    // z -5 keeps the background behind the touch group at z 0.
    addChild(background, -5);
    return background;
}

Widget* BaseScene::findWidget(const char* name) {
    if (!mTouchGroup || !name) return nullptr;
    Widget* widget = mTouchGroup->getWidgetByName(name);
    if (!widget) VXLog("BaseScene: widget \"%s\" is missing from screen %d", name, static_cast<int>(mScreenIndex));
    return widget;
}

template <class T>
T* BaseScene::collect(const char* name, int tag, std::vector<T*>& into, const char* kind) {
    // A missing widget has already been logged by findWidget, so only a widget of the wrong type
    // is logged below.
    Widget* widget = findWidget(name);
    T* typed = dynamic_cast<T*>(widget);
    if (!typed) {
        if (widget) VXLog("BaseScene: widget \"%s\" is not %s", name, kind);
        return nullptr;
    }
    typed->setTag(tag);
    // Collected widgets start with touch off until the listener helpers switch it on.
    typed->setTouchEnabled(false);
    into.push_back(typed);
    return typed;
}

Button* BaseScene::collectButton(const char* name, int tag) { return collect(name, tag, mButtonVec, "a button"); }

ImageView* BaseScene::collectImageView(const char* name, int tag) {
    return collect(name, tag, mImageViewVec, "an image");
}

// The same action can come back for an animation played again; it is retained and listed once, so
// the destructor stops and releases it once.
extension::ActionObject* BaseScene::playUIAnimation(const char* file, const char* name, VXCallFunc* done) {
    extension::ActionObject* action = WindowFrame::playAnimation(file, name, done);
    if (action) {
        bool known = false;
        for (extension::ActionObject* a : mPlayedActions) known = known || a == action;
        if (!known) {
            action->retain();
            mPlayedActions.push_back(action);
        }
    }
    return action;
}

extension::ActionObject* BaseScene::playUIAnimation(const char* file, const char* name, SEL_CallFunc done) {
    // A null selector passes a null callback rather than a WeakCall that would do nothing.
    return playUIAnimation(file, name, done ? weakCallFunc(done) : nullptr);
}

// At most one WeakCall per selector: a repeat request reuses it and only makes a new VXCallFunc
// around it.
VXCallFunc* BaseScene::weakCallFunc(SEL_CallFunc selector) {
    WeakCall* call = nullptr;
    for (WeakCall* known : mWeakCalls) {
        if (known->mSelector == selector) call = known;
    }
    if (!call) {
        call = new WeakCall(this, selector);
        // The list owns the reference from new; the destructor's release drops it after disarming
        // the call.
        mWeakCalls.push_back(call);  // the new object's own reference
    }
    return VXCallFunc::create(call, callfunc_selector(WeakCall::fire));
}

}  // namespace Tamber
