// A store met damaged, replaced by an odd file, or unreadable: what the launch keeps (every value
// on an intact page), what it logs (one line naming the file and the reason), what it moves aside,
// and that it returns.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>

#include "FaultVfs.h"
#include "PrefsSupport.h"
#include "VXTempDirs.h"
#include "platform/linux/VXRunLoop.h"

using namespace prefstest;
using vexa::VXPreferencesStore;

namespace {

// Generous: on a loaded machine under the sanitizers a launch takes a fraction of this; a launch
// blocked on a FIFO never returns at all.
const double kNoHang = 20.0;

size_t pageSizeOf(const std::string& db) {
    const size_t size = size_t(static_cast<unsigned char>(db[16])) << 8 | static_cast<unsigned char>(db[17]);
    return size == 1 ? 65536 : size;
}
unsigned char pageType(const std::string& db, size_t n) { return static_cast<unsigned char>(db[(n - 1) * pageSizeOf(db)]); }
int cellsOn(const std::string& db, size_t n) {
    const size_t at = (n - 1) * pageSizeOf(db) + 3;
    return static_cast<unsigned char>(db[at]) << 8 | static_cast<unsigned char>(db[at + 1]);
}
void zeroPage(std::string* db, size_t n) {
    const size_t size = pageSizeOf(*db);
    db->replace((n - 1) * size, size, std::string(size, '\0'));
}
// Rows of the table on its pages (an index b-tree: interior pages hold rows too) among pages 1..last.
int rowsOnPages(const std::string& db, size_t last) {
    int rows = 0;
    for (size_t n = 2; n <= last; ++n) {
        if (pageType(db, n) == 0x0A || pageType(db, n) == 0x02) rows += cellsOn(db, n);
    }
    return rows;
}

class DamageTest : public vexa::testkit::TempDirTest {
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
    std::vector<std::string> launch(std::unique_ptr<VXPreferencesStore>* store) {
        bool returned = false;
        std::vector<std::string> lines = logLinesOf([&] {
            returned = returnsWithin(kNoHang, [this, store] { store->reset(new VXPreferencesStore(path)); });
        });
        EXPECT_TRUE(returned) << "start-up hung";
        if (!returned) std::_Exit(1);  // the launch still runs with this test's objects
        return lines;
    }

    // The next launch: the store closed first, as it holds its file while open.
    std::unique_ptr<VXPreferencesStore> relaunched(std::unique_ptr<VXPreferencesStore> old) {
        old.reset();
        return std::unique_ptr<VXPreferencesStore>(new VXPreferencesStore(path));
    }

    // The values a store holds of the fixture's, each checked to be the one written.
    int kept(VXPreferencesStore* store) {
        const Values got = held(store, keysOf(values));
        for (const auto& g : got) EXPECT_EQ(g.second.substr(0, 60), values[g.first].substr(0, 60)) << g.first;
        return static_cast<int>(got.size());
    }

    Values values;
    std::string whole;
    std::vector<size_t> leaves;
    std::string folder, path;
};

TEST_F(DamageTest, EveryValueOnAnIntactPageIsKeptAndTheDamagedFileStaysAside) {
    const int all = static_cast<int>(values.size());
    const size_t page = pageSizeOf(whole);
    const size_t half = whole.size() / page / 2;
    std::mt19937 random(29);
    std::string noise(page, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    struct Case {
        const char* what;
        std::string bytes;
        int kept;
        int keptAtLeast;
    };
    auto with = [&](std::function<void(std::string*)> damage) {
        std::string db = whole;
        damage(&db);
        return db;
    };
    const Case cases[] = {
        {"a changed byte of the header's magic", with([](std::string* db) { (*db)[3] = 'X'; }), all, all},
        {"a damaged page size", with([](std::string* db) { (*db)[16] = 3; (*db)[17] = 0; }), all, all},
        {"the root page zeroed", with([](std::string* db) { zeroPage(db, 2); }), all - cellsOn(whole, 2),
         all - cellsOn(whole, 2)},
        {"one leaf zeroed", with([&](std::string* db) { zeroPage(db, leaves[1]); }), all - cellsOn(whole, leaves[1]),
         all - cellsOn(whole, leaves[1])},
        {"random bytes over a leaf",
         with([&](std::string* db) { db->replace((leaves[2] - 1) * page, page, noise); }),
         all - cellsOn(whole, leaves[2]), all - cellsOn(whole, leaves[2])},
        // The long text may lose an overflow page past the cut.
        {"cut to half its length", whole.substr(0, half * page), rowsOnPages(whole, half),
         rowsOnPages(whole, half) - 1},
        {"a file of garbage", std::string(20000, '\x5a'), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& name : asideNames(folder)) std::remove((folder + name).c_str());
        writeFile(path, c.bytes);
        std::unique_ptr<VXPreferencesStore> store;
        const std::vector<std::string> log = launch(&store);
        ASSERT_TRUE(store->isPersistent());
        const int got = kept(store.get());
        EXPECT_LE(got, c.kept);
        EXPECT_GE(got, c.keptAtLeast);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find(path + " cannot be used"), std::string::npos) << log[0];
        EXPECT_NE(log[0].find("moved aside to " + path + ".corrupt-"), std::string::npos) << log[0];
        EXPECT_NE(log[0].find("with " + std::to_string(got) + " values read back"), std::string::npos) << log[0];

        // The rescued values are in the new file, and the damaged one lies aside as it was.
        store->setInteger("LifeNumber", 5);
        store = relaunched(std::move(store));
        EXPECT_EQ(kept(store.get()), got);
        store.reset();
        const std::vector<std::string> aside = asideNames(folder);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readFile(folder + aside[0]), c.bytes);
    }
}

// Something other than a database file at one of the store's three paths.
TEST_F(DamageTest, OddFilesAtTheStoresPathsNeitherHangNorCostValues) {
    const int all = static_cast<int>(values.size());
    enum Kind { Fifo, Folder, LinkLoop };
    struct Case {
        const char* suffix;
        Kind kind;
        bool database;     // a good database lies at the main path
        bool persistent;
        bool movedAside;   // the odd file itself
        const char* said;  // in the one log line
    };
    const Case cases[] = {
        {"", Fifo, false, true, true, "is a FIFO, not a file the preferences can use: moved aside to"},
        {"", Folder, false, true, true, "is a directory, not a file the preferences can use: moved aside to"},
        {"", LinkLoop, false, false, false, "is a symbolic link that leads to no file"},
        {"-wal", Fifo, true, true, true, "is a FIFO, not a file the preferences can use: moved aside to"},
        {"-wal", Folder, true, true, true, "is a directory, not a file the preferences can use: moved aside to"},
        {"-wal", LinkLoop, true, true, true, "is a symbolic link, not a file the preferences can use: moved aside to"},
        {"-shm", Fifo, true, true, false, "is a FIFO: left as it is"},
        {"-shm", Folder, true, true, false, "is a directory: left as it is"},
        {"-shm", LinkLoop, true, true, false, "is a symbolic link: left as it is"},
    };
    for (const Case& c : cases) {
        const std::string odd = path + c.suffix;
        SCOPED_TRACE(odd + " " + c.said);
        for (const std::string& name : asideNames(folder)) {
            const std::string p = folder + name;
            if (::rmdir(p.c_str()) != 0) ::unlink(p.c_str());
        }
        ::unlink(path.c_str());
        if (c.database) writeFile(path, whole);
        switch (c.kind) {
            case Fifo:
                ASSERT_EQ(::mkfifo(odd.c_str(), 0644), 0);
                break;
            case Folder:
                ASSERT_EQ(::mkdir(odd.c_str(), 0755), 0);
                break;
            case LinkLoop:
                ASSERT_EQ(::symlink(odd.c_str(), odd.c_str()), 0);
                break;
        }
        std::unique_ptr<VXPreferencesStore> store;
        const std::vector<std::string> log = launch(&store);
        EXPECT_EQ(store->isPersistent(), c.persistent);
        EXPECT_EQ(kept(store.get()), c.database ? all : 0);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find(odd + " " + c.said), std::string::npos) << log[0];

        // Saves go on (to the file when there is one) and the next launch finds them.
        store->setInteger("LifeNumber", 5);
        vexa::VXRunLoop::main().runRefreshes(1);
        store = relaunched(std::move(store));
        int64_t life = 0;
        EXPECT_EQ(store->getInteger("LifeNumber", &life) && life == 5, c.persistent);
        EXPECT_EQ(kept(store.get()), c.database ? all : 0);
        store.reset();

        struct stat st;
        const bool stillThere = ::lstat(odd.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
        EXPECT_EQ(stillThere, !c.movedAside);
        const std::vector<std::string> aside = asideNames(folder);
        ASSERT_EQ(aside.size(), c.movedAside ? 1u : 0u);
        if (c.movedAside) {
            EXPECT_EQ(aside[0].compare(0, odd.size() - folder.size(), odd.substr(folder.size())), 0);
        } else if (::unlink(odd.c_str()) != 0) {
            ::rmdir(odd.c_str());
        }
    }
}

// A store this user may not read or write: not damage. It is left exactly as it is, the run keeps
// its values in memory, and the owner's next launch finds every value. Run as another user than
// root when the tests run as root (whom permissions do not stop).
TEST_F(DamageTest, AStoreThatCannotBeOpenedIsLeftAsItIs) {
    writeFile(path, whole);
    ASSERT_EQ(::chmod(dirs.root().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    std::fflush(stdout);
    int status = 0;
    const std::vector<std::string> log = logLinesOf([&] {
        const pid_t pid = fork();
        if (pid == 0) {
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
            int code = 0;
            {
                VXPreferencesStore store(path);
                int64_t gold = 0;
                if (store.isPersistent()) code = 11;
                else if (store.getInteger("GoldNumber", &gold)) code = 12;
                // The run goes on in memory.
                else if (!store.setInteger("GoldNumber", 5) || !store.getInteger("GoldNumber", &gold) || gold != 5) code = 13;
            }
            std::fflush(stdout);
            _exit(code);
        }
        waitpid(pid, &status, 0);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find(path + " cannot be written"), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("Permission denied"), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("the file is left as it is"), std::string::npos) << log[0];

    EXPECT_TRUE(asideNames(folder).empty());
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    EXPECT_EQ(readFile(path), whole);
    VXPreferencesStore owner(path);
    EXPECT_TRUE(owner.isPersistent());
    EXPECT_EQ(kept(&owner), static_cast<int>(values.size()));
}

// A store found empty beside a copy moved aside earlier (a failure of an earlier version left a
// 0-byte store and the copy): the copy's values come back, newest copy first, and never over a
// store that holds values.
TEST_F(DamageTest, AnEmptyStoreTakesTheValuesOfTheCopiesAside) {
    Values older = values;
    older["GoldNumber"] = integer(1);
    older["OnlyInTheOlderCopy"] = integer(7);
    writeStore(folder + "older.sqlite", older);
    ASSERT_EQ(::rename((folder + "older.sqlite").c_str(), (path + ".corrupt-20200101-000000").c_str()), 0);
    ASSERT_EQ(::rename((dirs.root() + "template.sqlite").c_str(), (path + ".corrupt-20240101-000000").c_str()), 0);
    struct timespec times[2] = {{0, UTIME_OMIT}, {1577836800, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (path + ".corrupt-20200101-000000").c_str(), times, 0), 0);
    writeFile(path, "");

    std::unique_ptr<VXPreferencesStore> store;
    const std::vector<std::string> log = launch(&store);
    ASSERT_TRUE(store->isPersistent());
    EXPECT_EQ(kept(store.get()), static_cast<int>(values.size()));
    int64_t only = 0;
    EXPECT_TRUE(store->getInteger("OnlyInTheOlderCopy", &only) && only == 7);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find(path + " was an empty file"), std::string::npos) << log[0];
    EXPECT_NE(log[1].find(path + " held no values: " + std::to_string(values.size() + 1) + " values read back from " + path +
                          ".corrupt-20240101-000000, " + path + ".corrupt-20200101-000000"),
              std::string::npos)
        << log[1];
    EXPECT_EQ(asideNames(folder).size(), 2u);

    // Now that it holds values, the copies add nothing more.
    store->setInteger("GoldNumber", 40);
    store = relaunched(std::move(store));
    int64_t gold = 0;
    EXPECT_TRUE(store->getInteger("GoldNumber", &gold) && gold == 40);
}

// Values that wait because the disk is full: said once, with how many wait; written by the first
// burst after room came back; never the store moved aside.
TEST_F(DamageTest, AFullDiskIsSaidOnceAndTheWaitingValuesAreWrittenOnceThereIsRoom) {
    FaultVfs vfs;
    writeFile(path, whole);
    FaultVfs::Plan full;
    full.op = FaultVfs::Write;
    full.at = 1;
    full.persist = true;
    vfs.arm(full);
    std::unique_ptr<VXPreferencesStore> store;
    std::vector<std::string> log = launch(&store);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(kept(store.get()), static_cast<int>(values.size()));

    log = logLinesOf([&] {
        for (int i = 0; i < 88; ++i) EXPECT_FALSE(store->setInteger(("Level" + std::to_string(i) + "Index").c_str(), i));
        vexa::VXRunLoop::main().runRefreshes(1);
        store->setInteger("DiamondNumber", 41);
        vexa::VXRunLoop::main().runRefreshes(3);
    });
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("cannot save preferences to " + path + ": database or disk is full"), std::string::npos)
        << log[0];
    EXPECT_NE(log[0].find("88 values waiting"), std::string::npos) << log[0];
    EXPECT_EQ(store->waitingCount(), 89u);
    int64_t value = 0;
    EXPECT_TRUE(store->getInteger("Level87Index", &value) && value == 87);

    // Room again, and nothing more is set: a later refresh (within two seconds) writes them.
    vfs.heal();
    log = logLinesOf([&] { vexa::VXRunLoop::main().runRefreshes(2 * vexa::VXRunLoop::kRefreshRate + 1); });
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("saved to " + path + " again"), std::string::npos) << log[0];
    EXPECT_EQ(store->waitingCount(), 0u);
    EXPECT_TRUE(store->setInteger("LifeNumber", 6));

    store = relaunched(std::move(store));
    EXPECT_TRUE(store->getInteger("Level87Index", &value) && value == 87);
    EXPECT_TRUE(store->getInteger("DiamondNumber", &value) && value == 41);
    EXPECT_TRUE(store->getInteger("LifeNumber", &value) && value == 6);
    EXPECT_EQ(kept(store.get()) , static_cast<int>(values.size()));
    EXPECT_TRUE(asideNames(folder).empty());
}

}  // namespace
