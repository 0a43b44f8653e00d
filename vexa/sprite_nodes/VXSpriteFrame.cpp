/*
 * Holds a sprite-sheet frame in both pixels and points, together with either a retained texture or
 * a file name that the texture cache turns into a texture on request. Both inits go through
 * setValues, which divides by the content scale factor; for example, at scale 2 the pixel rect
 * (10, 20, 64, 32) becomes (5, 10, 32, 16) in points. copyWithZone rebuilds from the pixel values,
 * so the copy's points use the scale factor current at copy time.
 */
#include "sprite_nodes/VXSpriteFrame.h"

#include "VXDirector.h"
#include "textures/VXTexture2D.h"
#include "textures/VXTextureCache.h"

NS_VX_BEGIN

VXSpriteFrame::VXSpriteFrame() : m_bRotated(false), m_pobTexture(nullptr) {}

VXSpriteFrame::~VXSpriteFrame() { VX_SAFE_RELEASE(m_pobTexture); }

VXSpriteFrame* VXSpriteFrame::createWithTexture(VXTexture2D* texture, const VXRect& rect, bool rotated,
                                                const VXPoint& offset, const VXSize& originalSize) {
    VXSpriteFrame* frame = new VXSpriteFrame();
    // The init result is not checked; both inits always return true.
    frame->initWithTexture(texture, rect, rotated, offset, originalSize);
    frame->autorelease();
    return frame;
}

void VXSpriteFrame::setValues(const VXRect& rect, bool rotated, const VXPoint& offset, const VXSize& originalSize) {
    // Read once at init, so later changes to the scale factor do not affect this frame.
    const float scale = VXDirector::sharedDirector()->getContentScaleFactor();
    m_obRectInPixels = rect;
    m_obRect = VXRect(rect.origin.x / scale, rect.origin.y / scale, rect.size.width / scale, rect.size.height / scale);
    m_obOffsetInPixels = offset;
    m_obOffset = VXPoint(offset.x / scale, offset.y / scale);
    m_obOriginalSizeInPixels = originalSize;
    m_obOriginalSize = VXSize(originalSize.width / scale, originalSize.height / scale);
    m_bRotated = rotated;
}

bool VXSpriteFrame::initWithTexture(VXTexture2D* texture, const VXRect& rect, bool rotated, const VXPoint& offset,
                                    const VXSize& originalSize) {
    setTexture(texture);
    setValues(rect, rotated, offset, originalSize);
    return true;
}

bool VXSpriteFrame::initWithTextureFilename(const char* filename, const VXRect& rect, bool rotated,
                                            const VXPoint& offset, const VXSize& originalSize) {
    setTexture(nullptr);
    // A null file name becomes empty, and getTexture then returns null.
    m_strTextureFilename = filename ? filename : "";
    setValues(rect, rotated, offset, originalSize);
    return true;
}

VXTexture2D* VXSpriteFrame::getTexture() {
    if (m_pobTexture) return m_pobTexture;
    if (!m_strTextureFilename.empty()) {
        // The frame looks up the cache on every call and never stores the result.
        return VXTextureCache::sharedTextureCache()->addImage(m_strTextureFilename.c_str());
    }
    return nullptr;
}

void VXSpriteFrame::setTexture(VXTexture2D* texture) {
    // Setting the texture already held is a no-op.
    if (m_pobTexture == texture) return;
    VX_SAFE_RETAIN(texture);
    VX_SAFE_RELEASE(m_pobTexture);
    m_pobTexture = texture;
}

VXObject* VXSpriteFrame::copyWithZone(VXZone* pZone) {
    VX_UNUSED_PARAM(pZone);
    VXSpriteFrame* copy = new VXSpriteFrame();
    copy->initWithTextureFilename(m_strTextureFilename.c_str(), m_obRectInPixels, m_bRotated, m_obOffsetInPixels,
                                  m_obOriginalSizeInPixels);
    // The copy keeps the file name and also holds the same texture; it is returned with its
    // creation reference and is not autoreleased.
    copy->setTexture(m_pobTexture);
    return copy;
}

NS_VX_END
