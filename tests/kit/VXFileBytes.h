// The bytes of the files tests feed the engine, made with the same libraries the engine reads
// them with (never stored): raw RGBA pixels, PNG, JPEG and WebP images, zlib and gzip streams,
// base64 text, the compressed container. The encoders are the resource generator's; one that
// fails throws std::runtime_error: the fixture itself is broken.
#ifndef VEXA_TESTS_KIT_VXFILEBYTES_H
#define VEXA_TESTS_KIT_VXFILEBYTES_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "ResFileBytes.h"

namespace vexa {
namespace testkit {

/** `count` pixels of one colour, RGBA bytes. */
std::string rgbaPixels(size_t count, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);

/** 2 × 2 RGBA pixels, rows from the top: red, green / blue, white. */
std::string quadrantPixels();

/** The file-format writers shared with the resource generator: PNG, JPEG, WebP, deflate, base64,
 *  the compressed container, PVR textures and sound files. */
using resgen::base64;
using resgen::cczBytes;
using resgen::cczOf;
using resgen::deflateBytes;
using resgen::encodePng;
using resgen::encodeWebp;
using resgen::pvrRgba8888;
using resgen::soundBytes;

/** A w × h PNG whose pixel (x, y), rows from the top, is 0xRRGGBBAA from `colour(x, y)`. */
template <typename F>
std::string encodePngOf(int w, int h, F colour) {
    std::string rgba;
    rgba.reserve(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t c = colour(x, y);
            for (int shift = 24; shift >= 0; shift -= 8) rgba += static_cast<char>((c >> shift) & 0xff);
        }
    }
    return encodePng(w, h, rgba);
}

/** `png` with byte `field` of its IHDR's 13 (8 bit depth, 9 colour type, 10 compression, 11
 *  filter, 12 interlace method) set to `value`, the chunk's CRC made to match. */
std::string pngWithHeaderField(const std::string& png, size_t field, uint8_t value);

/** A w × h animated WebP of one frame: the extended container with the animation flag, an ANIM
 *  chunk and one ANMF frame around the image chunks of the still WebP `still` of that size. */
std::string animatedWebp(const std::string& still, int w, int h);

/** A w × h baseline JPEG of one flat colour at quality 95: RGB, or grayscale (from `r`). */
std::string encodeJpeg(int w, int h, uint8_t r, uint8_t g, uint8_t b, bool gray = false);

/** How a JPEG's data is laid out in scans (the resource generator's choices). */
using resgen::JpegScans;

/** A w × h colour JPEG at quality 90, made a row at a time: `row(y, rgb)` fills row y's w × 3
 *  bytes. */
std::string encodeJpegRows(int w, int h, JpegScans scans, const std::function<void(int y, unsigned char* rgb)>& row);

}  // namespace testkit
}  // namespace vexa

#endif  // VEXA_TESTS_KIT_VXFILEBYTES_H
