/*
 * Keeps every sprite of one texture in one texture atlas so that a single call draws them all.
 * addChild checks through batchableSprites that the whole subtree is free sprites of the batch's
 * texture and fits in the atlas; appendChild then adds each sprite depth first at the end of both
 * the descendants array and the atlas, so a sprite's array position is its atlas index. Removal
 * takes quads out and moves every later index down by one. After a reorder, visit's
 * sortAllChildren walks the children in painting order and swaps quads into place; draw updates
 * the dirty quads, then draws the atlas.
 */
#include "sprite_nodes/VXSpriteBatchNode.h"

#include <utility>

#include "platform/VXCommon.h"
#include "platform/VXGL.h"
#include "shaders/VXGLProgram.h"
#include "shaders/VXShaderCache.h"
#include "shaders/vxGLStateCache.h"
#include "sprite_nodes/VXSprite.h"
#include "textures/VXTexture2D.h"
#include "textures/VXTextureAtlas.h"
#include "textures/VXTextureCache.h"
#include "vmath/vmGLMatrix.h"

NS_VX_BEGIN

namespace {

// Equal pointers (two nulls included) match, as do two textures with the same nonzero GL name;
// name 0 is excluded so two empty texture objects never count as the same.
bool sameTexture(VXTexture2D* a, VXTexture2D* b) {
    return a == b || (a && b && a->getName() != 0 && a->getName() == b->getName());
}

// Sprites in the subtree of `node`, or 0 when something in it is not a free sprite of `texture`.
unsigned int batchableSprites(VXNode* node, VXTexture2D* texture) {
    // Counts the sprite and, recursively, every sprite below it; one failing node anywhere makes
    // the whole result 0, so a subtree is adopted whole or not at all. Example: a free sprite with
    // two free child sprites gives 1 + 1 + 1 = 3.
    VXSprite* sprite = dynamic_cast<VXSprite*>(node);
    if (!sprite || sprite->getBatchNode() || !sameTexture(sprite->getTexture(), texture)) return 0;
    unsigned int total = 1;
    VXObject* object = nullptr;
    VXARRAY_FOREACH(sprite->getChildren(), object) {
        const unsigned int below = batchableSprites(static_cast<VXNode*>(object), texture);
        if (below == 0) return 0;
        total += below;
    }
    return total;
}

}  // namespace

// The default blend function is for premultiplied alpha.
VXSpriteBatchNode::VXSpriteBatchNode()
    : m_pobTextureAtlas(nullptr), m_blendFunc({GL_ONE, GL_ONE_MINUS_SRC_ALPHA}), m_pobDescendants(nullptr) {}

VXSpriteBatchNode::~VXSpriteBatchNode() {
    // Sprites that outlive the batch must not keep pointing at it or its atlas.
    VXObject* object = nullptr;
    VXARRAY_FOREACH(m_pobDescendants, object) {
        VXSprite* sprite = static_cast<VXSprite*>(object);
        // Only sprites still pointing at this batch are detached, so a sprite already moved to
        // another batch is left alone.
        if (sprite->getBatchNode() == this) sprite->setBatchNode(nullptr);
    }
    VX_SAFE_RELEASE(m_pobTextureAtlas);
    VX_SAFE_RELEASE(m_pobDescendants);
}

VXSpriteBatchNode* VXSpriteBatchNode::createWithTexture(VXTexture2D* texture, unsigned int capacity) {
    VXSpriteBatchNode* batchNode = new VXSpriteBatchNode();
    if (batchNode->initWithTexture(texture, capacity)) {
        batchNode->autorelease();
        return batchNode;
    }
    // The object was never autoreleased, so it is deleted directly.
    delete batchNode;
    return nullptr;
}

VXSpriteBatchNode* VXSpriteBatchNode::create(const char* file, unsigned int capacity) {
    // A null file name skips the cache and is reported as "(null)".
    VXTexture2D* texture = file ? VXTextureCache::sharedTextureCache()->addImage(file) : nullptr;
    if (!texture) {
        VXLog("VXSpriteBatchNode: cannot load the image %s", file ? file : "(null)");
        return nullptr;
    }
    return createWithTexture(texture, capacity);
}

bool VXSpriteBatchNode::initWithTexture(VXTexture2D* texture, unsigned int capacity) {
    if (!texture) {
        VXLog("VXSpriteBatchNode: no texture");
        return false;
    }
    // Example: a capacity of 0 becomes kVXDefaultSpriteBatchCapacity, 29 quads.
    if (capacity == 0) capacity = kVXDefaultSpriteBatchCapacity;
    m_blendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};

    VXTextureAtlas* atlas = new VXTextureAtlas();
    if (!atlas->initWithTexture(texture, capacity)) {
        VXLog("VXSpriteBatchNode: no atlas of %u quads", capacity);
        atlas->release();
        return false;
    }
    // The old atlas is released only after the new one has succeeded, so a failed init keeps the
    // previous atlas.
    VX_SAFE_RELEASE(m_pobTextureAtlas);
    m_pobTextureAtlas = atlas;

    if (!texture->hasPremultipliedAlpha()) m_blendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};

    // Both arrays are replaced and sized by the atlas capacity.
    VX_SAFE_RELEASE(m_pChildren);
    m_pChildren = new VXArray(capacity);
    VX_SAFE_RELEASE(m_pobDescendants);
    m_pobDescendants = new VXArray(capacity);

    setShaderProgram(VXShaderCache::sharedShaderCache()->programForKey(kVXShader_PositionTextureColor));
    return true;
}

bool VXSpriteBatchNode::init() {
    VXTexture2D* texture = new VXTexture2D();
    const bool result = initWithTexture(texture, 0);
    // The texture's creation reference is dropped whatever the init result.
    texture->release();
    return result;
}

// Texture and blending.

VXTexture2D* VXSpriteBatchNode::getTexture() { return m_pobTextureAtlas ? m_pobTextureAtlas->getTexture() : nullptr; }

void VXSpriteBatchNode::setTexture(VXTexture2D* texture) {
    if (!m_pobTextureAtlas) return;
    m_pobTextureAtlas->setTexture(texture);
    // Only ever switches to straight alpha; a premultiplied texture leaves the current blend
    // function as it is.
    if (texture && !texture->hasPremultipliedAlpha()) m_blendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
}

void VXSpriteBatchNode::setBlendFunc(vxBlendFunc blendFunc) { m_blendFunc = blendFunc; }
vxBlendFunc VXSpriteBatchNode::getBlendFunc() { return m_blendFunc; }

// Children.

bool VXSpriteBatchNode::canAdopt(VXNode* child, const char* caller) {
    if (!m_pobTextureAtlas) {
        VXLog("%s: the batch node was not initialised (refused)", caller);
        return false;
    }
    const unsigned int sprites = batchableSprites(child, getTexture());
    if (sprites == 0) {
        VXLog("%s: a batch node takes only sprites of its own texture (refused)", caller);
        return false;
    }
    // Written as a subtraction so that count plus the new sprites cannot wrap around.
    if (sprites > VXTextureAtlas::kMaxCapacity - m_pobDescendants->count()) {
        VXLog("%s: the batch would hold more than %u sprites (refused)", caller, VXTextureAtlas::kMaxCapacity);
        return false;
    }
    return true;
}

void VXSpriteBatchNode::addChild(VXNode* child) { VXNode::addChild(child); }

void VXSpriteBatchNode::addChild(VXNode* child, int zOrder) { VXNode::addChild(child, zOrder); }

void VXSpriteBatchNode::addChild(VXNode* child, int zOrder, int tag) {
    // Checked first, so a null or already-parented child gets the base refusal instead of being
    // counted by canAdopt.
    if (!child || child->getParent()) {
        VXNode::addChild(child, zOrder, tag);  // refused there, with its log line
        return;
    }
    if (!canAdopt(child, "VXSpriteBatchNode::addChild")) return;
    VXNode::addChild(child, zOrder, tag);
    // The quads go at the end of the atlas; appendChild marks the batch for reordering, so the
    // next visit moves them to their z-order place.
    appendChild(static_cast<VXSprite*>(child));
}

bool VXSpriteBatchNode::increaseAtlasCapacity() {
    const unsigned int capacity = m_pobTextureAtlas->getCapacity();
    // Example: capacity 29 grows to 30 * 4 / 3 = 40, then 41 * 4 / 3 = 54; an empty atlas grows to
    // 1.
    unsigned int quantity = (capacity + 1) * 4 / 3;
    // The growth rule overshoots the 16-bit index limit before the atlas reaches it.
    if (quantity > VXTextureAtlas::kMaxCapacity) quantity = VXTextureAtlas::kMaxCapacity;
    // Once the capacity has reached the limit, quantity equals capacity and growth is refused.
    if (quantity <= capacity || !m_pobTextureAtlas->resizeCapacity(quantity)) {
        VXLog("VXSpriteBatchNode: the atlas cannot grow beyond %u quads", capacity);
        return false;
    }
    return true;
}

void VXSpriteBatchNode::appendChild(VXSprite* sprite) {
    if (!sprite || !m_pobTextureAtlas) return;
    // Grows by only one step, and only when every slot is in use; if growth fails, the sprite
    // stays a child but gets no quad.
    if (m_pobTextureAtlas->getTotalQuads() == m_pobTextureAtlas->getCapacity() && !increaseAtlasCapacity()) {
        VXLog("VXSpriteBatchNode: no room for another sprite (it is not drawn)");
        return;
    }
    m_bReorderChildDirty = true;
    sprite->setBatchNode(this);
    // Dirty, so the next draw recomputes its quad in batch coordinates.
    sprite->setDirty(true);

    m_pobDescendants->addObject(sprite);
    // The sprite was just added last, so its index is also the atlas end, keeping array position
    // equal to atlas index.
    const unsigned int index = m_pobDescendants->count() - 1;
    sprite->setAtlasIndex(index);
    vxV3F_C4B_T2F_Quad quad = sprite->getQuad();
    m_pobTextureAtlas->insertQuad(&quad, index);

    VXObject* object = nullptr;
    // Children follow their parent depth first: for P with children A (itself with child A1) and
    // B, the order is P, A, A1, B.
    VXARRAY_FOREACH(sprite->getChildren(), object) {
        if (VXSprite* child = dynamic_cast<VXSprite*>(object)) appendChild(child);
    }
}

void VXSpriteBatchNode::removeSpriteFromAtlas(VXSprite* sprite) {
    if (!sprite || !m_pobTextureAtlas) return;
    const unsigned int atlasIndex = sprite->getAtlasIndex();
    // A sprite without a slot, or with an index past the quads in use, removes no quad but is
    // still detached.
    if (atlasIndex != VXSprite::kIndexNotInitialized && atlasIndex < m_pobTextureAtlas->getTotalQuads()) {
        m_pobTextureAtlas->removeQuadAtIndex(atlasIndex);
    }
    sprite->setBatchNode(nullptr);

    const unsigned int index = m_pobDescendants->indexOfObject(sprite);
    if (index != VX_INVALID_INDEX) {
        // The array's reference goes; the parent that is removing the sprite still holds one.
        m_pobDescendants->removeObjectAtIndex(index);
        const unsigned int count = m_pobDescendants->count();
        // Example: removing index 2 of 5 sprites moves the sprites at 3 and 4 to 2 and 3.
        for (unsigned int i = index; i < count; ++i) {
            VXSprite* later = static_cast<VXSprite*>(m_pobDescendants->data->arr[i]);
            later->setAtlasIndex(later->getAtlasIndex() - 1);
        }
    }

    VXObject* object = nullptr;
    // Each child is removed after its parent, and it looks up its own index after the earlier
    // shifts.
    VXARRAY_FOREACH(sprite->getChildren(), object) {
        if (VXSprite* child = dynamic_cast<VXSprite*>(object)) removeSpriteFromAtlas(child);
    }
}

void VXSpriteBatchNode::removeChild(VXNode* child, bool cleanup) {
    // Only direct children are handled here; deeper sprites leave through their parent's removal.
    if (!child || !m_pChildren || !m_pChildren->containsObject(child)) return;
    // Taken out of the atlas before the base removal runs.
    removeSpriteFromAtlas(static_cast<VXSprite*>(child));
    VXNode::removeChild(child, cleanup);
}

void VXSpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
    VXObject* object = nullptr;
    // Every descendant at any depth is detached first; the arrays and the atlas are then emptied
    // at once instead of sprite by sprite.
    VXARRAY_FOREACH(m_pobDescendants, object) { static_cast<VXSprite*>(object)->setBatchNode(nullptr); }
    VXNode::removeAllChildrenWithCleanup(cleanup);
    if (m_pobDescendants) m_pobDescendants->removeAllObjects();
    if (m_pobTextureAtlas) m_pobTextureAtlas->removeAllQuads();
}

void VXSpriteBatchNode::reorderChild(VXNode* child, int zOrder) {
    // Asking for the current z-order does nothing.
    if (!child || zOrder == child->getZOrder()) return;
    VXNode::reorderChild(child, zOrder);
}

void VXSpriteBatchNode::reorderBatch(bool reorder) { m_bReorderChildDirty = reorder; }

void VXSpriteBatchNode::insertQuadFromSprite(VXSprite* sprite, unsigned int index) {
    if (!sprite || !m_pobTextureAtlas) return;
    // The index may equal the number of quads in use, which appends.
    if (index > m_pobTextureAtlas->getTotalQuads()) {
        VXLog("VXSpriteBatchNode::insertQuadFromSprite: index %u past the %u quads in use (refused)", index,
              m_pobTextureAtlas->getTotalQuads());
        return;
    }
    // Grows until there is a free slot and the index lies below capacity; if growth fails, the
    // sprite is left untouched. The sprite is not added to the descendants array.
    while (index >= m_pobTextureAtlas->getCapacity() ||
           m_pobTextureAtlas->getCapacity() == m_pobTextureAtlas->getTotalQuads()) {
        if (!increaseAtlasCapacity()) return;
    }
    sprite->setBatchNode(this);
    sprite->setAtlasIndex(index);
    vxV3F_C4B_T2F_Quad quad = sprite->getQuad();
    m_pobTextureAtlas->insertQuad(&quad, index);
    sprite->setDirty(true);
    // Dirty plus updateTransform writes the real quad into the new slot at once.
    sprite->updateTransform();
}

// Painting order.

void VXSpriteBatchNode::sortAllChildren() {
    // Does nothing unless a reorder was marked, so an unchanged batch is not re-sorted on every
    // visit.
    if (!m_bReorderChildDirty) return;
    VXNode::sortAllChildren();
    if (m_pChildren && m_pChildren->count() > 0) {
        VXObject* object = nullptr;
        VXARRAY_FOREACH(m_pChildren, object) { static_cast<VXNode*>(object)->sortAllChildren(); }
        int index = 0;
        // Indices are handed out again from 0 in painting order, across all depths.
        VXARRAY_FOREACH(m_pChildren, object) { updateAtlasIndex(static_cast<VXSprite*>(object), &index); }
    }
    m_bReorderChildDirty = false;
}

void VXSpriteBatchNode::updateAtlasIndex(VXSprite* sprite, int* curIndex) {
    // Gives the sprite the next index in painting order, swapping its quad and its descendants
    // entry with whatever sits at that index.
    auto place = [this, sprite, curIndex]() {
        const unsigned int oldIndex = sprite->getAtlasIndex();
        const unsigned int newIndex = static_cast<unsigned int>(*curIndex);
        sprite->setAtlasIndex(newIndex);
        sprite->setOrderOfArrival(0);
        if (oldIndex != newIndex) swap(oldIndex, newIndex);
        (*curIndex)++;
    };

    VXArray* children = sprite->getChildren();
    if (!children || children->count() == 0) {
        place();
        return;
    }
    bool needNewIndex = true;
    // Children are sorted, so when the first has z >= 0 they all do, and the parent paints before
    // all of them.
    if (static_cast<VXNode*>(children->data->arr[0])->getZOrder() >= 0) {
        place();
        needNewIndex = false;
    }
    VXObject* object = nullptr;
    VXARRAY_FOREACH(children, object) {
        VXSprite* child = static_cast<VXSprite*>(object);
        // The parent takes its index just before its first child with z >= 0. Example: children A
        // (z -1), B (0), C (2) give the order A, S, B, C.
        if (needNewIndex && child->getZOrder() >= 0) {
            place();
            needNewIndex = false;
        }
        updateAtlasIndex(child, curIndex);
    }
    // Every child has a negative z, so the parent paints after all of them.
    if (needNewIndex) place();
}

void VXSpriteBatchNode::swap(unsigned int oldIndex, unsigned int newIndex) {
    const unsigned int count = m_pobDescendants->count();
    if (oldIndex >= count || newIndex >= count || newIndex >= m_pobTextureAtlas->getCapacity()) {
        VXLog("VXSpriteBatchNode: atlas indices %u and %u outside %u sprites (not swapped)", oldIndex, newIndex, count);
        return;
    }
    VXObject** sprites = m_pobDescendants->data->arr;
    // The displaced sprite takes the old index; the caller has already set the moved sprite's new
    // one.
    static_cast<VXSprite*>(sprites[newIndex])->setAtlasIndex(oldIndex);
    std::swap(sprites[oldIndex], sprites[newIndex]);
    vxV3F_C4B_T2F_Quad* quads = m_pobTextureAtlas->getQuads();
    // The quads are swapped directly in the atlas buffer, so the array and the atlas stay in step.
    std::swap(quads[oldIndex], quads[newIndex]);
}

// Drawing.

void VXSpriteBatchNode::visit() {
    // An invisible batch paints none of its sprites.
    if (!m_bVisible) return;
    vmGLPushMatrix();
    // Sorting comes before drawing so the atlas order is current; the children are never visited
    // one by one.
    sortAllChildren();
    transform();
    draw();
    vmGLPopMatrix();
    setOrderOfArrival(0);
}

void VXSpriteBatchNode::draw() {
    // An empty atlas returns before any GL state changes.
    if (!m_pobTextureAtlas || m_pobTextureAtlas->getTotalQuads() == 0) return;
    vxGLEnable(static_cast<vxGLServerState>(m_eGLServerState));
    if (m_pShaderProgram) {
        m_pShaderProgram->use();
        m_pShaderProgram->setUniformsForBuiltins();
    }
    VXObject* object = nullptr;
    // Each child recomputes its quad when dirty and passes the call on to its children.
    VXARRAY_FOREACH(m_pChildren, object) { static_cast<VXNode*>(object)->updateTransform(); }
    vxGLBlendFunc(m_blendFunc.src, m_blendFunc.dst);
    m_pobTextureAtlas->drawQuads();
}

NS_VX_END
