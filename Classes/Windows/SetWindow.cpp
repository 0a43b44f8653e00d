/*
 * Builds the settings window from its layout and binds its controls: a close button inside the
 * frame image, a sound check box (tag 0) and a control check box (tag 1) inside the settings
 * panel, and an about button that is kept hidden. Check box taps go to checkBtnListener, which
 * tells the two apart by tag; a close tap goes to buttonTouchCallBack, which removes the window.
 * init has to run first, since it fills the panel pointers that the other methods test for null.
 */
#include "Windows/SetWindow.h"

#include "VexaExtensions.h"

#include "Public/Enumerate.h"
#include "Public/Tools.h"
#include "Public/WindowFrame.h"

using namespace vexa;
using namespace vexa::ui;
using namespace vexa::extension;

namespace Tamber {

SetWindow::SetWindow() : m_frame(nullptr), m_setPanel(nullptr), m_aboutPanel(nullptr), m_aboutShown(false) {}

SetWindow::~SetWindow() {}

SetWindow* SetWindow::create() { return WindowFrame::created(new SetWindow()); }

bool SetWindow::init() {
    if (!TouchGroup::init()) return false;
    if (!WindowFrame::loadLayout(this, "set.ExportJson")) return false;

    // Each dynamic_cast gives null when the widget is missing or of another type, and every later
    // use tests for that.
    m_frame = dynamic_cast<ImageView*>(getWidgetByName("Image_22"));
    m_setPanel = dynamic_cast<Layout*>(getWidgetByName("SetPanel"));
    m_aboutPanel = dynamic_cast<Layout*>(getWidgetByName("AboutPanel"));

    Button* close = m_frame ? dynamic_cast<Button*>(m_frame->getChildByName("closeBtn")) : nullptr;
    if (close) {
        close->setTag(Enumerate::kButtonClose);
        close->setTouchEnabled(true);
        close->addTouchEventListener(this, toucheventselector(SetWindow::buttonTouchCallBack));
    } else {
        VXLog("SetWindow: no \"closeBtn\" in \"Image_22\"");
    }

    if (m_setPanel) {
        // The about page is never offered.
        if (Button* about = dynamic_cast<Button*>(m_setPanel->getChildByName("Image_73"))) {
            about->setTag(Enumerate::kButtonAbout);
            about->setEnabled(false);
            about->setVisible(false);
        }
        // The saved values set the boxes. Sound starts off when "isMusic" was never stored, and
        // the control arrangement starts on when "Control" was never stored.
        VXUserDefault* prefs = VXUserDefault::sharedUserDefault();
        if (CheckBox* sound = dynamic_cast<CheckBox*>(m_setPanel->getChildByName("btn_Sound"))) {
            sound->setTag(0);
            sound->addEventListenerCheckBox(this, checkboxselectedeventselector(SetWindow::checkBtnListener));
            sound->setSelectedState(prefs->getBoolForKey("isMusic", false));
        } else {
            VXLog("SetWindow: no \"btn_Sound\"");
        }
        if (CheckBox* control = dynamic_cast<CheckBox*>(m_setPanel->getChildByName("btn_Operation"))) {
            control->setTag(1);
            control->addEventListenerCheckBox(this, checkboxselectedeventselector(SetWindow::checkBtnListener));
            control->setSelectedState(prefs->getBoolForKey("Control", true));
        } else {
            VXLog("SetWindow: no \"btn_Operation\"");
        }
    } else {
        VXLog("SetWindow: no \"SetPanel\"");
    }

    // Leaves the settings panel enabled and the about panel disabled, so at first only the
    // settings take touches.
    setAboutPanelState(false);
    return true;
}

void SetWindow::setAboutPanelState(bool about) {
    m_aboutShown = about;
    if (m_setPanel) m_setPanel->setEnabled(!about);
    if (m_aboutPanel) m_aboutPanel->setEnabled(about);
}

void SetWindow::onEnterTransitionDidFinish() {
    TouchGroup::onEnterTransitionDidFinish();
    WindowFrame::playAnimation("set.ExportJson", "set_in");
}

// Tag 0 switches playback at once through Tools, and only tag 1 is stored, under the key that init
// reads. The selected event means the box is now checked; any other event counts as unchecked.
void SetWindow::checkBtnListener(VXObject* sender, CheckBoxEventType type) {
    CheckBox* box = dynamic_cast<CheckBox*>(sender);
    if (!box) return;
    const bool selected = type == CHECKBOX_STATE_EVENT_SELECTED;
    if (box->getTag() == 0) {
        if (selected) {
            Tools::resumeMusic();
        } else {
            Tools::stopAllMusic();
        }
    } else if (box->getTag() == 1) {
        // Read by the next run's controls.
        VXUserDefault::sharedUserDefault()->setBoolForKey("Control", selected);
    }
}

void SetWindow::buttonTouchCallBack(VXObject* sender, TouchEventType type) {
    if (type != TOUCH_EVENT_ENDED) return;
    Widget* button = dynamic_cast<Widget*>(sender);
    if (!button || button->getTag() != Enumerate::kButtonClose) return;
    Tools::playSound("voice/sound/triggerShopBtnSound.caf");
    // Touches are switched off before removal, so no further tap reaches the window while it
    // leaves its parent.
    setTouchEnabled(false);
    removeFromParentAndCleanup(true);
}

}  // namespace Tamber
