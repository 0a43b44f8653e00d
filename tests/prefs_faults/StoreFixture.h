// The fixture of the preferences store's damage and fault tests: a returning player's store (860
// values over several leaves of its table), a data folder to lay files in, and launches that must
// return.
#ifndef VEXA_TESTS_PREFS_FAULTS_STOREFIXTURE_H
#define VEXA_TESTS_PREFS_FAULTS_STOREFIXTURE_H

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "FaultVfs.h"
#include "PrefsSupport.h"
#include "VXTempDirs.h"
#include "platform/linux/preferences/VXPreferencesStore.h"

namespace prefstest {

// Generous: on a loaded machine under the sanitizers a launch takes a fraction of this; a launch
// blocked on a FIFO never returns at all.
constexpr double kNoHang = 20.0;

inline size_t pageSizeOf(const std::string& db) {
    const size_t size = size_t(static_cast<unsigned char>(db[16])) << 8 | static_cast<unsigned char>(db[17]);
    return size == 1 ? 65536 : size;
}
inline unsigned char pageType(const std::string& db, size_t n) { return static_cast<unsigned char>(db[(n - 1) * pageSizeOf(db)]); }
inline int cellsOn(const std::string& db, size_t n) {
    const size_t at = (n - 1) * pageSizeOf(db) + 3;
    return static_cast<unsigned char>(db[at]) << 8 | static_cast<unsigned char>(db[at + 1]);
}
inline void zeroPage(std::string* db, size_t n) {
    const size_t size = pageSizeOf(*db);
    db->replace((n - 1) * size, size, std::string(size, '\0'));
}
// Rows of the table on its pages (an index b-tree: interior pages hold rows too) among pages 1..last.
inline int rowsOnPages(const std::string& db, size_t last) {
    int rows = 0;
    for (size_t n = 2; n <= last; ++n) {
        if (pageType(db, n) == 0x0A || pageType(db, n) == 0x02) rows += cellsOn(db, n);
    }
    return rows;
}

// Runs `body` in a child process (as user 65534 when the tests run as root, whom permissions do not
// stop); its exit code, 0 for success, with the log lines it wrote.
inline int inChild(bool otherUser, std::function<int()> body, std::vector<std::string>* log) {
    std::fflush(stdout);
    int status = 0;
    *log = logLinesOf([&] {
        const pid_t pid = fork();
        if (pid == 0) {
            if (otherUser && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
            const int code = body();
            std::fflush(stdout);
            _exit(code);
        }
        waitpid(pid, &status, 0);
    });
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

class StoreFixture : public vexa::testkit::TempDirTest {
protected:
    void SetUp() override {
        values = playerValues(860);
        writeStore(dirs.root() + "template.sqlite", values);
        whole = readFile(dirs.root() + "template.sqlite");
        ASSERT_EQ(pageType(whole, 2), 0x02) << "the table's root is an interior page over its leaves";
        for (size_t n = 3; n * pageSizeOf(whole) <= whole.size(); ++n) {
            if (pageType(whole, n) == 0x0A) leaves.push_back(n);
        }
        ASSERT_GE(leaves.size(), 4u);
        folder = dirs.mkdirs("data");
        path = folder + "UserDefault.sqlite";
    }

    // The launch on whatever lies in the folder, on a thread of its own: its log lines, and
    // whether it returned at all.
    std::vector<std::string> launch(std::unique_ptr<vexa::VXPreferencesStore>* store) {
        bool returned = false;
        std::vector<std::string> lines = logLinesOf([&] {
            returned = returnsWithin(kNoHang, [this, store] { store->reset(new vexa::VXPreferencesStore(path)); });
        });
        EXPECT_TRUE(returned) << "start-up hung";
        if (!returned) std::_Exit(1);  // the launch still runs with this test's objects
        return lines;
    }

    // The next launch: the store closed first, as it holds its file while open.
    std::unique_ptr<vexa::VXPreferencesStore> relaunched(std::unique_ptr<vexa::VXPreferencesStore> old) {
        old.reset();
        return std::unique_ptr<vexa::VXPreferencesStore>(new vexa::VXPreferencesStore(path));
    }

    // The values a store holds of the fixture's, each checked to be the one written.
    int kept(vexa::VXPreferencesStore* store) {
        const Values got = held(store, keysOf(values));
        for (const auto& g : got) EXPECT_EQ(g.second.substr(0, 60), values[g.first].substr(0, 60)) << g.first;
        return static_cast<int>(got.size());
    }

    // A store of the player's own to lay beside copies aside, holding one value, "Mine" 1: the folder
    // emptied of the store's files, the store left at `path`, its bytes.
    std::string ownStore() {
        lay({});
        logLinesOf([&] {
            vexa::VXPreferencesStore store(path);
            store.setInteger("Mine", 1);
        });
        return readFile(path);
    }

    // A store of its own in the folder `where` (under the test's root) holding `theirs`, with an id
    // of its own: its bytes.
    std::string anotherStore(const std::string& where, const Values& theirs) {
        const std::string store = dirs.mkdirs(where) + "UserDefault.sqlite";
        writeStore(store, theirs);
        return readFile(store);
    }

    // The store's files in its folder, by name, with what they hold.
    std::map<std::string, std::string> files() {
        std::map<std::string, std::string> all;
        for (const std::string& name : namesIn(folder, "UserDefault.sqlite")) all[name] = readFile(folder + name);
        return all;
    }

    // No file of the store's in its folder: no store, log, copy or anything set aside.
    void clearStoreFiles() {
        for (const std::string& name : namesIn(folder, "UserDefault.sqlite")) std::remove((folder + name).c_str());
    }
    // The store's folder holding `files` (by name) and nothing else of the store's.
    void lay(const std::map<std::string, std::string>& files) {
        clearStoreFiles();
        for (const auto& f : files) writeFile(folder + f.first, f.second);
    }

    // The folder made ready for a run as another user (65534 when the tests run as root): the
    // folder and `theirs` given to that user, `unreadable` left root's with mode 0600 (mode 0 when
    // not root, whom the mode stops too).
    void forAnotherUser(const std::vector<std::string>& theirs, const std::string& unreadable) {
        const bool root = geteuid() == 0;
        ASSERT_EQ(::chmod(dirs.root().c_str(), 0755), 0);
        if (root) {
            ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
            for (const std::string& file : theirs) ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
        }
        ASSERT_EQ(::chmod(unreadable.c_str(), root ? 0600 : 0), 0);
    }

    // The fixture's store (or `base`) with a commit of `sql` in its log, as a killed run leaves it:
    // the file and its log's bytes.
    void withCommittedLog(const char* sql, std::string* file, std::string* wal, const std::string* base = nullptr) {
        writeFile(path, base ? *base : whole);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        const std::string all = std::string("PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;") + sql;
        ASSERT_EQ(sqlite3_exec(db, all.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        *file = readFile(path);
        *wal = readFile(path + "-wal");
        sqlite3_close(db);
        ASSERT_FALSE(wal->empty());
    }

    // The fixture's store with GoldNumber 424242 in its log, in a commit that grows the file, so
    // that the log holds a newer first page (the mark with it) too.
    void withGrowingLog(std::string* file, std::string* wal) {
        withCommittedLog("UPDATE prefs SET value = 424242 WHERE key = 'GoldNumber';"
                         "INSERT INTO prefs VALUES('Grown', printf('%.20000c', 'g'));",
                         file, wal);
    }

    // The files of the store on `file` and `wal` after a run whose flush failed and whose new copy,
    // written from memory with GoldNumber 500, could not be put in place (the rename refused where
    // a kill would stop it), the old log already removed, or (`logRemoved` false) the removal of
    // the old log refused: the store's own copy, its switch cut short.
    std::map<std::string, std::string> ownCopyCutShort(const std::string& file, const std::string& wal,
                                                       bool logRemoved = true) {
        lay({{"UserDefault.sqlite", file}, {"UserDefault.sqlite-wal", wal}});
        {
            FaultVfs vfs;
            vfs.onFolderChange([this, logRemoved](const char* call, const char* from) {
                if (!logRemoved) return !(std::strcmp(call, "unlink") == 0 && from == path + "-wal");
                return !(std::strcmp(call, "rename") == 0 && from == path + ".ready");
            });
            logLinesOf([&] {
                vexa::VXPreferencesStore store(path);
                vfs.failSyncs(1);
                store.setInteger("GoldNumber", 500);
                EXPECT_FALSE(store.flush());
                EXPECT_FALSE(store.flush()) << "the new copy is not in place";
            });
        }
        const std::map<std::string, std::string> laid = files();
        clearStoreFiles();
        EXPECT_EQ(laid.count("UserDefault.sqlite.ready"), 1u);
        EXPECT_EQ(laid.count("UserDefault.sqlite-wal"), logRemoved ? 0u : 1u) << "removed first";
        return laid;
    }

    Values values;
    std::string whole;
    std::vector<size_t> leaves;
    std::string folder, path;
};

}  // namespace prefstest

#endif  // VEXA_TESTS_PREFS_FAULTS_STOREFIXTURE_H
