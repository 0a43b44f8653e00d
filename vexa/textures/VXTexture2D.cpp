/*
 * Creates OpenGL 2D textures from raw pixel buffers, decoded images, rendered text and compressed
 * PVR or ETC files, and records each texture's size, format, coordinate limits and shader. Raw and
 * image data meet in initWithData, which sets the unpack alignment, generates the name and uploads
 * through a format-indexed table of GL format and type pairs. An image whose chosen format differs
 * from its bytes is first converted into a temporary buffer. Text is rendered into an image and
 * follows the image path. Two file-wide settings shape later loads: the format for images with
 * alpha and the PVR premultiplied flag.
 */
#include "textures/VXTexture2D.h"

#include <cstdint>
#include <cstdlib>

#include "VXConfiguration.h"
#include "VXDirector.h"
#include "platform/VXCommon.h"
#include "platform/VXFontDefinition.h"
#include "platform/VXGL.h"
#include "platform/VXImage.h"
#include "shaders/VXGLProgram.h"
#include "shaders/VXShaderCache.h"
#include "shaders/vxGLStateCache.h"
#include "textures/VXTextureETC.h"
#include "textures/VXTexturePVR.h"
#include "textures/vxTextureGL.h"

NS_VX_BEGIN

namespace {

// Chosen for each image with alpha that initPremultipliedATextureWithImage loads; set through
// setDefaultAlphaPixelFormat.
VXTexture2DPixelFormat g_defaultAlphaPixelFormat = kVXTexture2DPixelFormat_Default;
// Copied into m_bHasPremultipliedAlpha by each later initWithPVRFile.
bool g_PVRHaveAlphaPremultiplied = false;

// Indexed by the pixel-format value; bitsPerPixelForFormat returns ~0u for any index past its end.
const unsigned kBitsPerPixel[] = {32, 32, 16, 8, 8, 16, 16, 16, 4, 2};

struct GLUpload {
    GLenum format;
    GLenum type;
};

// Also indexed by the pixel-format value; a format past its last entry gets no glTexImage2D call
// in initWithData.
const GLUpload kUploads[] = {
    {GL_RGBA, GL_UNSIGNED_BYTE},           {GL_RGB, GL_UNSIGNED_BYTE},
    {GL_RGB, GL_UNSIGNED_SHORT_5_6_5},     {GL_ALPHA, GL_UNSIGNED_BYTE},
    {GL_LUMINANCE, GL_UNSIGNED_BYTE},      {GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE},
    {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},  {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
};

// Each conversion keeps the high bits of every channel: no rounding, no dithering.
void* convert(const unsigned char* in, size_t pixels, bool hasAlpha, VXTexture2DPixelFormat format) {
    // Three-byte pixels reach this function only for RGB565 from an image without alpha; the other
    // cases step four bytes per pixel.
    const size_t stride = hasAlpha ? 4 : 3;
    switch (format) {
        case kVXTexture2DPixelFormat_RGB565: {
            uint16_t* out = static_cast<uint16_t*>(malloc(pixels * 2));
            if (!out) return nullptr;
            for (size_t i = 0; i < pixels; ++i, in += stride) {
                // Example: (255, 128, 0) gives 31<<11 | 32<<5 | 0, which is 0xFC00.
                out[i] = static_cast<uint16_t>(((in[0] >> 3) << 11) | ((in[1] >> 2) << 5) | (in[2] >> 3));
            }
            return out;
        }
        case kVXTexture2DPixelFormat_RGBA4444: {
            uint16_t* out = static_cast<uint16_t*>(malloc(pixels * 2));
            if (!out) return nullptr;
            for (size_t i = 0; i < pixels; ++i, in += 4) {
                out[i] = static_cast<uint16_t>(((in[0] >> 4) << 12) | ((in[1] >> 4) << 8) | ((in[2] >> 4) << 4) |
                                               (in[3] >> 4));
            }
            return out;
        }
        case kVXTexture2DPixelFormat_RGB5A1: {
            uint16_t* out = static_cast<uint16_t*>(malloc(pixels * 2));
            if (!out) return nullptr;
            for (size_t i = 0; i < pixels; ++i, in += 4) {
                // Alpha keeps only its top bit: 200 >> 7 is 1 and 100 >> 7 is 0.
                out[i] = static_cast<uint16_t>(((in[0] >> 3) << 11) | ((in[1] >> 3) << 6) | ((in[2] >> 3) << 1) |
                                               (in[3] >> 7));
            }
            return out;
        }
        case kVXTexture2DPixelFormat_A8: {
            unsigned char* out = static_cast<unsigned char*>(malloc(pixels));
            if (!out) return nullptr;
            // Only the alpha byte of each RGBA pixel is kept.
            for (size_t i = 0; i < pixels; ++i, in += 4) out[i] = in[3];
            return out;
        }
        case kVXTexture2DPixelFormat_RGB888: {
            unsigned char* out = static_cast<unsigned char*>(malloc(pixels * 3));
            if (!out) return nullptr;
            for (size_t i = 0; i < pixels; ++i, in += 4) {
                out[i * 3] = in[0];
                out[i * 3 + 1] = in[1];
                out[i * 3 + 2] = in[2];
            }
            return out;
        }
        default:
            // The caller asks only for the five formats above and treats null as an allocation
            // failure.
            return nullptr;
    }
}

}  // namespace

VXTexture2D::VXTexture2D()
    : m_ePixelFormat(kVXTexture2DPixelFormat_Default),
      m_uPixelsWide(0),
      m_uPixelsHigh(0),
      m_uName(0),
      m_fMaxS(0.0f),
      m_fMaxT(0.0f),
      m_tContentSize(VXSizeZero),
      m_bHasPremultipliedAlpha(false),
      m_bHasMipmaps(false),
      m_pShaderProgram(nullptr) {}

VXTexture2D::~VXTexture2D() {
    // The texture name is deleted only when it is non-zero; 0 marks that there is none.
    VX_SAFE_RELEASE(m_pShaderProgram);
    if (m_uName) vxGLDeleteTexture(m_uName);
}

unsigned VXTexture2D::bitsPerPixelForFormat(VXTexture2DPixelFormat format) {
    const unsigned index = static_cast<unsigned>(format);
    return index < sizeof(kBitsPerPixel) / sizeof(kBitsPerPixel[0]) ? kBitsPerPixel[index] : ~0u;
}

int VXTexture2D::unpackAlignmentForRow(unsigned bytesPerRow) {
    // Picks the largest of 8, 4, 2 and 1 that divides the row length: 24 bytes gives 8, 12 gives 4
    // and 15 gives 1.
    if (bytesPerRow % 8 == 0) return 8;
    if (bytesPerRow % 4 == 0) return 4;
    if (bytesPerRow % 2 == 0) return 2;
    return 1;
}

bool VXTexture2D::initWithData(const void* data, VXTexture2DPixelFormat pixelFormat, unsigned pixelsWide,
                               unsigned pixelsHigh, const VXSize& contentSize) {
    // RGB888 is sized at 24 bits directly instead of through the table.
    const unsigned bitsPerPixel =
        pixelFormat == kVXTexture2DPixelFormat_RGB888 ? 24 : bitsPerPixelForFormat(pixelFormat);
    // Example: 5 pixels of RGB888 make 15 bytes per row, so rows are unpacked at alignment 1.
    const unsigned bytesPerRow = pixelsWide * bitsPerPixel / 8;
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignmentForRow(bytesPerRow));

    // The generated name stays in m_uName even when the format has no upload entry.
    m_uName = vxGenTexture2D();

    const unsigned index = static_cast<unsigned>(pixelFormat);
    if (index < sizeof(kUploads) / sizeof(kUploads[0])) {
        // Errors left by earlier calls must not be taken for this upload's.
        for (int i = 0; i < 8; ++i) {  // GL keeps at most one flag per error kind
            const GLenum earlier = glGetError();
            if (earlier == GL_NO_ERROR) break;
            VXLog("OpenGL error 0x%04X in %s %d", earlier, __FILE__, __LINE__);
        }
        const GLUpload& upload = kUploads[index];
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(upload.format), static_cast<GLsizei>(pixelsWide),
                     static_cast<GLsizei>(pixelsHigh), 0, upload.format, upload.type, data);
        const GLenum error = glGetError();
        if (error != GL_NO_ERROR) {
            VXLog("OpenGL error 0x%04X in %s %d", error, __FILE__, __LINE__);
            VXLog("VXTexture2D: could not upload a %u x %u texture of format %d", pixelsWide, pixelsHigh,
                  static_cast<int>(pixelFormat));
            // The name is deleted and zeroed so that the destructor does not delete it a second
            // time.
            vxGLDeleteTexture(m_uName);
            m_uName = 0;
            return false;
        }
    }

    m_tContentSize = contentSize;
    m_uPixelsWide = pixelsWide;
    m_uPixelsHigh = pixelsHigh;
    m_ePixelFormat = pixelFormat;
    // Example: content 100 pixels wide in a 128-pixel texture gives m_fMaxS = 0.78125, the share
    // of the texture that the content covers.
    m_fMaxS = contentSize.width / static_cast<float>(pixelsWide);
    m_fMaxT = contentSize.height / static_cast<float>(pixelsHigh);
    // Callers that know the source's alpha set this flag again after the call returns.
    m_bHasPremultipliedAlpha = false;

    setShaderProgram(VXShaderCache::sharedShaderCache()->programForKey(kVXShader_PositionTexture));
    return true;
}

bool VXTexture2D::initWithImage(VXImage* image) {
    if (!image) return false;
    const unsigned width = image->getWidth();
    const unsigned height = image->getHeight();
    const unsigned maxTextureSize = static_cast<unsigned>(VXConfiguration::sharedConfiguration()->getMaxTextureSize());
    // An image larger than the GL maximum on either side is refused before any pixels are read.
    if (width > maxTextureSize || height > maxTextureSize) return false;
    return initPremultipliedATextureWithImage(image, width, height);
}

bool VXTexture2D::initPremultipliedATextureWithImage(VXImage* image, unsigned width, unsigned height) {
    // The conversion and the upload read width x height pixels from the image's own buffer.
    if (!image || width > image->getWidth() || height > image->getHeight()) {
        VXLog("VXTexture2D: %u x %u pixels asked of a smaller image (refused)", width, height);
        return false;
    }
    const unsigned char* pixels = image->getData();
    const bool hasAlpha = image->hasAlpha();
    // The content size is the full image size even when fewer pixels were asked for.
    const VXSize imageSize(static_cast<float>(image->getWidth()), static_cast<float>(image->getHeight()));

    VXTexture2DPixelFormat format;
    if (hasAlpha) {
        format = g_defaultAlphaPixelFormat;
    } else {
        // Without alpha, 8 or more bits per component keep 24-bit colour, and fewer bits drop to
        // RGB565.
        format = image->getBitsPerComponent() >= 8 ? kVXTexture2DPixelFormat_RGB888 : kVXTexture2DPixelFormat_RGB565;
    }

    // RGBA8888, RGB888 from three-byte pixels, I8 and AI88 take the image's bytes as they are.
    void* converted = nullptr;
    const bool needsConversion = format == kVXTexture2DPixelFormat_RGB565 ||
                                 (hasAlpha && (format == kVXTexture2DPixelFormat_RGB888 ||
                                               format == kVXTexture2DPixelFormat_RGBA4444 ||
                                               format == kVXTexture2DPixelFormat_RGB5A1 ||
                                               format == kVXTexture2DPixelFormat_A8));
    // A null data pointer skips conversion, and the upload then passes no pixel data.
    if (needsConversion && pixels) {
        converted = convert(pixels, static_cast<size_t>(width) * height, hasAlpha, format);
        if (!converted) {
            VXLog("VXTexture2D: out of memory converting a %u x %u image", width, height);
            return false;
        }
    }

    const bool ok = initWithData(converted ? converted : pixels, format, width, height, imageSize);
    // glTexImage2D has already copied the pixels, so the temporary buffer can be freed here;
    // free(nullptr) does nothing.
    free(converted);
    if (!ok) return false;

    // Set after initWithData because that call resets the flag to false.
    m_bHasPremultipliedAlpha = image->isPremultipliedAlpha();
    return true;
}

bool VXTexture2D::initWithString(const char* text, _vxFontDefinition* definition) {
    if (!definition) return false;

    unsigned vertical;
    // The vertical and horizontal codes are OR-ed into one ETextAlign value. An unknown vertical
    // alignment fails the whole call, while any horizontal alignment other than left or center
    // shares a single code.
    switch (definition->m_vertAlignment) {
        case kVXVerticalTextAlignmentTop: vertical = 0x10; break;
        case kVXVerticalTextAlignmentCenter: vertical = 0x30; break;
        case kVXVerticalTextAlignmentBottom: vertical = 0x20; break;
        default: return false;
    }
    unsigned horizontal;
    switch (definition->m_alignment) {
        case kVXTextAlignmentLeft: horizontal = 0x1; break;
        case kVXTextAlignmentCenter: horizontal = 0x3; break;
        default: horizontal = 0x2; break;
    }
    const VXImage::ETextAlign align = static_cast<VXImage::ETextAlign>(vertical | horizontal);

    bool shadowEnabled = false;
    float shadowDX = 0.0f, shadowDY = 0.0f, shadowBlur = 0.0f, shadowOpacity = 0.0f;
    if (definition->m_shadowEnabled) {
        shadowEnabled = true;
        shadowDX = definition->m_shadowOffset.width;
        shadowDY = definition->m_shadowOffset.height;
        shadowBlur = definition->m_shadowBlur;
        shadowOpacity = definition->m_shadowOpacity;
    }

    bool strokeEnabled = false;
    float strokeR = 0.0f, strokeG = 0.0f, strokeB = 0.0f, strokeSize = 0.0f;
    if (definition->m_strokeEnabled) {
        strokeEnabled = true;
        // Colour bytes become floats from 0 to 1: 51 gives 0.2.
        strokeR = definition->m_strokeColor.r / 255.0f;
        strokeG = definition->m_strokeColor.g / 255.0f;
        strokeB = definition->m_strokeColor.b / 255.0f;
        strokeSize = definition->m_strokeSize;
    }

    // A box no int holds (a damaged file's size read as a float: huge, infinite, not a number)
    // cannot be drawn.
    const float boxW = definition->m_dimensions.width, boxH = definition->m_dimensions.height;
    // NaN fails both comparisons, so the negated tests reject it, together with infinities and
    // out-of-range values, before the casts to int below.
    if (!(boxW >= -2147483520.0f && boxW <= 2147483520.0f) || !(boxH >= -2147483520.0f && boxH <= 2147483520.0f)) {
        VXLog("VXTexture2D: a text box of %g x %g cannot be drawn", boxW, boxH);
        return false;
    }
    VXImage* image = new VXImage();
    const bool rendered = image->initWithStringShadowStroke(
        text, static_cast<int>(boxW), static_cast<int>(boxH),
        align, definition->m_fontName.c_str(), definition->m_fontSize, definition->m_fontFillColor.r / 255.0f,
        definition->m_fontFillColor.g / 255.0f, definition->m_fontFillColor.b / 255.0f, shadowEnabled, shadowDX,
        shadowDY, shadowOpacity, shadowBlur, strokeEnabled, strokeR, strokeG, strokeB, strokeSize);
    // The image is released whether or not the upload worked; the pixels already uploaded live in
    // the GL texture.
    const bool ok = rendered && initWithImage(image);
    image->release();
    return ok;
}

bool VXTexture2D::initWithPVRFile(const char* file) {
    VXTexturePVR* pvr = new VXTexturePVR();
    if (!pvr->initWithContentsOfFile(file)) return false;  // the reader has released itself

    pvr->setRetainName(true);
    // The name, size, format and mipmap count are read from the reader before it is released at
    // the end.
    m_uName = pvr->getName();
    // Compressed files fill the whole texture, so the coordinates reach 1 and the content size
    // equals the pixel size.
    m_fMaxS = 1.0f;
    m_fMaxT = 1.0f;
    m_uPixelsWide = pvr->getWidth();
    m_uPixelsHigh = pvr->getHeight();
    m_tContentSize = VXSize(static_cast<float>(m_uPixelsWide), static_cast<float>(m_uPixelsHigh));
    m_bHasPremultipliedAlpha = g_PVRHaveAlphaPremultiplied;
    m_ePixelFormat = pvr->getFormat();
    // A single level counts as no mipmaps; setAliasTexParameters reads this flag.
    m_bHasMipmaps = pvr->getNumberOfMipmaps() > 1;
    setShaderProgram(VXShaderCache::sharedShaderCache()->programForKey(kVXShader_PositionTexture));
    pvr->release();
    return true;
}

bool VXTexture2D::initWithETCFile(const char* file) {
    VXTextureETC* etc = new VXTextureETC();
    const bool ok = etc->initWithFile(file);
    if (ok) {
        m_uName = etc->getName();
        m_fMaxS = 1.0f;
        m_fMaxT = 1.0f;
        m_uPixelsWide = etc->getWidth();
        m_uPixelsHigh = etc->getHeight();
        m_tContentSize = VXSize(static_cast<float>(m_uPixelsWide), static_cast<float>(m_uPixelsHigh));
        // ETC textures are marked premultiplied regardless of g_PVRHaveAlphaPremultiplied.
        m_bHasPremultipliedAlpha = true;
        setShaderProgram(VXShaderCache::sharedShaderCache()->programForKey(kVXShader_PositionTexture));
    }
    // Released on both paths; on failure m_uName is left untouched.
    etc->release();
    return ok;
}

void VXTexture2D::setAliasTexParameters() {
    // The texture is bound first because glTexParameteri applies to the bound texture.
    vxGLBindTexture2D(m_uName);
    // With mipmaps, the minifying filter is a mipmap one, so the levels stay in use.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, m_bHasMipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

VXSize VXTexture2D::getContentSize() {
    // Stored sizes are in pixels, and dividing by the content scale gives points: 200 pixels at
    // scale 2 report 100.
    const float scale = VXDirector::sharedDirector()->getContentScaleFactor();
    return VXSize(m_tContentSize.width / scale, m_tContentSize.height / scale);
}

void VXTexture2D::setShaderProgram(VXGLProgram* program) {
    // The new program is retained before the old one is released, so passing the program already
    // held does not free it in between.
    VX_SAFE_RETAIN(program);
    VX_SAFE_RELEASE(m_pShaderProgram);
    m_pShaderProgram = program;
}

// Affects only images loaded after the call; existing textures keep their format.
void VXTexture2D::setDefaultAlphaPixelFormat(VXTexture2DPixelFormat format) { g_defaultAlphaPixelFormat = format; }

VXTexture2DPixelFormat VXTexture2D::defaultAlphaPixelFormat() { return g_defaultAlphaPixelFormat; }

void VXTexture2D::PVRImagesHavePremultipliedAlpha(bool haveAlphaPremultiplied) {
    g_PVRHaveAlphaPremultiplied = haveAlphaPremultiplied;
}

bool VXTexture2D::PVRImagesHavePremultipliedAlphaValue() { return g_PVRHaveAlphaPremultiplied; }

NS_VX_END
