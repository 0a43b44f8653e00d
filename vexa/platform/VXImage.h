// A decoded bitmap: 8-bit RGBA rows from the top, made from encoded image bytes, raw pixels or
// a rendered text. Textures are made from it.
#ifndef VEXA_PLATFORM_VXIMAGE_H
#define VEXA_PLATFORM_VXIMAGE_H

#include <cstddef>
#include <string>

#include "foundation/VXObject.h"

NS_VX_BEGIN

struct VXDecodeOptions;

class VXImage : public VXObject {
public:
    /** Encoded format named by the caller. */
    typedef enum {
        kFmtJpg = 0,
        kFmtPng = 1,
        kFmtTiff = 2,
        kFmtWebp = 3,
        kFmtRawData = 4,
        kFmtUnknown = 5,
    } EImageFormat;

    /** Text alignment in its box: high nibble vertical (1 top, 2 bottom, 3 centre), low nibble
     *  horizontal (1 left, 2 right, 3 centre). */
    typedef enum {
        kAlignCenter = 0x33,
        kAlignTop = 0x13,
        kAlignTopRight = 0x12,
        kAlignRight = 0x32,
        kAlignBottomRight = 0x22,
        kAlignBottom = 0x23,
        kAlignBottomLeft = 0x21,
        kAlignLeft = 0x31,
        kAlignTopLeft = 0x11,
    } ETextAlign;

    VXImage();
    virtual ~VXImage();

    /** Resolves `strPath` through the file utilities, reads it and decodes it. False, with a
     *  log line naming the file and the reason, when it cannot be read, is empty or does not
     *  decode. */
    bool initWithImageFile(const char* strPath, EImageFormat imageType = kFmtPng);

    /** Decodes `nDataLen` bytes. WebP and raw RGBA go by `eFmt`; every other value lets the
     *  bytes say what they are (PNG, JPEG). Raw data needs width, height and at least
     *  width × height × 4 bytes. */
    bool initWithImageData(const void* pData, long nDataLen, EImageFormat eFmt = kFmtUnknown, int nWidth = 0,
                           int nHeight = 0, int nBitsPerComponent = 8);

    /** Decodes `nDataLen` bytes of the kinds `options` takes, told apart by their signature, at
     *  the size its box asks for (see VXDecodeOptions; the decode may be abandoned from another
     *  thread). False, with the reason in `why` and what the decode met in `options`, when they
     *  do not decode, are refused for their size, or find no memory; nothing is logged. */
    bool initWithImageDataInBox(const void* pData, long nDataLen, VXDecodeOptions* options, std::string* why);

    /** Renders UTF-8 text: box in pixels (0 fits the text), alignment, font name (a font file's
     *  path names the font inside it), size in points, fill colour 0..1, an optional shadow
     *  (offset in pixels, positive y upward; the opacity is not used) and an optional stroke.
     *  The result is premultiplied. False for a null text and when nothing can be drawn. */
    bool initWithStringShadowStroke(const char* pText, int nWidth = 0, int nHeight = 0,
                                    ETextAlign eAlignMask = kAlignCenter, const char* pFontName = nullptr,
                                    int nSize = 0, float textTintR = 1, float textTintG = 1, float textTintB = 1,
                                    bool shadow = false, float shadowOffsetX = 0, float shadowOffsetY = 0,
                                    float shadowOpacity = 0, float shadowBlur = 0, bool stroke = false,
                                    float strokeR = 1, float strokeG = 1, float strokeB = 1, float strokeSize = 1);

    /** Copies raw RGBA pixels. The image always counts as having alpha and not premultiplied
     *  (`bPreMulti` is not used). */
    bool _initWithRawData(const void* pData, long nDataLen, int nWidth, int nHeight, int nBitsPerComponent,
                          bool bPreMulti);
    /** Decodes WebP into straight (not premultiplied) RGBA. */
    bool _initWithWebpData(const void* pData, long nDataLen);

    virtual unsigned short getWidth() { return m_nWidth; }
    virtual unsigned short getHeight() { return m_nHeight; }
    virtual int getBitsPerComponent() { return m_nBitsPerComponent; }

    /** width × height × 4 bytes, or null before a successful init. */
    unsigned char* getData() { return m_pData; }
    size_t getDataLen() const { return static_cast<size_t>(m_nWidth) * m_nHeight * 4; }
    /** The pixels carry an alpha byte that textures must keep (true for every image). */
    bool hasAlpha() const { return m_bHasAlpha; }
    /** Colour bytes are already multiplied by alpha. */
    bool isPremultipliedAlpha() const { return m_bPreMulti; }

protected:
    /** Takes ownership of `pixels` (allocated with new[]) and frees the previous ones. */
    void setPixels(unsigned char* pixels, unsigned width, unsigned height, int bitsPerComponent, bool premultiplied);
    /** Decodes WebP (by `eFmt`), PNG or JPEG; on failure the reason goes to `why`, and `refused`
     *  tells a refusal for the image's size (decided from its header). Nothing is logged. */
    bool initWithEncodedData(const void* pData, long nDataLen, EImageFormat eFmt, std::string* why, bool* refused);
    /** The engine's decoder over the bytes, as `options` asks (null: PNG or JPEG at full size);
     *  the pixels taken on success. */
    bool decodeWith(const void* pData, long nDataLen, VXDecodeOptions* options, std::string* why, bool* refused);

    unsigned short m_nWidth;
    unsigned short m_nHeight;
    int m_nBitsPerComponent;
    unsigned char* m_pData;
    bool m_bHasAlpha;
    bool m_bPreMulti;

public:
    VXImage(const VXImage&) = delete;
    VXImage& operator=(const VXImage&) = delete;
};

NS_VX_END

#endif  // VEXA_PLATFORM_VXIMAGE_H
