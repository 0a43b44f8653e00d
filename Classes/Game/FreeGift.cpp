/*
 * Shows the gift window and hands its two buttons to the caller's callbacks. init retains the
 * callbacks, loads the layout for the type and plays the opening animation. Its end,
 * ActionCallBack, starts the idle animation and only then attaches the button listeners. A tap
 * answers once, then queues Remove. The callbacks are released in Remove, cleanup and the
 * destructor, each of which nulls them, so a later release finds nothing.
 */
#include "Game/FreeGift.h"

#include "VexaExtensions.h"
#include "Studio/Action/ActionManager.h"
#include "Studio/Action/ActionObject.h"

#include "Public/Amounts.h"
#include "Public/Tools.h"

using namespace vexa;
using namespace vexa::ui;
using namespace vexa::extension;

FreeGift::FreeGift()
    : m_onClaim(nullptr), m_onClose(nullptr), m_diamond(false), m_answered(false),
      m_animationFile("") {}

FreeGift::~FreeGift() {
    VX_SAFE_RELEASE_NULL(m_onClaim);
    VX_SAFE_RELEASE_NULL(m_onClose);
}

FreeGift* FreeGift::create(FreeGiftType type, VXCallFunc* onClaim, VXCallFunc* onClose) {
    FreeGift* window = new FreeGift();
    if (window->init(type, onClaim, onClose)) {
        window->autorelease();
        return window;
    }
    delete window;
    return nullptr;
}

bool FreeGift::init(FreeGiftType type, VXCallFunc* onClaim, VXCallFunc* onClose) {
    if (!TouchGroup::init()) return false;
    if (onClaim) onClaim->retain();
    if (onClose) onClose->retain();
    m_onClaim = onClaim;
    m_onClose = onClose;

    const char* layout = nullptr;
    // Types outside 0-7 load no layout and count as the gold gift.
    if (type == 0 || (type >= 5 && type <= 7)) {
        m_diamond = true;
        layout = "Interface/ZorvGift.ExportJson";
        m_animationFile = "ZorvGift.ExportJson";
    } else if (type >= 1 && type <= 4) {
        m_diamond = false;
        layout = "Interface/PassGift.ExportJson";
        m_animationFile = "PassGift.ExportJson";
    }
    if (layout) {
        if (Widget* root = GUIReader::shareReader()->widgetFromJsonFile(layout)) addWidget(root);
    }
    ActionManager* actions = ActionManager::shareManager();
    // The global interface flag chooses between the two animation sets; the finger hint plays only
    // when g_bShowFinger is set.
    const char* opening = Tamber::Tools::g_bCoincidenceInterfaceEnable ? "in" : "xingyunlibao_normal_in";
    if (ActionObject* in = actions->getActionByName(m_animationFile, opening)) {
        in->play(VXCallFunc::create(this, callfunc_selector(FreeGift::ActionCallBack)));
    }
    if (Tamber::Tools::g_bShowFinger) {
        if (ActionObject* hand = actions->getActionByName(m_animationFile, "hand")) hand->play();
    }
    return true;
}

void FreeGift::ActionCallBack() {
    const char* idle = Tamber::Tools::g_bCoincidenceInterfaceEnable ? "run" : "xingyunlibao_normal_test";
    if (ActionObject* test = ActionManager::shareManager()->getActionByName(m_animationFile, idle)) {
        test->play();
    }
    // The buttons are looked up under Image_2; a missing one gets no listener, and taps during the
    // opening animation reach none.
    if (Widget* image = getWidgetByName("Image_2")) {
        static const char* const buttons[] = {"libao_buybtn", "closeBtn"};
        for (const char* name : buttons) {
            if (Widget* button = image->getChildByName(name)) {
                button->addTouchEventListener(this, toucheventselector(FreeGift::touchCallBack));
            }
        }
    }
}

void FreeGift::touchCallBack(VXObject* sender, TouchEventType type) {
    // The window answers one button: a second tap before the removal grants nothing more.
    if (type != TOUCH_EVENT_ENDED || !sender || m_answered) return;
    Tamber::Tools::playSound("voice/sound/triggerShopBtnSound.caf");
    std::string name = static_cast<Widget*>(sender)->getName();
    // The gift is saved before onClaim runs, so the callback runs after the new amount is stored.
    if (name == "libao_buybtn") {
        m_answered = true;
        const Amounts::Goods& gift = m_diamond ? Amounts::kDiamondGift : Amounts::kGoldGift;
        Tamber::Tools::saveAndAdd(gift.key, gift.amount);
        if (m_onClaim) m_onClaim->execute();
    } else if (name == "closeBtn") {
        m_answered = true;
        if (m_onClose) m_onClose->execute();
    } else {
        return;
    }
    // Removal runs as a queued action rather than inside the touch handler; other names returned
    // above without answering.
    runAction(VXCallFunc::create(this, callfunc_selector(FreeGift::Remove)));
}

void FreeGift::cleanup() {
    VX_SAFE_RELEASE_NULL(m_onClaim);
    VX_SAFE_RELEASE_NULL(m_onClose);
    TouchGroup::cleanup();
}

void FreeGift::Remove() {
    VX_SAFE_RELEASE_NULL(m_onClaim);
    VX_SAFE_RELEASE_NULL(m_onClose);
    removeFromParentAndCleanup(true);
}
