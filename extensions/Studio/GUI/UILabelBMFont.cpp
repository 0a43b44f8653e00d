/*
 * Wraps a bitmap-font label node as a widget. setFntFile replaces the node wholesale each time a
 * file loads, and m_bFntFileHasInit records that a loaded node exists; until then setText only
 * stores its text. After a replacement, the stored text is pushed to the new node through setText.
 * Every text or size change ends in labelBMFontScaleChangedWithSize, which either takes the node's
 * size or stretches the node to the widget's size.
 */
#include "Studio/GUI/UILabelBMFont.h"

#include "Studio/GUI/uiImageRenderers.h"
#include "label_nodes/VXLabelBMFont.h"
#include "platform/VXCommon.h"

namespace vexa {
namespace ui {

namespace {

// A negative z draws the renderer before any child added at z 0 or above.
const int kRendererZ = -1;
const int kRendererTag = -1;

}  // namespace

LabelBMFont::LabelBMFont() : m_pLabelBMFontRenderer(nullptr), m_bFntFileHasInit(false) {}

LabelBMFont::~LabelBMFont() {}

LabelBMFont* LabelBMFont::create() {
    LabelBMFont* widget = new LabelBMFont();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

extension::ObjectFactory::TInfo LabelBMFont::Type("LabelBMFont", &LabelBMFont::createInstance);

VXObject* LabelBMFont::createInstance() { return create(); }

void LabelBMFont::initRenderer() {
    // A node with no font file holds the place until setFntFile swaps it out.
    m_pLabelBMFontRenderer = VXLabelBMFont::create();
    VXNodeRGBA::addChild(m_pLabelBMFontRenderer, kRendererZ, kRendererTag);
}

void LabelBMFont::setFntFile(const char* fileName) {
    if (!fileName || fileName[0] == '\0') return;
    const std::string name(fileName);
    // The font is read before the renderer is replaced, so a file that does not load changes
    // nothing.
    VXLabelBMFont* renderer =
        VXLabelBMFont::create("", name.c_str(), kVXLabelAutomaticWidth, kVXTextAlignmentLeft, VXPointZero);
    if (!renderer) {
        VXLog("LabelBMFont: the font file %s does not load", name.c_str());
        return;
    }
    m_strFntFileName = name;
    VXNodeRGBA::removeChild(m_pLabelBMFontRenderer, true);
    m_pLabelBMFontRenderer = renderer;
    // The new renderer takes the same z and tag as the one it replaces.
    VXNodeRGBA::addChild(m_pLabelBMFontRenderer, kRendererZ, kRendererTag);
    updateAnchorPoint();
    labelBMFontScaleChangedWithSize();
    // The flag must be set before the setText call below, which would otherwise only store the
    // text.
    m_bFntFileHasInit = true;
    // A copy is needed because setText assigns its argument to m_strStringValue, the very string
    // whose buffer c_str would point into.
    const std::string text = m_strStringValue;
    setText(text.c_str());
}

void LabelBMFont::setText(const char* value) {
    if (!value) return;
    m_strStringValue = value;
    if (!m_bFntFileHasInit) return;
    m_pLabelBMFontRenderer->setString(m_strStringValue.c_str());
    labelBMFontScaleChangedWithSize();
}

// Returns the stored text, so it answers even before any font file has loaded.
const char* LabelBMFont::getStringValue() { return m_strStringValue.c_str(); }

void LabelBMFont::setAnchorPoint(const VXPoint& pt) {
    VXNodeRGBA::setAnchorPoint(pt);
    if (m_pLabelBMFontRenderer) m_pLabelBMFontRenderer->setAnchorPoint(pt);
}

const VXSize& LabelBMFont::getContentSize() { return m_pLabelBMFontRenderer->getContentSize(); }

VXNode* LabelBMFont::getVirtualRenderer() { return m_pLabelBMFontRenderer; }

void LabelBMFont::onSizeChanged() {
    Widget::onSizeChanged();
    labelBMFontScaleChangedWithSize();
}

void LabelBMFont::labelBMFontScaleChangedWithSize() {
    if (m_bIgnoreSize) {
        m_pLabelBMFontRenderer->setScale(1.0f);
        m_size = m_pLabelBMFontRenderer->getContentSize();
    } else {
        // With the size not ignored, the widget's size stays as set and the renderer is fitted to
        // it.
        fitRendererToSize(m_pLabelBMFontRenderer, m_pLabelBMFontRenderer->getContentSize(), m_size);
    }
}

void LabelBMFont::updateTextureColor() { updateColorToRenderer(m_pLabelBMFontRenderer); }

void LabelBMFont::updateTextureOpacity() { updateOpacityToRenderer(m_pLabelBMFontRenderer); }

void LabelBMFont::updateTextureRGBA() { updateRGBAToRenderer(m_pLabelBMFontRenderer); }

std::string LabelBMFont::getDescription() const { return "LabelBMFont"; }

Widget* LabelBMFont::createCloneInstance() { return LabelBMFont::create(); }

void LabelBMFont::copySpecialProperties(Widget* widget) {
    LabelBMFont* model = dynamic_cast<LabelBMFont*>(widget);
    if (!model) return;
    // An empty file name in the model makes setFntFile return at once, and the text that follows
    // is then only stored.
    setFntFile(model->m_strFntFileName.c_str());
    setText(model->m_strStringValue.c_str());
}

}  // namespace ui
}  // namespace vexa
