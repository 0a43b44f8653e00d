// The bytes of the files tests feed the engine, made with the same libraries the engine reads
// them with (never stored): raw RGBA pixels, PNG, JPEG and WebP images, zlib and gzip streams,
// base64 text, the compressed container. An encoder that fails throws std::runtime_error: the fixture itself is broken.
#ifndef VEXA_TESTS_KIT_VXFILEBYTES_H
#define VEXA_TESTS_KIT_VXFILEBYTES_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace vexa {
namespace testkit {

/** `count` pixels of one colour, RGBA bytes. */
std::string rgbaPixels(size_t count, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);

/** 2 × 2 RGBA pixels, rows from the top: red, green / blue, white. */
std::string quadrantPixels();

/** A w × h RGBA PNG of the given RGBA pixels, rows from the top. */
std::string encodePng(int w, int h, const std::string& rgba);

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

/** A w × h baseline JPEG of one flat colour at quality 95: RGB, or grayscale (from `r`). */
std::string encodeJpeg(int w, int h, uint8_t r, uint8_t g, uint8_t b, bool gray = false);

/** A w × h WebP of straight RGBA pixels: lossless, or lossy at quality 90. */
std::string encodeWebp(int w, int h, const std::string& rgba, bool lossy = false);

/** `bytes` deflated: windowBits 15 gives a zlib stream, 31 a gzip file, -15 raw deflate. */
std::string deflateBytes(const std::string& bytes, int windowBits = 15, int level = 6);

/** Standard base64 with "=" padding. */
std::string base64(const std::string& bytes);

/** The compressed container around `body` (given as it is stored): `signature`, then type and
 *  version (16 bits each), 4 reserved bytes and the inflated length (32 bits), big-endian. */
std::string cczBytes(const std::string& body, unsigned type, unsigned version, unsigned length,
                     const char* signature = "CCZ!");

}  // namespace testkit
}  // namespace vexa

#endif  // VEXA_TESTS_KIT_VXFILEBYTES_H
