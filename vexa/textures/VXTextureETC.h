// Reads an ETC1 texture in a PKM file and uploads it as one GL texture.
#ifndef VEXA_TEXTURES_VXTEXTUREETC_H
#define VEXA_TEXTURES_VXTEXTUREETC_H

#include <cstddef>

#include "foundation/VXObject.h"

NS_VX_BEGIN

/** Used by `VXTexture2D::initWithETCFile`, which takes the GL name over and releases the
 *  reader on both paths. */
class VXTextureETC : public VXObject {
public:
    VXTextureETC();
    virtual ~VXTextureETC();

    /** Reads the PKM file at `file` (a full path) and uploads it. False, with a log line, for a
     *  file that cannot be read or is not an ETC1 PKM file, and on a GPU without ETC1. */
    bool initWithFile(const char* file);

    unsigned int getName() const { return m_uName; }
    unsigned int getWidth() const { return m_uWidth; }
    unsigned int getHeight() const { return m_uHeight; }

    /** The size of the PKM file's image and the bytes of its ETC1 data, or false for a header
     *  that does not describe ETC1 data held in `length` bytes. */
    static bool parsePKMHeader(const unsigned char* data, size_t length, unsigned int* width, unsigned int* height,
                               size_t* dataLength);

private:
    unsigned int m_uName;
    unsigned int m_uWidth;
    unsigned int m_uHeight;
};

NS_VX_END

#endif  // VEXA_TEXTURES_VXTEXTUREETC_H
