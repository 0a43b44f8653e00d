// The textured rectangle: a rectangle of a texture (possibly stored turned in a sheet), trimmed
// and offset as its frame says, tinted, mirrored and blended. It draws itself, or, while a batch
// node holds it, keeps its quad in the batch node's atlas so the batch draws it with the rest.
#ifndef VEXA_SPRITE_NODES_VXSPRITE_H
#define VEXA_SPRITE_NODES_VXSPRITE_H

#include "VXProtocols.h"
#include "base_nodes/VXNode.h"
#include "vxTypes.h"

NS_VX_BEGIN

class VXSpriteBatchNode;
class VXSpriteFrame;
class VXTexture2D;
class VXTextureAtlas;

/** Key of the 2 × 2 white texture that sprites without a texture show. */
extern const char* const kVXSpriteWhiteTextureKey;

/**
 * Self-rendering: one four-vertex triangle strip per draw. Batched: every transform, visibility,
 * rect or flip change marks the sprite dirty and the batch node's next draw recomputes its quad
 * in batch coordinates; colour changes reach the atlas at once.
 */
class VXSprite : public VXNodeRGBA, public VXTextureProtocol {
public:
    /** Atlas index of a sprite that holds no slot. */
    static constexpr unsigned int kIndexNotInitialized = 0xffffffffu;

    VXSprite();
    virtual ~VXSprite();

    /** A sprite showing the 2 × 2 white texture with an empty rect. */
    static VXSprite* create();
    /** The whole image of `file` (through the texture cache); null when it does not load. */
    static VXSprite* create(const char* file);
    /** The whole texture; null for a null texture. */
    static VXSprite* createWithTexture(VXTexture2D* texture);
    /** Null for a null frame. */
    static VXSprite* createWithSpriteFrame(VXSpriteFrame* frame);
    /** The sprite-frame cache's frame of that name; null when the cache does not hold it. */
    static VXSprite* createWithSpriteFrameName(const char* name);

    virtual bool init();
    virtual void setVertexZ(float vertexZ);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    virtual void setScale(float scale);
    virtual void setPosition(const VXPoint& position);
    virtual void setSkewX(float sx);
    virtual void setSkewY(float sy);
    virtual void setAnchorPoint(const VXPoint& anchor);
    virtual void setVisible(bool visible);
    virtual void setRotation(float rotation);
    virtual void setRotationX(float rotationX);
    virtual void setRotationY(float rotationY);
    virtual void ignoreAnchorPointForPosition(bool value);
    virtual void addChild(VXNode* child);
    virtual void addChild(VXNode* child, int zOrder);
    /** While batched the child must be a sprite (with sprite children only) of the batch's
     *  texture; anything else is refused with a log line. */
    virtual void addChild(VXNode* child, int zOrder, int tag);
    virtual void removeChild(VXNode* child, bool cleanup);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(VXNode* child, int zOrder);
    virtual void sortAllChildren();
    virtual void draw();
    /** Recomputes the quad in batch coordinates when dirty, then passes the call on. */
    virtual void updateTransform();

    virtual void setOpacity(unsigned char opacity);
    virtual void updateDisplayedOpacity(unsigned char parentOpacity);
    virtual void setColor(const vxColor3B& color);
    virtual void updateDisplayedColor(const vxColor3B& parentColor);
    /** When set, colours are multiplied by the opacity as they are written to the quad. */
    virtual void setOpacityModifyRGB(bool modify);
    virtual bool isOpacityModifyRGB();

    /** False (with a log line) for a null texture. */
    virtual bool initWithTexture(VXTexture2D* texture);
    virtual bool initWithTexture(VXTexture2D* texture, const VXRect& rect);
    /** Every other init ends here; a null texture shows the white texture. */
    virtual bool initWithTexture(VXTexture2D* texture, const VXRect& rect, bool rotated);
    virtual bool initWithSpriteFrame(VXSpriteFrame* frame);
    virtual bool initWithSpriteFrameName(const char* name);
    virtual bool initWithFile(const char* file);
    virtual bool initWithFile(const char* file, const VXRect& rect);

    /** Ignored while batched (the sprite shows the batch's texture); null shows the white texture. */
    virtual void setTexture(VXTexture2D* texture);
    virtual VXTexture2D* getTexture();
    virtual void setBlendFunc(vxBlendFunc blendFunc);
    virtual vxBlendFunc getBlendFunc();

    virtual VXSpriteBatchNode* getBatchNode();
    /** Adopted by a batch node, or (null) back to drawing itself. */
    virtual void setBatchNode(VXSpriteBatchNode* batchNode);

    /** The rect, not rotated, with its own size as the content size. */
    virtual void setTextureRect(const VXRect& rect);
    virtual void setTextureRect(const VXRect& rect, bool rotated, const VXSize& untrimmedSize);
    virtual void setVertexRect(const VXRect& rect);

    virtual void setDisplayFrame(VXSpriteFrame* frame);
    virtual bool isFrameDisplayed(VXSpriteFrame* frame);
    /** A new autoreleased frame of what the sprite shows. */
    virtual VXSpriteFrame* displayFrame();
    /** Shows frame `frameIndex` of the cached animation of that name; a missing animation or
     *  an index outside its frames is refused with a log line. */
    virtual void setDisplayFrameWithAnimationName(const char* animationName, int frameIndex);

    virtual bool isDirty();
    virtual void setDirty(bool dirty);
    virtual void setTextureCoords(VXRect rect);
    virtual void updateBlendFunc();
    virtual void setReorderChildDirtyRecursively();
    virtual void setDirtyRecursively(bool value);

    const VXRect& getTextureRect() { return m_obRect; }
    bool isTextureRectRotated() { return m_bRectRotated; }
    VXTextureAtlas* getTextureAtlas() { return m_pobTextureAtlas; }
    /** Not retained. */
    void setTextureAtlas(VXTextureAtlas* atlas) { m_pobTextureAtlas = atlas; }
    unsigned int getAtlasIndex() { return m_uAtlasIndex; }
    void setAtlasIndex(unsigned int atlasIndex) { m_uAtlasIndex = atlasIndex; }
    const VXPoint& getOffsetPosition() { return m_obOffsetPosition; }
    const vxV3F_C4B_T2F_Quad& getQuad() { return m_sQuad; }

    bool isFlipX() { return m_bFlipX; }
    /** Mirrors the texture coordinates horizontally. */
    void setFlipX(bool flipX);
    bool isFlipY() { return m_bFlipY; }
    void setFlipY(bool flipY);

protected:
    /** Writes the displayed colour into the quad (and the atlas while batched). */
    void updateColor();
    /** Batch mode: a transform input changed, so the quad must be recomputed. */
    void setDirtyForBatch();
    /** The quad's corners for drawing itself: the rect at the offset position. */
    void setSelfRenderingVertices();

    VXTextureAtlas* m_pobTextureAtlas;
    unsigned int m_uAtlasIndex;
    VXSpriteBatchNode* m_pobBatchNode;
    bool m_bDirty;
    bool m_bRecursiveDirty;
    bool m_bHasChildren;
    bool m_bShouldBeHidden;
    VXAffineTransform m_transformToBatch;
    vxBlendFunc m_sBlendFunc;
    VXTexture2D* m_pobTexture;
    VXRect m_obRect;
    bool m_bRectRotated;
    VXPoint m_obOffsetPosition;
    VXPoint m_obUnflippedOffsetPositionFromCenter;
    vxV3F_C4B_T2F_Quad m_sQuad;
    bool m_bOpacityModifyRGB;
    bool m_bFlipX;
    bool m_bFlipY;
};

NS_VX_END

#endif  // VEXA_SPRITE_NODES_VXSPRITE_H
