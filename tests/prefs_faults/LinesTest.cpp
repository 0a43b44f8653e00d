// What the store says is true when it is said: a give-up's line after the step it reports, with
// where its values are then; page counts in the file's own pages; the names of files where they
// lie once the line is said; the launches counted as they are; the system's words beside SQLite's;
// and what an exit whose checkpoint could not be flushed leaves.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cstring>
#include <regex>
#include <string>

#include "FaultVfs.h"
#include "PrefsSupport.h"
#include "StoreFixture.h"
#include "platform/linux/VXRunLoop.h"

using namespace prefstest;
using vexa::VXPreferencesStore;

namespace {

class LinesTest : public StoreFixture {
protected:
    // Two launches of the store with a page of a leaf failing at every read: the next one gives it up.
    void twoUnreadLaunches(FaultVfs* vfs) {
        lay({{"UserDefault.sqlite", whole}});
        const size_t page = pageSizeOf(whole);
        const size_t bad = leaves[leaves.size() / 2];
        vfs->breakFile(path, sqlite3_int64((bad - 1) * page), sqlite3_int64(bad * page));
        for (int n = 1; n <= 2; ++n) {
            std::unique_ptr<VXPreferencesStore> store;
            launch(&store);
            logLinesOf([&] { store.reset(); });
        }
    }

    // Every file a line says a file is kept, moved or set aside as is there; and where a line says
    // it stays, it is there still.
    void expectNamedFilesThere(const std::vector<std::string>& lines, bool stays = false) {
        const std::string all = joined(lines);
        static const std::regex named("(kept as|kept aside as|moved aside to|set aside to) (/[^ ,;()]+)(, where it stays)?");
        for (std::sregex_iterator it(all.begin(), all.end(), named), end; it != end; ++it) {
            if (stays && !(*it)[3].matched) continue;
            struct stat st;
            EXPECT_EQ(::lstat((*it)[2].str().c_str(), &st), 0) << it->str() << "\n" << all;
        }
    }
};

// A give-up whose folder cannot be flushed once its new copy is named has saved the values in that
// copy: its line says so (the pages lost, to have the disk checked, the copy that holds them), never
// that it changed none of the files; a retry in the same run keeps no copy of its own as given up;
// the next launch takes the copy and says nothing more of the give-up.
TEST_F(LinesTest, AGiveUpWhoseCopyIsNamedButNotFlushedSaysWhereItsValuesAre) {
    FaultVfs vfs;
    twoUnreadLaunches(&vfs);
    vfs.onFolderChange([&](const char* call, const char* from) {
        if (std::strcmp(call, "rename") == 0 && from == path + ".fresh") vfs.failFolderSyncs(1);
        return true;
    });
    std::unique_ptr<VXPreferencesStore> store;
    std::vector<std::string> log = launch(&store);
    vfs.onFolderChange(nullptr);
    const std::vector<std::string> later = logLinesOf([&] {
        // A frame before any change whose retry fails too: the copy holds every value, none waits in memory.
        vfs.failFolderSyncs(1);
        vexa::VXRunLoop::main().runRefreshes(1);
        put(store.get(), "Launch3", integer(3));
        vexa::VXRunLoop::main().runRefreshes(2);
        EXPECT_TRUE(store->flush());
        store.reset();
    });
    log.insert(log.end(), later.begin(), later.end());
    EXPECT_TRUE(contains(log, "given up with what it still holds (")) << joined(log);
    EXPECT_TRUE(contains(log, "have the disk checked")) << joined(log);
    EXPECT_TRUE(contains(log, "a new copy, " + path + ".ready, holds them and takes the store's place once it can (cannot "
                              "flush its folder "))
        << joined(log);
    EXPECT_FALSE(contains(log, "changes none of the files")) << joined(log);
    EXPECT_FALSE(contains(log, "are as they were")) << joined(log);
    EXPECT_FALSE(contains(log, "0 values waiting")) << joined(log);
    EXPECT_FALSE(contains(log, "0 values had waited")) << joined(log);
    EXPECT_TRUE(contains(log, "; a new copy, " + path + ".ready, holds every value and takes the store's place once that "
                              "is mended"))
        << joined(log);
    EXPECT_EQ(namesIn(folder, ".unreadable").size(), 1u) << ::testing::PrintToString(namesIn(folder, ""));
    EXPECT_TRUE(namesIn(folder, ".ready").empty()) << "put in place by the retry";
    expectNamedFilesThere(log);
    vfs.heal();
    const std::vector<std::string> next = launch(&store);
    EXPECT_TRUE(store->isPersistent());
    EXPECT_FALSE(contains(next, "given up")) << joined(next);
    int64_t value = 0;
    EXPECT_TRUE(store->getInteger("Launch3", &value) && value == 3);
    logLinesOf([&] { store.reset(); });
}

// A give-up whose last folder flush, after the new store is renamed in place, fails is not said
// done: the new store holds the values, and is written again before anything else is saved.
TEST_F(LinesTest, AGiveUpWhoseLastFlushFailsIsNotSaidDone) {
    FaultVfs vfs;
    twoUnreadLaunches(&vfs);
    vfs.onFolderChange([&](const char* call, const char* from) {
        if (std::strcmp(call, "rename") == 0 && from == path + ".ready") vfs.failFolderSyncs(1);
        return true;
    });
    std::unique_ptr<VXPreferencesStore> store;
    const std::vector<std::string> log = launch(&store);
    vfs.onFolderChange(nullptr);
    logLinesOf([&] { store.reset(); });
    EXPECT_TRUE(contains(log, "given up with what it still holds (")) << joined(log);
    EXPECT_TRUE(contains(log, "a new store holds them, but cannot flush its folder ")) << joined(log);
    EXPECT_FALSE(contains(log, "saves from now on")) << joined(log);
}

// Lines of launches that cannot read the store whole: the pages lost are the file's own, however
// few of its bytes read, and the launches counted are as many as there were, past the bound too
// (a switch that cannot keep the file keeps the give-up from saving). A full disk is said in the
// system's words.
TEST_F(LinesTest, PagesAndLaunchesAreCountedAsTheyAre) {
    lay({{"UserDefault.sqlite", whole}});
    const size_t pages = whole.size() / pageSizeOf(whole);
    // Every page but its first 1024 bytes failing: a smaller page size finds rows there, but the
    // pages lost are counted in the file's own.
    {
        FaultVfs vfs;
        const size_t page = pageSizeOf(whole);
        for (size_t n = 2; n <= pages; ++n) vfs.breakFile(path, sqlite3_int64((n - 1) * page + 1024), sqlite3_int64(n * page));
        std::unique_ptr<VXPreferencesStore> store;
        const std::vector<std::string> log = launch(&store);
        logLinesOf([&] { store.reset(); });
        EXPECT_TRUE(contains(log, "the values on " + std::to_string(pages - 1) + " pages of it could not be read"))
            << joined(log);
    }
    // Its header read or not: nothing of the rest reads, so no value is found, and the file is
    // neither counted nor given up; the first page is one of those lost whenever part of it is.
    for (const sqlite3_int64 from : {sqlite3_int64(1024), sqlite3_int64(0)}) {
        SCOPED_TRACE("from byte " + std::to_string(from));
        FaultVfs vfs;
        vfs.breakFile(path, from, sqlite3_int64(whole.size()));
        for (int n = 1; n <= 4; ++n) {
            SCOPED_TRACE("launch " + std::to_string(n));
            std::unique_ptr<VXPreferencesStore> store;
            const std::vector<std::string> log = launch(&store);
            logLinesOf([&] { store.reset(); });
            EXPECT_TRUE(contains(log, "the values on " + std::to_string(pages) + " pages of it could not be read"))
                << joined(log);
            EXPECT_FALSE(contains(log, "given up with")) << joined(log);
        }
    }
    lay({{"UserDefault.sqlite", whole}});
    const size_t bad = leaves[leaves.size() / 2];
    const size_t page = pageSizeOf(whole);
    FaultVfs later;
    later.breakFile(path, sqlite3_int64((bad - 1) * page), sqlite3_int64(bad * page));
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE("a page failing, launch " + std::to_string(n));
        // From the third launch on, the give-up's switch cannot keep the file (a link refused).
        later.onFolderChange([n](const char* call, const char*) { return n < 3 || std::strcmp(call, "link") != 0; });
        std::unique_ptr<VXPreferencesStore> store;
        const std::vector<std::string> log = launch(&store);
        logLinesOf([&] { store.reset(); });
        if (n >= 3) {
            EXPECT_TRUE(contains(log, ", at " + std::to_string(n) + " launches in a row)")) << joined(log);
        }
    }
    later.onFolderChange(nullptr);
    later.heal();
    // A full disk, in the system's words beside SQLite's.
    std::unique_ptr<VXPreferencesStore> store;
    launch(&store);
    const std::vector<std::string> full = logLinesOf([&] {
        later.setFull(true);
        EXPECT_FALSE(store->setInteger("GoldNumber", 1));
        vexa::VXRunLoop::main().runRefreshes(1);
        later.setFull(false);
        store.reset();
    });
    EXPECT_TRUE(contains(full, "database or disk is full (No space left on device)")) << joined(full);
}

// A damaged store moved aside, its values read back into a new one in the same launch: the line
// names the copy where it lies once the line is said, renamed as having given its values.
TEST_F(LinesTest, ACopyAsideIsNamedWhereItLies) {
    std::string damaged = whole;
    zeroPage(&damaged, leaves[1]);
    lay({{"UserDefault.sqlite", damaged}});
    std::unique_ptr<VXPreferencesStore> store;
    const std::vector<std::string> log = launch(&store);
    logLinesOf([&] { store.reset(); });
    EXPECT_TRUE(contains(log, ".rescued, where it stays")) << joined(log);
    expectNamedFilesThere(log);
}

// A store kept aside so that another folder's store, judged by its form alone while the store's
// header cannot be read, takes its place: the line names it, and says it stays only where it does
// once the launch is over (it is marked as given once the new store saves).
TEST_F(LinesTest, AStoreKeptAsideForANewCopyIsNamedWhereItStays) {
    lay({{"UserDefault.sqlite", whole}, {"UserDefault.sqlite.ready", anotherStore("elsewhere", playerValues(30))}});
    FaultVfs vfs;
    vfs.breakFile(path, 0, 100);
    std::unique_ptr<VXPreferencesStore> store;
    const std::vector<std::string> log = launch(&store);
    logLinesOf([&] { store.reset(); });
    EXPECT_TRUE(contains(log, "and the store is kept aside as " + path + ".corrupt-")) << joined(log);
    EXPECT_TRUE(contains(log, "(\".rescued\" is added to its name once the new store saves")) << joined(log);
    expectNamedFilesThere(log, true);
}

// An exit whose checkpoint cannot be flushed says so, and keeps the log: the next launch reads
// every value from it.
TEST_F(LinesTest, AnExitWhoseCheckpointFailsKeepsTheLogAndSaysSo) {
    lay({{"UserDefault.sqlite", whole}});
    FaultVfs vfs;
    std::unique_ptr<VXPreferencesStore> store;
    launch(&store);
    const std::vector<std::string> log = logLinesOf([&] {
        EXPECT_TRUE(store->setInteger("GoldNumber", 777));
        EXPECT_TRUE(store->flush());
        vfs.failSyncs(1);
        store.reset();
    });
    EXPECT_TRUE(contains(log, "the exit's checkpoint of " + path + " could not be flushed (")) << joined(log);
    EXPECT_TRUE(contains(log, "its log " + path + "-wal stays")) << joined(log);
    vfs.heal();
    struct stat st;
    EXPECT_EQ(::stat((path + "-wal").c_str(), &st), 0);
    launch(&store);
    int64_t gold = 0;
    EXPECT_TRUE(store->getInteger("GoldNumber", &gold) && gold == 777);
    logLinesOf([&] { store.reset(); });
}

}  // namespace

namespace {

const int kBound = 3;

// A second name of the store's file that a switch cut short left, which cannot be removed at the
// launch: said in one line, and removed within the run.
TEST_F(LinesTest, ASecondNameOfTheStoreThatCannotGoIsSaidAndRemovedWithinTheRun) {
    lay({{"UserDefault.sqlite", whole}});
    const std::string second = path + ".corrupt-20240101-000000";
    ASSERT_EQ(::link(path.c_str(), second.c_str()), 0);
    FaultVfs vfs;
    int refused = 0;
    vfs.onFolderChange([&](const char* call, const char* at) {
        return !(std::strcmp(call, "unlink") == 0 && at == second && refused++ == 0);
    });
    std::unique_ptr<VXPreferencesStore> store;
    std::vector<std::string> log = launch(&store);
    EXPECT_TRUE(contains(log, "also stands as UserDefault.sqlite.corrupt-20240101-000000, named so by a switch cut short "
                              "before its new copy was named, and that name cannot be removed now (Input/output error)"))
        << joined(log);
    const std::vector<std::string> later = logLinesOf([&] { EXPECT_TRUE(store->flush()); });
    EXPECT_TRUE(contains(later, "also stood as UserDefault.sqlite.corrupt-20240101-000000")) << joined(later);
    EXPECT_EQ(namesIn(folder, ".corrupt-"), std::vector<std::string>());
    EXPECT_EQ(kept(store.get()), static_cast<int>(values.size()));
    logLinesOf([&] { store.reset(); });
}

// A data folder reached through a link that leads nowhere (a disk not mounted): one line says so,
// naming the link; nothing is made or counted, and no copy aside is said to exist; once the disk
// is back, the store is read.
TEST_F(LinesTest, ADataFolderThatCannotBeReachedIsSaidInOneLine) {
    const std::string disk = dirs.mkdirs("disk");
    const std::string link = dirs.root() + "linked";
    ASSERT_EQ(::symlink((disk + "tamber").c_str(), link.c_str()), 0);
    std::vector<std::string> log = logLinesOf([&] {
        VXPreferencesStore store(link + "/UserDefault.sqlite");
        EXPECT_FALSE(store.isRead());
        EXPECT_FALSE(store.setInteger("GoldNumber", 5));
    });
    EXPECT_EQ(log.size(), 2u) << joined(log);
    EXPECT_TRUE(contains(log, "preferences: the data folder " + link + " cannot be reached or made (cannot look at folder " +
                              link + ": No such file or directory; " + link + " leads to " + disk + "tamber, which is not "
                              "there): this run starts without its saved values"))
        << joined(log);
    EXPECT_FALSE(contains(log, "copies aside")) << joined(log);
    EXPECT_EQ(namesIn(disk, ""), (std::vector<std::string>{".", ".."}));

    const std::string there = dirs.mkdirs("disk/tamber");
    writeFile(there + "UserDefault.sqlite", whole);
    log = logLinesOf([&] {
        VXPreferencesStore store(link + "/UserDefault.sqlite");
        EXPECT_TRUE(store.isPersistent());
        EXPECT_EQ(kept(&store), static_cast<int>(values.size()));
    });
    EXPECT_TRUE(log.empty()) << joined(log);
}

// A listing of the data folder the system refuses (a store with no values beside it, whose copies
// aside could hold them) waits as any refusal does: named so, and never counted towards a give-up.
TEST_F(LinesTest, ARefusedListingOfTheFolderIsNeverCounted) {
    lay({});
    for (int n = 1; n <= kBound + 1; ++n) {
        SCOPED_TRACE("launch " + std::to_string(n));
        FaultVfs vfs;
        vfs.failLooks("list", "/data", -1, 0, EACCES);
        std::unique_ptr<VXPreferencesStore> store;
        const std::vector<std::string> log = launch(&store);
        logLinesOf([&] { store.reset(); });
        EXPECT_TRUE(contains(log, "cannot list them: " + folder.substr(0, folder.size() - 1) + ": Permission denied"))
            << joined(log);
        EXPECT_TRUE(contains(log, "until it may be read")) << joined(log);
        EXPECT_EQ(namesIn(folder, ".unread"), std::vector<std::string>());
    }
}

}  // namespace
