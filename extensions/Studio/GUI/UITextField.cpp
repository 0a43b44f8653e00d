/*
 * Wraps an editable label in a touchable widget. Text, font and placeholder setters forward to the
 * label and then refit it to the widget size, while the limit, the password mask and the four
 * keyboard flags live on the label itself. The label records keyboard actions as flags, and update
 * turns each set flag into one listener call and clears it. update is scheduled from onEnter and
 * stopped by the widget's onExit. A touch that hits the widget attaches the keyboard, and
 * didNotSelectSelf detaches it.
 */
#include "Studio/GUI/UITextField.h"

#include "Studio/GUI/UIVXTextField.h"
#include "Studio/GUI/uiImageRenderers.h"

namespace vexa {
namespace ui {

namespace {

// The renderer goes in at z -1 with tag -1, so it is ordered before children added at z 0 or
// above.
const int kRendererZ = -1;
const int kRendererTag = -1;

}  // namespace

TextField::TextField()
    : m_pTextFieldRenderer(nullptr),
      m_fTouchWidth(0.0f),
      m_fTouchHeight(0.0f),
      m_bUseTouchArea(false),
      m_pTextFieldEventListener(nullptr),
      m_pfnTextFieldEventSelector(nullptr) {}

TextField::~TextField() {
    m_pTextFieldEventListener = nullptr;
    m_pfnTextFieldEventSelector = nullptr;
}

TextField* TextField::create() {
    TextField* widget = new TextField();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

extension::ObjectFactory::TInfo TextField::Type("TextField", &TextField::createInstance);

VXObject* TextField::createInstance() { return create(); }

// Widget::init runs this class's initRenderer before its own size and anchor steps, so the label
// exists when those reach onSizeChanged and setAnchorPoint here.
bool TextField::init() {
    if (!Widget::init()) return false;
    setTouchEnabled(true);
    return true;
}

void TextField::initRenderer() {
    m_pTextFieldRenderer = UIVXTextField::create("input words here", "Thonburi", 20);
    // Added through the node's addChild directly, so the label enters neither the widget-children
    // list nor the plain-node list. getChildByTag does not find it and removeAllChildren does not
    // remove it.
    VXNodeRGBA::addChild(m_pTextFieldRenderer, kRendererZ, kRendererTag);
}

void TextField::onEnter() {
    Widget::onEnter();
    // Starts the per-frame update that delivers the keyboard flags; Widget::onExit unschedules it.
    scheduleUpdate();
}

// Text.

void TextField::setText(const std::string& text) {
    std::string value = text;
    if (isMaxLengthEnabled()) {
        const int maxLength = getMaxLength();
        const std::string current = getStringValue();
        int characters = 0;
        // The characters of the new text and of the current text are added together, each byte
        // that is not a continuation byte counting one. In setMaxLength and the other re-applies
        // the two are the same text, so "abc" counts 6 there.
        for (unsigned char c : value) characters += (c & 0xC0) != 0x80;
        for (unsigned char c : current) characters += (c & 0xC0) != 0x80;
        if (characters > maxLength) {
            // A byte below 128 is one character, every third byte of 128 or more completes one.
            int counted = 0;
            int high = 0;
            size_t kept = 0;
            // Worked: with limit 2, value "abc" keeps 2 bytes, "ab"; three three-byte characters
            // (9 bytes) stop after byte 6, two characters. The cut counts only the new text
            // against the whole limit.
            while (kept < value.size() && counted < maxLength) {
                if (static_cast<unsigned char>(value[kept++]) < 0x80) {
                    ++counted;
                } else if (++high % 3 == 0) {
                    ++counted;
                }
            }
            value.resize(kept);
        }
    }
    if (isPasswordEnabled()) {
        // Password mode: the mask is built from the value and the field is emptied. The value then
        // goes back in through the renderer's insertText, which applies the limit again and
        // rebuilds the mask when text remains.
        m_pTextFieldRenderer->setPasswordText(value.c_str());
        m_pTextFieldRenderer->setString("");
        m_pTextFieldRenderer->insertText(value.c_str(), static_cast<int>(value.size()));
    } else {
        m_pTextFieldRenderer->setString(value.c_str());
    }
    // New text changes the label's size, so the label is refitted.
    textfieldRendererScaleChangedWithSize();
}

const char* TextField::getStringValue() { return m_pTextFieldRenderer->getString(); }

void TextField::setPlaceHolder(const std::string& value) {
    m_pTextFieldRenderer->setPlaceHolder(value.c_str());
    textfieldRendererScaleChangedWithSize();
}

void TextField::setFontSize(int size) {
    m_pTextFieldRenderer->setFontSize(static_cast<float>(size));
    textfieldRendererScaleChangedWithSize();
}

void TextField::setFontName(const std::string& name) {
    m_pTextFieldRenderer->setFontName(name.c_str());
    textfieldRendererScaleChangedWithSize();
}

// Sets the label's dimensions directly; the next refit from any text, font or size setter replaces
// them with zero or the widget size.
void TextField::setTextAreaSize(const VXSize& size) { m_pTextFieldRenderer->setDimensions(size); }

void TextField::setTextHorizontalAlignment(VXTextAlignment alignment) {
    m_pTextFieldRenderer->setHorizontalAlignment(alignment);
}

void TextField::setTextVerticalAlignment(VXVerticalTextAlignment alignment) {
    m_pTextFieldRenderer->setVerticalAlignment(alignment);
}

void TextField::setTouchSize(const VXSize& size) {
    m_fTouchWidth = size.width;
    m_fTouchHeight = size.height;
}

VXSize TextField::getTouchSize() const { return VXSize(m_fTouchWidth, m_fTouchHeight); }

void TextField::setTouchAreaEnabled(bool enabled) { m_bUseTouchArea = enabled; }

// Limit, mask and flags: the renderer's.

void TextField::setMaxLengthEnabled(bool enable) { m_pTextFieldRenderer->setMaxLengthEnabled(enable); }

bool TextField::isMaxLengthEnabled() { return m_pTextFieldRenderer->isMaxLengthEnabled(); }

void TextField::setMaxLength(int length) {
    m_pTextFieldRenderer->setMaxLength(length);
    // Re-applies the new limit to the current text at once.
    setText(getStringValue());
}

int TextField::getMaxLength() { return m_pTextFieldRenderer->getMaxLength(); }

void TextField::setPasswordEnabled(bool enable) {
    m_pTextFieldRenderer->setPasswordEnabled(enable);
    // Re-sets the text so the label shows the mask, or the plain text again when switching off.
    setText(getStringValue());
}

bool TextField::isPasswordEnabled() { return m_pTextFieldRenderer->isPasswordEnabled(); }

void TextField::setPasswordStyleText(const char* styleText) {
    m_pTextFieldRenderer->setPasswordStyleText(styleText);
    // The widget keeps the text as given, even when the renderer refuses it, for
    // copySpecialProperties to pass on; null is kept as an empty string.
    m_strPasswordStyleText = styleText ? styleText : "";
    setText(getStringValue());
}

void TextField::setAttachWithIME(bool attach) { m_pTextFieldRenderer->setAttachWithIME(attach); }

bool TextField::getAttachWithIME() { return m_pTextFieldRenderer->getAttachWithIME(); }

void TextField::setDetachWithIME(bool detach) { m_pTextFieldRenderer->setDetachWithIME(detach); }

bool TextField::getDetachWithIME() { return m_pTextFieldRenderer->getDetachWithIME(); }

void TextField::setInsertText(bool insert) { m_pTextFieldRenderer->setInsertText(insert); }

bool TextField::getInsertText() { return m_pTextFieldRenderer->getInsertText(); }

void TextField::setDeleteBackward(bool deleteBackward) { m_pTextFieldRenderer->setDeleteBackward(deleteBackward); }

bool TextField::getDeleteBackward() { return m_pTextFieldRenderer->getDeleteBackward(); }

// Events.

void TextField::addEventListenerTextField(VXObject* target, SEL_TextFieldEvent selector) {
    m_pTextFieldEventListener = target;
    m_pfnTextFieldEventSelector = selector;
}

void TextField::raise(TextFieldEventType type) {
    // Both the target and its member function must be set; the call goes through the member
    // pointer on the target.
    if (m_pTextFieldEventListener && m_pfnTextFieldEventSelector) {
        (m_pTextFieldEventListener->*m_pfnTextFieldEventSelector)(this, type);
    }
}

void TextField::update(float dt) {
    VX_UNUSED_PARAM(dt);
    // The scheduler does not hold the widget, and a listener may drop its last owner.
    retain();
    // Each flag is raised before it is cleared, so a listener still reads it as set.
    if (getAttachWithIME()) {
        raise(TEXTFIELD_EVENT_ATTACH_WITH_IME);
        setAttachWithIME(false);
    }
    if (getDetachWithIME()) {
        raise(TEXTFIELD_EVENT_DETACH_WITH_IME);
        setDetachWithIME(false);
    }
    if (getInsertText()) {
        raise(TEXTFIELD_EVENT_INSERT_TEXT);
        setInsertText(false);
        // Inserted or deleted text changes the label's size, so the widget refits; attach and
        // detach do not.
        textfieldRendererScaleChangedWithSize();
    }
    if (getDeleteBackward()) {
        raise(TEXTFIELD_EVENT_DELETE_BACKWARD);
        setDeleteBackward(false);
        textfieldRendererScaleChangedWithSize();
    }
    release();
}

// Touch.

bool TextField::hitTest(const VXPoint& pt) {
    // Worked, touch area 100 by 40 with anchor (0.5, 0.5): left -50, bottom -20, so node-space
    // points from (-50, -20) to (50, 20) hit, edges included.
    if (!m_bUseTouchArea) return Widget::hitTest(pt);
    const VXPoint nsp = convertToNodeSpace(pt);
    const float left = -m_fTouchWidth * m_obAnchorPoint.x;
    const float bottom = -m_fTouchHeight * m_obAnchorPoint.y;
    return nsp.x >= left && nsp.x <= left + m_fTouchWidth && nsp.y >= bottom && nsp.y <= bottom + m_fTouchHeight;
}

bool TextField::onTouchBegan(VXTouch* touch, VXEvent* event) {
    const bool pass = Widget::onTouchBegan(touch, event);
    // m_bHitted is set by the widget's touch handling only when its hit test and every clipping
    // ancestor accept the point.
    if (m_bHitted) m_pTextFieldRenderer->attachWithIME();
    return pass;
}

void TextField::didNotSelectSelf() { m_pTextFieldRenderer->detachWithIME(); }

// Size and looks.

void TextField::setAnchorPoint(const VXPoint& pt) {
    VXNodeRGBA::setAnchorPoint(pt);
    // Guards calls made before initRenderer has created the label; afterwards the label shares the
    // widget's anchor so both line up on the same point.
    if (m_pTextFieldRenderer) m_pTextFieldRenderer->setAnchorPoint(pt);
}

// Widget's version returns m_size; this one returns the label's own, which the ignore-size refit
// copies into m_size.
const VXSize& TextField::getContentSize() { return m_pTextFieldRenderer->getContentSize(); }

VXNode* TextField::getVirtualRenderer() { return m_pTextFieldRenderer; }

void TextField::onSizeChanged() {
    // The widget's version resizes the children first, then the label is refitted.
    Widget::onSizeChanged();
    textfieldRendererScaleChangedWithSize();
}

void TextField::textfieldRendererScaleChangedWithSize() {
    // Ignoring the custom size: zero dimensions let the label size itself to its text at scale 1,
    // and m_size follows the label.
    if (m_bIgnoreSize) {
        m_pTextFieldRenderer->setDimensions(VXSizeZero);
        m_pTextFieldRenderer->setScale(1.0f);
        m_size = getContentSize();
    } else {
        // Otherwise the label is laid out in the widget size and passed with its content size to
        // fitRendererToSize.
        m_pTextFieldRenderer->setDimensions(m_size);
        fitRendererToSize(m_pTextFieldRenderer, m_pTextFieldRenderer->getContentSize(), m_size);
    }
}

void TextField::updateTextureColor() { updateColorToRenderer(m_pTextFieldRenderer); }

void TextField::updateTextureOpacity() { updateOpacityToRenderer(m_pTextFieldRenderer); }

void TextField::updateTextureRGBA() { updateRGBAToRenderer(m_pTextFieldRenderer); }

std::string TextField::getDescription() const { return "TextField"; }

// Cloning.

Widget* TextField::createCloneInstance() { return TextField::create(); }

void TextField::copySpecialProperties(Widget* widget) {
    TextField* model = dynamic_cast<TextField*>(widget);
    if (!model) return;
    UIVXTextField* renderer = model->m_pTextFieldRenderer;
    // Order matters. The text enters while this fresh clone has no limit, and setMaxLengthEnabled
    // comes before setMaxLength so that its re-apply cuts the text. Password mode comes after the
    // limit so the masked re-typing sees it.
    setText(renderer->getString());
    setPlaceHolder(renderer->getPlaceHolder());
    setFontSize(static_cast<int>(renderer->getFontSize()));
    setFontName(renderer->getFontName());
    setMaxLengthEnabled(renderer->isMaxLengthEnabled());
    setMaxLength(renderer->getMaxLength());
    setPasswordEnabled(renderer->isPasswordEnabled());
    // The widget's stored copy is used; an empty one is refused by the renderer, which keeps its
    // current mask character.
    setPasswordStyleText(model->m_strPasswordStyleText.c_str());
    // The pending keyboard flags are copied as well, so the clone reports them at its first
    // update.
    setAttachWithIME(renderer->getAttachWithIME());
    setDetachWithIME(renderer->getDetachWithIME());
    setInsertText(renderer->getInsertText());
    setDeleteBackward(renderer->getDeleteBackward());
}

}  // namespace ui
}  // namespace vexa
