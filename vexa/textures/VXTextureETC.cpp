/*
 * Reads a PKM file whole and checks its header with parsePKMHeader. If the GPU reports the ETC1
 * extension, it uploads the ETC1 data after the 16-byte header as level 0 of a new GL texture. The
 * name and size are kept for VXTexture2D, which takes the name over.
 */
#include "textures/VXTextureETC.h"

#include <cstring>

#include "VXConfiguration.h"
#include "platform/VXCommon.h"
#include "platform/VXFileUtils.h"
#include "platform/VXGL.h"
#include "shaders/vxGLStateCache.h"
#include "textures/vxTextureGL.h"

NS_VX_BEGIN

namespace {

// PKM: "PKM ", version "10", data type (0 = ETC1 RGB), then the size padded to whole 4 × 4
// blocks and the image's own size, every number a big-endian 16-bit value.
const size_t kPKMHeaderLength = 16;

unsigned readBE16(const unsigned char* p) { return static_cast<unsigned>(p[0]) << 8 | p[1]; }

}  // namespace

VXTextureETC::VXTextureETC() : m_uName(0), m_uWidth(0), m_uHeight(0) {}

// The GL texture belongs to the VXTexture2D that took the name.
VXTextureETC::~VXTextureETC() {}

bool VXTextureETC::parsePKMHeader(const unsigned char* data, size_t length, unsigned int* width, unsigned int* height,
                                  size_t* dataLength) {
    // The length test comes first, so the header bytes read here exist and length -
    // kPKMHeaderLength below cannot wrap.
    if (!data || length < kPKMHeaderLength || std::memcmp(data, "PKM 10", 6) != 0 || readBE16(data + 6) != 0) {
        return false;
    }
    const unsigned w = readBE16(data + 12);
    const unsigned h = readBE16(data + 14);
    // Each 4 × 4 block takes 8 bytes. Example: 30 × 17 gives 8 × 5 blocks, which is 320 bytes.
    const size_t bytes = static_cast<size_t>((w + 3) / 4) * ((h + 3) / 4) * 8;
    if (w == 0 || h == 0 || bytes > length - kPKMHeaderLength) return false;
    *width = w;
    *height = h;
    *dataLength = bytes;
    return true;
}

bool VXTextureETC::initWithFile(const char* file) {
    unsigned long size = 0;
    unsigned char* data = file ? VXFileUtils::sharedFileUtils()->getFileData(file, "rb", &size) : nullptr;
    if (!data) {
        VXLog("VXTextureETC: cannot read %s", file ? file : "(null)");
        return false;
    }
    unsigned w = 0, h = 0;
    size_t bytes = 0;
    bool ok = parsePKMHeader(data, size, &w, &h, &bytes);
    if (!ok) {
        VXLog("VXTextureETC: %s is not an ETC1 PKM file", file);
    } else if (!VXConfiguration::sharedConfiguration()->checkForGLExtension("GL_OES_compressed_ETC1_RGB8_texture")) {
        VXLog("VXTextureETC: %s: ETC1 textures are not supported by this GPU", file);
        ok = false;
    } else {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        m_uName = vxGenTexture2D();
        // Clearing earlier errors makes glGetError report only this upload.
        vxDropGLErrors();
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_ETC1_RGB8_OES, static_cast<GLsizei>(w), static_cast<GLsizei>(h), 0,
                               static_cast<GLsizei>(bytes), data + kPKMHeaderLength);
        const GLenum error = glGetError();
        if (error != GL_NO_ERROR) {
            VXLog("OpenGL error 0x%04X in %s %d", error, __FILE__, __LINE__);
            VXLog("VXTextureETC: %s: the GPU refused the texture", file);
            // A refused upload leaves no name behind, so a failed reader owns no GL texture.
            vxGLDeleteTexture(m_uName);
            m_uName = 0;
            ok = false;
        } else {
            m_uWidth = w;
            m_uHeight = h;
        }
    }
    // The buffer from getFileData is freed with delete[], and only after GL has taken the data.
    delete[] data;
    return ok;
}

NS_VX_END
