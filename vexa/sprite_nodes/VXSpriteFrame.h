// One named image of a sprite sheet: a rectangle of a texture, whether it is stored turned by
// 90 degrees, and how it was trimmed (offset of its centre, size before trimming).
#ifndef VEXA_SPRITE_NODES_VXSPRITEFRAME_H
#define VEXA_SPRITE_NODES_VXSPRITEFRAME_H

#include <string>

#include "foundation/VXGeometry.h"
#include "foundation/VXObject.h"

NS_VX_BEGIN

class VXTexture2D;

/** Values are given in pixels and kept both in pixels and in points (pixels divided by the
 *  director's content scale factor). */
class VXSpriteFrame : public VXObject {
public:
    VXSpriteFrame();
    virtual ~VXSpriteFrame();

    /** An autoreleased frame of `texture` (null allowed): `rect` where the image lies,
     *  `rotated` when it is stored turned, `offset` of the trimmed image's centre from the
     *  untrimmed one's, `originalSize` before trimming. */
    static VXSpriteFrame* createWithTexture(VXTexture2D* texture, const VXRect& rect, bool rotated,
                                            const VXPoint& offset, const VXSize& originalSize);
    bool initWithTexture(VXTexture2D* texture, const VXRect& rect, bool rotated, const VXPoint& offset,
                         const VXSize& originalSize);
    /** A frame without a texture, naming the file whose texture the cache gives when asked. */
    bool initWithTextureFilename(const char* filename, const VXRect& rect, bool rotated, const VXPoint& offset,
                                 const VXSize& originalSize);

    const VXRect& getRect() const { return m_obRect; }
    const VXRect& getRectInPixels() const { return m_obRectInPixels; }
    bool isRotated() const { return m_bRotated; }
    const VXPoint& getOffset() const { return m_obOffset; }
    const VXPoint& getOffsetInPixels() const { return m_obOffsetInPixels; }
    /** The untrimmed size: what a sprite showing the frame takes as its content size. */
    const VXSize& getOriginalSize() const { return m_obOriginalSize; }
    const VXSize& getOriginalSizeInPixels() const { return m_obOriginalSizeInPixels; }
    const std::string& getTextureFilename() const { return m_strTextureFilename; }

    /** The held texture; without one, the texture cache's texture of the file name (not kept
     *  by the frame), or null when there is no name. */
    VXTexture2D* getTexture();
    /** Retains the new texture (null allowed) and releases the old one. */
    void setTexture(VXTexture2D* texture);

    /** A new frame (one reference for the caller) with the same values and texture. */
    VXObject* copyWithZone(VXZone* pZone) override;

private:
    void setValues(const VXRect& rect, bool rotated, const VXPoint& offset, const VXSize& originalSize);

    VXPoint m_obOffset;
    VXSize m_obOriginalSize;
    VXRect m_obRectInPixels;
    bool m_bRotated;
    VXRect m_obRect;
    VXPoint m_obOffsetInPixels;
    VXSize m_obOriginalSizeInPixels;
    VXTexture2D* m_pobTexture;
    std::string m_strTextureFilename;
};

NS_VX_END

#endif  // VEXA_SPRITE_NODES_VXSPRITEFRAME_H
