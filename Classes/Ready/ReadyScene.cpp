/*
 * Builds the pre-game screen where gold buys props and lives start a run. init reads the layout
 * and tags the prop list's buttons 144 to 148. It keeps the single-prop buttons in mPropsButtonVec
 * in kind order, fills the owned counts and the selected character's best results, and adds two
 * hidden effect skeletons. Handlers are attached only after the entrance animation ends. Taps then
 * dispatch by tag to starting the run, the lottery screen, a random draw or a single-prop
 * purchase; the purchases charge gold through nCalc and changeGoldNumber and save counts in
 * preferences.
 */
#include "Ready/ReadyScene.h"

#include <cstdio>
#include <cstdlib>

#include "Game/StartGame.h"
#include "Lottery/LotteryScene.h"
#include "Public/Amounts.h"
#include "Public/GlobalValues.h"
#include "Public/Prefs.h"
#include "Public/Tools.h"
#include "Public/WindowFrame.h"
#include "VexaExtensions.h"
#include "vexa.h"

using namespace vexa;
using namespace vexa::ui;

namespace Tamber {

namespace {

const char* const kLayoutName = "zhanqianbuji.ExportJson";
const char* const kEffectArmature = "goumaidaojutexiao";

// Button tags: 144 is the random draw and 145 to 148 the single props in list order. 109 and 120
// are the start and lottery buttons.
enum {
    kTagStart = 109,
    kTagLottery = 120,
    kTagRandomProp = 144,
    kTagFirstProp = 145,
    kTagLastProp = 148,
};

/** Saved count and statistics kind of the single-prop buttons 145 to 148, in tag order. */
struct PropRow {
    const char* key;
    int statistics;
};
const PropRow kPropRows[4] = {{"Sheild", 17}, {"Sprilt", 18}, {"DeadChange", 19}, {"DeadSprilt", 20}};

// Maps a single-prop tag to its row. Example: 146 gives kPropRows[1], "Sprilt". Any other tag,
// including 144, gives null.
const PropRow* propRowOfTag(int tag) {
    return tag >= kTagFirstProp && tag <= kTagLastProp ? &kPropRows[tag - kTagFirstProp] : nullptr;
}

// Reads a number back from a digit label. A missing label or text gives 0, and so does non-digit
// text through atoi.
int atlasNumber(Widget* parent, const char* name) {
    LabelAtlas* label = WindowFrame::childAs<LabelAtlas>(parent, name);
    const char* text = label ? label->getStringValue() : nullptr;
    return text ? atoi(text) : 0;
}

}  // namespace

ReadyScene::ReadyScene() : mPropsButtonVec() {}

VXScene* ReadyScene::createScene() { return sceneOf(create()); }

// created deletes the scene and returns null when init fails.
ReadyScene* ReadyScene::create() { return created(new ReadyScene()); }

bool ReadyScene::init() {
    if (!BaseScene::init()) return false;
    mScreenIndex = Enumerate::kScreenReady;
    mPropsButtonVec.clear();

    addBackground("mode_bg.png");
    if (!pushAndLoadLayout("zhanqianbuji.ExportJson")) return false;
    setupWealthHeader("ms_3_0", "ms_4_0", "ms_5_0", "ms_1_0", "ms_2_0", "AtlasLabel_7", 0, 0);
    collectButton("find_0", kTagLottery);
    collectButton("btn_16", kTagStart);

    // The prop list: item 2 draws at random, items 3 onwards sell one prop each.
    ScrollView* list = WindowFrame::childAs<ScrollView>(mTouchGroup->getWidgetByName("buy_panel"), "ScrollView_81");
    mPropsItemArray = list ? list->getChildren() : nullptr;
    if (!mPropsItemArray) VXLog("ReadyScene: prop list \"buy_panel\"/\"ScrollView_81\" missing");
    const unsigned int items = mPropsItemArray ? mPropsItemArray->count() : 0;
    // Item p gets tag p + 142, so item 2 is 144 and items 3 to 6 are 145 to 148. Items 0 and 1 are
    // left alone.
    for (unsigned int p = 2; p < items; ++p) {
        Widget* item = dynamic_cast<Widget*>(mPropsItemArray->objectAtIndex(p));
        Button* button = WindowFrame::childAs<Button>(item, "Image");
        if (!button) {
            VXLog("ReadyScene: prop item %u has no button \"Image\"", p);
            // Keeps the later items at the place of their kind.
            if (p >= 3) mPropsButtonVec.push_back(nullptr);
            continue;
        }
        const int tag = static_cast<int>(p) + 142;
        // Touch is switched off here. The handlers are attached later, in
        // entranceActionEndCallBack.
        button->setTouchEnabled(false);
        button->setTag(tag);
        mButtonVec.push_back(button);
        if (p < 3) continue;
        // Item 3 lands at index 0, so mPropsButtonVec[kind - 1] is the button of prop kind 1 to 4.
        // buyPropsWithSpecified relies on this.
        mPropsButtonVec.push_back(button);
        if (const PropRow* row = propRowOfTag(tag)) {
            if (LabelAtlas* owned = WindowFrame::childAs<LabelAtlas>(item, "propsNum")) {
                // The shown count comes from the saved key. Later purchases read it back from this
                // label.
                snprintf(mStringBuffer, sizeof(mStringBuffer), "%d", prefs()->getIntegerForKey(row->key, 0));
                owned->setStringValue(mStringBuffer);
            }
        }
    }
    if (items < 7) VXLog("ReadyScene: the prop list holds %u items, 7 expected", items);

    collectCharacterShortcuts();

    // The selected character with the chosen mode's best results.
    if (ImageView* picture = WindowFrame::findAs<ImageView>(mTouchGroup, "btn_9")) {
        snprintf(mStringBuffer, sizeof(mStringBuffer), "role%d", SelectPerson);
        picture->loadTexture(mStringBuffer, UI_TEX_TYPE_PLIST);
        const char* rankingKey = nullptr;
        const char* scoreKey = nullptr;
        // Any other mode leaves the ranking and score labels unchanged.
        if (g_eGameSelectedMode == Enumerate::kGameModelStandard) {
            rankingKey = "MaxStandardRanking";
            scoreKey = "MaxStandardScore";
        } else if (g_eGameSelectedMode == Enumerate::kGameModelAdvance) {
            rankingKey = "MaxEndlessRanking";
            scoreKey = "MaxAdvanceScore";
        }
        if (rankingKey) {
            if (LabelAtlas* ranking = WindowFrame::childAs<LabelAtlas>(picture, "btn_11")) {
                snprintf(mStringBuffer, sizeof(mStringBuffer), "%d", prefs()->getIntegerForKey(rankingKey, 0));
                ranking->setStringValue(mStringBuffer);
            }
            if (LabelAtlas* score = WindowFrame::childAs<LabelAtlas>(picture, "btn_12")) {
                snprintf(mStringBuffer, sizeof(mStringBuffer), "%d", prefs()->getIntegerForKey(scoreKey, 0));
                score->setStringValue(mStringBuffer);
            }
        }
    }

    startLifeTimer();
    initWealth();

    // Both effects use one skeleton and stay hidden until needed. The start effect sits at (615,
    // 50), the end point of the life icon's flight in startGame.
    mBuyPropsArmature = extension::VXArmature::create(kEffectArmature);
    if (mBuyPropsArmature) {
        mBuyPropsArmature->setPosition(VXPoint(217, 35));
        mBuyPropsArmature->setVisible(false);
        addChild(mBuyPropsArmature, 5);
    }
    mStartGameArmature = extension::VXArmature::create(kEffectArmature);
    if (mStartGameArmature) {
        mStartGameArmature->setPosition(VXPoint(615, 50));
        mStartGameArmature->setVisible(false);
        addChild(mStartGameArmature, 5);
    }
    // A missing skeleton is logged, but init still succeeds. The later uses test the pointers.
    if (!mBuyPropsArmature || !mStartGameArmature) VXLog("ReadyScene: skeleton %s is not loaded", kEffectArmature);
    return true;
}

void ReadyScene::onEnterTransitionDidFinish() {
    BaseScene::onEnterTransitionDidFinish();
    playUIAnimation(kLayoutName, "zhanqianbuji_in", callfunc_selector(ReadyScene::entranceActionEndCallBack));
}

void ReadyScene::entranceActionEndCallBack() {
    playUIAnimation(kLayoutName, "zhanqianbuji_test");
    addTouchEventForButton(this, toucheventselector(ReadyScene::buttonTouchCallBack));
    addTouchEventForImageView(this, toucheventselector(ReadyScene::imageTouchCallBack));
}

void ReadyScene::buttonTouchCallBack(VXObject* sender, TouchEventType type) {
    if (type != TOUCH_EVENT_ENDED) return;
    Widget* button = dynamic_cast<Widget*>(sender);
    if (!button) return;
    const int tag = button->getTag();
    switch (tag) {
        case kTagStart:
            Tools::playSound("voice/sound/startGameBtn.caf");
            startGame();
            break;
        case kTagLottery:
            Tools::playSound("voice/sound/sound_1.caf");
            showLotteryScene();
            break;
        case kTagRandomProp:
            Tools::playSound("voice/sound/buyPropsBtnSound2.caf");
            buyPropsWithRandom(sender);
            break;
        default:
            // Tags 145 to 148 map to prop kind tag − 144, that is 1 to 4. Example: 147 buys kind
            // 3, row "DeadChange". Any other tag goes to the shared header handling.
            if (tag >= kTagFirstProp && tag <= kTagLastProp) {
                Tools::playSound("voice/sound/buyPropsBtnSound1.caf");
                buyPropsWithSpecified(sender, static_cast<Enumerate::PropsType>(tag - kTagRandomProp), 1);
            } else {
                onHeaderButton(tag);
            }
            break;
    }
}

void ReadyScene::imageTouchCallBack(VXObject* sender, TouchEventType type) {
    if (type != TOUCH_EVENT_ENDED) return;
    Widget* image = dynamic_cast<Widget*>(sender);
    if (!image) return;
    Tools::playSound("voice/sound/otherBtnSound.caf");
    onCharacterShortcut(image->getTag());
}

void ReadyScene::buyPropsWithSpecified(VXObject* sender, Enumerate::PropsType kind, int count) {
    Widget* button = dynamic_cast<Widget*>(sender);
    if (!button) return;
    // From the random button, kind chooses the prop item through mPropsButtonVec. From a
    // single-prop button, the sender is the item's own button and kind is not used.
    if (button->getTag() == kTagRandomProp) {
        const int at = static_cast<int>(kind) - 1;
        if (at < 0 || at >= static_cast<int>(mPropsButtonVec.size())) {
            VXLog("ReadyScene: no prop item for kind %d", static_cast<int>(kind));
            return;
        }
        button = mPropsButtonVec[at];
        if (!button) return;
    }
    Widget* item = dynamic_cast<Widget*>(button->getParent());
    if (!item) return;
    const PropRow* row = propRowOfTag(button->getTag());
    if (!row) {
        VXLog("ReadyScene: prop button %d has no saved count", button->getTag());
        return;
    }
    // The price and the owned count come from the item's labels, not from saved data, so those
    // labels must be current. A price label reading 0 charges nothing.
    const int price = atlasNumber(item, "propsPrice");
    // Too little gold ends the purchase silently, with nothing changed.
    if (Tools::getCurrentGoldNumber() < price) return;
    nCalc = -price;
    changeGoldNumber();

    // The sum is held to the int range by savedSum before it is saved and shown.
    const int owned = Tools::savedSum(atlasNumber(item, "propsNum"), count);
    prefs()->setIntegerForKey(row->key, owned);
    Tools::VirtualGoods_Statistical(static_cast<Enumerate::Statistical_VirtualGoods>(row->statistics), 1);
    if (LabelAtlas* label = WindowFrame::childAs<LabelAtlas>(item, "propsNum")) {
        snprintf(mStringBuffer, sizeof(mStringBuffer), "%d", owned);
        label->setStringValue(mStringBuffer);
    }
}

void ReadyScene::buyPropsWithRandom(VXObject* sender) {
    // With too little gold for the draw, nothing happens and no prop is drawn.
    if (Tools::getCurrentGoldNumber() < Amounts::kRandomPropPrice) return;
    nCalc = -Amounts::kRandomPropPrice;
    changeGoldNumber();
    if (mBuyPropsArmature) {
        mBuyPropsArmature->setVisible(true);
        mBuyPropsArmature->getAnimation()->play("goumaidaoju");
    }
    playUIAnimation(kLayoutName, "zhanqianbuji_buy");

    // rand() % 4 + 1 yields 1 to 4, one of the four prop kinds. The drawn name image is the plist
    // frame "propsName_<kind>".
    const int kind = rand() % 4 + 1;
    snprintf(mStringBuffer, sizeof(mStringBuffer), "propsName_%d", kind);
    Widget* panel = mTouchGroup ? mTouchGroup->getWidgetByName("buy_panel") : nullptr;
    Widget* drawn = WindowFrame::childAs<Widget>(panel, "btn_17");
    if (ImageView* name = WindowFrame::childAs<ImageView>(drawn, "Image_138"))
        name->loadTexture(mStringBuffer, UI_TEX_TYPE_PLIST);
    // The sender is the random button (tag 144), so buyPropsWithSpecified turns kind into that
    // prop's item.
    buyPropsWithSpecified(sender, static_cast<Enumerate::PropsType>(kind), 1);
}

void ReadyScene::startGame() {
    const int lives = prefs()->getIntegerForKey("LifeNumber", 0);
    // A start costs two lives. With fewer, the tap does nothing.
    if (lives < 2) return;
    // Touch goes off for the whole layout, so a second tap cannot start a second run during the
    // flight.
    if (mTouchGroup) mTouchGroup->setTouchEnabled(false);
    nCalc = -2;
    changeLifeNumber();

    // Without the icon's frame a plain node flies instead, so the run still starts on time.
    VXNode* icon = VXSprite::createWithSpriteFrameName("lifeIcon");
    if (!icon) {
        VXLog("ReadyScene: sprite frame lifeIcon missing");
        icon = VXNode::create();
    }
    icon->setAnchorPoint(VXPoint(0.5f, 0.5f));
    icon->setPosition(VXPoint(185, 450));
    addChild(icon, 9999);
    vxBezierConfig path;
    path.endPosition = VXPoint(615, 50);
    path.controlPoint_1 = VXPoint(500, 400);
    path.controlPoint_2 = VXPoint(600, 320);
    // Timing: a 1.0 s eased flight, then 0.1 s growing to 1.5 and 0.1 s shrinking to 0. The start
    // effect begins at 1.2 s, and enterGame runs 0.8 s later, at 2.0 s.
    icon->runAction(VXSequence::create(VXEaseInOut::create(VXBezierTo::create(1.0f, path), 2.0f),
                                       VXScaleTo::create(0.1f, 1.5f), VXScaleTo::create(0.1f, 0.0f),
                                       VXCallFunc::create(this, callfunc_selector(ReadyScene::startGameActionEndCallBack)),
                                       VXDelayTime::create(0.8f),
                                       VXCallFunc::create(this, callfunc_selector(ReadyScene::enterGame)), nullptr));
}

void ReadyScene::startGameActionEndCallBack() {
    if (!mStartGameArmature) return;
    mStartGameArmature->setVisible(true);
    mStartGameArmature->getAnimation()->play("kaishiyouxi");
}

void ReadyScene::enterGame() {
    // SelectPerson counts from 1 and the player type from 0, so character 1 is type 0.
    Structure::GameInfo info(static_cast<Enumerate::PlayerType>(SelectPerson - 1),
                             static_cast<Enumerate::GameModel>(g_eGameSelectedMode), 1);
    // A null scene leaves this screen in place, with touch still off.
    if (VXScene* run = StartGame::createScene(info))
        VXDirector::sharedDirector()->replaceScene(VXTransitionFade::create(0.5f, run));
}


void ReadyScene::showLotteryScene() {
    // The scene is replaced without a transition, unlike the fade into the run.
    if (VXScene* scene = LotteryScene::createScene()) VXDirector::sharedDirector()->replaceScene(scene);
}

}  // namespace Tamber
