/*
 * Shows the VIP gift page from its layout. Once the enter transition ends, it sends a statistics
 * event and plays its entrance animation. It removes itself when the close button inside "btn_1"
 * ends a touch. That button gets no tag, so the handler does not test for one.
 */
#include "Windows/VipGiftWindow.h"

#include "VexaExtensions.h"

#include "Public/Enumerate.h"
#include "Public/Tools.h"
#include "Public/WindowFrame.h"

using namespace vexa;
using namespace vexa::ui;
using namespace vexa::extension;

namespace Tamber {

VipGiftWindow::VipGiftWindow() {}

VipGiftWindow::~VipGiftWindow() {}

VipGiftWindow* VipGiftWindow::create() { return WindowFrame::created(new VipGiftWindow()); }

bool VipGiftWindow::init() {
    if (!TouchGroup::init()) return false;
    if (!WindowFrame::loadLayout(this, "vip.ExportJson")) return false;
    Widget* image = getWidgetByName("btn_1");
    // A missing "btn_1" or "closeBtn_0", or a widget of another type, leaves the page without a
    // close button, and this is only logged.
    Button* close = image ? dynamic_cast<Button*>(image->getChildByName("closeBtn_0")) : nullptr;
    if (close) {
        close->setTouchEnabled(true);
        close->addTouchEventListener(this, toucheventselector(VipGiftWindow::buttonTouchCallBack));
    } else {
        VXLog("VipGiftWindow: no \"closeBtn_0\" in \"btn_1\"");
    }
    return true;
}

void VipGiftWindow::onEnterTransitionDidFinish() {
    TouchGroup::onEnterTransitionDidFinish();
    // The statistics event of the VIP page has no name of its own.
    Tools::Event_Statistical(static_cast<Enumerate::Statistical_Event>(17));
    WindowFrame::playAnimation("vip.ExportJson", "vip_in");
}

void VipGiftWindow::buttonTouchCallBack(VXObject* sender, TouchEventType type) {
    (void)sender;
    // A window with no parent has already been removed, so a late touch does nothing and removal
    // runs once.
    if (type != TOUCH_EVENT_ENDED || !getParent()) return;
    Tools::playSound("voice/sound/sound_1.caf");
    setTouchEnabled(false);
    removeFromParentAndCleanup(true);
}

}  // namespace Tamber
