// What a failed call means, decided in one place: a table of the system's and SQLite's answers and
// the verdict on each, and the store's moves of a copy aside on a disk whose looks fail.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "FaultVfs.h"
#include "PrefsSupport.h"
#include "StoreFixture.h"
#include "platform/linux/preferences/VXPreferencesFailure.h"
#include "platform/linux/preferences/VXPreferencesVfs.h"

using namespace prefstest;
using vexa::VXPreferencesFailure;
using vexa::VXPreferencesStore;
typedef VXPreferencesFailure::Kind Kind;

namespace {

TEST(VerdictTest, EachAnswerHasOneVerdict) {
    const struct {
        int err;
        Kind kind;
    } errnos[] = {
        {0, Kind::None},          {ENOENT, Kind::Absent},    {ENOTDIR, Kind::Absent},   {EEXIST, Kind::Exists},
        {EACCES, Kind::Lasting},  {EPERM, Kind::Lasting},    {EROFS, Kind::Lasting},    {ENAMETOOLONG, Kind::Lasting},
        {EISDIR, Kind::Lasting},  {EFBIG, Kind::Lasting},    {EIO, Kind::Passing},      {ENOSPC, Kind::Passing},
        {EMFILE, Kind::Passing},  {ENOMEM, Kind::Passing},   {EWOULDBLOCK, Kind::Busy},
    };
    for (const auto& e : errnos) EXPECT_EQ(VXPreferencesFailure::ofErrno(e.err), e.kind) << std::strerror(e.err);
    const struct {
        int rc, err;
        bool readFailed;
        Kind kind;
    } answers[] = {
        // A file it cannot make where a folder is missing stays so.
        {SQLITE_CANTOPEN, ENOENT, false, Kind::Lasting},
        {SQLITE_CANTOPEN, EACCES, false, Kind::Lasting},
        {SQLITE_CANTOPEN, EIO, false, Kind::Passing},
        {SQLITE_CANTOPEN, 0, false, Kind::Passing},
        {SQLITE_CORRUPT, 0, false, Kind::Damage},
        {SQLITE_NOTADB, 0, false, Kind::Damage},
        // What SQLite calls damage after a read failed is an I/O error.
        {SQLITE_CORRUPT, 0, true, Kind::Passing},
        {SQLITE_IOERR_READ, EIO, true, Kind::Passing},
        {SQLITE_FULL, ENOSPC, false, Kind::Passing},
        // The system's reason for an I/O error lasts where it does.
        {SQLITE_IOERR, EROFS, false, Kind::Lasting},
        {SQLITE_BUSY, 0, false, Kind::Busy},
        {SQLITE_READONLY, 0, false, Kind::Lasting},
    };
    for (const auto& a : answers) {
        EXPECT_EQ(VXPreferencesFailure::ofSqlite(a.rc, a.err, a.readFailed), a.kind) << sqlite3_errstr(a.rc) << ", " << a.err;
    }
}

class CopyMovesTest : public StoreFixture {};

// A copy aside that gave its values is marked ".rescued" on a disk without hard links (renames) and
// whose looks fail: a look that fails at the name it would take is no free name, so an older copy
// there is never renamed over; and a copy whose log cannot be looked at does not move without it.
TEST_F(CopyMovesTest, ACopyMarkedOnAFailingDiskNeitherLandsOnAnotherNorLeavesItsLog) {
    std::string file, wal;
    ASSERT_NO_FATAL_FAILURE(withCommittedLog("UPDATE prefs SET value = 424242 WHERE key = 'GoldNumber';", &file, &wal));
    const std::string copy = "UserDefault.sqlite.corrupt-20240101-000000";
    const std::string older = "an older copy, rescued long ago";
    struct Row {
        const char* name;
        std::map<std::string, std::string> laid;
        std::string failing;  // the looks (lstat) that fail
    };
    const Row rows[] = {
        {"the name it would take cannot be looked at",
         {{"UserDefault.sqlite", whole}, {copy, whole}, {copy + ".rescued", older}}, ".rescued"},
        {"its log cannot be looked at", {{"UserDefault.sqlite", whole}, {copy, file}, {copy + "-wal", wal}}, copy + "-wal"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        lay(row.laid);
        FaultVfs vfs;
        vfs.onFolderChange([](const char* call, const char*) { return std::strcmp(call, "link") != 0; });
        vfs.failLooks("lstat", row.failing, -1);
        {
            std::unique_ptr<VXPreferencesStore> store;
            launch(&store);
            ASSERT_TRUE(store->isPersistent());
            logLinesOf([&] {
                store->setInteger("Changed", 1);
                EXPECT_TRUE(store->flush());
                store.reset();
            });
        }
        vfs.failLooks("", "", 0);
        // Every file laid is still there, under its name or marked, with its log beside it.
        const std::vector<std::string> names = namesIn(folder, "");
        for (const auto& f : row.laid) {
            const bool found = std::any_of(names.begin(), names.end(), [&](const std::string& name) {
                return name.compare(0, f.first.size(), f.first) == 0 && readFile(folder + name) == f.second;
            });
            EXPECT_TRUE(found) << f.first << " " << ::testing::PrintToString(names);
        }
        for (const std::string& name : names) {
            if (name.size() < 4 || name.compare(name.size() - 4, 4, "-wal") != 0) continue;
            EXPECT_TRUE(std::find(names.begin(), names.end(), name.substr(0, name.size() - 4)) != names.end())
                << name << " without its file " << ::testing::PrintToString(names);
        }
    }
}

}  // namespace
