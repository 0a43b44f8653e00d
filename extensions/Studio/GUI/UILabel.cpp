/*
 * Wraps one system-font label node as a widget. initRenderer creates the node, and every setter
 * forwards to it and then calls labelScaleChangedWithSize so that the node's scale and the
 * widget's size agree again. That method is the only place where size is reconciled. With the size
 * ignored, the widget takes the node's natural size; otherwise the node is laid out in the
 * widget's size and stretched to fill it. The resting scales it stores are what the press handlers
 * return to, or add the pressed offset to. Cloning rebuilds a label from another label's font,
 * text, alignment and text area through the same setters.
 */
#include "Studio/GUI/UILabel.h"

#include "label_nodes/VXLabelTTF.h"

namespace vexa {
namespace ui {

namespace {

// A negative z draws the renderer before any child added at z 0 or above.
const int kRendererZ = -1;
const int kRendererTag = -1;

}  // namespace

Label::Label()
    : m_bTouchScaleChangeEnabled(false),
      m_fNormalScaleValueX(1.0f),
      m_fNormalScaleValueY(1.0f),
      m_strFontName("Thonburi"),
      m_nFontSize(10),
      m_fOnSelectedScaleOffset(0.5f),
      m_pLabelRenderer(nullptr) {}

Label::~Label() {}

Label* Label::create() {
    Label* widget = new Label();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

extension::ObjectFactory::TInfo Label::Type("Label", &Label::createInstance);

VXObject* Label::createInstance() { return create(); }

bool Label::init() { return Widget::init(); }

void Label::initRenderer() {
    m_pLabelRenderer = VXLabelTTF::create();
    // The qualified call goes straight to VXNodeRGBA, so the renderer is added as a plain node and
    // not through any addChild override in Widget or Label.
    VXNodeRGBA::addChild(m_pLabelRenderer, kRendererZ, kRendererTag);
}

void Label::setText(const std::string& text) {
    m_pLabelRenderer->setString(text.c_str());
    labelScaleChangedWithSize();
}

const char* Label::getStringValue() { return m_pLabelRenderer->getString(); }

void Label::setFontSize(int size) {
    m_nFontSize = size;
    m_pLabelRenderer->setFontSize(static_cast<float>(size));
    labelScaleChangedWithSize();
}

void Label::setFontName(const std::string& name) {
    m_strFontName = name;
    m_pLabelRenderer->setFontName(name.c_str());
    labelScaleChangedWithSize();
}

void Label::setTextAreaSize(const VXSize& size) {
    m_pLabelRenderer->setDimensions(size);
    labelScaleChangedWithSize();
}

VXSize Label::getTextAreaSize() { return m_pLabelRenderer->getDimensions(); }

void Label::setTextHorizontalAlignment(VXTextAlignment alignment) {
    m_pLabelRenderer->setHorizontalAlignment(alignment);
    labelScaleChangedWithSize();
}

void Label::setTextVerticalAlignment(VXVerticalTextAlignment alignment) {
    m_pLabelRenderer->setVerticalAlignment(alignment);
    labelScaleChangedWithSize();
}

void Label::setTouchScaleChangeEnabled(bool enabled) { m_bTouchScaleChangeEnabled = enabled; }

bool Label::isTouchScaleChangeEnabled() const { return m_bTouchScaleChangeEnabled; }

// The null check covers calls that arrive before initRenderer has created the renderer.
void Label::setAnchorPoint(const VXPoint& pt) {
    VXNodeRGBA::setAnchorPoint(pt);
    if (m_pLabelRenderer) m_pLabelRenderer->setAnchorPoint(pt);
}

const VXSize& Label::getContentSize() { return m_pLabelRenderer->getContentSize(); }

VXNode* Label::getVirtualRenderer() { return m_pLabelRenderer; }

void Label::onSizeChanged() {
    Widget::onSizeChanged();
    labelScaleChangedWithSize();
}

// Example with the size not ignored: a widget size of 200×50 and text measuring 100×25 give
// resting scales of 2.0 and 2.0, and a pressed label then shows 2.5 and 2.5.
void Label::labelScaleChangedWithSize() {
    // Zero dimensions lay the text out at its natural extent. The resting scales go back to 1, so
    // a press then adds the offset to 1.
    if (m_bIgnoreSize) {
        m_pLabelRenderer->setDimensions(VXSizeZero);
        m_pLabelRenderer->setScale(1.0f);
        m_size = m_pLabelRenderer->getContentSize();
        m_fNormalScaleValueX = m_fNormalScaleValueY = 1.0f;
        return;
    }
    m_pLabelRenderer->setDimensions(m_size);
    const VXSize textureSize = m_pLabelRenderer->getContentSize();
    // Empty text measures zero, and dividing by it would give infinite scales. So the renderer is
    // only set to 1, and the stored resting scales keep their earlier values.
    if (textureSize.width <= 0.0f || textureSize.height <= 0.0f) {
        m_pLabelRenderer->setScale(1.0f);
        return;
    }
    m_fNormalScaleValueX = m_size.width / textureSize.width;
    m_fNormalScaleValueY = m_size.height / textureSize.height;
    m_pLabelRenderer->setScaleX(m_fNormalScaleValueX);
    m_pLabelRenderer->setScaleY(m_fNormalScaleValueY);
}

void Label::onPressStateChangedToNormal() {
    if (!m_bTouchScaleChangeEnabled) return;
    m_pLabelRenderer->setScaleX(m_fNormalScaleValueX);
    m_pLabelRenderer->setScaleY(m_fNormalScaleValueY);
}

void Label::onPressStateChangedToPressed() {
    if (!m_bTouchScaleChangeEnabled) return;
    // The offset is added, not multiplied: a resting scale of 2.0 becomes 2.5, and 1.0 becomes
    // 1.5.
    m_pLabelRenderer->setScaleX(m_fNormalScaleValueX + m_fOnSelectedScaleOffset);
    m_pLabelRenderer->setScaleY(m_fNormalScaleValueY + m_fOnSelectedScaleOffset);
}

void Label::onPressStateChangedToDisabled() {}

void Label::updateTextureColor() { updateColorToRenderer(m_pLabelRenderer); }

void Label::updateTextureOpacity() { updateOpacityToRenderer(m_pLabelRenderer); }

void Label::updateTextureRGBA() { updateRGBAToRenderer(m_pLabelRenderer); }

void Label::updateFlippedX() { m_pLabelRenderer->setFlipX(m_bFlipX); }

void Label::updateFlippedY() { m_pLabelRenderer->setFlipY(m_bFlipY); }

std::string Label::getDescription() const { return "Label"; }

Widget* Label::createCloneInstance() { return Label::create(); }

void Label::copySpecialProperties(Widget* widget) {
    Label* model = dynamic_cast<Label*>(widget);
    // A model of another class copies nothing.
    if (!model) return;
    // Font name and size come before the text, so the text is laid out with the model's font.
    setFontName(model->m_strFontName);
    // The model's font size is read from its renderer and truncated to int, so a fractional size
    // loses its fraction.
    setFontSize(static_cast<int>(model->m_pLabelRenderer->getFontSize()));
    setText(model->getStringValue());
    setTouchScaleChangeEnabled(model->m_bTouchScaleChangeEnabled);
    setTextHorizontalAlignment(model->m_pLabelRenderer->getHorizontalAlignment());
    setTextVerticalAlignment(model->m_pLabelRenderer->getVerticalAlignment());
    setTextAreaSize(model->m_pLabelRenderer->getDimensions());
}

}  // namespace ui
}  // namespace vexa
