// What a kill, a power cut or a failed call leaves in the data folder, and what the store makes of
// it: a switch cut short before its new copy is named leaves the store no second name once the next
// launch is done, nor does one that stops there; a new copy of which nothing could be read is never
// given up; a file the store could not create is named with the system's reason; a launch count
// cut short is removed; a move by renames that had not begun is finished.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FaultVfs.h"
#include "PrefsSupport.h"
#include "StoreFixture.h"
#include "platform/linux/preferences/VXPreferencesCount.h"

using namespace prefstest;
using vexa::VXPreferencesStore;

namespace {

const int kBound = vexa::VXPreferencesCount::kBound;

class MendsTest : public StoreFixture {
protected:
    // Names in the folder, but the store's and its log's own, that are the store's file or its log.
    std::vector<std::string> secondNames() {
        struct stat file, log, st;
        const bool fileThere = ::lstat(path.c_str(), &file) == 0;
        const bool logThere = ::lstat((path + "-wal").c_str(), &log) == 0;
        std::vector<std::string> names;
        for (const std::string& name : namesIn(folder, "UserDefault.sqlite")) {
            if (name == "UserDefault.sqlite" || name == "UserDefault.sqlite-wal") continue;
            if (::lstat((folder + name).c_str(), &st) != 0) continue;
            if ((fileThere && st.st_ino == file.st_ino) || (logThere && st.st_ino == log.st_ino)) names.push_back(name);
        }
        return names;
    }

    // No file in the folder but the store and its log holds `set` (a text set since).
    void expectInTheStoreAlone(const std::string& set) {
        for (const std::string& name : namesIn(folder, "UserDefault.sqlite")) {
            if (name == "UserDefault.sqlite" || name == "UserDefault.sqlite-wal") continue;
            EXPECT_TRUE(readFile(folder + name).find(set) == std::string::npos) << name << " holds a later set";
        }
    }

    // Every one of `all` in `store`, the first one lost or changed named.
    static void expectAll(VXPreferencesStore* store, const Values& all) {
        const Values got = held(store, keysOf(all));
        for (const auto& v : all) {
            if (got.count(v.first) && got.at(v.first) == v.second) continue;
            ADD_FAILURE() << all.size() - got.size() << " of " << all.size() << " values missing; " << v.first << ": "
                          << (got.count(v.first) ? got.at(v.first) : "none") << " for " << v.second;
            return;
        }
    }

    // The bytes of a leaf in the middle of the store's table, failing at every read.
    void breakALeaf(FaultVfs* vfs) {
        const size_t page = pageSizeOf(whole), bad = leaves[leaves.size() / 2];
        vfs->breakFile(path, sqlite3_int64((bad - 1) * page), sqlite3_int64(bad * page));
    }

    // A launch and its exit, as `kill` says: in a child that a folder change may end where it
    // stands (exit code 42), or here; its log lines.
    std::vector<std::string> launchAndExit(bool kill, int* code) {
        auto run = [this] {
            { VXPreferencesStore store(path); }
            return 0;
        };
        std::vector<std::string> log;
        if (kill) {
            *code = inChild(false, run, &log);
        } else {
            log = logLinesOf([&] { *code = run(); });
        }
        return log;
    }
};

// A give-up's switch stopped once its links are made and flushed, as its new copy is named, by a
// kill or a power cut: the store's file (and its log) then also stands under the name the give-up
// kept it as, and no ready copy finishes that switch. The launches after it, the disk mended, leave
// the store no second name, write nothing into a file kept aside, and lose no value.
TEST_F(MendsTest, ASwitchCutShortBeforeItsCopyIsNamedLeavesTheStoreNoSecondName) {
    std::string file, wal;
    ASSERT_NO_FATAL_FAILURE(withCommittedLog("INSERT INTO prefs VALUES('FromTheLog', 'yes');", &file, &wal));
    Values all = values;
    all["FromTheLog"] = text("yes");
    const std::map<std::string, std::string> alone{{"UserDefault.sqlite", whole}};
    const std::map<std::string, std::string> logged{{"UserDefault.sqlite", file}, {"UserDefault.sqlite-wal", wal}};
    const struct {
        const char* name;
        std::map<std::string, std::string> laid;
        Values held;
        bool kill;  // else a power cut
    } rows[] = {{"the store alone, a kill", alone, values, true},
                {"the store with its log, a kill", logged, all, true},
                {"the store with its log, a power cut", logged, all, false}};
    const std::string marker = "set once the disk is mended";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        lay(row.laid);
        {
            FaultVfs vfs;
            vfs.watchFolder(folder);
            breakALeaf(&vfs);
            int code = 0;
            for (int n = 1; n < kBound; ++n) launchAndExit(false, &code);
            vfs.arm(FaultVfs::Plan());
            bool cut = false;
            vfs.onFolderChange([&](const char* call, const char* from) {
                if (cut) return false;
                if (std::strcmp(call, "rename") != 0 || from != path + ".fresh") return true;
                if (row.kill) _exit(42);
                cut = true;
                vfs.cutPowerNow();
                return false;
            });
            const std::vector<std::string> log = launchAndExit(row.kill, &code);
            vfs.onFolderChange(nullptr);
            vfs.heal();
            ASSERT_TRUE(row.kill ? code == 42 : cut) << joined(log);
        }
        // The links made before the copy is named: of the file, and of its log.
        ASSERT_EQ(secondNames().size(), row.laid.size()) << ::testing::PrintToString(namesIn(folder, ""));
        for (int n = 1; n <= 2; ++n) {
            SCOPED_TRACE("mended launch " + std::to_string(n));
            std::unique_ptr<VXPreferencesStore> store;
            const std::vector<std::string> log = launch(&store);
            EXPECT_TRUE(store->isPersistent()) << joined(log);
            EXPECT_TRUE(secondNames().empty()) << ::testing::PrintToString(namesIn(folder, "")) << joined(log);
            expectAll(store.get(), row.held);
            if (n == 1) {
                EXPECT_TRUE(store->setText("Mended", marker));
                EXPECT_TRUE(store->flush());
            } else {
                EXPECT_EQ(held(store.get(), {"Mended"}), (Values{{"Mended", text(marker)}}));
            }
            logLinesOf([&] { store.reset(); });
            expectInTheStoreAlone(marker);
        }
    }
}

// A stray file under the new copy's name (an empty one) beside a store that a switch cut short also
// named as a file kept aside: set aside or left where it is (its rename refused), it never replaces
// the store, so that name goes, and what the run sets lands in the store alone.
TEST_F(MendsTest, AStrayFileUnderTheReadyNameLeavesTheStoreNoSecondName) {
    const std::string marker = "set beside a stray copy";
    for (const bool setAside : {true, false}) {
        SCOPED_TRACE(setAside ? "the stray file set aside" : "the stray file left where it is");
        lay({{"UserDefault.sqlite", whole}, {"UserDefault.sqlite.ready", ""}});
        ASSERT_EQ(::link(path.c_str(), (path + ".corrupt-20250101-000000.unreadable").c_str()), 0);
        std::vector<std::string> log;
        {
            FaultVfs vfs;
            vfs.onFolderChange([&](const char* call, const char* from) {
                errno = EIO;
                return setAside || !(std::strcmp(call, "rename") == 0 && from == path + ".ready");
            });
            std::unique_ptr<VXPreferencesStore> store;
            log = launch(&store);
            EXPECT_TRUE(store->isPersistent()) << joined(log);
            const std::vector<std::string> later = logLinesOf([&] {
                EXPECT_TRUE(store->setText("Mended", marker));
                EXPECT_TRUE(store->flush());
                store.reset();
            });
            log.insert(log.end(), later.begin(), later.end());
        }
        EXPECT_EQ(::access((path + ".ready").c_str(), F_OK) != 0, setAside) << joined(log);
        EXPECT_TRUE(secondNames().empty()) << ::testing::PrintToString(namesIn(folder, "")) << joined(log);
        expectInTheStoreAlone(marker);
        std::unique_ptr<VXPreferencesStore> store;
        launch(&store);
        expectAll(store.get(), values);
        EXPECT_EQ(held(store.get(), {"Mended"}), (Values{{"Mended", text(marker)}}));
        logLinesOf([&] { store.reset(); });
    }
}

// A switch that stops after it made its links (its log's link refused, the folder's flushes failing
// from them on, the new copy's naming refused) removes them again: the folder it leaves holds the
// store under its own names only, and the next launch, the disk mended, keeps the damaged store
// aside and saves every value.
TEST_F(MendsTest, ASwitchStoppedAfterItsLinksLeavesNoSecondName) {
    std::string file, wal;
    ASSERT_NO_FATAL_FAILURE(withCommittedLog("INSERT INTO prefs VALUES('FromTheLog', 'yes');", &file, &wal));
    Values all = values;
    all["FromTheLog"] = text("yes");
    file[3] = 'X';  // the header's magic: SQLite refuses the file, the page scan reads it with its log
    struct Row {
        const char* name;
        std::function<bool(FaultVfs&, const std::string& call, const std::string& from)> change;
    };
    const Row rows[] = {
        {"its log's link refused",
         [this](FaultVfs&, const std::string& call, const std::string& from) {
             errno = EIO;
             return !(call == "link" && from == path + "-wal");
         }},
        {"the folder's flushes failing from its links on",
         [](FaultVfs& vfs, const std::string& call, const std::string&) {
             if (call == "link") vfs.failFolderSyncs(1 << 30);
             return true;
         }},
        {"the new copy's naming refused",
         [this](FaultVfs&, const std::string& call, const std::string& from) {
             errno = EIO;
             return !(call == "rename" && from == path + ".fresh");
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        lay({{"UserDefault.sqlite", file}, {"UserDefault.sqlite-wal", wal}});
        std::vector<std::string> log;
        {
            FaultVfs vfs;
            int links = 0;
            vfs.onFolderChange([&](const char* call, const char* from) {
                links += std::strcmp(call, "link") == 0;
                return row.change(vfs, call, from);
            });
            std::unique_ptr<VXPreferencesStore> store;
            log = launch(&store);
            const std::vector<std::string> later = logLinesOf([&] { store.reset(); });
            log.insert(log.end(), later.begin(), later.end());
            ASSERT_GT(links, 0) << joined(log);
        }
        EXPECT_NE(joined(log).find("; a new store cannot be written ("), std::string::npos) << joined(log);
        EXPECT_TRUE(secondNames().empty()) << ::testing::PrintToString(namesIn(folder, "")) << joined(log);
        EXPECT_TRUE(asideNames(folder).empty()) << ::testing::PrintToString(namesIn(folder, ""));
        std::unique_ptr<VXPreferencesStore> store;
        launch(&store);
        EXPECT_TRUE(store->isPersistent());
        expectAll(store.get(), all);
        logLinesOf([&] { store.reset(); });
        EXPECT_EQ(asideNames(folder).size(), 2u) << "the damaged store and its log"
                                                 << ::testing::PrintToString(namesIn(folder, ""));
    }
}

// A new copy of the store's of which nothing can be read (every open of it failing with an I/O
// error) is never given up, however many launches in a row cannot tell it: nothing is counted or
// written, and the first launch that can read it takes its values.
TEST_F(MendsTest, ANewCopyOfWhichNothingCouldBeReadIsNeverGivenUp) {
    std::string file, wal;
    ASSERT_NO_FATAL_FAILURE(withCommittedLog("UPDATE prefs SET value = 424242 WHERE key = 'GoldNumber';", &file, &wal));
    const std::map<std::string, std::string> cut = ownCopyCutShort(file, wal);
    Values newer = values;
    newer["GoldNumber"] = integer(500);
    lay(cut);
    for (int n = 1; n <= kBound + 1; ++n) {
        SCOPED_TRACE("launch " + std::to_string(n));
        std::vector<std::string> log;
        {
            FaultVfs vfs;
            vfs.breakFile(path + ".ready", -1, 0);
            std::unique_ptr<VXPreferencesStore> store;
            log = launch(&store);
            EXPECT_FALSE(store->isRead());
            const std::vector<std::string> later = logLinesOf([&] {
                store->setInteger("GoldNumber", n);
                store.reset();
            });
            log.insert(log.end(), later.begin(), later.end());
        }
        EXPECT_NE(joined(log).find(".ready is the store's own new copy cannot be told ("), std::string::npos)
            << joined(log);
        EXPECT_TRUE(files() == cut) << "nothing counted or written: " << ::testing::PrintToString(namesIn(folder, ""))
                                    << joined(log);
    }
    std::unique_ptr<VXPreferencesStore> store;
    launch(&store);
    EXPECT_TRUE(store->isPersistent());
    expectAll(store.get(), newer);
    logLinesOf([&] { store.reset(); });
    EXPECT_TRUE(namesIn(folder, ".unreadable").empty()) << ::testing::PrintToString(namesIn(folder, ""));
}

// A file the store could not create is named with the system's reason, not with that of the open
// for reading the system's own VFS tries next ("No such file or directory"): the launch count in a
// data folder this user may not write (as another user when the tests run as root), and the record
// of a move by renames (a disk without hard links) with no descriptor left.
TEST_F(MendsTest, AFileThatCannotBeCreatedIsNamedWithTheSystemsReason) {
    std::string file, wal;
    ASSERT_NO_FATAL_FAILURE(withCommittedLog("INSERT INTO prefs VALUES('FromTheLog', 'yes');", &file, &wal));
    file[3] = 'X';  // damaged: the switch keeps it aside
    struct Row {
        const char* name;
        std::map<std::string, std::string> laid;
        std::function<void(FaultVfs&)> fault;
        bool readOnlyFolder;
        std::string said;
    };
    const Row rows[] = {
        {"the launch count, in a folder this user may not write",
         {{"UserDefault.sqlite", whole}},
         [this](FaultVfs& vfs) { breakALeaf(&vfs); },
         true,
         "(this launch is not counted yet: cannot write " + path + ".unread.fresh: unable to open database file (" +
             std::strerror(EACCES) + "); its count is tried again within the run"},
        {"the record of a move by renames, with no descriptor left",
         {{"UserDefault.sqlite", file}, {"UserDefault.sqlite-wal", wal}},
         [](FaultVfs& vfs) {
             vfs.failOpenAt(1, ".move", EMFILE);
             vfs.onFolderChange([](const char* call, const char*) {
                 errno = EPERM;  // as a disk without hard links
                 return std::strcmp(call, "link") != 0;
             });
         },
         false,
         "a new store cannot be written (cannot record the move: cannot write " + path +
             ".move: unable to open database file (" + std::strerror(EMFILE) + "))"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        lay(row.laid);
        FaultVfs vfs;
        row.fault(vfs);
        std::vector<std::string> log;
        if (row.readOnlyFolder) {
            // The folder root's (or, not running as root, this user's) and closed to writing.
            ASSERT_EQ(::chmod(dirs.root().c_str(), 0755), 0);
            ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
            EXPECT_EQ(inChild(true, [this] {
                { VXPreferencesStore store(path); }
                return 0;
            }, &log), 0) << joined(log);
            ::chmod(folder.c_str(), 0755);
        } else {
            std::unique_ptr<VXPreferencesStore> store;
            log = launch(&store);
            const std::vector<std::string> later = logLinesOf([&] { store.reset(); });
            log.insert(log.end(), later.begin(), later.end());
        }
        EXPECT_NE(joined(log).find(row.said), std::string::npos) << joined(log);
        EXPECT_TRUE(joined(log).find(std::strerror(ENOENT)) == std::string::npos) << joined(log);
    }
}

// A kill as the launch count is named, its new text whole beside it (".unread.fresh"): the next
// launch, the disk mended, removes that file.
TEST_F(MendsTest, ALaunchCountCutShortIsRemovedAtTheNextLaunch) {
    lay({{"UserDefault.sqlite", whole}});
    {
        FaultVfs vfs;
        breakALeaf(&vfs);
        vfs.onFolderChange([this](const char* call, const char* from) {
            if (std::strcmp(call, "rename") == 0 && from == path + ".unread.fresh") _exit(42);
            return true;
        });
        int code = 0;
        const std::vector<std::string> log = launchAndExit(true, &code);
        ASSERT_EQ(code, 42) << joined(log);
    }
    ASSERT_EQ(namesIn(folder, ".unread.fresh").size(), 1u) << ::testing::PrintToString(namesIn(folder, ""));
    std::unique_ptr<VXPreferencesStore> store;
    const std::vector<std::string> log = launch(&store);
    EXPECT_TRUE(store->isPersistent()) << joined(log);
    expectAll(store.get(), values);
    logLinesOf([&] { store.reset(); });
    EXPECT_TRUE(namesIn(folder, ".unread").empty()) << ::testing::PrintToString(namesIn(folder, ""));
}

// On a disk without hard links the switch keeps a damaged store by renames, behind a record of the
// move. A kill once the new copy is named, before anything moved, leaves the record, the new copy
// and the store where they were: the next launch makes the recorded move, so the damaged store is
// kept aside, and the new copy takes its place. (Damage past the header: a store whose mark cannot
// be read is kept aside by the launch's own judgement.)
TEST_F(MendsTest, AMoveByRenamesNotBegunIsMadeAtTheNextLaunch) {
    std::string damaged = whole;
    zeroPage(&damaged, leaves[1]);
    lay({{"UserDefault.sqlite", damaged}});
    FaultVfs vfs;
    bool kill = true;
    vfs.onFolderChange([&](const char* call, const char* from) {
        if (kill && std::strcmp(call, "rename") == 0 && from == path) _exit(42);
        errno = EPERM;  // as a disk without hard links
        return std::strcmp(call, "link") != 0;
    });
    int code = 0;
    const std::vector<std::string> killed = launchAndExit(true, &code);
    ASSERT_EQ(code, 42) << joined(killed);
    for (const char* name : {"UserDefault.sqlite.move", "UserDefault.sqlite.ready"}) {
        ASSERT_EQ(namesIn(folder, name).size(), 1u) << name << ::testing::PrintToString(namesIn(folder, ""));
    }
    kill = false;
    std::unique_ptr<VXPreferencesStore> store;
    const std::vector<std::string> log = launch(&store);
    EXPECT_TRUE(store->isPersistent()) << joined(log);
    EXPECT_GT(kept(store.get()), int(values.size()) / 2) << joined(log);
    logLinesOf([&] { store.reset(); });
    const std::vector<std::string> aside = asideNames(folder);
    ASSERT_EQ(aside.size(), 1u) << "the damaged store, kept" << ::testing::PrintToString(namesIn(folder, ""))
                                << joined(log);
    EXPECT_TRUE(readFile(folder + aside[0]) == damaged) << aside[0];
    EXPECT_TRUE(namesIn(folder, ".move").empty()) << ::testing::PrintToString(namesIn(folder, ""));
}

}  // namespace
