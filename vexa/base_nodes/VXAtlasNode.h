// A node drawing a run of quads from one texture atlas whose texture is a grid of equal items,
// tinted through a colour uniform rather than per-vertex colour. Subclasses fill the quads.
#ifndef VEXA_BASE_NODES_VXATLASNODE_H
#define VEXA_BASE_NODES_VXATLASNODE_H

#include "VXProtocols.h"
#include "base_nodes/VXNode.h"
#include "vxTypes.h"

NS_VX_BEGIN

class VXTexture2D;
class VXTextureAtlas;

class VXAtlasNode : public VXNodeRGBA, public VXTextureProtocol {
public:
    VXAtlasNode();
    virtual ~VXAtlasNode();

    /** Items of tileWidth x tileHeight points, an atlas of itemsToRender quads. False for a
     *  null texture, an item size of 0, or a texture narrower than one item. */
    bool initWithTexture(VXTexture2D* texture, unsigned int tileWidth, unsigned int tileHeight,
                         unsigned int itemsToRender);

    /** Items per row and column from the texture's size (points, or pixels when the content
     *  scale factor is ignored), each truncated. */
    void calculateMaxItems();

    /** Item sizes count as pixels; read by the next calculateMaxItems and quad fill. */
    void setIgnoreContentScaleFactor(bool ignore) { m_bIgnoreContentScaleFactor = ignore; }
    bool isIgnoreContentScaleFactor() const { return m_bIgnoreContentScaleFactor; }

    unsigned int getItemsPerRow() const { return m_uItemsPerRow; }
    unsigned int getItemsPerColumn() const { return m_uItemsPerColumn; }
    unsigned int getItemWidth() const { return m_uItemWidth; }
    unsigned int getItemHeight() const { return m_uItemHeight; }

    /** Draws the first quads-to-draw quads in the displayed colour and opacity. */
    virtual void draw();
    /** With opacity modifying RGB, the colour is stored premultiplied by the new opacity. */
    virtual void setOpacity(unsigned char opacity);
    /** With opacity modifying RGB, the colour as set, before premultiplication. */
    virtual const vxColor3B& getColor();
    virtual void setColor(const vxColor3B& color);
    virtual void setOpacityModifyRGB(bool bValue);
    virtual bool isOpacityModifyRGB();

    virtual VXTextureAtlas* getTextureAtlas();
    /** Retained. */
    virtual void setTextureAtlas(VXTextureAtlas* textureAtlas);
    virtual vxBlendFunc getBlendFunc();
    virtual void setBlendFunc(vxBlendFunc blendFunc);
    virtual unsigned int getQuadsToDraw();
    virtual void setQuadsToDraw(unsigned int quadsToDraw);
    /** Refills the quads; nothing here. */
    virtual void updateAtlasValues();
    virtual VXTexture2D* getTexture();
    /** Hands the texture to the atlas; a texture without premultiplied alpha gets the
     *  straight-alpha blend function. */
    virtual void setTexture(VXTexture2D* texture);

protected:
    unsigned int m_uItemsPerRow;
    unsigned int m_uItemsPerColumn;
    unsigned int m_uItemWidth;
    unsigned int m_uItemHeight;
    vxColor3B m_tColorUnmodified;
    VXTextureAtlas* m_pTextureAtlas;
    bool m_bIsOpacityModifyRGB;
    vxBlendFunc m_tBlendFunc;
    unsigned int m_uQuadsToDraw;
    int m_nUniformColor;
    bool m_bIgnoreContentScaleFactor;

private:
    void updateBlendFunc();
    void updateOpacityModifyRGB();
};

NS_VX_END

#endif  // VEXA_BASE_NODES_VXATLASNODE_H
