/*
 * Maps the top-left frames of views onto the engine's bottom-left node positions. Positions are
 * recomputed from the parent's height whenever a view is added, entered or resized. Background and
 * border are lazily created colour layers drawn below the subviews. A touch-root view registers
 * with the touch dispatcher, finds the deepest view under the touch with hitTest and walks up the
 * superviews to the first one that accepts it. It then keeps that view retained until the touch
 * ends or is cancelled. visit clips drawing to the frame with the GL scissor, nested inside any
 * scissor already set.
 */
#include "UI/SarvoView.h"

#include <algorithm>
#include <cmath>

#include "Tools/SarvoDevice.h"
#include "VXDirector.h"
#include "draw_nodes/VXDrawingPrimitives.h"
#include "platform/VXEGLViewProtocol.h"
#include "platform/VXGL.h"
#include "touch_dispatcher/VXTouch.h"
#include "touch_dispatcher/VXTouchDispatcher.h"

using namespace vexa;

SarvoView::SarvoView() : m_frame(0, 0, 0, 0) {}

SarvoView* SarvoView::create() {
    SarvoView* view = new SarvoView();
    if (view->init()) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

SarvoView* SarvoView::createWithFrame(const VXRect& frame) {
    SarvoView* view = create();
    if (view) view->setFrame(frame);
    return view;
}

// Ignoring the anchor for position makes the node's position its bottom-left corner, which
// layoutInParent depends on. Cascading opacity lets setAlpha fade the subviews too.
bool SarvoView::init() {
    if (!VXLayerRGBA::init()) return false;
    setContentSize(VXSize(0, 0));
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(VXPoint(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    return true;
}

void SarvoView::setAlpha(float alpha) {
    // Alpha is clamped to 0–1 first; 0.5 gives lround(127.5), which is 128.
    setOpacity(static_cast<GLubyte>(std::lround(std::min(1.f, std::max(0.f, alpha)) * 255)));
}

void SarvoView::setBackgroundColor(const vxColor4B& color) {
    m_background = color;
    updateDecoration();
}

void SarvoView::setBorder(const vxColor4B& color, float width) {
    m_borderColor = color;
    m_borderWidth = width;
    updateDecoration();
}

// Background and border are plain colour layers under the subviews, so the view's opacity
// reaches them like any child.
void SarvoView::updateDecoration() {
    const float w = m_frame.size.width, h = m_frame.size.height;
    // The layer is created only once the colour has some alpha. After that it is kept and hidden,
    // not removed.
    if (m_background.a > 0 && !m_backgroundLayer) {
        m_backgroundLayer = VXLayerColor::create(m_background, w, h);
        addChild(m_backgroundLayer, -1000);
    }
    if (m_backgroundLayer) {
        m_backgroundLayer->setColor(vxColor3B{m_background.r, m_background.g, m_background.b});
        m_backgroundLayer->setOpacity(m_background.a);
        m_backgroundLayer->setContentSize(VXSize(w, h));
        m_backgroundLayer->setVisible(m_background.a > 0);
        // Pushes the view's current displayed opacity into the layer at once, so a layer created
        // on a faded view does not draw opaque.
        m_backgroundLayer->updateDisplayedOpacity(getDisplayedOpacity());
    }
    const bool border = m_borderWidth > 0 && m_borderColor.a > 0;
    const float t = m_borderWidth;
    // These rectangles are in bottom-left node coordinates. The first two span the full width; the
    // side strips fit between them, so the corners are not drawn twice. With w 100, h 50 and t 2,
    // the left strip is (0, 2, 2, 46).
    const VXRect sides[4] = {VXRect(0, 0, w, t), VXRect(0, h - t, w, t), VXRect(0, t, t, h - 2 * t),
                             VXRect(w - t, t, t, h - 2 * t)};
    for (int i = 0; i < 4; ++i) {
        if (border && !m_borderLayers[i]) {
            m_borderLayers[i] = VXLayerColor::create(m_borderColor);
            addChild(m_borderLayers[i], -999);
        }
        if (!m_borderLayers[i]) continue;
        m_borderLayers[i]->setVisible(border);
        m_borderLayers[i]->setColor(vxColor3B{m_borderColor.r, m_borderColor.g, m_borderColor.b});
        m_borderLayers[i]->setOpacity(m_borderColor.a);
        m_borderLayers[i]->setPosition(sides[i].origin);
        // A border thicker than half the view gives negative side heights, which are clamped to
        // zero.
        m_borderLayers[i]->setContentSize(VXSize(std::max(0.f, sides[i].size.width), std::max(0.f, sides[i].size.height)));
        m_borderLayers[i]->updateDisplayedOpacity(getDisplayedOpacity());
    }
}

// A plain engine node with no content size is measured as the screen's height, so a root view on a
// zero-sized node is placed against the screen.
float SarvoView::parentHeight() {
    VXNode* parent = getParent();
    if (!parent) return 0;
    if (SarvoView* view = dynamic_cast<SarvoView*>(parent)) return view->m_frame.size.height;
    const float h = parent->getContentSize().height;
    return h > 0 ? h : static_cast<float>(SarvoDevice::sharedInstance()->screenSize().height);
}

void SarvoView::setFrame(const VXRect& frame) {
    const bool resized = !frame.size.equals(m_frame.size);
    m_frame = frame;
    setContentSize(frame.size);
    layoutInParent();
    // Children are re-placed only on a size change, because their flipped y depends on this view's
    // height. A move alone keeps their positions relative to this view.
    if (resized && getChildren()) {
        VXObject* child;
        VXARRAY_FOREACH(getChildren(), child) {
            if (SarvoView* view = dynamic_cast<SarvoView*>(child)) view->layoutInParent();
        }
    }
    updateDecoration();
    layoutSubviews();
}

void SarvoView::layoutInParent() {
    if (!getParent()) return;
    // With parent height 400 and a frame at y 10 with height 50, the node sits at y 340.
    setPosition(VXPoint(m_frame.origin.x, parentHeight() - m_frame.origin.y - m_frame.size.height));
}

void SarvoView::addSubview(SarvoView* view) {
    if (!view) return;
    // The view is detached without cleanup, so it can move from one superview to another.
    if (view->getParent()) view->removeFromParentAndCleanup(false);
    addChild(view);
    view->layoutInParent();
}

void SarvoView::removeFromSuperview() {
    if (getParent()) removeFromParentAndCleanup(false);
}

SarvoView* SarvoView::getSuperview() { return dynamic_cast<SarvoView*>(getParent()); }

void SarvoView::onEnter() {
    // Re-placing here covers a view whose frame was set before its parent had its final size.
    layoutInParent();
    VXLayerRGBA::onEnter();
}

// The priority is stored for registerWithTouchDispatcher, which the engine calls when touch is
// enabled. Setting `root` false unregisters the view.
void SarvoView::setTouchRoot(bool root, int priority, bool modal) {
    m_rootPriority = priority;
    m_modal = modal;
    setTouchMode(kVXTouchesOneByOne);
    setTouchPriority(priority);
    setTouchEnabled(root);
}

void SarvoView::registerWithTouchDispatcher() {
    if (VXTouchDispatcher* dispatcher = VXDirector::sharedDirector()->getTouchDispatcher()) {
        // Swallowing means a touch this view claims is not offered to handlers of a higher
        // priority number.
        dispatcher->addTargetedDelegate(this, m_rootPriority, true);
    }
}

VXPoint SarvoView::pointFromWorld(const VXPoint& world) {
    const VXPoint local = convertToNodeSpace(world);
    return VXPoint(local.x, m_frame.size.height - local.y);
}

// Children are tried from the last added, which is drawn on top. Each child gets the point minus
// its frame origin. Children that are not SarvoViews are skipped. An invisible or non-interactive
// view hides its whole subtree from hits.
SarvoView* SarvoView::hitTest(const VXPoint& point) {
    if (!isVisible() || !m_interactive) return nullptr;
    if (!getBounds().containsPoint(point)) return nullptr;
    if (VXArray* children = getChildren()) {
        for (int i = static_cast<int>(children->count()) - 1; i >= 0; --i) {
            SarvoView* sub = dynamic_cast<SarvoView*>(children->objectAtIndex(i));
            if (!sub) continue;
            const VXRect& f = sub->m_frame;
            if (SarvoView* hit = sub->hitTest(VXPoint(point.x - f.origin.x, point.y - f.origin.y))) return hit;
        }
    }
    return this;
}

bool SarvoView::touchBegan(const VXPoint&) { return false; }
void SarvoView::touchMoved(const VXPoint&) {}
void SarvoView::touchEnded(const VXPoint&) {}
void SarvoView::touchCancelled() {}

bool SarvoView::vxTouchBegan(VXTouch* touch, VXEvent*) {
    if (!isVisible() || !getParent()) return false;
    const VXPoint p = pointFromWorld(touch->getLocation());
    SarvoView* hit = hitTest(p);
    // The walk stops after this view, so a touch never escapes to an ancestor outside the root.
    for (SarvoView* v = hit; v; v = v == this ? nullptr : v->getSuperview()) {
        if (v->touchBegan(v->pointFromWorld(touch->getLocation()))) {
            // A target left from an earlier touch is released before the new one is retained.
            VX_SAFE_RELEASE(m_touchTarget);
            m_touchTarget = v;
            v->retain();
            return true;
        }
    }
    // A touch claimed with no target is swallowed; its moves and end then do nothing. Outside the
    // frame and not modal, the touch goes on to other handlers.
    return m_modal || hit != nullptr;  // the frame swallows what it does not use
}

void SarvoView::vxTouchMoved(VXTouch* touch, VXEvent*) {
    if (m_touchTarget) m_touchTarget->touchMoved(m_touchTarget->pointFromWorld(touch->getLocation()));
}

void SarvoView::vxTouchEnded(VXTouch* touch, VXEvent*) {
    SarvoView* target = m_touchTarget;
    // The target is detached first and released only after its handler has run, so it stays alive
    // even if the handler removes it from its superview.
    m_touchTarget = nullptr;
    if (!target) return;
    target->touchEnded(target->pointFromWorld(touch->getLocation()));
    target->release();
}

void SarvoView::vxTouchCancelled(VXTouch*, VXEvent*) {
    SarvoView* target = m_touchTarget;
    m_touchTarget = nullptr;
    if (!target) return;
    target->touchCancelled();
    target->release();
}

// The corners are converted to world space, and min and abs keep the rectangle valid if the view
// is flipped. Inside another clipping view the clip is the overlap of both rectangles, and the
// outer scissor is restored afterwards.
void SarvoView::visit() {
    if (!m_clips || !isVisible()) {
        VXLayerRGBA::visit();
        return;
    }
    VXEGLViewProtocol* glView = VXDirector::sharedDirector()->getOpenGLView();
    if (!glView) {
        VXLayerRGBA::visit();
        return;
    }
    const VXPoint a = convertToWorldSpace(VXPoint(0, 0));
    const VXPoint b = convertToWorldSpace(VXPoint(m_frame.size.width, m_frame.size.height));
    VXRect clip(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
    const bool wasOn = glView->isScissorEnabled();
    const VXRect previous = wasOn ? glView->getScissorRect() : VXRect();
    if (wasOn) {
        const float x0 = std::max(clip.getMinX(), previous.getMinX()), y0 = std::max(clip.getMinY(), previous.getMinY());
        const float x1 = std::min(clip.getMaxX(), previous.getMaxX()), y1 = std::min(clip.getMaxY(), previous.getMaxY());
        // Rectangles that do not overlap give a zero-sized clip, which draws nothing.
        clip = VXRect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
    }
    glEnable(GL_SCISSOR_TEST);
    glView->setScissorInPoints(clip.origin.x, clip.origin.y, clip.size.width, clip.size.height);
    VXLayerRGBA::visit();
    if (wasOn) {
        glView->setScissorInPoints(previous.origin.x, previous.origin.y, previous.size.width, previous.size.height);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
}

