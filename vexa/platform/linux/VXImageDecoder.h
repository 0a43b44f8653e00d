// Linux stand-in: the phone's image decoder (PNG, JPEG and the other formats it recognises
// from the bytes themselves), here on libpng and libjpeg-turbo.
//
// Output is what the phone's decoder gives: 8-bit RGBA rows from the top, alpha premultiplied
// when the image has an alpha channel (or a transparent colour), opaque pixels with alpha 255
// otherwise. Limitations: PNG and JPEG only; TIFF is recognised and refused with a warning, other
// formats are refused; gamma, colour profiles and EXIF orientation are ignored; CMYK JPEGs are
// converted without a profile. Dependencies: libpng, libjpeg-turbo.
#ifndef VEXA_PLATFORM_LINUX_VXIMAGEDECODER_H
#define VEXA_PLATFORM_LINUX_VXIMAGEDECODER_H

#include <cstddef>
#include <memory>
#include <string>

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

struct VXDecodedImage {
    std::unique_ptr<unsigned char[]> data;  // width × height × 4 bytes
    unsigned width = 0;
    unsigned height = 0;
    bool hasAlpha = false;       // the source had alpha; the pixels are then premultiplied
};

/** Decodes PNG or JPEG bytes, recognised by their signature. False, with `out` untouched and
 *  the reason in `why` (when given), for anything else, for truncated or corrupt data, and for
 *  images `vxEncodedImageRefusal` refuses (decided from the header, with `refused` set when
 *  given). Nothing is logged. */
bool vxDecodeImage(const unsigned char* bytes, size_t length, VXDecodedImage* out, std::string* why = nullptr,
                   bool* refused = nullptr);

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_VXIMAGEDECODER_H
