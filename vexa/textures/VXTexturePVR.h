// Reads a PVR texture file (version 2 or 3; plain, gzip-packed or in the compressed
// container) and uploads its mipmap levels as one GL texture.
#ifndef VEXA_TEXTURES_VXTEXTUREPVR_H
#define VEXA_TEXTURES_VXTEXTUREPVR_H

#include "foundation/VXObject.h"
#include "textures/VXTexture2D.h"
#include "textures/vxPVRFormat.h"

NS_VX_BEGIN

/** One mipmap level: its bytes in the file data and their count. */
struct VXPVRMipmap {
    unsigned char* address;
    unsigned int len;
};

/** Lives only while a texture loads: `VXTexture2D::initWithPVRFile` creates it, takes its GL
 *  name over (see setRetainName) and releases it. */
class VXTexturePVR : public VXObject {
public:
    VXTexturePVR();
    virtual ~VXTexturePVR();

    /** Reads `path` (a full path; names containing ".ccz" go through the container reader,
     *  ".gz" through the gzip reader), parses it and uploads it. On failure logs why, releases
     *  this reader and returns false: a caller holding only the creation reference must not
     *  release it again. */
    bool initWithContentsOfFile(const char* path);

    /** Parse the file data into the level table (levels point into `data`). False when the
     *  data is not of that version or cannot be used. */
    bool unpackPVRv2Data(unsigned char* data, unsigned int len);
    bool unpackPVRv3Data(unsigned char* data, unsigned int len);

    /** Uploads the levels found by an unpack into a new GL texture (none without levels).
     *  False, with a log line, when the GPU cannot take the format or GL reports an error. */
    bool createGLTexture();

    unsigned int getName() const { return m_uName; }
    unsigned int getWidth() const { return m_uWidth; }
    unsigned int getHeight() const { return m_uHeight; }
    unsigned int getNumberOfMipmaps() const { return m_uNumberOfMipmaps; }
    VXTexture2DPixelFormat getFormat() const { return m_eFormat; }
    /** When set, destruction leaves the GL texture to whoever took the name. */
    void setRetainName(bool retainName) { m_bRetainName = retainName; }
    bool isRetainName() const { return m_bRetainName; }

private:
    bool takeLayout(unsigned char* data, VXPVRParseResult result, const VXPVRLayout& layout);

    VXPVRMipmap m_asMipmaps[kVXPVRMaxLevels];
    unsigned int m_uNumberOfMipmaps;
    unsigned int m_uWidth;
    unsigned int m_uHeight;
    unsigned int m_uName;
    bool m_bRetainName;
    VXTexture2DPixelFormat m_eFormat;
    const VXPVRFormatRow* m_pPixelFormatInfo;
    const char* m_pszLastError;  // why the last unpack declined, for the log line
};

NS_VX_END

#endif  // VEXA_TEXTURES_VXTEXTUREPVR_H
