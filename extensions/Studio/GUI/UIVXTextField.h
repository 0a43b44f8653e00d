// The editable label under TextField: the engine's text field with a character limit and a
// password mask, recording the keyboard's actions as four flags for the widget to report.
#ifndef VEXA_EXTENSIONS_STUDIO_GUI_UIVXTEXTFIELD_H
#define VEXA_EXTENSIONS_STUDIO_GUI_UIVXTEXTFIELD_H

#include <string>

#include "text_input_node/VXTextFieldTTF.h"

namespace vexa {
namespace ui {

/**
 * It becomes its own delegate when it enters the scene; until then the keyboard's actions set
 * no flags. Characters are counted the UTF-8 way. In password mode the label shows the mask
 * character once per character of the text (never more than the limit) while the text itself
 * stays readable through getString.
 */
class UIVXTextField : public VXTextFieldTTF, public VXTextFieldDelegate {
public:
    UIVXTextField();
    virtual ~UIVXTextField();

    /** An empty field; a non-null placeholder is shown while it is empty. */
    static UIVXTextField* create(const char* placeholder, const char* fontName, float fontSize);

    /** Enters and becomes its own delegate. */
    virtual void onEnter();
    /** Typed text, cut to the limit, then the engine field's insertion and the mask. */
    virtual void insertText(const char* text, int length);
    /** The engine field's deletion, then the mask. */
    virtual void deleteBackward();

    virtual bool onTextFieldAttachWithIME(VXTextFieldTTF* sender);
    virtual bool onTextFieldDetachWithIME(VXTextFieldTTF* sender);
    /** Refuses text while the limit is already reached; the newline is let through unflagged. */
    virtual bool onTextFieldInsertText(VXTextFieldTTF* sender, const char* text, int length);
    virtual bool onTextFieldDeleteBackward(VXTextFieldTTF* sender, const char* deletedText, int length);

    void setMaxLengthEnabled(bool enable);
    bool isMaxLengthEnabled() const;
    void setMaxLength(int length);
    int getMaxLength() const;
    void setPasswordEnabled(bool enable);
    bool isPasswordEnabled() const;
    /** Only one printable ASCII character other than the space is taken. */
    void setPasswordStyleText(const char* styleText);
    /** Shows the mask for `text` without changing the field's text. */
    void setPasswordText(const char* text);

    void setAttachWithIME(bool attach);
    bool getAttachWithIME() const;
    void setDetachWithIME(bool detach);
    bool getDetachWithIME() const;
    void setInsertText(bool insert);
    bool getInsertText() const;
    void setDeleteBackward(bool deleteBackward);
    bool getDeleteBackward() const;

protected:
    bool m_bMaxLengthEnabled;
    int m_nMaxLength;
    bool m_bPasswordEnabled;
    std::string m_strPasswordStyleText;
    bool m_bAttachWithIME;
    bool m_bDetachWithIME;
    bool m_bInsertText;
    bool m_bDeleteBackward;
};

}  // namespace ui
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_GUI_UIVXTEXTFIELD_H
