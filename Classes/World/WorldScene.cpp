/*
 * Builds the versus lobby and takes stakes. init loads the layout, the wealth header and four
 * stake buttons tagged kButtonStake1 to kButtonStake4, all left untouchable. Touch listeners are
 * attached only when the "word_in" entry animation ends. A stake tap is matched by tag against
 * Amounts::kStakes. enterPKsite then checks the balance, builds the matching scene, disables the
 * stakes, pays through the header and replaces the scene.
 */
#include "World/WorldScene.h"

#include "Matching/MatchingScene.h"
#include "Public/Amounts.h"
#include "Public/GlobalValues.h"
#include "Public/Tools.h"
#include "VexaExtensions.h"
#include "Windows/PKInfomationWindow.h"
#include "Windows/PKResultWindow.h"

using namespace vexa;
using namespace vexa::ui;

namespace Tamber {

namespace {
const char* const kAnimationFile = "word.ExportJson";

}  // namespace

WorldScene::WorldScene() {}

VXScene* WorldScene::createScene() { return sceneOf(create()); }

WorldScene* WorldScene::create() { return created(new WorldScene()); }

bool WorldScene::init() {
    if (!BaseScene::init()) return false;
    mScreenIndex = Enumerate::kScreenWorld;
    SetSceneIndexToVector();
    addBackground("role_Bg.png");
    loadLayout("word.ExportJson");

    setupWealthHeader("ms_3_0", "ms_4_0", "ms_5_0", "ms_1_0", "ms_2_0", "AtlasLabel_7", 2, 0);

    Widget* info = findWidget("worldInfo");
    for (int i = 1; i <= 4; ++i) {
        snprintf(mStringBuffer, sizeof(mStringBuffer), "buy_panel%d", i);
        Widget* panel = info ? info->getChildByName(mStringBuffer) : nullptr;
        Button* stake = dynamic_cast<Button*>(panel ? panel->getChildByName("buyBtn_1") : nullptr);
        if (!stake) {
            VXLog("WorldScene: stake button %s/buyBtn_1 is missing", mStringBuffer);
            continue;
        }
        // For i from 1 to 4 this gives kButtonStake1 through kButtonStake4, the range enterPKsite
        // disables.
        stake->setTag(Enumerate::kButtonStake1 - 1 + i);
        stake->setTouchEnabled(false);
        // Only buttons that are found are kept, so mButtonVec can hold fewer than four.
        mButtonVec.push_back(stake);
    }

    // The results button is hidden and never listened to, whatever the layout shows.
    Widget* holder = findWidget("Image_18");
    if (Button* results = dynamic_cast<Button*>(holder ? holder->getChildByName("Button_36") : nullptr)) {
        results->setTag(Enumerate::kButtonPKResults);
        results->setTouchEnabled(false);
        results->setVisible(false);
    } else {
        VXLog("WorldScene: button Image_18/Button_36 is missing");
    }

    startLifeTimer();
    initWealth();
    return true;
}

void WorldScene::onEnterTransitionDidFinish() {
    BaseScene::onEnterTransitionDidFinish();
    playUIAnimation(kAnimationFile, "word_in", callfunc_selector(WorldScene::entranceActionEndCallBack));
    // The idle animation runs together with the entry, not after it.
    playUIAnimation(kAnimationFile, "word_test");
}

void WorldScene::entranceActionEndCallBack() {
    // No listener is attached before the entry animation has ended.
    addTouchEventForButton(this, toucheventselector(WorldScene::buttonTouchCallBack));
    addTouchEventForImageView(this, toucheventselector(WorldScene::imageTouchCallBack));
}

void WorldScene::buttonTouchCallBack(VXObject* sender, TouchEventType type) {
    if (type != TOUCH_EVENT_ENDED) return;
    Widget* button = dynamic_cast<Widget*>(sender);
    if (!button) return;
    const int tag = button->getTag();
    // Header buttons are tried first, and a tag they handle stops here.
    if (onHeaderButton(tag)) return;
    // Each stake entry carries its tag, currency, cost and prize, and the first entry whose tag
    // matches is played.
    for (const Amounts::Stake& stake : Amounts::kStakes) {
        if (stake.tag == tag) {
            Tools::playSound("voice/sound/triggerShopBtnSound.caf");
            enterPKsite(stake.isGold, stake.cost, stake.prize);
            return;
        }
    }
    if (tag == Enumerate::kButtonPKResults) {
        Tools::playSound("voice/sound/triggerShopBtnSound.caf");
        showPKInfoWindow();
    }
}

void WorldScene::imageTouchCallBack(VXObject* sender, TouchEventType type) {
    if (type != TOUCH_EVENT_ENDED) return;
    // The lobby lists no image; nothing to do.
    (void)sender;
}

void WorldScene::enterPKsite(bool isGold, int cost, int prize) {
    const int balance = isGold ? Tools::getCurrentGoldNumber() : Tools::getCurrentDiamondNumber();
    // A balance of 500 against a cost of 1000 returns with nothing paid or shown.
    if (balance < cost) return;
    VXScene* matching =
        MatchingScene::createScene(isGold ? Enumerate::kGoodsGold : Enumerate::kGoodsDiamonds, prize);
    if (!matching) {
        VXLog("WorldScene: the matching screen cannot be built; nothing is paid");
        return;
    }
    // Two taps landing in the same frame must not pay twice: no stake answers once one is paid.
    for (Button* button : mButtonVec) {
        if (button->getTag() >= Enumerate::kButtonStake1 && button->getTag() <= Enumerate::kButtonStake4) {
            button->setTouchEnabled(false);
        }
    }
    // The negative amount goes through nCalc to the header's gold or diamond change.
    nCalc = -cost;
    if (isGold) {
        changeGoldNumber();
    } else {
        changeDiamondNumber();
    }
    // The scene is replaced last, after the payment has reached the header.
    VXDirector::sharedDirector()->replaceScene(matching);
}

void WorldScene::showPKInfoWindow() {
    if (PKInfomationWindow* window = PKInfomationWindow::create()) addChild(window);
}

void WorldScene::showPkResultWindow(Structure::PKResult result, int zOrder) {
    PKResultWindow* window = PKResultWindow::create(result);
    if (!window) return;
    window->setZOrder(zOrder);
    addChild(window);
}

}  // namespace Tamber
