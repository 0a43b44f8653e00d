// What a kill, a power cut or a failed call leaves in the data folder, and what the store makes of
// it: a switch cut short before its new copy is named leaves the store no second name once the next
// launch is done.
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

using namespace prefstest;
using vexa::VXPreferencesStore;

namespace {

const int kBound = vexa::VXPreferencesMoves::kCopyLaunches;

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

}  // namespace
