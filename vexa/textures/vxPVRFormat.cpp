/*
 * Turns the bytes of a PVR file into a VXPVRLayout. Each parser checks the header's tag, then
 * looks the pixel format code up in its own code list to pick a row of g_vxPVRFormatTable.
 * placeLevels then walks the mipmap chain, sizing each level with vxPVRLevelSize and checking it
 * against vxPVRLevelUploadSize. The GPU's abilities come in as a VXPVRSupport value and only
 * narrow which codes are searched and which rows are accepted. Every rejection hands back a static
 * reason text through reject.
 */
#include "textures/vxPVRFormat.h"

#include <cstring>

NS_VX_BEGIN

namespace {

// Fills the format and type fields of compressed rows, which have no separate format and type.
const GLenum kNoGLValue = 0xFFFFFFFFu;

// VXTexture2DPixelFormat values, spelled out so this file needs no texture header.
enum {
    kRGBA8888 = 0,
    kRGB888 = 1,
    kRGB565 = 2,
    kA8 = 3,
    kI8 = 4,
    kAI88 = 5,
    kRGBA4444 = 6,
    kRGB5A1 = 7,
    kPVRTC4 = 8,
    kPVRTC2 = 9,
};

// Rows 9 to 12 are the PVRTC ones; they come last in both search lists.
const unsigned kFirstPVRTCRow = 9;

// Maps a version 2 pixel format code, the low byte of the header's flags word, to a row of
// g_vxPVRFormatTable.
struct V2Code {
    uint32_t code;
    unsigned row;
};

// Searched in this order; without PVRTC support only the first nine.
const V2Code kV2Codes[] = {
    {0x1A, 0}, {0x12, 1}, {0x10, 2}, {0x11, 3},  {0x13, 4},  {0x15, 5},
    {0x1B, 6}, {0x16, 7}, {0x17, 8}, {0x18, 10}, {0x19, 12},
};
// The leading entries of kV2Codes that map to uncompressed rows; without PVRTC support the search
// stops after them.
const unsigned kV2UncompressedCodes = 9;

// Version 3 uncompressed formats: channel letters in the low four bytes, bit counts in the high.
constexpr uint64_t v3Format(char c0, char c1, char c2, char c3, unsigned b0, unsigned b1, unsigned b2, unsigned b3) {
    // Each argument gets its own byte, so an 'r','g','b','a' 8,8,8,8 entry has 8 in each of the
    // top four bytes, and unused channels are 0 in both halves.
    return uint64_t(uint8_t(c0)) | uint64_t(uint8_t(c1)) << 8 | uint64_t(uint8_t(c2)) << 16 |
           uint64_t(uint8_t(c3)) << 24 | uint64_t(b0) << 32 | uint64_t(b1) << 40 | uint64_t(b2) << 48 |
           uint64_t(b3) << 56;
}

// Maps a version 3 64-bit pixel format value to a table row; the last four entries are matched as
// the plain numbers 0 to 3.
struct V3Code {
    uint64_t format;
    unsigned row;
};

const V3Code kV3Codes[] = {
    {v3Format('b', 'g', 'r', 'a', 8, 8, 8, 8), 0},
    {v3Format('r', 'g', 'b', 'a', 8, 8, 8, 8), 1},
    {v3Format('r', 'g', 'b', 'a', 4, 4, 4, 4), 2},
    {v3Format('r', 'g', 'b', 'a', 5, 5, 5, 1), 3},
    {v3Format('r', 'g', 'b', 0, 5, 6, 5, 0), 4},
    {v3Format('r', 'g', 'b', 0, 8, 8, 8, 0), 5},
    {v3Format('a', 0, 0, 0, 8, 0, 0, 0), 6},
    {v3Format('l', 0, 0, 0, 8, 0, 0, 0), 7},
    {v3Format('l', 'a', 0, 0, 8, 8, 0, 0), 8},
    {0, 9},
    {1, 10},
    {2, 11},
    {3, 12},
};
// The first nine entries of kV3Codes are always searched; the four numeric ones only with PVRTC
// support.
const unsigned kV3UncompressedCodes = 9;

// Header fields are assembled little-endian byte by byte, which needs no alignment and gives the
// same value on any host byte order.
uint32_t readLE32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint64_t readLE64(const unsigned char* p) { return uint64_t(readLE32(p)) | uint64_t(readLE32(p + 4)) << 32; }

// Zero is not a power of two here, so a zero width or height fails the check when NPOT is
// unsupported.
bool isPowerOfTwo(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

// a × b × c without wrapping: products too large for any file become UINT64_MAX.
uint64_t saturatingProduct(uint64_t a, uint64_t b, uint64_t c) {
    uint64_t ab = 0, abc = 0;
    if (__builtin_mul_overflow(a, b, &ab) || __builtin_mul_overflow(ab, c, &abc)) return UINT64_MAX;
    return abc;
}

// Next mipmap dimension, never below 1: 5 gives 2, then 1, then 1 again.
uint32_t halve(uint32_t v) { return v > 1 ? v / 2 : 1; }

// The reason is stored only when the caller asked for one.
VXPVRParseResult reject(const char** reason, const char* text) {
    if (reason) *reason = text;
    return VXPVRParseResult::Rejected;
}

// Fills the levels from `offset` while bytes remain before `end` (version 2) or for
// `levelCount` levels (version 3). Each level gets the smaller of its reserved size and the
// bytes left, and must still hold what its upload reads.
VXPVRParseResult placeLevels(VXPVRLayout* layout, uint64_t offset, uint64_t end, bool countFromData,
                             uint32_t levelCount, const char** reason) {
    uint32_t width = layout->width;
    uint32_t height = layout->height;
    uint32_t count = 0;
    // Version 2 stops when the data is used up; version 3 stops after the header's level count.
    // Example: RGBA8888 at 4 × 4 takes 64 bytes, then the 2 × 2 and 1 × 1 levels reserve 16 bytes
    // each (the 2 × 2 minimum) while their uploads read 16 and 4.
    while (countFromData ? offset < end : count < levelCount) {
        // Checked before writing, so the table's 16 slots are never overrun.
        if (count == kVXPVRMaxLevels) return reject(reason, "more than 16 mipmap levels");
        const uint64_t left = end - offset;
        const uint64_t size = vxPVRLevelSize(*layout->row, width, height);
        // The last level may be cut short by the end of the data; it is kept as long as it still
        // covers its upload size.
        const uint64_t length = size < left ? size : left;
        // A length of 0 means the data ended before the level count did (version 3). A saturated
        // upload size of UINT64_MAX always fails here, since length is at most the file size.
        if (length == 0 || length < vxPVRLevelUploadSize(*layout->row, width, height)) {
            return reject(reason, "mipmap level data runs past the end of the file");
        }
        // The casts keep the values: the parsers reject files over UINT32_MAX bytes, and offset
        // and length stay below end.
        layout->levels[count].offset = static_cast<uint32_t>(offset);
        layout->levels[count].length = static_cast<uint32_t>(length);
        ++count;
        offset += length;
        width = halve(width);
        height = halve(height);
    }
    layout->levelCount = count;
    return VXPVRParseResult::Parsed;
}

}  // namespace

// Row order must match the row indices in kV2Codes, kV3Codes and kVXPVRRowBGRA8888.
const VXPVRFormatRow g_vxPVRFormatTable[kVXPVRFormatRowCount] = {
    {GL_RGBA, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 32, false, true, kRGBA8888},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false, true, kRGBA8888},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, false, true, kRGBA4444},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, false, true, kRGB5A1},
    {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false, false, kRGB565},
    {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, false, false, kRGB888},
    {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false, false, kA8},
    {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false, false, kI8},
    {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, false, true, kAI88},
    {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, kNoGLValue, kNoGLValue, 2, true, false, kPVRTC2},
    {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, kNoGLValue, kNoGLValue, 2, true, true, kPVRTC2},
    {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, kNoGLValue, kNoGLValue, 4, true, false, kPVRTC4},
    {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, kNoGLValue, kNoGLValue, 4, true, true, kPVRTC4},
};

uint64_t vxPVRLevelSize(const VXPVRFormatRow& row, uint32_t width, uint32_t height) {
    uint64_t block = 1, across = width, down = height;
    // PVRTC 4 bits at 8 × 8 gives 2 × 2 blocks of 16 × 4 / 8 = 8 bytes, 32 bytes in all.
    // Uncompressed rows keep block 1, so the last factor is bytes per pixel, e.g. 3 for 24 bits.
    if (row.compressed && row.bitsPerPixel == 2) {
        block = 32;
        across = width / 8;
        down = height / 4;
    } else if (row.compressed) {
        block = 16;
        across = width / 4;
        down = height / 4;
    }
    // Small levels still count at least 2 × 2 units: a 1 × 1 RGB565 level reserves 8 bytes.
    if (across < 2) across = 2;
    if (down < 2) down = 2;
    return saturatingProduct(across, down, block * row.bitsPerPixel / 8);
}

uint64_t vxPVRLevelUploadSize(const VXPVRFormatRow& row, uint32_t width, uint32_t height) {
    if (row.compressed) return vxPVRLevelSize(row, width, height);
    const uint64_t bits = saturatingProduct(width, height, row.bitsPerPixel);
    // Rounds up to whole bytes: RGB565 at 3 × 3 is 144 bits, 18 bytes. A saturated product stays
    // UINT64_MAX, so the caller's check fails.
    return bits == UINT64_MAX ? bits : (bits + 7) / 8;
}

VXPVRParseResult vxPVRParseV2(const unsigned char* data, size_t length, const VXPVRSupport& support,
                              VXPVRLayout* layout, const char** reason) {
    *layout = VXPVRLayout();
    // The tag at bytes 44 to 47 is compared only after the length test, so the read stays inside
    // the buffer. A short or untagged buffer is NotThisVersion, not Rejected.
    if (!data || length < kVXPVRHeaderLength || std::memcmp(data + 44, "PVR!", 4) != 0) {
        return VXPVRParseResult::NotThisVersion;
    }
    // Keeps every offset and length within uint32_t, the width of VXPVRLevel's fields.
    if (length > UINT32_MAX) return reject(reason, "file too large");
    const uint32_t height = readLE32(data + 4);
    const uint32_t width = readLE32(data + 8);
    const uint32_t code = readLE32(data + 16) & 0xFF;
    const uint32_t dataLength = readLE32(data + 20);

    if (!support.NPOT && (!isPowerOfTwo(width) || !isPowerOfTwo(height))) {
        return reject(reason, "sizes are not powers of two and the GPU needs them to be");
    }
    const unsigned searched = support.PVRTC ? sizeof kV2Codes / sizeof kV2Codes[0] : kV2UncompressedCodes;
    const V2Code* found = nullptr;
    for (unsigned i = 0; i < searched && !found; ++i) {
        if (kV2Codes[i].code == code) found = &kV2Codes[i];
    }
    if (!found) {
        // 0x18 and 0x19 are the entries of kV2Codes that lead to PVRTC rows; when they were not
        // searched, the reason names PVRTC.
        const bool pvrtc = code == 0x18 || code == 0x19;
        return reject(reason, pvrtc ? "PVRTC textures are not supported by this GPU" : "unknown pixel format");
    }
    layout->row = &g_vxPVRFormatTable[found->row];
    layout->width = width;
    layout->height = height;
    // No level data: the file parses with zero levels, and the BGRA check below is skipped, since
    // nothing will be uploaded.
    if (dataLength == 0) return VXPVRParseResult::Parsed;

    // length is at least 52 here, so the subtraction cannot wrap.
    if (uint64_t(dataLength) > length - kVXPVRHeaderLength) {
        return reject(reason, "mipmap level data runs past the end of the file");
    }
    if (found->row == kVXPVRRowBGRA8888 && !support.BGRA8888) {
        return reject(reason, "BGRA8888 textures are not supported by this GPU");
    }
    // Levels run from the end of the header to the header plus the stated data length; bytes after
    // that are not used.
    return placeLevels(layout, kVXPVRHeaderLength, uint64_t(kVXPVRHeaderLength) + dataLength, true, 0, reason);
}

VXPVRParseResult vxPVRParseV3(const unsigned char* data, size_t length, const VXPVRSupport& support,
                              VXPVRLayout* layout, const char** reason) {
    *layout = VXPVRLayout();
    static const unsigned char kVersion[4] = {0x50, 0x56, 0x52, 0x03};
    if (!data || length < kVXPVRHeaderLength || std::memcmp(data, kVersion, 4) != 0) {
        return VXPVRParseResult::NotThisVersion;
    }
    if (length > UINT32_MAX) return reject(reason, "file too large");
    // Version 3 keeps the format at offset 8, height at 24, width at 28, level count at 44 and
    // metadata size at 48.
    const uint64_t format = readLE64(data + 8);
    const unsigned searched = support.PVRTC ? sizeof kV3Codes / sizeof kV3Codes[0] : kV3UncompressedCodes;
    const V3Code* found = nullptr;
    for (unsigned i = 0; i < searched && !found; ++i) {
        if (kV3Codes[i].format == format) found = &kV3Codes[i];
    }
    if (!found) {
        return reject(reason, format <= 3 ? "PVRTC textures are not supported by this GPU" : "unknown pixel format");
    }
    layout->row = &g_vxPVRFormatTable[found->row];
    layout->height = readLE32(data + 24);
    layout->width = readLE32(data + 28);
    const uint32_t levelCount = readLE32(data + 44);
    // Computed in 64 bits, so a huge metadata size cannot wrap around before the file length
    // check.
    const uint64_t dataOffset = uint64_t(kVXPVRHeaderLength) + readLE32(data + 48);

    if (levelCount > kVXPVRMaxLevels) return reject(reason, "more than 16 mipmap levels");
    if (dataOffset > length) return reject(reason, "metadata runs past the end of the file");
    // With no levels nothing is uploaded, so missing BGRA support does not matter.
    if (levelCount > 0 && found->row == kVXPVRRowBGRA8888 && !support.BGRA8888) {
        return reject(reason, "BGRA8888 textures are not supported by this GPU");
    }
    // Version 3 levels may run to the end of the file; each must still fit, and bytes after the
    // last counted level are not used.
    return placeLevels(layout, dataOffset, length, false, levelCount, reason);
}

NS_VX_END
