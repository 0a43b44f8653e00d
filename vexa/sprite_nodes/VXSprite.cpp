/*
 * Implements a sprite: a textured quad that is drawn either by itself or through a batch node's
 * texture atlas. Every create and init path ends in initWithTexture(texture, rect, rotated), which
 * resets the state, picks the standard program and sets the texture and rect. setTextureRect
 * derives the content size, texture coordinates and offset. A standalone sprite then writes local
 * vertices at once, while a batched one is marked dirty and updateTransform later writes
 * batch-space vertices into the atlas. draw first offers the quad to VXQuadBatcher and draws it as
 * a triangle strip only if the batcher declines it.
 */
#include "sprite_nodes/VXSprite.h"

#include <cstring>
#include <utility>

#include "VXDirector.h"
#include "platform/VXCommon.h"
#include "platform/VXGL.h"
#include "platform/VXImage.h"
#include "shaders/VXGLProgram.h"
#include "shaders/VXShaderCache.h"
#include "shaders/vxGLStateCache.h"
#include "sprite_nodes/VXAnimation.h"
#include "sprite_nodes/VXAnimationCache.h"
#include "sprite_nodes/VXSpriteBatchNode.h"
#include "sprite_nodes/VXSpriteFrame.h"
#include "sprite_nodes/VXSpriteFrameCache.h"
#include "sprite_nodes/VXQuadBatcher.h"
#include "textures/VXTexture2D.h"
#include "textures/VXTextureAtlas.h"
#include "textures/VXTextureCache.h"

NS_VX_BEGIN

const char* const kVXSpriteWhiteTextureKey = "vx_2x2_white_image";

namespace {

// Texture rects are kept in points; this factor turns them into pixels before they are divided by
// the texture's pixel size, and displayFrame uses it the same way.
float contentScaleFactor() { return VXDirector::sharedDirector()->getContentScaleFactor(); }

// The texture every sprite without one shows, made on first need.
VXTexture2D* whiteTexture() {
    VXTextureCache* cache = VXTextureCache::sharedTextureCache();
    VXTexture2D* texture = cache->textureForKey(kVXSpriteWhiteTextureKey);
    if (texture) return texture;

    // Two by two pixels of four 8-bit channels is 2×2×4 = 16 bytes, and setting every byte to 255
    // makes an opaque white image.
    unsigned char pixels[16];
    std::memset(pixels, 255, sizeof(pixels));
    VXImage* image = new VXImage();
    if (image->initWithImageData(pixels, sizeof(pixels), VXImage::kFmtRawData, 2, 2, 8)) {
        // Stored under the key, so the lookup above finds it on every later call; if the image
        // fails to initialise, texture stays null and null is returned.
        texture = cache->addUIImage(image, kVXSpriteWhiteTextureKey);
    }
    // Released on both paths, whether or not a texture was made from it.
    image->release();
    return texture;
}

// Calls f only for children that are VXSprite; any other node in the list is skipped.
template <class F>
void forEachSpriteChild(VXArray* children, F f) {
    VXObject* object = nullptr;
    VXARRAY_FOREACH(children, object) {
        if (VXSprite* sprite = dynamic_cast<VXSprite*>(object)) f(sprite);
    }
}

}  // namespace

// Leaves the texture null and the atlas index unset; the init methods do the real setup.
VXSprite::VXSprite()
    : m_pobTextureAtlas(nullptr),
      m_uAtlasIndex(kIndexNotInitialized),
      m_pobBatchNode(nullptr),
      m_bDirty(false),
      m_bRecursiveDirty(false),
      m_bHasChildren(false),
      m_bShouldBeHidden(false),
      m_transformToBatch(VXAffineTransformMakeIdentity()),
      m_sBlendFunc({GL_ONE, GL_ONE_MINUS_SRC_ALPHA}),
      m_pobTexture(nullptr),
      m_obRect(VXRectZero),
      m_bRectRotated(false),
      m_obOffsetPosition(VXPointZero),
      m_obUnflippedOffsetPositionFromCenter(VXPointZero),
      m_sQuad(),
      m_bOpacityModifyRGB(false),
      m_bFlipX(false),
      m_bFlipY(false) {}

// The texture is the one reference setTexture retains; the batch node and atlas pointers are not
// released here.
VXSprite::~VXSprite() { VX_SAFE_RELEASE(m_pobTexture); }

// Creation.

namespace {

// Every factory below ends here, so a failed init deletes the sprite and returns null, and a
// returned sprite has been autoreleased.
template <class Init>
VXSprite* createWith(Init init) {
    VXSprite* sprite = new VXSprite();
    if (init(sprite)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

}  // namespace

VXSprite* VXSprite::create() {
    return createWith([](VXSprite* s) { return s->init(); });
}

VXSprite* VXSprite::create(const char* file) {
    return createWith([file](VXSprite* s) { return s->initWithFile(file); });
}

VXSprite* VXSprite::createWithTexture(VXTexture2D* texture) {
    return createWith([texture](VXSprite* s) { return s->initWithTexture(texture); });
}

VXSprite* VXSprite::createWithSpriteFrame(VXSpriteFrame* frame) {
    // A null frame is turned away before any sprite is allocated.
    if (!frame) {
        VXLog("VXSprite::createWithSpriteFrame: no frame");
        return nullptr;
    }
    return createWith([frame](VXSprite* s) { return s->initWithSpriteFrame(frame); });
}

VXSprite* VXSprite::createWithSpriteFrameName(const char* name) {
    VXSpriteFrame* frame = VXSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
    if (!frame) {
        VXLog("VXSprite: no sprite frame named %s", name ? name : "(null)");
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

// A null texture with a zero rect: setTexture substitutes the white texture, and the content size
// is zero.
bool VXSprite::init() { return initWithTexture(nullptr, VXRectZero); }

bool VXSprite::initWithTexture(VXTexture2D* texture) {
    if (!texture) {
        VXLog("VXSprite::initWithTexture: no texture");
        return false;
    }
    // The rect covers the whole texture, taken from its content size.
    return initWithTexture(texture, VXRect(0, 0, texture->getContentSize().width, texture->getContentSize().height));
}

bool VXSprite::initWithTexture(VXTexture2D* texture, const VXRect& rect) {
    return initWithTexture(texture, rect, false);
}

// Every init path ends here. The fields are reset first, so a sprite can be initialised again
// after it has been used.
bool VXSprite::initWithTexture(VXTexture2D* texture, const VXRect& rect, bool rotated) {
    if (!VXNodeRGBA::init()) return false;

    // Must be cleared before setTexture below, which does nothing while a batch node is set.
    m_pobBatchNode = nullptr;
    m_bRecursiveDirty = false;
    setDirty(false);
    m_bOpacityModifyRGB = true;
    // setTexture replaces this blend function whenever the texture changes, using the texture's
    // alpha format.
    m_sBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    m_bFlipX = m_bFlipY = false;

    setAnchorPoint(VXPoint(0.5f, 0.5f));
    m_obOffsetPosition = VXPointZero;
    m_bHasChildren = false;

    // Zeroes positions and texture coordinates, then makes all four corners opaque white, so the
    // first updateColor has a defined starting point.
    std::memset(&m_sQuad, 0, sizeof(m_sQuad));
    const vxColor4B white = {255, 255, 255, 255};
    m_sQuad.bl.colors = m_sQuad.br.colors = m_sQuad.tl.colors = m_sQuad.tr.colors = white;

    // The standard texture-and-colour program; VXQuadBatcher keeps only sprites that draw with it.
    setShaderProgram(VXShaderCache::sharedShaderCache()->programForKey(kVXShader_PositionTextureColor));

    // The texture comes before the rect because setTextureCoords divides by the texture's pixel
    // size.
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    // Leaving batch mode resets the atlas index and writes the local vertices for the rect just
    // set.
    setBatchNode(nullptr);
    return true;
}

bool VXSprite::initWithSpriteFrame(VXSpriteFrame* frame) {
    if (!frame) {
        VXLog("VXSprite::initWithSpriteFrame: no frame");
        return false;
    }
    // initWithTexture sees only the frame's rect, unrotated and untrimmed; setDisplayFrame then
    // applies the frame's offset, rotation flag and original size.
    const bool result = initWithTexture(frame->getTexture(), frame->getRect());
    setDisplayFrame(frame);
    return result;
}

bool VXSprite::initWithSpriteFrameName(const char* name) {
    VXSpriteFrame* frame = VXSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
    if (!frame) {
        VXLog("VXSprite: no sprite frame named %s", name ? name : "(null)");
        return false;
    }
    return initWithSpriteFrame(frame);
}

bool VXSprite::initWithFile(const char* file) {
    // A null file name skips the texture cache lookup and fails below.
    VXTexture2D* texture = file ? VXTextureCache::sharedTextureCache()->addImage(file) : nullptr;
    if (!texture) {
        VXLog("VXSprite: cannot load the image %s", file ? file : "(null)");
        return false;
    }
    return initWithTexture(texture, VXRect(0, 0, texture->getContentSize().width, texture->getContentSize().height));
}

bool VXSprite::initWithFile(const char* file, const VXRect& rect) {
    VXTexture2D* texture = file ? VXTextureCache::sharedTextureCache()->addImage(file) : nullptr;
    if (!texture) {
        VXLog("VXSprite: cannot load the image %s", file ? file : "(null)");
        return false;
    }
    return initWithTexture(texture, rect);
}

// Texture and frames.

void VXSprite::setTexture(VXTexture2D* texture) {
    // A batched sprite takes its texture coordinates from the batch node's atlas texture (see
    // setTextureCoords), so its own texture is left as it is.
    if (m_pobBatchNode) return;
    // If the white texture cannot be made either, texture stays null.
    if (!texture) texture = whiteTexture();
    if (texture != m_pobTexture) {
        VX_SAFE_RETAIN(texture);
        VX_SAFE_RELEASE(m_pobTexture);
        m_pobTexture = texture;
        // Any blend function set earlier with setBlendFunc is overwritten when the texture
        // changes.
        updateBlendFunc();
    }
}

VXTexture2D* VXSprite::getTexture() { return m_pobTexture; }

void VXSprite::setBlendFunc(vxBlendFunc blendFunc) { m_sBlendFunc = blendFunc; }
vxBlendFunc VXSprite::getBlendFunc() { return m_sBlendFunc; }

void VXSprite::updateBlendFunc() {
    // A premultiplied texture blends with GL_ONE, so updateColor must scale RGB by opacity;
    // otherwise GL_SRC_ALPHA does that work and RGB is left alone. A null texture takes the second
    // branch.
    if (m_pobTexture && m_pobTexture->hasPremultipliedAlpha()) {
        m_sBlendFunc = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
        setOpacityModifyRGB(true);
    } else {
        m_sBlendFunc = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
        setOpacityModifyRGB(false);
    }
}

void VXSprite::setDisplayFrame(VXSpriteFrame* frame) {
    if (!frame) {
        VXLog("VXSprite::setDisplayFrame: no frame");
        return;
    }
    // Set before setTextureRect, which reads this offset when it computes m_obOffsetPosition.
    m_obUnflippedOffsetPositionFromCenter = frame->getOffset();
    VXTexture2D* texture = frame->getTexture();
    // Changing the texture first lets setTextureRect compute coordinates against the new texture's
    // size.
    if (texture != m_pobTexture) setTexture(texture);
    m_bRectRotated = frame->isRotated();
    setTextureRect(frame->getRect(), m_bRectRotated, frame->getOriginalSize());
}

// Compares the rect, the texture's GL name and the offset, but not the rotation or the original
// size; two null textures both count as name 0 and match.
bool VXSprite::isFrameDisplayed(VXSpriteFrame* frame) {
    if (!frame) return false;
    VXTexture2D* texture = frame->getTexture();
    const unsigned frameName = texture ? texture->getName() : 0;
    const unsigned ownName = m_pobTexture ? m_pobTexture->getName() : 0;
    return frame->getRect().equals(m_obRect) && frameName == ownName &&
           frame->getOffset().equals(m_obUnflippedOffsetPositionFromCenter);
}

VXSpriteFrame* VXSprite::displayFrame() {
    // Returns a new frame in pixels: with scale 2, a rect (10, 20, 30, 40) becomes (20, 40, 60,
    // 80), and the offset and content size are doubled the same way.
    const float scale = contentScaleFactor();
    const VXRect rectInPixels(m_obRect.origin.x * scale, m_obRect.origin.y * scale, m_obRect.size.width * scale,
                              m_obRect.size.height * scale);
    const VXPoint offsetInPixels(m_obUnflippedOffsetPositionFromCenter.x * scale,
                                 m_obUnflippedOffsetPositionFromCenter.y * scale);
    const VXSize sizeInPixels(m_obContentSize.width * scale, m_obContentSize.height * scale);
    return VXSpriteFrame::createWithTexture(m_pobTexture, rectInPixels, m_bRectRotated, offsetInPixels, sizeInPixels);
}

void VXSprite::setDisplayFrameWithAnimationName(const char* animationName, int frameIndex) {
    VXAnimation* animation =
        animationName ? VXAnimationCache::sharedAnimationCache()->animationByName(animationName) : nullptr;
    if (!animation) {
        VXLog("VXSprite: no animation named %s", animationName ? animationName : "(null)");
        return;
    }
    VXArray* frames = animation->getFrames();
    const unsigned count = frames ? frames->count() : 0;
    // The sign is checked before the cast, so -1 cannot wrap to a huge unsigned value; with 3
    // frames, only indices 0 to 2 pass.
    if (frameIndex < 0 || static_cast<unsigned>(frameIndex) >= count) {
        VXLog("VXSprite: animation %s has no frame %d (%u frames)", animationName, frameIndex, count);
        return;
    }
    VXAnimationFrame* frame = static_cast<VXAnimationFrame*>(frames->objectAtIndex(static_cast<unsigned>(frameIndex)));
    if (frame) setDisplayFrame(frame->getSpriteFrame());
}

// Texture rect.

void VXSprite::setTextureRect(const VXRect& rect) { setTextureRect(rect, false, rect.size); }

// The content size is the untrimmed size and m_obRect is the trimmed rect actually drawn. The
// offset centres the trimmed rect in the untrimmed size and adds the frame offset, mirrored on
// flipped axes. For example, untrimmed 100×80, rect 60×40 and frame offset (5, -3) give (5 + 20,
// -3 + 20) = (25, 17); with flipX the x becomes -5 + 20 = 15.
void VXSprite::setTextureRect(const VXRect& rect, bool rotated, const VXSize& untrimmedSize) {
    m_bRectRotated = rotated;
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    setTextureCoords(rect);

    VXPoint relativeOffset = m_obUnflippedOffsetPositionFromCenter;
    if (m_bFlipX) relativeOffset.x = -relativeOffset.x;
    if (m_bFlipY) relativeOffset.y = -relativeOffset.y;
    m_obOffsetPosition.x = relativeOffset.x + (m_obContentSize.width - m_obRect.size.width) / 2;
    m_obOffsetPosition.y = relativeOffset.y + (m_obContentSize.height - m_obRect.size.height) / 2;

    // A batched sprite gets its vertices later in updateTransform, in batch space; a standalone
    // one gets local vertices now.
    if (m_pobBatchNode) {
        setDirty(true);
    } else {
        setSelfRenderingVertices();
    }
}

// Vertices in node-local space with z = 0; the model-view matrix is applied when drawing, by GL or
// by VXQuadBatcher. With offset (25, 17) and a 60×40 rect, bl is (25, 17) and tr is (85, 57).
void VXSprite::setSelfRenderingVertices() {
    const float x1 = m_obOffsetPosition.x;
    const float y1 = m_obOffsetPosition.y;
    const float x2 = x1 + m_obRect.size.width;
    const float y2 = y1 + m_obRect.size.height;
    m_sQuad.bl.vertices = {x1, y1, 0};
    m_sQuad.br.vertices = {x2, y1, 0};
    m_sQuad.tl.vertices = {x1, y2, 0};
    m_sQuad.tr.vertices = {x2, y2, 0};
}

void VXSprite::setVertexRect(const VXRect& rect) { m_obRect = rect; }

void VXSprite::setTextureCoords(VXRect rect) {
    const float scale = contentScaleFactor();
    rect = VXRect(rect.origin.x * scale, rect.origin.y * scale, rect.size.width * scale, rect.size.height * scale);

    // A batched sprite uses the atlas texture, because that is what the batch binds.
    VXTexture2D* texture = m_pobBatchNode ? (m_pobTextureAtlas ? m_pobTextureAtlas->getTexture() : nullptr) : m_pobTexture;
    // With no texture the old coordinates stay unchanged.
    if (!texture) return;

    const float atlasWidth = static_cast<float>(texture->getPixelsWide());
    const float atlasHeight = static_cast<float>(texture->getPixelsHigh());

    float left, right, top, bottom;
    // A rotated rect is stored turned a quarter in the texture, so its height spans u and its
    // width spans v. Because the axes are exchanged, flipX swaps top and bottom and flipY swaps
    // left and right, and the corners get rotated coordinate pairs.
    if (m_bRectRotated) {
        left = rect.origin.x / atlasWidth;
        right = (rect.origin.x + rect.size.height) / atlasWidth;
        top = rect.origin.y / atlasHeight;
        bottom = (rect.origin.y + rect.size.width) / atlasHeight;
        if (m_bFlipX) std::swap(top, bottom);
        if (m_bFlipY) std::swap(left, right);
        m_sQuad.bl.texCoords = {left, top};
        m_sQuad.br.texCoords = {left, bottom};
        m_sQuad.tl.texCoords = {right, top};
        m_sQuad.tr.texCoords = {right, bottom};
    } else {
        // At scale 1, a rect (32, 64, 16, 16) on a 256×256 texture gives left 0.125, right 0.1875,
        // top 0.25 and bottom 0.3125. The smaller v (top) goes on the quad's upper corners.
        left = rect.origin.x / atlasWidth;
        right = (rect.origin.x + rect.size.width) / atlasWidth;
        top = rect.origin.y / atlasHeight;
        bottom = (rect.origin.y + rect.size.height) / atlasHeight;
        if (m_bFlipX) std::swap(left, right);
        if (m_bFlipY) std::swap(top, bottom);
        m_sQuad.bl.texCoords = {left, bottom};
        m_sQuad.br.texCoords = {right, bottom};
        m_sQuad.tl.texCoords = {left, top};
        m_sQuad.tr.texCoords = {right, top};
    }
}

void VXSprite::setFlipX(bool flipX) {
    if (m_bFlipX != flipX) {
        m_bFlipX = flipX;
        // Flipping works only through texture coordinates and the offset, so the current rect and
        // content size are run through setTextureRect again.
        setTextureRect(m_obRect, m_bRectRotated, m_obContentSize);
    }
}

void VXSprite::setFlipY(bool flipY) {
    if (m_bFlipY != flipY) {
        m_bFlipY = flipY;
        setTextureRect(m_obRect, m_bRectRotated, m_obContentSize);
    }
}

// Colour.

void VXSprite::updateColor() {
    // Colours are truncated when cast. With opacityModifyRGB on and opacity 51, alpha is 0.2, so a
    // red of 200 becomes 40.
    vxColor4B color = {m_displayedColor.r, m_displayedColor.g, m_displayedColor.b, m_displayedOpacity};
    if (m_bOpacityModifyRGB) {
        const float alpha = m_displayedOpacity / 255.0f;
        color.r = static_cast<GLubyte>(color.r * alpha);
        color.g = static_cast<GLubyte>(color.g * alpha);
        color.b = static_cast<GLubyte>(color.b * alpha);
    }
    m_sQuad.bl.colors = m_sQuad.br.colors = m_sQuad.tl.colors = m_sQuad.tr.colors = color;

    // If the sprite has an atlas slot, the quad is written there now; otherwise the sprite is
    // marked dirty so updateTransform writes it later.
    if (m_pobBatchNode) {
        if (m_uAtlasIndex != kIndexNotInitialized && m_pobTextureAtlas) {
            m_pobTextureAtlas->updateQuad(&m_sQuad, m_uAtlasIndex);
        } else {
            setDirty(true);
        }
    }
}

void VXSprite::setOpacity(unsigned char opacity) {
    VXNodeRGBA::setOpacity(opacity);
    // The base class updates the displayed values; the four vertex colours are then rebuilt from
    // them. The three setters below follow the same pattern.
    updateColor();
}

void VXSprite::updateDisplayedOpacity(unsigned char parentOpacity) {
    VXNodeRGBA::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

void VXSprite::setColor(const vxColor3B& color) {
    VXNodeRGBA::setColor(color);
    updateColor();
}

void VXSprite::updateDisplayedColor(const vxColor3B& parentColor) {
    VXNodeRGBA::updateDisplayedColor(parentColor);
    updateColor();
}

void VXSprite::setOpacityModifyRGB(bool modify) {
    // Only a change rewrites the colours.
    if (m_bOpacityModifyRGB != modify) {
        m_bOpacityModifyRGB = modify;
        updateColor();
    }
}

bool VXSprite::isOpacityModifyRGB() { return m_bOpacityModifyRGB; }

// Transform setters: the node's, then the batch is told the quad moved.

void VXSprite::setDirtyForBatch() {
    // Only batched sprites need this, because only they store transformed vertices.
    // m_bRecursiveDirty stays set until updateTransform clears it, so repeated setters in one
    // frame mark the subtree only once. Children are marked too, since their batch transform
    // includes this sprite's.
    if (m_pobBatchNode && !m_bRecursiveDirty) {
        m_bRecursiveDirty = true;
        setDirty(true);
        if (m_bHasChildren) setDirtyRecursively(true);
    }
}

void VXSprite::setPosition(const VXPoint& position) {
    VXNode::setPosition(position);
    setDirtyForBatch();
}

void VXSprite::setRotation(float rotation) {
    VXNode::setRotation(rotation);
    setDirtyForBatch();
}

void VXSprite::setRotationX(float rotationX) {
    VXNode::setRotationX(rotationX);
    setDirtyForBatch();
}

void VXSprite::setRotationY(float rotationY) {
    VXNode::setRotationY(rotationY);
    setDirtyForBatch();
}

void VXSprite::setSkewX(float sx) {
    VXNode::setSkewX(sx);
    setDirtyForBatch();
}

void VXSprite::setSkewY(float sy) {
    VXNode::setSkewY(sy);
    setDirtyForBatch();
}

void VXSprite::setScaleX(float scaleX) {
    VXNode::setScaleX(scaleX);
    setDirtyForBatch();
}

void VXSprite::setScaleY(float scaleY) {
    VXNode::setScaleY(scaleY);
    setDirtyForBatch();
}

void VXSprite::setScale(float scale) {
    VXNode::setScale(scale);
    setDirtyForBatch();
}

void VXSprite::setVertexZ(float vertexZ) {
    VXNode::setVertexZ(vertexZ);
    setDirtyForBatch();
}

void VXSprite::setAnchorPoint(const VXPoint& anchor) {
    VXNode::setAnchorPoint(anchor);
    setDirtyForBatch();
}

void VXSprite::setVisible(bool visible) {
    VXNode::setVisible(visible);
    setDirtyForBatch();
}

void VXSprite::ignoreAnchorPointForPosition(bool value) { VXNode::ignoreAnchorPointForPosition(value); }

// Children.

void VXSprite::addChild(VXNode* child) { VXNode::addChild(child); }

void VXSprite::addChild(VXNode* child, int zOrder) { VXNode::addChild(child, zOrder); }

void VXSprite::addChild(VXNode* child, int zOrder, int tag) {
    // A null or already parented child is passed to the base class only so that it refuses it
    // there.
    if (!child || child->getParent()) {
        VXNode::addChild(child, zOrder, tag);  // refused there, with its log line
        return;
    }
    if (m_pobBatchNode) {
        // In batch mode the child must be accepted by the batch node and added to its atlas before
        // it joins the node tree; a refused child is not added at all.
        if (!m_pobBatchNode->canAdopt(child, "VXSprite::addChild")) return;
        m_pobBatchNode->appendChild(static_cast<VXSprite*>(child));
        if (!m_bReorderChildDirty) setReorderChildDirtyRecursively();
    }
    VXNode::addChild(child, zOrder, tag);
    // Lets setDirtyForBatch and setDirtyRecursively reach the children.
    m_bHasChildren = true;
}

void VXSprite::reorderChild(VXNode* child, int zOrder) {
    // Asking for the same z-order does nothing.
    if (!child || zOrder == child->getZOrder()) return;
    if (m_pobBatchNode && !m_bReorderChildDirty) {
        setReorderChildDirtyRecursively();
        m_pobBatchNode->reorderBatch(true);
    }
    VXNode::reorderChild(child, zOrder);
}

void VXSprite::removeChild(VXNode* child, bool cleanup) {
    // A node that is not a child of this sprite is ignored.
    if (!child || !m_pChildren || !m_pChildren->containsObject(child)) return;
    if (m_pobBatchNode) {
        // The atlas entry is removed before the node leaves the tree.
        if (VXSprite* sprite = dynamic_cast<VXSprite*>(child)) m_pobBatchNode->removeSpriteFromAtlas(sprite);
    }
    VXNode::removeChild(child, cleanup);
}

void VXSprite::removeAllChildrenWithCleanup(bool cleanup) {
    if (m_pobBatchNode) {
        // Each sprite child's atlas entry is removed first; children that are not sprites are
        // skipped.
        forEachSpriteChild(m_pChildren, [this](VXSprite* sprite) { m_pobBatchNode->removeSpriteFromAtlas(sprite); });
    }
    VXNode::removeAllChildrenWithCleanup(cleanup);
    m_bHasChildren = false;
}

void VXSprite::sortAllChildren() {
    // Runs only when a reorder was flagged, and clears the flag at the end.
    if (!m_bReorderChildDirty) return;
    VXNode::sortAllChildren();
    // In batch mode, each child's own children are sorted in the same pass.
    if (m_pobBatchNode && m_pChildren && m_pChildren->count() > 0) {
        VXObject* object = nullptr;
        VXARRAY_FOREACH(m_pChildren, object) { static_cast<VXNode*>(object)->sortAllChildren(); }
    }
    m_bReorderChildDirty = false;
}

void VXSprite::setReorderChildDirtyRecursively() {
    // An ancestor that is already flagged returns at once, which bounds the upward walk.
    if (m_bReorderChildDirty) return;
    m_bReorderChildDirty = true;
    // Walks up from the parent to just below the batch node, flagging every sprite on the way.
    for (VXNode* node = m_pParent; node && node != m_pobBatchNode; node = node->getParent()) {
        if (VXSprite* sprite = dynamic_cast<VXSprite*>(node)) sprite->setReorderChildDirtyRecursively();
    }
}

// Marks this sprite and its whole sprite subtree.
void VXSprite::setDirtyRecursively(bool value) {
    m_bRecursiveDirty = value;
    setDirty(value);
    if (m_bHasChildren) {
        forEachSpriteChild(m_pChildren, [](VXSprite* sprite) { sprite->setDirtyRecursively(true); });
    }
}

bool VXSprite::isDirty() { return m_bDirty; }
void VXSprite::setDirty(bool dirty) { m_bDirty = dirty; }

// Batch mode.

VXSpriteBatchNode* VXSprite::getBatchNode() { return m_pobBatchNode; }

void VXSprite::setBatchNode(VXSpriteBatchNode* batchNode) {
    m_pobBatchNode = batchNode;
    // On joining a batch, the transform is reset and the atlas is taken from the batch node.
    if (batchNode) {
        m_transformToBatch = VXAffineTransformMakeIdentity();
        m_pobTextureAtlas = batchNode->getTextureAtlas();
    } else {
        // On leaving a batch, the atlas slot and dirty flags are dropped, and local vertices
        // replace the batch-space ones, which no longer apply.
        m_uAtlasIndex = kIndexNotInitialized;
        m_pobTextureAtlas = nullptr;
        m_bRecursiveDirty = false;
        setDirty(false);
        setSelfRenderingVertices();
    }
}

void VXSprite::updateTransform() {
    // Only a dirty sprite recomputes its quad; clean ones leave their atlas entry as it is.
    if (isDirty()) {
        VXSprite* parentSprite = nullptr;
        // A parent counts only if it is a sprite other than the batch node itself.
        if (m_pParent && m_pParent != m_pobBatchNode) parentSprite = dynamic_cast<VXSprite*>(m_pParent);

        // A hidden sprite, or a child of a hidden parent sprite, collapses to a zero-area quad at
        // the origin. m_bShouldBeHidden passes the hidden state on to its own children.
        if (!m_bVisible || (parentSprite && parentSprite->m_bShouldBeHidden)) {
            m_sQuad.br.vertices = m_sQuad.tl.vertices = m_sQuad.tr.vertices = m_sQuad.bl.vertices = {0, 0, 0};
            m_bShouldBeHidden = true;
        } else {
            m_bShouldBeHidden = false;
            if (!parentSprite) {
                m_transformToBatch = nodeToParentTransform();
            } else {
                // The child's node-to-parent transform is followed by the parent's transform to
                // the batch. This needs the parent's m_transformToBatch to have been updated
                // earlier in the same pass.
                m_transformToBatch = VXAffineTransformConcat(nodeToParentTransform(), parentSprite->m_transformToBatch);
            }

            const VXAffineTransform& t = m_transformToBatch;
            const float x1 = m_obOffsetPosition.x;
            const float y1 = m_obOffsetPosition.y;
            const float x2 = x1 + m_obRect.size.width;
            const float y2 = y1 + m_obRect.size.height;
            const float z = m_fVertexZ;
            // Each corner is x·(a, b) + y·(c, d) + (tx, ty); the four share two products per axis.
            const float x1a = x1 * t.a + t.tx, x1b = x1 * t.b + t.ty;
            const float x2a = x2 * t.a + t.tx, x2b = x2 * t.b + t.ty;
            const float y1c = y1 * t.c, y1d = y1 * t.d;
            const float y2c = y2 * t.c, y2d = y2 * t.d;
            m_sQuad.bl.vertices = {x1a + y1c, x1b + y1d, z};
            m_sQuad.br.vertices = {x2a + y1c, x2b + y1d, z};
            m_sQuad.tl.vertices = {x1a + y2c, x1b + y2d, z};
            m_sQuad.tr.vertices = {x2a + y2c, x2b + y2d, z};
        }

        // Writes the quad into this sprite's slot in the atlas.
        if (m_pobTextureAtlas) m_pobTextureAtlas->updateQuad(&m_sQuad, m_uAtlasIndex);
        m_bRecursiveDirty = false;
        setDirty(false);
    }
    VXNode::updateTransform();
}

// Drawing itself.

void VXSprite::draw() {
    // True means the batcher kept the quad, or dropped it because it has no area, so nothing more
    // is drawn here.
    if (VXQuadBatcher::add(this)) return;
    vxGLEnable(static_cast<vxGLServerState>(m_eGLServerState));
    if (m_pShaderProgram) {
        m_pShaderProgram->use();
        // Sets the matrix uniforms from the current matrix stacks, so the local vertices are
        // transformed on the GPU.
        m_pShaderProgram->setUniformsForBuiltins();
    }
    vxGLBlendFunc(m_sBlendFunc.src, m_sBlendFunc.dst);
    vxGLBindTexture2D(m_pobTexture ? m_pobTexture->getName() : 0);
    vxGLEnableVertexAttribs(kVXVertexAttribFlag_PosColorTex);

    // The stride is one vertex. Starting at tl and drawing a 4-vertex strip relies on the quad
    // storing its corners one after another in strip order.
    const GLsizei stride = sizeof(m_sQuad.bl);
    glVertexAttribPointer(kVXVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, stride, &m_sQuad.tl.vertices);
    glVertexAttribPointer(kVXVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride, &m_sQuad.tl.texCoords);
    glVertexAttribPointer(kVXVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, &m_sQuad.tl.colors);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++g_uNumberOfDraws;
}

NS_VX_END
