// The bytes of the file formats the game reads, written with the same libraries the engine reads
// them with: PNG, JPEG and WebP images, zlib and gzip streams, base64 text, the compressed
// container, PVR textures and sound files. Used by the resource generator and by the tests'
// fixtures alike. Every encoding is deterministic (no time stamps, fixed settings); an encoder
// that fails throws std::runtime_error.
#ifndef TAMBER_RESGEN_RESFILEBYTES_H
#define TAMBER_RESGEN_RESFILEBYTES_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace resgen {

/** A w × h RGBA PNG of the given straight RGBA pixels, rows from the top. */
std::string encodePng(int w, int h, const std::string& rgba);
std::string encodePng(int w, int h, const uint8_t* rgba);

/** A w × h baseline JPEG of `pixels` (rows from the top, `components` bytes a pixel: 1 gray,
 *  3 RGB, 4 RGBA whose alpha is dropped); grayscale output for 1 component. */
std::string encodeJpeg(int w, int h, const std::string& pixels, int components, int quality);

/** How a JPEG's data is laid out in scans: one (baseline); libjpeg's simple progression (ten
 *  for colour); or the longest progression libjpeg writes, every AC coefficient of every
 *  component alone at every bit (2,090 scans for colour). */
enum class JpegScans { kBaseline, kProgressive, kLongest };

/** A w × h JPEG made a row at a time, rows from the top: `row(y, samples)` fills row y's w × 3
 *  RGB bytes, or w gray ones for a grayscale file. */
std::string encodeJpegRows(int w, int h, int quality, JpegScans scans,
                           const std::function<void(int y, unsigned char* samples)>& row, bool gray = false);

/** A w × h WebP of straight RGBA pixels: lossless, or lossy at quality 90. */
std::string encodeWebp(int w, int h, const std::string& rgba, bool lossy = false);

/** `bytes` deflated: windowBits 15 gives a zlib stream, 31 a gzip file (no name, no time),
 *  -15 raw deflate. */
std::string deflateBytes(const std::string& bytes, int windowBits = 15, int level = 6);

/** Standard base64 with "=" padding. */
std::string base64(const std::string& bytes);

/** The compressed container around `body` (given as it is stored): `signature`, then type and
 *  version (16 bits each), 4 reserved bytes and the inflated length (32 bits), big-endian. */
std::string cczBytes(const std::string& body, unsigned type, unsigned version, unsigned length,
                     const char* signature = "CCZ!");
/** `bytes` zlib-compressed inside the container, as the texture loader reads `.ccz` files. */
std::string cczOf(const std::string& bytes);

/** A PVR version 3 texture of straight RGBA8888 pixels, one level, no metadata. */
std::string pvrRgba8888(int w, int h, const std::string& rgba);

/** A sound file of 16-bit `samples` (interleaved by `channels`) in the libsndfile `format`
 *  (e.g. SF_FORMAT_CAF | SF_FORMAT_PCM_16); an Ogg stream gets a fixed serial number so equal
 *  samples give equal bytes. Empty when libsndfile refuses the format. */
std::string soundBytes(const std::vector<short>& samples, int channels, int rate, int format);

}  // namespace resgen

#endif  // TAMBER_RESGEN_RESFILEBYTES_H
