#include "Windows/gift/CarnivalWindow.h"

#include <cstdio>
#include <iterator>

#include "VexaExtensions.h"
#include "Studio/Action/ActionManager.h"
#include "Studio/Action/ActionObject.h"

#include "Public/Amounts.h"
#include "Public/GlobalValues.h"
#include "Public/Tools.h"
#include "Public/WindowFrame.h"

using namespace vexa;
using namespace vexa::ui;
using namespace vexa::extension;

namespace Tamber {

namespace {

const char* const kAnimationFile = "Carnival.ExportJson";
const char* const kClickSound = "voice/sound/sound_1.caf";
const int kDays = static_cast<int>(std::size(Amounts::kCarnivalRewards));

void showButton(Widget* button, bool on) {
    if (!button) return;
    button->setVisible(on);
    button->setTouchEnabled(on);
}

}  // namespace

CarnivalWindow::CarnivalWindow() : mEntryAction(nullptr) {}

CarnivalWindow::~CarnivalWindow() { VX_SAFE_RELEASE(mEntryAction); }

CarnivalWindow* CarnivalWindow::create() { return WindowFrame::created(new CarnivalWindow()); }

bool CarnivalWindow::init() {
    if (!TouchGroup::init()) return false;

    if (WindowFrame::loadLayout(this, "Carnival.ExportJson")) {
        // Taken now: the animation just registered is the one bound to this window's widgets.
        mEntryAction = ActionManager::shareManager()->getActionByName(kAnimationFile, "showIn");
        VX_SAFE_RETAIN(mEntryAction);
    }

    int days = VXUserDefault::sharedUserDefault()->getIntegerForKey("CarnivalDays", 0);
    Widget* box = WindowFrame::find(this, "Box");
    for (int i = 0; i < kDays; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "d%d", i + 1);
        ImageView* card = WindowFrame::childAs<ImageView>(box, name);
        if (!card) continue;
        setCardState(card, i < days ? kReceived : (i == days ? kToday : kLater));
    }

    Button* receive = WindowFrame::childAs<Button>(box, "btn");
    Button* close = WindowFrame::childAs<Button>(box, "closeBtn");
    if (receive) {
        receive->setTag(Enumerate::kButtonReceive);
        receive->addTouchEventListener(this, toucheventselector(CarnivalWindow::buttonTouchCallBack));
    }
    if (close) {
        close->setTag(Enumerate::kButtonClose);
        close->addTouchEventListener(this, toucheventselector(CarnivalWindow::buttonTouchCallBack));
    }
    if (days < kDays) {
        showButton(receive, g_bReceiveCarnival);
        showButton(close, !g_bReceiveCarnival);
    } else {
        showButton(receive, false);
        showButton(close, true);
    }

    // Whatever the layout says, the result panel must not close the window before a receipt.
    if (Widget* panel = WindowFrame::find(this, "Panel_20")) {
        panel->setVisible(false);
        panel->setTouchEnabled(false);
    }
    return true;
}

void CarnivalWindow::onEnterTransitionDidFinish() {
    TouchGroup::onEnterTransitionDidFinish();
    if (mEntryAction) {
        mEntryAction->play();
    } else {
        VXLog("CarnivalWindow: no animation showIn");
    }
}

void CarnivalWindow::onExit() {
    // The animation does not retain the widgets it moves; it must not outlive them.
    if (mEntryAction) mEntryAction->stop();
    TouchGroup::onExit();
}

void CarnivalWindow::setCardState(ImageView* card, ReceiveState state) {
    if (!card) return;
    if (Widget* mask = WindowFrame::child(card, "mask")) mask->setVisible(state == kReceived);
    // The frame marks the day the receive button gives; with today's reward taken, the next
    // card is a later day's. A layout may have no frame.
    if (Widget* frame = card->getChildByName("today")) frame->setVisible(state == kToday && g_bReceiveCarnival);
}

void CarnivalWindow::buttonTouchCallBack(VXObject* sender, TouchEventType type) {
    if (type != TOUCH_EVENT_ENDED) return;
    Widget* button = dynamic_cast<Widget*>(sender);
    if (!button) return;
    switch (button->getTag()) {
        case Enumerate::kButtonClose:
            Tools::playSound(kClickSound);
            if (getParent()) removeFromParentAndCleanup(true);
            break;
        case Enumerate::kButtonReceive:
            Tools::playSound(kClickSound);
            // A second tap must not take the next day's reward as well, wherever the layout puts
            // the result panel.
            showButton(button, false);
            receivePrize();
            Tools::g_bShowCarnival = false;
            break;
        default:
            break;
    }
}

void CarnivalWindow::receivePrize() {
    VXUserDefault* prefs = VXUserDefault::sharedUserDefault();
    int days = prefs->getIntegerForKey("CarnivalDays", 0);
    if (days + 1 > kDays) return;
    if (days < 0) days = 0;  // a damaged count starts the event again rather than granting nothing
    g_bReceiveCarnival = false;
    const Amounts::Goods& reward = Amounts::kCarnivalRewards[days];
    Tools::saveAndAdd(reward.key, reward.amount);
    prefs->setIntegerForKey("CarnivalDays", days + 1);
    showResults(days + 1);
}

void CarnivalWindow::showResults(int day) {
    Widget* panel = WindowFrame::find(this, "Panel_20");
    if (!panel) return;
    panel->addTouchEventListener(this, toucheventselector(CarnivalWindow::closeWindow));
    panel->setVisible(true);
    panel->setTouchEnabled(true);
    if (ImageView* picture = WindowFrame::childAs<ImageView>(panel, "Image_22")) {
        char frame[32];
        std::snprintf(frame, sizeof frame, "Carnival/Carnival%d.png", day);
        picture->loadTexture(frame, UI_TEX_TYPE_PLIST);
    }
    if (Widget* light = WindowFrame::child(panel, "Image_25")) {
        light->runAction(VXRepeatForever::create(VXRotateBy::create(0.1f, 15.0f)));
    }
}

void CarnivalWindow::closeWindow(VXObject*, TouchEventType) {
    // Any event closes, the touch-down included; the rest of that touch finds no parent.
    if (getParent()) removeFromParentAndCleanup(true);
}

}  // namespace Tamber
