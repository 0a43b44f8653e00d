// A layout that shows a window onto larger content: the content lives in an inner container
// that a drag moves, that glides on after a flick, springs back from past an end, and that
// programs can scroll to a horizontal percentage.
#ifndef VEXA_EXTENSIONS_STUDIO_GUI_UISCROLLVIEW_H
#define VEXA_EXTENSIONS_STUDIO_GUI_UISCROLLVIEW_H

#include "Studio/GUI/UILayout.h"
#include "Studio/GUI/UIScrollInnerContainer.h"
#include "Studio/GUI/UIScrollInterface.h"
#include "Studio/Reader/ObjectFactory.h"

namespace vexa {
namespace ui {

typedef enum : int {
    SCROLLVIEW_DIR_NONE = 0,
    SCROLLVIEW_DIR_VERTICAL = 1,
    SCROLLVIEW_DIR_HORIZONTAL = 2,
    SCROLLVIEW_DIR_BOTH = 3,
} SCROLLVIEW_DIR;

typedef enum : int {
    SCROLLVIEW_EVENT_SCROLL_TO_TOP = 0,
    SCROLLVIEW_EVENT_SCROLL_TO_BOTTOM = 1,
    SCROLLVIEW_EVENT_SCROLL_TO_LEFT = 2,
    SCROLLVIEW_EVENT_SCROLL_TO_RIGHT = 3,
    /** At the start of every scroll step, before the content moves. */
    SCROLLVIEW_EVENT_SCROLLING = 4,
    SCROLLVIEW_EVENT_BOUNCE_TOP = 5,
    SCROLLVIEW_EVENT_BOUNCE_BOTTOM = 6,
    SCROLLVIEW_EVENT_BOUNCE_LEFT = 7,
    SCROLLVIEW_EVENT_BOUNCE_RIGHT = 8,
} ScrollViewEventType;

typedef void (VXObject::*SEL_ScrollViewEvent)(VXObject* sender, ScrollViewEventType type);
#define scrollvieweventselector(_SELECTOR) static_cast<::vexa::ui::SEL_ScrollViewEvent>(&_SELECTOR)

/**
 * Every child operation (children and plain nodes) works on the inner container, which is
 * reached only through getInnerContainer. Positions and limits are in the scroll view's node
 * space; the inner container's position is its lower left corner.
 *
 * A descendant widget that takes a touch keeps it for taps; once its finger has moved more than
 * 5 points from where it went down, the scroll view takes the drag over and the widget loses its
 * focus, so its lift reports "canceled".
 *
 * The glide after a release, the bounce and scrollToPercentHorizontal advance in the per-frame
 * update, which runs while the scroll view is in the running scene.
 */
class ScrollView : public Layout, public UIScrollInterface {
public:
    ScrollView();
    virtual ~ScrollView();

    static ScrollView* create();
    /** create(), for the class-name factory. */
    static VXObject* createInstance();
    /** The class's registration with the object factory under its own name. */
    static extension::ObjectFactory::TInfo Type;
    /** Touch on, stencil clipping on, the inner container's touch off. */
    virtual bool init();
    virtual void update(float dt);
    /** Starts the per-frame update. */
    virtual void onEnter();

    // Children and plain nodes: the inner container's.
    using Layout::addChild;
    virtual void addChild(VXNode* child, int zOrder, int tag);
    virtual VXNode* getChildByTag(int tag);
    virtual VXArray* getChildren();
    virtual unsigned int getChildrenCount() const;
    using Layout::removeChild;
    virtual void removeChild(VXNode* child, bool cleanup);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual Widget* getChildByName(const char* name);
    using Layout::addNode;
    virtual void addNode(VXNode* node, int zOrder, int tag);
    virtual VXNode* getNodeByTag(int tag);
    virtual VXArray* getNodes();
    virtual void removeNode(VXNode* node);
    virtual void removeNodeByTag(int tag);
    virtual void removeAllNodes();

    /** Every report of a descendant goes to interceptTouchEvent and climbs no further. */
    virtual void checkChildInfo(int handleState, Widget* sender, const VXPoint& touchPoint);
    virtual bool onTouchBegan(VXTouch* touch, VXEvent* event);
    virtual void onTouchMoved(VXTouch* touch, VXEvent* event);
    virtual void onTouchEnded(VXTouch* touch, VXEvent* event);
    virtual void onTouchCancelled(VXTouch* touch, VXEvent* event);
    virtual std::string getDescription() const;

    virtual void setClippingEnabled(bool enabled);
    /** The inner container's arrangement. */
    virtual void setLayoutType(LayoutType type);
    virtual LayoutType getLayoutType() const;
    /** The inner container arranges the children; this only clears the dirty flag. */
    virtual void doLayout();

    virtual void setDirection(SCROLLVIEW_DIR dir);
    SCROLLVIEW_DIR getDirection() const;
    /** One scroll step, clamped at the limits; false when an edge stopped it. */
    virtual bool scrollChildren(float dx, float dy);

    virtual void handlePressLogic(const VXPoint& touchPoint);
    virtual void handleMoveLogic(const VXPoint& touchPoint);
    virtual void handleReleaseLogic(const VXPoint& touchPoint);
    virtual void interceptTouchEvent(int handleState, Widget* sender, const VXPoint& touchPoint);

    /** With bouncing, the content may be dragged a third of the view past an end and springs
     *  back in 0.2 s. */
    void setBounceEnabled(bool enabled);
    bool isBounceEnabled() const;
    /** Whether a release glides on. */
    void setInertiaScrollEnabled(bool enabled);
    bool isInertiaScrollEnabled() const;

    /** Never smaller than the view; keeps the content's top edge (and, when it is at or left of
     *  the view's right edge, its right edge) in place. */
    void setInnerContainerSize(const VXSize& size);
    const VXSize& getInnerContainerSize() const;
    Layout* getInnerContainer() const;

    /** 0 shows the left end, 100 the right end; a time of 0 or less lands at the next update. */
    void scrollToPercentHorizontal(float percent, float time, bool attenuated);

    /** Replaces the listener; the target is not retained. */
    void addEventListenerScrollView(VXObject* target, SEL_ScrollViewEvent selector);

protected:
    virtual void onSizeChanged();
    virtual void initRenderer();
    virtual Widget* createCloneInstance();
    virtual void copySpecialProperties(Widget* model);
    virtual void copyClonedWidgetChildren(Widget* model);
    /** At a release: a bounce, or a glide whose speed the drag gives. */
    virtual void endRecordSlidAction();

    void moveChildren(float dx, float dy);
    void autoScrollChildren(float dt);
    void bounceChildren(float dt);
    bool checkNeedBounce();
    void checkBounceBoundary();
    bool bounceScrollChildren(float dx, float dy);
    void startAutoScrollChildrenWithOriginalSpeed(const VXPoint& dir, float speed, bool attenuated,
                                                  float acceleration);
    void startAutoScrollChildrenWithDestination(const VXPoint& des, float time, bool attenuated);
    /** Clamps the step to the destination; false when it reaches it. */
    bool checkCustomScrollDestination(float* dx, float* dy);
    void stopAutoScrollChildren();
    void stopBounceChildren();
    void startRecordSlidAction();
    void recordSlidTime(float dt);
    void scrollEvent(ScrollViewEventType type);

    ScrollInnerContainer* m_pInnerContainer;
    SCROLLVIEW_DIR m_eDirection;
    VXPoint m_touchBeganPoint;
    VXPoint m_touchMovedPoint;
    VXPoint m_touchEndedPoint;
    VXPoint m_touchMovingPoint;
    VXPoint m_autoScrollDir;
    float m_fTopBoundary;
    float m_fBottomBoundary;
    float m_fLeftBoundary;
    float m_fRightBoundary;
    float m_fBounceTopBoundary;
    float m_fBounceBottomBoundary;
    float m_fBounceLeftBoundary;
    float m_fBounceRightBoundary;
    bool m_bAutoScroll;
    float m_fAutoScrollAddUpTime;
    float m_fAutoScrollOriginalSpeed;
    float m_fAutoScrollAcceleration;
    bool m_bIsAutoScrollSpeedAttenuated;
    bool m_bNeedCheckAutoScrollDestination;
    VXPoint m_autoScrollDestination;
    bool m_bBePressed;
    float m_fSlidTime;
    VXPoint m_moveChildPoint;
    float m_fChildFocusCancelOffset;
    bool m_bLeftBounceNeeded;
    bool m_bTopBounceNeeded;
    bool m_bRightBounceNeeded;
    bool m_bBottomBounceNeeded;
    bool m_bBounceEnabled;
    bool m_bBouncing;
    VXPoint m_bounceDir;
    float m_fBounceOriginalSpeed;
    bool m_bInertiaScrollEnabled;
    VXObject* m_pScrollViewEventListener;
    SEL_ScrollViewEvent m_pfnScrollViewEventSelector;
};

}  // namespace ui
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_GUI_UISCROLLVIEW_H
