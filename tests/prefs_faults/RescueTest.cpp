// The page scan that reads rows back from a database SQLite refuses: what it takes from the log,
// what it never brings back, and that no bytes at all can make it misbehave.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <random>

#include "OracleReader.h"
#include "PrefsSupport.h"
#include "VXTempDirs.h"
#include "platform/linux/preferences/VXPreferencesRescue.h"

using namespace prefstest;
using vexa::VXPreferencesRescue;

namespace {

Values rowsOf(const std::vector<VXPreferencesRescue::Row>& rows) {
    Values out;
    for (const auto& r : rows) out[r.key] = r.isText ? text(r.text) : integer(r.integer);
    return out;
}

bool exec(sqlite3* db, const std::string& sql) { return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }

class RescueTest : public vexa::testkit::TempDirTest {
protected:
    std::string path(const char* name) const { return dirs.root() + name; }
};

// Commits still in the log (a process killed before any checkpoint) count, up to the last whole
// commit; the header's damage does not matter when the log holds the first page.
TEST_F(RescueTest, TheCommittedLogIsLaidOverThePages) {
    const Values start = playerValues(300);
    writeStore(path("p.sqlite"), start);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path("p.sqlite").c_str(), &db), SQLITE_OK);
    ASSERT_TRUE(exec(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                         "UPDATE prefs SET value = 77 WHERE key = 'GoldNumber';"
                         "INSERT INTO prefs VALUES('FromTheLog', 'yes');"
                         "DELETE FROM prefs WHERE key = 'Level1StarNum';"));
    const std::string file = readFile(path("p.sqlite"));
    const std::string log = readFile(path("p.sqlite-wal"));
    sqlite3_close(db);
    ASSERT_FALSE(log.empty());

    Values expected = start;
    expected["GoldNumber"] = integer(77);
    expected["FromTheLog"] = text("yes");
    expected.erase("Level1StarNum");
    std::string damaged = file;
    damaged[0] = 'X';
    EXPECT_EQ(rowsOf(VXPreferencesRescue::scan(file, log)), expected);
    EXPECT_EQ(rowsOf(VXPreferencesRescue::scan(damaged, log)), expected);
    // Without the log: the file as it was before those commits.
    EXPECT_EQ(rowsOf(VXPreferencesRescue::scan(damaged, "")), start);

    // A log torn inside its last frame, or whose checksums fail from some frame on, gives the
    // commits before; a foreign log gives nothing over the file.
    const size_t frame = 24 + 4096;
    const std::string torn = log.substr(0, log.size() - 100);
    std::string flipped = log;
    flipped[32 + 24 + 10] ^= 1;
    Values beforeTheLastCommit = expected;
    beforeTheLastCommit["Level1StarNum"] = start.at("Level1StarNum");
    EXPECT_EQ(rowsOf(VXPreferencesRescue::scan(file, torn)), beforeTheLastCommit);
    EXPECT_EQ(rowsOf(VXPreferencesRescue::scan(file, flipped)), start);
    EXPECT_EQ(rowsOf(VXPreferencesRescue::scan(file, std::string(3 * frame, 'w'))), start);
}

// Rows deleted from the store stay deleted: the stale copies left on free pages are not read.
TEST_F(RescueTest, RemovedRowsAreNotBroughtBack) {
    Values values = playerValues(860);
    writeStore(path("p.sqlite"), values);
    {
        vexa::VXPreferencesStore store(path("p.sqlite"));
        for (const std::string& key : keysOf(values)) {
            if (key.find("Level") == 0 || key == "sarvo_ad_data") {
                ASSERT_TRUE(store.remove(key.c_str()));
                values.erase(key);
            }
        }
    }
    const std::string file = readFile(path("p.sqlite"));
    ASSERT_NE(file[35] | file[34] | file[33] | file[32], 0) << "the removals freed pages";
    std::string damaged = file;
    damaged[5] = '?';
    EXPECT_EQ(rowsOf(VXPreferencesRescue::scan(file, "")), values);
    EXPECT_EQ(rowsOf(VXPreferencesRescue::scan(damaged, "")), values);
}

// Where the first page (with it the free list) is lost, a row on a page an interior page of the
// table refers to comes before a stale copy of it on a free page, whatever the pages' order: a
// table whose pages were freed and taken again at other keys, then merged (their old cells kept,
// as SQLite keeps them unless it deletes securely), its values changed after.
TEST_F(RescueTest, LiveRowsComeBeforeStaleOnesWhereTheFreeListIsLost) {
    // `sql` with "?" as each key of `prefix` from..to by `step`.
    auto each = [](const char* prefix, int from, int to, int step, const std::string& sql) {
        std::string all = "BEGIN;";
        for (int i = from; i < to; i += step) {
            const std::string key = prefix + std::to_string(1000 + i);
            all += std::string(sql).replace(sql.find('?'), 1, key) + ";";
        }
        return all + "COMMIT;";
    };
    const std::string insert = "INSERT INTO prefs VALUES('?', printf('%.60c', 'a'))", remove = "DELETE FROM prefs WHERE key = '?'";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path("p.sqlite").c_str(), &db), SQLITE_OK);
    ASSERT_TRUE(exec(db, "PRAGMA secure_delete=0; PRAGMA page_size=1024;"
                         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"));
    ASSERT_TRUE(exec(db, each("k", 0, 1000, 1, insert) + each("k", 0, 400, 1, remove) + each("z", 0, 400, 1, insert)));
    for (int step : {2, 3}) ASSERT_TRUE(exec(db, each("z", 0, 400, step, remove) + each("k", 400, 1000, step, remove)));
    ASSERT_TRUE(exec(db, "UPDATE prefs SET value = 'new ' || key;"));
    sqlite3_close(db);
    const std::string file = readFile(path("p.sqlite"));
    const Values live = rowsOf(VXPreferencesRescue::scan(file, ""));
    ASSERT_GT(live.size(), 100u);
    const Values found = rowsOf(VXPreferencesRescue::scan(file, "", {{0, 512}}));
    size_t stale = 0;
    for (const auto& v : live) stale += found.count(v.first) && found.at(v.first) != v.second;
    EXPECT_EQ(stale, 0u) << "of " << live.size();
}

// Someone else's database has nothing for the preferences, even when one of its indexes holds
// rows of a text and a number, the shape of ours.
TEST_F(RescueTest, SomeoneElsesDatabaseGivesNothing) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path("other.sqlite").c_str(), &db), SQLITE_OK);
    std::string sql = "BEGIN; CREATE TABLE people(name TEXT, age INTEGER); CREATE INDEX byName ON people(name);";
    for (int i = 0; i < 200; ++i) sql += "INSERT INTO people VALUES('person" + std::to_string(i) + "', " + std::to_string(i) + ");";
    ASSERT_TRUE(exec(db, sql + "COMMIT;"));
    sqlite3_close(db);
    EXPECT_TRUE(VXPreferencesRescue::scan(readFile(path("other.sqlite")), "").empty());
}

// Whatever the bytes, the scan returns: each of these mutations of a real store runs under the
// sanitizers, at every page size it tries.
TEST_F(RescueTest, AnyBytesAreReadSafely) {
    writeStore(path("p.sqlite"), playerValues(400));
    const std::string file = readFile(path("p.sqlite"));
    ASSERT_EQ(VXPreferencesRescue::scan(file, "").size(), 401u + 1u);
    std::mt19937 random(2906);
    for (int round = 0; round < 300; ++round) {
        std::string bytes = file;
        const int kind = round % 4;
        const size_t at = random() % bytes.size();
        if (kind == 0) {
            for (int i = 0; i < 8; ++i) bytes[random() % bytes.size()] = static_cast<char>(random());
        } else if (kind == 1) {
            bytes.replace(at, std::min<size_t>(random() % 600, bytes.size() - at), std::string(600, '\xff'), 0,
                          std::min<size_t>(600, bytes.size() - at));
        } else if (kind == 2) {
            bytes.resize(at);
        } else {
            // Cell pointers and overflow numbers aimed anywhere.
            for (size_t p = 4096; p + 16 < bytes.size(); p += 4096) bytes[p + 9 + random() % 6] = static_cast<char>(random());
        }
        VXPreferencesRescue::scan(bytes, bytes.substr(0, std::min<size_t>(bytes.size(), 5000)));
    }
    EXPECT_TRUE(VXPreferencesRescue::scan("", "").empty());
    EXPECT_TRUE(VXPreferencesRescue::scan(std::string(100, '\0'), std::string(40, '\0')).empty());
}

// Pages of the file that could not be read (a bad sector) are skipped, whatever part of them
// failed, and counted; the first page holds no values but is counted (a page of the file a person
// is told of), a page the log holds is not lost.
TEST_F(RescueTest, PagesThatCannotBeReadAreSkippedAndCounted) {
    const Values values = playerValues(860);
    writeStore(path("p.sqlite"), values);
    const std::string file = readFile(path("p.sqlite"));
    const uint64_t page = 4096;
    ASSERT_EQ(file.size() % page, 0u);
    // A leaf of the table, and the keys on it.
    uint64_t leaf = 0;
    for (uint64_t n = 3; n * page <= file.size() && !leaf; ++n) {
        if (file[(n - 1) * page] == 0x0A) leaf = n;
    }
    ASSERT_NE(leaf, 0u);
    std::string zeroed = file;
    zeroed.replace((leaf - 1) * page, page, std::string(page, '\0'));
    const Values onOthers = rowsOf(VXPreferencesRescue::scan(zeroed, ""));
    ASSERT_LT(onOthers.size(), values.size());
    struct Case {
        const char* name;
        VXPreferencesRescue::Holes holes;
        Values rows;
        size_t lost;
    };
    const Case cases[] = {
        {"a leaf's last sector", {{leaf * page - 512, leaf * page}}, onOthers, 1},
        {"a whole leaf", {{(leaf - 1) * page, leaf * page}}, onOthers, 1},
        {"the first page", {{0, page}}, values, 1},
        // No page size gives a row: the pages lost are counted at the header's.
        {"every page but the first", {{page, file.size()}}, Values(), file.size() / page - 1},
        {"none", {}, values, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        size_t lost = 99;
        EXPECT_EQ(rowsOf(VXPreferencesRescue::scan(file, "", c.holes, &lost)), c.rows);
        EXPECT_EQ(lost, c.lost);
    }
}

// A header that reads names the page size: a hole that cuts pages in the middle costs only the
// rows on the pages it touches, whatever size would find more rows on the halves that read. Each
// row a reader of its own finds on the pages that read whole is found.
TEST_F(RescueTest, TheHeadersPageSizeHoldsWhereHolesCutPages) {
    const struct {
        int size, count;
    } stores[] = {{1024, 860}, {4096, 860}, {4096, 250}};
    for (const auto& store : stores) {
        const int size = store.size;
        const Values values = playerValues(store.count);
        SCOPED_TRACE("page size " + std::to_string(size) + ", " + std::to_string(store.count) + " values");
        const std::string at = path(("s" + std::to_string(size) + "-" + std::to_string(store.count) + ".sqlite").c_str());
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(at.c_str(), &db), SQLITE_OK);
        ASSERT_TRUE(exec(db, "PRAGMA page_size=" + std::to_string(size) +
                                 "; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID; BEGIN"));
        for (const auto& v : values) {
            const std::string value = v.second.compare(0, 2, "i:") == 0 ? v.second.substr(2) : "'" + v.second.substr(2) + "'";
            ASSERT_TRUE(exec(db, "INSERT INTO prefs VALUES('" + v.first + "', " + value + ")"));
        }
        ASSERT_TRUE(exec(db, "COMMIT"));
        sqlite3_close(db);
        const std::string file = readFile(at);
        size_t known = 0;
        size_t wrong = 0;
        for (int64_t from = size; from < int64_t(file.size()); from += size / 2) {
            for (int64_t to = from + size / 4; to <= std::min<int64_t>(file.size(), from + 4 * size); to += size / 4) {
                const Values found = rowsOf(VXPreferencesRescue::scan(file, "", {{uint64_t(from), uint64_t(to)}}));
                size_t missing = 0;
                for (const oracle::Row& row : oracle::knownRows(file, "", {{from, to}})) {
                    ++known;
                    auto it = found.find(row.key);
                    if (it == found.end() || it->second != (row.isText ? text(row.text) : integer(row.integer))) ++missing;
                }
                if (missing > 0 && ++wrong <= 3) ADD_FAILURE() << missing << " rows missing, bytes " << from << " to " << to;
            }
        }
        EXPECT_GT(known, 0u);
    }
}

// Where the header is lost (its first sector in a hole) and holes cut other pages in two, the page
// size is the one the file's structure shows, below SQLite's default, at it or above it: a smaller
// one reads the low cells of the pages cut, and may find more rows so, but drops those of pages that
// read whole. Each row a reader of its own finds at the file's page size on the pages that read
// whole is found.
TEST_F(RescueTest, TheStructuresPageSizeHoldsWhereTheHeaderIsLost) {
    for (const int size : {1024, 4096, 8192}) {
        SCOPED_TRACE("page size " + std::to_string(size));
        const std::string at = path(("s" + std::to_string(size) + ".sqlite").c_str());
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(at.c_str(), &db), SQLITE_OK);
        ASSERT_TRUE(exec(db, "PRAGMA page_size=" + std::to_string(size) +
                                 "; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID; BEGIN"));
        for (const auto& v : playerValues(860)) {
            const std::string value = v.second.compare(0, 2, "i:") == 0 ? v.second.substr(2) : "'" + v.second.substr(2) + "'";
            ASSERT_TRUE(exec(db, "INSERT INTO prefs VALUES('" + v.first + "', " + value + ")"));
        }
        ASSERT_TRUE(exec(db, "COMMIT"));
        sqlite3_close(db);
        const std::string file = readFile(at);
        const int64_t pages = int64_t(file.size()) / size;
        // The upper half (or quarter) of pages cut with the first sector: every k-th page, or every
        // page but each k-th (the root among those cut or not).
        for (const int k : {2, 3, 4}) {
            for (const bool everyKth : {true, false}) {
                for (const int64_t part : {2, 4}) {
                    SCOPED_TRACE(std::string(everyKth ? "every " : "all but every ") + std::to_string(k) + "th page, 1/" +
                                 std::to_string(part) + " of each");
                    VXPreferencesRescue::Holes holes = {{0, 512}};
                    oracle::Holes cut;
                    for (int64_t n = 2; n <= pages; ++n) {
                        if ((n % k == 0) != everyKth) continue;
                        holes.emplace_back(uint64_t(n * size - size / part), uint64_t(n * size));
                        cut.emplace_back(n * size - size / part, n * size);
                    }
                    const Values found = rowsOf(VXPreferencesRescue::scan(file, "", holes));
                    size_t known = 0, missing = 0;
                    for (const oracle::Row& row : oracle::knownRows(file, "", cut)) {
                        ++known;
                        auto it = found.find(row.key);
                        if (it == found.end() || it->second != (row.isText ? text(row.text) : integer(row.integer))) ++missing;
                    }
                    EXPECT_EQ(missing, 0u) << "of " << known << " rows on the pages that read whole";
                }
            }
        }
    }
}

// The header of a database's newest first page, as the store reads its mark: the log's last
// committed frame of page 1, read a frame at a time up to the first that cannot be read, else the
// file's own.
TEST_F(RescueTest, TheNewestCommittedFirstPageGivesTheHeader) {
    writeStore(path("p.sqlite"), playerValues(30));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path("p.sqlite").c_str(), &db), SQLITE_OK);
    ASSERT_TRUE(exec(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; PRAGMA user_version=111;"));
    const std::string file = readFile(path("p.sqlite"));
    const std::string first = readFile(path("p.sqlite-wal"));
    // A second commit whose first frame is page 1 and whose last (the commit) is a leaf.
    ASSERT_TRUE(exec(db, "BEGIN; PRAGMA user_version=222; UPDATE prefs SET value = 5 WHERE key = 'GoldNumber'; COMMIT;"));
    const std::string both = readFile(path("p.sqlite-wal"));
    sqlite3_close(db);
    const size_t frame = 24 + 4096;
    ASSERT_EQ(first.size(), 32 + frame);
    ASSERT_GE(both.size(), 32 + 3 * frame);
    auto version = [](const std::string& header) {
        if (header.size() < 100) return -1;
        int v = 0;
        for (int i = 60; i < 64; ++i) v = v << 8 | static_cast<unsigned char>(header[i]);
        return v;
    };
    // The file's own header is older than the log's: it holds the store's id.
    const int own = version(file.substr(0, 100));
    ASSERT_TRUE(own != 111 && own != 222 && own > 0) << own;
    struct Case {
        const char* name;
        std::string log;
        size_t failsAt;  // the offset from which a read fails
        int version;     // in the header read; -1: none
    };
    const Case cases[] = {
        {"no log", "", SIZE_MAX, own},
        {"a committed first page newer than the file's", first, SIZE_MAX, 111},
        {"a later commit", both, SIZE_MAX, 222},
        {"a later transaction's first page, not committed", both.substr(0, 32 + 2 * frame), SIZE_MAX, 111},
        {"a read that fails in the later commit", both, 32 + 2 * frame, 111},
        {"a read that fails at the first frame", both, 32, own},
        {"a read that fails at the log's header", both, 0, own},
        {"another database's log", std::string(32 + frame, 'w'), SIZE_MAX, own},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string part;
        VXPreferencesRescue::ReadLog read;
        if (!c.log.empty()) {
            read = [&](uint64_t at, size_t n) -> const unsigned char* {
                if (at > c.log.size() || c.log.size() - at < n || at + n > c.failsAt) return nullptr;
                part.assign(c.log, static_cast<size_t>(at), n);
                return reinterpret_cast<const unsigned char*>(part.data());
            };
        }
        EXPECT_EQ(version(VXPreferencesRescue::header(file, read)), c.version);
    }
    EXPECT_EQ(VXPreferencesRescue::header(file.substr(0, 99), VXPreferencesRescue::ReadLog()), "") << "cut short";
    EXPECT_EQ(VXPreferencesRescue::header(std::string(4096, 'x'), VXPreferencesRescue::ReadLog()), "") << "no database's";
}

}  // namespace
