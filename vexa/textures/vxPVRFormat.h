// PVR texture files, versions 2 and 3: header parsing and the placement of the mipmap levels,
// as pure functions over the file bytes. They make no GL call and read no global state, so
// malformed files can be examined without a GPU.
#ifndef VEXA_TEXTURES_VXPVRFORMAT_H
#define VEXA_TEXTURES_VXPVRFORMAT_H

#include <cstddef>
#include <cstdint>

#include "platform/VXGL.h"
#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

/** The level table's capacity; files describing more levels are rejected. */
static const unsigned kVXPVRMaxLevels = 16;
/** Both versions start with a 52-byte header. */
static const unsigned kVXPVRHeaderLength = 52;

/** One row of the PVR format table: how the level bytes go to GL, and what the engine calls
 *  the format (a VXTexture2DPixelFormat value). */
struct VXPVRFormatRow {
    GLenum internalFormat;
    GLenum format;  // all-ones for compressed rows
    GLenum type;    // all-ones for compressed rows
    unsigned bitsPerPixel;
    bool compressed;
    bool alpha;
    int pixelFormat;
};

static const unsigned kVXPVRFormatRowCount = 13;
/** Rows 0 BGRA8888, 1 RGBA8888, 2 RGBA4444, 3 RGBA5551, 4 RGB565, 5 RGB888, 6 A8, 7 I8,
 *  8 AI88, 9 to 12 PVRTC (2 bits RGB, 2 bits RGBA, 4 bits RGB, 4 bits RGBA). */
extern const VXPVRFormatRow g_vxPVRFormatTable[kVXPVRFormatRowCount];

/** Row index of the BGRA8888 row, the only one that needs the BGRA extension. */
static const unsigned kVXPVRRowBGRA8888 = 0;

/** What the GPU takes, as the configuration reports it. */
struct VXPVRSupport {
    bool NPOT = false;
    bool PVRTC = false;
    bool BGRA8888 = false;
};

/** One mipmap level: where its bytes start in the file and how many there are. */
struct VXPVRLevel {
    uint32_t offset;
    uint32_t length;
};

/** A parsed file: the format row, the size of level 0 and the levels, largest first. */
struct VXPVRLayout {
    const VXPVRFormatRow* row = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t levelCount = 0;
    VXPVRLevel levels[kVXPVRMaxLevels] = {};
};

enum class VXPVRParseResult {
    Parsed,          // the layout is filled in
    NotThisVersion,  // too short for the header, or the wrong tag / version
    Rejected,        // this version, but unusable; the reason says why
};

/** Bytes the file reserves for one level of `row` at width × height: PVRTC rows count whole
 *  blocks (32 pixels of 2 bits, 16 of 4 bits), other rows single pixels, and at least 2 × 2
 *  blocks are counted at every level. Saturates instead of overflowing. */
uint64_t vxPVRLevelSize(const VXPVRFormatRow& row, uint32_t width, uint32_t height);

/** Bytes GL reads when the level is uploaded: the reserved size for compressed rows, the exact
 *  pixel bytes (rows unpadded) for the others. Saturates instead of overflowing. */
uint64_t vxPVRLevelUploadSize(const VXPVRFormatRow& row, uint32_t width, uint32_t height);

/** Parses a version 2 file ("PVR!" at offset 44; the level data follows the header).
 *  Every level must hold the bytes its upload reads, and the header's data length must lie
 *  inside the file. On Rejected, *reason (when given) names the fault in a static text. */
VXPVRParseResult vxPVRParseV2(const unsigned char* data, size_t length, const VXPVRSupport& support,
                              VXPVRLayout* layout, const char** reason = nullptr);

/** Parses a version 3 file ("PVR" and the byte 3 at offset 0; metadata, then the level data).
 *  The metadata and every level must lie inside the file. Same reporting as the version 2 form. */
VXPVRParseResult vxPVRParseV3(const unsigned char* data, size_t length, const VXPVRSupport& support,
                              VXPVRLayout* layout, const char** reason = nullptr);

NS_VX_END

#endif  // VEXA_TEXTURES_VXPVRFORMAT_H
