/*
 * Builds the pets screen from its layout, wrapping each card image in a PetButton and each info
 * panel in a PetPanel, then keeps the focused card and its panel in step. init reads the saved
 * fighting pet and the per-card ownership flags from prefs to give every card its starting style,
 * and touch handlers are attached only when the entrance animation ends. A card tap moves the
 * focus and chooses which panel button to show. Buy, select and unselect change diamonds, prefs
 * and both styles together. The scene owns the wrappers it allocates, while the widgets they point
 * to belong to the layout.
 */
#include "Pet/PetScene.h"

#include <cstdio>
#include <cstring>

#include "Pet/PetButton.h"
#include "Pet/PetPanel.h"
#include "Public/GlobalValues.h"
#include "Public/OperationGuideLayer.h"
#include "Public/Prefs.h"
#include "Public/ShopConfigManager.h"
#include "Public/Tools.h"
#include "Studio/Action/ActionObject.h"
#include "VexaExtensions.h"

using namespace vexa;
using namespace vexa::ui;

namespace Tamber {

namespace {
const char* const kAnimationFile = "pet.ExportJson";
const int kCardCount = 4;
// Card tags therefore run from 133 to 136, the range that imageTouchCallBack accepts.
const int kFirstCardTag = 132;  // card n has tag 132 + n
// These must follow the order of kPanelButtons in init, because each panel button gets kBuyTag
// plus its position.
const int kBuyTag = 141;
const int kSelectTag = 142;
const int kUnSelectTag = 143;

// Turns the ±1 arithmetic in switchPetCard back into a style; each focused style is the plain
// style plus one.
Enumerate::PetButtonStyle styleOf(int value) { return static_cast<Enumerate::PetButtonStyle>(value); }

}  // namespace

PetScene::PetScene()
    : mCurPetIndex(0),
      mCurPetButton(nullptr),
      mCurPetPanel(nullptr),
      mGuideLayer(nullptr),
      mBuyPanel(nullptr),
      mBuyPanelIdle(nullptr) {}

// Only the wrappers are deleted; the images and panels they point to stay with the layout.
PetScene::~PetScene() {
    for (PetButton* card : mPetButtonVec) delete card;
    for (PetPanel* panel : mPetPanelVec) delete panel;
}

VXScene* PetScene::createScene() { return sceneOf(create()); }

PetScene* PetScene::create() { return created(new PetScene()); }

bool PetScene::init() {
    if (!BaseScene::init()) return false;
    mScreenIndex = Enumerate::kScreenPet;
    SetSceneIndexToVector();
    addBackground("mode_bg.png");
    loadLayout("pet.ExportJson");

    // Wrappers from an earlier init are freed and the current pointers cleared, so nothing refers
    // to deleted objects.
    for (PetButton* card : mPetButtonVec) delete card;
    for (PetPanel* panel : mPetPanelVec) delete panel;
    mPetButtonVec.clear();
    mPetPanelVec.clear();
    mCurPetButton = nullptr;
    mCurPetPanel = nullptr;

    // The bought-pet panel stays hidden until a purchase.
    mBuyPanel = findWidget("Panel_24");
    if (mBuyPanel) {
        mBuyPanel->setEnabled(false);
    } else {
        VXLog("PetScene: panel Panel_24 is missing");
    }

    setupWealthHeader("ms_3", "ms_4", "ms_5", "ms_1", "ms_2", "AtlasLabel_7", 2, 0);

    Widget* holder = findWidget("PetPanel");
    if (!holder) VXLog("PetScene: image PetPanel is missing");
    // A missing card is logged and skipped, so the vector may hold fewer than four cards and its
    // positions need not match card numbers; lookups therefore go through cardByNumber.
    for (int n = 1; n <= kCardCount; ++n) {
        snprintf(mStringBuffer, sizeof(mStringBuffer), "Pet%d", n);
        ImageView* image = dynamic_cast<ImageView*>(holder ? holder->getChildByName(mStringBuffer) : nullptr);
        if (!image) {
            VXLog("PetScene: card %s is missing", mStringBuffer);
            continue;
        }
        image->setTag(kFirstCardTag + n);
        // Touch is off here; the handlers are attached only in entranceActionEndCallBack.
        image->setTouchEnabled(false);
        mImageViewVec.push_back(image);
        // PetButton reads its number from the same "Pet%d" name searched here, so card n gets
        // index n.
        mPetButtonVec.push_back(new PetButton(image));
    }
    for (int n = 1; n <= kCardCount; ++n) {
        snprintf(mStringBuffer, sizeof(mStringBuffer), "PetInfo%d", n);
        Layout* panel = dynamic_cast<Layout*>(holder ? holder->getChildByName(mStringBuffer) : nullptr);
        if (!panel) {
            VXLog("PetScene: panel %s is missing", mStringBuffer);
            continue;
        }
        mPetPanelVec.push_back(new PetPanel(panel));
    }
    static const char* const kPanelButtons[] = {"buyBtn", "selectBtn", "unSelectBtn"};
    for (PetPanel* panel : mPetPanelVec) {
        for (int i = 0; i < 3; ++i) {
            Button* button = dynamic_cast<Button*>(panel->getUIPanel()->getChildByName(kPanelButtons[i]));
            if (!button) continue;  // each panel button is optional
            // For example, selectBtn at i = 1 gets tag 142, which buttonTouchCallBack sends to
            // selectPet.
            button->setTag(kBuyTag + i);
            button->setTouchEnabled(false);
            mButtonVec.push_back(button);
        }
    }

    // 0 means no fighting pet; 1 to 4 is the fighting card's number.
    int fight = prefs()->getIntegerForKey("FightPetIndex", 0);
    if (fight < 0 || fight > kCardCount) {
        // Not a card of this screen: treated as no fighting pet (the saved value is left alone).
        VXLog("PetScene: FightPetIndex %d names no card", fight);
        fight = 0;
    }
    mCurPetIndex = fight;
    // With no fighting pet, card 1 becomes current; this is null if that card is missing.
    mCurPetButton = cardByNumber(fight == 0 ? 1 : fight);

    for (PetButton* card : mPetButtonVec) {
        const char* key = card->getUIImageView()->getName();
        // Ownership is a bool stored under the card's image name, such as "Pet2", and buyPet
        // writes it; the fighting card also gets the focused style because it starts in focus.
        if (prefs()->getBoolForKey(key, false)) {
            card->modifyShowStyle(card->getPetIndex() == fight ? Enumerate::kPetCardFightingFocus
                                                                : Enumerate::kPetCardOwned);
        } else {
            card->modifyShowStyle(Enumerate::kPetCardNotOwned);
        }
    }

    startLifeTimer();

    // For example, a fight value of 3 shows panel position 2 (PetInfo3) with its unselect button.
    // With 0, card 1 is forced to OwnedFocus whatever its flag says, and its panel offers select.
    if (fight != 0) {
        switchPetPanel(fight - 1, Enumerate::kInfoBtnUnSelect);
    } else {
        changePetButtonStyle(0, Enumerate::kPetCardOwnedFocus);
        switchPetPanel(0, Enumerate::kInfoBtnSelect);
    }

    initWealth();

    // The guide layer exists only until "Teacher" is set, and sits at z 50 above the layout.
    if (!prefs()->getBoolForKey("Teacher", false)) {
        mGuideLayer = OperationGuideLayer::create();
        if (mGuideLayer) {
            VXSize size = VXDirector::sharedDirector()->getWinSize();
            mGuideLayer->setPosition(VXPoint(size.width / 2, size.height / 2));
            addChild(mGuideLayer, 50);
        }
    }
    return true;
}

void PetScene::onEnterTransitionDidFinish() {
    BaseScene::onEnterTransitionDidFinish();
    // Touch wiring waits for this animation's end callback, so taps during the entrance are not
    // handled.
    playUIAnimation(kAnimationFile, "pet_in", callfunc_selector(PetScene::entranceActionEndCallBack));
}

void PetScene::entranceActionEndCallBack() {
    if (!prefs()->getBoolForKey("Teacher", false) && mGuideLayer) {
        // Moves the guide highlight to the saved step.
        mGuideLayer->SetHighLightRect(prefs()->getIntegerForKey("TeacherStep", 0));
    }
    playUIAnimation(kAnimationFile, "pet_test");
    addTouchEventForButton(this, toucheventselector(PetScene::buttonTouchCallBack));
    addTouchEventForImageView(this, toucheventselector(PetScene::imageTouchCallBack));
}

void PetScene::buttonTouchCallBack(VXObject* sender, TouchEventType type) {
    // Only the end of a touch acts; began, moved and canceled events are ignored.
    if (type != TOUCH_EVENT_ENDED) return;
    Widget* button = dynamic_cast<Widget*>(sender);
    if (!button) return;
    const int tag = button->getTag();
    // Header buttons are offered to the base scene first, and a consumed tag stops here.
    if (onHeaderButton(tag)) return;
    switch (tag) {
        case kBuyTag:
            buyPet();
            break;
        case kSelectTag:
            Tools::playSound("voice/sound/selectPetBtnSound.caf");
            selectPet();
            break;
        case kUnSelectTag:
            Tools::playSound("voice/sound/returnBtnSound.caf");
            unSelectPet();
            break;
        default:
            break;
    }
}

void PetScene::imageTouchCallBack(VXObject* sender, TouchEventType type) {
    if (type != TOUCH_EVENT_ENDED) return;
    Widget* image = dynamic_cast<Widget*>(sender);
    if (!image) return;
    const int tag = image->getTag();
    if (tag > kFirstCardTag && tag <= kFirstCardTag + kCardCount) {
        Tools::playSound("voice/sound/triggerShopBtnSound.caf");
        switchPetCard(sender);
    }
}

// Searches by each card's parsed number, not by vector position.
PetButton* PetScene::cardByNumber(int number) const {
    for (PetButton* card : mPetButtonVec) {
        if (card->getPetIndex() == number) return card;
    }
    return nullptr;
}

void PetScene::switchPetCard(VXObject* card) {
    Widget* image = dynamic_cast<Widget*>(card);
    const char* name = image ? image->getName() : nullptr;
    // Uses the same digit parse as PetButton. Tapping the current card returns early, so its focus
    // is not removed and then added again.
    if (!name || std::strlen(name) < 4 || name[3] < '0' || name[3] > '9') return;
    const int n = name[3] - '0';
    if (n == mCurPetIndex) return;
    PetButton* next = cardByNumber(n);
    if (!next) return;
    mCurPetIndex = n;

    if (mCurPetButton) {
        const int s = mCurPetButton->getPetButtonStyle();
        if (s == Enumerate::kPetCardNotOwnedFocus || s == Enumerate::kPetCardOwnedFocus ||
            s == Enumerate::kPetCardFightingFocus) {
            // The previous card drops to its plain style, for example OwnedFocus to Owned.
            mCurPetButton->modifyShowStyle(styleOf(s - 1));
        }
    }
    mCurPetButton = next;
    // For example, a NotOwned card gives buy, an Owned card gives select and a Fighting card gives
    // unselect.
    const int s = next->getPetButtonStyle();
    if (s == Enumerate::kPetCardNotOwned || s == Enumerate::kPetCardOwned || s == Enumerate::kPetCardFighting) {
        next->modifyShowStyle(styleOf(s + 1));
    }
    Enumerate::InfoBtnClasses state;
    if (s <= Enumerate::kPetCardNotOwnedFocus) {
        state = Enumerate::kInfoBtnBuy;
    } else if (s >= Enumerate::kPetCardFighting) {
        state = Enumerate::kInfoBtnUnSelect;
    } else {
        state = Enumerate::kInfoBtnSelect;
    }
    // switchPetPanel takes a 0-based position and compares it with number - 1, hence n - 1.
    switchPetPanel(n - 1, state);
}

void PetScene::switchPetPanel(int position, Enumerate::InfoBtnClasses state) {
    for (PetPanel* panel : mPetPanelVec) {
        Layout* widget = panel->getUIPanel();
        // If no panel has that number, all panels are hidden and mCurPetPanel keeps its former
        // value.
        if (panel->getPetPanelIndex() == position + 1) {
            mCurPetPanel = panel;
            widget->setVisible(true);
            widget->setEnabled(true);
            panel->modifyButtonShowStyle(state);
        } else {
            widget->setVisible(false);
            widget->setEnabled(false);
            // Hidden panels get kInfoBtnNone rather than keeping their earlier button state.
            panel->modifyButtonShowStyle(Enumerate::kInfoBtnNone);
        }
    }
}

void PetScene::changePetButtonStyle(int position, Enumerate::PetButtonStyle style) {
    // The 0-based position becomes a card number; a missing card is ignored.
    if (PetButton* card = cardByNumber(position + 1)) card->modifyShowStyle(style);
}

int PetScene::priceOf(PetButton* card) {
    // A null card gives "", which matches neither name and so yields -1.
    const char* name = card ? card->getUIImageView()->getName() : "";
    if (std::strcmp(name, "Pet2") == 0) return ShopConfigManager::getInstance()->getPetPriceConfig(Enumerate::kPetType2).price;
    if (std::strcmp(name, "Pet3") == 0) return ShopConfigManager::getInstance()->getPetPriceConfig(Enumerate::kPetType3).price;
    return -1;
}

void PetScene::buyPet() {
    if (!mCurPetButton || !mCurPetPanel) return;
    const int price = priceOf(mCurPetButton);
    if (price < 0) {
        // Only the second and third pets are for sale.
        VXLog("PetScene: %s has no price", mCurPetButton->getUIImageView()->getName());
        return;
    }
    // With too few diamonds nothing changes and no message is shown.
    if (Tools::getCurrentDiamondNumber() < price) return;
    // nCalc holds the negated price before changeDiamondNumber is called, so a price of 30 gives
    // -30.
    nCalc = -price;
    changeDiamondNumber();
    mCurPetPanel->modifyButtonShowStyle(Enumerate::kInfoBtnSelect);
    mCurPetButton->modifyShowStyle(Enumerate::kPetCardOwnedFocus);
    // init reads this flag on the next load to show the card as owned.
    prefs()->setBoolForKey(mCurPetButton->getUIImageView()->getName(), true);
    showPetBuyPanel(static_cast<Enumerate::PetStyle>(mCurPetButton->getPetIndex() + 17));
}

void PetScene::showPetBuyPanel(Enumerate::PetStyle picture) {
    Tools::playSound("voice/sound/obtain.caf");
    if (!mBuyPanel) return;
    mBuyPanel->setEnabled(true);
    if (ImageView* image = dynamic_cast<ImageView*>(mBuyPanel->getChildByName("Image_8_0"))) {
        // The picture number is formatted into a frame name that is loaded from a plist atlas.
        snprintf(mStringBuffer, sizeof(mStringBuffer), "showPet%d", static_cast<int>(picture));
        image->loadTexture(mStringBuffer, UI_TEX_TYPE_PLIST);
    } else {
        VXLog("PetScene: image Panel_24/Image_8_0 is missing");
    }
    // The panel's close listener is attached only after this intro animation ends.
    playUIAnimation(kAnimationFile, "gongxihuode_in",
                    callfunc_selector(PetScene::petBuyPanelActionEndCallBack));
}

void PetScene::petBuyPanelActionEndCallBack() {
    // The idle animation object is kept so that closing the panel can stop it.
    mBuyPanelIdle = playUIAnimation(kAnimationFile, "gongxihuode_test");
    if (mBuyPanel) mBuyPanel->addTouchEventListener(this, toucheventselector(PetScene::petBuyPenelTouchCallBack));
}

void PetScene::petBuyPenelTouchCallBack(VXObject* sender, TouchEventType type) {
    // Any event closes it, so the first touch-down on the panel is enough.
    (void)sender;
    (void)type;
    if (mBuyPanelIdle) mBuyPanelIdle->stop();
    if (mBuyPanel) mBuyPanel->setEnabled(false);
}

void PetScene::selectPet() {
    if (!mCurPetButton || !mCurPetPanel) return;
    if (!prefs()->getBoolForKey("Teacher", false) && mGuideLayer) {
        // Moves the guide highlight to the saved step.
        mGuideLayer->SetHighLightRect(prefs()->getIntegerForKey("TeacherStep", 0));
    }
    // At most one fighting pet: the former one becomes merely owned.
    for (PetButton* card : mPetButtonVec) {
        // Only the plain Fighting style is searched for; the current card is set to FightingFocus
        // below.
        if (card->getPetButtonStyle() == Enumerate::kPetCardFighting) {
            card->modifyShowStyle(Enumerate::kPetCardOwned);
            break;
        }
    }
    mCurPetIndex = mCurPetButton->getPetIndex();
    // init reads this key on the next load to restore the fighting pet.
    prefs()->setIntegerForKey("FightPetIndex", mCurPetIndex);
    mCurPetPanel->modifyButtonShowStyle(Enumerate::kInfoBtnUnSelect);
    mCurPetButton->modifyShowStyle(Enumerate::kPetCardFightingFocus);
}

void PetScene::unSelectPet() {
    if (!mCurPetButton || !mCurPetPanel) return;
    mCurPetButton->modifyShowStyle(Enumerate::kPetCardOwnedFocus);
    mCurPetPanel->modifyButtonShowStyle(Enumerate::kInfoBtnSelect);
    // Storing 0 means no fighting pet; mCurPetIndex still names this card, so tapping it again is
    // ignored.
    prefs()->setIntegerForKey("FightPetIndex", 0);
}

}  // namespace Tamber
