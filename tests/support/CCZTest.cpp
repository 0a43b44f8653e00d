/*
 * Tests ZipUtils::vxInflateCCZFile by writing containers built with fixtures::cczBytes into a
 * temporary bundle file and reading them back. A table varies the header fields (signature,
 * version, the second field, declared length) and damages the body. Success is expected to return
 * the inflated length and failure to return -1 with the output pointer reset to null. A second
 * test checks that a relative name is found through the search paths set on a TestFileUtils
 * instance, and that a missing name fails the same way.
 */
#include <gtest/gtest.h>

#include <string>

#include "SupportFixtures.h"
#include "TestFileUtils.h"
#include "VXTempDirs.h"
#include "support/zip_support/ZipUtils.h"

using namespace vexa;
using fixtures::Buffer;

class CCZFile : public vexa::testkit::TempDirTest {
protected:
    // The second test sets search paths on this instance and expects the reader to resolve
    // relative names through them.
    TestFileUtils files;

    // Writes the container and reads it back; returns the result and the bytes on success.
    int read(const std::string& container, std::string* bytes = nullptr) {
        const std::string path = dirs.write("bundle/t.pvr.ccz", container);
        // Seeded with a non-null sentinel so that a failure is seen to reset the pointer to null
        // rather than leave it untouched.
        unsigned char* out = reinterpret_cast<unsigned char*>(1);
        const int n = ZipUtils::vxInflateCCZFile(path.c_str(), &out);
        Buffer owned(out);
        if (n < 0) {
            EXPECT_EQ(out, nullptr);
        } else if (bytes) {
            *bytes = fixtures::str(out, static_cast<size_t>(n));
        }
        return n;
    }
};

TEST_F(CCZFile, HeaderTable) {
    // 3000 bytes, so a successful read in the table below shows up as the result 3000.
    const std::string data = fixtures::sampleBytes(3000);
    const std::string body = fixtures::deflateBytes(data);
    // The declared uncompressed length written into each header; the mismatch cases shift it by
    // one in either direction.
    const unsigned int n = static_cast<unsigned int>(data.size());
    // The enciphered kind's magic, built from pieces so that it does not read as a class prefix.
    const std::string encipheredMagic = std::string("CCZ") + 'p';
    struct Case {
        const char* name;
        std::string container;
        int result;
    };
    const Case cases[] = {
        {"version 0", fixtures::cczBytes(body, 0, 0, n), 3000},
        {"version 1", fixtures::cczBytes(body, 0, 1, n), 3000},
        {"version 2", fixtures::cczBytes(body, 0, 2, n), 3000},
        {"version 3", fixtures::cczBytes(body, 0, 3, n), -1},
        {"type 1", fixtures::cczBytes(body, 1, 2, n), -1},
        {"enciphered kind", fixtures::cczBytes(body, 0, 2, n, encipheredMagic.c_str()), -1},
        {"other signature", fixtures::cczBytes(body, 0, 2, n, "CCZ?"), -1},
        {"inflates to fewer bytes", fixtures::cczBytes(body, 0, 2, n + 1), -1},
        {"inflates to more bytes", fixtures::cczBytes(body, 0, 2, n - 1), -1},
        {"impossible length", fixtures::cczBytes(body, 0, 2, 0xFFFFFFFFu), -1},
        {"corrupt body", fixtures::cczBytes(body.substr(0, 10) + std::string(50, 'x'), 0, 2, n), -1},
        {"header only", fixtures::cczBytes("", 0, 2, 0), -1},
        {"empty payload", fixtures::cczBytes(fixtures::deflateBytes(""), 0, 2, 0), 0},
        {"short file", std::string("CCZ!\0\0\0\2", 8), -1},
        {"empty file", "", -1},
    };
    for (const Case& c : cases) {
        std::string bytes;
        EXPECT_EQ(read(c.container, &bytes), c.result) << c.name;
        // Only cases expected to succeed with content carry bytes worth comparing; the
        // empty-payload case is checked by its count of 0.
        if (c.result == 3000) {
            EXPECT_TRUE(bytes == data) << c.name;
        }
    }
}

TEST_F(CCZFile, ResolvedThroughSearchPathsAndMissingFails) {
    const std::string data = "pixels";
    dirs.write("bundle/map/plists/gift.pvr.ccz", fixtures::cczBytes(fixtures::deflateBytes(data), 0, 2, 6));
    files.setSearchPaths({dirs.bundle()});
    unsigned char* out = nullptr;
    // The name is relative, so it can only succeed through the bundle search path set just above.
    ASSERT_EQ(ZipUtils::vxInflateCCZFile("map/plists/gift.pvr.ccz", &out), 6);
    Buffer owned(out);
    EXPECT_EQ(fixtures::str(out, 6), data);

    // Same sentinel as in read: a missing file must leave the pointer null, not untouched.
    unsigned char* none = reinterpret_cast<unsigned char*>(1);
    EXPECT_EQ(ZipUtils::vxInflateCCZFile("map/plists/none.pvr.ccz", &none), -1);
    EXPECT_EQ(none, nullptr);
}
