// Draws any number of sprites of one texture with one draw call: every sprite of its subtree
// keeps its quad in the batch node's texture atlas, in painting order.
#ifndef VEXA_SPRITE_NODES_VXSPRITEBATCHNODE_H
#define VEXA_SPRITE_NODES_VXSPRITEBATCHNODE_H

#include "VXProtocols.h"
#include "base_nodes/VXNode.h"
#include "vxTypes.h"

NS_VX_BEGIN

class VXSprite;
class VXTexture2D;
class VXTextureAtlas;

/** Quads an atlas is made for when no capacity is given. */
static const unsigned int kVXDefaultSpriteBatchCapacity = 29;

/**
 * Children (and their children, to any depth) are sprites of the batch's texture. For every
 * sprite in `getDescendants()`, its position there equals its atlas index, and its quad sits at
 * that index in the atlas. Children are not visited one by one: the batch's draw paints them all.
 */
class VXSpriteBatchNode : public VXNode, public VXTextureProtocol {
public:
    VXSpriteBatchNode();
    virtual ~VXSpriteBatchNode();

    /** Null (with a log line) for a null texture or a capacity no atlas can hold. */
    static VXSpriteBatchNode* createWithTexture(VXTexture2D* texture,
                                                unsigned int capacity = kVXDefaultSpriteBatchCapacity);
    /** Over the texture cache's image of `file`; null (with a log line) when it does not load. */
    static VXSpriteBatchNode* create(const char* file, unsigned int capacity = kVXDefaultSpriteBatchCapacity);

    /** A capacity of 0 means the default. */
    bool initWithTexture(VXTexture2D* texture, unsigned int capacity);
    /** Over an empty texture object (no GL texture) with the default capacity. */
    virtual bool init();

    virtual void addChild(VXNode* child);
    virtual void addChild(VXNode* child, int zOrder);
    /** The child must be a sprite of the batch's texture whose children are such sprites too;
     *  anything else is refused with a log line. */
    virtual void addChild(VXNode* child, int zOrder, int tag);
    virtual void removeChild(VXNode* child, bool cleanup);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    virtual void reorderChild(VXNode* child, int zOrder);
    /** After a reorder: sorts the children and rebuilds every atlas index in painting order. */
    virtual void sortAllChildren();
    virtual void draw();
    virtual void visit();

    virtual VXTexture2D* getTexture();
    virtual void setTexture(VXTexture2D* texture);
    virtual void setBlendFunc(vxBlendFunc blendFunc);
    virtual vxBlendFunc getBlendFunc();

    VXTextureAtlas* getTextureAtlas() { return m_pobTextureAtlas; }
    /** Every batched sprite at any depth, in atlas-index order. */
    VXArray* getDescendants() { return m_pobDescendants; }

    /** Adds `sprite`'s quad (and then its children's) at the end of the atlas. */
    void appendChild(VXSprite* sprite);
    /** Takes the sprite's quad (and its children's) out of the atlas; it draws itself again. */
    void removeSpriteFromAtlas(VXSprite* sprite);
    /** Marks the children for sorting at the next visit. */
    void reorderBatch(bool reorder);
    /** Places a sprite that is not a descendant (tile layers) at `index` of the atlas, growing
     *  it as needed; an index past the quads in use is refused with a log line. */
    void insertQuadFromSprite(VXSprite* sprite, unsigned int index);

protected:
    friend class VXSprite;

    /** Whether `child` may join: a parentless sprite of this texture whose subtree holds only
     *  such sprites, and for which the atlas has room. Logs the reason as `caller` when not. */
    bool canAdopt(VXNode* child, const char* caller);
    /** Grows the atlas by the growth rule; false (with a log line) at the index limit. */
    bool increaseAtlasCapacity();
    void updateAtlasIndex(VXSprite* sprite, int* curIndex);
    void swap(unsigned int oldIndex, unsigned int newIndex);

    VXTextureAtlas* m_pobTextureAtlas;
    vxBlendFunc m_blendFunc;
    VXArray* m_pobDescendants;
};

NS_VX_END

#endif  // VEXA_SPRITE_NODES_VXSPRITEBATCHNODE_H
