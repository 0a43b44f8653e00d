#include "GUI/VXEditBox/CustomUITextField.h"

#include <algorithm>
#include <string>

namespace vexa {
namespace extension {

namespace {

// The phone kept 5 design points between frame and text, given in view points as
// (GL view scale × 5) / content scale; the frame here is in design units already.
const float kTextMargin = 5.0f;

}  // namespace

CustomUITextField::CustomUITextField()
    : m_frame(VXRectZero), m_pEditingChangedTarget(nullptr), m_pfnEditingChanged(nullptr), m_bFirstResponder(false) {}

CustomUITextField::~CustomUITextField() {}

CustomUITextField* CustomUITextField::create(const VXRect& frame) {
    CustomUITextField* field = new CustomUITextField();
    if (field->initWithPlaceHolder("", "Helvetica", std::max(1.0f, frame.size.height * 2.0f / 3.0f))) {
        field->autorelease();
        field->setAnchorPoint(VXPoint(0.0f, 0.5f));
        field->setFrame(frame);
        return field;
    }
    delete field;
    return nullptr;
}

void CustomUITextField::setFrame(const VXRect& frame) {
    m_frame = frame;
    layoutText();
}

VXRect CustomUITextField::textRectForBounds(const VXRect& bounds) const {
    return VXRect(bounds.origin.x + kTextMargin, bounds.origin.y + kTextMargin,
                  std::max(0.0f, bounds.size.width - 2 * kTextMargin),
                  std::max(0.0f, bounds.size.height - 2 * kTextMargin));
}

VXRect CustomUITextField::editingRectForBounds(const VXRect& bounds) const { return textRectForBounds(bounds); }

void CustomUITextField::layoutText() {
    // Bounds and frame share their size; the text sits at the left of its rectangle, centred
    // vertically.
    const VXRect text = textRectForBounds(VXRect(0, 0, m_frame.size.width, m_frame.size.height));
    setPosition(VXPoint(m_frame.origin.x + text.origin.x, m_frame.origin.y + text.origin.y + text.size.height * 0.5f));
}

void CustomUITextField::setEditingChangedTarget(VXObject* target, SEL_CallFunc selector) {
    m_pEditingChangedTarget = target;
    m_pfnEditingChanged = selector;
}

bool CustomUITextField::becomeFirstResponder() { return m_bFirstResponder || attachWithIME(); }

bool CustomUITextField::resignFirstResponder() { return !m_bFirstResponder || detachWithIME(); }

void CustomUITextField::didAttachWithIME() { m_bFirstResponder = true; }

void CustomUITextField::didDetachWithIME() { m_bFirstResponder = false; }

void CustomUITextField::insertText(const char* text, int length) {
    if (!text || length < 0) return;
    // The target may drop the field's last owner.
    retain();
    const std::string typed(text, static_cast<size_t>(length));
    const size_t newline = typed.find('\n');
    const std::string before = getString();
    if (newline == std::string::npos || newline == 0) {
        VXTextFieldTTF::insertText(typed.c_str(), static_cast<int>(typed.size()));
        reportIfChanged(before);
    } else {
        // The text before a return is reported as changed before the return ends the editing;
        // refused text swallows the return, as the label's own insertion does.
        VXTextFieldTTF::insertText(typed.c_str(), static_cast<int>(newline));
        if (before != getString()) {
            reportIfChanged(before);
            VXTextFieldTTF::insertText("\n", 1);
        }
    }
    release();
}

void CustomUITextField::deleteBackward() {
    retain();
    const std::string before = getString();
    VXTextFieldTTF::deleteBackward();
    reportIfChanged(before);
    release();
}

void CustomUITextField::reportIfChanged(const std::string& before) {
    if (before == getString()) return;
    if (m_pEditingChangedTarget && m_pfnEditingChanged) (m_pEditingChangedTarget->*m_pfnEditingChanged)();
}

}  // namespace extension
}  // namespace vexa
