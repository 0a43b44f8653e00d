/*
 * Shows a horizontal strip of page layouts, each the view's size, placed side by side so that page
 * i sits at (i - current) × width. Drags move every page by the finger's sideways travel, clamped
 * at the first and last page. On release, a page moved past half the width turns; otherwise it
 * settles back. A turn is animated from update, which steps the strip toward the target over
 * kPageTurnTime seconds and then notifies the listener. Touches that begin on a page's descendant
 * are taken over once they travel sideways beyond m_fChildFocusCancelOffset.
 */
#include "Studio/GUI/UIPageView.h"

#include <cmath>

#include "platform/VXCommon.h"
#include "touch_dispatcher/VXTouch.h"

namespace vexa {
namespace ui {

namespace {

// A turn takes this many seconds whatever its distance, since speed is distance divided by this
// time.
const double kPageTurnTime = 0.2;

}  // namespace

// A child's touch is taken over after more than 5 points of sideways travel.
PageView::PageView()
    : m_nCurPageIdx(0),
      m_pPages(nullptr),
      m_eTouchMoveDir(PAGEVIEW_TOUCHLEFT),
      m_fTouchStartLocation(0.0f),
      m_fTouchMoveStartLocation(0.0f),
      m_movePagePoint(VXPointZero),
      m_pLeftChild(nullptr),
      m_pRightChild(nullptr),
      m_fLeftBoundary(0.0f),
      m_fRightBoundary(0.0f),
      m_bIsAutoScrolling(false),
      m_fAutoScrollDistance(0.0f),
      m_fAutoScrollSpeed(0.0f),
      m_nAutoScrollDir(0),
      m_fChildFocusCancelOffset(5.0f),
      m_pPageViewEventListener(nullptr),
      m_pfnPageViewEventSelector(nullptr) {}

PageView::~PageView() {
    // The listener was stored without a retain, so only the pointers are cleared; the pages array
    // is released to balance the retain in init.
    m_pPageViewEventListener = nullptr;
    m_pfnPageViewEventSelector = nullptr;
    if (m_pPages) {
        m_pPages->removeAllObjects();
        m_pPages->release();
    }
}

PageView* PageView::create() {
    PageView* view = new PageView();
    if (view->init()) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

extension::ObjectFactory::TInfo PageView::Type("PageView", &PageView::createInstance);

VXObject* PageView::createInstance() { return create(); }

bool PageView::init() {
    if (!Layout::init()) return false;
    m_pPages = VXArray::create();
    m_pPages->retain();
    // Clipping hides the neighbouring pages laid out beyond the view's edges.
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

void PageView::onEnter() {
    Layout::onEnter();
    // update drives the animated turns, so it is scheduled once the view enters.
    scheduleUpdate();
}

std::string PageView::getDescription() const { return "PageView"; }

// Pages.

void PageView::addPage(Layout* page) {
    // Null, a widget whose type is not 1, and a page already in the array are all ignored.
    if (!page || page->getWidgetType() != 1 || m_pPages->containsObject(page)) return;
    // The pages array and the children must stay in step.
    if (page->getParent()) {
        VXLog("PageView::addPage: refused \"%s\", which already has a parent", page->getName());
        return;
    }
    const VXSize& viewSize = m_size;
    // Each page is sized to fill the view.
    if (!page->getSize().equals(viewSize)) page->setSize(viewSize);
    const int count = static_cast<int>(m_pPages->count());
    // The page is placed by its offset from the current page: with width 320, current page 0 and
    // two pages present, the new page goes to x 640.
    page->setPosition(VXPoint(viewSize.width * static_cast<float>(count - m_nCurPageIdx), 0.0f));
    m_pPages->addObject(page);
    addChild(page);
    // The new page becomes the right end used for clamping.
    updateBoundaryPages();
}

VXArray* PageView::getPages() { return m_pPages; }

int PageView::getCurrentPageIndex() const { return m_nCurPageIdx; }

void PageView::updateBoundaryPages() {
    const int count = m_pPages ? static_cast<int>(m_pPages->count()) : 0;
    if (count <= 0) {
        m_pLeftChild = nullptr;
        m_pRightChild = nullptr;
        m_nCurPageIdx = 0;
        return;
    }
    m_pLeftChild = static_cast<Widget*>(m_pPages->objectAtIndex(0));
    m_pRightChild = static_cast<Widget*>(m_pPages->objectAtIndex(static_cast<unsigned int>(count - 1)));
    // Clamps the current index after pages were removed.
    if (m_nCurPageIdx >= count) m_nCurPageIdx = count - 1;
}

void PageView::removeChild(VXNode* child, bool cleanup) {
    // Membership is checked before removal, since the page is out of the array afterwards.
    const bool page = child && m_pPages && m_pPages->containsObject(child);
    if (page) m_pPages->removeObject(child);
    Layout::removeChild(child, cleanup);
    if (page) updateBoundaryPages();
}

void PageView::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void PageView::removeAllChildrenWithCleanup(bool cleanup) {
    // The pages array is emptied before the base class removes the children.
    if (m_pPages) m_pPages->removeAllObjects();
    Layout::removeAllChildrenWithCleanup(cleanup);
    updateBoundaryPages();
}

// Settings.

void PageView::setClippingEnabled(bool enabled) { Layout::setClippingEnabled(enabled); }

// The layout type is ignored because pages are positioned by hand.
void PageView::setLayoutType(LayoutType type) { VX_UNUSED_PARAM(type); }

LayoutType PageView::getLayoutType() const { return LAYOUT_ABSOLUTE; }

void PageView::doLayout() {
    // Only clears the dirty flag, since pages place themselves.
    if (!m_bDoLayoutDirty) return;
    m_bDoLayoutDirty = false;
}

void PageView::addEventListenerPageView(VXObject* target, SEL_PageViewEvent selector) {
    m_pPageViewEventListener = target;
    m_pfnPageViewEventSelector = selector;
}

void PageView::pageTurningEvent() {
    if (m_pPageViewEventListener && m_pfnPageViewEventSelector) {
        (m_pPageViewEventListener->*m_pfnPageViewEventSelector)(this, PAGEVIEW_EVENT_TURNING);
    }
}

// Size.

void PageView::onSizeChanged() {
    Layout::onSizeChanged();
    // The right boundary follows the view's right edge, while the left boundary stays at 0.
    m_fRightBoundary = m_size.width;
    if (!m_pPages) return;
    const int count = static_cast<int>(m_pPages->count());
    for (int i = 0; i < count; i++) {
        static_cast<Widget*>(m_pPages->objectAtIndex(static_cast<unsigned int>(i)))->setSize(m_size);
    }
    if (count <= 0) {
        m_nCurPageIdx = 0;
    } else if (m_nCurPageIdx >= count) {
        m_nCurPageIdx = count - 1;
    }
    for (int i = 0; i < count; i++) {
        Widget* page = static_cast<Widget*>(m_pPages->objectAtIndex(static_cast<unsigned int>(i)));
        // Pages are re-laid relative to the current page: with width 300 and current page 2, page
        // 0 goes to x -600.
        page->setPosition(VXPoint(static_cast<float>(i - m_nCurPageIdx) * m_size.width, 0.0f));
    }
}

// Sliding.

void PageView::scrollToPage(int index) {
    // Out-of-range indices are ignored.
    if (index < 0 || index >= static_cast<int>(m_pPages->count())) return;
    m_nCurPageIdx = index;
    Widget* page = static_cast<Widget*>(m_pPages->objectAtIndex(static_cast<unsigned int>(index)));
    // This is the distance that brings the page to x 0: a page at x 320 gives -320.
    m_fAutoScrollDistance = -page->getPosition().x;
    // For example, 320 / 0.2 gives 1600 points per second.
    m_fAutoScrollSpeed = static_cast<float>(std::fabs(static_cast<double>(m_fAutoScrollDistance)) / kPageTurnTime);
    // Direction 1 moves the strip right (positive distance); direction 0 moves it left.
    m_nAutoScrollDir = m_fAutoScrollDistance > 0.0f ? 1 : 0;
    m_bIsAutoScrolling = true;
}

void PageView::update(float dt) {
    if (!m_bIsAutoScrolling) return;
    float step = m_fAutoScrollSpeed * dt;
    if (m_nAutoScrollDir == 0) {
        // Moving left, the distance is negative and rises toward 0, and the last step is cut to
        // what remains so the page lands exactly at 0. A distance of -100 with steps of 40 goes to
        // -60, then -20, then a last step of 20.
        if (m_fAutoScrollDistance + step >= 0.0f) {
            step = -m_fAutoScrollDistance;
            m_fAutoScrollDistance = 0.0f;
            m_bIsAutoScrolling = false;
        } else {
            m_fAutoScrollDistance += step;
        }
        scrollPages(-step);
    } else {
        // Moving right mirrors this: the distance falls toward 0 and the last step is cut to what
        // remains.
        if (m_fAutoScrollDistance - step <= 0.0f) {
            step = m_fAutoScrollDistance;
            m_fAutoScrollDistance = 0.0f;
            m_bIsAutoScrolling = false;
        } else {
            m_fAutoScrollDistance -= step;
        }
        scrollPages(step);
    }
    // The listener hears the turn only once the animation has finished.
    if (!m_bIsAutoScrolling) pageTurningEvent();
}

void PageView::movePages(float offset) {
    const unsigned int count = m_pPages->count();
    for (unsigned int i = 0; i < count; i++) {
        Widget* page = static_cast<Widget*>(m_pPages->objectAtIndex(i));
        // Only x changes; m_movePagePoint keeps the last page's new position.
        m_movePagePoint = VXPoint(page->getPosition().x + offset, page->getPosition().y);
        page->setPosition(m_movePagePoint);
    }
}

bool PageView::scrollPages(float offset) {
    // With no pages or no ends, nothing moves.
    if (m_pPages->count() == 0 || !m_pLeftChild || !m_pRightChild) return false;
    switch (m_eTouchMoveDir) {
        case PAGEVIEW_TOUCHLEFT:
            // Moving left, the last page's right edge may not pass inside the right boundary. An
            // overshooting move is replaced by one that puts the edge exactly on the boundary, and
            // false is returned.
            if (m_pRightChild->getRightInParent() + offset <= m_fRightBoundary) {
                movePages(m_fRightBoundary - m_pRightChild->getRightInParent());
                return false;
            }
            break;
        case PAGEVIEW_TOUCHRIGHT:
            // Moving right, the first page's left edge may not pass the left boundary; this
            // mirrors the left case.
            if (m_pLeftChild->getLeftInParent() + offset >= m_fLeftBoundary) {
                movePages(m_fLeftBoundary - m_pLeftChild->getLeftInParent());
                return false;
            }
            break;
        default:
            break;
    }
    movePages(offset);
    return true;
}

// Dragging.

void PageView::handlePressLogic(const VXPoint& touchPoint) {
    const VXPoint nsp = convertToNodeSpace(touchPoint);
    // The start position and the moving reference begin at the same node-space x.
    m_fTouchStartLocation = nsp.x;
    m_fTouchMoveStartLocation = nsp.x;
}

void PageView::handleMoveLogic(const VXPoint& touchPoint) {
    const VXPoint nsp = convertToNodeSpace(touchPoint);
    // The offset is measured from the previous move, not from touch-down, so each move shifts the
    // strip by its own increment.
    const float offset = nsp.x - m_fTouchMoveStartLocation;
    m_fTouchMoveStartLocation = nsp.x;
    // A zero offset keeps the previous direction.
    if (offset < 0.0f) {
        m_eTouchMoveDir = PAGEVIEW_TOUCHLEFT;
    } else if (offset > 0.0f) {
        m_eTouchMoveDir = PAGEVIEW_TOUCHRIGHT;
    }
    scrollPages(offset);
}

void PageView::handleReleaseLogic(const VXPoint& touchPoint) {
    VX_UNUSED_PARAM(touchPoint);
    const int count = static_cast<int>(m_pPages->count());
    if (count <= 0) return;
    // Only the current page's offset decides the outcome; the touch point plays no part.
    Widget* page = static_cast<Widget*>(m_pPages->objectAtIndex(static_cast<unsigned int>(m_nCurPageIdx)));
    const float location = page->getPosition().x;
    const float boundary = m_size.width / 2.0f;
    // Half the width turns the page; the ends put the strip back at once.
    if (location <= -boundary) {
        if (m_nCurPageIdx >= count - 1) {
            scrollPages(-location);
        } else {
            scrollToPage(m_nCurPageIdx + 1);
        }
    } else if (location >= boundary) {
        if (m_nCurPageIdx <= 0) {
            scrollPages(-location);
        } else {
            scrollToPage(m_nCurPageIdx - 1);
        }
    } else {
        // A page moved less than half the width settles back, animated.
        scrollToPage(m_nCurPageIdx);
    }
}

bool PageView::onTouchBegan(VXTouch* touch, VXEvent* event) {
    const bool pass = Layout::onTouchBegan(touch, event);
    // The start is recorded only when the touch hit this view.
    if (m_bHitted) handlePressLogic(touch->getLocation());
    return pass;
}

void PageView::onTouchMoved(VXTouch* touch, VXEvent* event) {
    VX_UNUSED_PARAM(event);
    // The focus is left as the touch-down set it.
    m_touchMovePos = touch->getLocation();
    handleMoveLogic(m_touchMovePos);
    // Reports the move as state 1 to the parent widget so an enclosing view can take it over.
    if (Widget* parent = getWidgetParent()) parent->checkChildInfo(1, this, m_touchMovePos);
    moveEvent();
}

void PageView::onTouchEnded(VXTouch* touch, VXEvent* event) {
    Layout::onTouchEnded(touch, event);
    handleReleaseLogic(m_touchEndPos);
}

void PageView::onTouchCancelled(VXTouch* touch, VXEvent* event) {
    Layout::onTouchCancelled(touch, event);
    handleReleaseLogic(touch->getLocation());
}

void PageView::checkChildInfo(int handleState, Widget* sender, const VXPoint& touchPoint) {
    // Touches reported by descendants go through the same interception as this view's own.
    interceptTouchEvent(handleState, sender, touchPoint);
}

void PageView::interceptTouchEvent(int handleState, Widget* sender, const VXPoint& touchPoint) {
    switch (handleState) {
        case 0:
            // State 0 is press, 1 is move and 2 is release.
            handlePressLogic(touchPoint);
            break;
        case 1: {
            if (!sender) break;
            // Only sideways travel takes the touch over.
            const float offset = std::fabs(sender->getTouchStartPos().x - touchPoint.x);
            if (offset > m_fChildFocusCancelOffset) {
                sender->setFocused(false);
                handleMoveLogic(touchPoint);
            }
            break;
        }
        case 2:
            handleReleaseLogic(touchPoint);
            break;
        default:
            break;
    }
}

// Cloning.

Widget* PageView::createCloneInstance() { return PageView::create(); }

void PageView::copySpecialProperties(Widget* widget) {
    // A model that is not a PageView copies nothing.
    if (!dynamic_cast<PageView*>(widget)) return;
    Layout::copySpecialProperties(widget);
}

void PageView::copyClonedWidgetChildren(Widget* model) {
    PageView* pageModel = dynamic_cast<PageView*>(model);
    if (!pageModel) return;
    VXArray* pages = pageModel->getPages();
    const unsigned int count = pages->count();
    for (unsigned int i = 0; i < count; i++) {
        // Each clone goes through addPage, which resizes and positions it; a clone that is not a
        // Layout becomes null and is refused.
        addPage(dynamic_cast<Layout*>(static_cast<Widget*>(pages->objectAtIndex(i))->clone()));
    }
}

}  // namespace ui
}  // namespace vexa
