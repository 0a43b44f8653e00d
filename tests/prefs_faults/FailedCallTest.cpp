// A call that failed is not an answer: a read, a look at a file or a listing of the folder that
// fails on a failing disk says nothing about the file. No such failure moves a file aside, skips
// one, or lets a launch write over values it could not read; one that does not pass is given up,
// with what the file still holds, at the third launch in a row, and the store saves from then on.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "FaultVfs.h"
#include "PrefsSupport.h"
#include "StoreFixture.h"
#include "platform/linux/preferences/VXPreferencesRescue.h"
#include "platform/linux/VXRunLoop.h"

using namespace prefstest;
using vexa::VXPreferencesStore;

namespace {

// Launches a failure that does not pass is tried at, the last of them giving it up.
const int kBound = 3;

class FailedCallTest : public StoreFixture {
protected:
    // The lines of a launch on the folder as it lies, a change, and its exit.
    std::string aChangedRun() {
        std::unique_ptr<VXPreferencesStore> store;
        std::vector<std::string> log = launch(&store);
        const std::vector<std::string> later = logLinesOf([&] {
            store->setInteger("Changed", 1);
            store.reset();
        });
        log.insert(log.end(), later.begin(), later.end());
        return joined(log);
    }

    // No line names a reason the system did not give.
    static void expectNoOtherReason(const std::string& all) {
        for (const char* other : {"No such file", "Not a directory", "no regular file", "is a directory",
                                  "Invalid argument", "malformed", "could not be read whole"}) {
            EXPECT_EQ(all.find(other), std::string::npos) << other << "\n" << all;
        }
    }

    // The values the page scan still finds in `db` with its page `lost` unreadable.
    Values readableWithout(const std::string& db, size_t lost) {
        std::string image = db;
        zeroPage(&image, lost);
        Values found;
        for (const auto& row : vexa::VXPreferencesRescue::scan(image, "")) {
            found[row.key] = row.isText ? text(row.text) : integer(row.integer);
        }
        return found;
    }

};


// Each row: launches on a failing disk, then a clean one that must find every value the disk can
// still give. Before the bound a launch plays on what it can read, in memory, and leaves the store
// and its log as they are; from the bound on it saves.
TEST_F(FailedCallTest, AFailedCallIsNotAnAnswer) {
    std::string file, wal;
    ASSERT_NO_FATAL_FAILURE(withCommittedLog("UPDATE prefs SET value = 424242 WHERE key = 'GoldNumber';", &file, &wal));
    const std::map<std::string, std::string> cut = ownCopyCutShort(file, wal, false);
    const std::string ready = cut.at("UserDefault.sqlite.ready");
    Values newer = values;
    newer["GoldNumber"] = integer(500);
    const size_t page = pageSizeOf(whole);
    const size_t bad = leaves[leaves.size() / 2];
    const Values readable = readableWithout(whole, bad);
    ASSERT_LT(readable.size(), values.size());
    ASSERT_GT(readable.size(), values.size() / 2);
    const std::string copy = path + ".corrupt-20240101-000000";

    Values otherValues = playerValues(30);
    otherValues["GoldNumber"] = integer(999);
    const std::string stray = anotherStore("elsewhere", otherValues);

    // Another folder's store under the new copy's name, whose values win over the store's own.
    Values mixed = values;
    for (const auto& v : otherValues) mixed[v.first] = v.second;
    auto badPage = [&](FaultVfs& vfs) { vfs.breakFile(path, sqlite3_int64((bad - 1) * page), sqlite3_int64(bad * page)); };
    auto readyFirstPage = [&](FaultVfs& vfs) { vfs.breakFile(path + ".ready", 0, sqlite3_int64(page)); };
    auto readyLstat = [&](FaultVfs& vfs) { vfs.failLooks("lstat", ".ready", -1); };
    struct Row {
        const char* name;
        std::map<std::string, std::string> laid;
        std::function<void(FaultVfs&)> fault;
        int launches;         // on the failing disk
        int savesFrom;        // the first launch that saves (0: each keeps its changes in memory)
        Values during, after;  // what a launch before the bound plays on; what the clean one finds
        std::string said;     // in the first launch's lines
        std::string kept;     // the name a file given up or kept aside ends up under, "" for none
        std::string keptBytes;
    };
    const std::string cannotTell = "whether " + path + ".ready is the store's own new copy cannot be told (";
    const Row rows[] = {
        {"a later page of the store fails at every read, 3 launches", {{"UserDefault.sqlite", whole}}, badPage, 3, kBound,
         readable, readable, "cannot read preferences database " + path + " (", ".unreadable", whole},
        {"the same page fails twice, then reads", {{"UserDefault.sqlite", whole}}, badPage, 2, 0, readable, values,
         "Input/output error", "", ""},
        {"a stat of a copy aside fails for one launch", {{"UserDefault.sqlite", ""}, {copy.substr(folder.size()), whole}},
         [&](FaultVfs& vfs) { vfs.failLooks("stat", ".corrupt-20240101-000000", 1); }, 1, 0, Values(), values,
         "the copy aside " + copy + " cannot be read (cannot look at it: Input/output error, which may pass)", "",
         ""},
        {"an lstat of the new copy fails for one launch", cut, readyLstat, 1, 0, newer, newer,
         cannotTell + "cannot look at it: Input/output error, which may pass): this run plays on the", "", ""},
        {"an lstat of the new copy fails for 3 launches", cut, readyLstat, 3, kBound, newer, newer, cannotTell,
         ".ready.unreadable", ready},
        {"the new copy's first page fails for one launch", cut, readyFirstPage, 1, 0, newer, newer,
         cannotTell + "cannot read " + path + ".ready: Input/output error; the values on 1 page of it could not be read, "
                      "which may pass)",
         "", ""},
        {"the new copy's first page fails for 3 launches", cut, readyFirstPage, 3, kBound, newer, newer, cannotTell,
         ".ready.unreadable", ready},
        {"the new copy's first page fails for 5 launches", cut, readyFirstPage, 5, kBound, newer, newer, cannotTell,
         ".ready.unreadable", ready},
        // The copy is given up only once the store is read: until the store's own bound, two launches
        // later, the copy stays, its values in memory.
        {"the new copy's first page and a later page of the store fail for 5 launches", cut,
         [&](FaultVfs& vfs) {
             readyFirstPage(vfs);
             badPage(vfs);
         },
         5, kBound + 2, newer, newer, cannotTell, ".ready.unreadable", ready},
        // Its mark never read, the copy may be another store's: the store is kept aside before it goes.
        {"another store's new copy whose first page fails for 3 launches",
         {{"UserDefault.sqlite", whole}, {"UserDefault.sqlite.ready", stray}}, readyFirstPage, 3, kBound, mixed, mixed,
         cannotTell, ".corrupt-", whole},
        {"the store's header fails once beside another store's new copy",
         {{"UserDefault.sqlite", whole}, {"UserDefault.sqlite.ready", stray}},
         [&](FaultVfs& vfs) { vfs.breakFile(path, 0, 100); }, 1, 1, Values(), otherValues,
         "is judged as beside a damaged store, by its form alone, and the store is kept aside as " + path + ".corrupt-",
         ".corrupt-", whole},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        lay(row.laid);
        Values saved = row.after;
        for (int n = 1; n <= row.launches; ++n) {
            SCOPED_TRACE("launch " + std::to_string(n));
            const std::map<std::string, std::string> before = files();
            FaultVfs vfs;
            row.fault(vfs);
            std::unique_ptr<VXPreferencesStore> store;
            std::vector<std::string> log = launch(&store);
            const std::string key = "Launch" + std::to_string(n);
            const bool saves = row.savesFrom && n >= row.savesFrom;
            if (!saves) {
                EXPECT_FALSE(store->isRead()) << joined(log);
                EXPECT_EQ(held(store.get(), keysOf(row.during)), row.during) << joined(log);
            }
            const std::vector<std::string> later = logLinesOf([&] {
                store->setInteger(key.c_str(), n);
                EXPECT_EQ(store->flush(), saves);
                store.reset();
            });
            log.insert(log.end(), later.begin(), later.end());
            const std::string all = joined(log);
            EXPECT_EQ(all.find("malformed"), std::string::npos) << all;
            EXPECT_EQ(all.find("lost at exit"), std::string::npos) << all;
            if (n == 1) {
                EXPECT_NE(all.find(row.said), std::string::npos) << all;
            }
            if (saves) {
                saved[key] = integer(n);
                continue;
            }
            // Before the bound: nothing moved, nothing written over what the launch could not read.
            const std::map<std::string, std::string> now = files();
            for (const char* name : {"UserDefault.sqlite", "UserDefault.sqlite-wal"}) {
                if (!before.count(name) || before.at(name).empty()) continue;
                EXPECT_TRUE(now.count(name) && now.at(name) == before.at(name)) << name;
            }
            EXPECT_TRUE(namesIn(folder, ".unreadable").empty());
        }
        std::unique_ptr<VXPreferencesStore> store;
        const std::vector<std::string> log = launch(&store);
        EXPECT_TRUE(store->isPersistent()) << joined(log);
        EXPECT_EQ(held(store.get(), keysOf(saved)), saved) << joined(log);
        logLinesOf([&] { store.reset(); });
        EXPECT_EQ(files().count("UserDefault.sqlite.unread"), 0u) << "no launch count is left behind";
        if (row.kept.empty()) {
            EXPECT_TRUE(namesIn(folder, ".unreadable").empty());
            continue;
        }
        // Given up or kept aside, never deleted.
        const std::vector<std::string> kept = namesIn(folder, row.kept);
        EXPECT_EQ(std::count_if(kept.begin(), kept.end(), [&](const std::string& name) {
                      return readFile(folder + name) == row.keptBytes;
                  }),
                  1)
            << ::testing::PrintToString(namesIn(folder, ""));
    }
}

// The same by counts: every look the store takes at its files and folder in a launch (an lstat, a
// stat, a listing) fails in turn, once, with an I/O error, on a folder holding the store's own new
// copy cut short, an empty store beside a copy aside, and a store with commits in its log. Whatever
// the launch then does, it neither loses nor undoes a value: it plays in memory or saves, and the
// next launch finds every value, and every value the faulty one reported saved; nothing is set
// aside but an old store judged by its form alone, kept whole.
TEST_F(FailedCallTest, AFailedLookAtAnyPointIsNotAnAnswer) {
    std::string file, wal;
    ASSERT_NO_FATAL_FAILURE(withCommittedLog("UPDATE prefs SET value = 424242 WHERE key = 'GoldNumber';", &file, &wal));
    const std::map<std::string, std::string> cut = ownCopyCutShort(file, wal, false);
    Values newer = values, logged = values;
    newer["GoldNumber"] = integer(500);
    logged["GoldNumber"] = integer(424242);
    struct Layout {
        const char* name;
        std::map<std::string, std::string> laid;
        const Values* held;
    };
    const Layout layouts[] = {
        {"the store's own new copy, its switch cut short", cut, &newer},
        {"an empty store beside a copy aside", {{"UserDefault.sqlite", ""}, {"UserDefault.sqlite.corrupt-20240101-000000", whole}},
         &values},
        {"a store with commits in its log", {{"UserDefault.sqlite", file}, {"UserDefault.sqlite-wal", wal}}, &logged},
    };
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        FaultVfs vfs;
        lay(layout.laid);
        vfs.failLooks("", "", 0);
        logLinesOf([&] { VXPreferencesStore clean(path); });
        const long looks = vfs.looksSeen();
        ASSERT_GT(looks, 5);
        for (long at = 1; at <= looks; ++at) {
            SCOPED_TRACE("look " + std::to_string(at));
            lay(layout.laid);
            vfs.failLooks("", "", 1, at - 1);
            std::unique_ptr<VXPreferencesStore> store;
            std::vector<std::string> log = launch(&store);
            bool saved = false;
            log.push_back(vfs.failedPath());
            const std::vector<std::string> later = logLinesOf([&] {
                store->setInteger("Faulty", at);
                saved = store->flush();
                store.reset();
            });
            log.insert(log.end(), later.begin(), later.end());
            vfs.failLooks("", "", 0);
            const std::string old = readFile(path);
            std::unique_ptr<VXPreferencesStore> again;
            launch(&again);
            EXPECT_EQ(held(again.get(), keysOf(*layout.held)), *layout.held) << joined(log);
            int64_t faulty = 0;
            if (saved) {
                EXPECT_TRUE(again->getInteger("Faulty", &faulty) && faulty == at) << joined(log);
            }
            logLinesOf([&] { again.reset(); });
            for (const std::string& name : namesIn(folder, ".corrupt-2")) {
                if (name.find("20240101") != std::string::npos) continue;
                const bool isLog = name.size() > 4 && name.compare(name.size() - 4, 4, "-wal") == 0;
                const std::string was = isLog ? "UserDefault.sqlite-wal" : "UserDefault.sqlite";
                EXPECT_TRUE(layout.laid.count(was) && readFile(folder + name) == layout.laid.at(was)) << name << joined(log);
            }
        }
    }
}

// The old log cannot be removed, so the store's own new copy cannot be put in place: the run plays
// on the copy's values, and its changes go into a new copy, whole, that waits for the switch as the
// first did. They are saved there: the exit calls nothing lost, and the launch that can remove the
// log takes them. A copy that already holds every value is not written again: only its switch is
// tried.
TEST_F(FailedCallTest, ChangesInANewCopyThatWaitsForItsSwitchAreNotCalledLost) {
    std::string file, wal;
    ASSERT_NO_FATAL_FAILURE(withCommittedLog("UPDATE prefs SET value = 424242 WHERE key = 'GoldNumber';", &file, &wal));
    lay(ownCopyCutShort(file, wal, false));
    Values newer = values;
    newer["GoldNumber"] = integer(500);
    {
        FaultVfs vfs;
        long copies = 0;
        vfs.onFolderChange([&](const char* call, const char* from) {
            copies += std::strcmp(call, "rename") == 0 && from == path + ".fresh";
            return !(std::strcmp(call, "unlink") == 0 && from == path + "-wal");
        });
        std::unique_ptr<VXPreferencesStore> store;
        const std::vector<std::string> log = launch(&store);
        EXPECT_NE(joined(log).find("holds the newest values but cannot be put in place"), std::string::npos) << joined(log);
        std::vector<std::string> later = logLinesOf([&] {
            EXPECT_FALSE(store->flush()) << "not in place";
            EXPECT_EQ(copies, 0) << "the copy found holds every value";
            store->setInteger("Changed", 1);
            EXPECT_FALSE(store->flush());
            EXPECT_EQ(copies, 1);
            EXPECT_FALSE(store->flush());
            EXPECT_EQ(copies, 1) << "nothing new to write";
            store.reset();
        });
        EXPECT_EQ(joined(later).find("lost at exit"), std::string::npos) << joined(later);
        EXPECT_EQ(copies, 1);
    }
    newer["Changed"] = integer(1);
    std::unique_ptr<VXPreferencesStore> store;
    const std::vector<std::string> log = launch(&store);
    EXPECT_NE(joined(log).find("is now the store"), std::string::npos) << joined(log);
    EXPECT_EQ(held(store.get(), keysOf(newer)), newer);
}

// A new copy this user may not read (left by a run under sudo) is a lasting cause: named with its
// owner, its mode and the command that gives it back, never set aside nor given up, however many
// launches meet it; each plays on the store's values in memory and writes nothing. Given back, the
// next launch takes it. Run as another user than root when the tests run as root.
TEST_F(FailedCallTest, ANewCopyThisUserMayNotReadIsNamedAndWaits) {
    std::string file, wal;
    ASSERT_NO_FATAL_FAILURE(withCommittedLog("UPDATE prefs SET value = 424242 WHERE key = 'GoldNumber';", &file, &wal));
    const std::map<std::string, std::string> own = ownCopyCutShort(file, wal);
    lay(own);
    const bool root = geteuid() == 0;
    ASSERT_NO_FATAL_FAILURE(forAnotherUser({path}, path + ".ready"));
    // The store as the switch cut short left it: its log, with 424242, removed first.
    const Values stored = values;
    for (int n = 1; n <= kBound + 1; ++n) {
        SCOPED_TRACE("launch " + std::to_string(n));
        std::vector<std::string> log;
        EXPECT_EQ(inChild(true, [&] {
            VXPreferencesStore store(path);
            if (store.isRead()) return 11;
            return held(&store, keysOf(stored)) == stored ? 0 : 12;
        }, &log), 0) << joined(log);
        const std::string all = joined(log);
        const std::string said = root ? path + ".ready belongs to root (uid 0) with mode 0600 and cannot be read by this "
                                               "user (uid 65534): give it back with `sudo chown 65534 " + path + ".ready`"
                                      : path + ".ready belongs to ";
        EXPECT_NE(all.find("whether " + path + ".ready is the store's own new copy cannot be "
                           "told (" + said),
                  std::string::npos)
            << all;
        EXPECT_EQ(all.find("may pass"), std::string::npos) << all;
        for (const auto& f : own) EXPECT_EQ(readFile(folder + f.first), f.second) << f.first;
    }
    if (root) {
        ASSERT_EQ(::chown((path + ".ready").c_str(), 65534, 65534), 0);
    }
    ::chmod((path + ".ready").c_str(), 0600);
    Values newer = values;
    newer["GoldNumber"] = integer(500);
    std::vector<std::string> log;
    EXPECT_EQ(inChild(true, [&] {
        VXPreferencesStore store(path);
        return held(&store, keysOf(newer)) == newer ? 0 : 12;
    }, &log), 0) << joined(log);
}

}  // namespace

namespace {

// The reason a line gives is the one the system gave, and the verdict follows it: a look at the
// data folder, at the store, its log or its new copy, and an open for writing of the store or its
// log, each failing with an I/O error (which may pass) or on a read-only disk (which lasts until
// someone acts).
TEST_F(FailedCallTest, TheReasonShownIsTheReasonTheSystemGave) {
    std::string file, wal;
    ASSERT_NO_FATAL_FAILURE(withCommittedLog("UPDATE prefs SET value = 424242 WHERE key = 'GoldNumber';", &file, &wal));
    const std::map<std::string, std::string> cut = ownCopyCutShort(file, wal, false);
    const std::map<std::string, std::string> store{{"UserDefault.sqlite", whole}};
    const std::map<std::string, std::string> logged{{"UserDefault.sqlite", file}, {"UserDefault.sqlite-wal", wal}};
    const std::string dir = folder.substr(0, folder.size() - 1);
    const std::string passing = "; changes are saved once it opens";
    const std::string lasting = "cannot be written (";
    struct Row {
        const char* name;
        std::map<std::string, std::string> laid;
        std::function<void(FaultVfs&, int err)> fault;
        std::string said;     // then the system's words for the errno
        std::string passes;   // the verdict, when it may pass
        std::string lasts;    // ... and when it lasts
    };
    const Row rows[] = {
        {"a stat of the data folder", store, [](FaultVfs& vfs, int err) { vfs.failLooks("stat", "/data", -1, 0, err); },
         "cannot look at folder " + dir + ": ", passing, lasting},
        {"an fstat of the store", store,
         [](FaultVfs& vfs, int err) { vfs.failLooks("fstat", "UserDefault.sqlite", 1, 0, err); },
         path + ": cannot look at it: ", passing, lasting},
        {"an fstat of its log", logged, [](FaultVfs& vfs, int err) { vfs.failLooks("fstat", "-wal", 1, 0, err); },
         path + "-wal: cannot look at it: ", passing, lasting},
        {"an fstat of its new copy", cut, [](FaultVfs& vfs, int err) { vfs.failLooks("fstat", ".ready", 1, 0, err); },
         path + ".ready carries the store's mark but cannot be read whole (unable to open database file (",
         ", which may pass)", "until the file named may be read"},
        {"an open of the store for writing", store,
         [](FaultVfs& vfs, int err) { vfs.failOpenAt(1, "UserDefault.sqlite", err); }, path + " opened only for reading (",
         "though this user may write it: a passing failure", lasting},
        {"an open of its log for writing", logged, [](FaultVfs& vfs, int err) { vfs.failOpenAt(1, "-wal", err); },
         "its log " + path + "-wal opened only for reading (", "though this user may write it: a passing failure", lasting},
    };
    for (const Row& row : rows) {
        for (const int err : {EIO, EROFS}) {
            SCOPED_TRACE(std::string(row.name) + ", " + std::strerror(err));
            lay(row.laid);
            FaultVfs vfs;
            row.fault(vfs, err);
            const std::string all = aChangedRun();
            EXPECT_NE(all.find(row.said + std::strerror(err)), std::string::npos) << all;
            EXPECT_NE(all.find(err == EIO ? row.passes : row.lasts), std::string::npos) << all;
            EXPECT_EQ(all.find(err == EIO ? row.lasts : row.passes), std::string::npos) << all;
            expectNoOtherReason(all);
        }
    }
}

// Every look at the log of a launch (before it is made, and at every other step) failing once, with
// an I/O error or on a read-only disk: no line names another reason.
TEST_F(FailedCallTest, EveryLookAtTheLogGivesTheSystemsReason) {
    lay({{"UserDefault.sqlite", whole}});
    FaultVfs vfs;
    vfs.failLooks("lstat", "-wal", 0);
    logLinesOf([&] { VXPreferencesStore clean(path); });
    const long looks = vfs.looksSeen();
    ASSERT_GT(looks, 1);
    for (const int err : {EIO, EROFS}) {
        for (long skip = 0; skip < looks; ++skip) {
            SCOPED_TRACE(std::string(std::strerror(err)) + ", look " + std::to_string(skip + 1));
            lay({{"UserDefault.sqlite", whole}});
            vfs.failLooks("lstat", "-wal", 1, skip, err);
            expectNoOtherReason(aChangedRun());
        }
    }
}

// A data folder whose path the system will never take is one line about the folder: nothing else
// is looked for, and the run keeps its values in memory.
TEST_F(FailedCallTest, APathTooLongIsOneLineAboutTheFolder) {
    std::string deep = folder;
    while (deep.size() < 4200) deep += std::string(200, 'd') + "/";
    std::vector<std::string> log;
    std::unique_ptr<VXPreferencesStore> store;
    log = logLinesOf([&] {
        store.reset(new VXPreferencesStore(deep + "UserDefault.sqlite"));
        store->setInteger("GoldNumber", 5);
        store.reset();
    });
    ASSERT_EQ(log.size(), 1u) << joined(log);
    EXPECT_NE(log[0].find("preferences are kept in memory for this run only (the data folder " +
                          deep.substr(0, deep.size() - 1) + " cannot be used: File name too long)"),
              std::string::npos)
        << log[0];
}

// A new copy that cannot be put in place for a folder this user may not write: the folder is named
// with its owner, its mode and the command that gives it back, as it is without a new copy. Run
// as another user than root when the tests run as root.
TEST_F(FailedCallTest, AReadOnlyFolderWithANewCopyIsNamed) {
    std::string file, wal;
    ASSERT_NO_FATAL_FAILURE(withCommittedLog("UPDATE prefs SET value = 424242 WHERE key = 'GoldNumber';", &file, &wal));
    const std::map<std::string, std::string> cut = ownCopyCutShort(file, wal, false);
    lay(cut);
    std::vector<std::string> theirs;
    for (const auto& f : cut) theirs.push_back(folder + f.first);
    ASSERT_NO_FATAL_FAILURE(forAnotherUser(theirs, dirs.root() + "template.sqlite"));
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    std::vector<std::string> log;
    EXPECT_EQ(inChild(true, [&] {
        VXPreferencesStore store(path);
        return store.isRead() && !store.isPersistent() ? 0 : 11;
    }, &log), 0) << joined(log);
    ::chmod(folder.c_str(), 0755);
    const std::string all = joined(log);
    EXPECT_NE(all.find("holds the newest values but cannot be put in place"), std::string::npos) << all;
    EXPECT_NE(all.find("the data folder " + folder.substr(0, folder.size() - 1) + " belongs to "), std::string::npos)
        << all;
    EXPECT_NE(all.find("with mode 0555 and cannot be written by this user"), std::string::npos) << all;
}

}  // namespace
