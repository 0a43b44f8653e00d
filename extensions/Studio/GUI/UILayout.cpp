/*
 * A widget container that draws a background (a solid or gradient colour layer, plus an image that
 * may be nine-sliced), clips its children by stencil or scissor, and places children by linear or
 * relative rules. Adding, removing or re-typing children, resizing, and entering the scene only
 * set m_bDoLayoutDirty. Arrangement runs from sortAllChildren through doLayout, which clears the
 * flag. Children get a parameter of the matching kind when added or re-typed. The clipping
 * rectangle is cached and bounded by the enclosing clipping layouts. Stencil clipping shares the
 * global stencil layer counter with nested clips.
 */
#include "Studio/GUI/UILayout.h"

#include "GUI/VXControlExtension/VXScale9Sprite.h"
#include "Studio/GUI/UIHelper.h"
#include "Studio/GUI/UILinearLayoutParameter.h"
#include "Studio/GUI/UIRelativeLayoutParameter.h"
#include "VXDirector.h"
#include "draw_nodes/VXDrawNode.h"
#include "draw_nodes/VXDrawingPrimitives.h"
#include "layers_scenes_transitions_nodes/VXLayer.h"
#include "misc_nodes/VXClippingNode.h"
#include "platform/VXCommon.h"
#include "platform/VXEGLViewProtocol.h"
#include "sprite_nodes/VXSprite.h"
#include "vmath/vmGLMatrix.h"

namespace vexa {
namespace ui {

using extension::VXScale9Sprite;

namespace {

// Background nodes: below every child, and tagged as nobody's.
const int kBackGroundColorZ = -2;
// At -1, the image draws over the colour layer at -2.
const int kBackGroundImageZ = -1;
const int kBackGroundTag = -1;

}  // namespace

Layout::Layout()
    : m_bClippingEnabled(false),
      m_bBackGroundScale9Enabled(false),
      m_pBackGroundImage(nullptr),
      m_backGroundImageCapInsets(VXRectZero),
      m_colorType(LAYOUT_COLOR_NONE),
      m_eBGImageTexType(UI_TEX_TYPE_LOCAL),
      m_pColorRender(nullptr),
      m_pGradientRender(nullptr),
      m_cColor(vxWHITE),
      m_gStartColor(vxWHITE),
      m_gEndColor(vxWHITE),
      m_alongVector(VXPoint(0.0f, -1.0f)),
      m_nCOpacity(255),
      m_backGroundImageTextureSize(VXSizeZero),
      m_eLayoutType(LAYOUT_ABSOLUTE),
      m_eClippingType(LAYOUT_CLIPPING_STENCIL),
      m_pClippingStencil(nullptr),
      m_bHandleScissor(false),
      m_clippingRect(VXRectZero),
      m_pClippingParent(nullptr),
      m_bDoLayoutDirty(true),
      m_bClippingRectDirty(true),
      m_backGroundImageColor(vxWHITE),
      m_nBackGroundImageOpacity(255) {
    m_nWidgetType = 1;
}

// Only the stencil node is retained by hand, in setClippingEnabled; the background nodes are held
// as children.
Layout::~Layout() { VX_SAFE_RELEASE(m_pClippingStencil); }

Layout* Layout::create() {
    Layout* layout = new Layout();
    if (layout->init()) {
        layout->autorelease();
        return layout;
    }
    delete layout;
    return nullptr;
}

extension::ObjectFactory::TInfo Layout::Type("Layout", &Layout::createInstance);

VXObject* Layout::createInstance() { return create(); }

bool Layout::init() {
    if (!initWidget()) return false;
    // A layout keeps the size it is given instead of one taken from content. It starts at 0×0 and
    // is anchored at its bottom-left corner.
    ignoreContentAdaptWithSize(false);
    setSize(VXSizeZero);
    setAnchorPoint(VXPointZero);
    return true;
}

std::string Layout::getDescription() const { return "Layout"; }

// Children.

void Layout::addChild(VXNode* child, int zOrder, int tag) {
    // A non-widget child gives a null cast and gets no parameter. The parameter is supplied before
    // the child joins the list.
    supplyTheLayoutParameterLackToChild(dynamic_cast<Widget*>(child));
    Widget::addChild(child, zOrder, tag);
    m_bDoLayoutDirty = true;
}

void Layout::removeChild(VXNode* child, bool cleanup) {
    Widget::removeChild(child, cleanup);
    m_bDoLayoutDirty = true;
}

void Layout::removeAllChildren() {
    Widget::removeAllChildren();
    m_bDoLayoutDirty = true;
}

void Layout::removeAllChildrenWithCleanup(bool cleanup) {
    Widget::removeAllChildrenWithCleanup(cleanup);
    m_bDoLayoutDirty = true;
}

// Only fills a gap: a child that already has a parameter of the needed kind keeps it, and absolute
// layouts add none.
void Layout::supplyTheLayoutParameterLackToChild(Widget* child) {
    if (!child) return;
    switch (m_eLayoutType) {
        case LAYOUT_LINEAR_VERTICAL:
        case LAYOUT_LINEAR_HORIZONTAL:
            if (!dynamic_cast<LinearLayoutParameter*>(child->getLayoutParameter(LAYOUT_PARAMETER_LINEAR))) {
                child->setLayoutParameter(LinearLayoutParameter::create());
            }
            break;
        case LAYOUT_RELATIVE:
            if (!dynamic_cast<RelativeLayoutParameter*>(child->getLayoutParameter(LAYOUT_PARAMETER_RELATIVE))) {
                child->setLayoutParameter(RelativeLayoutParameter::create());
            }
            break;
        default:
            break;
    }
}

void Layout::setLayoutType(LayoutType type) {
    m_eLayoutType = type;
    VXArray* children = getChildren();
    // A null children array counts as empty.
    const unsigned int count = children ? children->count() : 0;
    for (unsigned int i = 0; i < count; i++) {
        supplyTheLayoutParameterLackToChild(static_cast<Widget*>(children->objectAtIndex(i)));
    }
    m_bDoLayoutDirty = true;
}

LayoutType Layout::getLayoutType() const { return m_eLayoutType; }

// Arrangement runs after the base sort, so children are placed in sorted order. doLayout does
// nothing unless something has marked the layout dirty.
void Layout::sortAllChildren() {
    Widget::sortAllChildren();
    doLayout();
}

// Size, life cycle, hit test.

void Layout::onSizeChanged() {
    Widget::onSizeChanged();
    setContentSize(m_size);
    // The stencil rectangle, image, colour and gradient are resized now. The clip rectangle and
    // the arrangement are only marked here, and are rebuilt on the next getClippingRect and
    // doLayout.
    setStencilClippingSize(m_size);
    m_bDoLayoutDirty = true;
    m_bClippingRectDirty = true;
    if (m_pBackGroundImage) {
        // The image is centred: a 300×200 layout puts it at (150, 100). Only a nine-slice image is
        // resized; a plain sprite keeps its texture size.
        m_pBackGroundImage->setPosition(VXPoint(m_size.width / 2.0f, m_size.height / 2.0f));
        if (m_bBackGroundScale9Enabled) static_cast<VXScale9Sprite*>(m_pBackGroundImage)->setPreferredSize(m_size);
    }
    if (m_pColorRender) m_pColorRender->setContentSize(m_size);
    if (m_pGradientRender) m_pGradientRender->setContentSize(m_size);
}

void Layout::onEnter() {
    Widget::onEnter();
    // The stencil node is not a child, so entering and exiting must be forwarded to it by hand.
    if (m_pClippingStencil) m_pClippingStencil->onEnter();
    // The world position may differ after entering under a parent, so both caches are invalidated.
    m_bDoLayoutDirty = true;
    m_bClippingRectDirty = true;
}

void Layout::onExit() {
    Widget::onExit();
    if (m_pClippingStencil) m_pClippingStencil->onExit();
}

bool Layout::hitTest(const VXPoint& pt) {
    // The point is compared in node space against the widget size, so the test follows the node's
    // transform. Points on the edges count as hits.
    const VXPoint nsp = convertToNodeSpace(pt);
    return nsp.x >= 0.0f && nsp.x <= m_size.width && nsp.y >= 0.0f && nsp.y <= m_size.height;
}

// Drawing and clipping.

void Layout::visit() {
    // A disabled layout draws neither itself nor its children.
    if (!m_bEnabled) return;
    if (!m_bClippingEnabled) {
        VXNode::visit();
        return;
    }
    switch (m_eClippingType) {
        case LAYOUT_CLIPPING_STENCIL: stencilClippingVisit(); break;
        case LAYOUT_CLIPPING_SCISSOR: scissorClippingVisit(); break;
        default: VXNode::visit(); break;
    }
}

bool Layout::isClippingEnabled() { return m_bClippingEnabled; }

void Layout::setClippingEnabled(bool enabled) {
    // A repeated value returns early, so the stencil node is never created twice or released
    // twice.
    if (enabled == m_bClippingEnabled) return;
    m_bClippingEnabled = enabled;
    // Scissor clipping needs no node, so for it only the flag changes.
    if (m_eClippingType != LAYOUT_CLIPPING_STENCIL) return;
    if (enabled) {
        // Without a current context the query leaves the last value read.
        GLint bits = g_sStencilBits;
        glGetIntegerv(GL_STENCIL_BITS, &bits);
        // g_sStencilBits is shared: stencilClippingVisit reads it to decide whether a stencil bit
        // is free.
        g_sStencilBits = bits;
        m_pClippingStencil = VXDrawNode::create();
        // A layout already on the scene must enter the new node itself, because onEnter will not
        // run again.
        if (m_bRunning) m_pClippingStencil->onEnter();
        // The node is retained because it is not a child; the destructor and the disable branch
        // release it.
        m_pClippingStencil->retain();
        setStencilClippingSize(m_size);
    } else {
        if (m_bRunning) m_pClippingStencil->onExit();
        m_pClippingStencil->release();
        m_pClippingStencil = nullptr;
    }
}

void Layout::setClippingType(LayoutClippingType type) {
    if (type == m_eClippingType) return;
    // Clipping is switched off and back on around the type change, so the stencil node is dropped
    // or created to suit the new type while the enabled state is kept. Example: going from enabled
    // stencil to scissor releases the node and creates none.
    const bool clippingEnabled = m_bClippingEnabled;
    setClippingEnabled(false);
    m_eClippingType = type;
    setClippingEnabled(clippingEnabled);
}

LayoutClippingType Layout::getClippingType() const { return m_eClippingType; }

void Layout::setStencilClippingSize(const VXSize& size) {
    VX_UNUSED_PARAM(size);
    // The rectangle spans (0,0) to m_size in the layout's own space, and it is drawn only while a
    // stencil node exists.
    if (!m_bClippingEnabled || m_eClippingType != LAYOUT_CLIPPING_STENCIL || !m_pClippingStencil) return;
    VXPoint rect[4] = {VXPointZero, VXPoint(m_size.width, 0.0f), VXPoint(m_size.width, m_size.height),
                       VXPoint(0.0f, m_size.height)};
    // The colour never shows, because the stencil function is GL_NEVER while this shape draws. Its
    // pixels only change stencil bits.
    const vxColor4F green = vxc4f(0, 1, 0, 1);
    m_pClippingStencil->clear();
    m_pClippingStencil->drawPolygon(rect, 4, green, 0, green);
}

void Layout::stencilClippingVisit() {
    // Drawing falls back to unclipped when there is no visible stencil node or no stencil bits in
    // the framebuffer.
    if (!m_pClippingStencil || !m_pClippingStencil->isVisible() || g_sStencilBits < 1) {
        VXNode::visit();
        return;
    }
    // Every bit is held by an enclosing clip: draw within theirs only.
    if (g_nStencilLayer + 1 == g_sStencilBits) {
        VXNode::visit();
        return;
    }

    // Each nested stencil layout takes the next bit: the outermost uses bit 0, the one inside it
    // bit 1, and so on.
    g_nStencilLayer++;
    const GLint mask = 1 << g_nStencilLayer;
    // Example: layer 2 gives a mask of 4 (binary 100) and a maskLayerLe of 7 (binary 111), meaning
    // this bit and every bit below it.
    const GLint maskLayerLe = mask | (mask - 1);

    // Every stencil and depth setting changed below is saved here and restored after the children
    // draw, so enclosing clips find their own state intact.
    const GLboolean currentStencilEnabled = glIsEnabled(GL_STENCIL_TEST);
    GLint currentStencilWriteMask = ~0;
    GLint currentStencilFunc = GL_ALWAYS;
    GLint currentStencilRef = 0;
    GLint currentStencilValueMask = ~0;
    GLint currentStencilFail = GL_KEEP;
    GLint currentStencilPassDepthFail = GL_KEEP;
    GLint currentStencilPassDepthPass = GL_KEEP;
    GLboolean currentDepthWriteMask = GL_TRUE;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &currentStencilWriteMask);
    glGetIntegerv(GL_STENCIL_FUNC, &currentStencilFunc);
    glGetIntegerv(GL_STENCIL_REF, &currentStencilRef);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &currentStencilValueMask);
    glGetIntegerv(GL_STENCIL_FAIL, &currentStencilFail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &currentStencilPassDepthFail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &currentStencilPassDepthPass);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &currentDepthWriteMask);

    glEnable(GL_STENCIL_TEST);
    // Writes are limited to this layout's bit, which leaves the bits of enclosing clips untouched.
    glStencilMask(static_cast<GLuint>(mask));
    // With depth writes off, the mask shapes leave the depth buffer unchanged.
    glDepthMask(GL_FALSE);

    // Clear this layout's bit over the whole frame: a clip-space rectangle that fails everywhere.
    glStencilFunc(GL_NEVER, mask, static_cast<GLuint>(mask));
    glStencilOp(GL_ZERO, GL_KEEP, GL_KEEP);
    // Identity projection and modelview make the rectangle from (-1,-1) to (1,1) cover the whole
    // viewport. Both matrices are pushed and popped so the scene's transforms return afterwards.
    vmGLMatrixMode(VM_GL_PROJECTION);
    vmGLPushMatrix();
    vmGLLoadIdentity();
    vmGLMatrixMode(VM_GL_MODELVIEW);
    vmGLPushMatrix();
    vmGLLoadIdentity();
    vxDrawSolidRect(VXPoint(-1, -1), VXPoint(1, 1), vxc4f(1, 1, 1, 1));
    vmGLMatrixMode(VM_GL_PROJECTION);
    vmGLPopMatrix();
    vmGLMatrixMode(VM_GL_MODELVIEW);
    vmGLPopMatrix();

    // The stencil shape sets the bit inside the layout's rectangle.
    glStencilFunc(GL_NEVER, mask, static_cast<GLuint>(mask));
    // With GL_NEVER every fragment fails, and GL_REPLACE writes the reference value, masked to
    // this bit, wherever the shape covers.
    glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
    vmGLPushMatrix();
    // This layout's own node transform is applied, so the shape drawn in local coordinates lands
    // on the layout's place on screen.
    transform();
    m_pClippingStencil->visit();
    vmGLPopMatrix();

    // Depth writes return to their saved setting before the children draw.
    glDepthMask(currentDepthWriteMask);
    // Drawn only where this bit and every lower one are set.
    glStencilFunc(GL_EQUAL, maskLayerLe, static_cast<GLuint>(maskLayerLe));
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);

    // Nested layouts drawn in this call run their own clipping with g_nStencilLayer already
    // raised, so they take the next bit.
    VXNode::visit();

    glStencilFunc(static_cast<GLenum>(currentStencilFunc), currentStencilRef,
                  static_cast<GLuint>(currentStencilValueMask));
    glStencilOp(static_cast<GLenum>(currentStencilFail), static_cast<GLenum>(currentStencilPassDepthFail),
                static_cast<GLenum>(currentStencilPassDepthPass));
    glStencilMask(static_cast<GLuint>(currentStencilWriteMask));
    if (!currentStencilEnabled) glDisable(GL_STENCIL_TEST);

    // The layer is lowered after the state is restored, so a sibling clip reuses this bit.
    g_nStencilLayer--;
}

void Layout::scissorClippingVisit() {
    const VXRect clippingRect = getClippingRect();
    // getClippingRect has just set m_bHandleScissor. When an enclosing scissor layout owns the
    // test, this one only sets its rectangle.
    if (m_bHandleScissor) glEnable(GL_SCISSOR_TEST);
    // Without an OpenGL view, no rectangle is set.
    if (VXEGLViewProtocol* view = VXDirector::sharedDirector()->getOpenGLView()) {
        view->setScissorInPoints(clippingRect.origin.x, clippingRect.origin.y, clippingRect.size.width,
                                 clippingRect.size.height);
    }
    VXNode::visit();
    if (m_bHandleScissor) glDisable(GL_SCISSOR_TEST);
}

const VXRect& Layout::getClippingRect() {
    // The rectangle is recomputed only after onSizeChanged or onEnter sets the dirty flag.
    if (!m_bClippingRectDirty) return m_clippingRect;

    m_bHandleScissor = true;
    const VXPoint worldPos = convertToWorldSpace(VXPointZero);
    const VXAffineTransform t = nodeToWorldTransform();
    // Width and height use the x and y scale terms of the world transform; for example, a 100×50
    // layout under a total scale of 2 clips 200×100.
    const float scissorWidth = m_size.width * t.a;
    const float scissorHeight = m_size.height * t.d;

    // The nearest clipping layout above; an enclosing scissor layout owns the scissor test.
    m_pClippingParent = nullptr;
    // The walk goes up through Layout ancestors only, and ends at the first parent that is not a
    // Layout.
    for (Layout* parent = dynamic_cast<Layout*>(getParent()); parent;
         parent = dynamic_cast<Layout*>(parent->getParent())) {
        if (!parent->isClippingEnabled()) continue;
        // The nearest clipping ancestor of either type bounds this rectangle. The walk goes on
        // only to learn whether any scissor ancestor exists.
        if (!m_pClippingParent) m_pClippingParent = parent;
        if (parent->m_eClippingType == LAYOUT_CLIPPING_SCISSOR) {
            m_bHandleScissor = false;
            break;
        }
    }

    float finalX = worldPos.x - scissorWidth * m_obAnchorPoint.x;
    float finalY = worldPos.y - scissorHeight * m_obAnchorPoint.y;
    float finalWidth = scissorWidth;
    float finalHeight = scissorHeight;
    if (m_pClippingParent) {
        // Fetched through getClippingRect, so a dirty parent is recomputed first, and so on up the
        // chain.
        const VXRect parentRect = m_pClippingParent->getClippingRect();
        // The rectangle is clamped to the parent's on each side. Example with anchor (0,0): a
        // parent of (0,0,100,100) and this layout at x -20 with width 50 give x 0 and width 30.
        const float leftOffset = worldPos.x - parentRect.origin.x;
        if (leftOffset < 0.0f) {
            finalX = parentRect.origin.x;
            finalWidth += leftOffset;
        }
        const float rightOffset = (worldPos.x + scissorWidth) - (parentRect.origin.x + parentRect.size.width);
        if (rightOffset > 0.0f) finalWidth -= rightOffset;
        const float topOffset = (worldPos.y + scissorHeight) - (parentRect.origin.y + parentRect.size.height);
        if (topOffset > 0.0f) finalHeight -= topOffset;
        const float bottomOffset = worldPos.y - parentRect.origin.y;
        if (bottomOffset < 0.0f) {
            finalY = parentRect.origin.y;
            finalHeight += bottomOffset;
        }
        // A layout wholly outside its parent ends with zero width or height, which clips
        // everything.
        if (finalWidth < 0.0f) finalWidth = 0.0f;
        if (finalHeight < 0.0f) finalHeight = 0.0f;
    }
    m_clippingRect = VXRect(finalX, finalY, finalWidth, finalHeight);
    m_bClippingRectDirty = false;
    return m_clippingRect;
}

// Background colour.

void Layout::setBackGroundColorType(LayoutBackGroundColorType type) {
    // The same type returns early, so the current layer and its settings stay.
    if (m_colorType == type) return;
    // The old type's layer is removed before the new one is made, and leaving NONE removes
    // whichever layers exist.
    switch (m_colorType) {
        case LAYOUT_COLOR_NONE:
            if (m_pColorRender) {
                VXNode::removeChild(m_pColorRender, true);
                m_pColorRender = nullptr;
            }
            if (m_pGradientRender) {
                VXNode::removeChild(m_pGradientRender, true);
                m_pGradientRender = nullptr;
            }
            break;
        case LAYOUT_COLOR_SOLID:
            if (m_pColorRender) {
                VXNode::removeChild(m_pColorRender, true);
                m_pColorRender = nullptr;
            }
            break;
        case LAYOUT_COLOR_GRADIENT:
            if (m_pGradientRender) {
                VXNode::removeChild(m_pGradientRender, true);
                m_pGradientRender = nullptr;
            }
            break;
        default:
            break;
    }
    m_colorType = type;
    switch (m_colorType) {
        case LAYOUT_COLOR_SOLID:
            m_pColorRender = VXLayerColor::create();
            // The new layer takes the stored size, opacity and colours, so values set while
            // another type was active apply now.
            m_pColorRender->setContentSize(m_size);
            m_pColorRender->setOpacity(m_nCOpacity);
            m_pColorRender->setColor(m_cColor);
            // Added through VXNode::addChild, which bypasses this class's addChild. So background
            // layers get no layout parameter and do not mark the layout dirty.
            VXNode::addChild(m_pColorRender, kBackGroundColorZ, kBackGroundTag);
            break;
        case LAYOUT_COLOR_GRADIENT:
            m_pGradientRender = VXLayerGradient::create();
            m_pGradientRender->setContentSize(m_size);
            m_pGradientRender->setOpacity(m_nCOpacity);
            m_pGradientRender->setStartColor(m_gStartColor);
            m_pGradientRender->setEndColor(m_gEndColor);
            m_pGradientRender->setVector(m_alongVector);
            VXNode::addChild(m_pGradientRender, kBackGroundColorZ, kBackGroundTag);
            break;
        default:
            break;
    }
}

LayoutBackGroundColorType Layout::getBackGroundColorType() const { return m_colorType; }

// The colour is stored even without a solid layer, and a layer created later by
// setBackGroundColorType picks it up.
void Layout::setBackGroundColor(const vxColor3B& color) {
    m_cColor = color;
    if (m_pColorRender) m_pColorRender->setColor(color);
}

const vxColor3B& Layout::getBackGroundColor() const { return m_cColor; }

// Both gradient colours are stored even without a gradient layer, to be used when one is created.
void Layout::setBackGroundColor(const vxColor3B& startColor, const vxColor3B& endColor) {
    m_gStartColor = startColor;
    if (m_pGradientRender) m_pGradientRender->setStartColor(startColor);
    m_gEndColor = endColor;
    if (m_pGradientRender) m_pGradientRender->setEndColor(endColor);
}

const vxColor3B& Layout::getBackGroundStartColor() const { return m_gStartColor; }

const vxColor3B& Layout::getBackGroundEndColor() const { return m_gEndColor; }

// One opacity value serves both layer kinds, and only the layer of the current type is updated.
void Layout::setBackGroundColorOpacity(GLubyte opacity) {
    m_nCOpacity = opacity;
    switch (m_colorType) {
        case LAYOUT_COLOR_SOLID:
            if (m_pColorRender) m_pColorRender->setOpacity(opacity);
            break;
        case LAYOUT_COLOR_GRADIENT:
            if (m_pGradientRender) m_pGradientRender->setOpacity(opacity);
            break;
        default:
            break;
    }
}

GLubyte Layout::getBackGroundColorOpacity() const { return m_nCOpacity; }

void Layout::setBackGroundColorVector(const VXPoint& vector) {
    m_alongVector = vector;
    if (m_pGradientRender) m_pGradientRender->setVector(vector);
}

const VXPoint& Layout::getBackGroundColorVector() const { return m_alongVector; }

// Background image.

void Layout::addBackGroundImage() {
    // The image kind follows the nine-slice flag. The caller must have removed or never made a
    // previous image, because the pointer is overwritten.
    if (m_bBackGroundScale9Enabled) {
        VXScale9Sprite* renderer = VXScale9Sprite::create();
        renderer->setPreferredSize(m_size);
        m_pBackGroundImage = renderer;
    } else {
        m_pBackGroundImage = VXSprite::create();
    }
    // Added as a plain node, like the colour layers, so it gets no layout parameter.
    VXNode::addChild(m_pBackGroundImage, kBackGroundImageZ, kBackGroundTag);
    m_pBackGroundImage->setPosition(VXPoint(m_size.width / 2.0f, m_size.height / 2.0f));
}

void Layout::setBackGroundImage(const char* fileName, TextureResType texType) {
    // A null or empty name returns before any image node is created.
    if (!fileName || fileName[0] == '\0') return;
    // A copy first: the caller may pass the stored name itself.
    const std::string name(fileName);
    if (!m_pBackGroundImage) addBackGroundImage();
    m_strBackGroundImageFileName = name;
    m_eBGImageTexType = texType;
    if (m_bBackGroundScale9Enabled) {
        VXScale9Sprite* renderer = static_cast<VXScale9Sprite*>(m_pBackGroundImage);
        switch (texType) {
            // UI_TEX_TYPE_LOCAL loads from a file and UI_TEX_TYPE_PLIST loads by sprite frame
            // name. Any other type leaves the node as it was.
            case UI_TEX_TYPE_LOCAL: renderer->initWithFile(name.c_str()); break;
            case UI_TEX_TYPE_PLIST: renderer->initWithSpriteFrameName(name.c_str()); break;
            default: break;
        }
        renderer->setPreferredSize(m_size);
    } else {
        VXSprite* renderer = static_cast<VXSprite*>(m_pBackGroundImage);
        switch (texType) {
            case UI_TEX_TYPE_LOCAL: renderer->initWithFile(name.c_str()); break;
            case UI_TEX_TYPE_PLIST: renderer->initWithSpriteFrameName(name.c_str()); break;
            default: break;
        }
    }
    m_backGroundImageTextureSize = m_pBackGroundImage->getContentSize();
    m_pBackGroundImage->setPosition(VXPoint(m_size.width / 2.0f, m_size.height / 2.0f));
    // The stored colour and opacity are applied to the newly loaded image.
    updateBackGroundImageRGBA();
}

void Layout::setBackGroundImageScale9Enabled(bool enabled) {
    if (m_bBackGroundScale9Enabled == enabled) return;
    // The old image is discarded because the two node kinds differ. The new one reloads the stored
    // file name, type and cap insets.
    if (m_pBackGroundImage) {
        VXNode::removeChild(m_pBackGroundImage, true);
        m_pBackGroundImage = nullptr;
    }
    m_bBackGroundScale9Enabled = enabled;
    // An image node is made even with no stored file name; setBackGroundImage then returns on the
    // empty name and the node stays empty.
    addBackGroundImage();
    setBackGroundImage(m_strBackGroundImageFileName.c_str(), m_eBGImageTexType);
    setBackGroundImageCapInsets(m_backGroundImageCapInsets);
}

bool Layout::isBackGroundImageScale9Enabled() const { return m_bBackGroundScale9Enabled; }

void Layout::setBackGroundImageCapInsets(const VXRect& capInsets) {
    // Insets are stored even without nine-slice, so turning it on later applies them.
    m_backGroundImageCapInsets = capInsets;
    if (m_bBackGroundScale9Enabled && m_pBackGroundImage) {
        static_cast<VXScale9Sprite*>(m_pBackGroundImage)->setCapInsets(capInsets);
    }
}

const VXRect& Layout::getBackGroundImageCapInsets() const { return m_backGroundImageCapInsets; }

void Layout::setBackGroundImageColor(const vxColor3B& color) {
    m_backGroundImageColor = color;
    updateBackGroundImageColor();
}

const vxColor3B& Layout::getBackGroundImageColor() const { return m_backGroundImageColor; }

void Layout::setBackGroundImageOpacity(GLubyte opacity) {
    m_nBackGroundImageOpacity = opacity;
    updateBackGroundImageOpacity();
}

GLubyte Layout::getBackGroundImageOpacity() const { return m_nBackGroundImageOpacity; }

const VXSize& Layout::getBackGroundImageTextureSize() const { return m_backGroundImageTextureSize; }

void Layout::updateBackGroundImageColor() {
    // A null image gives a null cast, and the colour is then only stored until an image exists.
    if (VXRGBAProtocol* rgba = dynamic_cast<VXRGBAProtocol*>(m_pBackGroundImage)) rgba->setColor(m_backGroundImageColor);
}

void Layout::updateBackGroundImageOpacity() {
    if (VXRGBAProtocol* rgba = dynamic_cast<VXRGBAProtocol*>(m_pBackGroundImage)) {
        rgba->setOpacity(m_nBackGroundImageOpacity);
    }
}

void Layout::updateBackGroundImageRGBA() {
    updateBackGroundImageColor();
    updateBackGroundImageOpacity();
}

// Cloning.

Widget* Layout::createCloneInstance() { return Layout::create(); }

void Layout::copyClonedWidgetChildren(Widget* model) { Widget::copyClonedWidgetChildren(model); }

void Layout::copySpecialProperties(Widget* widget) {
    Layout* model = dynamic_cast<Layout*>(widget);
    if (!model) return;
    // The nine-slice flag comes first, so the image loads into the right node kind. The colour
    // type comes before the colours and opacity, which then reach the new layer.
    setBackGroundImageScale9Enabled(model->m_bBackGroundScale9Enabled);
    setBackGroundImage(model->m_strBackGroundImageFileName.c_str(), model->m_eBGImageTexType);
    setBackGroundImageCapInsets(model->m_backGroundImageCapInsets);
    setBackGroundColorType(model->m_colorType);
    setBackGroundColor(model->m_cColor);
    setBackGroundColor(model->m_gStartColor, model->m_gEndColor);
    setBackGroundColorOpacity(model->m_nCOpacity);
    setBackGroundColorVector(model->m_alongVector);
    setLayoutType(model->m_eLayoutType);
    // Enabling comes before the type, so the off-and-on cycle in setClippingType builds the
    // stencil node only if the final type needs it.
    setClippingEnabled(model->m_bClippingEnabled);
    setClippingType(model->m_eClippingType);
}

// Arrangement.

void Layout::doLayout() {
    // Clean layouts return at once, and absolute layouts only clear the flag.
    if (!m_bDoLayoutDirty) return;
    switch (m_eLayoutType) {
        case LAYOUT_LINEAR_VERTICAL: doLinearVertical(); break;
        case LAYOUT_LINEAR_HORIZONTAL: doLinearHorizontal(); break;
        case LAYOUT_RELATIVE: doRelative(); break;
        default: break;
    }
    m_bDoLayoutDirty = false;
}

// Stacks children top-down in child-array order. Example: a layout of height 300 and a child of
// height 50 with anchor (0.5, 0.5) and top margin 10 give y = 300 - 25 - 10 = 265.
void Layout::doLinearVertical() {
    VXArray* children = getChildren();
    const VXSize layoutSize = getSize();
    float topBoundary = layoutSize.height;
    for (unsigned int i = 0; i < children->count(); i++) {
        Widget* child = static_cast<Widget*>(children->objectAtIndex(i));
        LinearLayoutParameter* parameter =
            dynamic_cast<LinearLayoutParameter*>(child->getLayoutParameter(LAYOUT_PARAMETER_LINEAR));
        if (!parameter) continue;
        const VXPoint ap = child->getAnchorPoint();
        const VXSize cs = child->getSize();
        float finalPosX = ap.x * cs.width;
        float finalPosY = topBoundary - (1.0f - ap.y) * cs.height;
        switch (parameter->getGravity()) {
            case LINEAR_GRAVITY_RIGHT: finalPosX = layoutSize.width - (1.0f - ap.x) * cs.width; break;
            // Centring: a width of 400 and a child of width 100 with anchor x 0 give 200 - 50 =
            // 150, so the child spans 150 to 250.
            case LINEAR_GRAVITY_CENTER_HORIZONTAL: finalPosX = layoutSize.width / 2.0f - cs.width * (0.5f - ap.x); break;
            default: break;
        }
        const Margin margin = parameter->getMargin();
        finalPosX += margin.left;
        finalPosY -= margin.top;
        child->setPosition(VXPoint(finalPosX, finalPosY));
        // The next child's top starts below this child's placed bottom, less its bottom margin.
        topBoundary = child->getBottomInParent() - margin.bottom;
    }
}

// Lines children up left to right in array order, top-aligned unless the gravity says otherwise.
void Layout::doLinearHorizontal() {
    VXArray* children = getChildren();
    const VXSize layoutSize = getSize();
    float leftBoundary = 0.0f;
    for (unsigned int i = 0; i < children->count(); i++) {
        Widget* child = static_cast<Widget*>(children->objectAtIndex(i));
        LinearLayoutParameter* parameter =
            dynamic_cast<LinearLayoutParameter*>(child->getLayoutParameter(LAYOUT_PARAMETER_LINEAR));
        if (!parameter) continue;
        const VXPoint ap = child->getAnchorPoint();
        const VXSize cs = child->getSize();
        float finalPosX = leftBoundary + ap.x * cs.width;
        float finalPosY = layoutSize.height - (1.0f - ap.y) * cs.height;
        switch (parameter->getGravity()) {
            case LINEAR_GRAVITY_BOTTOM: finalPosY = ap.y * cs.height; break;
            // Example: a height of 100 and a child of height 40 with anchor y 0 give 50 - 20 = 30,
            // so the child spans 30 to 70.
            case LINEAR_GRAVITY_CENTER_VERTICAL: finalPosY = layoutSize.height / 2.0f - cs.height * (0.5f - ap.y); break;
            default: break;
        }
        const Margin margin = parameter->getMargin();
        finalPosX += margin.left;
        finalPosY -= margin.top;
        child->setPosition(VXPoint(finalPosX, finalPosY));
        // The next child starts at this child's placed right edge plus its right margin.
        leftBoundary = child->getRightInParent() + margin.right;
    }
}

void Layout::doRelative() {
    VXArray* children = getChildren();
    const unsigned int count = children->count();
    const float layoutWidth = getSize().width;
    const float layoutHeight = getSize().height;

    // Returns null when the child has no relative parameter.
    auto relativeParameter = [](Widget* child) {
        return dynamic_cast<RelativeLayoutParameter*>(child->getLayoutParameter(LAYOUT_PARAMETER_RELATIVE));
    };

    // Every child with a relative parameter starts unplaced. m_bPut carries the placed state
    // between passes, and lets a child see whether its reference is already placed.
    unsigned int unlayoutChildCount = 0;
    for (unsigned int i = 0; i < count; i++) {
        if (RelativeLayoutParameter* parameter = relativeParameter(static_cast<Widget*>(children->objectAtIndex(i)))) {
            parameter->m_bPut = false;
            unlayoutChildCount++;
        }
    }

    // Set when a whole pass placed nothing: references form a cycle (or point at the child
    // itself), and the next waiting child is placed as if its reference were missing.
    bool breakCycle = false;
    // Each pass places every waiting child whose sibling reference is placed or absent. Example:
    // with A below B and B at top-left, pass one skips A and places B, and pass two places A.
    while (unlayoutChildCount > 0) {
        bool placedAny = false;
        for (unsigned int i = 0; i < count && i < children->count(); i++) {
            Widget* child = static_cast<Widget*>(children->objectAtIndex(i));
            RelativeLayoutParameter* parameter = relativeParameter(child);
            if (!parameter || parameter->m_bPut) continue;

            const VXPoint ap = child->getAnchorPoint();
            const VXSize cs = child->getSize();
            const RelativeAlign align = parameter->getAlign();
            const char* relativeName = parameter->getRelativeToWidgetName();
            Widget* relativeWidget = nullptr;
            // An empty name skips the search.
            if (relativeName[0] != '\0') relativeWidget = UIHelper::seekWidgetByRelativeName(this, relativeName);

            // Only the LOCATION aligns, in the range ABOVE_LEFTALIGN to BELOW_RIGHTALIGN, depend
            // on a sibling; the parent aligns never wait.
            const bool againstSibling = align >= RELATIVE_LOCATION_ABOVE_LEFTALIGN && align <= RELATIVE_LOCATION_BELOW_RIGHTALIGN;
            if (againstSibling && relativeWidget && !relativeParameter(relativeWidget)->m_bPut) {
                // After an empty pass, only the first waiting child reached is forced through, and
                // breakCycle is reset at once.
                if (!breakCycle) continue;
                VXLog("Layout: \"%s\" and \"%s\" are placed against each other; \"%s\" is placed as if its reference were missing",
                      parameter->getRelativeName(), relativeName, parameter->getRelativeName());
                relativeWidget = nullptr;
                breakCycle = false;
            }

            // Both coordinates start at 0, so a LOCATION align with no reference lands at the
            // origin plus its margins.
            float finalPosX = 0.0f;
            float finalPosY = 0.0f;
            float rLeft = 0.0f, rRight = 0.0f, rTop = 0.0f, rBottom = 0.0f, rWidth = 0.0f, rHeight = 0.0f;
            // The reference edges are read from the sibling's placed position, which is why the
            // sibling must be placed first.
            if (relativeWidget) {
                rLeft = relativeWidget->getLeftInParent();
                rRight = relativeWidget->getRightInParent();
                rTop = relativeWidget->getTopInParent();
                rBottom = relativeWidget->getBottomInParent();
                rWidth = relativeWidget->getSize().width;
                rHeight = relativeWidget->getSize().height;
            }
            const Margin mg = parameter->getMargin();
            switch (align) {
                case RELATIVE_ALIGN_NONE:
                case RELATIVE_ALIGN_PARENT_TOP_LEFT:
                    finalPosX = ap.x * cs.width + mg.left;
                    // Example: a layout of height 480 and a child of 100×40 with anchor (0.5, 0.5)
                    // and margins left 10 and top 20 give x 60 and y 440.
                    finalPosY = layoutHeight - (1.0f - ap.y) * cs.height - mg.top;
                    break;
                case RELATIVE_ALIGN_PARENT_TOP_CENTER_HORIZONTAL:
                    // Centred axes take no margin.
                    finalPosX = layoutWidth * 0.5f - cs.width * (0.5f - ap.x);
                    finalPosY = layoutHeight - (1.0f - ap.y) * cs.height - mg.top;
                    break;
                case RELATIVE_ALIGN_PARENT_TOP_RIGHT:
                    finalPosX = layoutWidth - (1.0f - ap.x) * cs.width - mg.right;
                    finalPosY = layoutHeight - (1.0f - ap.y) * cs.height - mg.top;
                    break;
                case RELATIVE_ALIGN_PARENT_LEFT_CENTER_VERTICAL:
                    finalPosX = ap.x * cs.width + mg.left;
                    finalPosY = layoutHeight * 0.5f - cs.height * (0.5f - ap.y);
                    break;
                case RELATIVE_CENTER_IN_PARENT:
                    finalPosX = layoutWidth * 0.5f - cs.width * (0.5f - ap.x);
                    finalPosY = layoutHeight * 0.5f - cs.height * (0.5f - ap.y);
                    break;
                case RELATIVE_ALIGN_PARENT_RIGHT_CENTER_VERTICAL:
                    finalPosX = layoutWidth - (1.0f - ap.x) * cs.width - mg.right;
                    finalPosY = layoutHeight * 0.5f - cs.height * (0.5f - ap.y);
                    break;
                case RELATIVE_ALIGN_PARENT_LEFT_BOTTOM:
                    finalPosX = ap.x * cs.width + mg.left;
                    finalPosY = ap.y * cs.height + mg.bottom;
                    break;
                case RELATIVE_ALIGN_PARENT_BOTTOM_CENTER_HORIZONTAL:
                    finalPosX = layoutWidth * 0.5f - cs.width * (0.5f - ap.x);
                    finalPosY = ap.y * cs.height + mg.bottom;
                    break;
                case RELATIVE_ALIGN_PARENT_RIGHT_BOTTOM:
                    finalPosX = layoutWidth - (1.0f - ap.x) * cs.width - mg.right;
                    finalPosY = ap.y * cs.height + mg.bottom;
                    break;
                case RELATIVE_LOCATION_ABOVE_LEFTALIGN:
                    if (relativeWidget) {
                        // Example: a sibling with left 30 and top 200, and a child with anchor
                        // (0,0) and bottom margin 5, give x 30 and y 205.
                        finalPosX = rLeft + ap.x * cs.width;
                        finalPosY = rTop + ap.y * cs.height;
                    }
                    finalPosX += mg.left;
                    finalPosY += mg.bottom;
                    break;
                case RELATIVE_LOCATION_ABOVE_CENTER:
                    if (relativeWidget) {
                        // Centres on the sibling: left 0, width 100 and a child of width 40 with
                        // anchor x 0.5 give 0 + 50 + 20 - 20 = 50.
                        finalPosX = rLeft + rWidth * 0.5f + ap.x * cs.width - cs.width * 0.5f;
                        finalPosY = rTop + ap.y * cs.height;
                    }
                    finalPosY += mg.bottom;
                    break;
                case RELATIVE_LOCATION_ABOVE_RIGHTALIGN:
                    if (relativeWidget) {
                        finalPosX = rRight - (1.0f - ap.x) * cs.width;
                        finalPosY = rTop + ap.y * cs.height;
                    }
                    finalPosX -= mg.right;
                    finalPosY += mg.bottom;
                    break;
                case RELATIVE_LOCATION_LEFT_OF_TOPALIGN:
                    if (relativeWidget) {
                        finalPosX = rLeft - (1.0f - ap.x) * cs.width;
                        finalPosY = rTop - (1.0f - ap.y) * cs.height;
                    }
                    finalPosX -= mg.right;
                    finalPosY -= mg.top;
                    break;
                case RELATIVE_LOCATION_LEFT_OF_CENTER:
                    if (relativeWidget) {
                        finalPosX = rLeft - (1.0f - ap.x) * cs.width;
                        finalPosY = rBottom + rHeight * 0.5f + ap.y * cs.height - cs.height * 0.5f;
                    }
                    finalPosX -= mg.right;
                    break;
                case RELATIVE_LOCATION_LEFT_OF_BOTTOMALIGN:
                    if (relativeWidget) {
                        finalPosX = rLeft - (1.0f - ap.x) * cs.width;
                        finalPosY = rBottom + ap.y * cs.height;
                    }
                    finalPosX -= mg.right;
                    finalPosY += mg.bottom;
                    break;
                case RELATIVE_LOCATION_RIGHT_OF_TOPALIGN:
                    if (relativeWidget) {
                        finalPosX = rRight + ap.x * cs.width;
                        finalPosY = rTop - (1.0f - ap.y) * cs.height;
                    }
                    finalPosX += mg.left;
                    finalPosY -= mg.top;
                    break;
                case RELATIVE_LOCATION_RIGHT_OF_CENTER:
                    if (relativeWidget) {
                        finalPosX = rRight + ap.x * cs.width;
                        finalPosY = rBottom + rHeight * 0.5f + ap.y * cs.height - cs.height * 0.5f;
                    }
                    finalPosX += mg.left;
                    break;
                case RELATIVE_LOCATION_RIGHT_OF_BOTTOMALIGN:
                    if (relativeWidget) {
                        finalPosX = rRight + ap.x * cs.width;
                        finalPosY = rBottom + ap.y * cs.height;
                    }
                    finalPosX += mg.left;
                    finalPosY += mg.bottom;
                    break;
                case RELATIVE_LOCATION_BELOW_LEFTALIGN:
                    if (relativeWidget) {
                        finalPosX = rLeft + ap.x * cs.width;
                        finalPosY = rBottom - (1.0f - ap.y) * cs.height;
                    }
                    finalPosX += mg.left;
                    finalPosY -= mg.top;
                    break;
                case RELATIVE_LOCATION_BELOW_CENTER:
                    if (relativeWidget) {
                        finalPosX = rLeft + rWidth * 0.5f + ap.x * cs.width - cs.width * 0.5f;
                        finalPosY = rBottom - (1.0f - ap.y) * cs.height;
                    }
                    finalPosY -= mg.top;
                    break;
                case RELATIVE_LOCATION_BELOW_RIGHTALIGN:
                    if (relativeWidget) {
                        finalPosX = rRight - (1.0f - ap.x) * cs.width;
                        finalPosY = rBottom - (1.0f - ap.y) * cs.height;
                    }
                    finalPosX -= mg.right;
                    finalPosY -= mg.top;
                    break;
                default:
                    break;
            }
            // The placed child is counted down, and the outer loop ends when none are left.
            child->setPosition(VXPoint(finalPosX, finalPosY));
            parameter->m_bPut = true;
            unlayoutChildCount--;
            placedAny = true;
        }
        // A pass that places nothing sets breakCycle for the next pass. If the forced pass also
        // places nothing, the loop stops and the remaining children keep their positions.
        if (!placedAny) {
            if (breakCycle) break;  // nothing left that can be placed at all
            breakCycle = true;
        }
    }
}

}  // namespace ui
}  // namespace vexa
