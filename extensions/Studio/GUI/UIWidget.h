// The base of every UI element: a node with a size of its own (in points or as a share of its
// parent's), widget children beside plain nodes, a name, tags, enabled/bright/pressed looks,
// one touch listener, per-kind layout parameters, and cloning of a whole subtree.
#ifndef VEXA_EXTENSIONS_STUDIO_GUI_UIWIDGET_H
#define VEXA_EXTENSIONS_STUDIO_GUI_UIWIDGET_H

#include <string>

#include "Studio/GUI/UILayoutParameter.h"
#include "base_nodes/VXNode.h"
#include "foundation/VXArray.h"
#include "foundation/VXDictionary.h"

namespace vexa {

class VXTouch;
class VXEvent;

namespace ui {

typedef enum : int {
    BRIGHT_NONE = -1,
    BRIGHT_NORMAL = 0,
    BRIGHT_HIGHLIGHT = 1,
} BrightStyle;

typedef enum : int {
    SIZE_ABSOLUTE = 0,
    SIZE_PERCENT = 1,
} SizeType;

typedef enum : int {
    POSITION_ABSOLUTE = 0,
    POSITION_PERCENT = 1,
} PositionType;

typedef enum : int {
    TOUCH_EVENT_BEGAN = 0,
    TOUCH_EVENT_MOVED = 1,
    /** Lifted while the finger was over the widget. */
    TOUCH_EVENT_ENDED = 2,
    /** Lifted after the finger left the widget, or cancelled. */
    TOUCH_EVENT_CANCELED = 3,
} TouchEventType;

/** How an image setter's name is read. */
typedef enum : int {
    /** An image file path. */
    UI_TEX_TYPE_LOCAL = 0,
    /** The name of a frame already in the sprite-frame cache. */
    UI_TEX_TYPE_PLIST = 1,
} TextureResType;

/** The touch listener: a member function of the target, called with the widget and the event. */
typedef void (VXObject::*SEL_TouchEvent)(VXObject* sender, TouchEventType type);
typedef SEL_TouchEvent TouchEventSelector;
#define toucheventselector(_SELECTOR) static_cast<::vexa::ui::SEL_TouchEvent>(&_SELECTOR)

class TouchGroup;

/**
 * The effective size (getSize) is the custom size, or the renderer's content size while the
 * widget ignores its custom size. Percent sizes and positions follow the parent's size: on
 * entering the running scene, and whenever a parent's size changes. The widget-children array
 * holds widgets only, in drawing order once drawn; plain nodes (renderers, decorations) are node
 * children listed apart. A disabled widget is neither drawn nor touched; visibility only hides.
 *
 * Subclasses specialise it through the virtual hooks below (initRenderer, onSizeChanged, the
 * three press-state hooks, the texture colour and flip hooks, getVirtualRenderer, the clone
 * trio); containers also override hitTest, getLayoutSize and checkChildInfo.
 */
class Widget : public VXNodeRGBA {
public:
    Widget();
    virtual ~Widget();

    /** A new autoreleased widget, or null when init fails. */
    static Widget* create();
    /** Containers, initRenderer, the normal look, ignore size on, anchor (0.5, 0.5). */
    virtual bool init();

    // Node operations the widget refines.

    /** Keeps the position percent in step while running inside a widget parent. */
    virtual void setPosition(const VXPoint& pos);
    using VXNode::setPosition;
    /** The effective size. */
    virtual const VXSize& getContentSize();
    virtual void addChild(VXNode* child);
    virtual void addChild(VXNode* child, int zOrder);
    /** Adds a widget child. A node that is not a widget is kept as a plain node (addNode). */
    virtual void addChild(VXNode* child, int zOrder, int tag);
    /** The first widget child with the tag, or null. */
    virtual VXNode* getChildByTag(int tag);
    /** The widget children (not the plain nodes). */
    virtual VXArray* getChildren();
    virtual unsigned int getChildrenCount() const;
    virtual void removeFromParent();
    virtual void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(VXNode* child);
    virtual void removeChild(VXNode* child, bool cleanup);
    using VXNode::removeChildByTag;
    virtual void removeChildByTag(int tag, bool cleanup);
    /** Removes the widget children; plain nodes stay. */
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    /** Sorts the node children and, when they were reordered, the widget children alike. */
    virtual void sortAllChildren();
    /** Settles size and position against the parent first. */
    virtual void onEnter();
    /** Stops the per-frame update. */
    virtual void onExit();
    /** Draws only while enabled. */
    virtual void visit();
    virtual unsigned char getOpacity();
    virtual void setOpacity(unsigned char opacity);
    virtual const vxColor3B& getColor();
    virtual void setColor(const vxColor3B& color);

    // The widget's own operations, in the order subclasses rely on.

    /** Passed down to every widget child. */
    virtual void setEnabled(bool enabled);
    virtual void setTouchEnabled(bool enabled);
    /** The first direct widget child of that name (exact bytes), or null. */
    virtual Widget* getChildByName(const char* name);
    virtual void addNode(VXNode* node);
    virtual void addNode(VXNode* node, int zOrder);
    /** Adds a plain node: a node child that is not a widget child. */
    virtual void addNode(VXNode* node, int zOrder, int tag);
    virtual VXNode* getNodeByTag(int tag);
    virtual VXArray* getNodes();
    virtual void removeNode(VXNode* node);
    virtual void removeNodeByTag(int tag);
    virtual void removeAllNodes();
    virtual void setFlipX(bool flipX);
    virtual bool isFlipX();
    virtual void setFlipY(bool flipY);
    virtual bool isFlipY();
    /** A descendant's touch in state 0 began, 1 moved or 2 ended; climbs to the root unless a
     *  container takes it. */
    virtual void checkChildInfo(int handleState, Widget* sender, const VXPoint& touchPoint);
    virtual void setSize(const VXSize& size);
    virtual void setSizePercent(const VXPoint& percent);
    /** The size that the children's percentages refer to. */
    virtual const VXSize& getLayoutSize();
    /** The point (GL coordinates) lies in the widget's rectangle, edges included. */
    virtual bool hitTest(const VXPoint& pt);
    virtual bool onTouchBegan(VXTouch* touch, VXEvent* event);
    virtual void onTouchMoved(VXTouch* touch, VXEvent* event);
    virtual void onTouchEnded(VXTouch* touch, VXEvent* event);
    virtual void onTouchCancelled(VXTouch* touch, VXEvent* event);
    /** True: the size follows getContentSize; false: the custom size. */
    virtual void ignoreContentAdaptWithSize(bool ignore);
    /** The main renderer node (the widget itself here). */
    virtual VXNode* getVirtualRenderer();
    virtual std::string getDescription() const;
    virtual VXDictionary* getScriptObjectDict() const;
    /** Retained. */
    virtual void setScriptObjectDict(VXDictionary* dict);

protected:
    /** Re-settles every widget child; subclasses call it first, then refit their renderers. */
    virtual void onSizeChanged();
    virtual void initRenderer();
    virtual void onPressStateChangedToNormal();
    virtual void onPressStateChangedToPressed();
    virtual void onPressStateChangedToDisabled();
    virtual void updateTextureColor();
    virtual void updateTextureOpacity();
    virtual void updateTextureRGBA();
    virtual void updateFlippedX();
    virtual void updateFlippedY();
    /** A new autoreleased widget of this object's class. */
    virtual Widget* createCloneInstance();
    /** Copies the subclass's own settings from the model. */
    virtual void copySpecialProperties(Widget* model);
    /** Adds a clone of each of the model's widget children. */
    virtual void copyClonedWidgetChildren(Widget* model);

public:
    // Identity and state.
    void setName(const char* name);
    const char* getName() const;
    void setActionTag(int tag);
    int getActionTag() const;
    /** 0 plain widget, 1 container. */
    int getWidgetType() const;
    bool isEnabled() const;
    void setBright(bool bright);
    bool isBright() const;
    void setBrightStyle(BrightStyle style);
    void setFocused(bool focused);
    bool isFocused() const;
    bool isTouchEnabled() const;

    // Geometry.
    const VXSize& getSize() const;
    const VXSize& getCustomSize() const;
    const VXPoint& getSizePercent() const;
    void setSizeType(SizeType type);
    SizeType getSizeType() const;
    void setPositionPercent(const VXPoint& percent);
    const VXPoint& getPositionPercent() const;
    void setPositionType(PositionType type);
    PositionType getPositionType() const;
    bool isIgnoreContentAdaptWithSize() const;
    /** Size and position against the parent's layout size (or the node parent's content size). */
    void updateSizeAndPosition();
    void updateSizeAndPosition(const VXSize& parentSize);
    /** Sets the anchor point again so that subclasses re-apply it to their renderers. */
    void updateAnchorPoint();
    float getLeftInParent();
    float getBottomInParent();
    float getRightInParent();
    float getTopInParent();
    /** The parent when it is a widget, else null. */
    Widget* getWidgetParent();

    // Layout parameters, one per kind.
    /** Replaces the one of the same kind; null is ignored. */
    void setLayoutParameter(LayoutParameter* parameter);
    LayoutParameter* getLayoutParameter(LayoutParameterType type);

    // Touch.
    /** Replaces the listener; the target is not retained. */
    void addTouchEventListener(VXObject* target, SEL_TouchEvent selector);
    /** Where the last touch-down on this enabled, touch-enabled widget was (GL coordinates). */
    const VXPoint& getTouchStartPos() const;
    const VXPoint& getTouchMovePos() const;
    const VXPoint& getTouchEndPos() const;
    /** Every clipping layout above the widget contains the point. */
    bool clippingParentAreaContainPoint(const VXPoint& pt);

    // Cloning.
    /** A new autoreleased copy of this widget and its widget subtree (no listener, no plain
     *  nodes, no script dictionary). */
    Widget* clone();
    void copyProperties(Widget* model);

protected:
    /** The node initialisation, the three containers, initRenderer and the normal look: what
     *  every init shares before its size and anchor settings. */
    bool initWidget();
    /** The widget parent's layout size, else the node parent's content size. */
    VXSize parentLayoutSize();
    /** The widget parent's size, else the node parent's content size. */
    VXSize parentSize();

    void pushDownEvent();
    void moveEvent();
    void releaseUpEvent();
    void cancelUpEvent();

    /** Colour, opacity or both onto a renderer that has the colour interface. */
    void updateColorToRenderer(VXNode* renderer);
    void updateOpacityToRenderer(VXNode* renderer);
    void updateRGBAToRenderer(VXNode* renderer);

    bool m_bEnabled;
    bool m_bBright;
    bool m_bTouchEnabled;
    bool m_bTouchPassedEnabled;
    bool m_bFocus;
    BrightStyle m_eBrightStyle;
    VXPoint m_touchStartPos;
    VXPoint m_touchMovePos;
    VXPoint m_touchEndPos;
    VXObject* m_pTouchEventListener;
    SEL_TouchEvent m_pfnTouchEventSelector;
    std::string m_strName;
    int m_nWidgetType;
    int m_nActionTag;
    VXSize m_size;
    VXSize m_customSize;
    bool m_bIgnoreSize;
    bool m_bAffectByClipping;
    SizeType m_eSizeType;
    VXPoint m_sizePercent;
    PositionType m_ePositionType;
    VXPoint m_positionPercent;
    bool m_bReorderWidgetChildDirty;
    bool m_bHitted;
    VXArray* m_pWidgetChildren;
    VXDictionary* m_pLayoutParameterDictionary;
    VXArray* m_pNodes;
    vxColor3B m_color;
    unsigned char m_nOpacity;
    bool m_bFlipX;
    bool m_bFlipY;
    VXDictionary* m_pScriptObjectDict;

    friend class TouchGroup;
};

}  // namespace ui
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_GUI_UIWIDGET_H
