// Encoders for the images the tests decode: made here with the same libraries, never stored.
#ifndef VEXA_TESTS_IMAGE_IMAGEFIXTURES_H
#define VEXA_TESTS_IMAGE_IMAGEFIXTURES_H

#include <cstdint>
#include <string>
#include <vector>

#include "VXFileBytes.h"

namespace fixtures {

enum class PngKind { RGBA, RGB, Gray16, PaletteWithTransparency, GrayAlphaInterlaced };

/** A w × h PNG of `kind` whose pixel (x, y) is `colour(x, y)` (RGBA; channels the kind lacks are
 *  dropped, the palette kind maps alpha < 128 to its transparent entry). */
std::string png(int w, int h, PngKind kind, uint32_t (*colour)(int x, int y));

/** A w × h baseline JPEG, RGB (or grayscale when `gray`), of one flat colour at high quality. */
using vexa::testkit::encodeJpeg;

/** A w × h WebP (lossless unless `lossy`) of straight RGBA pixels. */
inline std::string webp(int w, int h, const std::vector<uint8_t>& rgba, bool lossy = false) {
    return vexa::testkit::encodeWebp(w, h, std::string(rgba.begin(), rgba.end()), lossy);
}

/** A whole w × h PNG, black, one bit per pixel: a small file of a large image, made a row at a
 *  time. */
std::string blackPng(uint32_t w, uint32_t h);

/** The first 8 + 25 bytes of a PNG: signature and an IHDR claiming w × h RGBA, nothing after. */
std::string pngHeaderOnly(uint32_t w, uint32_t h);

/** `jpeg` output with the frame header's size changed to w × h. */
std::string jpegWithSize(const std::string& jpg, uint16_t w, uint16_t h);

/** `webp` lossless output with the bitstream's size changed to w × h (at most 16384 each). */
std::string webpWithSize(const std::string& webp, uint32_t w, uint32_t h);

/** How a JPEG of `jpegCoded` is coded beyond the baseline. */
enum class JpegCoding { Arithmetic, Cmyk };

/** A w × h JPEG of one flat colour: arithmetic-coded (YCbCr), or of four CMYK components. */
std::string jpegCoded(int w, int h, JpegCoding coding);

/** `jpg` with the byte `offset` bytes into its frame header (from the marker's 0xFF: 1 the
 *  process, 4 the precision, 9 the component count, from 10 three bytes a component: its id,
 *  sampling factors, quantisation table) set to `value`. */
std::string jpegWithFrameByte(const std::string& jpg, size_t offset, uint8_t value);

/** A w × h WebP (lossless unless `lossy`) of straight RGBA pixels, made at libwebp's fastest
 *  effort: for pictures too large to make at its usual one in a test. */
std::string quickWebp(int w, int h, const std::vector<uint8_t>& rgba, bool lossy);

/** `webp`, a lossy WebP with alpha, with its alpha chunk's payload replaced by `payload`. */
std::string webpWithAlpha(const std::string& webp, const std::string& payload);

/** `png` with the chunk `tag` of `data` put right after IHDR. */
std::string pngWithChunk(const std::string& png, const std::string& tag, const std::string& data);

/** `png` without its first chunk `tag`, or with a bit of that chunk's CRC flipped. */
std::string pngWithout(const std::string& png, const std::string& tag);
std::string pngWithDamagedCrc(const std::string& png, const std::string& tag);

}  // namespace fixtures

#endif  // VEXA_TESTS_IMAGE_IMAGEFIXTURES_H
