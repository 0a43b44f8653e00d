// Linux stand-in: the phone's image decoder (PNG, JPEG and the other formats it recognises
// from the bytes themselves), here on libpng, libjpeg-turbo and libwebp; the engine's one decoder
// of encoded images, for its textures and for pictures drawn in a box alike.
//
// Output is what the phone's decoder gives: 8-bit RGBA rows from the top, alpha premultiplied
// when a PNG has an alpha channel (or a transparent colour), opaque pixels with alpha 255
// otherwise; WebP keeps straight colours. An image decoded for a box is made at the size it is
// drawn there, never larger than itself: a PNG a row at a time straight into that size (an
// interlaced one, whose rows do not come in order, whole first), a JPEG at the smallest of its
// DCT scales (1/1, 1/2, 1/4, 1/8) that still covers that size and then scaled the rest of the
// way, a WebP by libwebp's own cropping and scaling. Every decode can be abandoned from another
// thread, and a JPEG that reads past `kVXJpegMaxScans` scans is given up (each scan is a pass
// over all of the image's coefficients). A header is judged by one function for each kind, which
// the decode and the header read share: what the header read takes, the decode decodes.
// Limitations: PNG, JPEG and WebP only; TIFF is recognised and refused with a warning, other
// formats are refused, and so is an animated WebP; gamma, colour profiles and EXIF orientation
// are ignored; CMYK JPEGs are converted without a profile; a progressive JPEG holds its
// coefficients whole while it decodes, and libwebp a lossless WebP's whole frame (up to 4 bytes a
// pixel) or a lossy one's whole alpha plane.
// Dependencies: libpng, libjpeg-turbo, libwebp.
#ifndef VEXA_PLATFORM_LINUX_VXIMAGEDECODER_H
#define VEXA_PLATFORM_LINUX_VXIMAGEDECODER_H

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

/** Encoded formats, as bits of a mask of those a decode takes. */
enum VXImageKind : unsigned { kVXImagePng = 1, kVXImageJpeg = 2, kVXImageWebp = 4 };

/** How an image fills the box it is drawn in: inside it with its proportions kept, cut to cover
 *  it with its proportions kept (the middle stays), or stretched to it. */
enum class VXImageFit { kInside, kFill, kStretch };

/** Scans a JPEG may have: an honest progressive one has about ten. */
static const unsigned kVXJpegMaxScans = 300;

struct VXDecodeOptions {
    unsigned kinds = kVXImagePng | kVXImageJpeg;
    /** The box in pixels; 0 × 0 decodes the image at its own size. */
    unsigned wide = 0, high = 0;
    VXImageFit fit = VXImageFit::kInside;
    /** Polled as the decode goes (any thread): true abandons it. */
    std::function<bool()> stopped;

    // What the decode met (set by it).
    unsigned scans = 0;        // JPEG scans begun
    bool outOfMemory = false;  // a block it needed could not be had
    bool abandoned = false;    // `stopped` said so, or the scans passed their bound
};

struct VXDecodedImage {
    std::unique_ptr<unsigned char[]> data;  // width × height × 4 bytes
    unsigned width = 0;
    unsigned height = 0;
    bool hasAlpha = false;       // the source had alpha
    bool premultiplied = false;  // colours are multiplied by alpha (a PNG with alpha)
};

/** What an image's header says. */
struct VXImageHeader {
    VXImageKind kind = kVXImagePng;
    unsigned width = 0;
    unsigned height = 0;
};

/** Decodes PNG or JPEG bytes (and WebP when `options` takes it), recognised by their signature.
 *  False, with `out` untouched and the reason in `why` (when given), for anything else, for
 *  truncated or corrupt data, for images `vxEncodedImageRefusal` refuses (decided from the
 *  header, with `refused` set when given), when memory runs out and when the decode is
 *  abandoned (both told in `options`). Nothing is logged. */
bool vxDecodeImage(const unsigned char* bytes, size_t length, VXDecodedImage* out, std::string* why = nullptr,
                   bool* refused = nullptr, VXDecodeOptions* options = nullptr);

/** Reads the kind and size of an image of the `kinds` from its header alone, allocating nothing
 *  of its pixels; a PNG's chunks are walked (their CRCs checked), a JPEG's markers (its scans
 *  counted), a WebP's container measured. False, with the reason in `why`, for bytes of no such
 *  kind, a header the decode would refuse (the same words), a file cut short or damaged, a size
 *  `vxEncodedImageRefusal` refuses (`refused` set) or a JPEG of more than `kVXJpegMaxScans`
 *  scans. The compressed data itself is not read: it may still fail to decode. */
bool vxReadImageHeader(const unsigned char* bytes, size_t length, unsigned kinds, VXImageHeader* out,
                       std::string* why = nullptr, bool* refused = nullptr);

/** The pixel size an image of `width` × `height` gets for a box of `wide` × `high` (scaled down
 *  as `fit` says, never up), and the part of the image it shows (x, y, width, height). */
void vxScaledSize(unsigned width, unsigned height, unsigned wide, unsigned high, VXImageFit fit, unsigned* outWide,
                  unsigned* outHigh, unsigned crop[4]);

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_VXIMAGEDECODER_H
