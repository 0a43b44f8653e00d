/*
 * Implements a node that draws the first few quads of a texture atlas using one blend function and
 * a colour uniform. initWithTexture checks the item size, builds the atlas and reads the texture's
 * premultiplied alpha to set the blend function and the opacity-modifies-RGB flag. Only then does
 * it work out the item grid. setTexture repeats the two premultiplied-alpha steps for a new
 * texture. The colour is held twice: once as set, and once in the base class, where it is
 * premultiplied by the displayed opacity while opacity modifies RGB.
 */
#include "base_nodes/VXAtlasNode.h"

#include "VXDirector.h"
#include "platform/VXCommon.h"
#include "platform/VXGL.h"
#include "shaders/VXGLProgram.h"
#include "shaders/VXShaderCache.h"
#include "shaders/vxGLStateCache.h"
#include "textures/VXTexture2D.h"
#include "textures/VXTextureAtlas.h"

NS_VX_BEGIN

VXAtlasNode::VXAtlasNode()
    : m_uItemsPerRow(0),
      m_uItemsPerColumn(0),
      m_uItemWidth(0),
      m_uItemHeight(0),
      m_tColorUnmodified{255, 255, 255},
      m_pTextureAtlas(nullptr),
      m_bIsOpacityModifyRGB(false),
      m_tBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
      m_uQuadsToDraw(0),
      m_nUniformColor(0),
      m_bIgnoreContentScaleFactor(false) {}

VXAtlasNode::~VXAtlasNode() { VX_SAFE_RELEASE(m_pTextureAtlas); }

bool VXAtlasNode::initWithTexture(VXTexture2D* texture, unsigned int tileWidth, unsigned int tileHeight,
                                  unsigned int itemsToRender) {
    if (!texture) {
        VXLog("VXAtlasNode: no texture");
        return false;
    }
    if (tileWidth == 0 || tileHeight == 0) {
        VXLog("VXAtlasNode: item size %ux%u has no area", tileWidth, tileHeight);
        return false;
    }

    m_uItemWidth = tileWidth;
    m_uItemHeight = tileHeight;
    // These are reset on every call, so a node initialised again starts from white and the
    // premultiplied blend; updateBlendFunc changes the blend only for straight alpha.
    m_tColorUnmodified = vxWHITE;
    m_bIsOpacityModifyRGB = true;
    m_tBlendFunc.src = GL_ONE;
    m_tBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;

    // The new atlas's own reference becomes the node's, and any earlier atlas is released.
    VXTextureAtlas* atlas = new VXTextureAtlas();
    atlas->initWithTexture(texture, itemsToRender);
    VX_SAFE_RELEASE(m_pTextureAtlas);
    m_pTextureAtlas = atlas;

    // Both read the texture through the atlas, so they must follow storing it.
    updateBlendFunc();
    updateOpacityModifyRGB();
    calculateMaxItems();
    if (m_uItemsPerRow == 0) {
        // Every item index would divide by the row length.
        VXLog("VXAtlasNode: texture narrower than one item of width %u", tileWidth);
        return false;
    }

    m_uQuadsToDraw = itemsToRender;

    setShaderProgram(VXShaderCache::sharedShaderCache()->programForKey(kVXShader_PositionTexture_uColor));
    VXGLProgram* program = getShaderProgram();
    // Without a program the location is −1, the value GL reports for a uniform it does not have.
    m_nUniformColor = program ? glGetUniformLocation(program->getProgram(), "u_color") : -1;
    return true;
}

void VXAtlasNode::calculateMaxItems() {
    VXTexture2D* texture = m_pTextureAtlas ? m_pTextureAtlas->getTexture() : nullptr;
    if (!texture || m_uItemWidth == 0 || m_uItemHeight == 0) {
        m_uItemsPerRow = m_uItemsPerColumn = 0;
        return;
    }
    const VXSize size = m_bIgnoreContentScaleFactor ? texture->getContentSizeInPixels() : texture->getContentSize();
    // Truncated: a 100-point-wide texture with 32-point items gives 3 per row, leaving 4 points
    // unused.
    m_uItemsPerColumn = static_cast<unsigned int>(size.height / m_uItemHeight);
    m_uItemsPerRow = static_cast<unsigned int>(size.width / m_uItemWidth);
}

void VXAtlasNode::updateAtlasValues() {}

void VXAtlasNode::draw() {
    if (!m_pTextureAtlas) return;
    vxGLEnable(static_cast<vxGLServerState>(m_eGLServerState));
    VXGLProgram* program = getShaderProgram();
    if (program) {
        program->use();
        program->setUniformsForBuiltins();
    }
    vxGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    if (program) {
        // Colour and opacity reach the shader as 0–1 floats, so 255 becomes 1.0.
        const GLfloat colors[4] = {m_displayedColor.r / 255.0f, m_displayedColor.g / 255.0f,
                                   m_displayedColor.b / 255.0f, m_displayedOpacity / 255.0f};
        program->setUniformLocationWith4fv(m_nUniformColor, colors, 1);
    }
    m_pTextureAtlas->drawNumberOfQuads(m_uQuadsToDraw, 0);
}

const vxColor3B& VXAtlasNode::getColor() {
    if (m_bIsOpacityModifyRGB) return m_tColorUnmodified;
    return VXNodeRGBA::getColor();
}

void VXAtlasNode::setColor(const vxColor3B& color) {
    vxColor3B tmp = color;
    m_tColorUnmodified = color;
    if (m_bIsOpacityModifyRGB) {
        // Example: red 200 at displayed opacity 128 is stored as 200 × 128 / 255 = 100 after
        // integer division.
        tmp.r = static_cast<GLubyte>(tmp.r * m_displayedOpacity / 255);
        tmp.g = static_cast<GLubyte>(tmp.g * m_displayedOpacity / 255);
        tmp.b = static_cast<GLubyte>(tmp.b * m_displayedOpacity / 255);
    }
    VXNodeRGBA::setColor(tmp);
}

void VXAtlasNode::setOpacity(unsigned char opacity) {
    VXNodeRGBA::setOpacity(opacity);
    // The stored colour follows the new opacity.
    if (m_bIsOpacityModifyRGB) setColor(m_tColorUnmodified);
}

void VXAtlasNode::setOpacityModifyRGB(bool bValue) {
    // getColor is read before the flag changes, so the colour as set carries over. Once the flag
    // is off, that colour is stored without premultiplication.
    const vxColor3B oldColor = getColor();
    m_bIsOpacityModifyRGB = bValue;
    setColor(oldColor);
}

bool VXAtlasNode::isOpacityModifyRGB() { return m_bIsOpacityModifyRGB; }

void VXAtlasNode::updateOpacityModifyRGB() {
    VXTexture2D* texture = m_pTextureAtlas ? m_pTextureAtlas->getTexture() : nullptr;
    // A null texture counts as not premultiplied.
    m_bIsOpacityModifyRGB = texture && texture->hasPremultipliedAlpha();
}

void VXAtlasNode::updateBlendFunc() {
    VXTexture2D* texture = m_pTextureAtlas ? m_pTextureAtlas->getTexture() : nullptr;
    // A premultiplied texture keeps the current blend function, which initWithTexture resets to
    // one / one-minus-source-alpha.
    if (!texture || !texture->hasPremultipliedAlpha()) {
        m_tBlendFunc.src = GL_SRC_ALPHA;
        m_tBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
    }
}

VXTextureAtlas* VXAtlasNode::getTextureAtlas() { return m_pTextureAtlas; }

void VXAtlasNode::setTextureAtlas(VXTextureAtlas* textureAtlas) {
    // Retaining before releasing keeps the current atlas alive when it is set again.
    VX_SAFE_RETAIN(textureAtlas);
    VX_SAFE_RELEASE(m_pTextureAtlas);
    m_pTextureAtlas = textureAtlas;
}

vxBlendFunc VXAtlasNode::getBlendFunc() { return m_tBlendFunc; }

void VXAtlasNode::setBlendFunc(vxBlendFunc blendFunc) { m_tBlendFunc = blendFunc; }

unsigned int VXAtlasNode::getQuadsToDraw() { return m_uQuadsToDraw; }

void VXAtlasNode::setQuadsToDraw(unsigned int quadsToDraw) { m_uQuadsToDraw = quadsToDraw; }

VXTexture2D* VXAtlasNode::getTexture() { return m_pTextureAtlas ? m_pTextureAtlas->getTexture() : nullptr; }

void VXAtlasNode::setTexture(VXTexture2D* texture) {
    // Without an atlas there is nowhere to hold the texture, and the call does nothing.
    if (!m_pTextureAtlas) return;
    m_pTextureAtlas->setTexture(texture);
    updateBlendFunc();
    updateOpacityModifyRGB();
}

NS_VX_END
