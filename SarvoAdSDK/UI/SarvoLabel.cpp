/*
 * A one-line text view wrapping a TrueType label. relayoutText places the label from the frame on
 * every text, alignment and layout change.
 */
#include "UI/SarvoLabel.h"

#include "label_nodes/VXLabelTTF.h"

using namespace vexa;

SarvoLabel* SarvoLabel::create(float fontSize, bool bold) {
    SarvoLabel* view = new SarvoLabel();
    if (view->initLabel(fontSize, bold)) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

bool SarvoLabel::initLabel(float fontSize, bool bold) {
    if (!init()) return false;
    m_label = VXLabelTTF::create("", bold ? "Helvetica-Bold" : "Helvetica", fontSize);
    if (!m_label) return false;
    // Text starts black, and the view takes no touches, so they pass to what lies under it.
    m_label->setColor(vxColor3B{0, 0, 0});
    addChild(m_label);
    setUserInteractionEnabled(false);
    return true;
}

void SarvoLabel::setText(const std::string& text) {
    // The copy lets getText return a reference without asking the engine label.
    m_text = text;
    m_label->setString(text.c_str());
    relayoutText();
}

void SarvoLabel::setTextColor(const vxColor3B& color) { m_label->setColor(color); }

void SarvoLabel::setCentred(bool centred) {
    m_centred = centred;
    relayoutText();
}

VXSize SarvoLabel::textSize() { return m_label->getContentSize(); }

void SarvoLabel::relayoutText() {
    const float h = m_frame.size.height;
    m_label->setAnchorPoint(m_centred ? VXPoint(0.5f, 0.5f) : VXPoint(0, 0.5f));
    // When centred, the label's middle sits at the frame's centre; otherwise its left edge sits at
    // x = 0, and in both cases it sits at half the frame's height.
    m_label->setPosition(VXPoint(m_centred ? m_frame.size.width * 0.5f : 0, h * 0.5f));
}
