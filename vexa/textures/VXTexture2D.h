// One GL texture and what drawing needs to know about it: pixel format, size in pixels, the
// share of the GL image the content covers, premultiplied alpha, and its default program.
#ifndef VEXA_TEXTURES_VXTEXTURE2D_H
#define VEXA_TEXTURES_VXTEXTURE2D_H

#include "foundation/VXGeometry.h"
#include "foundation/VXObject.h"

NS_VX_BEGIN

class VXImage;
class VXGLProgram;
struct _vxFontDefinition;

typedef enum {
    kVXTexture2DPixelFormat_RGBA8888 = 0,
    kVXTexture2DPixelFormat_RGB888 = 1,
    kVXTexture2DPixelFormat_RGB565 = 2,
    kVXTexture2DPixelFormat_A8 = 3,
    kVXTexture2DPixelFormat_I8 = 4,
    kVXTexture2DPixelFormat_AI88 = 5,
    kVXTexture2DPixelFormat_RGBA4444 = 6,
    kVXTexture2DPixelFormat_RGB5A1 = 7,
    kVXTexture2DPixelFormat_PVRTC4 = 8,
    kVXTexture2DPixelFormat_PVRTC2 = 9,

    kVXTexture2DPixelFormat_Default = kVXTexture2DPixelFormat_RGBA8888,
} VXTexture2DPixelFormat;

class VXTexture2D : public VXObject {
public:
    VXTexture2D();
    virtual ~VXTexture2D();

    /** Uploads `data` (rows from the top, tightly packed; null allocates only) as a texture
     *  of pixelsWide x pixelsHigh, of which contentSize is the used part. False, with no GL
     *  texture kept, when GL rejects the upload (for instance a size above the GPU's limit).
     *  PVRTC formats upload nothing here. */
    bool initWithData(const void* data, VXTexture2DPixelFormat pixelFormat, unsigned pixelsWide,
                      unsigned pixelsHigh, const VXSize& contentSize);

    /** A texture of the image's exact size in the format chosen for it (see
     *  `initPremultipliedATextureWithImage`); false for null or an image larger than the GPU's
     *  maximum texture size. */
    bool initWithImage(VXImage* image);

    /** Converts the image's pixels to the default alpha format (images with alpha) or to
     *  RGB888 / RGB565 (images without), keeping the high bits of each channel, and uploads. */
    bool initPremultipliedATextureWithImage(VXImage* image, unsigned width, unsigned height);

    /** Renders `text` as `definition` describes and makes it the texture. */
    bool initWithString(const char* text, _vxFontDefinition* definition);

    /** Loads a PVR file (a full path; ".ccz" and ".gz" names are unpacked first) with all its
     *  mipmap levels. False when the reader fails; the texture then has no GL name. */
    bool initWithPVRFile(const char* file);

    /** Loads an ETC1 PKM file (a full path). False when the reader fails. */
    bool initWithETCFile(const char* file);

    /** Nearest-neighbour sampling (render textures, tile layers). */
    void setAliasTexParameters();

    virtual VXTexture2DPixelFormat getPixelFormat() { return m_ePixelFormat; }
    virtual unsigned getPixelsWide() { return m_uPixelsWide; }
    virtual unsigned getPixelsHigh() { return m_uPixelsHigh; }
    virtual unsigned getName() { return m_uName; }
    virtual float getMaxS() { return m_fMaxS; }
    virtual void setMaxS(float maxS) { m_fMaxS = maxS; }
    virtual float getMaxT() { return m_fMaxT; }
    virtual void setMaxT(float maxT) { m_fMaxT = maxT; }
    /** Content size in points (pixels divided by the director's content scale factor). */
    virtual VXSize getContentSize();
    virtual VXGLProgram* getShaderProgram() { return m_pShaderProgram; }
    /** Retains the new program (null allowed) and releases the old one. */
    virtual void setShaderProgram(VXGLProgram* program);

    const VXSize& getContentSizeInPixels() { return m_tContentSize; }
    bool hasPremultipliedAlpha() { return m_bHasPremultipliedAlpha; }
    bool hasMipmaps() { return m_bHasMipmaps; }

    /** Format given to images with alpha; RGBA8888 until changed. */
    static void setDefaultAlphaPixelFormat(VXTexture2DPixelFormat format);
    static VXTexture2DPixelFormat defaultAlphaPixelFormat();
    /** Whether PVR images are taken as premultiplied (false until changed). */
    static void PVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied);
    static bool PVRImagesHavePremultipliedAlphaValue();

    /** Bits per pixel of a format as listed in the engine's table (RGB888 listed as 32,
     *  the padded size it would take in memory); all-ones for an unknown format. */
    static unsigned bitsPerPixelForFormat(VXTexture2DPixelFormat format);
    /** GL_UNPACK_ALIGNMENT for rows of `bytesPerRow` bytes: 8, 4, 2 or 1. */
    static int unpackAlignmentForRow(unsigned bytesPerRow);

protected:
    VXTexture2DPixelFormat m_ePixelFormat;
    unsigned m_uPixelsWide;
    unsigned m_uPixelsHigh;
    unsigned m_uName;
    float m_fMaxS;
    float m_fMaxT;
    VXSize m_tContentSize;
    bool m_bHasPremultipliedAlpha;
    bool m_bHasMipmaps;
    VXGLProgram* m_pShaderProgram;
};

NS_VX_END

#endif  // VEXA_TEXTURES_VXTEXTURE2D_H
