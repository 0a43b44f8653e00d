/*
 * Builds the not-enough-diamonds notice from its layout. It removes itself when its close button,
 * tagged as a close button, ends a touch. ShopWindow::showTip creates the notice and adds it as a
 * child of the shop.
 */
#include "Windows/TipWindow.h"

#include "VexaExtensions.h"

#include "Public/Enumerate.h"
#include "Public/WindowFrame.h"

using namespace vexa;
using namespace vexa::ui;
using namespace vexa::extension;

namespace Tamber {

TipWindow::TipWindow() {}

TipWindow::~TipWindow() {}

TipWindow* TipWindow::create() { return WindowFrame::created(new TipWindow()); }

bool TipWindow::init() {
    if (!TouchGroup::init()) return false;
    if (!WindowFrame::loadLayout(this, "ZuanShiBuZu.ExportJson")) return false;
    if (Button* close = dynamic_cast<Button*>(getWidgetByName("closeBtn"))) {
        close->setTag(Enumerate::kButtonClose);
        close->addTouchEventListener(this, toucheventselector(TipWindow::buttonTouchCallBack));
    } else {
        VXLog("TipWindow: no \"closeBtn\"");
    }
    return true;
}

void TipWindow::onEnterTransitionDidFinish() { TouchGroup::onEnterTransitionDidFinish(); }

void TipWindow::buttonTouchCallBack(VXObject* sender, TouchEventType type) {
    if (type != TOUCH_EVENT_ENDED) return;
    Widget* button = dynamic_cast<Widget*>(sender);
    if (!button || button->getTag() != Enumerate::kButtonClose) return;
    // Removal with cleanup takes the notice off whatever parent holds it, which in the shop's case
    // is the shop itself.
    removeFromParentAndCleanup(true);
}

}  // namespace Tamber
