// Builders for the PVR files and packed containers the tests read: made byte by byte here,
// never stored.
#ifndef VEXA_TESTS_TEXTURE_CACHE_TEXTUREFIXTURES_H
#define VEXA_TESTS_TEXTURE_CACHE_TEXTUREFIXTURES_H

#include <cstdint>
#include <string>
#include <vector>

#include "VXFileBytes.h"

namespace fixtures {

inline void putLE32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

/** A version 2 header for `width` × `height` with format code `code` and the given data
 *  length, followed by `body` (the level bytes; they may disagree with the header). */
inline std::string pvrV2(uint32_t width, uint32_t height, uint32_t code, uint32_t dataLength, const std::string& body) {
    std::string s(52, '\0');
    putLE32(s, 0, 52);
    putLE32(s, 4, height);
    putLE32(s, 8, width);
    putLE32(s, 16, code);
    putLE32(s, 20, dataLength);
    s.replace(44, 4, "PVR!");
    return s + body;
}

inline std::string pvrV2(uint32_t width, uint32_t height, uint32_t code, const std::string& body) {
    return pvrV2(width, height, code, static_cast<uint32_t>(body.size()), body);
}

/** Version 3 format keys. */
constexpr uint64_t kV3RGBA8888 = 0x0808080861626772ull;  // r, g, b, a with 8 bits each
constexpr uint64_t kV3BGRA8888 = 0x0808080861726762ull;
constexpr uint64_t kV3RGB565 = 0x0005060500626772ull;
constexpr uint64_t kV3A8 = 0x0000000800000061ull;
constexpr uint64_t kV3PVRTC4RGBA = 3;

/** A version 3 header with `metadata` after it, then `body`. */
inline std::string pvrV3(uint64_t format, uint32_t width, uint32_t height, uint32_t levels, const std::string& body,
                         const std::string& metadata = std::string(), uint32_t metadataLengthOverride = UINT32_MAX) {
    std::string s(52, '\0');
    s[0] = 'P';
    s[1] = 'V';
    s[2] = 'R';
    s[3] = 3;
    putLE32(s, 8, static_cast<uint32_t>(format));
    putLE32(s, 12, static_cast<uint32_t>(format >> 32));
    putLE32(s, 24, height);
    putLE32(s, 28, width);
    putLE32(s, 32, 1);
    putLE32(s, 36, 1);
    putLE32(s, 40, 1);
    putLE32(s, 44, levels);
    putLE32(s, 48,
            metadataLengthOverride == UINT32_MAX ? static_cast<uint32_t>(metadata.size()) : metadataLengthOverride);
    return s + metadata + body;
}

/** The compressed container around `bytes` deflated at the best level: "CCZ!", type, version,
 *  reserved, length (the byte count of `bytes` unless overridden). */
inline std::string ccz(const std::string& bytes, uint16_t version = 2, uint16_t type = 0,
                       uint32_t lengthOverride = UINT32_MAX) {
    const uint32_t length = lengthOverride == UINT32_MAX ? static_cast<uint32_t>(bytes.size()) : lengthOverride;
    return vexa::testkit::cczBytes(vexa::testkit::deflateBytes(bytes, 15, 9), type, version, length);
}

}  // namespace fixtures

#endif  // VEXA_TESTS_TEXTURE_CACHE_TEXTUREFIXTURES_H
