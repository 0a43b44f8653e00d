// What a store does after a flush that failed (of its log, its file or its folder): the next
// flush that answers true has put a new file on the disk, which a power cut keeps; what it says
// about it; and a change that meets no memory halfway.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <new>

#include "FaultVfs.h"
#include "PrefsSupport.h"
#include "VXAllocationFailure.h"
#include "VXTempDirs.h"
#include "platform/linux/VXRunLoop.h"

using namespace prefstest;
using vexa::VXPreferencesStore;
using vexa::testkit::AllocationFailure;

namespace {

class StoreFolderTest : public vexa::testkit::TempDirTest {
protected:
    void SetUp() override {
        folder = dirs.mkdirs("data");
        path = folder + "UserDefault.sqlite";
    }

    void clearFolder() {
        if (DIR* d = ::opendir(folder.c_str())) {
            while (const dirent* e = ::readdir(d)) {
                if (e->d_name[0] != '.') ::unlink((folder + e->d_name).c_str());
            }
            ::closedir(d);
        }
    }

    // A returning player's store, on the disk, no log beside it.
    void lay() {
        VXPreferencesStore first(path);
        ASSERT_TRUE(first.setInteger("GoldNumber", 100));
        ASSERT_TRUE(first.flush());
    }

    std::string folder, path;
};

class DurabilityTest : public StoreFolderTest {
protected:
    void SetUp() override {
        StoreFolderTest::SetUp();
        vfs.watchFolder(folder);
    }

    // The power goes with `store` open; what the next launch reads of `keys`.
    Values afterPowerCut(std::unique_ptr<VXPreferencesStore> store, const std::vector<std::string>& keys) {
        vfs.cutPowerNow();
        logLinesOf([&] { store.reset(); });
        vfs.heal();
        VXPreferencesStore again(path);
        EXPECT_TRUE(again.isPersistent());
        return held(&again, keys);
    }

    enum NextLaunch { Finishes, CannotRemoveTheLog, ReadOnlyFolder };

    // A launch that cannot finish a switch cut short: the old log cannot be removed (an I/O error
    // that passes within the run), or the data folder is read-only (in a child, as another user when
    // the tests run as root, the folder and its files that user's). It reads `keys`, sets
    // GoldNumber 300 and a key of its own, and flushes: what it read, and whether it said the
    // changes were saved. While the switch waits, nothing is saved.
    void launchUnableToSwitch(NextLaunch next, const std::vector<std::string>& keys, Values* read, bool* saved) {
        auto run = [&](Values* got) {
            VXPreferencesStore store(path);
            *got = held(&store, keys);
            store.setInteger("GoldNumber", 300);
            store.setInteger("Launch2", 1);
            return store.flush();
        };
        if (next == CannotRemoveTheLog) {
            bool failing = true;
            vfs.onFolderChange([this, &failing](const char* call, const char* file) {
                const bool removal = std::strcmp(call, "unlink") == 0 || std::strcmp(call, "delete") == 0;
                return !(failing && removal && file == path + "-wal");
            });
            const bool waiting = exists(path + ".ready");
            logLinesOf([&] {
                VXPreferencesStore store(path);
                *read = held(&store, keys);
                store.setInteger("GoldNumber", 300);
                store.setInteger("Launch2", 1);
                EXPECT_NE(store.flush(), waiting) << "saved while a switch waits";
                failing = false;
                *saved = store.flush();
                EXPECT_TRUE(*saved) << "saved once the switch is done";
            });
            vfs.onFolderChange(nullptr);
            return;
        }
        const bool root = ::geteuid() == 0;
        ASSERT_EQ(::chmod(dirs.root().c_str(), 0755), 0);
        if (root) {
            for (const auto& f : filesIn(folder)) ASSERT_EQ(::chown((folder + f.first).c_str(), 65534, 65534), 0);
            ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
        }
        ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
        // What it read comes back as the exit status: 1 the old values, 2 the new, 3 anything else;
        // 4 more when it said its changes were saved.
        std::fflush(stdout);
        const pid_t child = ::fork();
        if (child == 0) {
            if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) _exit(100);
            Values got;
            bool ok = false;
            logLinesOf([&] { ok = run(&got); });
            _exit((got == oldValues ? 1 : got == newValues ? 2 : 3) + (ok ? 4 : 0));
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::chmod(folder.c_str(), 0755);
        ASSERT_TRUE(WIFEXITED(status));
        const int code = WEXITSTATUS(status);
        ASSERT_TRUE(code >= 1 && code <= 7 && code != 4) << code;
        *read = (code & 3) == 1 ? oldValues : (code & 3) == 2 ? newValues : Values{{"GoldNumber", text("neither")}};
        *saved = code & 4;
    }

    // Each file in `folder` (the store's own, all regular), with what it holds.
    static std::map<std::string, std::string> filesIn(const std::string& folder) {
        std::map<std::string, std::string> files;
        if (DIR* d = ::opendir(folder.c_str())) {
            while (const dirent* e = ::readdir(d)) {
                if (e->d_name[0] != '.') files[e->d_name] = readFile(folder + e->d_name);
            }
            ::closedir(d);
        }
        return files;
    }

    FaultVfs vfs;
    Values oldValues, newValues;  // the values of the store before the switch, and of the new file
};

// Without the fault VFS, whose own allocations must not throw through SQLite.
typedef StoreFolderTest MemoryTest;

// The log's sync fails once (and then, in one case, the folder's, as the new file is put in place):
// flush() answers false until a new file holds every value, then true, and a power cut keeps them.
// Appending to the log after its failed sync lost them (the pages the failed sync dropped still
// read back, so the later sync succeeds, and recovery stops at the first frame lost).
TEST_F(DurabilityTest, AValueFlushedAfterAFailedFlushSurvivesAPowerCut) {
    struct Case {
        const char* name;
        long sync;           // the sync that fails (the first is the folder's, for the new log's name)
        int folderFailures;  // ... and then those of the folder
        int falseFlushes;    // flushes that answer false
    };
    const Case cases[] = {
        {"the sync of the new log's header fails", 2, 0, 0},
        {"the log's sync at the flush fails", 3, 0, 1},
        {"the log's sync, then the folder's fail", 3, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearFolder();
        lay();
        FaultVfs::Plan logSync;
        logSync.op = FaultVfs::Sync;
        logSync.at = c.sync;
        logSync.rc = SQLITE_IOERR_FSYNC;
        logSync.sysErrno = EIO;
        vfs.arm(logSync);
        std::unique_ptr<VXPreferencesStore> store(new VXPreferencesStore(path));
        Values set{{"GoldNumber", integer(250)}};
        for (int i = 0; i < 30; ++i) set["Text" + std::to_string(i)] = text(std::string(200, char('a' + i % 26)));
        std::vector<std::string> log = logLinesOf([&] {
            for (const auto& v : set) put(store.get(), v.first, v.second);
            vfs.failFolderSyncs(c.folderFailures);
            for (int i = 0; i < c.falseFlushes; ++i) EXPECT_FALSE(store->flush()) << "flush " << i + 1;
            EXPECT_TRUE(store->flush());
        });
        EXPECT_TRUE(vfs.fired());
        EXPECT_GE(vfs.folderSyncs(), 1);
        EXPECT_FALSE(exists(path + ".fresh"));
        EXPECT_EQ(afterPowerCut(std::move(store), keysOf(set)), set);
        // Said once; then, when that was before the values were saved, that they are.
        EXPECT_EQ(log.size(), c.falseFlushes > 0 ? 2u : 1u);
        if (log.empty()) continue;
        EXPECT_NE(log[0].find("cannot save preferences to " + path + ": "), std::string::npos) << log[0];
        EXPECT_NE(log[0].find("31 values"), std::string::npos) << log[0];
        EXPECT_NE(log.back().find(" again"), std::string::npos) << log.back();
    }
}

// The folder's flush that makes a new log's name durable fails (SQLite's own ignores it): nothing
// that flush() vouched for may then hang on that name. Each flush that answers true holds after a
// power cut, and the failure is said once (mended by the flush that met it: a new file).
TEST_F(DurabilityTest, AFailedFolderFlushOfANewLogIsAFailedFlush) {
    lay();
    vfs.arm(FaultVfs::Plan());
    vfs.failFolderSyncs(1);
    std::unique_ptr<VXPreferencesStore> store(new VXPreferencesStore(path));
    const Values set{{"GoldNumber", integer(250)}, {"Marker", integer(1)}};
    std::vector<bool> flushed;
    const std::vector<std::string> log = logLinesOf([&] {
        put(store.get(), "GoldNumber", integer(250));
        flushed.push_back(store->flush());
        put(store.get(), "Marker", integer(1));
        flushed.push_back(store->flush());
    });
    EXPECT_TRUE(flushed.back());
    EXPECT_EQ(afterPowerCut(std::move(store), keysOf(set)), set);
    ASSERT_EQ(log.size(), 1u) << ::testing::PrintToString(log);
    EXPECT_NE(log[0].find("cannot save preferences to " + path + ": cannot flush the data folder for its log: "
                          "Input/output error; saved again since (1 value had waited)"),
              std::string::npos)
        << log[0];
}

// The new file's switch into the store's place after a failed flush, stopped at each of its changes
// to the folder, by a kill (the names stay as they are) or a power cut (they go back to the last
// folder sync): the next launch finds no damage and reads either what was acknowledged before or
// every value of the rewrite, never a mix (laid over the new file, the old log would damage it).
// When that launch cannot finish the switch (it cannot remove the old log, or the data folder is
// read-only), it reads the new file's values and saves nothing a later switch would undo, until the
// switch is done: the two launches after it read what it read, with its changes if it said they
// were saved, never older.
TEST_F(DurabilityTest, AKillOrPowerCutAtEachStepOfTheSwitchLeavesOneWholeStore) {
    // Enough values over enough pages that the old log, laid over the new file, would cover a part.
    Values before{{"GoldNumber", integer(100)}};
    for (int i = 0; i < 300; ++i) before["Fill" + std::to_string(1000 + i)] = text(std::string(40, char('a' + i % 26)));
    Values after = before;
    after["GoldNumber"] = integer(250);
    for (int i = 0; i < 10; ++i) after["Text" + std::to_string(i)] = text(std::string(300, char('a' + i)));
    oldValues = before;
    newValues = after;
    std::vector<std::string> keys = keysOf(after);
    keys.push_back("Launch2");
    for (bool kill : {true, false}) {
        bool finished = false;
        for (int stopAt = 1; !finished && stopAt < 20; ++stopAt) {
            SCOPED_TRACE(std::string(kill ? "a kill" : "a power cut") + " at folder change " + std::to_string(stopAt));
            clearFolder();
            {
                // Laid in the reverse of the order a new file is written in, so their pages differ.
                VXPreferencesStore first(path);
                for (auto v = before.rbegin(); v != before.rend(); ++v) ASSERT_TRUE(put(&first, v->first, v->second));
                ASSERT_TRUE(first.flush());
            }
            FaultVfs::Plan logSync;
            logSync.op = FaultVfs::Sync;
            logSync.at = 3;  // after the folder's and the new log's header's
            logSync.rc = SQLITE_IOERR_FSYNC;
            logSync.sysErrno = EIO;
            vfs.arm(logSync);
            // The store's whole run; with a kill, in a child that the kill ends where it stands.
            auto switching = [&] {
                int changes = 0, code = 0;
                bool counting = false, stopped = false;
                std::unique_ptr<VXPreferencesStore> store;
                vfs.onFolderChange([&](const char*, const char*) {
                    if (!counting || stopped || ++changes < stopAt) return !stopped;
                    if (kill) _exit(42);
                    stopped = true;
                    vfs.cutPowerNow();
                    return false;
                });
                logLinesOf([&] {
                    store.reset(new VXPreferencesStore(path));
                    for (const auto& v : after) {
                        if (before.count(v.first) == 0 || before.at(v.first) != v.second) put(store.get(), v.first, v.second);
                    }
                    if (store->flush()) {
                        code = 3;  // the failed sync is not reported
                        return;
                    }
                    counting = true;
                    store->flush();
                    store.reset();
                });
                store.reset();
                vfs.onFolderChange(nullptr);
                return code ? code : stopped ? 42 : vfs.fired() ? 0 : 4;
            };
            int code = 0;
            if (kill) {
                const pid_t child = ::fork();
                if (child == 0) _exit(switching());
                int status = 0;
                ASSERT_EQ(::waitpid(child, &status, 0), child);
                ASSERT_TRUE(WIFEXITED(status));
                code = WEXITSTATUS(status);
            } else {
                code = switching();
            }
            ASSERT_TRUE(code == 0 || code == 42) << code;
            finished = code == 0;
            vfs.heal();
            EXPECT_TRUE(asideNames(folder).empty()) << "nothing found damaged";
            const std::map<std::string, std::string> left = filesIn(folder);
            for (NextLaunch next : {Finishes, CannotRemoveTheLog, ReadOnlyFolder}) {
                // A read-only folder (a process as another user) where a switch waits, the case it is about.
                if (next == ReadOnlyFolder && !left.count("UserDefault.sqlite.ready")) continue;
                SCOPED_TRACE(next == Finishes ? "the next launch finishes the switch"
                                              : next == CannotRemoveTheLog ? "the next launch cannot remove the old log"
                                                                           : "the next launch finds the folder read-only");
                clearFolder();
                for (const auto& f : left) writeFile(folder + f.first, f.second);
                vfs.arm(FaultVfs::Plan());
                Values read, changed;
                bool saved = false;
                if (next == Finishes) {
                    VXPreferencesStore again(path);
                    read = changed = held(&again, keys);
                } else {
                    ASSERT_NO_FATAL_FAILURE(launchUnableToSwitch(next, keys, &read, &saved));
                    changed = read;
                    changed["GoldNumber"] = integer(300);
                    changed["Launch2"] = integer(1);
                }
                EXPECT_TRUE(read == before || read == after) << "GoldNumber " << (read.count("GoldNumber") ? read.at("GoldNumber") : "none")
                                                             << ", " << read.size() << " values";
                // Two launches in all after the one cut short, and two after one that could not switch.
                for (int launchNo = 1; launchNo <= (next == Finishes ? 1 : 2); ++launchNo) {
                    VXPreferencesStore again(path);
                    const Values got = held(&again, keys);
                    EXPECT_TRUE(got == changed || (!saved && got == read))
                        << launchNo << ": GoldNumber " << (got.count("GoldNumber") ? got.at("GoldNumber") : "none") << " of "
                        << got.size() << " values, after a launch that read " << read.at("GoldNumber") << " of "
                        << read.size() << (saved ? " and saved 300" : " and saved nothing");
                }
                EXPECT_TRUE(asideNames(folder).empty()) << "nothing found damaged";
            }
        }
        EXPECT_TRUE(finished) << "the switch ends within the changes counted";
    }
}

// A change refused and then accepted within one frame, at the exit: one line says so (with a
// failed flush at the exit too, the usual pair), and the clean exit leaves no log behind.
TEST_F(DurabilityTest, ARefusalMendedWithinTheFrameIsSaidOnceAndTheExitLeavesNoLog) {
    for (bool flushFails : {false, true}) {
        SCOPED_TRACE(flushFails ? "one failed write, one failed flush at the exit" : "one failed write");
        clearFolder();
        lay();
        FaultVfs::Plan write;
        write.op = FaultVfs::Write;
        write.at = 1;
        write.rc = SQLITE_IOERR_WRITE;
        write.sysErrno = EIO;
        FaultVfs::Plan sync = write;
        sync.op = FaultVfs::Sync;
        sync.rc = SQLITE_IOERR_FSYNC;
        vfs.arm(write, flushFails ? sync : FaultVfs::Plan());
        std::unique_ptr<VXPreferencesStore> store(new VXPreferencesStore(path));
        const std::vector<std::string> log = logLinesOf([&] {
            EXPECT_FALSE(store->setInteger("GoldNumber", 250));
            store.reset();
        });
        EXPECT_TRUE(vfs.fired());
        ASSERT_EQ(log.size(), flushFails ? 2u : 1u);
        EXPECT_NE(log[0].find("cannot save preferences to " + path + ": "), std::string::npos) << log[0];
        EXPECT_NE(log[0].find("1 value"), std::string::npos) << log[0];
        if (flushFails) {
            EXPECT_NE(log[1].find("saved to " + path + " again"), std::string::npos) << log[1];
        }
        EXPECT_FALSE(exists(path + "-wal"));
        vfs.heal();
        VXPreferencesStore again(path);
        EXPECT_EQ(held(&again, {"GoldNumber"}), (Values{{"GoldNumber", integer(250)}}));
    }
}

// A flush that never succeeds in a run: its values are in the file, not confirmed on the disk. The
// exit says so, not that they were lost, and the next launch reads them; after a power cut, only
// what was flushed before.
TEST_F(DurabilityTest, ValuesTheDiskNeverConfirmedAreSaidNotFlushed) {
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "the power fails" : "the next launch");
        clearFolder();
        lay();
        vfs.arm(FaultVfs::Plan());
        std::unique_ptr<VXPreferencesStore> store(new VXPreferencesStore(path));
        // A log the run flushed once already, then a disk that confirms nothing more.
        ASSERT_TRUE(store->setInteger("GoldNumber", 200));
        ASSERT_TRUE(store->flush());
        vfs.failSyncs(1 << 30);
        const std::vector<std::string> log = logLinesOf([&] {
            EXPECT_TRUE(store->setInteger("GoldNumber", 250));
            EXPECT_FALSE(store->flush());
            if (cut) vfs.cutPowerNow();
            store.reset();
        });
        const std::string all = ::testing::PrintToString(log);
        if (!cut) {
            EXPECT_NE(all.find("preferences not flushed at exit: 1 value is in " + path + ", but the disk did not confirm "
                               "them ("),
                      std::string::npos)
                << all;
            EXPECT_EQ(all.find("lost at exit"), std::string::npos) << all;
        }
        vfs.heal();
        VXPreferencesStore again(path);
        EXPECT_EQ(held(&again, {"GoldNumber"}), (Values{{"GoldNumber", integer(cut ? 200 : 250)}}));
    }
}

// flush() answers whether the values are on the disk: never for a store kept in memory.
TEST_F(DurabilityTest, AStoreInMemoryNeverSaysItFlushed) {
    VXPreferencesStore memory("");
    EXPECT_TRUE(memory.setInteger("GoldNumber", 5));
    EXPECT_FALSE(memory.flush());
}

// No memory at any allocation of a change: what the game reads afterwards is what the next launch
// reads, so no value is held that is never saved.
TEST_F(MemoryTest, AChangeThatRunsOutOfMemoryLeavesNothingUnsaved) {
    struct Case {
        const char* name;
        std::function<void(VXPreferencesStore*)> change;
    };
    const Case cases[] = {
        {"a new value of a key", [](VXPreferencesStore* s) { s->setInteger("GoldNumber", 250); }},
        {"a new key, with a long name", [](VXPreferencesStore* s) { s->setInteger("Pet3_Attribute_3_Level_Max", 7); }},
        {"a text", [](VXPreferencesStore* s) { s->setText("GoldNumber", std::string(300, 'x')); }},
        {"a removal", [](VXPreferencesStore* s) { s->remove("GoldNumber"); }},
        {"a deferred value", [](VXPreferencesStore* s) { s->deferInteger("Pet3_Attribute_3_Level_Max", 9); }},
    };
    const std::vector<std::string> keys{"GoldNumber", "Pet3_Attribute_3_Level_Max"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool done = false;
        for (long n = 1; !done && n < 200; ++n) {
            SCOPED_TRACE("allocation " + std::to_string(n));
            clearFolder();
            lay();
            std::unique_ptr<VXPreferencesStore> store(new VXPreferencesStore(path));
            logLinesOf([&] {
                try {
                    const auto failure = AllocationFailure::nthOfThisThread(n);
                    c.change(store.get());
                    done = failure.pending();
                } catch (const std::bad_alloc&) {
                }
            });
            const Values read = held(store.get(), keys);
            logLinesOf([&] {
                EXPECT_TRUE(store->flush());
                store.reset();
            });
            VXPreferencesStore again(path);
            ASSERT_EQ(held(&again, keys), read);
        }
        EXPECT_TRUE(done);
    }
}

}  // namespace
