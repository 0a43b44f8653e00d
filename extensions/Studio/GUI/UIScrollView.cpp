/*
 * Scrolls a larger inner container inside a clipped view by drag, glide and bounce. The view
 * forwards its children and nodes to the inner container, which initRenderer creates. A drag moves
 * the container through scrollChildren, which clamps each step at the content's ends, or a third
 * inside the view while bouncing is on. On release the view starts a slowing glide, with a speed
 * of the drag's distance over its time, or a bounce when the content rests past an edge. update,
 * scheduled in onEnter, advances the glide, then the bounce, then the pressed-time counter.
 */
#include "Studio/GUI/UIScrollView.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/VXCommon.h"
#include "touch_dispatcher/VXTouch.h"

namespace vexa {
namespace ui {

namespace {

// Glide directions of a one-axis drag.
const VXPoint SCROLLDIR_UP(0.0f, 1.0f);
const VXPoint SCROLLDIR_DOWN(0.0f, -1.0f);
const VXPoint SCROLLDIR_LEFT(-1.0f, 0.0f);
const VXPoint SCROLLDIR_RIGHT(1.0f, 0.0f);

// A released drag glides at most 1000 points per second and loses 1000 each second, so a
// full-speed glide stops after 1 s and 500 points.
const float kAutoScrollMaxSpeed = 1000.0f;
const float kAutoScrollAcceleration = -1000.0f;
const float kBounceTime = 0.2f;
// A drag this short (seconds) gets no glide.
const float kMinSlideTime = 0.016f;

// One component of a step; a zero component stays zero whatever the length (a landing step's
// length is unbounded).
inline float along(float component, float length) { return component == 0.0f ? 0.0f : component * length; }

}  // namespace

// Defaults are vertical scrolling, inertia on and bounce off. A descendant's finger must move more
// than 5 points before the view takes its drag.
ScrollView::ScrollView()
    : m_pInnerContainer(nullptr),
      m_eDirection(SCROLLVIEW_DIR_VERTICAL),
      m_touchBeganPoint(VXPointZero),
      m_touchMovedPoint(VXPointZero),
      m_touchEndedPoint(VXPointZero),
      m_touchMovingPoint(VXPointZero),
      m_autoScrollDir(VXPointZero),
      m_fTopBoundary(0.0f),
      m_fBottomBoundary(0.0f),
      m_fLeftBoundary(0.0f),
      m_fRightBoundary(0.0f),
      m_fBounceTopBoundary(0.0f),
      m_fBounceBottomBoundary(0.0f),
      m_fBounceLeftBoundary(0.0f),
      m_fBounceRightBoundary(0.0f),
      m_bAutoScroll(false),
      m_fAutoScrollAddUpTime(0.0f),
      m_fAutoScrollOriginalSpeed(0.0f),
      m_fAutoScrollAcceleration(kAutoScrollAcceleration),
      m_bIsAutoScrollSpeedAttenuated(false),
      m_bNeedCheckAutoScrollDestination(false),
      m_autoScrollDestination(VXPointZero),
      m_bBePressed(false),
      m_fSlidTime(0.0f),
      m_moveChildPoint(VXPointZero),
      m_fChildFocusCancelOffset(5.0f),
      m_bLeftBounceNeeded(false),
      m_bTopBounceNeeded(false),
      m_bRightBounceNeeded(false),
      m_bBottomBounceNeeded(false),
      m_bBounceEnabled(false),
      m_bBouncing(false),
      m_bounceDir(VXPointZero),
      m_fBounceOriginalSpeed(0.0f),
      m_bInertiaScrollEnabled(true),
      m_pScrollViewEventListener(nullptr),
      m_pfnScrollViewEventSelector(nullptr) {}

ScrollView::~ScrollView() {
    m_pScrollViewEventListener = nullptr;
    m_pfnScrollViewEventSelector = nullptr;
}

ScrollView* ScrollView::create() {
    ScrollView* view = new ScrollView();
    if (view->init()) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

extension::ObjectFactory::TInfo ScrollView::Type("ScrollView", &ScrollView::createInstance);

VXObject* ScrollView::createInstance() { return create(); }

// The inner container is dereferenced here, so it must already exist once Layout::init returns.
bool ScrollView::init() {
    if (!Layout::init()) return false;
    setTouchEnabled(true);
    setClippingEnabled(true);
    m_pInnerContainer->setTouchEnabled(false);
    return true;
}

void ScrollView::initRenderer() {
    Layout::initRenderer();
    m_pInnerContainer = ScrollInnerContainer::create();
    // This uses Layout::addChild because the view's own addChild forwards into the inner
    // container. The container gets z-order 1 and tag 1.
    Layout::addChild(m_pInnerContainer, 1, 1);
}

// Glides and bounces advance only in update, so they stay still until the view has entered.
void ScrollView::onEnter() {
    Layout::onEnter();
    scheduleUpdate();
}

std::string ScrollView::getDescription() const { return "ScrollView"; }

// Size.

void ScrollView::onSizeChanged() {
    // Boundaries are in the view's space. Bottom and left stay 0, and top and right take the size.
    // Bounce limits sit a third inside each edge: a view 300 high gets bounce top 200 and bounce
    // bottom 100.
    Layout::onSizeChanged();
    if (!m_pInnerContainer) return;
    const float width = m_size.width;
    const float height = m_size.height;
    m_fTopBoundary = height;
    m_fRightBoundary = width;
    m_fBounceTopBoundary = height - height / 3.0f;
    m_fBounceBottomBoundary = height / 3.0f;
    m_fBounceLeftBoundary = width / 3.0f;
    m_fBounceRightBoundary = width - width / 3.0f;
    const VXSize innerSize = m_pInnerContainer->getSize();
    const float innerWidth = std::max(innerSize.width, width);
    const float innerHeight = std::max(innerSize.height, height);
    m_pInnerContainer->setSize(VXSize(innerWidth, innerHeight));
    // The content's top edge at the view's top, its left edge at the left.
    m_pInnerContainer->setPosition(VXPoint(0.0f, height - innerHeight));
}

// The content is sized to at least the view, then shifted so that the edges showing before stay
// put. The shift goes through scrollChildren, so it fires the scrolling event and is clamped like
// a drag step.
void ScrollView::setInnerContainerSize(const VXSize& size) {
    const float width = m_size.width;
    const float height = m_size.height;
    const VXSize oldSize = m_pInnerContainer->getSize();
    const float innerWidth = size.width < width ? width : size.width;
    const float innerHeight = size.height < height ? height : size.height;
    m_pInnerContainer->setSize(VXSize(innerWidth, innerHeight));

    // Keep the top edge (and the right edge when it shows) where it was.
    switch (m_eDirection) {
        case SCROLLVIEW_DIR_VERTICAL:
            // The shift equals the height change: content growing from 600 to 800 moves down by
            // 200, keeping its top edge.
            scrollChildren(0.0f, oldSize.height - innerHeight);
            break;
        case SCROLLVIEW_DIR_HORIZONTAL:
            // The content shifts only when its right edge is at or inside the view's right, that
            // is, when its end shows.
            if (m_pInnerContainer->getRightInParent() <= width) scrollChildren(oldSize.width - innerWidth, 0.0f);
            break;
        case SCROLLVIEW_DIR_BOTH: {
            const float offsetX =
                m_pInnerContainer->getRightInParent() <= width ? oldSize.width - innerWidth : 0.0f;
            scrollChildren(offsetX, oldSize.height - innerHeight);
            break;
        }
        default:
            break;
    }

    // Any edge left inside the view is pulled onto it by way of the anchor. The left edge at 0
    // needs position x = ap.x * width. The right edge at the view's width needs x = viewWidth - (1
    // - ap.x) * width.
    const VXPoint ap = m_pInnerContainer->getAnchorPoint();
    const VXSize s = m_pInnerContainer->getSize();
    if (m_pInnerContainer->getLeftInParent() > 0.0f) {
        m_pInnerContainer->setPosition(VXPoint(ap.x * s.width, m_pInnerContainer->getPosition().y));
    }
    if (m_pInnerContainer->getRightInParent() < width) {
        m_pInnerContainer->setPosition(VXPoint(width - (1.0f - ap.x) * s.width, m_pInnerContainer->getPosition().y));
    }
    if (m_pInnerContainer->getBottomInParent() > 0.0f) {
        m_pInnerContainer->setPosition(VXPoint(m_pInnerContainer->getPosition().x, ap.y * s.height));
    }
    if (m_pInnerContainer->getTopInParent() < height) {
        m_pInnerContainer->setPosition(VXPoint(m_pInnerContainer->getPosition().x, height - (1.0f - ap.y) * s.height));
    }
}

const VXSize& ScrollView::getInnerContainerSize() const { return m_pInnerContainer->getSize(); }

Layout* ScrollView::getInnerContainer() const { return m_pInnerContainer; }

// Children and plain nodes live in the inner container.

void ScrollView::addChild(VXNode* child, int zOrder, int tag) { m_pInnerContainer->addChild(child, zOrder, tag); }

VXNode* ScrollView::getChildByTag(int tag) { return m_pInnerContainer->getChildByTag(tag); }

VXArray* ScrollView::getChildren() { return m_pInnerContainer->getChildren(); }

unsigned int ScrollView::getChildrenCount() const { return m_pInnerContainer->getChildrenCount(); }

void ScrollView::removeChild(VXNode* child, bool cleanup) { m_pInnerContainer->removeChild(child, cleanup); }

// Only the inner container's children go; the inner container itself stays.
void ScrollView::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) { m_pInnerContainer->removeAllChildrenWithCleanup(cleanup); }

Widget* ScrollView::getChildByName(const char* name) { return m_pInnerContainer->getChildByName(name); }

void ScrollView::addNode(VXNode* node, int zOrder, int tag) { m_pInnerContainer->addNode(node, zOrder, tag); }

VXNode* ScrollView::getNodeByTag(int tag) { return m_pInnerContainer->getNodeByTag(tag); }

VXArray* ScrollView::getNodes() { return m_pInnerContainer->getNodes(); }

void ScrollView::removeNode(VXNode* node) { m_pInnerContainer->removeNode(node); }

void ScrollView::removeNodeByTag(int tag) { m_pInnerContainer->removeNodeByTag(tag); }

void ScrollView::removeAllNodes() { m_pInnerContainer->removeAllNodes(); }

// Settings.

void ScrollView::setClippingEnabled(bool enabled) { Layout::setClippingEnabled(enabled); }

// The inner container arranges the children, so the layout type is kept on it.
void ScrollView::setLayoutType(LayoutType type) { m_pInnerContainer->setLayoutType(type); }

LayoutType ScrollView::getLayoutType() const { return m_pInnerContainer->getLayoutType(); }

// The view lays nothing out itself; it only clears its dirty flag.
void ScrollView::doLayout() {
    if (!m_bDoLayoutDirty) return;
    m_bDoLayoutDirty = false;
}

void ScrollView::setDirection(SCROLLVIEW_DIR dir) { m_eDirection = dir; }

SCROLLVIEW_DIR ScrollView::getDirection() const { return m_eDirection; }

void ScrollView::setBounceEnabled(bool enabled) { m_bBounceEnabled = enabled; }

bool ScrollView::isBounceEnabled() const { return m_bBounceEnabled; }

void ScrollView::setInertiaScrollEnabled(bool enabled) { m_bInertiaScrollEnabled = enabled; }

bool ScrollView::isInertiaScrollEnabled() const { return m_bInertiaScrollEnabled; }

// Replaces any previous listener; the target is not retained.
void ScrollView::addEventListenerScrollView(VXObject* target, SEL_ScrollViewEvent selector) {
    m_pScrollViewEventListener = target;
    m_pfnScrollViewEventSelector = selector;
}

// The listener is called at once, and only when both the target and the selector are set.
void ScrollView::scrollEvent(ScrollViewEventType type) {
    if (m_pScrollViewEventListener && m_pfnScrollViewEventSelector) {
        (m_pScrollViewEventListener->*m_pfnScrollViewEventSelector)(this, type);
    }
}

// Moving the content.

void ScrollView::moveChildren(float dx, float dy) {
    m_moveChildPoint = m_pInnerContainer->getPosition() + VXPoint(dx, dy);
    m_pInnerContainer->setPosition(m_moveChildPoint);
}

// Moves the content by one step, shortening it so that a crossed limit stops the edge on it, and
// returns false when a limit cut the step. The scrolling event fires on every call, even in
// direction none, which moves nothing and returns true. Example: vertical, bounce off, bottom at
// -50 and dy 80. Since -50 + 80 >= 0, the step becomes 50 and the bottom event fires.
bool ScrollView::scrollChildren(float dx, float dy) {
    scrollEvent(SCROLLVIEW_EVENT_SCROLLING);
    if (m_eDirection == SCROLLVIEW_DIR_NONE) return true;

    // Dragging past an end is allowed up to a third of the view while bouncing.
    const float topLimit = m_bBounceEnabled ? m_fBounceTopBoundary : m_fTopBoundary;
    const float bottomLimit = m_bBounceEnabled ? m_fBounceBottomBoundary : m_fBottomBoundary;
    const float leftLimit = m_bBounceEnabled ? m_fBounceLeftBoundary : m_fLeftBoundary;
    const float rightLimit = m_bBounceEnabled ? m_fBounceRightBoundary : m_fRightBoundary;

    bool stepFree = true;
    float realOffsetX = dx;
    float realOffsetY = dy;
    const bool scrollX = m_eDirection == SCROLLVIEW_DIR_HORIZONTAL || m_eDirection == SCROLLVIEW_DIR_BOTH;
    const bool scrollY = m_eDirection == SCROLLVIEW_DIR_VERTICAL || m_eDirection == SCROLLVIEW_DIR_BOTH;

    auto stopRight = [&]() {
        const float right = m_pInnerContainer->getRightInParent();
        if (right + dx <= rightLimit) {
            realOffsetX = rightLimit - right;
            scrollEvent(SCROLLVIEW_EVENT_SCROLL_TO_RIGHT);
            stepFree = false;
        }
    };
    auto stopLeft = [&]() {
        const float left = m_pInnerContainer->getLeftInParent();
        if (left + dx >= leftLimit) {
            realOffsetX = leftLimit - left;
            scrollEvent(SCROLLVIEW_EVENT_SCROLL_TO_LEFT);
            stepFree = false;
        }
    };
    auto stopBottom = [&]() {
        const float bottom = m_pInnerContainer->getBottomInParent();
        if (bottom + dy >= bottomLimit) {
            realOffsetY = bottomLimit - bottom;
            scrollEvent(SCROLLVIEW_EVENT_SCROLL_TO_BOTTOM);
            stepFree = false;
        }
    };
    auto stopTop = [&]() {
        const float top = m_pInnerContainer->getTopInParent();
        if (top + dy <= topLimit) {
            realOffsetY = topLimit - top;
            scrollEvent(SCROLLVIEW_EVENT_SCROLL_TO_TOP);
            stepFree = false;
        }
    };

    if (m_eDirection == SCROLLVIEW_DIR_BOTH) {
        // Only the edges the step moves toward are tested.
        if (dx > 0.0f) {
            stopLeft();
        } else if (dx < 0.0f) {
            stopRight();
        }
        if (dy > 0.0f) {
            stopBottom();
        } else if (dy < 0.0f) {
            stopTop();
        }
    } else if (scrollY) {
        // Both edges are tested whatever the sign; the second one wins.
        stopBottom();
        stopTop();
    } else if (scrollX) {
        stopRight();
        stopLeft();
    }
    // Axes that the direction does not scroll never move, whatever the step held.
    moveChildren(scrollX ? realOffsetX : 0.0f, scrollY ? realOffsetY : 0.0f);
    return stepFree;
}

// Gliding.

void ScrollView::startAutoScrollChildrenWithOriginalSpeed(const VXPoint& dir, float speed, bool attenuated,
                                                          float acceleration) {
    stopAutoScrollChildren();
    m_autoScrollDir = dir;
    m_bIsAutoScrollSpeedAttenuated = attenuated;
    m_fAutoScrollOriginalSpeed = speed;
    m_bAutoScroll = true;
    m_fAutoScrollAcceleration = acceleration;
}

// Glides the container's position to des in time seconds. Attenuated, 300 points in 0.5 s gives a
// speed of 1200 and an acceleration of -2400. That speed falls to 0 at 0.5 s after 600 - 300 = 300
// points. Unattenuated gives a steady 600 points per second, with the destination check cutting
// the last step.
void ScrollView::startAutoScrollChildrenWithDestination(const VXPoint& des, float time, bool attenuated) {
    m_bNeedCheckAutoScrollDestination = false;
    m_autoScrollDestination = des;
    const VXPoint distance = des - m_pInnerContainer->getPosition();
    const VXPoint dir = distance.normalize();
    const float length = distance.getLength();
    float speed = 0.0f;
    float acceleration = kAutoScrollAcceleration;
    if (time <= 0.0f) {
        // Lands at the next update: an unbounded step that the destination clamps.
        m_bNeedCheckAutoScrollDestination = true;
        attenuated = false;
        speed = FLT_MAX;
    } else if (attenuated) {
        // The speed falls to 0 exactly on the destination, after `time`.
        acceleration = -(2.0f * length) / (time * time);
        speed = 2.0f * length / time;
    } else {
        m_bNeedCheckAutoScrollDestination = true;
        speed = length / time;
    }
    startAutoScrollChildrenWithOriginalSpeed(dir, speed, attenuated, acceleration);
}

// 0 percent puts position x at 0, and 100 percent at -(content width - view width). Content 1000
// and view 400 at 50 percent give -300, while y stays as it is.
void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated) {
    const float width = m_size.width;
    const float innerWidth = m_pInnerContainer->getSize().width;
    startAutoScrollChildrenWithDestination(
        VXPoint(-(percent * (innerWidth - width) / 100.0f), m_pInnerContainer->getPosition().y), time, attenuated);
}

void ScrollView::stopAutoScrollChildren() {
    m_bAutoScroll = false;
    m_fAutoScrollOriginalSpeed = 0.0f;
    m_fAutoScrollAddUpTime = 0.0f;
}

// Cuts a step that would reach or pass the destination so that the left or bottom edge lands on
// it, and returns false once it has. One-axis views choose the test by the glide's direction, and
// both-axis views by the sign of each step component.
bool ScrollView::checkCustomScrollDestination(float* dx, float* dy) {
    bool reached = false;
    const float left = m_pInnerContainer->getLeftInParent();
    const float bottom = m_pInnerContainer->getBottomInParent();
    const VXPoint& des = m_autoScrollDestination;
    auto landX = [&]() {
        *dx = des.x - left;
        reached = true;
    };
    auto landY = [&]() {
        *dy = des.y - bottom;
        reached = true;
    };
    switch (m_eDirection) {
        case SCROLLVIEW_DIR_VERTICAL:
            if (m_autoScrollDir.y > 0.0f) {
                if (bottom + *dy >= des.y) landY();
            } else if (bottom + *dy <= des.y) {
                landY();
            }
            break;
        case SCROLLVIEW_DIR_HORIZONTAL:
            if (m_autoScrollDir.x > 0.0f) {
                if (left + *dx >= des.x) landX();
            } else if (left + *dx <= des.x) {
                landX();
            }
            break;
        case SCROLLVIEW_DIR_BOTH:
            if (*dx > 0.0f) {
                if (left + *dx >= des.x) landX();
            } else if (*dx < 0.0f) {
                if (left + *dx <= des.x) landX();
            }
            if (*dy > 0.0f) {
                if (bottom + *dy >= des.y) landY();
            } else if (*dy < 0.0f) {
                if (bottom + *dy <= des.y) landY();
            }
            break;
        default:
            break;
    }
    return !reached;
}

void ScrollView::autoScrollChildren(float dt) {
    const float lastTime = m_fAutoScrollAddUpTime;
    m_fAutoScrollAddUpTime += dt;
    bool going = true;
    if (m_bIsAutoScrollSpeedAttenuated) {
        // The glide ends, with no partial last step, as soon as the speed at this frame's end time
        // is zero or below.
        if (m_fAutoScrollOriginalSpeed + m_fAutoScrollAcceleration * m_fAutoScrollAddUpTime <= 0.0f) {
            going = false;
        } else {
            // The distance a linearly falling speed covers over this step.
            const float offset =
                (m_fAutoScrollOriginalSpeed + m_fAutoScrollAcceleration * (lastTime * 2.0f + dt) / 2.0f) * dt;
            // For example, speed 1000, acceleration -1000, 0.5 s elapsed and a 0.1 s frame give
            // (1000 - 1000 * 1.1 / 2) * 0.1 = 45 points.
            going = scrollChildren(offset * m_autoScrollDir.x, offset * m_autoScrollDir.y);
        }
    } else {
        // With the FLT_MAX speed of a zero-time landing, the length can overflow to infinity.
        // along keeps an unused axis at 0 rather than 0 times infinity, which is NaN.
        const float length = dt * m_fAutoScrollOriginalSpeed;
        float dx = along(m_autoScrollDir.x, length);
        float dy = along(m_autoScrollDir.y, length);
        bool notReached = true;
        // The destination cut runs before the edge clamp, so an end of the content can still
        // shorten a landing.
        if (m_bNeedCheckAutoScrollDestination) notReached = checkCustomScrollDestination(&dx, &dy);
        going = scrollChildren(dx, dy) && notReached;
    }
    // A glide that stops checks at once whether the content rests past an edge, and starts a
    // bounce if it does.
    if (!going) {
        stopAutoScrollChildren();
        checkNeedBounce();
    }
}

// Bouncing.

void ScrollView::checkBounceBoundary() {
    // Each flag is true when that edge sits inside the view and leaves a gap, and it fires the
    // matching end event. All four flags are recomputed on each call.
    m_bBottomBounceNeeded = m_pInnerContainer->getBottomInParent() > m_fBottomBoundary;
    if (m_bBottomBounceNeeded) scrollEvent(SCROLLVIEW_EVENT_SCROLL_TO_BOTTOM);
    m_bTopBounceNeeded = m_pInnerContainer->getTopInParent() < m_fTopBoundary;
    if (m_bTopBounceNeeded) scrollEvent(SCROLLVIEW_EVENT_SCROLL_TO_TOP);
    m_bRightBounceNeeded = m_pInnerContainer->getRightInParent() < m_fRightBoundary;
    if (m_bRightBounceNeeded) scrollEvent(SCROLLVIEW_EVENT_SCROLL_TO_RIGHT);
    m_bLeftBounceNeeded = m_pInnerContainer->getLeftInParent() > m_fLeftBoundary;
    if (m_bLeftBounceNeeded) scrollEvent(SCROLLVIEW_EVENT_SCROLL_TO_LEFT);
}

// Returns false when bounce is off or no edge shows a gap. Otherwise it sets the bounce direction
// and speed and returns true.
bool ScrollView::checkNeedBounce() {
    if (!m_bBounceEnabled) return false;
    checkBounceBoundary();
    if (!m_bTopBounceNeeded && !m_bBottomBounceNeeded && !m_bLeftBounceNeeded && !m_bRightBounceNeeded) return false;

    // From the content's corner (or edge) to where it belongs.
    const float left = m_pInnerContainer->getLeftInParent();
    const float right = m_pInnerContainer->getRightInParent();
    const float top = m_pInnerContainer->getTopInParent();
    const float bottom = m_pInnerContainer->getBottomInParent();
    VXPoint scrollVector;
    // A corner gap moves the content diagonally onto both edges at once. Left at 40 and top at 250
    // in a 300-high view give (-40, 50).
    if (m_bTopBounceNeeded && m_bLeftBounceNeeded) {
        scrollVector = VXPoint(m_fLeftBoundary, m_fTopBoundary) - VXPoint(left, top);
    } else if (m_bTopBounceNeeded && m_bRightBounceNeeded) {
        scrollVector = VXPoint(m_fRightBoundary, m_fTopBoundary) - VXPoint(right, top);
    } else if (m_bBottomBounceNeeded && m_bLeftBounceNeeded) {
        scrollVector = VXPoint(m_fLeftBoundary, m_fBottomBoundary) - VXPoint(left, bottom);
    } else if (m_bBottomBounceNeeded && m_bRightBounceNeeded) {
        scrollVector = VXPoint(m_fRightBoundary, m_fBottomBoundary) - VXPoint(right, bottom);
    } else if (m_bTopBounceNeeded) {
        scrollVector = VXPoint(0.0f, m_fTopBoundary - top);
    } else if (m_bBottomBounceNeeded) {
        scrollVector = VXPoint(0.0f, m_fBottomBoundary - bottom);
    } else if (m_bLeftBounceNeeded) {
        scrollVector = VXPoint(m_fLeftBoundary - left, 0.0f);
    } else {
        scrollVector = VXPoint(m_fRightBoundary - right, 0.0f);
    }
    // Every bounce takes the same time, whatever its length.
    m_fBounceOriginalSpeed = scrollVector.getLength() / kBounceTime;
    // For (-40, 50) the length is about 64, giving about 320 points per second along roughly
    // (-0.62, 0.78).
    m_bounceDir = scrollVector.normalize();
    m_bBouncing = true;
    return true;
}

// The speed is cleared together with the flags, so a later bounceChildren call stops at once.
void ScrollView::stopBounceChildren() {
    m_bBouncing = false;
    m_fBounceOriginalSpeed = 0.0f;
    m_bLeftBounceNeeded = false;
    m_bRightBounceNeeded = false;
    m_bTopBounceNeeded = false;
    m_bBottomBounceNeeded = false;
}

// Moves the content by one bounce step and returns false once either axis reaches the view's edge,
// after cutting that axis to land on it. A zero step counts as still going.
bool ScrollView::bounceScrollChildren(float dx, float dy) {
    if (dx == 0.0f && dy == 0.0f) return true;
    bool going = true;
    float realOffsetX = dx;
    float realOffsetY = dy;
    // Each test brings its own axis onto the view's edge.
    if (dx > 0.0f) {
        const float right = m_pInnerContainer->getRightInParent();
        if (right + dx >= m_fRightBoundary) {
            realOffsetX = m_fRightBoundary - right;
            scrollEvent(SCROLLVIEW_EVENT_BOUNCE_RIGHT);
            going = false;
        }
    } else if (dx < 0.0f) {
        const float left = m_pInnerContainer->getLeftInParent();
        if (left + dx <= m_fLeftBoundary) {
            realOffsetX = m_fLeftBoundary - left;
            scrollEvent(SCROLLVIEW_EVENT_BOUNCE_LEFT);
            going = false;
        }
    }
    if (dy > 0.0f) {
        const float top = m_pInnerContainer->getTopInParent();
        if (top + dy >= m_fTopBoundary) {
            realOffsetY = m_fTopBoundary - top;
            scrollEvent(SCROLLVIEW_EVENT_BOUNCE_TOP);
            going = false;
        }
    } else if (dy < 0.0f) {
        const float bottom = m_pInnerContainer->getBottomInParent();
        if (bottom + dy <= m_fBottomBoundary) {
            realOffsetY = m_fBottomBoundary - bottom;
            scrollEvent(SCROLLVIEW_EVENT_BOUNCE_BOTTOM);
            going = false;
        }
    }
    moveChildren(realOffsetX, realOffsetY);
    return going;
}

// A speed of zero or below means there is no bounce set up, so the view only clears the bounce
// state.
void ScrollView::bounceChildren(float dt) {
    if (m_fBounceOriginalSpeed <= 0.0f) {
        stopBounceChildren();
        return;
    }
    const float length = dt * m_fBounceOriginalSpeed;
    if (!bounceScrollChildren(along(m_bounceDir.x, length), along(m_bounceDir.y, length))) stopBounceChildren();
}

// Per frame.

void ScrollView::update(float dt) {
    // The glide runs before the bounce, so a glide that ends and starts a bounce moves that bounce
    // in the same frame.
    if (m_bAutoScroll) autoScrollChildren(dt);
    if (m_bBouncing) bounceChildren(dt);
    recordSlidTime(dt);
}

// Time counts only while a finger is down, and endRecordSlidAction divides the drag distance by
// it.
void ScrollView::recordSlidTime(float dt) {
    if (m_bBePressed) m_fSlidTime += dt;
}

// Dragging.

void ScrollView::startRecordSlidAction() {
    if (m_bAutoScroll) stopAutoScrollChildren();
    if (m_bBouncing) stopBounceChildren();
    m_fSlidTime = 0.0f;
}

// A release first tries a bounce. A glide starts only when no bounce is needed, inertia is on and
// the finger was down longer than 0.016 s. The speed is the press-to-release distance over that
// time, capped at 1000: 300 points up in 0.5 s gives 600 upward.
void ScrollView::endRecordSlidAction() {
    if (checkNeedBounce() || !m_bInertiaScrollEnabled) return;
    if (m_fSlidTime <= kMinSlideTime) return;
    float totalDis = 0.0f;
    VXPoint dir = VXPointZero;
    switch (m_eDirection) {
        case SCROLLVIEW_DIR_VERTICAL:
            totalDis = m_touchEndedPoint.y - m_touchBeganPoint.y;
            // A zero distance counts as up (or right). Its speed is 0, so the glide ends on its
            // first update.
            dir = totalDis < 0.0f ? SCROLLDIR_DOWN : SCROLLDIR_UP;
            break;
        case SCROLLVIEW_DIR_HORIZONTAL:
            totalDis = m_touchEndedPoint.x - m_touchBeganPoint.x;
            dir = totalDis < 0.0f ? SCROLLDIR_LEFT : SCROLLDIR_RIGHT;
            break;
        case SCROLLVIEW_DIR_BOTH: {
            const VXPoint subVector = m_touchEndedPoint - m_touchBeganPoint;
            totalDis = subVector.getLength();
            dir = subVector.normalize();
            break;
        }
        default:
            break;
    }
    const double speed = std::min(std::fabs(static_cast<double>(totalDis)) / static_cast<double>(m_fSlidTime),
                                  static_cast<double>(kAutoScrollMaxSpeed));
    startAutoScrollChildrenWithOriginalSpeed(dir, static_cast<float>(speed), true, kAutoScrollAcceleration);
    m_fSlidTime = 0.0f;
}

// Points are converted into the view's space, and the drag works on differences in that space.
void ScrollView::handlePressLogic(const VXPoint& touchPoint) {
    m_touchBeganPoint = convertToNodeSpace(touchPoint);
    m_touchMovingPoint = m_touchBeganPoint;
    startRecordSlidAction();
    m_bBePressed = true;
}

// Each move scrolls by the change since the previous point, not since the press.
void ScrollView::handleMoveLogic(const VXPoint& touchPoint) {
    m_touchMovedPoint = convertToNodeSpace(touchPoint);
    const VXPoint delta = m_touchMovedPoint - m_touchMovingPoint;
    m_touchMovingPoint = m_touchMovedPoint;
    switch (m_eDirection) {
        case SCROLLVIEW_DIR_VERTICAL: scrollChildren(0.0f, delta.y); break;
        case SCROLLVIEW_DIR_HORIZONTAL: scrollChildren(delta.x, 0.0f); break;
        case SCROLLVIEW_DIR_BOTH: scrollChildren(delta.x, delta.y); break;
        default: break;
    }
}

// m_bBePressed is cleared after the glide has started, so the time counter stops with the release.
void ScrollView::handleReleaseLogic(const VXPoint& touchPoint) {
    m_touchEndedPoint = convertToNodeSpace(touchPoint);
    endRecordSlidAction();
    m_bBePressed = false;
}

// The drag starts only when m_bHitted is set after the base call, and it starts from
// m_touchStartPos.
bool ScrollView::onTouchBegan(VXTouch* touch, VXEvent* event) {
    const bool pass = Layout::onTouchBegan(touch, event);
    if (m_bHitted) handlePressLogic(m_touchStartPos);
    return pass;
}

void ScrollView::onTouchMoved(VXTouch* touch, VXEvent* event) {
    Layout::onTouchMoved(touch, event);
    handleMoveLogic(m_touchMovePos);
}

void ScrollView::onTouchEnded(VXTouch* touch, VXEvent* event) {
    Layout::onTouchEnded(touch, event);
    handleReleaseLogic(m_touchEndPos);
}

// A cancel ends the drag at the touch's location, which can start a glide or a bounce just as a
// release does.
void ScrollView::onTouchCancelled(VXTouch* touch, VXEvent* event) {
    Layout::onTouchCancelled(touch, event);
    handleReleaseLogic(touch->getLocation());
}

void ScrollView::checkChildInfo(int handleState, Widget* sender, const VXPoint& touchPoint) {
    // A listener may drop the view's last owner (a window closing itself) in the middle.
    retain();
    interceptTouchEvent(handleState, sender, touchPoint);
    release();
}

// States 0 and 2 or 3 start and end the view's drag at once, so a press on a child already halts a
// glide. A move reaches the view only once the finger is more than m_fChildFocusCancelOffset from
// the child's start point. A start at (100, 100) and a finger at (103, 104) are exactly 5 apart,
// so the child keeps the move.
void ScrollView::interceptTouchEvent(int handleState, Widget* sender, const VXPoint& touchPoint) {
    switch (handleState) {
        case 0:
            handlePressLogic(touchPoint);
            break;
        case 1: {
            if (!sender) break;
            const float offset = (sender->getTouchStartPos() - touchPoint).getLength();
            if (offset > m_fChildFocusCancelOffset) {
                // The drag is the view's now: the widget's lift reports "canceled".
                sender->setFocused(false);
                // The first move taken over scrolls by everything since the press, because
                // m_touchMovingPoint still holds the press point. Later moves pass while the
                // finger stays beyond the threshold.
                handleMoveLogic(touchPoint);
            }
            break;
        }
        case 2:
        case 3:
            handleReleaseLogic(touchPoint);
            break;
        default:
            break;
    }
}

// Cloning.

Widget* ScrollView::createCloneInstance() { return ScrollView::create(); }

void ScrollView::copyClonedWidgetChildren(Widget* model) { Layout::copyClonedWidgetChildren(model); }

// A model that is not a scroll view is ignored, base properties included. The content size is set
// before the direction, so its edge-keeping shift follows this view's current direction.
void ScrollView::copySpecialProperties(Widget* widget) {
    ScrollView* model = dynamic_cast<ScrollView*>(widget);
    if (!model) return;
    Layout::copySpecialProperties(widget);
    setInnerContainerSize(model->getInnerContainerSize());
    setDirection(model->m_eDirection);
    setBounceEnabled(model->m_bBounceEnabled);
    setInertiaScrollEnabled(model->m_bInertiaScrollEnabled);
}

}  // namespace ui
}  // namespace vexa
