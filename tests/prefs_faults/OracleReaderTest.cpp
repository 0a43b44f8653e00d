// The simulator's own reader against files SQLite writes: values in the file, in its log only, a
// long text on overflow pages, a torn log frame, and parts that cannot be read.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <string>

#include "OracleReader.h"
#include "PrefsSupport.h"
#include "VXTempDirs.h"

using namespace prefstest;

namespace {

typedef std::map<std::string, std::string> Found;  // key: "i:<n>" or "t:<text>"

Found found(const std::vector<oracle::Row>& rows) {
    Found all;
    for (const auto& r : rows) all[r.key] = r.isText ? "t:" + r.text : "i:" + std::to_string(r.integer);
    return all;
}

void exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
}

class OracleReaderTest : public vexa::testkit::TempDirTest {
protected:
    // A store of the preferences table's layout: `base` checkpointed into the file, then `later`
    // committed to the log only (one commit per entry); the files' bytes as they are then.
    void write(const std::vector<std::pair<std::string, std::string>>& base,
               const std::vector<std::vector<std::pair<std::string, std::string>>>& later) {
        const std::string path = dirs.mkdirs("db") + "prefs.sqlite";
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        exec(db, "PRAGMA page_size=4096; PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0");
        exec(db, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID");
        auto commit = [&](const std::vector<std::pair<std::string, std::string>>& values) {
            exec(db, "BEGIN");
            sqlite3_stmt* put = nullptr;
            ASSERT_EQ(sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs VALUES(?, ?)", -1, &put, nullptr), SQLITE_OK);
            for (const auto& v : values) {
                sqlite3_bind_text(put, 1, v.first.c_str(), -1, SQLITE_TRANSIENT);
                if (v.second[0] == 'i') {
                    sqlite3_bind_int64(put, 2, std::stoll(v.second.substr(2)));
                } else {
                    sqlite3_bind_text(put, 2, v.second.c_str() + 2, -1, SQLITE_TRANSIENT);
                }
                ASSERT_EQ(sqlite3_step(put), SQLITE_DONE);
                sqlite3_reset(put);
            }
            sqlite3_finalize(put);
            exec(db, "COMMIT");
        };
        commit(base);
        exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
        for (const auto& c : later) commit(c);
        file = readFile(path);
        wal = readFile(path + "-wal");
        sqlite3_close(db);
    }

    std::string file, wal;
};

std::vector<std::pair<std::string, std::string>> many(const std::string& prefix, int n, int64_t base) {
    std::vector<std::pair<std::string, std::string>> values;
    for (int i = 0; i < n; ++i) values.emplace_back(prefix + std::to_string(i), integer(base + i));
    return values;
}

TEST_F(OracleReaderTest, ReadsWhatSQLiteWrote) {
    const std::string longText(9000, 'q');
    // 400 rows span several leaves under an interior page; their values run from one byte to eight.
    auto rows = many("key_", 400, -3);
    rows.emplace_back("big", integer(int64_t(1) << 40));
    rows.emplace_back("long", text(longText));
    write(rows, {{{"key_7", integer(70)}}, {{"late", text("in the log")}, {"key_8", integer(80)}}});
    ASSERT_GT(wal.size(), 32u);
    const int64_t frame = 24 + 4096;
    const int64_t frames = (static_cast<int64_t>(wal.size()) - 32) / frame;

    Found all = found(oracle::knownRows(file, wal));
    EXPECT_EQ(all.size(), 403u);
    EXPECT_EQ(all["key_0"], integer(-3));
    EXPECT_EQ(all["key_300"], integer(297));
    EXPECT_EQ(all["big"], integer(int64_t(1) << 40));
    EXPECT_EQ(all["long"], text(longText));
    EXPECT_EQ(all["key_7"], integer(70));
    EXPECT_EQ(all["late"], text("in the log"));

    const struct {
        const char* name;
        std::string db, log;
        oracle::Holes dbHoles, walHoles;
        std::map<std::string, std::string> expect;  // "" for a key that cannot be known
    } cases[] = {
        {"the file alone", file, "", {}, {}, {{"key_7", integer(4)}, {"late", ""}, {"long", text(longText)}}},
        {"the last commit torn", file, wal.substr(0, wal.size() - 1) + std::string(1, wal.back() ^ 1), {}, {},
         {{"key_7", integer(70)}, {"late", ""}, {"key_8", integer(5)}}},
        {"a log frame that cannot be read", file, wal, {}, {{32 + (frames - 1) * frame, 32 + frames * frame}},
         {{"key_7", integer(70)}, {"late", ""}}},
        {"the log's header that cannot be read", file, wal, {}, {{0, 32}}, {{"key_7", integer(4)}}},
        {"the file wholly unreadable: the log's pages still count", file, wal, {{0, int64_t(file.size())}}, {},
         {{"key_0", ""}, {"late", text("in the log")}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Found got = found(oracle::knownRows(c.db, c.log, c.dbHoles, c.walHoles));
        for (const auto& e : c.expect) {
            if (e.second.empty()) {
                EXPECT_EQ(got.count(e.first), 0u) << e.first;
            } else {
                EXPECT_EQ(got[e.first], e.second) << e.first;
            }
        }
    }
}

// A page that cannot be read costs its own rows and no others; an overflow page, the long text.
TEST_F(OracleReaderTest, AHoleCostsOnlyWhatItHolds) {
    auto rows = many("key_", 400, 1);
    rows.emplace_back("long", text(std::string(9000, 'q')));
    write(rows, {});
    const size_t whole = found(oracle::knownRows(file, "")).size();
    ASSERT_EQ(whole, 401u);
    size_t lostLong = 0, lostOther = 0;
    for (int64_t page = 1; page * 4096 < static_cast<int64_t>(file.size()); ++page) {
        Found got = found(oracle::knownRows(file, "", {{page * 4096, page * 4096 + 4096}}));
        EXPECT_LT(got.size(), whole);
        lostLong += !got.count("long");
        lostOther += whole - got.size() - !got.count("long");
    }
    // Of a page with a hole, the cells wholly in what read, when asked for.
    const oracle::Holes part = {{3 * 4096 + 3072, 3 * 4096 + 3584}};
    const size_t whole3 = found(oracle::knownRows(file, "", {{3 * 4096, 4 * 4096}})).size();
    const size_t partly = found(oracle::knownRows(file, "", part, {}, true)).size();
    EXPECT_EQ(found(oracle::knownRows(file, "", part)).size(), whole3);
    EXPECT_GT(partly, whole3);
    EXPECT_LT(partly, whole);
    // The text: its cell's page and two overflow pages; every other row lives on one page, a leaf
    // or an interior one.
    EXPECT_EQ(lostLong, 3u);
    EXPECT_EQ(lostOther, 400u);
}

// Pages a shrinking table frees keep the cells they held: those rows are no holdings. The record
// of files the store took values from, a rowid table, reads back beside them.
TEST_F(OracleReaderTest, RowsOfFreePagesAreNoHoldings) {
    const std::string path = dirs.mkdirs("free") + "prefs.sqlite";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    exec(db, "PRAGMA page_size=4096; PRAGMA secure_delete=OFF; PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0");
    exec(db, "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID");
    exec(db, "CREATE TABLE given(file TEXT NOT NULL, dev INTEGER NOT NULL, ino INTEGER NOT NULL, size INTEGER NOT NULL, "
             "mtime INTEGER NOT NULL, outcome INTEGER NOT NULL)");
    exec(db, "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 399) "
             "INSERT INTO prefs SELECT 'key_' || printf('%03d', i), 1000000 + i FROM n");
    // Long values spread the rows over many pages; short ones again gather them on a few.
    exec(db, "UPDATE prefs SET value = 'old ' || hex(zeroblob(150))");
    exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    const std::string spread = readFile(path);
    exec(db, "UPDATE prefs SET value = 2000000 + substr(key, 5)");
    exec(db, "INSERT INTO given VALUES('UserDefault.sqlite.corrupt-1', 2049, 77, 40960, 1700000000000000000, 2)");
    exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    std::string file = readFile(path);
    sqlite3_close(db);
    // As a page SQLite frees keeps what it held: a leaf of the long values, put on the free list.
    auto be32 = [](const std::string& b, size_t at) {
        return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 | uint8_t(b[at + 3]);
    };
    auto put32 = [](std::string* b, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) (*b)[at + i] = static_cast<char>(v >> (24 - 8 * i));
    };
    size_t leaf = 0;
    for (size_t at = 4096; at + 4096 <= spread.size() && !leaf; at += 4096) {
        if (spread[at] == 0x0a &&
            std::string(spread, at, 4096).find("old 0000") != std::string::npos) {
            leaf = at;
        }
    }
    ASSERT_NE(leaf, 0u);
    const uint32_t pages = static_cast<uint32_t>(file.size() / 4096);
    std::string trunk(4096, '\0');
    put32(&trunk, 0, be32(file, 32));
    put32(&trunk, 4, 1);
    put32(&trunk, 8, pages + 1);
    file += spread.substr(leaf, 4096) + trunk;
    put32(&file, 28, pages + 2);
    put32(&file, 32, pages + 2);
    put32(&file, 36, be32(file, 36) + 2);
    const std::vector<oracle::Row> rows = oracle::knownRows(file, "");
    size_t stale = 0;
    for (const auto& r : rows) stale += r.isText;
    EXPECT_EQ(rows.size(), 400u);
    EXPECT_EQ(stale, 0u);
    EXPECT_EQ(found(rows)["key_300"], integer(2000300));
    const std::vector<oracle::Given> given = oracle::givenRecords(file, "");
    ASSERT_EQ(given.size(), 1u);
    EXPECT_EQ(given[0].file, "UserDefault.sqlite.corrupt-1");
    EXPECT_EQ(given[0].ino, 77);
    EXPECT_EQ(given[0].mtime, 1700000000000000000);
    EXPECT_EQ(given[0].outcome, 2);
}

}  // namespace
