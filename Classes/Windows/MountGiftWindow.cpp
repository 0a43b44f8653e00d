/*
 * Shows a static layout page with a close button and plays its entry animation once the enter
 * transition ends. init loads the layout and wires the closeBtn under Image_1 to
 * buttonTouchCallBack. Touching close plays a sound and removes the whole window from its parent.
 */
#include "Windows/MountGiftWindow.h"

#include "VexaExtensions.h"

#include "Public/Enumerate.h"
#include "Public/Tools.h"
#include "Public/WindowFrame.h"

using namespace vexa;
using namespace vexa::ui;
using namespace vexa::extension;

namespace Tamber {

MountGiftWindow::MountGiftWindow() {}

MountGiftWindow::~MountGiftWindow() {}

MountGiftWindow* MountGiftWindow::create() { return WindowFrame::created(new MountGiftWindow()); }

bool MountGiftWindow::init() {
    if (!TouchGroup::init()) return false;
    if (!WindowFrame::loadLayout(this, "mount.ExportJson")) return false;
    Widget* image = getWidgetByName("Image_1");
    // Image_1 is checked first, so a missing image yields a null button instead of a call on null.
    Button* close = image ? dynamic_cast<Button*>(image->getChildByName("closeBtn")) : nullptr;
    if (close) {
        close->setTouchEnabled(true);
        close->addTouchEventListener(this, toucheventselector(MountGiftWindow::buttonTouchCallBack));
    } else {
        VXLog("MountGiftWindow: no \"closeBtn\" in \"Image_1\"");
    }
    return true;
}

void MountGiftWindow::onEnterTransitionDidFinish() {
    TouchGroup::onEnterTransitionDidFinish();
    WindowFrame::playAnimation("mount.ExportJson", "mount_in");
}

void MountGiftWindow::buttonTouchCallBack(VXObject* sender, TouchEventType type) {
    (void)sender;
    // A window that is already detached does nothing, so a repeated finished touch cannot remove
    // it twice.
    if (type != TOUCH_EVENT_ENDED || !getParent()) return;
    Tools::playSound("voice/sound/otherBtnSound.caf");
    setTouchEnabled(false);
    removeFromParentAndCleanup(true);
}

}  // namespace Tamber
