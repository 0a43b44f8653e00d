// A layout that shows one of several full-size pages at a time, side by side in a horizontal
// strip that a drag moves and that turns to the next or previous page on release.
#ifndef VEXA_EXTENSIONS_STUDIO_GUI_UIPAGEVIEW_H
#define VEXA_EXTENSIONS_STUDIO_GUI_UIPAGEVIEW_H

#include "Studio/GUI/UILayout.h"
#include "Studio/GUI/UIScrollInterface.h"
#include "Studio/Reader/ObjectFactory.h"

namespace vexa {
namespace ui {

typedef enum : int {
    /** A page turn, or a slide back to the same page, has ended. */
    PAGEVIEW_EVENT_TURNING = 0,
} PageViewEventType;

typedef enum : int {
    PAGEVIEW_TOUCHLEFT = 0,
    PAGEVIEW_TOUCHRIGHT = 1,
} PVTouchDir;

typedef void (VXObject::*SEL_PageViewEvent)(VXObject* sender, PageViewEventType type);
#define pagevieweventselector(_SELECTOR) static_cast<::vexa::ui::SEL_PageViewEvent>(&_SELECTOR)

/**
 * Pages are layouts of the view's size; at rest page i stands at x = (i - current) * width. A
 * drag never moves the first page's left edge right of the view's left, nor the last page's
 * right edge left of the view's right. On release the view turns when the current page has moved
 * by half the width or more, and otherwise slides back, in 0.2 s either way; the slide advances
 * in the per-frame update, which runs while the view is in the running scene.
 *
 * A widget on a page keeps its touch for taps; once its finger has moved more than 5 points
 * sideways the view takes the drag over and the widget's lift reports "canceled".
 *
 * Children added with addChild are not pages: the view neither moves nor sizes them.
 */
class PageView : public Layout, public UIScrollInterface {
public:
    PageView();
    virtual ~PageView();

    static PageView* create();
    /** create(), for the class-name factory. */
    static VXObject* createInstance();
    /** The class's registration with the object factory under its own name. */
    static extension::ObjectFactory::TInfo Type;
    /** Clipping on, touch on. */
    virtual bool init();
    virtual void update(float dt);
    /** Starts the per-frame update. */
    virtual void onEnter();

    using Layout::removeChild;
    /** A page leaves the pages as well; the current index stays on a page. */
    virtual void removeChild(VXNode* child, bool cleanup);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);

    /** Every report of a descendant goes to interceptTouchEvent and climbs no further. */
    virtual void checkChildInfo(int handleState, Widget* sender, const VXPoint& touchPoint);
    virtual bool onTouchBegan(VXTouch* touch, VXEvent* event);
    virtual void onTouchMoved(VXTouch* touch, VXEvent* event);
    virtual void onTouchEnded(VXTouch* touch, VXEvent* event);
    virtual void onTouchCancelled(VXTouch* touch, VXEvent* event);
    virtual std::string getDescription() const;

    virtual void setClippingEnabled(bool enabled);
    /** The view places its pages itself: the type stays absolute. */
    virtual void setLayoutType(LayoutType type);
    virtual LayoutType getLayoutType() const;
    virtual void doLayout();

    virtual void handlePressLogic(const VXPoint& touchPoint);
    virtual void handleMoveLogic(const VXPoint& touchPoint);
    virtual void handleReleaseLogic(const VXPoint& touchPoint);
    virtual void interceptTouchEvent(int handleState, Widget* sender, const VXPoint& touchPoint);
    /** Moves the strip, stopped by its end in the direction of the last drag step; false when
     *  the end stopped it. */
    virtual bool scrollPages(float offset);

    /** Appends a page, sized to the view, right of the last. Null, a widget that is not a
     *  container, a page already held and a widget that has another parent are refused. */
    void addPage(Layout* page);
    VXArray* getPages();
    /** Slides to the page in 0.2 s; an index outside the pages is ignored. */
    void scrollToPage(int index);
    int getCurrentPageIndex() const;
    /** Replaces the listener; the target is not retained. */
    void addEventListenerPageView(VXObject* target, SEL_PageViewEvent selector);

protected:
    virtual void onSizeChanged();
    virtual Widget* createCloneInstance();
    virtual void copySpecialProperties(Widget* model);
    virtual void copyClonedWidgetChildren(Widget* model);

    void movePages(float offset);
    /** First and last page from the array; the current index kept on a page. */
    void updateBoundaryPages();
    void pageTurningEvent();

    int m_nCurPageIdx;
    VXArray* m_pPages;
    PVTouchDir m_eTouchMoveDir;
    float m_fTouchStartLocation;
    float m_fTouchMoveStartLocation;
    VXPoint m_movePagePoint;
    Widget* m_pLeftChild;
    Widget* m_pRightChild;
    float m_fLeftBoundary;
    float m_fRightBoundary;
    bool m_bIsAutoScrolling;
    float m_fAutoScrollDistance;
    float m_fAutoScrollSpeed;
    int m_nAutoScrollDir;
    float m_fChildFocusCancelOffset;
    VXObject* m_pPageViewEventListener;
    SEL_PageViewEvent m_pfnPageViewEventSelector;
};

}  // namespace ui
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_GUI_UIPAGEVIEW_H
