/*
 * Turns a system-font label into a single-line input field. The typed text lives in m_pInputText,
 * and the label shows that text, one bullet per character when masked, or the placeholder when the
 * text is empty. The dispatcher delivers bytes through insertText and deleteBackward, and
 * attachWithIME and detachWithIME open or close the platform keyboard once the dispatcher has
 * agreed. An optional delegate is asked before each attach, detach, insert, delete and draw. Any
 * display change goes through setString, which also recounts the characters.
 */
#include "text_input_node/VXTextFieldTTF.h"

#include "VXDirector.h"
#include "platform/VXEGLViewProtocol.h"
#include "text_input_node/VXIMEDispatcher.h"

NS_VX_BEGIN

namespace {

// Characters of UTF-8 text: every byte that is not a continuation byte (10xxxxxx) starts one.
int utf8Characters(const char* text, size_t length) {
    // Example: "aé" is the bytes 61 C3 A9; C3 starts a character and A9 is a continuation byte, so
    // the count is 2.
    int count = 0;
    for (size_t i = 0; i < length; ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++count;
    }
    return count;
}

void setKeyboardOpen(bool open) {
    // Does nothing while the director has no GL view.
    if (VXEGLViewProtocol* view = VXDirector::sharedDirector()->getOpenGLView()) view->setIMEKeyboardState(open);
}

const char* const kBullet = "\xE2\x80\xA2";  // U+2022

}  // namespace

VXTextFieldTTF::VXTextFieldTTF()
    : m_pDelegate(nullptr), m_nCharCount(0), m_ColorSpaceHolder{127, 127, 127}, m_bSecureTextEntry(false) {}

VXTextFieldTTF::~VXTextFieldTTF() {
    VXIMEDispatcher* dispatcher = VXIMEDispatcher::sharedDispatcher();
    if (dispatcher->isAttached(this)) {
        // Unlisted first, so the keyboard's notifications no longer reach this field.
        dispatcher->removeDelegate(this);
        // removeDelegate clears the attachment without calling detachWithIME, so the keyboard is
        // closed here directly.
        setKeyboardOpen(false);
    }
}

VXTextFieldTTF* VXTextFieldTTF::create(const char* placeholder, const char* fontName, float fontSize) {
    VXTextFieldTTF* ret = new VXTextFieldTTF();
    if (ret->initWithPlaceHolder(placeholder, fontName, fontSize)) {
        // On success the caller gets an autoreleased object; on failure the object is deleted and
        // null is returned.
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

VXTextFieldTTF* VXTextFieldTTF::create(const char* placeholder, const VXSize& dimensions, VXTextAlignment alignment,
                                       const char* fontName, float fontSize) {
    VXTextFieldTTF* ret = new VXTextFieldTTF();
    if (ret->initWithPlaceHolder(placeholder, dimensions, alignment, fontName, fontSize)) {
        ret->autorelease();
        return ret;
    }
    delete ret;
    return nullptr;
}

bool VXTextFieldTTF::initWithPlaceHolder(const char* placeholder, const char* fontName, float fontSize) {
    // The input starts empty, so the label shows the placeholder.
    m_pPlaceHolder = placeholder ? placeholder : "";
    return VXLabelTTF::initWithString("", fontName, fontSize);
}

bool VXTextFieldTTF::initWithPlaceHolder(const char* placeholder, const VXSize& dimensions,
                                         VXTextAlignment alignment, const char* fontName, float fontSize) {
    m_pPlaceHolder = placeholder ? placeholder : "";
    return VXLabelTTF::initWithString("", fontName, fontSize, dimensions, alignment, kVXVerticalTextAlignmentTop);
}

// Keyboard.

bool VXTextFieldTTF::attachWithIME() {
    const bool ret = VXIMEDelegate::attachWithIME();
    if (ret) setKeyboardOpen(true);
    return ret;
}

bool VXTextFieldTTF::detachWithIME() {
    const bool ret = VXIMEDelegate::detachWithIME();
    if (ret) setKeyboardOpen(false);
    return ret;
}

// The delegate's answer is inverted: true from the delegate means refuse, so this returns false.
bool VXTextFieldTTF::canAttachWithIME() { return m_pDelegate ? !m_pDelegate->onTextFieldAttachWithIME(this) : true; }

bool VXTextFieldTTF::canDetachWithIME() { return m_pDelegate ? !m_pDelegate->onTextFieldDetachWithIME(this) : true; }

void VXTextFieldTTF::insertText(const char* text, int length) {
    if (!text || length < 0) return;
    // A delegate may drop the last reference to the field while it is asked.
    retain();
    std::string inserted(text, static_cast<size_t>(length));
    const size_t newline = inserted.find('\n');
    // Example: "ab\ncd" keeps "ab"; the delegate is then asked about "\n", and "cd" is never
    // inserted.
    if (newline != std::string::npos) inserted.resize(newline);

    bool refused = false;
    if (!inserted.empty()) {
        const int insertedLength = static_cast<int>(inserted.size());
        if (m_pDelegate && m_pDelegate->onTextFieldInsertText(this, inserted.c_str(), insertedLength)) {
            refused = true;
        } else {
            m_nCharCount += utf8Characters(inserted.data(), inserted.size());
            const std::string all = m_pInputText + inserted;
            // setString recounts the characters and refreshes the label, masked or plain.
            setString(all.c_str());
        }
    }

    // The newline ends the input; what followed it in this call is dropped.
    if (!refused && newline != std::string::npos) {
        // The field detaches when there is no delegate or the delegate does not refuse the
        // newline, and detaching also closes the keyboard.
        if (!m_pDelegate || !m_pDelegate->onTextFieldInsertText(this, "\n", 1)) detachWithIME();
    }
    // Balances the retain above, so the field may be destroyed at this point.
    release();
}

void VXTextFieldTTF::deleteBackward() {
    const size_t length = m_pInputText.length();
    if (length == 0) return;
    retain();

    // Walks back over continuation bytes to the start of the last character. For "aé" (61 C3 A9),
    // start moves from 2 to 1, so deleteLength is 2.
    size_t start = length - 1;
    while (start > 0 && (static_cast<unsigned char>(m_pInputText[start]) & 0xC0) == 0x80) --start;
    const size_t deleteLength = length - start;

    if (!m_pDelegate || !m_pDelegate->onTextFieldDeleteBackward(this, m_pInputText.c_str() + start,
                                                                static_cast<int>(deleteLength))) {
        // True only when the last character is the whole text; the placeholder is then shown
        // without going through setString.
        if (deleteLength >= length) {
            m_pInputText.clear();
            m_nCharCount = 0;
            VXLabelTTF::setString(m_pPlaceHolder.c_str());
        } else {
            const std::string rest = m_pInputText.substr(0, start);
            setString(rest.c_str());
        }
    }
    release();
}

const char* VXTextFieldTTF::getContentText() { return m_pInputText.c_str(); }

// Text.

void VXTextFieldTTF::setString(const char* text) {
    const std::string input = text ? text : "";
    m_pInputText = input;
    m_nCharCount = utf8Characters(m_pInputText.data(), m_pInputText.size());

    if (m_pInputText.empty()) {
        VXLabelTTF::setString(m_pPlaceHolder.c_str());
    } else if (m_bSecureTextEntry) {
        std::string masked;
        // Each bullet is three UTF-8 bytes, so five characters show as fifteen bytes of bullets.
        for (int i = 0; i < m_nCharCount; ++i) masked += kBullet;
        VXLabelTTF::setString(masked.c_str());
    } else {
        VXLabelTTF::setString(m_pInputText.c_str());
    }
}

const char* VXTextFieldTTF::getString() { return m_pInputText.c_str(); }

void VXTextFieldTTF::setPlaceHolder(const char* text) {
    m_pPlaceHolder = text ? text : "";
    // A field that is not empty keeps showing its text.
    if (m_pInputText.empty()) VXLabelTTF::setString(m_pPlaceHolder.c_str());
}

void VXTextFieldTTF::setSecureTextEntry(bool value) {
    // An unchanged value skips the relabel.
    if (m_bSecureTextEntry == value) return;
    m_bSecureTextEntry = value;
    // setString works from this copy, not from a pointer into the member it replaces.
    const std::string current = m_pInputText;
    setString(current.c_str());
}

void VXTextFieldTTF::draw() {
    // A delegate that draws the field itself skips the label's drawing entirely.
    if (m_pDelegate && m_pDelegate->onDraw(this)) return;
    if (!m_pInputText.empty()) {
        VXLabelTTF::draw();
        return;
    }
    // The placeholder shows in its own colour.
    const vxColor3B color = getColor();
    // The placeholder colour is swapped in for this draw only and then restored, so getColor keeps
    // reporting the text colour.
    setColor(m_ColorSpaceHolder);
    VXLabelTTF::draw();
    setColor(color);
}

NS_VX_END
