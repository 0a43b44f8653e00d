// The engine's editable label: a system-font label that takes typed text while attached to the
// keyboard, shows a placeholder in its own colour while empty, can mask its text, and asks an
// optional delegate before every change.
#ifndef VEXA_TEXT_INPUT_NODE_VXTEXTFIELDTTF_H
#define VEXA_TEXT_INPUT_NODE_VXTEXTFIELDTTF_H

#include <string>

#include "label_nodes/VXLabelTTF.h"
#include "text_input_node/VXIMEDelegate.h"

NS_VX_BEGIN

class VXTextFieldTTF;

/** Each answer true refuses the change (or, for onDraw, says the delegate drew the field). */
class VXTextFieldDelegate {
public:
    virtual bool onTextFieldAttachWithIME(VXTextFieldTTF* sender) {
        (void)sender;
        return false;
    }
    virtual bool onTextFieldDetachWithIME(VXTextFieldTTF* sender) {
        (void)sender;
        return false;
    }
    /** `text` is the inserted bytes, or "\n" (length 1) for the newline that ends the input. */
    virtual bool onTextFieldInsertText(VXTextFieldTTF* sender, const char* text, int length) {
        (void)sender;
        (void)text;
        (void)length;
        return false;
    }
    /** `deletedText` points at the last character inside the field's text. */
    virtual bool onTextFieldDeleteBackward(VXTextFieldTTF* sender, const char* deletedText, int length) {
        (void)sender;
        (void)deletedText;
        (void)length;
        return false;
    }
    virtual bool onDraw(VXTextFieldTTF* sender) {
        (void)sender;
        return false;
    }
};

class VXTextFieldTTF : public VXLabelTTF, public VXIMEDelegate {
public:
    VXTextFieldTTF();
    /** A field that has the keyboard closes it. */
    virtual ~VXTextFieldTTF();

    /** An empty field showing `placeholder`, the box fitted to the text. */
    static VXTextFieldTTF* create(const char* placeholder, const char* fontName, float fontSize);
    static VXTextFieldTTF* create(const char* placeholder, const VXSize& dimensions, VXTextAlignment alignment,
                                  const char* fontName, float fontSize);
    bool initWithPlaceHolder(const char* placeholder, const char* fontName, float fontSize);
    bool initWithPlaceHolder(const char* placeholder, const VXSize& dimensions, VXTextAlignment alignment,
                             const char* fontName, float fontSize);

    /** Skipped when the delegate draws; the placeholder draws in the placeholder colour. */
    virtual void draw();
    /** Replaces the input text; an empty one shows the placeholder. */
    virtual void setString(const char* text);
    /** The input text, never the masked one. */
    virtual const char* getString();

    /** Opens the keyboard when the dispatcher attaches the field. */
    virtual bool attachWithIME();
    /** Closes the keyboard when the dispatcher detaches the field. */
    virtual bool detachWithIME();

    /** Not retained. */
    virtual VXTextFieldDelegate* getDelegate() { return m_pDelegate; }
    virtual void setDelegate(VXTextFieldDelegate* delegate) { m_pDelegate = delegate; }
    /** UTF-8 characters of the input text. */
    virtual int getCharCount() { return m_nCharCount; }
    /** The field's own placeholder colour: writing through the pointer changes it. */
    virtual vxColor3B* getColorSpaceHolder() { return &m_ColorSpaceHolder; }
    virtual void setColorSpaceHolder(const vxColor3B& color) { m_ColorSpaceHolder = color; }
    virtual void setPlaceHolder(const char* text);
    virtual const char* getPlaceHolder() { return m_pPlaceHolder.c_str(); }
    /** Shows one bullet per character in place of the text. */
    virtual void setSecureTextEntry(bool value);
    virtual bool isSecureTextEntry() { return m_bSecureTextEntry; }

    // Input-method client.
    virtual bool canAttachWithIME();
    virtual bool canDetachWithIME();
    /** Inserts up to the first newline; a newline then ends the input (detaches the field). */
    virtual void insertText(const char* text, int length);
    /** Removes the last UTF-8 character. */
    virtual void deleteBackward();
    virtual const char* getContentText();

protected:
    VXTextFieldDelegate* m_pDelegate;
    int m_nCharCount;
    std::string m_pInputText;
    std::string m_pPlaceHolder;
    vxColor3B m_ColorSpaceHolder;
    bool m_bSecureTextEntry;
};

NS_VX_END

#endif  // VEXA_TEXT_INPUT_NODE_VXTEXTFIELDTTF_H
