/*
 * Tests ZipUtils' in-memory and gzip-file inflation. The five-argument vxInflateMemoryWithHint
 * returns a zlib status and leaves any buffer to the caller. The four-argument form returns a
 * length and nulls the output on failure, and vxInflateMemory takes zlib and gzip streams alike.
 * Cases cover hints below, at and above the real size, corrupt, truncated and preset-dictionary
 * streams, a refused oversized hint, and gzip files sized around chunk boundaries.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <string>

#include "SupportFixtures.h"
#include "VXTempDirs.h"
#include "support/zip_support/ZipUtils.h"

using namespace vexa;
using fixtures::Buffer;

namespace {

// Gives zlib a pointer into the string; the helpers take their input by value, so the caller's
// copy is never touched.
unsigned char* bytes(std::string& s) { return reinterpret_cast<unsigned char*>(&s[0]); }

// Runs the five-argument form; returns the status and fills `inflated` on success.
int inflateWithStatus(std::string input, unsigned int hint, std::string* inflated, bool* bufferKept = nullptr) {
    unsigned char* out = nullptr;
    // Seeded with 12345 so a success that failed to set the length shows up as wrong content.
    unsigned int length = 12345;
    const int status = ZipUtils::vxInflateMemoryWithHint(bytes(input), static_cast<unsigned int>(input.size()),
                                                         &out, &length, hint);
    Buffer owned(out);
    // Records whether a buffer came back even on failure; the corrupt-data test expects the
    // five-argument form to keep it.
    if (bufferKept) *bufferKept = out != nullptr;
    if (status == Z_OK && out) *inflated = fixtures::str(out, length);
    return status;
}

std::string inflateOrEmpty(std::string input, unsigned int hint, bool* nullBuffer) {
    // Non-null sentinel, so a failure is seen to reset the pointer to null.
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    const int n = ZipUtils::vxInflateMemoryWithHint(bytes(input), static_cast<unsigned int>(input.size()), &out, hint);
    Buffer owned(out);
    *nullBuffer = out == nullptr;
    return out ? fixtures::str(out, static_cast<size_t>(n)) : std::string();
}

}  // namespace

TEST(InflateMemory, ZlibAndGzipGiveTheSameBytes) {
    const std::string data = fixtures::sampleBytes(100000);
    std::string zlibData = fixtures::deflateBytes(data), gzipData = fixtures::gzipBytes(data);
    ASSERT_NE(zlibData, gzipData);
    for (std::string* input : {&zlibData, &gzipData}) {
        unsigned char* out = nullptr;
        const int n = ZipUtils::vxInflateMemory(bytes(*input), static_cast<unsigned int>(input->size()), &out);
        Buffer owned(out);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(fixtures::str(out, static_cast<size_t>(n)), data);
    }
}

// Each hint, from 0 up past the real 70001 bytes, must give exactly the data. The buffer has to
// grow past small hints, and the reported length must be the inflated size, not the buffer size.
TEST(InflateMemory, SmallHintsDoubleToTheExactLength) {
    const std::string data = fixtures::sampleBytes(70001);
    for (unsigned int hint : {0u, 1u, 100u, 70000u, 70001u, 70002u, 1u << 20}) {
        std::string inflated;
        EXPECT_EQ(inflateWithStatus(fixtures::deflateBytes(data), hint, &inflated), Z_OK) << hint;
        EXPECT_EQ(inflated, data) << hint;
    }
    std::string inflated;
    // An empty deflate stream succeeds with length 0.
    EXPECT_EQ(inflateWithStatus(fixtures::deflateBytes(""), 16, &inflated), Z_OK);
    EXPECT_EQ(inflated, "");
}

TEST(InflateMemory, CorruptDataFails) {
    std::string corrupt = fixtures::deflateBytes(fixtures::sampleBytes(5000));
    // Two bytes flipped mid-stream; zlib is expected to reject the stream as a data error.
    corrupt[corrupt.size() / 2] ^= 0x55;
    corrupt[corrupt.size() / 2 + 1] ^= 0xAA;
    bool kept = false;
    std::string ignored;
    EXPECT_EQ(inflateWithStatus(corrupt, 1024, &ignored, &kept), Z_DATA_ERROR);
    EXPECT_TRUE(kept) << "the five-argument form leaves the buffer to the caller";
    bool null = false;
    EXPECT_EQ(inflateOrEmpty(corrupt, 1024, &null), "");
    EXPECT_TRUE(null);

    // Not a zlib or gzip header at all.
    EXPECT_EQ(inflateWithStatus("plain text, no header", 64, &ignored), Z_DATA_ERROR);
}

// Every cut, including an empty input, runs out of input before the stream end. It must be
// reported as Z_BUF_ERROR, and the four-argument form must return empty with a null buffer.
TEST(InflateMemory, TruncatedInputFailsWithoutGrowing) {
    const std::string whole = fixtures::deflateBytes(fixtures::sampleBytes(50000));
    for (size_t keep : {size_t(0), size_t(2), whole.size() / 3, whole.size() - 1}) {
        std::string ignored;
        EXPECT_EQ(inflateWithStatus(whole.substr(0, keep), 64, &ignored), Z_BUF_ERROR) << keep;
        bool null = false;
        EXPECT_EQ(inflateOrEmpty(whole.substr(0, keep), 64, &null), "");
        EXPECT_TRUE(null);
    }
}

// Builds by hand a stream that needs a preset dictionary; the inflater has none to supply, so a
// data error is expected.
TEST(InflateMemory, PresetDictionaryIsADataError) {
    const std::string dictionary = "vexa engine vexa engine";
    z_stream s = {};
    ASSERT_EQ(deflateInit(&s, 6), Z_OK);
    deflateSetDictionary(&s, reinterpret_cast<const Bytef*>(dictionary.data()), static_cast<uInt>(dictionary.size()));
    std::string data = "vexa engine", out(256, '\0');
    s.next_in = reinterpret_cast<Bytef*>(&data[0]);
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = reinterpret_cast<Bytef*>(&out[0]);
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    deflateEnd(&s);
    std::string ignored;
    EXPECT_EQ(inflateWithStatus(out, 64, &ignored), Z_DATA_ERROR);
}

TEST(InflateMemory, OversizedHintIsRefused) {
    std::string input = fixtures::deflateBytes("x");
    unsigned char* out = nullptr;
    unsigned int length = 0;
    // One byte of input and a hint of 0x80000000 must give Z_MEM_ERROR and leave the output null.
    EXPECT_EQ(ZipUtils::vxInflateMemoryWithHint(bytes(input), 1, &out, &length, 0x80000000u), Z_MEM_ERROR);
    EXPECT_EQ(out, nullptr);
}

class GZipFile : public vexa::testkit::TempDirTest {};

TEST_F(GZipFile, ReadsAcrossTheChunkBoundaries) {
    // 512 KiB exactly needs a second read that returns 0; the others cross one or more growths.
    for (size_t size : {size_t(0), size_t(1000), size_t(524287), size_t(524288), size_t(524289),
                        size_t(1572864), size_t(1572865), size_t(4u << 20)}) {
        const std::string data = fixtures::sampleBytes(size, static_cast<unsigned>(size));
        const std::string path = dirs.write("g.gz", fixtures::gzipBytes(data));
        unsigned char* out = nullptr;
        const int n = ZipUtils::vxInflateGZipFile(path.c_str(), &out);
        Buffer owned(out);
        // ASSERT ends the test at the first wrong size, so the comparison below never reads past a
        // short buffer.
        ASSERT_EQ(n, static_cast<int>(size));
        ASSERT_NE(out, nullptr);
        EXPECT_TRUE(fixtures::str(out, size) == data) << size;
    }
}

// A missing file and a gzip file cut in half both return -1 and reset the non-null sentinel to
// null.
TEST_F(GZipFile, MissingAndTruncatedFilesFail) {
    unsigned char* out = reinterpret_cast<unsigned char*>(1);
    EXPECT_EQ(ZipUtils::vxInflateGZipFile((dirs.root() + "none.gz").c_str(), &out), -1);
    EXPECT_EQ(out, nullptr);

    const std::string whole = fixtures::gzipBytes(fixtures::sampleBytes(200000));
    const std::string path = dirs.write("cut.gz", whole.substr(0, whole.size() / 2));
    out = reinterpret_cast<unsigned char*>(1);
    EXPECT_EQ(ZipUtils::vxInflateGZipFile(path.c_str(), &out), -1);
    EXPECT_EQ(out, nullptr);
}
