// PVR texture files, both versions, parsed as the texture reader does before any GL call; the
// level bytes the layout names are read as the upload would read them.
#include <string>

#include "FuzzEnv.h"
#include "VXFileBytes.h"
#include "textures/vxPVRFormat.h"

namespace {

void readLevels(const uint8_t* data, const vexa::VXPVRLayout& layout) {
    for (unsigned i = 0; i < layout.levelCount; ++i)
        vexa::fuzz::touch(data + layout.levels[i].offset, layout.levels[i].length);
}

}  // namespace

VX_FUZZ_RUN(pvr) {
    // Every mix of what a GPU may support: the checks differ between them.
    for (int mask = 0; mask < 8; ++mask) {
        vexa::VXPVRSupport support;
        support.NPOT = mask & 1;
        support.PVRTC = mask & 2;
        support.BGRA8888 = mask & 4;
        vexa::VXPVRLayout layout;
        const char* reason = nullptr;
        if (vexa::vxPVRParseV2(data, size, support, &layout, &reason) == vexa::VXPVRParseResult::Parsed)
            readLevels(data, layout);
        vexa::VXPVRLayout layout3;
        if (vexa::vxPVRParseV3(data, size, support, &layout3, &reason) == vexa::VXPVRParseResult::Parsed)
            readLevels(data, layout3);
    }
    return 0;
}

namespace {

std::string le32(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
    return s;
}

// Version 2: header length, height, width, mipmaps, flags (format in the low byte), data
// length, bpp, four masks, "PVR!", surfaces; then the levels.
std::string v2(uint32_t w, uint32_t h, uint32_t mipmaps, uint32_t format, uint32_t bpp, uint32_t dataLength) {
    std::string s = le32(52) + le32(h) + le32(w) + le32(mipmaps) + le32(format) + le32(dataLength) + le32(bpp);
    s += le32(0) + le32(0) + le32(0) + le32(0) + "PVR!" + le32(1);
    return s + std::string(dataLength, '\x5a');
}

// Version 3: version, flags, pixel format (64 bits), colour space, channel type, height, width,
// depth, surfaces, faces, mipmaps, metadata length; then metadata and levels.
std::string v3(uint32_t w, uint32_t h, uint32_t mipmaps, uint64_t format, uint32_t metadata, uint32_t dataLength) {
    std::string s = std::string("PVR\x03", 4) + le32(0) + le32(static_cast<uint32_t>(format)) +
                    le32(static_cast<uint32_t>(format >> 32)) + le32(0) + le32(0) + le32(h) + le32(w) + le32(1) +
                    le32(1) + le32(1) + le32(mipmaps) + le32(metadata);
    return s + std::string(metadata, '\x11') + std::string(dataLength, '\x5a');
}

}  // namespace

VX_FUZZ_SEEDS(pvr) {
    seeds->push_back({"v2-rgba8888", v2(4, 4, 0, 0x12, 32, 64)});
    seeds->push_back({"v2-rgba4444-mips", v2(4, 4, 2, 0x10, 16, 32 + 8 + 2)});
    seeds->push_back({"v2-pvrtc4", v2(8, 8, 0, 0x19, 4, 32)});
    seeds->push_back({"v3-rgba8888", v3(4, 4, 1, 0x0808080861626772ull, 0, 64)});
    seeds->push_back({"v3-pvrtc2-meta", v3(8, 8, 1, 1, 12, 32)});
    seeds->push_back({"v3-a8-mips", v3(4, 2, 3, 0x0000000800000061ull, 0, 8 + 2 + 1)});
}
