// PVR header parsing and level placement, without GL. Files are parsed from heap buffers of
// their exact size, so the sanitizers catch any read past the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextureFixtures.h"
#include "textures/vxPVRFormat.h"

using namespace vexa;

namespace {

const VXPVRSupport kMesa{true, false, true};  // NPOT and BGRA, no PVRTC
const VXPVRSupport kEverything{true, true, true};
const VXPVRSupport kNothing{false, false, false};

// The parser's reason is copied into a string so tests can search it after parse returns.
struct Parsed {
    VXPVRParseResult result;
    VXPVRLayout layout;
    std::string reason;
};

// Copying into a vector puts the file in a heap buffer of its exact size; a version of 2 picks the
// v2 parser, anything else the v3 parser.
Parsed parse(int version, const std::string& file, const VXPVRSupport& support = kMesa) {
    std::vector<unsigned char> bytes(file.begin(), file.end());  // exact size on the heap
    Parsed p;
    const char* reason = "";
    p.result = version == 2 ? vxPVRParseV2(bytes.data(), bytes.size(), support, &p.layout, &reason)
                            : vxPVRParseV3(bytes.data(), bytes.size(), support, &p.layout, &reason);
    p.reason = reason;
    return p;
}

// Returns a reference into the shared table, so tests identify a parsed format by comparing row
// addresses.
const VXPVRFormatRow& row(unsigned i) { return g_vxPVRFormatTable[i]; }

}  // namespace

TEST(PVRLevelLayout, BlocksAreCountedAndRaisedToTwoByTwo) {
    struct Case {
        unsigned row;
        uint32_t w, h;
        uint64_t size, upload;
    } cases[] = {
        {12, 8, 8, 32, 32},      // PVRTC 4 bits: 2 × 2 blocks of 16 pixels
        {12, 4, 4, 32, 32},      // raised from 1 × 1 blocks
        {12, 2, 2, 32, 32},      // raised from 0 × 0 blocks
        {12, 32, 16, 256, 256},  // 8 × 4 blocks
        {10, 16, 8, 32, 32},     // PVRTC 2 bits: blocks of 8 × 4 pixels
        {10, 8, 8, 32, 32},      // raised from 1 × 2 blocks
        {1, 4, 2, 32, 32},       // RGBA8888
        {1, 2, 1, 16, 8},        // counted as 2 × 2, uploads 2 × 1
        {1, 1, 1, 16, 4},        // counted as 2 × 2, uploads 1 × 1
        {4, 1, 1, 8, 2},         // RGB565
        {5, 3, 1, 18, 9},        // RGB888, rows unpadded
        {6, 5, 5, 25, 25},       // A8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " " << c.w << "x" << c.h);
        // The stored size raises each dimension, counted in blocks or pixels, to at least 2, while
        // the upload size uses the real dimensions: RGBA8888 at 2×1 counts 2×2×4 = 16 bytes but
        // uploads 2×1×4 = 8.
        EXPECT_EQ(vxPVRLevelSize(row(c.row), c.w, c.h), c.size);
        EXPECT_EQ(vxPVRLevelUploadSize(row(c.row), c.w, c.h), c.upload);
    }
    // (2^32 − 1)² × 4 is about 7.4e19, above UINT64_MAX at about 1.8e19, so both sizes are
    // expected to saturate rather than wrap.
    EXPECT_EQ(vxPVRLevelSize(row(1), 0xFFFFFFFFu, 0xFFFFFFFFu), UINT64_MAX);
    EXPECT_EQ(vxPVRLevelUploadSize(row(1), 0xFFFFFFFFu, 0xFFFFFFFFu), UINT64_MAX);
}

TEST(PVRv2, PVRTC4With96BytesHasThreeLevelsOf32) {
    // 96 bytes fit exactly three levels: 8×8 is 2×2 blocks of 32 bytes, and 4×4 and 2×2 are both
    // raised to 2×2 blocks, 32 bytes each.
    Parsed p = parse(2, fixtures::pvrV2(8, 8, 0x19, std::string(96, 'x')), kEverything);
    ASSERT_EQ(p.result, VXPVRParseResult::Parsed) << p.reason;
    EXPECT_EQ(p.layout.row, &row(12));
    EXPECT_EQ(p.layout.width, 8u);
    EXPECT_EQ(p.layout.height, 8u);
    ASSERT_EQ(p.layout.levelCount, 3u);
    for (unsigned i = 0; i < 3; ++i) {
        // Level data starts at 52, right after the v2 header, and each level follows the previous
        // one.
        EXPECT_EQ(p.layout.levels[i].offset, 52 + 32 * i);
        EXPECT_EQ(p.layout.levels[i].length, 32u);
    }
}

TEST(PVRv2, FormatCodesMapToTheirRows) {
    struct Case {
        uint32_t code;
        unsigned row;
        int pixelFormat;
    } cases[] = {{0x1A, 0, 0}, {0x12, 1, 0}, {0x10, 2, 6}, {0x11, 3, 7},  {0x13, 4, 2}, {0x15, 5, 1},
                 {0x1B, 6, 3}, {0x16, 7, 4}, {0x17, 8, 5}, {0x18, 10, 9}, {0x19, 12, 8}};
    for (const Case& c : cases) {
        // The flags' upper bits carry other things; only the low byte is the format.
        Parsed p = parse(2, fixtures::pvrV2(4, 4, 0x8000 | c.code, 0, ""), kEverything);
        ASSERT_EQ(p.result, VXPVRParseResult::Parsed) << std::hex << c.code;
        EXPECT_EQ(p.layout.row, &row(c.row)) << std::hex << c.code;
        EXPECT_EQ(p.layout.row->pixelFormat, c.pixelFormat);
        EXPECT_EQ(p.layout.levelCount, 0u);  // no data, no levels
    }
}

TEST(PVRv2, WhatTheGPULacksIsRejectedWithAReason) {
    // kMesa lacks PVRTC support, so a file that parses with kEverything is rejected.
    Parsed pvrtc = parse(2, fixtures::pvrV2(8, 8, 0x19, std::string(96, 'x')), kMesa);
    EXPECT_EQ(pvrtc.result, VXPVRParseResult::Rejected);
    EXPECT_NE(pvrtc.reason.find("PVRTC"), std::string::npos);

    // Row 0, which the v3 BGRA8888 key also maps to, needs BGRA support, and kNothing has none.
    Parsed bgra = parse(2, fixtures::pvrV2(2, 2, 0x1A, std::string(16, 'x')), kNothing);
    EXPECT_EQ(bgra.result, VXPVRParseResult::Rejected);
    EXPECT_NE(bgra.reason.find("BGRA"), std::string::npos);

    Parsed npot = parse(2, fixtures::pvrV2(3, 4, 0x12, std::string(48, 'x')), kNothing);
    EXPECT_EQ(npot.result, VXPVRParseResult::Rejected);
    // The width of 3 is not a power of two: it is refused under kNothing and accepted under kMesa,
    // which allows NPOT.
    EXPECT_EQ(parse(2, fixtures::pvrV2(3, 4, 0x12, std::string(48, 'x')), kMesa).result, VXPVRParseResult::Parsed);

    // The code 0x0C maps to no row, and the exact reason text is compared.
    Parsed unknown = parse(2, fixtures::pvrV2(4, 4, 0x0C, std::string(64, 'x')), kEverything);
    EXPECT_EQ(unknown.result, VXPVRParseResult::Rejected);
    EXPECT_EQ(unknown.reason, "unknown pixel format");
}

TEST(PVRv3, RGBA8888FourByTwoWithTwoLevels) {
    Parsed p = parse(3, fixtures::pvrV3(fixtures::kV3RGBA8888, 4, 2, 2, std::string(48, 'x'), "meta"));
    ASSERT_EQ(p.result, VXPVRParseResult::Parsed) << p.reason;
    EXPECT_EQ(p.layout.row, &row(1));
    EXPECT_EQ(p.layout.width, 4u);
    EXPECT_EQ(p.layout.height, 2u);
    ASSERT_EQ(p.layout.levelCount, 2u);
    EXPECT_EQ(p.layout.levels[0].offset, 56u);  // after the header and 4 bytes of metadata
    EXPECT_EQ(p.layout.levels[0].length, 32u);
    // 56 + 32 = 88; level 1 is 2×1, counted as 2×2×4 = 16 bytes.
    EXPECT_EQ(p.layout.levels[1].offset, 88u);
    EXPECT_EQ(p.layout.levels[1].length, 16u);

    // A file holding only the bytes level 1 uploads (2 × 1 pixels) is still whole.
    Parsed tight = parse(3, fixtures::pvrV3(fixtures::kV3RGBA8888, 4, 2, 2, std::string(40, 'x')));
    ASSERT_EQ(tight.result, VXPVRParseResult::Parsed) << tight.reason;
    // After level 0, 40 − 32 = 8 bytes remain, equal to level 1's upload size of 2×1×4, so level 1
    // is accepted with length 8 instead of 16.
    EXPECT_EQ(tight.layout.levels[1].length, 8u);
}

TEST(PVRv3, FormatKeysMapToTheirRows) {
    struct Case {
        uint64_t format;
        unsigned row;
    } cases[] = {{fixtures::kV3BGRA8888, 0},
                 {fixtures::kV3RGBA8888, 1},
                 {fixtures::kV3RGB565, 4},
                 {fixtures::kV3A8, 6},
                 {0, 9},
                 {1, 10},
                 {2, 11},
                 {fixtures::kV3PVRTC4RGBA, 12}};
    for (const Case& c : cases) {
        // 8×8 with one level; 256 bytes covers an 8×8×4 RGBA level, the largest of these.
        Parsed p = parse(3, fixtures::pvrV3(c.format, 8, 8, 1, std::string(256, 'x')), kEverything);
        ASSERT_EQ(p.result, VXPVRParseResult::Parsed) << std::hex << c.format << " " << p.reason;
        EXPECT_EQ(p.layout.row, &row(c.row));
    }
    // 32 bytes is one 8×8 PVRTC 4-bit level, so only the missing support causes the rejection.
    Parsed pvrtc = parse(3, fixtures::pvrV3(fixtures::kV3PVRTC4RGBA, 8, 8, 1, std::string(32, 'x')), kMesa);
    EXPECT_EQ(pvrtc.result, VXPVRParseResult::Rejected);
    EXPECT_NE(pvrtc.reason.find("PVRTC"), std::string::npos);
}

TEST(PVRHeaders, EachVersionDeclinesTheOther) {
    const std::string v2 = fixtures::pvrV2(2, 2, 0x12, std::string(16, 'x'));
    const std::string v3 = fixtures::pvrV3(fixtures::kV3RGBA8888, 2, 2, 1, std::string(16, 'x'));
    EXPECT_EQ(parse(3, v2).result, VXPVRParseResult::NotThisVersion);
    EXPECT_EQ(parse(2, v3).result, VXPVRParseResult::NotThisVersion);
    // 51 bytes is one short of the 52-byte header, which counts as not this version rather than as
    // a malformed file.
    EXPECT_EQ(parse(2, v2.substr(0, 51)).result, VXPVRParseResult::NotThisVersion);
    EXPECT_EQ(parse(3, v3.substr(0, 51)).result, VXPVRParseResult::NotThisVersion);
    std::string v4 = v3;
    // The copy named v4, with byte 3 set to 4, is declined by the v3 parser rather than rejected.
    v4[3] = 4;
    EXPECT_EQ(parse(3, v4).result, VXPVRParseResult::NotThisVersion);
}

TEST(PVRHeaders, MalformedFilesAreRejected) {
    // Worked sizes: 0xFFFFFFF0 + 52 would wrap to 36 in 32 bits; a 64×64 RGBA level needs 16384
    // bytes against 100; 2^31 × 2^31 × 4 = 2^64 wraps to 0 in 64 bits; three 4×4 RGBA levels need
    // at least 64 + 16 + 4 = 84 bytes against 80.
    struct Case {
        const char* what;
        int version;
        std::string file;
        const char* reason;
    } cases[] = {
        {"v2 data length past the end", 2, fixtures::pvrV2(2, 2, 0x12, 1000, std::string(16, 'x')), "past the end"},
        {"v2 data length near 4 GiB", 2, fixtures::pvrV2(2, 2, 0x12, 0xFFFFFFF0u, std::string(16, 'x')),
         "past the end"},
        {"v2 seventeen levels", 2, fixtures::pvrV2(1, 1, 0x12, std::string(17 * 16, 'x')), "16"},
        {"v2 level shorter than its upload", 2, fixtures::pvrV2(64, 64, 0x12, std::string(100, 'x')), "past the end"},
        {"v2 enormous size", 2, fixtures::pvrV2(0xFFFFFFFFu, 0xFFFFFFFFu, 0x12, std::string(64, 'x')), "past the end"},
        {"v3 seventeen levels", 3, fixtures::pvrV3(fixtures::kV3A8, 1, 1, 17, std::string(17 * 4, 'x')), "16"},
        {"v3 metadata past the end", 3, fixtures::pvrV3(fixtures::kV3A8, 1, 1, 1, "xxxx", "", 0xFFFFFFF0u), "metadata"},
        {"v3 metadata one byte too long", 3, fixtures::pvrV3(fixtures::kV3A8, 1, 1, 0, "", "abc", 4), "metadata"},
        {"v3 level shorter than its upload", 3, fixtures::pvrV3(fixtures::kV3RGBA8888, 4, 4, 1, std::string(63, 'x')),
         "past the end"},
        {"v3 levels beyond the data", 3, fixtures::pvrV3(fixtures::kV3RGBA8888, 4, 4, 3, std::string(64 + 16, 'x')),
         "past the end"},
        {"v3 enormous size", 3,
         fixtures::pvrV3(fixtures::kV3RGBA8888, 0x80000000u, 0x80000000u, 1, std::string(16, 'x')), "past the end"},
    };
    for (const Case& c : cases) {
        Parsed p = parse(c.version, c.file, kEverything);
        EXPECT_EQ(p.result, VXPVRParseResult::Rejected) << c.what;
        // Each case's reason must contain its expected fragment, such as "16" for a level count
        // above sixteen.
        EXPECT_NE(p.reason.find(c.reason), std::string::npos) << c.what << ": " << p.reason;
        // A rejected file leaves no levels behind, so a caller never sees a partial layout.
        EXPECT_EQ(p.layout.levelCount, 0u) << c.what;
    }
}

TEST(PVRHeaders, EveryTruncationOrByteFlipStaysInsideTheFile) {
    // The first file is 8×8 RGBA8888 with four levels: 8×8 (256), 4×4 (64), 2×2 (16) and 1×1
    // counted as 2×2 (16).
    const std::string files[] = {
        fixtures::pvrV2(8, 8, 0x12, std::string(256 + 64 + 16 + 16, 'x')),
        fixtures::pvrV2(8, 8, 0x19, std::string(96, 'x')),
        fixtures::pvrV3(fixtures::kV3RGBA8888, 4, 2, 2, std::string(48, 'x'), "metadata"),
    };
    for (const std::string& file : files) {
        // The v3 fixture's first byte is 'P', so it selects the v3 parser; the other files use v2.
        const int version = file[0] == 'P' ? 3 : 2;
        // Every prefix is tried, from empty to the whole file; whatever the result, each level
        // must end within the n bytes kept, summed in 64 bits so the check cannot wrap.
        for (size_t n = 0; n <= file.size(); ++n) {
            Parsed p = parse(version, file.substr(0, n), kEverything);
            for (unsigned i = 0; i < p.layout.levelCount; ++i) {
                ASSERT_LE(uint64_t(p.layout.levels[i].offset) + p.layout.levels[i].length, n);
            }
        }
        // Each of the first 52 bytes is flipped in turn by XOR with 0xA5; any level still reported
        // must lie inside the file and hold at least one byte.
        for (size_t at = 0; at < 52; ++at) {
            std::string flipped = file;
            flipped[at] = static_cast<char>(flipped[at] ^ 0xA5);
            Parsed p = parse(version, flipped, kEverything);
            for (unsigned i = 0; i < p.layout.levelCount; ++i) {
                ASSERT_LE(uint64_t(p.layout.levels[i].offset) + p.layout.levels[i].length, flipped.size());
                ASSERT_GE(p.layout.levels[i].length, 1u);
            }
        }
    }
}
