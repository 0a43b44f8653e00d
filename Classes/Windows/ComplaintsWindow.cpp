#include "Windows/ComplaintsWindow.h"

#include "VexaExtensions.h"
#include "Public/WindowFrame.h"

using namespace vexa;
using namespace vexa::ui;
using namespace vexa::extension;

namespace Tamber {

ComplaintsWindow::ComplaintsWindow() : mLayoutGroup(nullptr) {}

ComplaintsWindow::~ComplaintsWindow() {}

ComplaintsWindow* ComplaintsWindow::create() { return WindowFrame::created(new ComplaintsWindow()); }

bool ComplaintsWindow::init() {
    if (!TouchGroup::init()) return false;
    mLayoutGroup = TouchGroup::create();
    if (!mLayoutGroup) return false;
    Widget* root = GUIReader::shareReader()->widgetFromJsonFile("Interface/complaintsWindow.ExportJson");
    if (!root) {
        VXLog("ComplaintsWindow: cannot read Interface/complaintsWindow.ExportJson");
        mLayoutGroup = nullptr;
        return false;
    }
    mLayoutGroup->addWidget(root);
    addChild(mLayoutGroup);
    Widget* image = mLayoutGroup->getWidgetByName("Image_1");
    Button* close = image ? dynamic_cast<Button*>(image->getChildByName("closeBtn")) : nullptr;
    if (close) {
        // Touch is left as the layout sets it.
        close->addTouchEventListener(this, toucheventselector(ComplaintsWindow::buttonTouchCallBack));
    } else {
        VXLog("ComplaintsWindow: no \"closeBtn\" in \"Image_1\"");
    }
    return true;
}

void ComplaintsWindow::buttonTouchCallBack(VXObject* sender, TouchEventType type) {
    (void)sender;
    (void)type;
    // Any event closes, the first touch-down included. The layout group still holds the
    // touched button while its handler runs: keep this window alive until it returns.
    if (!getParent()) return;
    retain();
    autorelease();
    removeFromParentAndCleanup(true);
}

}  // namespace Tamber
