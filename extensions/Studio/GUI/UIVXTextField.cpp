/*
 * Extends the engine's text field with a UTF-8 character limit, a password mask and four action
 * flags. insertText and deleteBackward call the engine field and then rebuild the mask. The
 * delegate callbacks only set flags and, for inserted text, refuse more once the limit is reached;
 * they are active once onEnter makes the field its own delegate. The mask is written to the
 * label's text directly, so getString keeps the typed text.
 */
#include "Studio/GUI/UIVXTextField.h"

#include <cstring>

namespace vexa {
namespace ui {

namespace {

// Characters of UTF-8 text: every byte that is not a continuation byte (10xxxxxx) starts one.
int utf8Characters(const char* text, size_t length) {
    // Worked: "a" followed by one two-byte character is 3 bytes and counts 2.
    int count = 0;
    for (size_t i = 0; i < length; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++count;
    }
    return count;
}

// Only a lone "\n" counts; a newline inside longer text does not.
bool isNewline(const char* text, int length) { return length == 1 && text[0] == '\n'; }

}  // namespace

UIVXTextField::UIVXTextField()
    : m_bMaxLengthEnabled(false),
      m_nMaxLength(0),
      m_bPasswordEnabled(false),
      m_strPasswordStyleText("*"),
      m_bAttachWithIME(false),
      m_bDetachWithIME(false),
      m_bInsertText(false),
      m_bDeleteBackward(false) {}

UIVXTextField::~UIVXTextField() {}

// The field is made with empty text; the placeholder is set afterwards, and only when it is
// non-null.
UIVXTextField* UIVXTextField::create(const char* placeholder, const char* fontName, float fontSize) {
    UIVXTextField* field = new UIVXTextField();
    if (field->initWithString("", fontName, fontSize)) {
        field->autorelease();
        if (placeholder) field->setPlaceHolder(placeholder);
        return field;
    }
    delete field;
    return nullptr;
}

void UIVXTextField::onEnter() {
    VXTextFieldTTF::onEnter();
    setDelegate(this);
}

void UIVXTextField::insertText(const char* text, int length) {
    if (!text || length < 0) return;
    // The widget may lose its last owner while the keyboard's action is handled.
    retain();
    // A newline skips the limit check entirely.
    if (!isNewline(text, length) && m_bMaxLengthEnabled) {
        const int current = getCharCount();
        // At or past the limit nothing is inserted; in password mode the mask is refreshed before
        // leaving.
        if (current >= m_nMaxLength) {
            if (m_bPasswordEnabled) setPasswordText(getString());
            release();
            return;
        }
        if (current + utf8Characters(text, static_cast<size_t>(length)) > m_nMaxLength) {
            // Bytes of 128 and above count three each: a cut made for three-byte characters.
            const int room = m_nMaxLength - current;
            int kept = 0;
            // Worked: with limit 5 and 3 characters present, "abc" gives room 2 and is cut to
            // "ab". With room 1, a text starting with a byte of 128 or more keeps its first 3
            // bytes.
            for (int i = 0; i < room && i < length; ++i) kept += static_cast<unsigned char>(text[i]) >= 0x80 ? 3 : 1;
            if (kept < length) length = kept;
        }
    }
    VXTextFieldTTF::insertText(text, length);
    // The mask is rebuilt only while text remains.
    if (m_bPasswordEnabled && getCharCount() > 0) setPasswordText(getString());
    release();
}

void UIVXTextField::deleteBackward() {
    retain();
    VXTextFieldTTF::deleteBackward();
    if (m_bPasswordEnabled && getCharCount() > 0) setPasswordText(getString());
    release();
}

bool UIVXTextField::onTextFieldAttachWithIME(VXTextFieldTTF* sender) {
    (void)sender;
    setAttachWithIME(true);
    // Returning false does not refuse; the flag alone records the action for the widget's update.
    return false;
}

bool UIVXTextField::onTextFieldDetachWithIME(VXTextFieldTTF* sender) {
    (void)sender;
    setDetachWithIME(true);
    return false;
}

bool UIVXTextField::onTextFieldInsertText(VXTextFieldTTF* sender, const char* text, int length) {
    (void)sender;
    // A lone newline passes through without setting the insert flag.
    if (isNewline(text, length)) return false;
    setInsertText(true);
    // The insert flag is set even when this returns true and the text is refused.
    return m_bMaxLengthEnabled && getCharCount() >= m_nMaxLength;
}

bool UIVXTextField::onTextFieldDeleteBackward(VXTextFieldTTF* sender, const char* deletedText, int length) {
    (void)sender;
    (void)deletedText;
    (void)length;
    setDeleteBackward(true);
    return false;
}

void UIVXTextField::setMaxLengthEnabled(bool enable) { m_bMaxLengthEnabled = enable; }

bool UIVXTextField::isMaxLengthEnabled() const { return m_bMaxLengthEnabled; }

void UIVXTextField::setMaxLength(int length) { m_nMaxLength = length; }

int UIVXTextField::getMaxLength() const { return m_nMaxLength; }

void UIVXTextField::setPasswordEnabled(bool enable) { m_bPasswordEnabled = enable; }

bool UIVXTextField::isPasswordEnabled() const { return m_bPasswordEnabled; }

void UIVXTextField::setPasswordStyleText(const char* styleText) {
    // Worked: "#" is taken; null, "", "ab" and " " leave the mask character as it was.
    if (!styleText || std::strlen(styleText) != 1) return;
    const unsigned char c = static_cast<unsigned char>(styleText[0]);
    if (c < 33 || c > 126) return;
    m_strPasswordStyleText = styleText;
}

void UIVXTextField::setPasswordText(const char* text) {
    // Worked: "abc" with "*" gives "***", and with the limit on at 2 it gives "**"; null gives an
    // empty mask.
    int count = text ? utf8Characters(text, std::strlen(text)) : 0;
    if (m_bMaxLengthEnabled && count > m_nMaxLength) count = m_nMaxLength;
    std::string mask;
    for (int i = 0; i < count; ++i) mask += m_strPasswordStyleText;
    // The label's own text: the field's input stays as it is.
    VXLabelTTF::setString(mask.c_str());
}

void UIVXTextField::setAttachWithIME(bool attach) { m_bAttachWithIME = attach; }

bool UIVXTextField::getAttachWithIME() const { return m_bAttachWithIME; }

void UIVXTextField::setDetachWithIME(bool detach) { m_bDetachWithIME = detach; }

bool UIVXTextField::getDetachWithIME() const { return m_bDetachWithIME; }

void UIVXTextField::setInsertText(bool insert) { m_bInsertText = insert; }

bool UIVXTextField::getInsertText() const { return m_bInsertText; }

void UIVXTextField::setDeleteBackward(bool deleteBackward) { m_bDeleteBackward = deleteBackward; }

bool UIVXTextField::getDeleteBackward() const { return m_bDeleteBackward; }

}  // namespace ui
}  // namespace vexa
