/*
 * Fills VXImage from image files, encoded bytes, raw RGBA or rendered text. Every path ends in
 * setPixels, which adopts a new[] buffer, frees the previous one and records size and
 * premultiplication. Encoded bytes go through initWithEncodedData and decodeWith into the engine
 * decoder, whose reason text and size-refusal flag let each public entry choose what to log: the
 * file loader logs any failure, initWithImageData only refusals, and the boxed decode nothing.
 * Text goes to the rasterizer after the font argument is turned into a family name and a bundled
 * font file.
 */
#include "platform/VXImage.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/VXCommon.h"
#include "platform/VXFileUtils.h"
#include "platform/VXImageLimits.h"
#include "platform/linux/VXImageDecoder.h"
#include "platform/linux/VXTextRasterizer.h"
#include "platform/linux/VXFileProblem.h"

NS_VX_BEGIN

namespace {

// The font a name stands for: its last path component without the extension.
std::string fontNameOf(const char* name) {
    // Strips any directory and the last extension, keeping a leading dot: "fonts/Marker Felt.ttf"
    // gives "Marker Felt", ".hidden" stays ".hidden", and null gives "".
    std::string s = name ? name : "";
    const size_t slash = s.find_last_of('/');
    if (slash != std::string::npos) s.erase(0, slash + 1);
    const size_t dot = s.find_last_of('.');
    if (dot != std::string::npos && dot > 0) s.erase(dot);
    return s;
}

bool hasFontExtension(const std::string& name) {
    const size_t dot = name.find_last_of('.');
    // A dot followed by a slash sits in a directory name, as in "my.fonts/Arial", so that name has
    // no extension; the case-insensitive compare lets "Font.TTF" count.
    if (dot == std::string::npos || name.find('/', dot) != std::string::npos) return false;
    const char* ext = name.c_str() + dot;
    return strcasecmp(ext, ".ttf") == 0 || strcasecmp(ext, ".otf") == 0 || strcasecmp(ext, ".ttc") == 0;
}

// A font file for the name among the application's resources: the name itself when it is a font
// file's, else the name with a font file's extension. "" when there is none.
std::string bundleFontFile(const char* name) {
    if (!name || !*name) return "";
    VXFileUtils* files = VXFileUtils::sharedFileUtils();
    if (!files) return "";
    const std::string base = name;
    // A name with a font extension is tried as given; otherwise "Arial" tries "Arial.ttf" then
    // "Arial.otf" and the first that exists wins, so a .ttc file is found only when named in full.
    const std::vector<std::string> candidates =
        hasFontExtension(base) ? std::vector<std::string>{base} : std::vector<std::string>{base + ".ttf", base + ".otf"};
    for (const std::string& candidate : candidates) {
        const std::string path = files->fullPathForFilename(candidate.c_str());
        if (files->isFileExist(path)) return path;
    }
    return "";
}

}  // namespace

VXImage::VXImage()
    : m_nWidth(0), m_nHeight(0), m_nBitsPerComponent(0), m_pData(nullptr), m_bHasAlpha(false), m_bPreMulti(false) {}

VXImage::~VXImage() { delete[] m_pData; }

void VXImage::setPixels(unsigned char* pixels, unsigned width, unsigned height, int bitsPerComponent,
                        bool premultiplied) {
    // The previous pixels are freed before the new ones are adopted, so passing the buffer already
    // held would free it.
    delete[] m_pData;
    m_pData = pixels;
    // Sizes are kept in 16 bits; the raw path checks them against the image limits before it gets
    // here.
    m_nWidth = static_cast<unsigned short>(width);
    m_nHeight = static_cast<unsigned short>(height);
    m_nBitsPerComponent = bitsPerComponent;
    // Every source yields four bytes per pixel, so alpha is recorded for every image.
    m_bHasAlpha = true;
    m_bPreMulti = premultiplied;
}

bool VXImage::initWithImageFile(const char* strPath, EImageFormat imageType) {
    VXFileUtils* files = VXFileUtils::sharedFileUtils();
    if (!strPath || !files) return false;
    const std::string fullPath = files->fullPathForFilename(strPath);
    unsigned long size = 0;
    // The buffer comes back new[]-allocated with its length in size, and is freed below whichever
    // branch runs.
    unsigned char* buffer = files->getFileData(fullPath.c_str(), "rb", &size);
    bool ok = false;
    std::string why;
    if (!buffer) {
        // A file that is there but refused was named in the reader's own line already.
        if (vxReadRefusalLogged(fullPath)) return false;
        why = vxWhyUnreadable(fullPath);
        if (why.empty()) why = "the file cannot be read";
    } else if (size == 0) {
        why = "the file is empty";
    } else if (imageType == kFmtRawData) {
        why = "raw pixels carry no size";
    } else {
        bool refused = false;
        ok = initWithEncodedData(buffer, static_cast<long>(size), imageType, &why, &refused);
    }
    delete[] buffer;
    // One line per failure, naming the resolved path rather than the name passed in.
    if (!ok) VXLog("cannot load image %s: %s", fullPath.c_str(), why.c_str());
    return ok;
}

bool VXImage::initWithImageData(const void* pData, long nDataLen, EImageFormat eFmt, int nWidth, int nHeight,
                                int nBitsPerComponent) {
    if (!pData || nDataLen < 1) return false;
    // Raw data is copied as straight (not premultiplied) alpha with the caller's dimensions.
    if (eFmt == kFmtRawData) return _initWithRawData(pData, nDataLen, nWidth, nHeight, nBitsPerComponent, false);
    // Only a refusal for its size is worth a line here; other failures are the caller's to tell.
    std::string why;
    bool refused = false;
    if (initWithEncodedData(pData, nDataLen, eFmt, &why, &refused)) return true;
    if (refused) VXLog("image data of %ld bytes refused: %s", nDataLen, why.c_str());
    return false;
}

bool VXImage::initWithEncodedData(const void* pData, long nDataLen, EImageFormat eFmt, std::string* why,
                                  bool* refused) {
    // WebP goes by the format named; every other format by what the bytes say.
    VXDecodeOptions options;
    // kFmtJpg, kFmtPng, kFmtTiff and kFmtUnknown all open the same PNG and JPEG set, so JPEG bytes
    // passed as kFmtPng still decode.
    options.kinds = eFmt == kFmtWebp ? kVXImageWebp : (kVXImagePng | kVXImageJpeg);
    return decodeWith(pData, nDataLen, &options, why, refused);
}

bool VXImage::decodeWith(const void* pData, long nDataLen, VXDecodeOptions* options, std::string* why, bool* refused) {
    VXDecodedImage decoded;
    // The decoder fills why and refused itself; nothing here logs, leaving that to the caller.
    if (!vxDecodeImage(static_cast<const unsigned char*>(pData), static_cast<size_t>(nDataLen), &decoded, why,
                       refused, options)) {
        return false;
    }
    // release hands the decoded buffer to setPixels, which then owns it; decoded output is always
    // 8 bits per component.
    setPixels(decoded.data.release(), decoded.width, decoded.height, 8, decoded.premultiplied);
    return true;
}

bool VXImage::initWithImageDataInBox(const void* pData, long nDataLen, VXDecodeOptions* options, std::string* why) {
    std::string unused;
    // Points why at a local when null, so the decoder always has a place to write the reason.
    if (!why) why = &unused;
    if (!pData || nDataLen < 1 || !options) {
        *why = "no data";
        return false;
    }
    // No refusal flag is asked for, since this entry logs nothing; what the decode met comes back
    // in options.
    return decodeWith(pData, nDataLen, options, why, nullptr);
}

bool VXImage::_initWithRawData(const void* pData, long nDataLen, int nWidth, int nHeight, int nBitsPerComponent,
                               bool bPreMulti) {
    VX_UNUSED_PARAM(bPreMulti);
    if (!pData || nWidth == 0 || nHeight == 0) return false;
    // Negative sizes are rejected before the cast, where they would wrap to huge unsigned values;
    // the allowed sides also fit the 16-bit fields.
    if (nWidth < 0 || nHeight < 0 || !vxImageSizeAllowed(static_cast<uint64_t>(nWidth), static_cast<uint64_t>(nHeight))) {
        VXLog("raw image of %d x %d pixels refused: size out of range", nWidth, nHeight);
        return false;
    }
    // Four bytes per pixel: a 2 × 3 image needs 24 bytes; longer data is accepted and its tail
    // ignored.
    const size_t bytes = static_cast<size_t>(nWidth) * static_cast<size_t>(nHeight) * 4;
    if (nDataLen < 0 || static_cast<size_t>(nDataLen) < bytes) {
        VXLog("raw image of %d x %d pixels refused: %ld bytes given, %zu needed", nWidth, nHeight, nDataLen, bytes);
        return false;
    }
    unsigned char* pixels = new unsigned char[bytes];
    // Only the pixel bytes are copied, so the caller keeps ownership of pData.
    std::memcpy(pixels, pData, bytes);
    setPixels(pixels, static_cast<unsigned>(nWidth), static_cast<unsigned>(nHeight), nBitsPerComponent, false);
    return true;
}

bool VXImage::initWithStringShadowStroke(const char* pText, int nWidth, int nHeight, ETextAlign eAlignMask,
                                         const char* pFontName, int nSize, float textTintR, float textTintG,
                                         float textTintB, bool shadow, float shadowOffsetX, float shadowOffsetY,
                                         float shadowOpacity, float shadowBlur, bool stroke, float strokeR,
                                         float strokeG, float strokeB, float strokeSize) {
    if (!pText) return false;
    VXTextRequest request;
    request.text = pText;
    // Both come from the same argument: "fonts/Arial.ttf" gives the name "Arial" and, when that
    // file is bundled, its full path; a bare "Arial" gives the same name and looks for Arial.ttf
    // or Arial.otf.
    request.fontName = fontNameOf(pFontName);
    request.fontFile = bundleFontFile(pFontName);
    request.fontSize = nSize;
    request.layout.boxWidth = nWidth;
    request.layout.boxHeight = nHeight;
    // The mask keeps the vertical and horizontal nibbles, so kAlignTopLeft, 0x11, reaches the
    // rasterizer unchanged.
    request.layout.align = static_cast<unsigned>(eAlignMask) & 0xff;
    request.layout.shadow = shadow;
    request.layout.shadowOffsetX = shadowOffsetX;
    request.layout.shadowOffsetY = shadowOffsetY;
    request.layout.stroke = stroke;
    request.layout.strokeSize = strokeSize;
    // Comma-joined assignments, one per colour channel, each expected in 0..1.
    request.fillR = textTintR, request.fillG = textTintG, request.fillB = textTintB;
    request.strokeR = strokeR, request.strokeG = strokeG, request.strokeB = strokeB;
    request.shadowOpacity = shadowOpacity;
    request.shadowBlur = shadowBlur;

    VXRasterizedText text;
    if (!vxRasterizeText(request, &text)) return false;
    // Rasterized text is marked premultiplied, unlike raw pixels.
    setPixels(text.data.release(), static_cast<unsigned>(text.width), static_cast<unsigned>(text.height), 8, true);
    return true;
}

NS_VX_END
