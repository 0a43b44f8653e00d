/*
 * Builds test file bytes: solid RGBA pixel runs, a PNG with one IHDR byte patched and its CRC
 * recomputed with zlib, a one-frame animated WebP wrapped around a still WebP, and flat or
 * row-by-row JPEGs handed to the resource generator's encoders. Input the PNG and WebP rewriters
 * cannot parse throws std::runtime_error.
 */
#include "VXFileBytes.h"

#include <zlib.h>

#include <stdexcept>

namespace vexa {
namespace testkit {

std::string rgbaPixels(size_t count, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    std::string s;
    s.reserve(count * 4);
    // Four bytes per pixel in R, G, B, A order; a count of 0 gives an empty string.
    for (size_t i = 0; i < count; ++i) s += {char(r), char(g), char(b), char(a)};
    return s;
}

namespace {

void putBig32(std::string* s, size_t at, uint32_t v) {
    // Overwrites four existing bytes at `at`, most significant first, as PNG stores lengths and
    // CRCs.
    for (int i = 0; i < 4; ++i) (*s)[at + i] = static_cast<char>(v >> (24 - 8 * i));
}
void addLittle(std::string* s, uint64_t v, int bytes) {
    // Lowest byte first, as RIFF and WebP store numbers; `bytes` may be 3 for the 24-bit fields.
    for (int i = 0; i < bytes; ++i) s->push_back(static_cast<char>(v >> (8 * i)));
}
std::string riffChunk(const char* tag, const std::string& payload) {
    std::string c(tag, 4);
    addLittle(&c, static_cast<uint32_t>(payload.size()), 4);
    c += payload;
    // An odd payload gets one pad byte, while the size field keeps the unpadded length.
    if (payload.size() & 1) c.push_back('\0');
    return c;
}

}  // namespace

std::string pngWithHeaderField(const std::string& png, size_t field, uint8_t value) {
    // Signature, IHDR's length and tag, then its 13 bytes and CRC.
    if (png.size() < 33 || png.compare(12, 4, "IHDR") != 0 || field >= 13) throw std::runtime_error("no IHDR");
    std::string out = png;
    out[16 + field] = static_cast<char>(value);
    // The CRC covers the tag and the 13 data bytes: 17 bytes from offset 12.
    putBig32(&out, 29, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(out.data()) + 12, 17)));
    return out;
}

std::string animatedWebp(const std::string& still, int w, int h) {
    if (still.size() < 20 || still.compare(8, 4, "WEBP") != 0) throw std::runtime_error("not a WebP");
    // The frame holds the still's image chunks (an alpha chunk too), never its own VP8X.
    const bool extended = still.compare(12, 4, "VP8X") == 0;
    std::string header;  // flags (animation, and the still's alpha), reserved, canvas size less one
    // 0x02 is the animation flag. Byte 20 is the still's VP8X flags byte, and only its 0x10 bit
    // (alpha) is carried over.
    addLittle(&header, 0x02u | (extended ? static_cast<uint8_t>(still[20]) & 0x10u : 0u), 4);
    addLittle(&header, static_cast<uint32_t>(w - 1), 3);
    addLittle(&header, static_cast<uint32_t>(h - 1), 3);
    std::string anim;  // background colour, loop count
    // Background colour all ones, then a loop count of 0, which loops forever.
    addLittle(&anim, 0xffffffffu, 4);
    addLittle(&anim, 0, 2);
    std::string frame;  // offset, size less one, duration, flags, then the still's chunks
    // X and Y offsets of three bytes each, both 0.
    addLittle(&frame, 0, 6);
    addLittle(&frame, static_cast<uint32_t>(w - 1), 3);
    addLittle(&frame, static_cast<uint32_t>(h - 1), 3);
    // A frame duration of 100 ms, then a flags byte of 0.
    addLittle(&frame, 100, 3);
    frame.push_back('\0');
    frame += still.substr(extended ? 30 : 12);
    const std::string body = "WEBP" + riffChunk("VP8X", header) + riffChunk("ANIM", anim) + riffChunk("ANMF", frame);
    return riffChunk("RIFF", body);
}

std::string quadrantPixels() {
    return rgbaPixels(1, 255, 0, 0) + rgbaPixels(1, 0, 255, 0) + rgbaPixels(1, 0, 0, 255) +
           rgbaPixels(1, 255, 255, 255);
}

std::string encodeJpeg(int w, int h, uint8_t r, uint8_t g, uint8_t b, bool gray) {
    // Gray gives one byte per pixel taken from `r` (one channel to the encoder); otherwise RGBA
    // pixels with four channels.
    const std::string pixels = gray ? std::string(static_cast<size_t>(w) * h, static_cast<char>(r))
                                    : rgbaPixels(static_cast<size_t>(w) * h, r, g, b);
    return resgen::encodeJpeg(w, h, pixels, gray ? 1 : 4, 95);
}

std::string encodeJpegRows(int w, int h, JpegScans scans, const std::function<void(int y, unsigned char* rgb)>& row) {
    return resgen::encodeJpegRows(w, h, 90, scans, row);
}

}  // namespace testkit
}  // namespace vexa
