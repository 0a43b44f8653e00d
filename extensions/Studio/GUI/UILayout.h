// The container widget: a rectangle of its size with an optional background (colour, gradient,
// image), optional clipping of its content (stencil or scissor), and an arrangement of its
// widget children (absolute, vertical, horizontal or relative).
#ifndef VEXA_EXTENSIONS_STUDIO_GUI_UILAYOUT_H
#define VEXA_EXTENSIONS_STUDIO_GUI_UILAYOUT_H

#include <string>

#include "Studio/GUI/UIWidget.h"
#include "platform/VXGL.h"
#include "Studio/Reader/ObjectFactory.h"

namespace vexa {

class VXDrawNode;
class VXLayerColor;
class VXLayerGradient;

namespace ui {

typedef enum : int {
    LAYOUT_COLOR_NONE = 0,
    LAYOUT_COLOR_SOLID = 1,
    LAYOUT_COLOR_GRADIENT = 2,
} LayoutBackGroundColorType;

typedef enum : int {
    LAYOUT_ABSOLUTE = 0,
    LAYOUT_LINEAR_VERTICAL = 1,
    LAYOUT_LINEAR_HORIZONTAL = 2,
    LAYOUT_RELATIVE = 3,
} LayoutType;

typedef enum : int {
    LAYOUT_CLIPPING_STENCIL = 0,
    LAYOUT_CLIPPING_SCISSOR = 1,
} LayoutClippingType;

/**
 * A layout is sized by its custom size and anchored at its bottom-left corner, so its node
 * space is its own rectangle. Drawing order inside it: the colour or gradient layer (z -2), the
 * background image (z -1), then children and plain nodes. The background nodes are node children
 * only, unseen by widget searches and removals.
 *
 * Children are arranged lazily: adding or removing one, a size change, a new layout type or
 * entering the scene marks the layout dirty, and the next draw arranges.
 *
 * Stencil clipping takes one bit of the stencil buffer per nesting level, shared with the
 * engine's clipping nodes; without a free bit a layout draws within the clips around it only.
 * The scissor rectangle is computed on the first scissor-clipped draw after entering or after a
 * size change, and reused until then.
 */
class Layout : public Widget {
public:
    Layout();
    virtual ~Layout();

    static Layout* create();
    /** create(), for the class-name factory. */
    static VXObject* createInstance();
    /** The class's registration with the object factory under its own name. */
    static extension::ObjectFactory::TInfo Type;
    /** Widget set-up with ignore size off, size (0, 0) and anchor (0, 0). */
    virtual bool init();

    using Widget::addChild;
    /** Gives the child the layout parameter the layout type needs, when it lacks it. */
    virtual void addChild(VXNode* child, int zOrder, int tag);
    virtual void removeChild(VXNode* child, bool cleanup);
    using Widget::removeChild;
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    /** Sorts, then arranges the children when dirty. */
    virtual void sortAllChildren();
    virtual void onEnter();
    virtual void onExit();
    virtual void visit();
    /** The layout's rectangle in its own space, edges included. */
    virtual bool hitTest(const VXPoint& pt);
    virtual std::string getDescription() const;

    virtual void setClippingEnabled(bool enabled);
    virtual bool isClippingEnabled();
    virtual void setLayoutType(LayoutType type);
    virtual LayoutType getLayoutType() const;
    /** Arranges the widget children when the layout is dirty. */
    virtual void doLayout();

    // Background.
    void setBackGroundColorType(LayoutBackGroundColorType type);
    LayoutBackGroundColorType getBackGroundColorType() const;
    void setBackGroundColor(const vxColor3B& color);
    const vxColor3B& getBackGroundColor() const;
    void setBackGroundColor(const vxColor3B& startColor, const vxColor3B& endColor);
    const vxColor3B& getBackGroundStartColor() const;
    const vxColor3B& getBackGroundEndColor() const;
    /** For the colour and the gradient layer. */
    void setBackGroundColorOpacity(GLubyte opacity);
    GLubyte getBackGroundColorOpacity() const;
    void setBackGroundColorVector(const VXPoint& vector);
    const VXPoint& getBackGroundColorVector() const;
    /** A null or empty name is ignored. */
    void setBackGroundImage(const char* fileName, TextureResType texType = UI_TEX_TYPE_LOCAL);
    /** Replaces the image renderer and reloads the image and insets. */
    void setBackGroundImageScale9Enabled(bool enabled);
    bool isBackGroundImageScale9Enabled() const;
    void setBackGroundImageCapInsets(const VXRect& capInsets);
    const VXRect& getBackGroundImageCapInsets() const;
    void setBackGroundImageColor(const vxColor3B& color);
    const vxColor3B& getBackGroundImageColor() const;
    void setBackGroundImageOpacity(GLubyte opacity);
    GLubyte getBackGroundImageOpacity() const;
    /** The image renderer's content size after the last load. */
    const VXSize& getBackGroundImageTextureSize() const;

    // Clipping.
    void setClippingType(LayoutClippingType type);
    LayoutClippingType getClippingType() const;
    /** The cached scissor rectangle in points, computed again when dirty. */
    const VXRect& getClippingRect();
    /** Redraws the stencil shape over the layout's own size while stencil clipping is on. */
    void setStencilClippingSize(const VXSize& size);

    /** Gives `child` a default parameter of the kind the layout type reads, when it has none. */
    void supplyTheLayoutParameterLackToChild(Widget* child);

protected:
    virtual void onSizeChanged();
    virtual Widget* createCloneInstance();
    virtual void copySpecialProperties(Widget* model);
    virtual void copyClonedWidgetChildren(Widget* model);

    void stencilClippingVisit();
    void scissorClippingVisit();
    void addBackGroundImage();
    void updateBackGroundImageColor();
    void updateBackGroundImageOpacity();
    void updateBackGroundImageRGBA();
    void doLinearVertical();
    void doLinearHorizontal();
    void doRelative();

    bool m_bClippingEnabled;
    bool m_bBackGroundScale9Enabled;
    VXNode* m_pBackGroundImage;
    std::string m_strBackGroundImageFileName;
    VXRect m_backGroundImageCapInsets;
    LayoutBackGroundColorType m_colorType;
    TextureResType m_eBGImageTexType;
    VXLayerColor* m_pColorRender;
    VXLayerGradient* m_pGradientRender;
    vxColor3B m_cColor;
    vxColor3B m_gStartColor;
    vxColor3B m_gEndColor;
    VXPoint m_alongVector;
    GLubyte m_nCOpacity;
    VXSize m_backGroundImageTextureSize;
    LayoutType m_eLayoutType;
    LayoutClippingType m_eClippingType;
    VXDrawNode* m_pClippingStencil;
    bool m_bHandleScissor;
    VXRect m_clippingRect;
    Layout* m_pClippingParent;
    bool m_bDoLayoutDirty;
    bool m_bClippingRectDirty;
    vxColor3B m_backGroundImageColor;
    GLubyte m_nBackGroundImageOpacity;
};

}  // namespace ui
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_GUI_UILAYOUT_H
