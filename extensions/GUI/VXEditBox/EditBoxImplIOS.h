// The edit box's platform bridge, kept under the phone's names so that an edit box written
// against it ports unchanged. Linux stand-in: the "native" field is a CustomUITextField over the
// engine's IME dispatch, shown on the running scene while the keyboard is open, and the GL view
// is the desktop platform view (VXDesktopGLView).
// Limits: frames are in design units; there is no return-key type (Return always ends the
// editing); script handlers cannot be told of edit-box events (the script engine interface has
// no such call) and the keyboard animations need the desktop view: both log a warning instead.
// Lengths are counted in characters (code points) where the phone counted UTF-16 units.
// Dependencies: CustomUITextField, VXEditBoxImpl and its delegate, the director (running scene,
// scheduler), VXDesktopGLView, VXScriptEngineManager.
#ifndef VEXA_EXTENSIONS_GUI_VXEDITBOX_EDITBOXIMPLIOS_H
#define VEXA_EXTENSIONS_GUI_VXEDITBOX_EDITBOXIMPLIOS_H

#include <string>

#include "foundation/VXObject.h"
#include "text_input_node/VXTextFieldTTF.h"

namespace vexa {
namespace extension {

class CustomUITextField;
class VXEditBoxImpl;

/**
 * Owns the field, opens and closes the keyboard with it, applies the implementation's length
 * limit to every change, and passes the field's editing events to the implementation's delegate.
 * No part of the engine creates one: it serves an edit box that a game may add.
 */
class EditBoxImplIOS : public VXObject, public VXTextFieldDelegate {
public:
    EditBoxImplIOS();
    /** The field gives the keyboard up without telling anyone (the engine side may be going
     *  away too) and leaves the scene. */
    virtual ~EditBoxImplIOS();

    /** initWithFrame, autoreleased; null when the field cannot be made. */
    static EditBoxImplIOS* create(const VXRect& frame, VXEditBoxImpl* editBox);
    /** A hidden field over `frame` in white text, this object as its delegate; `editBox` is not
     *  retained. */
    bool initWithFrame(const VXRect& frame, VXEditBoxImpl* editBox);

    CustomUITextField* getTextField() { return m_pTextField; }
    /** Retained. */
    void setTextField(CustomUITextField* textField);
    VXEditBoxImpl* getEditBox() { return m_pEditBox; }
    void setEditBox(VXEditBoxImpl* editBox) { m_pEditBox = editBox; }
    /** True while the field is being edited. */
    bool isEditState() const { return m_bEditState; }

    /** Puts the field on the running scene and gives it the keyboard. */
    void openKeyboard();
    /** Takes the keyboard from the field and the field off the scene. */
    void closeKeyboard();
    /** The field's frame origin or size; the rest of the frame stays. */
    void setPosition(const VXPoint& pos);
    void setContentSize(const VXSize& size);
    /** The field draws itself on the scene. */
    void visit();
    void doAnimationWhenKeyboardMoveWithDuration(float duration, float distance);
    /** Re-announces the keyboard through the GL view. */
    void animationSelector();
    /** Runs once, the frame after editing began over a keyboard already up: animationSelector. */
    virtual void update(float dt);

    // The field's delegate. Each answers whether the field may go on.
    bool textFieldShouldBeginEditing(CustomUITextField* textField);
    bool textFieldShouldEndEditing(CustomUITextField* textField);
    /** True when the text, with `rangeLength` characters from `rangeLocation` replaced by
     *  `replacement`, stays within the implementation's maximum length. */
    bool textFieldShouldChangeCharactersInRange(CustomUITextField* textField, int rangeLocation, int rangeLength,
                                                const std::string& replacement);
    /** Gives the keyboard up; the return itself is never typed. */
    bool textFieldShouldReturn(CustomUITextField* textField);
    /** The field's text changed. */
    void textChanged();

    // The label's delegate, answering through the callbacks above (true refuses).
    virtual bool onTextFieldAttachWithIME(VXTextFieldTTF* sender);
    virtual bool onTextFieldDetachWithIME(VXTextFieldTTF* sender);
    virtual bool onTextFieldInsertText(VXTextFieldTTF* sender, const char* text, int length);
    virtual bool onTextFieldDeleteBackward(VXTextFieldTTF* sender, const char* deletedText, int length);

protected:
    /** Tells the edit box's script handler, if any, of `event`. */
    void scriptEvent(const char* event);

    CustomUITextField* m_pTextField;
    VXEditBoxImpl* m_pEditBox;
    bool m_bEditState;
    bool m_bAnnouncing;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_GUI_VXEDITBOX_EDITBOXIMPLIOS_H
