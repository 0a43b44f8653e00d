/*
 * Shows a two-button quit prompt built from a layout. init loads the layout, tags the yes and no
 * buttons with the confirm and close tags, and routes both to buttonTouchCallBack. The entry
 * animation plays once the enter transition has finished. Yes stores the current minutes and
 * g_OnLineTime in user defaults, records a statistics event and ends the director. No records
 * another event, clears mShowExit and mAsking, and empties the window; the destructor clears
 * mShowExit only while mAsking is still set.
 */
#include "Windows/ExitWindow.h"

#include "VexaExtensions.h"

#include "Public/Enumerate.h"
#include "Public/GlobalValues.h"
#include "Public/Tools.h"
#include "Public/WindowFrame.h"

using namespace vexa;
using namespace vexa::ui;
using namespace vexa::extension;

namespace Tamber {

namespace {

// The refusal has no name of its own among the statistics events.
const Enumerate::Statistical_Event kStatExitRefused = static_cast<Enumerate::Statistical_Event>(2);

}  // namespace

ExitWindow::ExitWindow() {}

ExitWindow::~ExitWindow() {
    // The no button has already cleared both mShowExit and mAsking, so a refused window skips
    // this.
    if (mAsking) mShowExit = false;
}

ExitWindow* ExitWindow::create() { return WindowFrame::created(new ExitWindow()); }

bool ExitWindow::init() {
    if (!TouchGroup::init()) return false;
    if (!WindowFrame::loadLayout(this, "exitWindow.ExportJson")) return false;
    // Set only after the layout has loaded, so a failed init leaves mShowExit untouched in the
    // destructor.
    mAsking = true;
    static const struct {
        const char* name;
        int tag;
    } kButtons[] = {{"yesbtn", Enumerate::kButtonConfirm}, {"nobtn", Enumerate::kButtonClose}};
    for (const auto& entry : kButtons) {
        // A missing widget, or one that is not a button, is logged and skipped; the other button
        // is still wired.
        if (Button* button = dynamic_cast<Button*>(getWidgetByName(entry.name))) {
            button->setTag(entry.tag);
            button->addTouchEventListener(this, toucheventselector(ExitWindow::buttonTouchCallBack));
        } else {
            VXLog("ExitWindow: no \"%s\"", entry.name);
        }
    }
    return true;
}

void ExitWindow::onEnterTransitionDidFinish() {
    TouchGroup::onEnterTransitionDidFinish();
    WindowFrame::playAnimation("exitWindow.ExportJson", "showIn");
}

void ExitWindow::buttonTouchCallBack(VXObject* sender, TouchEventType type) {
    if (type != TOUCH_EVENT_ENDED) return;
    Widget* button = dynamic_cast<Widget*>(sender);
    if (!button) return;
    if (button->getTag() == Enumerate::kButtonConfirm) {
        VXUserDefault* prefs = VXUserDefault::sharedUserDefault();
        // Both values are written before end() is called.
        prefs->setIntegerForKey("runTime", Tools::getCurrentMinutes());
        prefs->setIntegerForKey("OnLineTime", g_OnLineTime);
        Tools::Event_Statistical(Enumerate::kStatExitConfirmed);
        // The director purges itself at the start of the next frame; the run loop then ends.
        VXDirector::sharedDirector()->end();
    } else if (button->getTag() == Enumerate::kButtonClose) {
        Tools::Event_Statistical(kStatExitRefused);
        mShowExit = false;
        mAsking = false;
        setTouchEnabled(false);
        // Only the children go; the window itself stays in its parent, empty and taking no
        // touches.
        removeAllChildrenWithCleanup(true);
    }
}

}  // namespace Tamber
