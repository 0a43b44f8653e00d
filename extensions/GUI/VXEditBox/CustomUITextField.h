// The edit-box bridge's platform text field. Linux stand-in: the engine's editable label (an
// input-method client of the IME dispatcher) laid over the running scene; its frame is in design
// units with the origin at the bottom left, where the phone's native field took view points.
// Limits: one line, no caret or selection, text wider than the frame is not clipped.
// Dependencies: VXTextFieldTTF, the IME dispatcher.
#ifndef VEXA_EXTENSIONS_GUI_VXEDITBOX_CUSTOMUITEXTFIELD_H
#define VEXA_EXTENSIONS_GUI_VXEDITBOX_CUSTOMUITEXTFIELD_H

#include "text_input_node/VXTextFieldTTF.h"

namespace vexa {
namespace extension {

/**
 * The text keeps a margin of 5 design units inside the frame on every side, vertically centred.
 * Every change of the text, typed or deleted, is reported to the editing-changed target after it
 * is made.
 */
class CustomUITextField : public VXTextFieldTTF {
public:
    CustomUITextField();
    virtual ~CustomUITextField();

    /** An empty field over `frame` in the system font at two thirds of the frame's height;
     *  null when the label cannot be made. */
    static CustomUITextField* create(const VXRect& frame);

    const VXRect& getFrame() const { return m_frame; }
    void setFrame(const VXRect& frame);
    /** The bounds inset by the margin (never below zero size). */
    VXRect textRectForBounds(const VXRect& bounds) const;
    VXRect editingRectForBounds(const VXRect& bounds) const;

    /** Not retained; null stops the reports. */
    void setEditingChangedTarget(VXObject* target, SEL_CallFunc selector);

    /** Takes the keyboard through the IME dispatcher (the delegate is asked first). */
    bool becomeFirstResponder();
    /** Gives the keyboard up (the delegate is asked first). */
    bool resignFirstResponder();
    bool isFirstResponder() const { return m_bFirstResponder; }

    virtual void insertText(const char* text, int length);
    virtual void deleteBackward();
    virtual void didAttachWithIME();
    virtual void didDetachWithIME();

protected:
    void layoutText();
    void reportIfChanged(const std::string& before);

    VXRect m_frame;
    VXObject* m_pEditingChangedTarget;
    SEL_CallFunc m_pfnEditingChanged;
    bool m_bFirstResponder;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_GUI_VXEDITBOX_CUSTOMUITEXTFIELD_H
