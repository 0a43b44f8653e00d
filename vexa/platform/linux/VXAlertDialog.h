// Linux stand-in for the phone's alert dialogs: a modal dialog drawn by the engine over whatever
// is on screen (it lives on the director's notification node), headless as in a window.
//
// Look: the screen dimmed, a light panel in the middle of the design surface with the title,
// the message (wrapped; a message too long for the screen is set smaller, then cut), an optional
// digits field, and the buttons in one row, the cancel button (index 0) first. The default
// button (the first after the cancel button, or the cancel button when it is alone) is filled.
// Input: every touch that begins while a dialog is up is taken by it (nothing below sees it); a
// button fires when a touch lifts on the button it went down on. The desktop shell routes keys
// here while a dialog is up: Return presses the default button, Escape (the back key) the
// cancel button, typed digits and Backspace edit the field (at most kMaxFieldDigits digits;
// anything else typed is dropped, as the phone's number pad has nothing else).
// The delegate gets the button's index, as the phone numbers them (cancel 0, the others from
// 1), and the field's text. Dialogs shown while one is up wait and come one after another.
// Limitations: one row of buttons (the phone stacks three or more); no animation.
// Dependencies: the director (notification node, touch dispatcher), VXLabelTTF, VXDrawNode.
#ifndef VEXA_PLATFORM_LINUX_VXALERTDIALOG_H
#define VEXA_PLATFORM_LINUX_VXALERTDIALOG_H

#include <functional>
#include <string>
#include <vector>

#include "layers_scenes_transitions_nodes/VXLayer.h"

NS_VX_BEGIN

class VXDrawNode;
class VXLabelTTF;

class VXAlertDialog : public VXLayer {
public:
    struct Alert {
        std::string title;
        std::string message;
        std::vector<std::string> buttons;  // [0] is the cancel button
        bool digitsField = false;          // one text field on the number pad
        std::function<void(int button, const std::string& text)> onButton;
    };

    /** The field keeps at most this many digits. */
    static constexpr size_t kMaxFieldDigits = 32;

    /** Shows `alert` now, or after the ones already up or waiting. An alert without buttons
     *  could never be closed: it is logged and dropped. */
    static void show(const Alert& alert);
    /** The dialog on screen, or null. */
    static VXAlertDialog* current();
    /** Alerts waiting behind the one on screen. */
    static size_t waiting();
    /** Takes every dialog away, the waiting ones too, without telling their delegates. */
    static void dismissAll();

    const Alert& alert() const { return m_alert; }
    const std::string& fieldText() const { return m_field; }
    /** The button Return presses. */
    int defaultButton() const;
    /** Where button `index` is, in design coordinates (y up); empty for no such button. */
    VXRect buttonRect(int index) const;
    /** The panel, in design coordinates. */
    VXRect panelRect() const;
    /** The index of the button held down, or -1. */
    int highlightedButton() const { return m_held >= 0 && m_inside ? m_held : -1; }

    /** Closes the dialog and tells the delegate (out-of-range indexes do nothing). */
    void press(int index);
    void pressDefault() { press(defaultButton()); }
    void pressCancel() { press(0); }
    /** Typed text: its digits go into the field. */
    void insertText(const char* text);
    void deleteBackward();

    bool vxTouchBegan(VXTouch* touch, VXEvent* event) override;
    void vxTouchMoved(VXTouch* touch, VXEvent* event) override;
    void vxTouchEnded(VXTouch* touch, VXEvent* event) override;
    void vxTouchCancelled(VXTouch* touch, VXEvent* event) override;
    void visit() override;
    ~VXAlertDialog() override;

private:
    VXAlertDialog() = default;
    bool initWithAlert(const Alert& alert);
    static void showNext();
    void build();
    void drawButton(int index);
    void updateField();
    int buttonAt(VXTouch* touch) const;
    void close();

    Alert m_alert;
    std::string m_field;
    VXRect m_panel;
    std::vector<VXRect> m_buttons;  // in the dialog's coordinates
    std::vector<VXDrawNode*> m_buttonShapes;
    VXLabelTTF* m_fieldLabel = nullptr;
    VXNode* m_caret = nullptr;
    VXRect m_fieldBox;
    unsigned int m_blinkStart = 0;  // the frame the caret last came back
    VXTouch* m_touch = nullptr;  // the touch that went down first, not retained
    int m_held = -1;
    bool m_inside = false;
};

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_VXALERTDIALOG_H
