// What a copy aside gave is a fact the store records with the values it took, not a guess from
// names: a copy no store recorded is read whatever the store holds (for a key both hold, the
// store's value is kept), one it recorded is marked without being read again, as given or as given
// up, whatever cut its mark short; and a new copy whose mark differs from a store mark that reads
// is laid over the store only when it records that very file as the one it replaces.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>

#include "FaultVfs.h"
#include "PrefsSupport.h"
#include "StoreFixture.h"
#include "platform/linux/preferences/VXPreferencesSchema.h"

using namespace prefstest;
using vexa::VXPreferencesStore;
typedef vexa::VXPreferencesSchema::Given Given;

namespace {

const int kBound = 3;

class GivenTest : public StoreFixture {
protected:
    // The names in the folder that hold `part`, as one text for a failure's message.
    std::string named(const std::string& part) { return ::testing::PrintToString(namesIn(folder, part)); }

    // Writes into the database at `db` the record of the file at `file` with `outcome`, as a store
    // that took values from it does, its device number `devShift` off the one the system gives now.
    void record(const std::string& db, const std::string& file, int outcome, uint64_t devShift) {
        struct stat st;
        ASSERT_EQ(::lstat(file.c_str(), &st), 0);
        Given g = Given::of(file, st, outcome);
        g.dev += devShift;
        sqlite3* handle = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(handle, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(handle);
        EXPECT_EQ(vexa::VXPreferencesSchema::writeGiven(handle, {g}), SQLITE_OK) << sqlite3_errmsg(handle);
        sqlite3_close(handle);
        ASSERT_FALSE(exists(db + "-wal"));
        ASSERT_FALSE(exists(db + "-shm"));
    }
};

// A copy aside that is a link to a save on another disk (as a launch moves a link at the store's
// path aside), beside a store that holds a value of its own: the launch takes every value the store
// lacks from it, keeps the store's own, and marks the copy; the launch after that does not read it
// again.
TEST_F(GivenTest, ACopyNoStoreRecordedIsReadWhateverTheStoreHolds) {
    const std::string disk = dirs.mkdirs("disk");
    Values own;
    own["GoldNumber"] = integer(5);
    writeStore(path, own);
    writeFile(disk + "save.sqlite", whole);
    ASSERT_EQ(::symlink((disk + "save.sqlite").c_str(), (path + ".corrupt-20240101-000000").c_str()), 0);
    std::unique_ptr<VXPreferencesStore> store;
    const std::vector<std::string> log = launch(&store);
    Values expected = values;
    expected["GoldNumber"] = integer(5);
    EXPECT_EQ(held(store.get(), keysOf(values)), expected) << joined(log);
    EXPECT_TRUE(contains(log, "takes " + std::to_string(values.size() - 1) + " values it lacked from ")) << joined(log);
    logLinesOf([&] { store.reset(); });
    ASSERT_EQ(asideNames(folder).size(), 1u) << named("");
    EXPECT_NE(asideNames(folder)[0].find(".rescued"), std::string::npos) << named("");

    // Given: never read again, whatever it holds now.
    writeFile(disk + "save.sqlite", std::string(4096, 'x'));
    const std::vector<std::string> again = launch(&store);
    EXPECT_EQ(held(store.get(), keysOf(values)), expected) << joined(again);
    EXPECT_FALSE(contains(again, "corrupt-")) << joined(again);
    logLinesOf([&] { store.reset(); });
}

// A kill at the mark of a copy whose values the store took (read whole, or given up at the bound)
// leaves it unmarked: the next launch marks it as the store's record says, with its line, without
// reading it (it cannot be read any more), and no value is lost.
TEST_F(GivenTest, ACopyWhoseMarkWasCutShortIsMarkedAsItsRecordSays) {
    const size_t page = pageSizeOf(whole);
    const size_t bad = leaves[leaves.size() / 2];
    const std::string name = "UserDefault.sqlite.corrupt-20240101-000000";
    const std::string copy = folder + name;
    for (const bool givenUp : {false, true}) {
        SCOPED_TRACE(givenUp ? "given up" : "read whole");
        lay({{name, whole}});
        Values read;
        for (int n = 1; givenUp && n < kBound; ++n) {
            FaultVfs vfs;
            vfs.breakFile(copy, sqlite3_int64((bad - 1) * page), sqlite3_int64(bad * page));
            std::unique_ptr<VXPreferencesStore> store;
            launch(&store);
            read = held(store.get(), keysOf(values));
            logLinesOf([&] { store.reset(); });
        }
        {
            FaultVfs vfs;
            vfs.watchFolder(folder);
            if (givenUp) vfs.breakFile(copy, sqlite3_int64((bad - 1) * page), sqlite3_int64(bad * page));
            bool killed = false;
            vfs.onFolderChange([&](const char* call, const char* from) {
                if (std::strcmp(call, "link") != 0 || from != copy) return true;
                killed = true;
                vfs.killNow();
                return false;
            });
            std::unique_ptr<VXPreferencesStore> store;
            const std::vector<std::string> log = launch(&store);
            logLinesOf([&] { store.reset(); });
            ASSERT_TRUE(killed) << joined(log);
        }
        ASSERT_EQ(namesIn(folder, name), std::vector<std::string>{name}) << "its mark cut short";
        if (!givenUp) read = values;
        // Any read of it now fails: only the record can tell what it gave.
        FaultVfs vfs;
        vfs.breakFile(copy, 0, sqlite3_int64(whole.size()));
        std::unique_ptr<VXPreferencesStore> store;
        const std::vector<std::string> log = launch(&store);
        EXPECT_EQ(held(store.get(), keysOf(values)), read) << joined(log);
        EXPECT_TRUE(store->isPersistent()) << joined(log);
        logLinesOf([&] { store.reset(); });
        EXPECT_FALSE(contains(log, "cannot be read")) << joined(log);
        EXPECT_TRUE(contains(log, givenUp ? "was given up at an earlier launch" : "gave its values to " + path + " at an earlier launch"))
            << joined(log);
        EXPECT_EQ(givenUp, contains(log, "have the disk checked")) << joined(log);
        EXPECT_EQ(namesIn(folder, name + (givenUp ? ".unreadable" : ".rescued")).size(), 1u) << named("") << joined(log);
        EXPECT_EQ(namesIn(folder, givenUp ? ".rescued" : ".unreadable").size(), 0u) << named("");
    }
}

// The save that takes a copy's values writes its record of the copy in the same commit: a kill at
// any write of that launch leaves either both or neither, so the next launch never marks the copy
// given while the store lacks its values (it reads it again instead).
TEST_F(GivenTest, AKillAtAnyWriteOfTheSaveThatTakesACopyLeavesNoRecordWithoutItsValues) {
    const std::string mine = ownStore();
    const std::string name = "UserDefault.sqlite.corrupt-20240101-000000";
    Values all = values;
    all["Mine"] = integer(1);
    bool fired = true;
    for (long at = 1; fired; ++at) {
        SCOPED_TRACE("killed at write " + std::to_string(at));
        lay({{"UserDefault.sqlite", mine}, {name, whole}});
        {
            FaultVfs vfs;
            FaultVfs::Plan killed;
            killed.op = FaultVfs::Write;
            killed.at = at;
            killed.kill = true;
            vfs.arm(killed);
            std::unique_ptr<VXPreferencesStore> store;
            launch(&store);
            logLinesOf([&] { store.reset(); });
            fired = vfs.fired();
        }
        std::unique_ptr<VXPreferencesStore> store;
        const std::vector<std::string> log = launch(&store);
        const Values got = held(store.get(), keysOf(all));
        EXPECT_EQ(got.size(), all.size()) << named("") << joined(log);
        EXPECT_TRUE(got == all) << "a value differs";
        logLinesOf([&] { store.reset(); });
        if (HasFailure()) break;
    }
}

// A store whose mark reads beside a second name of its file a switch cut short left, and another
// store's file under the new copy's name: the other store's file is set aside, never laid over it.
TEST_F(GivenTest, AnotherStoresCopyIsNeverLaidOverAStoreWhoseMarkReads) {
    // Each a store of its own, with an id of its own drawn at its first launch.
    auto marked = [&](const std::string& where, int64_t gold) {
        const std::string store = dirs.mkdirs(where) + "UserDefault.sqlite";
        logLinesOf([&] {
            VXPreferencesStore s(store);
            s.setInteger("GoldNumber", gold);
        });
        return readFile(store);
    };
    const std::string ours = marked("ours", 12345), theirs = marked("theirs", 999);
    lay({{"UserDefault.sqlite", ours}, {"UserDefault.sqlite.ready", theirs}});
    ASSERT_EQ(::link(path.c_str(), (path + ".corrupt-20240101-000000.unreadable").c_str()), 0);
    std::unique_ptr<VXPreferencesStore> store;
    const std::vector<std::string> log = launch(&store);
    int64_t gold = 0;
    EXPECT_TRUE(store->getInteger("GoldNumber", &gold));
    EXPECT_EQ(gold, 12345) << joined(log);
    logLinesOf([&] { store.reset(); });
    EXPECT_TRUE(contains(log, "it is another store's: its mark is not this store's")) << joined(log);
    ASSERT_EQ(namesIn(folder, ".ready.corrupt-").size(), 1u) << named("");
    EXPECT_EQ(readFile(folder + namesIn(folder, ".ready.corrupt-")[0]), theirs);
}

// Another mark's new copy takes the store's place only as a switch's own written when it could not
// read the store's id: one that records the store's very file as the one it replaced. One that
// records that file as given, or as given up, is another store's, set aside, never laid over the
// store. The file is known by its inode, not by its device number, which a reboot may change (LVM,
// LUKS, btrfs subvolumes, USB disks, network file systems).
TEST_F(GivenTest, ANewCopyOfAnotherMarkReplacesTheStoreOnlyWhenItRecordsItsFileAsReplaced) {
    Values theirs = playerValues(30);
    theirs["GoldNumber"] = integer(999);
    theirs["OnlyInTheCopy"] = integer(1);
    const std::string copy = anotherStore("elsewhere", theirs);
    struct Row {
        const char* name;
        int outcome;
        uint64_t devShift;
        bool replaces;
    };
    const Row rows[] = {
        {"the store's file recorded as given", Given::Gave, 0, false},
        {"the store's file recorded as given up", Given::GivenUp, 0, false},
        {"the store's file recorded as replaced", Given::Replaced, 0, true},
        {"the store's file recorded as replaced, its device numbered otherwise since", Given::Replaced, 1, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        lay({{"UserDefault.sqlite", whole}, {"UserDefault.sqlite.ready", copy}});
        ASSERT_NO_FATAL_FAILURE(record(path + ".ready", path, row.outcome, row.devShift));
        const std::string ready = readFile(path + ".ready");
        std::unique_ptr<VXPreferencesStore> store;
        const std::vector<std::string> log = launch(&store);
        Values expected = values;
        if (row.replaces) expected = theirs;
        EXPECT_EQ(held(store.get(), keysOf(expected)), expected) << joined(log);
        int64_t only = 0;
        EXPECT_EQ(store->getInteger("OnlyInTheCopy", &only), row.replaces) << joined(log);
        logLinesOf([&] { store.reset(); });
        EXPECT_EQ(contains(log, path + ".ready, is now the store"), row.replaces) << joined(log);
        EXPECT_EQ(contains(log, "(it is another store's: its mark is not this store's): set aside to "), !row.replaces)
            << joined(log);
        const std::vector<std::string> aside = namesIn(folder, ".ready.corrupt-");
        EXPECT_EQ(aside.size(), row.replaces ? 0u : 1u) << named("");
        if (!row.replaces && aside.size() == 1) {
            EXPECT_EQ(readFile(folder + aside[0]), ready);
        }
        EXPECT_TRUE(namesIn(folder, "UserDefault.sqlite.corrupt-").empty()) << named("");
    }
}

// A copy aside the store records as given is marked without being read again, though its record
// names a device number the disk no longer has.
TEST_F(GivenTest, ACopyRecordedUnderAnotherDeviceNumberIsNotReadAgain) {
    const std::string name = "UserDefault.sqlite.corrupt-20240101-000000";
    lay({{"UserDefault.sqlite", whole}, {name, anotherStore("elsewhere", Values{{"OnlyInTheCopy", integer(1)}})}});
    ASSERT_NO_FATAL_FAILURE(record(path, folder + name, Given::Gave, 1));
    std::unique_ptr<VXPreferencesStore> store;
    const std::vector<std::string> log = launch(&store);
    EXPECT_EQ(held(store.get(), keysOf(values)), values) << joined(log);
    int64_t only = 0;
    EXPECT_FALSE(store->getInteger("OnlyInTheCopy", &only)) << joined(log);
    logLinesOf([&] { store.reset(); });
    EXPECT_TRUE(contains(log, "gave its values to " + path + " at an earlier launch")) << joined(log);
    EXPECT_EQ(namesIn(folder, name + ".rescued").size(), 1u) << named("");
}

}  // namespace
