/*
 * Wraps a character-map label node as a widget. It keeps its own copy of every value passed to
 * setProperty, so a clone can rebuild the same label without reading the node. Each change to the
 * text or the map ends in labelAtlasScaleChangedWithSize. That method either takes the node's size
 * as the widget's, or hands both sizes to fitRendererToSize, which stretches the node to the
 * widget.
 */
#include "Studio/GUI/UILabelAtlas.h"

#include "Studio/GUI/UIVXLabelAtlas.h"
#include "Studio/GUI/uiImageRenderers.h"

namespace vexa {
namespace ui {

namespace {

// A negative z draws the renderer before any child added at z 0 or above.
const int kRendererZ = -1;
const int kRendererTag = -1;

}  // namespace

LabelAtlas::LabelAtlas() : m_pLabelAtlasRenderer(nullptr), m_nItemWidth(0), m_nItemHeight(0) {}

LabelAtlas::~LabelAtlas() {}

LabelAtlas* LabelAtlas::create() {
    LabelAtlas* widget = new LabelAtlas();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

extension::ObjectFactory::TInfo LabelAtlas::Type("LabelAtlas", &LabelAtlas::createInstance);

VXObject* LabelAtlas::createInstance() { return create(); }

void LabelAtlas::initRenderer() {
    m_pLabelAtlasRenderer = UIVXLabelAtlas::create();
    // The qualified call adds the renderer as a plain node, bypassing any addChild override in the
    // widget classes.
    VXNodeRGBA::addChild(m_pLabelAtlasRenderer, kRendererZ, kRendererTag);
}

void LabelAtlas::setProperty(const std::string& stringValue, const std::string& charMapFile, int itemWidth,
                             int itemHeight, const std::string& startCharMap) {
    m_strStringValue = stringValue;
    m_strCharMapFileName = charMapFile;
    m_nItemWidth = itemWidth;
    m_nItemHeight = itemHeight;
    m_strStartCharMap = startCharMap;
    // Only the first byte counts, and it is read as unsigned so bytes above 127 do not turn
    // negative. For example, a startCharMap of "0" gives 48.
    const unsigned int startChar = startCharMap.empty() ? 0u : static_cast<unsigned char>(startCharMap[0]);
    m_pLabelAtlasRenderer->setProperty(stringValue, charMapFile, static_cast<unsigned int>(itemWidth),
                                       static_cast<unsigned int>(itemHeight), startChar);
    updateAnchorPoint();
    labelAtlasScaleChangedWithSize();
}

void LabelAtlas::setStringValue(const std::string& value) {
    m_strStringValue = value;
    m_pLabelAtlasRenderer->setString(value.c_str());
    labelAtlasScaleChangedWithSize();
}

// Answers from the renderer, not from m_strStringValue.
const char* LabelAtlas::getStringValue() { return m_pLabelAtlasRenderer->getString(); }

void LabelAtlas::setAnchorPoint(const VXPoint& pt) {
    VXNodeRGBA::setAnchorPoint(pt);
    if (m_pLabelAtlasRenderer) m_pLabelAtlasRenderer->setAnchorPoint(pt);
}

const VXSize& LabelAtlas::getContentSize() { return m_pLabelAtlasRenderer->getContentSize(); }

VXNode* LabelAtlas::getVirtualRenderer() { return m_pLabelAtlasRenderer; }

void LabelAtlas::onSizeChanged() {
    Widget::onSizeChanged();
    labelAtlasScaleChangedWithSize();
}

void LabelAtlas::labelAtlasScaleChangedWithSize() {
    if (m_bIgnoreSize) {
        // The scale returns to 1, so the drawn text matches the size the widget takes from it. For
        // example, cells of 16×24 and the text "12345" give 80×24.
        m_pLabelAtlasRenderer->setScale(1.0f);
        m_size = m_pLabelAtlasRenderer->getContentSize();
    } else {
        // With the size not ignored, the widget's size stays as set and the renderer is fitted to
        // it.
        fitRendererToSize(m_pLabelAtlasRenderer, m_pLabelAtlasRenderer->getContentSize(), m_size);
    }
}

void LabelAtlas::updateTextureColor() { updateColorToRenderer(m_pLabelAtlasRenderer); }

void LabelAtlas::updateTextureOpacity() { updateOpacityToRenderer(m_pLabelAtlasRenderer); }

void LabelAtlas::updateTextureRGBA() { updateRGBAToRenderer(m_pLabelAtlasRenderer); }

std::string LabelAtlas::getDescription() const { return "LabelAtlas"; }

Widget* LabelAtlas::createCloneInstance() { return LabelAtlas::create(); }

void LabelAtlas::copySpecialProperties(Widget* widget) {
    // A model of another class copies nothing. Otherwise a single setProperty call replays every
    // stored value, which loads the map again.
    LabelAtlas* model = dynamic_cast<LabelAtlas*>(widget);
    if (!model) return;
    setProperty(model->m_strStringValue, model->m_strCharMapFileName, model->m_nItemWidth, model->m_nItemHeight,
                model->m_strStartCharMap);
}

}  // namespace ui
}  // namespace vexa
