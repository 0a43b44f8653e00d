/*
 * Shows one image region as a 3 × 3 grid of sprites that all live in a single batch node, so
 * corners keep their size while edges and centre stretch. Each image change (the initialisers,
 * setSpriteFrame, setCapInsets) ends in updateWithBatchNode. That call throws away the old slices,
 * cuts nine new ones from the texture and marks the layout dirty. The next visit then calls
 * updatePositions, which places and scales the slices over the content size. Colour, opacity and
 * the opacity-modifies-RGB flag are kept on this node and pushed to every batch child through
 * forEachSlice.
 */
#include "GUI/VXControlExtension/VXScale9Sprite.h"

#include "VXProtocols.h"
#include "foundation/VXArray.h"
#include "platform/VXCommon.h"
#include "platform/VXPlatformMacros.h"
#include "sprite_nodes/VXSprite.h"
#include "sprite_nodes/VXSpriteBatchNode.h"
#include "sprite_nodes/VXSpriteFrame.h"
#include "sprite_nodes/VXSpriteFrameCache.h"
#include "textures/VXTexture2D.h"
#include "textures/VXTextureAtlas.h"

namespace vexa {
namespace extension {

namespace {

// Nine quads: the batch never has to grow.
const unsigned int kSliceCapacity = 9;

// Exact comparison with zero, used only to pick defaults: a zero image region means the whole
// texture, and zero cap insets mean the centre third.
bool isZeroRect(const VXRect& r) {
    return r.origin.x == 0 && r.origin.y == 0 && r.size.width == 0 && r.size.height == 0;
}

// Hands a value to every slice (each batch child with colour).
template <typename F>
void forEachSlice(VXSpriteBatchNode* batch, F apply) {
    // A batch node without children (before the first image) gives null or an empty array, and
    // then nothing is applied.
    VXArray* children = batch->getChildren();
    if (!children) return;
    for (unsigned int i = 0; i < children->count(); ++i) {
        // Children that do not take colour and opacity are skipped rather than failing the cast.
        if (VXRGBAProtocol* rgba = dynamic_cast<VXRGBAProtocol*>(children->objectAtIndex(i))) apply(rgba);
    }
}

}  // namespace

// Opacity 255 and white match an untinted slice. The dirty flag stays false because there are no
// slices to place until an image arrives.
VXScale9Sprite::VXScale9Sprite()
    : m_originalSize(VXSizeZero),
      m_preferredSize(VXSizeZero),
      m_capInsets(VXRectZero),
      m_insetLeft(0),
      m_insetTop(0),
      m_insetRight(0),
      m_insetBottom(0),
      m_spritesGenerated(false),
      m_spriteRect(VXRectZero),
      m_spriteFrameRotated(false),
      m_capInsetsInternal(VXRectZero),
      m_positionsAreDirty(false),
      m_scale9Image(nullptr),
      m_topLeft(nullptr),
      m_top(nullptr),
      m_topRight(nullptr),
      m_left(nullptr),
      m_centre(nullptr),
      m_right(nullptr),
      m_bottomLeft(nullptr),
      m_bottom(nullptr),
      m_bottomRight(nullptr),
      m_opacityModifyRGB(false),
      m_opacity(255),
      m_color(vxWHITE) {}

// Each slice was made with new and never autoreleased, so its field holds that reference. The
// batch node was retained when it was adopted, and both are dropped here.
VXScale9Sprite::~VXScale9Sprite() {
    VX_SAFE_RELEASE(m_topLeft);
    VX_SAFE_RELEASE(m_top);
    VX_SAFE_RELEASE(m_topRight);
    VX_SAFE_RELEASE(m_left);
    VX_SAFE_RELEASE(m_centre);
    VX_SAFE_RELEASE(m_right);
    VX_SAFE_RELEASE(m_bottomLeft);
    VX_SAFE_RELEASE(m_bottom);
    VX_SAFE_RELEASE(m_bottomRight);
    VX_SAFE_RELEASE(m_scale9Image);
}

// Usual two-step creation: on a failed init the object is deleted outright, because it was never
// autoreleased.
VXScale9Sprite* VXScale9Sprite::create() {
    VXScale9Sprite* sprite = new VXScale9Sprite();
    if (sprite->init()) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

// A null batch node leaves the sprite empty; setters that need an image then return early until
// one is loaded.
bool VXScale9Sprite::init() { return initWithBatchNode(nullptr, VXRectZero, VXRectZero); }

// Initialisers.

bool VXScale9Sprite::initWithBatchNode(VXSpriteBatchNode* batchNode, const VXRect& rect, bool rotated,
                                       const VXRect& capInsets) {
    // Only a real batch node replaces the image. The anchor is reset to the centre after the
    // update, because the update itself does not touch it.
    if (batchNode) {
        updateWithBatchNode(batchNode, rect, rotated, capInsets);
        setAnchorPoint(VXPoint(0.5f, 0.5f));
    }
    // Forces a layout pass at the next visit, even when the update above already set the flag
    // through setContentSize.
    m_positionsAreDirty = true;
    return true;
}

bool VXScale9Sprite::initWithBatchNode(VXSpriteBatchNode* batchNode, const VXRect& rect, const VXRect& capInsets) {
    return initWithBatchNode(batchNode, rect, false, capInsets);
}

bool VXScale9Sprite::initWithFile(const char* file, const VXRect& rect, const VXRect& capInsets) {
    // The batch node logs why the image did not load; the sprite keeps what it showed.
    VXSpriteBatchNode* batchNode = VXSpriteBatchNode::create(file, kSliceCapacity);
    if (!batchNode) return false;
    return initWithBatchNode(batchNode, rect, capInsets);
}

bool VXScale9Sprite::initWithFile(const char* file, const VXRect& rect) {
    return initWithFile(file, rect, VXRectZero);
}

// Argument order differs from the other overloads: it takes the whole texture with the given cap
// insets.
bool VXScale9Sprite::initWithFile(const VXRect& capInsets, const char* file) {
    return initWithFile(file, VXRectZero, capInsets);
}

bool VXScale9Sprite::initWithFile(const char* file) { return initWithFile(file, VXRectZero); }

bool VXScale9Sprite::initWithSpriteFrame(VXSpriteFrame* spriteFrame, const VXRect& capInsets) {
    if (!spriteFrame) {
        VXLog("VXScale9Sprite::initWithSpriteFrame: no frame");
        return false;
    }
    // A fresh batch node on the frame's texture. The frame supplies the region and whether the
    // sheet stores it turned.
    VXSpriteBatchNode* batchNode = VXSpriteBatchNode::createWithTexture(spriteFrame->getTexture(), kSliceCapacity);
    if (!batchNode) return false;
    return initWithBatchNode(batchNode, spriteFrame->getRect(), spriteFrame->isRotated(), capInsets);
}

bool VXScale9Sprite::initWithSpriteFrame(VXSpriteFrame* spriteFrame) {
    return initWithSpriteFrame(spriteFrame, VXRectZero);
}

bool VXScale9Sprite::initWithSpriteFrameName(const char* spriteFrameName, const VXRect& capInsets) {
    VXSpriteFrame* frame = VXSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(spriteFrameName);
    if (!frame) {
        VXLog("VXScale9Sprite::initWithSpriteFrameName: no sprite frame named %s",
              spriteFrameName ? spriteFrameName : "(null)");
        return false;
    }
    return initWithSpriteFrame(frame, capInsets);
}

bool VXScale9Sprite::initWithSpriteFrameName(const char* spriteFrameName) {
    return initWithSpriteFrameName(spriteFrameName, VXRectZero);
}

// Image update.

bool VXScale9Sprite::updateWithBatchNode(VXSpriteBatchNode* batchNode, const VXRect& rect, bool rotated,
                                         const VXRect& capInsets) {
    if (!batchNode) {
        VXLog("VXScale9Sprite::updateWithBatchNode: no batch node");
        return false;
    }
    // Copies first: the arguments may be this sprite's own fields.
    VXRect region = rect;
    const VXRect insets = capInsets;
    // Read before the old slices are removed, so they can be handed to the new slices below.
    const unsigned char opacity = getOpacity();
    const vxColor3B color = getColor();

    m_spriteFrameRotated = rotated;
    // Detaches the old batch node from this node; the batch node chosen below is added back at the
    // end.
    removeAllChildrenWithCleanup(true);

    VX_SAFE_RELEASE_NULL(m_centre);
    VX_SAFE_RELEASE_NULL(m_top);
    VX_SAFE_RELEASE_NULL(m_topLeft);
    VX_SAFE_RELEASE_NULL(m_topRight);
    VX_SAFE_RELEASE_NULL(m_left);
    VX_SAFE_RELEASE_NULL(m_right);
    VX_SAFE_RELEASE_NULL(m_bottomLeft);
    VX_SAFE_RELEASE_NULL(m_bottom);
    VX_SAFE_RELEASE_NULL(m_bottomRight);

    // The new batch node is retained before the old one is released. When setCapInsets passes the
    // current batch node, nothing changes hands.
    if (m_scale9Image != batchNode) {
        batchNode->retain();
        VX_SAFE_RELEASE(m_scale9Image);
        m_scale9Image = batchNode;
    }
    // Clears the old slices out of a reused batch node. Without this, a second update would draw
    // eighteen quads.
    m_scale9Image->removeAllChildrenWithCleanup(true);

    m_capInsets = insets;
    VXTexture2D* texture = m_scale9Image->getTextureAtlas()->getTexture();
    // Example: a 64 × 32 texture with a zero region gives the region (0, 0, 64, 32).
    if (isZeroRect(region)) {
        const VXSize textureSize = texture->getContentSize();
        region = VXRect(0, 0, textureSize.width, textureSize.height);
    }
    m_spriteRect = region;
    m_originalSize = region.size;
    // Every image update resets the preferred size, even when the caller is about to restore a
    // different content size.
    m_preferredSize = m_originalSize;

    m_capInsetsInternal = insets;
    // Example: a 90 × 60 region with zero insets gets (30, 20, 30, 20), which makes each slice 30
    // × 20.
    if (isZeroRect(m_capInsetsInternal)) {
        const float w = region.size.width, h = region.size.height;
        m_capInsetsInternal = VXRect(w / 3, h / 3, w / 3, h / 3);
    }

    // Columns and rows of the grid, in the unrotated image with y growing downwards.
    const float l = m_capInsetsInternal.origin.x;
    const float cw = m_capInsetsInternal.size.width;
    // Right column and bottom row are what is left after the centre. Example: insets (10, 5, 70,
    // 40) on 90 × 60 give r = 90 − 80 = 10 and b = 60 − 45 = 15.
    const float r = region.size.width - (l + cw);
    const float t = m_capInsetsInternal.origin.y;
    const float ch = m_capInsetsInternal.size.height;
    const float b = region.size.height - (t + ch);

    struct Slice {
        VXSprite** field;
        float x, y, w, h;
        int z, tag;
    };
    // Z 0 for the centre, 1 for the edges and 2 for the corners, so where slices overlap, corners
    // draw over edges and edges over the centre. Each slice also gets its own tag, 0 to 8.
    const Slice slices[] = {
        {&m_centre, l, t, cw, ch, 0, 0},          {&m_top, l, 0, cw, t, 1, 1},
        {&m_bottom, l, t + ch, cw, b, 1, 4},      {&m_left, 0, t, l, ch, 1, 2},
        {&m_right, l + cw, t, r, ch, 1, 3},       {&m_topLeft, 0, 0, l, t, 2, 6},
        {&m_topRight, l + cw, 0, r, t, 2, 5},     {&m_bottomLeft, 0, t + ch, l, b, 2, 8},
        {&m_bottomRight, l + cw, t + ch, r, b, 2, 7},
    };
    // Each entry yields one sprite, stored through its field pointer, so all nine fields are set
    // together.
    for (const Slice& s : slices) {
        VXRect textureRect;
        // Example: a 30 × 60 region at the origin with thirds (l 10, t 20). The top-left slice (0,
        // 0, 10, 20) comes from x = 60 − 0 − 20 = 40, y = 0 of the sheet.
        if (rotated) {
            // The sheet keeps the region turned a quarter turn clockwise: the picture's top row
            // is the region's right-hand column.
            textureRect = VXRect(region.origin.x + region.size.height - s.y - s.h, region.origin.y + s.x, s.w, s.h);
        } else {
            // Unrotated, a slice is its grid cell shifted by the region's origin. Example: the
            // centre of (0, 0, 90, 60) with thirds is (30, 20, 30, 20).
            textureRect = VXRect(region.origin.x + s.x, region.origin.y + s.y, s.w, s.h);
        }
        // Kept with the reference from new; the next update or the destructor releases it.
        VXSprite* sprite = new VXSprite();
        sprite->initWithTexture(texture, textureRect, rotated);
        m_scale9Image->addChild(sprite, s.z, s.tag);
        *s.field = sprite;
    }

    // Starts at the image's own size and marks the layout dirty. setCapInsets overwrites the size
    // again afterwards.
    setContentSize(region.size);
    // The batch node is this node's only child, so the whole grid draws as one batch.
    addChild(m_scale9Image);

    // The first image keeps the slices' defaults; later images inherit the colour and opacity that
    // the previous slices showed.
    if (m_spritesGenerated) {
        setOpacity(opacity);
        setColor(color);
    }
    m_spritesGenerated = true;
    return true;
}

// Sets the frame with zero cap insets, so the image is cut into thirds.
void VXScale9Sprite::setSpriteFrame(VXSpriteFrame* spriteFrame) {
    if (!spriteFrame) {
        VXLog("VXScale9Sprite::setSpriteFrame: no frame");
        return;
    }
    VXSpriteBatchNode* batchNode = VXSpriteBatchNode::createWithTexture(spriteFrame->getTexture(), kSliceCapacity);
    if (!batchNode) return;
    updateWithBatchNode(batchNode, spriteFrame->getRect(), spriteFrame->isRotated(), VXRectZero);
    // Cleared after the update so the inset getters agree with the thirds now in use.
    m_insetLeft = m_insetTop = m_insetRight = m_insetBottom = 0;
}

// Insets.

VXRect VXScale9Sprite::getCapInsets() { return m_capInsets; }

// Without an image there is no region to cut, so the call does nothing.
void VXScale9Sprite::setCapInsets(const VXRect& capInsets) {
    if (!m_scale9Image) return;
    // Saved because the update resets the content size to the region's size. Restoring it keeps a
    // stretched sprite at its size.
    const VXSize contentSize = getContentSize();
    // Passes this sprite's own fields, which is why the update copies its arguments first.
    updateWithBatchNode(m_scale9Image, m_spriteRect, m_spriteFrameRotated, capInsets);
    setContentSize(contentSize);
}

void VXScale9Sprite::updateCapInset() {
    VXRect insets = VXRectZero;
    // All four zero means the thirds. Example: left 10, top 5, right 10, bottom 15 on a 90 × 60
    // region give (10, 5, 70, 40).
    if (m_insetLeft != 0 || m_insetTop != 0 || m_insetRight != 0 || m_insetBottom != 0) {
        // The image update reads cap insets in the unrotated picture, so a turned sheet frame
        // takes them the same way.
        insets = VXRect(m_insetLeft, m_insetTop, m_spriteRect.size.width - m_insetLeft - m_insetRight,
                        m_spriteRect.size.height - m_insetTop - m_insetBottom);
    }
    setCapInsets(insets);
}

float VXScale9Sprite::getInsetLeft() { return m_insetLeft; }
float VXScale9Sprite::getInsetTop() { return m_insetTop; }
float VXScale9Sprite::getInsetRight() { return m_insetRight; }
float VXScale9Sprite::getInsetBottom() { return m_insetBottom; }

void VXScale9Sprite::setInsetLeft(float insetLeft) {
    m_insetLeft = insetLeft;
    updateCapInset();
}

void VXScale9Sprite::setInsetTop(float insetTop) {
    m_insetTop = insetTop;
    updateCapInset();
}

void VXScale9Sprite::setInsetRight(float insetRight) {
    m_insetRight = insetRight;
    updateCapInset();
}

void VXScale9Sprite::setInsetBottom(float insetBottom) {
    m_insetBottom = insetBottom;
    updateCapInset();
}

// Size and drawing.

void VXScale9Sprite::setContentSize(const VXSize& size) {
    VXNodeRGBA::setContentSize(size);
    m_positionsAreDirty = true;
}

VXSize VXScale9Sprite::getOriginalSize() { return m_originalSize; }

VXSize VXScale9Sprite::getPreferredSize() { return m_preferredSize; }

// Copied before use, so the stored preferred size is exactly the value passed in.
void VXScale9Sprite::setPreferredSize(const VXSize& size) {
    const VXSize preferred = size;
    setContentSize(preferred);
    m_preferredSize = preferred;
}

// Layout runs here, once per change, before the children draw. Several size changes in one frame
// therefore cost one layout pass.
void VXScale9Sprite::visit() {
    if (m_positionsAreDirty) {
        updatePositions();
        m_positionsAreDirty = false;
    }
    VXNodeRGBA::visit();
}

void VXScale9Sprite::updatePositions() {
    // Before any image there are no slices, so there is nothing to place.
    if (!(m_topLeft && m_topRight && m_bottomRight && m_bottomLeft && m_centre)) return;

    const VXSize size = getContentSize();
    const VXSize centre = m_centre->getContentSize();
    // Only the left corner's width and the right corner's width are fixed; what remains is shared
    // out to the middle column.
    const float sizableWidth = size.width - m_topLeft->getContentSize().width - m_topRight->getContentSize().width;
    const float sizableHeight =
        size.height - m_topLeft->getContentSize().height - m_bottomRight->getContentSize().height;

    // A centre without width or height has nothing to stretch: the middle stays empty (scale 0)
    // and the far corners still reach the content's edges.
    const float h = centre.width != 0 ? sizableWidth / centre.width : 0;
    const float v = centre.height != 0 ? sizableHeight / centre.height : 0;
    const float rescaledWidth = centre.width != 0 ? centre.width * h : sizableWidth;
    const float rescaledHeight = centre.height != 0 ? centre.height * v : sizableHeight;

    const float leftWidth = m_bottomLeft->getContentSize().width;
    const float bottomHeight = m_bottomLeft->getContentSize().height;
    const float rightX = leftWidth + rescaledWidth;
    const float topY = bottomHeight + rescaledHeight;

    VXSprite* all[] = {m_topLeft, m_top, m_topRight, m_left, m_centre, m_right, m_bottomLeft, m_bottom, m_bottomRight};
    // With the anchor at the bottom left, a position is the slice's lower-left corner, and scaling
    // grows it up and to the right.
    for (VXSprite* s : all) s->setAnchorPoint(VXPointZero);

    m_bottomLeft->setPosition(VXPoint(0, 0));
    m_bottomRight->setPosition(VXPoint(rightX, 0));
    m_topLeft->setPosition(VXPoint(0, topY));
    m_topRight->setPosition(VXPoint(rightX, topY));

    m_left->setPosition(VXPoint(0, bottomHeight));
    // Left and right edges stretch only vertically, top and bottom only horizontally, and the
    // centre both ways.
    m_left->setScaleY(v);
    m_right->setPosition(VXPoint(rightX, bottomHeight));
    m_right->setScaleY(v);
    m_bottom->setPosition(VXPoint(leftWidth, 0));
    m_bottom->setScaleX(h);
    m_top->setPosition(VXPoint(leftWidth, topY));
    m_top->setScaleX(h);
    m_centre->setPosition(VXPoint(leftWidth, bottomHeight));
    m_centre->setScaleX(h);
    m_centre->setScaleY(v);
}

// Colour and opacity: this sprite's own values, handed to the slices.

unsigned char VXScale9Sprite::getOpacity() { return m_opacity; }

void VXScale9Sprite::setOpacity(unsigned char opacity) {
    // Without an image the value is not stored, so it never reaches later slices.
    if (!m_scale9Image) return;
    m_opacity = opacity;
    forEachSlice(m_scale9Image, [opacity](VXRGBAProtocol* s) { s->setOpacity(opacity); });
}

void VXScale9Sprite::updateDisplayedOpacity(unsigned char parentOpacity) {
    VXNodeRGBA::updateDisplayedOpacity(parentOpacity);
    // The parent's displayed opacity replaces this sprite's own value and reaches every slice.
    setOpacity(parentOpacity);
}

const vxColor3B& VXScale9Sprite::getColor() { return m_color; }

void VXScale9Sprite::setColor(const vxColor3B& color) {
    // Without an image the colour is dropped, like the opacity.
    if (!m_scale9Image) return;
    m_color = color;
    const vxColor3B value = color;
    forEachSlice(m_scale9Image, [&value](VXRGBAProtocol* s) { s->setColor(value); });
}

void VXScale9Sprite::updateDisplayedColor(const vxColor3B& parentColor) {
    VXNodeRGBA::updateDisplayedColor(parentColor);
    // The parent's displayed colour replaces this sprite's own colour and is pushed to every
    // slice.
    setColor(parentColor);
}

void VXScale9Sprite::setOpacityModifyRGB(bool value) {
    // Without an image the flag is not stored either.
    if (!m_scale9Image) return;
    m_opacityModifyRGB = value;
    forEachSlice(m_scale9Image, [value](VXRGBAProtocol* s) { s->setOpacityModifyRGB(value); });
}

bool VXScale9Sprite::isOpacityModifyRGB() { return m_opacityModifyRGB; }

}  // namespace extension
}  // namespace vexa
