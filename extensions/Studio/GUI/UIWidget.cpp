/*
 * Implements the base widget: a node that keeps its widget children in their own array and plain
 * nodes in a second one. It sizes and places itself absolutely or as a share of its parent, and
 * turns touches into focus changes and listener calls. onEnter recomputes size and position
 * against the parent, and onSizeChanged pushes that recomputation down to each widget child in
 * turn. Subclasses plug in through initRenderer, the press-state and texture hooks, and
 * createCloneInstance with copySpecialProperties, which clone drives. init must run before use,
 * since it creates the arrays most methods read.
 */
#include "Studio/GUI/UIWidget.h"

#include "Studio/Action/ActionNode.h"
#include "Studio/GUI/UILayout.h"
#include "platform/VXCommon.h"
#include "touch_dispatcher/VXTouch.h"

namespace vexa {
namespace ui {

namespace {

// Share of `length` in `whole`; 0 for an empty whole.
inline float shareOf(float length, float whole) { return whole > 0.0f ? length / whole : 0.0f; }

}  // namespace

Widget::Widget()
    : m_bEnabled(true),
      m_bBright(true),
      m_bTouchEnabled(false),
      m_bTouchPassedEnabled(false),
      m_bFocus(false),
      m_eBrightStyle(BRIGHT_NONE),
      m_touchStartPos(VXPointZero),
      m_touchMovePos(VXPointZero),
      m_touchEndPos(VXPointZero),
      m_pTouchEventListener(nullptr),
      m_pfnTouchEventSelector(nullptr),
      m_strName("default"),
      m_nWidgetType(0),
      m_nActionTag(0),
      m_size(VXSizeZero),
      m_customSize(VXSizeZero),
      m_bIgnoreSize(false),
      m_bAffectByClipping(false),
      m_eSizeType(SIZE_ABSOLUTE),
      m_sizePercent(VXPointZero),
      m_ePositionType(POSITION_ABSOLUTE),
      m_positionPercent(VXPointZero),
      m_bReorderWidgetChildDirty(true),
      m_bHitted(false),
      m_pWidgetChildren(nullptr),
      m_pLayoutParameterDictionary(nullptr),
      m_pNodes(nullptr),
      m_color(vxWHITE),
      m_nOpacity(255),
      m_bFlipX(false),
      m_bFlipY(false),
      m_pScriptObjectDict(nullptr) {}

Widget::~Widget() {
    // Drops any action-node reference to this widget before the arrays go.
    extension::ActionNode::forgetObject(this);
    m_pTouchEventListener = nullptr;
    m_pfnTouchEventSelector = nullptr;
    // Each array is emptied, then released; these are the references taken in initWidget.
    if (m_pWidgetChildren) {
        m_pWidgetChildren->removeAllObjects();
        m_pWidgetChildren->release();
    }
    if (m_pLayoutParameterDictionary) {
        m_pLayoutParameterDictionary->removeAllObjects();
        m_pLayoutParameterDictionary->release();
    }
    if (m_pNodes) {
        m_pNodes->removeAllObjects();
        m_pNodes->release();
    }
    VX_SAFE_RELEASE(m_pScriptObjectDict);
}

Widget* Widget::create() {
    Widget* widget = new Widget();
    if (widget->init()) {
        widget->autorelease();
        return widget;
    }
    delete widget;
    return nullptr;
}

bool Widget::initWidget() {
    if (!VXNodeRGBA::init()) return false;
    // The arrays are created and retained before initRenderer, so a subclass that adds children
    // there finds them.
    m_pWidgetChildren = VXArray::create();
    m_pWidgetChildren->retain();
    m_pLayoutParameterDictionary = VXDictionary::create();
    m_pLayoutParameterDictionary->retain();
    m_pNodes = VXArray::create();
    m_pNodes->retain();
    initRenderer();
    // setBright(true) shows the normal look through onPressStateChangedToNormal.
    setBright(true);
    return true;
}

bool Widget::init() {
    if (!initWidget()) return false;
    // Flips m_bIgnoreSize from its false start, so onSizeChanged runs and m_size becomes the
    // content size; the anchor is centred afterwards.
    ignoreContentAdaptWithSize(true);
    setAnchorPoint(VXPoint(0.5f, 0.5f));
    return true;
}

// Life cycle and drawing.

void Widget::onEnter() {
    // Size and position are settled against the parent before the node's own onEnter.
    updateSizeAndPosition();
    VXNodeRGBA::onEnter();
}

void Widget::onExit() {
    // Stops any per-frame update a subclass scheduled.
    unscheduleUpdate();
    VXNodeRGBA::onExit();
}

void Widget::visit() {
    // A disabled widget is not visited, so neither it nor any of its children is drawn.
    if (m_bEnabled) VXNodeRGBA::visit();
}

void Widget::sortAllChildren() {
    // The node's dirty flag is read before the node's sort runs, and it decides whether the widget
    // array is re-sorted too.
    m_bReorderWidgetChildDirty = m_bReorderChildDirty;
    VXNodeRGBA::sortAllChildren();
    if (!m_bReorderWidgetChildDirty) return;
    // The same stable order as the node's: z-order, then order of arrival.
    const int length = static_cast<int>(m_pWidgetChildren->data->num);
    VXObject** items = m_pWidgetChildren->data->arr;
    // Insertion sort. Worked: z orders 1 then 0 become 0 then 1, and equal z keeps the earlier
    // arrival first.
    for (int i = 1; i < length; i++) {
        Widget* item = static_cast<Widget*>(items[i]);
        int j = i - 1;
        while (j >= 0) {
            Widget* other = static_cast<Widget*>(items[j]);
            const bool before = item->m_nZOrder < other->m_nZOrder ||
                                (item->m_nZOrder == other->m_nZOrder &&
                                 item->m_uOrderOfArrival < other->m_uOrderOfArrival);
            if (!before) break;
            items[j + 1] = items[j];
            j--;
        }
        items[j + 1] = item;
    }
    m_bReorderWidgetChildDirty = false;
}

// Children.

void Widget::addChild(VXNode* child) {
    // A null child is logged and dropped; the shorter overloads fill in the child's own z order
    // and tag.
    if (!child) {
        VXLog("Widget::addChild: refused a null child");
        return;
    }
    addChild(child, child->getZOrder(), child->getTag());
}

void Widget::addChild(VXNode* child, int zOrder) {
    if (!child) {
        VXLog("Widget::addChild: refused a null child");
        return;
    }
    addChild(child, zOrder, child->getTag());
}

void Widget::addChild(VXNode* child, int zOrder, int tag) {
    if (!child) {
        VXLog("Widget::addChild: refused a null child");
        return;
    }
    // A node that is not a Widget goes to addNode instead.
    Widget* widget = dynamic_cast<Widget*>(child);
    if (!widget) {
        // The widget-children array holds widgets only; anything else is drawn as a plain node.
        addNode(child, zOrder, tag);
        return;
    }
    VXNodeRGBA::addChild(child, zOrder, tag);
    // The node refuses a child that already has a parent; then it is not ours to list.
    if (widget->getParent() == this && !m_pWidgetChildren->containsObject(widget)) {
        // The containment check lists a widget only once, even if it is added again.
        m_pWidgetChildren->addObject(widget);
    }
}

VXNode* Widget::getChildByTag(int tag) {
    // Only widget children are searched and the first match wins; plain nodes are found by
    // getNodeByTag.
    const unsigned int count = m_pWidgetChildren ? m_pWidgetChildren->count() : 0;
    for (unsigned int i = 0; i < count; i++) {
        VXNode* child = static_cast<VXNode*>(m_pWidgetChildren->objectAtIndex(i));
        if (child && child->getTag() == tag) return child;
    }
    return nullptr;
}

// The widget array, not the node's own children, so plain nodes and directly added renderers are
// left out.
VXArray* Widget::getChildren() { return m_pWidgetChildren; }

unsigned int Widget::getChildrenCount() const { return m_pWidgetChildren ? m_pWidgetChildren->count() : 0; }

// Removal from the parent always cleans up here.
void Widget::removeFromParent() { removeFromParentAndCleanup(true); }

void Widget::removeFromParentAndCleanup(bool cleanup) { VXNodeRGBA::removeFromParentAndCleanup(cleanup); }

void Widget::removeChild(VXNode* child) { removeChild(child, true); }

void Widget::removeChild(VXNode* child, bool cleanup) {
    if (!child) return;
    // Held while it leaves both lists, so that the second removal does not touch a freed node.
    child->retain();
    VXNodeRGBA::removeChild(child, cleanup);
    if (m_pWidgetChildren) m_pWidgetChildren->removeObject(child);
    // A plain node removed this way leaves its list as well, so that the list names children only.
    if (m_pNodes && child->getParent() != this) m_pNodes->removeObject(child);
    child->release();
}

void Widget::removeChildByTag(int tag, bool cleanup) {
    VXNode* child = getChildByTag(tag);
    if (child) removeChild(child, cleanup);
}

void Widget::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Widget::removeAllChildrenWithCleanup(bool cleanup) {
    if (!m_pWidgetChildren) return;
    // Bounded by the count at the start: a child's exit that adds widgets must not loop for ever.
    const unsigned int count = m_pWidgetChildren->count();
    // Each pass takes index 0, out of the list first and then off the node.
    for (unsigned int i = 0; i < count && m_pWidgetChildren->count() > 0; i++) {
        VXNode* child = static_cast<VXNode*>(m_pWidgetChildren->objectAtIndex(0));
        child->retain();
        m_pWidgetChildren->removeObjectAtIndex(0);
        VXNodeRGBA::removeChild(child, cleanup);
        child->release();
    }
    // Anything still listed after the bounded loop is dropped from the list; plain nodes stay.
    m_pWidgetChildren->removeAllObjects();
}

Widget* Widget::getChildByName(const char* name) {
    // A null name or a missing array gives nullptr; otherwise the first child whose name matches
    // exactly is returned.
    if (!name || !m_pWidgetChildren) return nullptr;
    const unsigned int count = m_pWidgetChildren->count();
    for (unsigned int i = 0; i < count; i++) {
        Widget* child = static_cast<Widget*>(m_pWidgetChildren->objectAtIndex(i));
        if (child && child->m_strName == name) return child;
    }
    return nullptr;
}

Widget* Widget::getWidgetParent() { return dynamic_cast<Widget*>(getParent()); }

// Plain nodes.

void Widget::addNode(VXNode* node) {
    if (!node) {
        VXLog("Widget::addNode: refused a null node");
        return;
    }
    addNode(node, node->getZOrder(), node->getTag());
}

void Widget::addNode(VXNode* node, int zOrder) {
    if (!node) {
        VXLog("Widget::addNode: refused a null node");
        return;
    }
    addNode(node, zOrder, node->getTag());
}

void Widget::addNode(VXNode* node, int zOrder, int tag) {
    VXNodeRGBA::addChild(node, zOrder, tag);
    // Listed only when the node really became a child here and is not listed already.
    if (node && node->getParent() == this && !m_pNodes->containsObject(node)) m_pNodes->addObject(node);
}

VXNode* Widget::getNodeByTag(int tag) {
    const unsigned int count = m_pNodes ? m_pNodes->count() : 0;
    for (unsigned int i = 0; i < count; i++) {
        VXNode* node = static_cast<VXNode*>(m_pNodes->objectAtIndex(i));
        if (node && node->getTag() == tag) return node;
    }
    return nullptr;
}

VXArray* Widget::getNodes() { return m_pNodes; }

void Widget::removeNode(VXNode* node) {
    if (!node) return;
    node->retain();
    // Always removed with cleanup.
    VXNodeRGBA::removeChild(node, true);
    m_pNodes->removeObject(node);
    node->release();
}

void Widget::removeNodeByTag(int tag) {
    VXNode* node = getNodeByTag(tag);
    if (node) removeNode(node);
}

void Widget::removeAllNodes() {
    const unsigned int count = m_pNodes->count();
    // Children are detached by index without touching the list, which is emptied once at the end.
    for (unsigned int i = 0; i < count && i < m_pNodes->count(); i++) {
        VXNodeRGBA::removeChild(static_cast<VXNode*>(m_pNodes->objectAtIndex(i)), true);
    }
    m_pNodes->removeAllObjects();
}

// Size and position.

VXSize Widget::parentLayoutSize() {
    // A widget parent gives its layout size, a plain node its content size, and no parent a zero
    // size.
    if (Widget* parent = getWidgetParent()) return parent->getLayoutSize();
    if (VXNode* parent = getParent()) return parent->getContentSize();
    return VXSizeZero;
}

VXSize Widget::parentSize() {
    // Like parentLayoutSize, but with the widget parent's getSize.
    if (Widget* parent = getWidgetParent()) return parent->getSize();
    if (VXNode* parent = getParent()) return parent->getContentSize();
    return VXSizeZero;
}

void Widget::setSize(const VXSize& size) {
    // The custom size is kept even while ignored, ready for when ignoring is switched off.
    m_customSize = size;
    m_size = m_bIgnoreSize ? getContentSize() : size;
    if (m_bRunning) {
        // The percent is recomputed only while running. Worked: 50 by 20 in a 200 by 100 parent
        // gives (0.25, 0.2), and a zero parent side gives 0.
        const VXSize p = parentSize();
        m_sizePercent = VXPoint(shareOf(m_customSize.width, p.width), shareOf(m_customSize.height, p.height));
    }
    onSizeChanged();
}

void Widget::setSizePercent(const VXPoint& percent) {
    m_sizePercent = percent;
    // Off the scene the custom size stays and the percent waits for updateSizeAndPosition. Worked:
    // (0.5, 0.5) of a 200 by 100 parent gives 100 by 50.
    VXSize cSize = m_customSize;
    if (m_bRunning) {
        const VXSize p = parentSize();
        cSize = VXSize(p.width * percent.x, p.height * percent.y);
    }
    m_size = m_bIgnoreSize ? getContentSize() : cSize;
    m_customSize = cSize;
    onSizeChanged();
}

void Widget::updateSizeAndPosition() { updateSizeAndPosition(parentLayoutSize()); }

void Widget::updateSizeAndPosition(const VXSize& parentSize) {
    // Size comes first, then onSizeChanged carries it to the children, then the position is set.
    switch (m_eSizeType) {
        case SIZE_ABSOLUTE:
            m_size = m_bIgnoreSize ? getContentSize() : m_customSize;
            // Absolute size: the percent follows the custom size, not m_size.
            m_sizePercent = VXPoint(shareOf(m_customSize.width, parentSize.width),
                                    shareOf(m_customSize.height, parentSize.height));
            break;
        // Percent size: the custom size is rebuilt from the share even while the content size is
        // shown.
        case SIZE_PERCENT: {
            const VXSize cSize(parentSize.width * m_sizePercent.x, parentSize.height * m_sizePercent.y);
            m_size = m_bIgnoreSize ? getContentSize() : cSize;
            m_customSize = cSize;
            break;
        }
        default:
            break;
    }
    onSizeChanged();

    VXPoint absPos = getPosition();
    switch (m_ePositionType) {
        case POSITION_ABSOLUTE:
            // Worked: position (50, 25) in a 200 by 100 parent gives (0.25, 0.25); a zero-sized
            // side gives (0, 0).
            if (parentSize.width <= 0.0f || parentSize.height <= 0.0f) {
                m_positionPercent = VXPointZero;
            } else {
                m_positionPercent = VXPoint(absPos.x / parentSize.width, absPos.y / parentSize.height);
            }
            break;
        case POSITION_PERCENT:
            // Worked: percent (0.5, 0.5) of 200 by 100 places the widget at (100, 50).
            absPos = VXPoint(parentSize.width * m_positionPercent.x, parentSize.height * m_positionPercent.y);
            break;
        default:
            break;
    }
    // While running, setPosition recomputes the percent again, from the widget parent's size.
    setPosition(absPos);
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    // The same value returns at once, so onSizeChanged runs only on a change.
    if (m_bIgnoreSize == ignore) return;
    m_bIgnoreSize = ignore;
    m_size = ignore ? getContentSize() : m_customSize;
    onSizeChanged();
}

bool Widget::isIgnoreContentAdaptWithSize() const { return m_bIgnoreSize; }

const VXSize& Widget::getSize() const { return m_size; }

const VXSize& Widget::getCustomSize() const { return m_customSize; }

// Renderer-backed widgets override this to give the renderer's size, which ignore-size mode copies
// into m_size.
const VXSize& Widget::getContentSize() { return m_size; }

const VXSize& Widget::getLayoutSize() { return m_size; }

const VXPoint& Widget::getSizePercent() const { return m_sizePercent; }

void Widget::setSizeType(SizeType type) { m_eSizeType = type; }

SizeType Widget::getSizeType() const { return m_eSizeType; }

void Widget::setPosition(const VXPoint& pos) {
    // The percent tracks the position only while running and under a widget parent. Worked: x 50
    // in a parent 200 wide gives 0.25.
    if (m_bRunning) {
        if (Widget* parent = getWidgetParent()) {
            const VXSize p = parent->getSize();
            if (p.width <= 0.0f || p.height <= 0.0f) {
                m_positionPercent = VXPointZero;
            } else {
                m_positionPercent = VXPoint(pos.x / p.width, pos.y / p.height);
            }
        }
    }
    VXNodeRGBA::setPosition(pos);
}

void Widget::setPositionPercent(const VXPoint& percent) {
    m_positionPercent = percent;
    // Off the scene, or under a plain node, only the percent is stored; updateSizeAndPosition
    // applies it on enter for POSITION_PERCENT.
    if (m_bRunning) {
        if (Widget* parent = getWidgetParent()) {
            const VXSize p = parent->getSize();
            setPosition(VXPoint(p.width * percent.x, p.height * percent.y));
        }
    }
}

const VXPoint& Widget::getPositionPercent() const { return m_positionPercent; }

void Widget::setPositionType(PositionType type) { m_ePositionType = type; }

PositionType Widget::getPositionType() const { return m_ePositionType; }

// Re-applies the current anchor so that overrides, such as ones passing it on to a renderer, run
// again.
void Widget::updateAnchorPoint() { setAnchorPoint(VXPoint(getAnchorPoint())); }

// Worked: x 100, anchor 0.5 and width 40 give left 80 and right 120.
float Widget::getLeftInParent() { return getPosition().x - getAnchorPoint().x * m_size.width; }

float Widget::getBottomInParent() { return getPosition().y - getAnchorPoint().y * m_size.height; }

float Widget::getRightInParent() { return getLeftInParent() + m_size.width; }

float Widget::getTopInParent() { return getBottomInParent() + m_size.height; }

void Widget::onSizeChanged() {
    // Each child settles its own subtree before the next sibling (depth first, pre-order).
    const unsigned int count = m_pWidgetChildren ? m_pWidgetChildren->count() : 0;
    for (unsigned int i = 0; i < count && i < m_pWidgetChildren->count(); i++) {
        static_cast<Widget*>(m_pWidgetChildren->objectAtIndex(i))->updateSizeAndPosition();
    }
}

// Identity and looks.

void Widget::setName(const char* name) { m_strName = name ? name : ""; }

const char* Widget::getName() const { return m_strName.c_str(); }

void Widget::setActionTag(int tag) { m_nActionTag = tag; }

int Widget::getActionTag() const { return m_nActionTag; }

int Widget::getWidgetType() const { return m_nWidgetType; }

void Widget::setEnabled(bool enabled) {
    m_bEnabled = enabled;
    // Applied down the whole widget tree; plain nodes are not touched.
    const unsigned int count = m_pWidgetChildren ? m_pWidgetChildren->count() : 0;
    for (unsigned int i = 0; i < count && i < m_pWidgetChildren->count(); i++) {
        static_cast<Widget*>(m_pWidgetChildren->objectAtIndex(i))->setEnabled(enabled);
    }
}

bool Widget::isEnabled() const { return m_bEnabled; }

void Widget::setTouchEnabled(bool enabled) { m_bTouchEnabled = enabled; }

bool Widget::isTouchEnabled() const { return m_bTouchEnabled; }

void Widget::setBright(bool bright) {
    m_bBright = bright;
    if (bright) {
        // Forgotten first, so that the normal look is always shown again.
        m_eBrightStyle = BRIGHT_NONE;
        setBrightStyle(BRIGHT_NORMAL);
    } else {
        onPressStateChangedToDisabled();
    }
}

bool Widget::isBright() const { return m_bBright; }

void Widget::setBrightStyle(BrightStyle style) {
    // An unchanged style does nothing; BRIGHT_NONE and any other style call no hook.
    if (m_eBrightStyle == style) return;
    m_eBrightStyle = style;
    switch (m_eBrightStyle) {
        case BRIGHT_NORMAL: onPressStateChangedToNormal(); break;
        case BRIGHT_HIGHLIGHT: onPressStateChangedToPressed(); break;
        default: break;
    }
}

void Widget::setFocused(bool focused) {
    if (focused == m_bFocus) return;
    m_bFocus = focused;
    // A widget that is not bright keeps its disabled look whatever the focus.
    if (!m_bBright) {
        onPressStateChangedToDisabled();
    } else {
        setBrightStyle(focused ? BRIGHT_HIGHLIGHT : BRIGHT_NORMAL);
    }
}

bool Widget::isFocused() const { return m_bFocus; }

void Widget::setFlipX(bool flipX) {
    m_bFlipX = flipX;
    updateFlippedX();
}

bool Widget::isFlipX() { return m_bFlipX; }

void Widget::setFlipY(bool flipY) {
    m_bFlipY = flipY;
    updateFlippedY();
}

bool Widget::isFlipY() { return m_bFlipY; }

void Widget::setColor(const vxColor3B& color) {
    m_color = color;
    // Each setter stores the value, then the subclass hook pushes it to its renderer.
    updateTextureColor();
}

const vxColor3B& Widget::getColor() { return m_color; }

void Widget::setOpacity(unsigned char opacity) {
    m_nOpacity = opacity;
    updateTextureOpacity();
}

unsigned char Widget::getOpacity() { return m_nOpacity; }

void Widget::updateColorToRenderer(VXNode* renderer) {
    // Renderers without the RGBA protocol are skipped.
    if (VXRGBAProtocol* rgba = dynamic_cast<VXRGBAProtocol*>(renderer)) rgba->setColor(m_color);
}

void Widget::updateOpacityToRenderer(VXNode* renderer) {
    if (VXRGBAProtocol* rgba = dynamic_cast<VXRGBAProtocol*>(renderer)) rgba->setOpacity(m_nOpacity);
}

void Widget::updateRGBAToRenderer(VXNode* renderer) {
    updateColorToRenderer(renderer);
    updateOpacityToRenderer(renderer);
}

VXNode* Widget::getVirtualRenderer() { return this; }

std::string Widget::getDescription() const { return "Widget"; }

VXDictionary* Widget::getScriptObjectDict() const { return m_pScriptObjectDict; }

void Widget::setScriptObjectDict(VXDictionary* dict) {
    // The new dictionary is retained before the old one is released, so passing the current
    // dictionary again does not free it.
    VX_SAFE_RETAIN(dict);
    VX_SAFE_RELEASE(m_pScriptObjectDict);
    m_pScriptObjectDict = dict;
}

// The hooks subclasses fill in.

void Widget::initRenderer() {}
void Widget::onPressStateChangedToNormal() {}
void Widget::onPressStateChangedToPressed() {}
void Widget::onPressStateChangedToDisabled() {}
void Widget::updateTextureColor() {}
void Widget::updateTextureOpacity() {}
void Widget::updateTextureRGBA() {}
void Widget::updateFlippedX() {}
void Widget::updateFlippedY() {}

// Layout parameters.

void Widget::setLayoutParameter(LayoutParameter* parameter) {
    if (!parameter) return;
    // Keyed by layout type: one parameter per type, and a new one replaces the old.
    m_pLayoutParameterDictionary->setObject(parameter, static_cast<intptr_t>(parameter->getLayoutType()));
}

LayoutParameter* Widget::getLayoutParameter(LayoutParameterType type) {
    // Returns nullptr when no parameter of that type is set.
    return static_cast<LayoutParameter*>(m_pLayoutParameterDictionary->objectForKey(static_cast<intptr_t>(type)));
}

// Touch.

bool Widget::hitTest(const VXPoint& pt) {
    // Worked: size 100 by 40 with anchor (0, 0) accepts node-space points from (0, 0) to (100,
    // 40), edges included.
    const VXPoint nsp = convertToNodeSpace(pt);
    const float left = -m_size.width * m_obAnchorPoint.x;
    const float bottom = -m_size.height * m_obAnchorPoint.y;
    return nsp.x >= left && nsp.x <= left + m_size.width && nsp.y >= bottom && nsp.y <= bottom + m_size.height;
}

bool Widget::clippingParentAreaContainPoint(const VXPoint& pt) {
    // Also records whether any clipping Layout lies above this widget.
    m_bAffectByClipping = false;
    Widget* parent = getWidgetParent();
    Layout* clippingParent = nullptr;
    // Only the nearest clipping-enabled Layout ancestor is taken here.
    while (parent) {
        Layout* layout = dynamic_cast<Layout*>(parent);
        if (layout && layout->isClippingEnabled()) {
            m_bAffectByClipping = true;
            clippingParent = layout;
            break;
        }
        parent = parent->getWidgetParent();
    }
    if (!m_bAffectByClipping) return true;
    // That layout then checks its own clipping ancestors, so every nested clipping area must
    // contain the point.
    if (clippingParent->hitTest(pt)) return clippingParent->clippingParentAreaContainPoint(pt);
    return false;
}

void Widget::checkChildInfo(int handleState, Widget* sender, const VXPoint& touchPoint) {
    // The base only passes the report up the widget chain; 0, 1 and 2 come from the touch began,
    // moved and ended handlers.
    if (Widget* parent = getWidgetParent()) parent->checkChildInfo(handleState, sender, touchPoint);
}

bool Widget::onTouchBegan(VXTouch* touch, VXEvent* event) {
    VX_UNUSED_PARAM(event);
    // Reset on every touch; subclasses read it after calling this.
    m_bHitted = false;
    if (m_bEnabled && m_bTouchEnabled) {
        m_touchStartPos = touch->getLocation();
        // A hit needs both the widget's own hit test and every clipping ancestor to accept the
        // point.
        if (hitTest(m_touchStartPos) && clippingParentAreaContainPoint(m_touchStartPos)) m_bHitted = true;
    }
    if (!m_bHitted) return false;
    setFocused(true);
    if (Widget* parent = getWidgetParent()) parent->checkChildInfo(0, this, m_touchStartPos);
    pushDownEvent();
    // The touch is claimed unless pass-through is on.
    return !m_bTouchPassedEnabled;
}

void Widget::onTouchMoved(VXTouch* touch, VXEvent* event) {
    VX_UNUSED_PARAM(event);
    m_touchMovePos = touch->getLocation();
    // Focus follows whether the touch is still inside the widget; clipping is not checked here.
    setFocused(hitTest(m_touchMovePos));
    if (Widget* parent = getWidgetParent()) parent->checkChildInfo(1, this, m_touchMovePos);
    moveEvent();
}

void Widget::onTouchEnded(VXTouch* touch, VXEvent* event) {
    VX_UNUSED_PARAM(event);
    m_touchEndPos = touch->getLocation();
    // Focus is read before it is cleared: a touch lifted inside gives the ended event, and one
    // lifted outside gives the cancelled event.
    const bool focus = m_bFocus;
    setFocused(false);
    if (Widget* parent = getWidgetParent()) parent->checkChildInfo(2, this, m_touchEndPos);
    if (focus) {
        releaseUpEvent();
    } else {
        cancelUpEvent();
    }
}

void Widget::onTouchCancelled(VXTouch* touch, VXEvent* event) {
    VX_UNUSED_PARAM(touch);
    VX_UNUSED_PARAM(event);
    setFocused(false);
    cancelUpEvent();
}

void Widget::pushDownEvent() {
    // Each event needs both the target and the selector set.
    if (m_pTouchEventListener && m_pfnTouchEventSelector) {
        (m_pTouchEventListener->*m_pfnTouchEventSelector)(this, TOUCH_EVENT_BEGAN);
    }
}

void Widget::moveEvent() {
    if (m_pTouchEventListener && m_pfnTouchEventSelector) {
        (m_pTouchEventListener->*m_pfnTouchEventSelector)(this, TOUCH_EVENT_MOVED);
    }
}

void Widget::releaseUpEvent() {
    if (m_pTouchEventListener && m_pfnTouchEventSelector) {
        (m_pTouchEventListener->*m_pfnTouchEventSelector)(this, TOUCH_EVENT_ENDED);
    }
}

void Widget::cancelUpEvent() {
    if (m_pTouchEventListener && m_pfnTouchEventSelector) {
        (m_pTouchEventListener->*m_pfnTouchEventSelector)(this, TOUCH_EVENT_CANCELED);
    }
}

void Widget::addTouchEventListener(VXObject* target, SEL_TouchEvent selector) {
    // Replaces any earlier listener; the target is not retained here.
    m_pTouchEventListener = target;
    m_pfnTouchEventSelector = selector;
}

const VXPoint& Widget::getTouchStartPos() const { return m_touchStartPos; }

const VXPoint& Widget::getTouchMovePos() const { return m_touchMovePos; }

const VXPoint& Widget::getTouchEndPos() const { return m_touchEndPos; }

// Cloning.

Widget* Widget::clone() {
    // The virtual createCloneInstance gives the right subclass; properties are copied before the
    // widget children are cloned and added.
    Widget* clonedWidget = createCloneInstance();
    clonedWidget->copyProperties(this);
    clonedWidget->copyClonedWidgetChildren(this);
    return clonedWidget;
}

Widget* Widget::createCloneInstance() { return Widget::create(); }

void Widget::copySpecialProperties(Widget* model) { VX_UNUSED_PARAM(model); }

void Widget::copyClonedWidgetChildren(Widget* model) {
    // Only widget children are cloned, each one recursively; plain nodes are not copied.
    VXArray* children = model->getChildren();
    const unsigned int count = children ? children->count() : 0;
    for (unsigned int i = 0; i < count; i++) {
        Widget* child = static_cast<Widget*>(children->objectAtIndex(i));
        addChild(child->clone());
    }
}

void Widget::copyProperties(Widget* model) {
    setEnabled(model->isEnabled());
    setVisible(model->isVisible());
    setBright(model->isBright());
    setTouchEnabled(model->isTouchEnabled());
    // The clone always starts with pass-through off.
    m_bTouchPassedEnabled = false;
    setZOrder(model->getZOrder());
    setTag(model->getTag());
    setName(model->getName());
    setActionTag(model->getActionTag());
    // The size fields are copied raw before copySpecialProperties, so subclass setters that refit
    // see the model's size mode.
    m_bIgnoreSize = model->m_bIgnoreSize;
    m_size = model->m_size;
    m_customSize = model->m_customSize;
    copySpecialProperties(model);
    // Size type, percents and position are copied after the special properties.
    m_eSizeType = model->getSizeType();
    m_sizePercent = model->m_sizePercent;
    m_ePositionType = model->m_ePositionType;
    m_positionPercent = model->m_positionPercent;
    setPosition(model->getPosition());
    setAnchorPoint(model->getAnchorPoint());
    setScaleX(model->getScaleX());
    setScaleY(model->getScaleY());
    setRotation(model->getRotation());
    setRotationX(model->getRotationX());
    setRotationY(model->getRotationY());
    setFlipX(model->isFlipX());
    setFlipY(model->isFlipY());
    setColor(model->getColor());
    setOpacity(model->getOpacity());
    VXDictElement* element = nullptr;
    // Each layout parameter is cloned rather than shared.
    VXDICT_FOREACH(model->m_pLayoutParameterDictionary, element) {
        LayoutParameter* parameter = static_cast<LayoutParameter*>(element->getObject());
        setLayoutParameter(parameter->clone());
    }
    // A final onSizeChanged settles the copied size with all values in place.
    onSizeChanged();
}

}  // namespace ui
}  // namespace vexa
