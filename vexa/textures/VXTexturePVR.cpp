/*
 * Reads a PVR file whole, inflating ".ccz" and ".gz" files first. It tries the version 2 header
 * parser and then the version 3 one, each judged against the device's NPOT, PVRTC and BGRA8888
 * support. takeLayout records the format row, the size and a pointer to each mipmap level inside
 * the read buffer. createGLTexture then uploads the levels into one GL texture. The buffer is
 * freed right after the upload, and on any failure the reader logs and releases itself.
 */
#include "textures/VXTexturePVR.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <string>

#include "VXConfiguration.h"
#include "platform/VXCommon.h"
#include "platform/VXFileUtils.h"
#include "platform/VXGL.h"
#include "shaders/vxGLStateCache.h"
#include "textures/vxTextureGL.h"
#include "support/zip_support/ZipUtils.h"

NS_VX_BEGIN

namespace {

VXPVRSupport deviceSupport() {
    VXConfiguration* configuration = VXConfiguration::sharedConfiguration();
    VXPVRSupport support;
    support.NPOT = configuration->supportsNPOT();
    support.PVRTC = configuration->supportsPVRTC();
    support.BGRA8888 = configuration->supportsBGRA8888();
    return support;
}

std::string lowerCase(const char* text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

}  // namespace

VXTexturePVR::VXTexturePVR()
    : m_uNumberOfMipmaps(0),
      m_uWidth(0),
      m_uHeight(0),
      m_uName(0),
      m_bRetainName(false),
      m_eFormat(kVXTexture2DPixelFormat_Default),
      m_pPixelFormatInfo(nullptr),
      m_pszLastError(nullptr) {}

VXTexturePVR::~VXTexturePVR() {
    // The name is deleted here unless m_bRetainName is set, which lets the GL texture outlive the
    // reader.
    if (m_uName != 0 && !m_bRetainName) vxGLDeleteTexture(m_uName);
}

bool VXTexturePVR::takeLayout(unsigned char* data, VXPVRParseResult result, const VXPVRLayout& layout) {
    if (result != VXPVRParseResult::Parsed) return false;
    m_pPixelFormatInfo = layout.row;
    m_eFormat = static_cast<VXTexture2DPixelFormat>(layout.row->pixelFormat);
    m_uWidth = layout.width;
    m_uHeight = layout.height;
    m_uNumberOfMipmaps = layout.levelCount;
    for (unsigned i = 0; i < layout.levelCount; ++i) {
        // These addresses point into the file buffer, so they are valid only until
        // initWithContentsOfFile frees it; the upload has to happen before that.
        m_asMipmaps[i].address = data + layout.levels[i].offset;
        m_asMipmaps[i].len = layout.levels[i].length;
    }
    return true;
}

bool VXTexturePVR::unpackPVRv2Data(unsigned char* data, unsigned int len) {
    VXPVRLayout layout;
    const VXPVRParseResult result = vxPVRParseV2(data, len, deviceSupport(), &layout, &m_pszLastError);
    return takeLayout(data, result, layout);
}

bool VXTexturePVR::unpackPVRv3Data(unsigned char* data, unsigned int len) {
    VXPVRLayout layout;
    const VXPVRParseResult result = vxPVRParseV3(data, len, deviceSupport(), &layout, &m_pszLastError);
    return takeLayout(data, result, layout);
}

bool VXTexturePVR::createGLTexture() {
    // With no levels there is nothing to upload; the call succeeds and leaves no GL name.
    if (m_uNumberOfMipmaps == 0) return true;
    if (m_pPixelFormatInfo->compressed && !VXConfiguration::sharedConfiguration()->supportsPVRTC()) {
        m_pszLastError = "PVRTC textures are not supported by this GPU";
        return false;
    }

    if (m_uName != 0) {
        vxGLDeleteTexture(m_uName);
        m_uName = 0;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A single level uses plain linear filtering; several levels sample the nearest mipmap.
    m_uName = vxGenTexture2D(m_uNumberOfMipmaps == 1 ? GL_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
    vxDropGLErrors();
    const VXPVRFormatRow& row = *m_pPixelFormatInfo;
    GLsizei width = static_cast<GLsizei>(m_uWidth);
    GLsizei height = static_cast<GLsizei>(m_uHeight);
    for (unsigned i = 0; i < m_uNumberOfMipmaps; ++i) {
        const VXPVRMipmap& level = m_asMipmaps[i];
        if (row.compressed) {
            glCompressedTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), row.internalFormat, width, height, 0,
                                   static_cast<GLsizei>(level.len), level.address);
        } else {
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), static_cast<GLint>(row.internalFormat), width, height, 0,
                         row.format, row.type, level.address);
        }
        const GLenum error = glGetError();
        // After a refused level the name stays in m_uName, so the destructor deletes it unless the
        // name is retained.
        if (error != GL_NO_ERROR) {
            VXLog("OpenGL error 0x%04X in %s %d", error, __FILE__, __LINE__);
            m_pszLastError = "the GPU refused a mipmap level";
            return false;
        }
        // Each level halves, never below 1. Example: 256 × 64 gives 128 × 32, then 64 × 16, and at
        // the end 2 × 1, then 1 × 1.
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
    }
    return true;
}

bool VXTexturePVR::initWithContentsOfFile(const char* path) {
    const std::string lower = lowerCase(path ? path : "");
    unsigned char* data = nullptr;
    long long length = -1;
    bool inflated = false;  // inflated buffers are malloc'ed, whole-file reads new[]'ed
    // Extensions are matched anywhere in the lowercased path, ".ccz" before ".gz".
    if (path && lower.find(".ccz") != std::string::npos) {
        length = ZipUtils::vxInflateCCZFile(path, &data);
        inflated = true;
    } else if (path && lower.find(".gz") != std::string::npos) {
        length = ZipUtils::vxInflateGZipFile(path, &data);
        inflated = true;
    } else if (path) {
        unsigned long size = 0;
        data = VXFileUtils::sharedFileUtils()->getFileData(path, "rb", &size);
        length = data ? static_cast<long long>(size) : -1;
    }
    const auto freeData = [&]() {
        if (inflated) {
            free(data);
        } else {
            delete[] data;
        }
        data = nullptr;
    };

    // The parsers take an unsigned int length, so larger files are refused rather than truncated.
    if (length < 0 || !data || length > UINT_MAX) {
        VXLog("VXTexturePVR: cannot read %s", path ? path : "(null)");
        freeData();
        release();
        return false;
    }

    // The fields are reset so that nothing from an earlier load is taken for this one.
    m_uNumberOfMipmaps = 0;
    m_uWidth = m_uHeight = 0;
    m_uName = 0;
    m_pPixelFormatInfo = nullptr;
    m_pszLastError = nullptr;

    const unsigned int len = static_cast<unsigned int>(length);
    // The version 3 parser runs only when version 2 does not accept the data.
    bool ok = unpackPVRv2Data(data, len) || unpackPVRv3Data(data, len);
    if (!ok && !m_pszLastError) m_pszLastError = "not a PVR file";
    ok = ok && createGLTexture();
    // The mipmap pointers into the buffer are not used after this point.
    freeData();
    if (!ok) {
        VXLog("VXTexturePVR: %s: %s", path, m_pszLastError);
        release();
        return false;
    }
    return true;
}

NS_VX_END
