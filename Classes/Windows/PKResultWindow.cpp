/*
 * Shows a single versus outcome built from a Structure::PKResult. create builds and initialises
 * the window, autoreleasing it on success and deleting it on failure. init plays the win or loss
 * sound, loads the layout, wires the confirm button, writes resultNumber into the board label and
 * starts the outcome animation. A win adds a second animation once the enter transition ends. Each
 * started animation is retained in mPlayed, and stopPlayed stops and releases them on confirm and
 * in the destructor.
 */
#include "Windows/PKResultWindow.h"

#include <cstdio>

#include "Public/Enumerate.h"
#include "Public/Tools.h"
#include "Studio/Action/ActionManager.h"
#include "Studio/Action/ActionObject.h"

using namespace vexa;
using namespace vexa::ui;
using namespace vexa::extension;

namespace Tamber {

namespace {
const char* const kLayoutFile = "Interface/pk_win_lost.ExportJson";
const char* const kAnimationFile = "pk_win_lost.ExportJson";
}  // namespace

PKResultWindow::PKResultWindow() : mIsWin(false) {}

PKResultWindow::~PKResultWindow() { stopPlayed(); }

PKResultWindow* PKResultWindow::create(Structure::PKResult result) {
    PKResultWindow* window = new PKResultWindow();
    if (window->init(result)) {
        window->autorelease();
        return window;
    }
    // The window was never autoreleased, so it is deleted directly and create returns null.
    delete window;
    return nullptr;
}

bool PKResultWindow::init(Structure::PKResult result) {
    if (!TouchGroup::init()) return false;
    mIsWin = result.isWin;
    // The sound plays before the layout is read, so it is heard even when the layout is missing.
    Tools::playSound(mIsWin ? "voice/sound/settlementWin.caf" : "voice/sound/settlementFaild.caf");

    Widget* root = GUIReader::shareReader()->widgetFromJsonFile(kLayoutFile);
    if (!root) {
        VXLog("PKResultWindow: layout %s is missing", kLayoutFile);
        return true;  // an empty window the player cannot close; better than a crash
    }
    addWidget(root);

    if (Button* confirm = dynamic_cast<Button*>(getWidgetByName("btn_confirm"))) {
        confirm->setTag(Enumerate::kButtonClose);
        confirm->setTouchEnabled(true);
        confirm->addTouchEventListener(this, toucheventselector(PKResultWindow::buttonTouchCallBack));
    } else {
        VXLog("PKResultWindow: button btn_confirm is missing");
    }
    Widget* board = getWidgetByName("btn_6");
    if (LabelAtlas* amount = dynamic_cast<LabelAtlas*>(board ? board->getChildByName("AtlasLabel") : nullptr)) {
        char text[24];
        snprintf(text, sizeof(text), "%d", result.resultNumber);
        amount->setStringValue(text);
    } else {
        VXLog("PKResultWindow: label btn_6/AtlasLabel is missing");
    }
    // The outcome animation starts while the window is built; the win's idle joins it on entry.
    play(mIsWin ? "pk_win" : "pk_lost");
    return true;
}

void PKResultWindow::onEnterTransitionDidFinish() {
    TouchGroup::onEnterTransitionDidFinish();
    // Only a win gets this second animation; a loss keeps just the one started in init.
    if (mIsWin) play("pk_win_test");
}

void PKResultWindow::buttonTouchCallBack(VXObject* sender, TouchEventType type) {
    if (type != TOUCH_EVENT_ENDED) return;
    Widget* button = dynamic_cast<Widget*>(sender);
    if (!button) return;
    Tools::playSound("voice/sound/triggerShopBtnSound.caf");
    if (button->getTag() == Enumerate::kButtonClose) {
        // Emptying: the window stays in the lobby as a touch-less, empty layer.
        setTouchEnabled(false);
        stopPlayed();
        removeAllChildrenWithCleanup(true);
    }
}

void PKResultWindow::play(const char* name) {
    ActionObject* action = ActionManager::shareManager()->getActionByName(kAnimationFile, name);
    if (!action) {
        VXLog("PKResultWindow: animation %s is missing", name);
        return;
    }
    action->retain();
    // Each call adds its own entry, so an animation started twice is also stopped and released
    // twice.
    mPlayed.push_back(action);
    action->play();
}

void PKResultWindow::stopPlayed() {
    // The animations hold no reference to the widgets: stop them before the widgets go.
    for (ActionObject* action : mPlayed) {
        action->stop();
        action->release();
    }
    // Cleared so that the destructor has nothing left to release after a confirm.
    mPlayed.clear();
}

}  // namespace Tamber
