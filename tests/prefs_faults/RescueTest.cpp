// The page scan that reads rows back from a database SQLite refuses: what it takes from the log,
// what it never brings back, and that no bytes at all can make it misbehave.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <random>

#include "PrefsSupport.h"
#include "VXTempDirs.h"
#include "platform/linux/VXPreferencesRescue.h"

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

TEST_F(RescueTest, OnlyRegularFilesAreRead) {
    std::string bytes, error;
    ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0644), 0);
    EXPECT_FALSE(VXPreferencesRescue::readRegularFile(path("fifo"), 100, &bytes, &error));
    EXPECT_EQ(error, "not a regular file");
    EXPECT_FALSE(VXPreferencesRescue::readRegularFile(dirs.root(), 100, &bytes, &error));
    EXPECT_EQ(error, "a directory, not a file");
    writeFile(path("big"), std::string(101, 'b'));
    EXPECT_FALSE(VXPreferencesRescue::readRegularFile(path("big"), 100, &bytes, &error));
    EXPECT_TRUE(VXPreferencesRescue::readRegularFile(path("big"), 101, &bytes, &error));
    EXPECT_EQ(bytes, std::string(101, 'b'));
}

}  // namespace
