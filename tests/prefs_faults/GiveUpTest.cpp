// A file that cannot be read whole for a passing reason (a bad page of the store, of its log, of
// the store's own new copy or of a copy aside) is given up at the third launch in a row with what
// it still holds, and keeps its name until those values are on the disk: the switch writes them
// whole as a new file, keeps the file under a name of its own, and only then renames the new file
// over the store. A kill or a power cut at any folder call of that launch, a disk that refuses
// every write, or one whose every flush fails leaves the next launch every value the give-up read;
// a launch that writes nothing leaves the folder as it was.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "FaultVfs.h"
#include "PrefsSupport.h"
#include "StoreFixture.h"
#include "platform/linux/preferences/VXPreferencesCount.h"

using namespace prefstest;
using vexa::VXPreferencesStore;

namespace {

const int kBound = 3;

class GiveUpTest : public StoreFixture {
protected:
    // The launches before the bound, each on page `bad` of the store failing at every read: counted.
    void launchesBeforeTheBound(size_t bad) {
        const size_t page = pageSizeOf(whole);
        for (int n = 1; n < kBound; ++n) {
            FaultVfs vfs;
            vfs.breakFile(path, sqlite3_int64((bad - 1) * page), sqlite3_int64(bad * page));
            std::unique_ptr<VXPreferencesStore> store;
            launch(&store);
            logLinesOf([&] { store.reset(); });
        }
    }

    // The launch's call `call` stops the process, by a kill or a power cut: a folder change among
    // its first `changes`, else a flush; the folder changes before it go to `others` (none: they
    // pass). In words, for the trace.
    static std::string stopWords(bool kill, long call, long changes) {
        return std::string(kill ? "a kill" : "a power cut") +
               (call <= changes ? " at folder change " + std::to_string(call) : " at flush " + std::to_string(call - changes));
    }
    static void armStop(FaultVfs* vfs, bool kill, long call, long changes,
                        std::function<bool(const char*, const char*)> others = nullptr) {
        const bool change = call <= changes;
        FaultVfs::Plan cutAt;
        if (!change) {
            cutAt.op = FaultVfs::Sync;
            cutAt.at = call - changes;
            cutAt.powerCut = !kill;
            cutAt.kill = kill;
        }
        vfs->arm(cutAt);
        auto seen = std::make_shared<long>(0);
        vfs->onFolderChange([vfs, seen, change, call, kill, others](const char* what, const char* from) {
            if (change && ++*seen == call) {
                if (kill) {
                    vfs->killNow();
                } else {
                    vfs->cutPowerNow();
                }
                return false;
            }
            return others ? others(what, from) : true;
        });
    }


    // The folder laid as `all` was, its launch count taken over by the files laid anew (it
    // knows them by name and inode).
    void relay(const std::map<std::string, std::string>& all) {
        lay(all);
        auto record = all.find("UserDefault.sqlite.unread");
        if (record == all.end()) return;
        std::map<std::string, vexa::VXPreferencesCount::Unread> counts;
        ASSERT_TRUE(vexa::VXPreferencesCount::read(record->second, &counts)) << record->second;
        for (auto& count : counts) {
            struct stat st;
            if (::lstat((folder + count.first).c_str(), &st) == 0) count.second.inode = static_cast<uint64_t>(st.st_ino);
        }
        writeFile(path + ".unread", vexa::VXPreferencesCount::text(counts));
    }

    // The store's own new copy, its switch cut short, in which every value differs from the store's.
    std::map<std::string, std::string> everyValueChanged() {
        lay({{"UserDefault.sqlite", whole}});
        {
            FaultVfs vfs;
            vfs.onFolderChange([this](const char* call, const char* from) {
                return !(std::strcmp(call, "rename") == 0 && from == path + ".ready");
            });
            logLinesOf([&] {
                VXPreferencesStore store(path);
                vfs.failSyncs(1);
                for (const auto& v : values) {
                    if (v.second.compare(0, 2, "i:") == 0) {
                        store.deferInteger(v.first.c_str(), std::stoll(v.second.substr(2)) + 1);
                    } else {
                        put(&store, v.first, v.second + "!");
                    }
                }
                EXPECT_FALSE(store.flush());
                EXPECT_FALSE(store.flush()) << "the new copy is not in place";
            });
        }
        const std::map<std::string, std::string> all = files();
        clearStoreFiles();
        EXPECT_EQ(all.count("UserDefault.sqlite.ready"), 1u);
        return all;
    }

    // The folder as `before`, but for the launch count a launch may write.
    void expectUnchanged(const std::map<std::string, std::string>& before, const std::string& log) {
        std::map<std::string, std::string> now = files(), was = before;
        now.erase("UserDefault.sqlite.unread");
        was.erase("UserDefault.sqlite.unread");
        EXPECT_EQ(now.size(), was.size()) << ::testing::PrintToString(namesIn(folder, "")) << log;
        for (const auto& f : was) EXPECT_TRUE(now.count(f.first) && now.at(f.first) == f.second) << f.first << log;
    }
};

// Each file that fails, the three launches on the failing disk, then the third launch again under a
// power cut (and, for a copy aside, a kill) at each of its folder changes and at each of its
// flushes, with every write refused, and with every flush failing; after each, the next launch (the
// page still bad) holds every value the give-up read.
TEST_F(GiveUpTest, AFileGivenUpKeepsItsNameUntilItsValuesAreSaved) {
    const size_t page = pageSizeOf(whole);
    std::string file, wal;
    ASSERT_NO_FATAL_FAILURE(withCommittedLog("UPDATE prefs SET value = 424242 WHERE key = 'GoldNumber';"
                                             "UPDATE prefs SET value = 9 WHERE key = 'Level1StarNum';"
                                             "INSERT INTO prefs VALUES('FromTheLog', 'yes');",
                                             &file, &wal));
    // The store's own new copy, the old log removed: the give-up opens the store for its values, and
    // a run that cannot save them must leave no log of its own beside it.
    const std::map<std::string, std::string> cut = ownCopyCutShort(file, wal);
    const std::string& ready = cut.at("UserDefault.sqlite.ready");
    struct Failing {
        const char* name;
        std::map<std::string, std::string> laid;
        std::string file;  // whose bytes [from, to) fail at every read
        sqlite3_int64 from, to;
    };
    const size_t middle = leaves[leaves.size() / 2];
    const Failing failings[] = {
        {"a page of the store", {{"UserDefault.sqlite", whole}}, "UserDefault.sqlite", sqlite3_int64((middle - 1) * page),
         sqlite3_int64(middle * page)},
        {"a page of the store's own new copy", cut, "UserDefault.sqlite.ready",
         sqlite3_int64((ready.size() / page / 2) * page), sqlite3_int64((ready.size() / page / 2 + 1) * page)},
        {"the store's log, cut at its last frame",
         {{"UserDefault.sqlite", file}, {"UserDefault.sqlite-wal", wal}},
         "UserDefault.sqlite-wal", sqlite3_int64(wal.size() - 24 - page), sqlite3_int64(wal.size())},
        // No store beside it: until the bound the launches read nothing, and leave nothing.
        {"a page of a copy aside", {{"UserDefault.sqlite.corrupt-20240101-000000", whole}},
         "UserDefault.sqlite.corrupt-20240101-000000", sqlite3_int64((middle - 1) * page), sqlite3_int64(middle * page)},
    };
    std::vector<std::string> keys = keysOf(values);
    keys.push_back("FromTheLog");
    FaultVfs vfs;
    vfs.watchFolder(folder);
    for (const Failing& f : failings) {
        SCOPED_TRACE(f.name);
        const std::string original = f.laid.at(f.file);
        // The file laid (by its inode, whatever its name becomes) has the bad sector; a file the
        // switch writes is another, even with the same bytes.
        auto failing = [&]() { vfs.breakFile(folder + f.file, f.from, f.to); };
        // Launches before the bound play in memory on what they read and write nothing.
        lay(f.laid);
        Values read;
        for (int n = 1; n < kBound; ++n) {
            SCOPED_TRACE("launch " + std::to_string(n));
            const std::map<std::string, std::string> before = files();
            vfs.arm(FaultVfs::Plan());
            failing();
            std::unique_ptr<VXPreferencesStore> store;
            std::vector<std::string> log = launch(&store);
            EXPECT_FALSE(store->isRead()) << joined(log);
            if (n == 1) read = held(store.get(), keys);
            EXPECT_EQ(held(store.get(), keys), read);
            // A copy aside plays on what it read too, as the store does.
            EXPECT_FALSE(read.empty()) << joined(log);
            const std::vector<std::string> later = logLinesOf([&] { store.reset(); });
            log.insert(log.end(), later.begin(), later.end());
            expectUnchanged(before, joined(log));
        }
        const bool aside = f.file.find(".corrupt-") != std::string::npos;
        const std::map<std::string, std::string> third = files();
        // The next launch, the page still bad: every value the give-up read, and (`kept`) the
        // file's own bytes under the name the give-up gave it.
        auto relaunch = [&](bool kept, const std::string& context) {
            vfs.heal();
            vfs.arm(FaultVfs::Plan());
            std::unique_ptr<VXPreferencesStore> store;
            const std::vector<std::string> log = launch(&store);
            EXPECT_TRUE(store->isPersistent()) << context << joined(log);
            const Values got = held(store.get(), keys);
            std::vector<std::string> lost;
            for (const auto& v : read) {
                if (!got.count(v.first) || got.at(v.first) != v.second) lost.push_back(v.first);
            }
            EXPECT_TRUE(lost.empty()) << lost.size() << " of the " << read.size() << " values read lost, "
                                      << lost.front() << " among them; " << context << joined(log);
            logLinesOf([&] { store.reset(); });
            // Whatever step the give-up was cut at, the file is never taken for one that gave its
            // values whole: it is given up (its record says so) or read again.
            for (const std::string& name : namesIn(folder, ".rescued")) {
                EXPECT_NE(readFile(folder + name), original) << name << ", " << context << joined(log);
            }
            if (!kept) return;
            const std::vector<std::string> unreadable = namesIn(folder, ".unreadable");
            EXPECT_EQ(std::count_if(unreadable.begin(), unreadable.end(),
                                    [&](const std::string& name) { return readFile(folder + name) == original; }),
                      1)
                << context << ::testing::PrintToString(namesIn(folder, ""));
        };

        // The third launch gives the file up and saves: the reference, and the calls it makes.
        long changes = 0, syncs = 0;
        {
            relay(third);
            vfs.arm(FaultVfs::Plan());
            failing();
            vfs.onFolderChange([&](const char*, const char*) { return ++changes > 0; });
            std::unique_ptr<VXPreferencesStore> store;
            const std::vector<std::string> log = launch(&store);
            syncs = vfs.count(FaultVfs::Sync);
            vfs.onFolderChange(nullptr);
            EXPECT_TRUE(store->isPersistent()) << joined(log);
            EXPECT_EQ(held(store.get(), keys), read);
            EXPECT_TRUE(contains(log, "given up with what it still holds (")) << joined(log);
            EXPECT_TRUE(contains(log, ".unreadable")) << joined(log);
            EXPECT_TRUE(contains(log, " and never read again")) << joined(log);
            logLinesOf([&] { store.reset(); });
            relaunch(true, "after the give-up");
        }
        ASSERT_GT(read.size(), values.size() / 2);
        ASSERT_GT(changes, 3);
        ASSERT_GT(syncs, 3);

        // A power cut at each folder change and at each flush of the third launch; for a copy aside,
        // whose give-up moves it by a path of its own once the new copy is named, a kill at each too.
        for (long at = 1; at <= (aside ? 2 : 1) * (changes + syncs); ++at) {
            const bool kill = at > changes + syncs;
            const long call = kill ? at - changes - syncs : at;
            const std::string context = stopWords(kill, call, changes);
            SCOPED_TRACE(context);
            relay(third);
            armStop(&vfs, kill, call, changes);
            failing();
            std::unique_ptr<VXPreferencesStore> store;
            launch(&store);
            logLinesOf([&] { store.reset(); });
            vfs.onFolderChange(nullptr);
            relaunch(false, context);
        }

        // A disk that refuses every write, and one whose every flush fails: the give-up cannot save
        // the values, so it changes nothing; the run plays on them in memory, says so, and its exit
        // says its own changes were not saved. The next launch gives the file up.
        for (const bool full : {true, false}) {
            SCOPED_TRACE(full ? "every write refused" : "every flush failing");
            relay(third);
            vfs.arm(FaultVfs::Plan());
            failing();
            if (full) {
                vfs.setFull(true);
            } else {
                vfs.failSyncs(1 << 30);
            }
            std::unique_ptr<VXPreferencesStore> store;
            std::vector<std::string> log = launch(&store);
            EXPECT_TRUE(store->isRead());
            EXPECT_EQ(held(store.get(), keys), read);
            const std::vector<std::string> later = logLinesOf([&] {
                EXPECT_FALSE(store->setInteger("Launch3", 3));
                EXPECT_FALSE(store->flush());
                store.reset();
            });
            log.insert(log.end(), later.begin(), later.end());
            EXPECT_TRUE(contains(log, "; a new store cannot be written (")) << joined(log);
            EXPECT_FALSE(contains(log, "holds them")) << joined(log);
            EXPECT_FALSE(contains(log, "in the store now")) << joined(log);
            EXPECT_FALSE(contains(log, "lost at exit")) << joined(log);
            EXPECT_TRUE(contains(log, "preferences not saved at exit: this run's changes to 1 value were kept in memory "
                                      "only (a new store cannot be written: "))
                << joined(log);
            expectUnchanged(third, joined(log));
            relaunch(true, "after a launch that could not save them");
        }
    }
}

// A copy aside given up on a disk that makes no second name (links refused) moves by renames behind
// the record of its move, once the new copy is named: a kill or a power cut at each folder change
// and each flush of that launch leaves the next one (links back) every value the give-up read.
TEST_F(GiveUpTest, ACopyAsideGivenUpWithoutLinksLosesNothingAtAnyCall) {
    const size_t page = pageSizeOf(whole);
    const size_t middle = leaves[leaves.size() / 2];
    const std::string copy = folder + "UserDefault.sqlite.corrupt-20240101-000000";
    lay({{"UserDefault.sqlite.corrupt-20240101-000000", whole}});
    FaultVfs vfs;
    vfs.watchFolder(folder);
    auto failing = [&]() { vfs.breakFile(copy, sqlite3_int64((middle - 1) * page), sqlite3_int64(middle * page)); };
    for (int n = 1; n < kBound; ++n) {
        vfs.arm(FaultVfs::Plan());
        failing();
        std::unique_ptr<VXPreferencesStore> store;
        launch(&store);
        logLinesOf([&] { store.reset(); });
    }
    const std::map<std::string, std::string> third = files();
    // No second name: every link refused as such a disk refuses it.
    long changes = 0;
    auto noLinks = [&](const char* call, const char*) {
        ++changes;
        if (std::strcmp(call, "link") != 0) return true;
        errno = EPERM;
        return false;
    };
    Values read;
    long syncs = 0;
    {
        relay(third);
        vfs.arm(FaultVfs::Plan());
        failing();
        vfs.onFolderChange(noLinks);
        std::unique_ptr<VXPreferencesStore> store;
        const std::vector<std::string> log = launch(&store);
        syncs = vfs.count(FaultVfs::Sync);
        read = held(store.get(), keysOf(values));
        EXPECT_TRUE(store->isPersistent()) << joined(log);
        EXPECT_TRUE(contains(log, "kept as " + copy + ".unreadable")) << joined(log);
        logLinesOf([&] { store.reset(); });
    }
    vfs.onFolderChange(nullptr);
    ASSERT_GT(read.size(), values.size() / 2);
    const long folderChanges = changes, calls = changes + syncs;
    ASSERT_GT(folderChanges, 3);
    for (long at = 1; at <= 2 * calls; ++at) {
        const bool kill = at > calls;
        const long call = kill ? at - calls : at;
        SCOPED_TRACE(stopWords(kill, call, folderChanges));
        relay(third);
        armStop(&vfs, kill, call, folderChanges, noLinks);
        failing();
        std::unique_ptr<VXPreferencesStore> store;
        launch(&store);
        logLinesOf([&] { store.reset(); });
        vfs.onFolderChange(nullptr);
        vfs.heal();
        vfs.arm(FaultVfs::Plan());
        const std::vector<std::string> log = launch(&store);
        const Values got = held(store.get(), keysOf(values));
        size_t lost = 0;
        for (const auto& v : read) lost += got.count(v.first) && got.at(v.first) == v.second ? 0 : 1;
        EXPECT_EQ(lost, 0u) << joined(log);
        logLinesOf([&] { store.reset(); });
    }
}

// A read that fails once at the launch that gives a file up (another page of the store, or of
// the store's own new copy, than the one that fails at every read) costs nothing: the give-up
// reads the file again first, and saves every value a whole read gives.
TEST_F(GiveUpTest, AReadThatFailsOnceAtTheGiveUpCostsNothing) {
    const size_t page = pageSizeOf(whole);
    // A page of the copy lost would bring back the store's older values of its keys.
    const std::map<std::string, std::string> cut = everyValueChanged();
    const struct {
        const char* name;
        std::map<std::string, std::string> laid;
        std::string file;
    } rows[] = {{"the store", {{"UserDefault.sqlite", whole}}, "UserDefault.sqlite"},
                {"the store's own new copy", cut, "UserDefault.sqlite.ready"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        lay(row.laid);
        const std::string at = folder + row.file;
        const size_t pages = row.laid.at(row.file).size() / page;
        ASSERT_GE(pages, 4u);
        FaultVfs vfs;
        vfs.breakFile(at, sqlite3_int64(page), sqlite3_int64(2 * page));
        Values read;
        for (int n = 1; n <= kBound; ++n) {
            SCOPED_TRACE("launch " + std::to_string(n));
            if (n == kBound) vfs.breakFile(at, sqlite3_int64((pages - 1) * page), sqlite3_int64(pages * page), 1);
            std::unique_ptr<VXPreferencesStore> store;
            const std::vector<std::string> log = launch(&store);
            if (n == 1) read = held(store.get(), keysOf(values));
            EXPECT_EQ(store->isPersistent(), n == kBound) << joined(log);
            EXPECT_EQ(held(store.get(), keysOf(values)), read) << joined(log);
            logLinesOf([&] { store.reset(); });
        }
        std::unique_ptr<VXPreferencesStore> store;
        launch(&store);
        EXPECT_EQ(held(store.get(), keysOf(values)), read);
        logLinesOf([&] { store.reset(); });
    }
}

// A part no read of the give-up's launch returned is given up only once it has failed as many reads
// as a give-up asks (three): the root of the table failing at every read, SQLite's check stops
// there, and a leaf past it is read by the page scans alone (its fault set after the root's, which
// meets first the reads of the parts that hold both). Failing twice at the give-up's launch, the
// leaf gives its values; three times too (the launch's scan, then the give-up's rounds a moment
// apart until it has failed three: the scan after them reads it); failing at every read, it is
// given up, and the line counts its page.
TEST_F(GiveUpTest, APartIsGivenUpOnlyOnceItFailedAsManyReadsAsAGiveUpAsks) {
    const size_t page = pageSizeOf(whole);
    const size_t leaf = leaves[leaves.size() / 2];
    const struct {
        long fails;
        bool lost;
    } rows[] = {{2, false}, {3, false}, {-1, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE("the leaf failing " + std::to_string(row.fails) + " reads");
        lay({{"UserDefault.sqlite", whole}});
        launchesBeforeTheBound(2);
        FaultVfs vfs;
        vfs.breakFile(path, sqlite3_int64(page), sqlite3_int64(2 * page));
        vfs.breakFile(path, sqlite3_int64((leaf - 1) * page), sqlite3_int64(leaf * page), row.fails);
        std::unique_ptr<VXPreferencesStore> store;
        const std::vector<std::string> log = launch(&store);
        EXPECT_EQ(kept(store.get()), int(values.size()) - cellsOn(whole, 2) - (row.lost ? cellsOn(whole, leaf) : 0));
        logLinesOf([&] { store.reset(); });
        EXPECT_TRUE(contains(log, "given up with what it still holds (")) << joined(log);
        EXPECT_TRUE(contains(log, row.lost ? "the values on 2 pages of it could not be read"
                                           : "the values on 1 page of it could not be read"))
            << joined(log);
    }
}

// A store given up keeps its id: what the launch's first read of its header returned gives the
// new store the mark, though every later read of that part fails; none is drawn anew.
TEST_F(GiveUpTest, AStoreGivenUpKeepsTheIdAReadOfItsLaunchReturned) {
    lay({{"UserDefault.sqlite", whole}});
    for (int n = 1; n <= kBound; ++n) {
        SCOPED_TRACE("launch " + std::to_string(n));
        FaultVfs vfs;
        vfs.breakFile(path, 0, 100, -1, EIO, 1);
        std::unique_ptr<VXPreferencesStore> store;
        const std::vector<std::string> log = launch(&store);
        EXPECT_EQ(store->isPersistent(), n == kBound) << joined(log);
        logLinesOf([&] { store.reset(); });
    }
    EXPECT_EQ(namesIn(folder, ".unreadable").size(), 1u);
    const std::string now = readFile(path);
    ASSERT_GE(now.size(), 100u);
    EXPECT_EQ(now.substr(60, 4), whole.substr(60, 4)) << "the store's id";
    EXPECT_EQ(now.substr(68, 4), whole.substr(68, 4)) << "the program's mark";
}

// A file of which nothing could be read is never given up: every open of the store refused with
// EACCES while its mode allows it (as a security policy refuses: lasting, named as the system's
// refusal) or failing with an I/O error, or every open of its log failing, for four launches,
// counts nothing and gives nothing up; once the open works again, every value is there, the log's
// commits with them.
TEST_F(GiveUpTest, AStoreOfWhichNothingCouldBeReadIsNeverGivenUp) {
    std::string file, wal;
    ASSERT_NO_FATAL_FAILURE(withCommittedLog("UPDATE prefs SET value = 424242 WHERE key = 'GoldNumber';", &file, &wal));
    const struct {
        const char* name;
        int err;
        bool log;  // the log's opens fail, not the store's
        const char* said;
        const char* then;
    } rows[] = {{"the store refused", EACCES, false, "refused by the system though its owner and mode allow this user",
                 "until it may be read"},
                {"the store failing", EIO, false, "Input/output error", "a file of which nothing is read is never given up"},
                {"its log failing", EIO, true, "Input/output error", "a log of which nothing is read is never given up"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.log) {
            lay({{"UserDefault.sqlite", file}, {"UserDefault.sqlite-wal", wal}});
        } else {
            lay({{"UserDefault.sqlite", whole}});
        }
        const std::map<std::string, std::string> laid = files();
        for (int n = 1; n <= kBound + 1; ++n) {
            SCOPED_TRACE("launch " + std::to_string(n));
            FaultVfs vfs;
            FaultVfs::Plan refused;
            refused.op = FaultVfs::Open;
            refused.at = 1;
            refused.rc = SQLITE_CANTOPEN;
            refused.sysErrno = row.err;
            refused.persist = true;
            if (row.log) {
                vfs.breakFile(path + "-wal", -1, 0);
            } else {
                vfs.arm(refused);
            }
            std::unique_ptr<VXPreferencesStore> store;
            std::vector<std::string> log = launch(&store);
            EXPECT_FALSE(store->isRead());
            const std::vector<std::string> later = logLinesOf([&] {
                store->setInteger("GoldNumber", n);
                store.reset();
            });
            log.insert(log.end(), later.begin(), later.end());
            EXPECT_TRUE(contains(log, row.said)) << joined(log);
            EXPECT_TRUE(contains(log, row.then)) << joined(log);
            EXPECT_FALSE(contains(log, row.err == EACCES ? "may pass" : "refused")) << joined(log);
            EXPECT_FALSE(contains(log, "have the disk checked")) << joined(log);
            EXPECT_EQ(files(), laid) << ::testing::PrintToString(namesIn(folder, ""));
        }
        std::unique_ptr<VXPreferencesStore> store;
        launch(&store);
        EXPECT_TRUE(store->isPersistent());
        Values all = values;
        if (row.log) all["GoldNumber"] = integer(424242);
        EXPECT_EQ(held(store.get(), keysOf(all)), all);
        logLinesOf([&] { store.reset(); });
    }
}

// A store and its log are one count: launches whose log fails past a commit it gave, then one
// whose file fails, are launches in a row, and the third gives the store up.
TEST_F(GiveUpTest, AStoreAndItsLogAreCountedAsOne) {
    std::string file, wal;
    ASSERT_NO_FATAL_FAILURE(withCommittedLog("UPDATE prefs SET value = 424242 WHERE key = 'GoldNumber';"
                                             "UPDATE prefs SET value = 424243 WHERE key = 'GoldNumber';",
                                             &file, &wal));
    const size_t page = pageSizeOf(file), frame = 24 + page;
    ASSERT_GE(wal.size(), 32 + 2 * frame);
    // A leaf of the file the log holds no copy of.
    const auto inLog = [&](size_t n) {
        for (size_t at = 32; at + frame <= wal.size(); at += frame) {
            const auto* h = reinterpret_cast<const unsigned char*>(wal.data() + at);
            if (((size_t(h[0]) << 24) | (size_t(h[1]) << 16) | (size_t(h[2]) << 8) | h[3]) == n) return true;
        }
        return false;
    };
    size_t bad = 0;
    for (size_t n : leaves) {
        if (!bad && !inLog(n)) bad = n;
    }
    ASSERT_NE(bad, 0u);
    lay({{"UserDefault.sqlite", file}, {"UserDefault.sqlite-wal", wal}});
    std::vector<std::string> log;
    for (int n = 1; n <= kBound; ++n) {
        FaultVfs vfs;
        if (n < kBound) {
            vfs.breakFile(path + "-wal", sqlite3_int64(32 + frame), sqlite3_int64(32 + 2 * frame));
        } else {
            vfs.breakFile(path, sqlite3_int64((bad - 1) * page), sqlite3_int64(bad * page));
        }
        std::unique_ptr<VXPreferencesStore> store;
        log = launch(&store);
        logLinesOf([&] { store.reset(); });
    }
    EXPECT_TRUE(contains(log, "given up with what it still holds (")) << joined(log);
}

// A link that fails for a passing reason at the give-up is no disk without hard links: the file
// given up is never replaced unkept; the switch waits and keeps it once the link works.
TEST_F(GiveUpTest, ALinkThatFailsOnceIsNoDiskWithoutLinks) {
    const std::map<std::string, std::string> cut = everyValueChanged();
    const std::string ready = cut.at("UserDefault.sqlite.ready");
    lay(cut);
    const size_t page = pageSizeOf(ready);
    FaultVfs vfs;
    vfs.breakFile(path + ".ready", sqlite3_int64(page), sqlite3_int64(2 * page));
    for (int n = 1; n <= kBound; ++n) {
        SCOPED_TRACE("launch " + std::to_string(n));
        int links = 0;
        vfs.onFolderChange([&](const char* call, const char*) { return !(std::strcmp(call, "link") == 0 && ++links == 1); });
        std::unique_ptr<VXPreferencesStore> store;
        const std::vector<std::string> log = launch(&store);
        logLinesOf([&] { store.reset(); });
        vfs.onFolderChange(nullptr);
        EXPECT_FALSE(contains(log, "keeps no second name")) << joined(log);
    }
    const std::vector<std::string> kept = namesIn(folder, ".ready.unreadable");
    ASSERT_EQ(kept.size(), 1u) << ::testing::PrintToString(namesIn(folder, ""));
    EXPECT_EQ(readFile(folder + kept[0]), ready);
}

// The store's own new copy that cannot be read whole for two launches, and at the third only at
// the first reads of a page: read once more at the bound, SQLite reads it whole, and it is judged
// as any copy is (put in the store's place), not given up.
TEST_F(GiveUpTest, ANewCopyReadWholeAtTheBoundIsJudgedNotGivenUp) {
    const std::map<std::string, std::string> cut = everyValueChanged();
    const std::string ready = cut.at("UserDefault.sqlite.ready");
    const size_t page = pageSizeOf(ready);
    const sqlite3_int64 from = sqlite3_int64((ready.size() / page / 2) * page);
    lay(cut);
    std::vector<std::string> log;
    for (int n = 1; n <= kBound; ++n) {
        SCOPED_TRACE("launch " + std::to_string(n));
        FaultVfs vfs;
        vfs.breakFile(path + ".ready", from, from + 512, n < kBound ? -1 : 3);
        std::unique_ptr<VXPreferencesStore> store;
        log = launch(&store);
        EXPECT_EQ(store->isPersistent(), n == kBound) << joined(log);
        logLinesOf([&] { store.reset(); });
    }
    EXPECT_TRUE(contains(log, "is now the store")) << joined(log);
    EXPECT_FALSE(contains(log, "given up")) << joined(log);
    EXPECT_TRUE(namesIn(folder, ".unreadable").empty()) << ::testing::PrintToString(namesIn(folder, ""));
    std::unique_ptr<VXPreferencesStore> store;
    launch(&store);
    int64_t gold = 0;
    EXPECT_TRUE(store->getInteger("GoldNumber", &gold) && gold == 123456 + 1) << gold;
    logLinesOf([&] { store.reset(); });
}

// A copy aside beside a store of values of its own, a page of it failing its first two reads at
// every launch: the third launch's re-read reads it whole, and it is taken as any copy read whole
// (named in the line that says what the store took, marked given), not given up.
TEST_F(GiveUpTest, ACopyAsideReadWholeAtTheBoundIsTakenNotGivenUp) {
    const std::string copy = path + ".corrupt-20240101-000000";
    Values own;
    own["GoldNumber"] = integer(5);
    writeStore(path, own);
    writeFile(copy, whole);
    const size_t page = pageSizeOf(whole), bad = leaves[leaves.size() / 2];
    std::vector<std::string> log;
    for (int n = 1; n <= kBound; ++n) {
        SCOPED_TRACE("launch " + std::to_string(n));
        FaultVfs vfs;
        vfs.breakFile(copy, sqlite3_int64((bad - 1) * page), sqlite3_int64(bad * page), 2);
        std::unique_ptr<VXPreferencesStore> store;
        log = launch(&store);
        logLinesOf([&] { store.reset(); });
        EXPECT_EQ(contains(log, "cannot be read whole"), n < kBound) << joined(log);
    }
    EXPECT_TRUE(contains(log, " values it lacked from " + copy + ", which it had not taken yet")) << joined(log);
    EXPECT_FALSE(contains(log, "given up")) << joined(log);
    EXPECT_EQ(namesIn(folder, ".corrupt-"), std::vector<std::string>{"UserDefault.sqlite.corrupt-20240101-000000.rescued"});
    EXPECT_EQ(namesIn(folder, ".unread"), std::vector<std::string>());
    std::unique_ptr<VXPreferencesStore> store;
    launch(&store);
    Values expected = values;
    expected["GoldNumber"] = integer(5);
    EXPECT_EQ(held(store.get(), keysOf(values)), expected);
    logLinesOf([&] { store.reset(); });
}

// Only a launch that gave values of what failed, for a reason that may pass, is counted: a page of
// the store refused (the system's say, not the disk's), or every page of it but the first failing
// (no value read), for three launches writes no count; the first launch after them that reads
// values where a page fails with an I/O error counts one.
TEST_F(GiveUpTest, ARefusalOrAFileThatGaveNoValueIsNeverCounted) {
    const size_t page = pageSizeOf(whole);
    const size_t bad = leaves[leaves.size() / 2];
    const struct {
        const char* name;
        sqlite3_int64 from, to;
        int err;
        const char* said;
    } rows[] = {{"a page refused", sqlite3_int64((bad - 1) * page), sqlite3_int64(bad * page), EACCES, "until it may be read"},
                {"every page but the first failing", sqlite3_int64(page), sqlite3_int64(whole.size()), EIO,
                 "a file of which nothing is read is never given up"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        lay({{"UserDefault.sqlite", whole}});
        for (int n = 1; n <= kBound; ++n) {
            FaultVfs vfs;
            vfs.breakFile(path, row.from, row.to, -1, row.err);
            std::unique_ptr<VXPreferencesStore> store;
            const std::vector<std::string> log = launch(&store);
            logLinesOf([&] { store.reset(); });
            EXPECT_TRUE(contains(log, row.said)) << joined(log);
            EXPECT_TRUE(namesIn(folder, ".unread").empty()) << ::testing::PrintToString(namesIn(folder, ""));
        }
        FaultVfs vfs;
        vfs.breakFile(path, sqlite3_int64((bad - 1) * page), sqlite3_int64(bad * page));
        std::unique_ptr<VXPreferencesStore> store;
        const std::vector<std::string> log = launch(&store);
        logLinesOf([&] { store.reset(); });
        EXPECT_TRUE(contains(log, "for the next 2 launches, then given up")) << joined(log);
    }
}

// A refusal is the system's say whenever it comes: a page of the store or of a copy aside refused
// at every read behind another failing with an I/O error (the refusal not the first failure the
// launch meets) is never counted, for four launches; and at the bound, a re-read the system refuses
// gives nothing up and leaves the count as it was, named as the refusal it is. The page refused
// lets a growing number of reads pass first, until the first pass reads it whole and the re-read is
// refused, then until the re-read passes too and the file is given up.
TEST_F(GiveUpTest, ARefusalAtAnyReadWaitsAndIsNeverCounted) {
    const size_t page = pageSizeOf(whole);
    const size_t failing = leaves[1], refused = leaves[leaves.size() - 1];
    ASSERT_LT(failing, refused);
    auto breakPages = [&](FaultVfs& vfs, const std::string& file, long skip) {
        vfs.breakFile(file, sqlite3_int64((failing - 1) * page), sqlite3_int64(failing * page));
        vfs.breakFile(file, sqlite3_int64((refused - 1) * page), sqlite3_int64(refused * page), -1, EACCES, skip);
    };
    const std::string copy = "UserDefault.sqlite.corrupt-20240101-000000";
    for (const std::string& name : {std::string("UserDefault.sqlite"), copy}) {
        SCOPED_TRACE(name);
        lay({{name, whole}});
        for (int n = 1; n <= kBound + 1; ++n) {
            SCOPED_TRACE("launch " + std::to_string(n));
            FaultVfs vfs;
            breakPages(vfs, folder + name, 0);
            std::unique_ptr<VXPreferencesStore> store;
            const std::vector<std::string> log = launch(&store);
            logLinesOf([&] { store.reset(); });
            EXPECT_TRUE(contains(log, "refused by the system though its owner and mode allow this user")) << joined(log);
            EXPECT_TRUE(contains(log, "until it may be read")) << joined(log);
            EXPECT_TRUE(namesIn(folder, ".unread").empty()) << ::testing::PrintToString(namesIn(folder, ""));
        }
    }

    SCOPED_TRACE("refused at the bound's re-read");
    lay({{"UserDefault.sqlite", whole}});
    launchesBeforeTheBound(failing);
    const std::map<std::string, std::string> counted = files();
    ASSERT_EQ(counted.at("UserDefault.sqlite.unread").substr(0, 2), "2 ");
    // A launch that counted itself (wrote the record) and still waits met the refusal at the re-read.
    bool rereadRefused = false;
    for (long skip = 0;; ++skip) {
        SCOPED_TRACE("the refused page lets " + std::to_string(skip) + " reads pass");
        ASSERT_LT(skip, 50) << "never given up";
        relay(counted);
        FaultVfs vfs;
        breakPages(vfs, path, skip);
        int countsWritten = 0;
        vfs.onFolderChange([&](const char* call, const char* from) {
            if (std::strcmp(call, "rename") == 0 && from == path + ".unread.fresh") ++countsWritten;
            return true;
        });
        std::unique_ptr<VXPreferencesStore> store;
        const std::vector<std::string> log = launch(&store);
        logLinesOf([&] { store.reset(); });
        vfs.onFolderChange(nullptr);
        if (contains(log, "given up with what it still holds")) break;
        rereadRefused = rereadRefused || countsWritten > 0;
        EXPECT_TRUE(contains(log, "refused by the system though its owner and mode allow this user")) << joined(log);
        const std::string record = readFile(path + ".unread");
        EXPECT_EQ(record.substr(0, 2), "2 ") << record;
        EXPECT_TRUE(namesIn(folder, ".unreadable").empty()) << ::testing::PrintToString(namesIn(folder, ""));
    }
    EXPECT_TRUE(rereadRefused) << "the re-read was never refused alone";
}

// The launch count is written whole or not at all: a launch whose record cannot be written (a full
// disk) is not counted, the last count stays, and no empty record is left; one whose record is
// named but whose folder cannot be flushed is counted, and says the count may not outlive a power cut. The record is the
// program's own: one that cannot be read (a bad sector under it, for good) is written anew, the
// count starting again, so that a page of the store failing beside it still ends in a give-up that
// saves, at the third launch counted.
TEST_F(GiveUpTest, ALaunchCountThatCannotBeWrittenStaysAndOneThatCannotBeReadIsWrittenAnew) {
    lay({{"UserDefault.sqlite", whole}});
    const size_t page = pageSizeOf(whole);
    const size_t bad = leaves[leaves.size() / 2];
    enum Record { Counted, NotWritten, Unflushed, NotRead };
    const struct {
        Record record;
        const char* count;  // the count on the disk after the launch, "" when given up
    } launches[] = {{Counted, "1"}, {NotWritten, "1"}, {Unflushed, "2"}, {NotRead, "1"}, {Counted, "2"}, {Counted, ""}};
    FaultVfs vfs;
    vfs.breakFile(path, sqlite3_int64((bad - 1) * page), sqlite3_int64(bad * page));
    for (size_t n = 0; n < sizeof launches / sizeof launches[0]; ++n) {
        SCOPED_TRACE("launch " + std::to_string(n + 1));
        vfs.arm(FaultVfs::Plan());
        vfs.setFull(launches[n].record == NotWritten);
        if (launches[n].record == NotRead) vfs.breakFile(path + ".unread", 0, 4096);
        vfs.onFolderChange([&](const char* call, const char* from) {
            if (launches[n].record == Unflushed && std::strcmp(call, "rename") == 0 && from == path + ".unread.fresh") {
                vfs.failFolderSyncs(1);
            }
            return true;
        });
        std::unique_ptr<VXPreferencesStore> store;
        const std::vector<std::string> log = launch(&store);
        logLinesOf([&] { store.reset(); });
        vfs.onFolderChange(nullptr);
        EXPECT_EQ(contains(log, "(this launch is not counted yet: "), launches[n].record == NotWritten) << joined(log);
        EXPECT_EQ(contains(log, "(counted, but cannot flush its folder "), launches[n].record == Unflushed) << joined(log);
        EXPECT_EQ(contains(log, "(counted from one again, as its record " + path + ".unread cannot be read: "),
                  launches[n].record == NotRead)
            << joined(log);
        const std::string record = readFile(path + ".unread");
        EXPECT_EQ(record.substr(0, record.find(' ')), launches[n].count) << record;
        EXPECT_TRUE(namesIn(folder, ".unread.").empty()) << ::testing::PrintToString(namesIn(folder, ""));
        EXPECT_EQ(namesIn(folder, ".unreadable").empty(), launches[n].count[0] != 0) << joined(log);
    }
}

// A launch that reads the store whole ends the count of launches that could not; a removal of the
// count that fails is tried again within the run, so that a later run of failing launches counts
// from one and no give-up comes before its bound.
TEST_F(GiveUpTest, ACountThatCannotBeClearedAtOnceIsClearedWithinTheRun) {
    lay({{"UserDefault.sqlite", whole}});
    launchesBeforeTheBound(leaves[leaves.size() / 2]);
    ASSERT_EQ(readFile(path + ".unread").substr(0, 2), std::to_string(kBound - 1) + " ");
    FaultVfs vfs;
    int refused = 0;
    vfs.onFolderChange([&](const char* call, const char* at) {
        return !(std::strcmp(call, "unlink") == 0 && at == path + ".unread" && refused++ == 0);
    });
    std::unique_ptr<VXPreferencesStore> store;
    const std::vector<std::string> log = launch(&store);
    EXPECT_EQ(refused, 1) << joined(log);
    EXPECT_TRUE(store->flush());
    EXPECT_EQ(namesIn(folder, ".unread"), std::vector<std::string>());
    logLinesOf([&] { store.reset(); });
}

// A run that writes nothing has no later write to carry its count: one whose naming failed is
// written again as the store ends, so the disk holds this launch's count, not the last one's; the
// launch's line says the count is tried again, not that the launch is not counted.
TEST_F(GiveUpTest, ACountWhoseWriteFailsIsWrittenAsTheStoreEnds) {
    lay({{"UserDefault.sqlite", whole}});
    const size_t page = pageSizeOf(whole), bad = leaves[leaves.size() / 2];
    FaultVfs vfs;
    vfs.breakFile(path, sqlite3_int64((bad - 1) * page), sqlite3_int64(bad * page));
    // Refused while the run plays, allowed at its end.
    bool refusing = true;
    int refused = 0;
    vfs.onFolderChange([&](const char* call, const char* at) {
        return !(refusing && std::strcmp(call, "rename") == 0 && std::strstr(at, ".unread") && ++refused);
    });
    std::unique_ptr<VXPreferencesStore> store;
    const std::vector<std::string> log = launch(&store);
    EXPECT_GE(refused, 1) << joined(log);
    EXPECT_TRUE(contains(log, "(this launch is not counted yet: cannot name " + path + ".unread: ")) << joined(log);
    EXPECT_TRUE(contains(log, "; its count is tried again within the run, and the launch goes uncounted only if no try "
                              "writes it)"))
        << joined(log);
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(namesIn(folder, ".unread"), std::vector<std::string>());
    refusing = false;
    logLinesOf([&] { store.reset(); });
    EXPECT_EQ(readFile(path + ".unread").substr(0, 2), "1 ");
}

// A count whose write fails at a launch (its naming refused, its flush failing, or only the write
// of the launch's second count) is not taken for written: the launch writes it again before it
// ends, so that the disk holds this launch's counts and the files failing at every launch are given
// up at the third, neither earlier nor later.
TEST_F(GiveUpTest, ACountWhoseWriteFailsIsWrittenAgainAndTheGiveUpKeepsItsLaunch) {
    const size_t page = pageSizeOf(whole), bad = leaves[leaves.size() / 2];
    const std::string record = path + ".unread";
    const std::vector<std::string> copies = {"UserDefault.sqlite.corrupt-20240101-000000",
                                             "UserDefault.sqlite.corrupt-20240102-000000"};
    const struct {
        const char* name;
        bool copies;  // two copies aside fail, the store beside them whole; else the store fails
        long naming;  // the naming of the count refused at the second launch (0: none)
        bool flush;   // ... or the first flush of that launch failing
    } rows[] = {{"its naming refused once", false, 1, false},
                {"its flush failing once", false, 0, true},
                {"the second count's naming refused once", true, 2, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<std::string> failing = {"UserDefault.sqlite"};
        if (row.copies) {
            lay({{"UserDefault.sqlite", whole}, {copies[0], whole}, {copies[1], whole}});
            failing = copies;
        } else {
            lay({{"UserDefault.sqlite", whole}});
        }
        for (int n = 1; n <= kBound; ++n) {
            SCOPED_TRACE("launch " + std::to_string(n));
            FaultVfs vfs;
            for (const std::string& name : failing) {
                vfs.breakFile(folder + name, sqlite3_int64((bad - 1) * page), sqlite3_int64(bad * page));
            }
            long namings = 0;
            vfs.onFolderChange([&](const char* call, const char* from) {
                return !(n == 2 && std::strcmp(call, "rename") == 0 && from == record + ".fresh" && ++namings == row.naming);
            });
            if (n == 2 && row.flush) vfs.failSyncs(1);
            std::unique_ptr<VXPreferencesStore> store;
            const std::vector<std::string> log = launch(&store);
            logLinesOf([&] { store.reset(); });
            vfs.onFolderChange(nullptr);
            if (n == 2) {
                EXPECT_TRUE(contains(log, "this launch is not counted yet: ")) << "the fault met the count's write";
            }
            EXPECT_EQ(namesIn(folder, ".unreadable").size(), n == kBound ? failing.size() : 0u) << joined(log);
            if (n == kBound) continue;
            std::map<std::string, vexa::VXPreferencesCount::Unread> counts;
            ASSERT_TRUE(vexa::VXPreferencesCount::read(readFile(record), &counts)) << joined(log);
            for (const std::string& name : failing) EXPECT_EQ(counts[name].launches, n) << name << joined(log);
        }
    }
}

// A launch that reads the store whole on a full disk, a copy aside failing beside it, cannot write
// its count (the copy's): the last launch's record, which counts the store, must not outlive it,
// or the store's next failing launch would be its third in a row and give it up.
TEST_F(GiveUpTest, AStoreReadWholeOnAFullDiskStartsItsCountAgain) {
    const size_t page = pageSizeOf(whole), bad = leaves[leaves.size() / 2];
    const std::string copy = path + ".corrupt-20240101-000000";
    lay({{"UserDefault.sqlite", whole}, {"UserDefault.sqlite.corrupt-20240101-000000", whole}});
    const struct {
        bool storeFails, full;
        const char* said;  // of the store, "" when it is read whole
    } launches[] = {{true, false, "for the next 2 launches"},
                    {true, false, "for the next launch"},
                    {false, true, ""},
                    {true, false, "for the next 2 launches"}};
    for (size_t n = 0; n < sizeof launches / sizeof launches[0]; ++n) {
        SCOPED_TRACE("launch " + std::to_string(n + 1));
        FaultVfs vfs;
        vfs.breakFile(copy, sqlite3_int64((bad - 1) * page), sqlite3_int64(bad * page));
        if (launches[n].storeFails) vfs.breakFile(path, sqlite3_int64((bad - 1) * page), sqlite3_int64(bad * page));
        vfs.setFull(launches[n].full);
        std::unique_ptr<VXPreferencesStore> store;
        const std::vector<std::string> log = launch(&store);
        logLinesOf([&] { store.reset(); });
        const std::string line = "cannot read preferences database " + path + " (";
        EXPECT_EQ(contains(log, line), launches[n].storeFails) << joined(log);
        for (const std::string& l : log) {
            if (l.find(line) == std::string::npos) continue;
            EXPECT_NE(l.find(launches[n].said), std::string::npos) << l;
        }
        EXPECT_EQ(contains(log, "(this launch is not counted yet: "), launches[n].full) << joined(log);
        EXPECT_TRUE(namesIn(folder, ".unreadable").empty()) << joined(log);
    }
}

}  // namespace

namespace {

// The launch count is the program's own record: one that is no record of its own (a folder in its
// place, a count no launch could have written, a damaged one, one whose sum is wrong) is moved
// aside or written anew, the count starting again at one, so that it neither holds a give-up back
// nor brings it forward: the store, a page of it failing, is given up at the third launch after,
// not before; and one the system refuses to read is said in the system's words.
TEST_F(GiveUpTest, ALaunchCountThatIsNoRecordOfTheProgramsNeitherHoldsNorBringsAGiveUp) {
    const size_t page = pageSizeOf(whole);
    const size_t bad = leaves[leaves.size() / 2];
    const std::string record = path + ".unread";
    struct Row {
        const char* name;
        std::function<void()> lay;
        const char* said;
    };
    const Row rows[] = {
        {"a folder", [&] { ASSERT_EQ(::mkdir(record.c_str(), 0755), 0); }, "was a directory: moved aside to "},
        {"a count no launch writes", [&] { writeFile(record, "999 0 UserDefault.sqlite\n"); }, "is damaged"},
        {"a negative count", [&] {
             std::map<std::string, vexa::VXPreferencesCount::Unread> counts;
             counts["UserDefault.sqlite"].launches = -5;
             writeFile(record, vexa::VXPreferencesCount::text(counts));
         }, "is damaged"},
        {"a record cut short", [&] { writeFile(record, "2 0 UserDefault.sqlite\nsum 12"); }, "is damaged"},
        // Right in shape, the count in range: only its sum tells it is no count this program wrote.
        {"a wrong sum", [&] {
             std::map<std::string, vexa::VXPreferencesCount::Unread> counts;
             counts["UserDefault.sqlite"].launches = 2;
             const std::string text = vexa::VXPreferencesCount::text(counts);
             const size_t sum = text.rfind("sum ") + 4;
             writeFile(record, text.substr(0, sum) + std::to_string(std::stoul(text.substr(sum)) ^ 1) + "\n");
         }, "is damaged"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        lay({{"UserDefault.sqlite", whole}});
        ::rmdir(record.c_str());
        row.lay();
        for (int n = 1; n <= kBound; ++n) {
            SCOPED_TRACE("launch " + std::to_string(n));
            FaultVfs vfs;
            vfs.breakFile(path, sqlite3_int64((bad - 1) * page), sqlite3_int64(bad * page));
            std::unique_ptr<VXPreferencesStore> store;
            const std::vector<std::string> log = launch(&store);
            logLinesOf([&] { store.reset(); });
            EXPECT_EQ(contains(log, "counted from one again, as "), n == 1) << joined(log);
            if (n == 1) {
                EXPECT_TRUE(contains(log, row.said)) << joined(log);
            }
            EXPECT_EQ(contains(log, ": given up with what it still holds ("), n == kBound) << joined(log);
        }
        for (const std::string& name : namesIn(folder, ".unread.corrupt-")) ::rmdir((folder + name).c_str());
    }

    SCOPED_TRACE("a record the system refuses to read");
    lay({{"UserDefault.sqlite", whole}});
    launchesBeforeTheBound(bad);
    FaultVfs vfs;
    vfs.breakFile(path, sqlite3_int64((bad - 1) * page), sqlite3_int64(bad * page));
    vfs.breakFile(record, 0, 4096, -1, EACCES);
    std::unique_ptr<VXPreferencesStore> store;
    const std::vector<std::string> log = launch(&store);
    logLinesOf([&] { store.reset(); });
    EXPECT_TRUE(contains(log, "cannot be read: " + record + ": Permission denied, refused by the system")) << joined(log);
    EXPECT_FALSE(contains(log, "unable to open database file")) << joined(log);
}

}  // namespace

namespace {

// A launch that reads a file whole starts its count again, even a launch that writes nothing: a
// copy aside failing at two launches, then read whole at a launch whose store the system refuses,
// then failing again, is at its first launch of a new count, not given up.
TEST_F(GiveUpTest, ALaunchThatReadsAFileWholeStartsItsCountAgainEvenWritingNothing) {
    const size_t page = pageSizeOf(whole);
    const size_t bad = leaves[leaves.size() / 2];
    const std::string copy = folder + "UserDefault.sqlite.corrupt-20240101-000000";
    const std::string mine = ownStore();
    lay({{"UserDefault.sqlite", mine}, {"UserDefault.sqlite.corrupt-20240101-000000", whole}});
    const struct {
        bool copyFails, storeRefused;
        const char* said;
    } launches[] = {{true, false, "for the next 2 launches"},
                    {true, false, "for the next launch"},
                    {false, true, "until it may be read"},
                    {true, false, "for the next 2 launches"}};
    for (size_t n = 0; n < sizeof launches / sizeof launches[0]; ++n) {
        SCOPED_TRACE("launch " + std::to_string(n + 1));
        FaultVfs vfs;
        if (launches[n].copyFails) vfs.breakFile(copy, sqlite3_int64((bad - 1) * page), sqlite3_int64(bad * page));
        if (launches[n].storeRefused) vfs.breakFile(path, 0, sqlite3_int64(mine.size()), -1, EACCES);
        std::unique_ptr<VXPreferencesStore> store;
        const std::vector<std::string> log = launch(&store);
        logLinesOf([&] { store.reset(); });
        EXPECT_TRUE(contains(log, launches[n].said)) << joined(log);
        EXPECT_TRUE(namesIn(folder, ".unreadable").empty()) << ::testing::PrintToString(namesIn(folder, ""));
    }
}

}  // namespace
