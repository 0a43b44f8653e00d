// What a launch read of a file, laid together: parts returned by any read, in any order, overlapping
// or not, leave as holes only what no read returned; the failed reads that covered each byte are
// counted, so that a give-up knows what still lacks its reads; a failure is told as a refusal or as
// one that may pass; a file of another size, or one written, starts anew.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "platform/linux/preferences/VXPreferencesRecord.h"

using vexa::VXPreferencesRecord;

namespace {

TEST(RecordTest, PartsReadAreLaidTogether) {
    typedef VXPreferencesRecord::Holes Holes;
    const std::string bytes(4096, 'x');
    const struct {
        const char* name;
        std::vector<std::pair<uint64_t, uint64_t>> reads;  // [from, to) of each read that returned
        Holes holes;
        uint64_t upTo;
    } rows[] = {
        {"nothing read", {}, {{0, 4096}}, 0},
        {"all of it", {{0, 4096}}, {}, 4096},
        {"two passes, each missing another part", {{0, 1024}, {2048, 4096}, {0, 512}, {1024, 2048}}, {}, 4096},
        {"parts that meet", {{512, 1024}, {1024, 1536}}, {{0, 512}, {1536, 4096}}, 0},
        {"parts that overlap, out of order", {{1000, 3000}, {0, 1200}, {2900, 3100}}, {{3100, 4096}}, 3100},
        {"one part inside another", {{0, 4000}, {100, 200}}, {{4000, 4096}}, 4000},
        {"a read past the end", {{3584, 8192}}, {{0, 3584}}, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        VXPreferencesRecord record;
        record.record(true);
        record.opened("f", 4096);
        for (const auto& r : row.reads) record.read("f", r.first, bytes.data(), r.second - r.first);
        const VXPreferencesRecord::File* file = record.find("f");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->holes(), row.holes);
        EXPECT_EQ(file->readUpTo(), row.upTo);
        EXPECT_EQ(file->whole(), row.holes.empty());
    }
}

TEST(RecordTest, FailedReadsAreCountedPerByte) {
    typedef VXPreferencesRecord::Holes Holes;
    const std::string bytes(4096, 'x');
    typedef std::vector<std::pair<uint64_t, uint64_t>> Ranges;
    const struct {
        const char* name;
        Ranges failed;    // [from, to) of each read that failed, in order
        Ranges returned;  // then of each that returned
        Holes lacking;    // what fewer than three failed reads covered, of what none returned
    } rows[] = {
        {"nothing failed", {}, {{0, 1024}}, {{1024, 4096}}},
        {"two failed reads", {{0, 4096}, {0, 4096}}, {}, {{0, 4096}}},
        {"three", {{0, 4096}, {0, 4096}, {0, 4096}}, {}, {}},
        {"a large read, then two of a page inside it", {{0, 4096}, {1024, 2048}, {1024, 2048}}, {}, {{0, 1024}, {2048, 4096}}},
        {"reads that overlap", {{0, 2048}, {1024, 3072}, {512, 1536}}, {}, {{0, 1024}, {1536, 4096}}},
        {"three, but part returned later", {{0, 2048}, {0, 2048}, {0, 2048}}, {{0, 512}}, {{2048, 4096}}},
        {"three past the end, cut there", {{3584, 4608}, {3584, 4608}, {3584, 4608}}, {}, {{0, 3584}}},
        // Failed, it says only that some part of it failed.
        {"three of more than a page", {{0, 8192}, {0, 8192}, {0, 8192}}, {}, {{0, 4096}}},
        {"an open's failure", {{0, 0}, {0, 0}, {0, 0}}, {}, {{0, 4096}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        VXPreferencesRecord record;
        record.record(true);
        record.opened("f", 4096);
        for (const auto& r : row.failed) record.failed("f", EIO, "Input/output error", r.first, r.second - r.first);
        for (const auto& r : row.returned) record.read("f", r.first, bytes.data(), r.second - r.first);
        EXPECT_EQ(record.find("f")->lacking(), row.lacking);
    }
}

TEST(RecordTest, FailuresAndChangesAreTold) {
    VXPreferencesRecord record;
    // Kept only while it records.
    record.opened("f", 10);
    EXPECT_EQ(record.find("f"), nullptr);
    record.record(true);
    record.opened("f", 10);
    record.failed("f", EIO, "Input/output error");
    record.failed("f", EACCES, "Permission denied");
    const VXPreferencesRecord::File* file = record.find("f");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->err, EIO);
    EXPECT_EQ(file->error, "Input/output error");
    EXPECT_TRUE(file->passing);
    EXPECT_TRUE(file->refused());
    // "No such file" is no failure of a file.
    record.failed("gone", ENOENT, "No such file or directory");
    EXPECT_EQ(record.find("gone"), nullptr);
    // Another size is another file.
    record.read("f", 0, "0123456789", 10);
    record.opened("f", 20);
    EXPECT_EQ(record.find("f")->holes(), (VXPreferencesRecord::Holes{{0, 20}}));
    EXPECT_FALSE(record.find("f")->failed());
    record.forget("f");
    EXPECT_EQ(record.find("f"), nullptr);
    record.opened("g", 4);
    record.record(false);
    EXPECT_EQ(record.find("g"), nullptr);
}

}  // namespace
