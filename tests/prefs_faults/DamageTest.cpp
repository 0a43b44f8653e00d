// A store met damaged, replaced by an odd file, or unreadable: what the launch keeps (every value
// on an intact page), what it logs (one line naming the file and the reason), what it moves aside,
// and that it returns.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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
        // The integrity check's reason runs over two lines of SQLite's ("... is never used").
        {"a page that belongs to nothing",
         with([&](std::string* db) {
             const size_t pages = db->size() / page + 1;
             for (int i = 0; i < 4; ++i) (*db)[28 + i] = static_cast<char>(pages >> (24 - 8 * i));
             db->append(page, '\0');
         }),
         all, all},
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

// Something other than a database file at one of the paths SQLite may open: the store's, its
// log's, its journal's (looked for at every open), its shared-memory index's (never used). A link
// at the store's path is moved aside, whatever it leads to: a file elsewhere is never renamed,
// replaced or written.
TEST_F(DamageTest, OddFilesAtTheStoresPathsNeitherHangNorCostValues) {
    const int all = static_cast<int>(values.size());
    enum Kind { Fifo, Folder, LinkLoop, LinkToText };
    struct Case {
        const char* suffix;
        Kind kind;
        bool database;     // a good database lies at the main path
        bool movedAside;   // the odd file itself
        const char* said;  // in the one log line
    };
    const Case cases[] = {
        {"", Fifo, false, true, "is a FIFO, not a file the preferences can use: moved aside to"},
        {"", Folder, false, true, "is a directory, not a file the preferences can use: moved aside to"},
        {"", LinkLoop, false, true, "is a symbolic link, not a file the preferences can use: moved aside to"},
        {"", LinkToText, false, true, "is a symbolic link, not a file the preferences can use: moved aside to"},
        {"-wal", Fifo, true, true, "is a FIFO, not a file the preferences can use: moved aside to"},
        {"-wal", Folder, true, true, "is a directory, not a file the preferences can use: moved aside to"},
        {"-wal", LinkLoop, true, true, "is a symbolic link, not a file the preferences can use: moved aside to"},
        {"-journal", Fifo, true, true, "is a FIFO, not a file the preferences can use: moved aside to"},
        {"-journal", Folder, true, true, "is a directory, not a file the preferences can use: moved aside to"},
        {"-journal", LinkLoop, true, true, "is a symbolic link, not a file the preferences can use: moved aside to"},
        {"-shm", Fifo, true, false, "is a FIFO: left as it is"},
        {"-shm", Folder, true, false, "is a directory: left as it is"},
        {"-shm", LinkLoop, true, false, "is a symbolic link: left as it is"},
    };
    const std::string elsewhere = dirs.root() + "notes.txt";
    const std::string notes = "a text of the player's, in no data folder\n";
    for (const Case& c : cases) {
        const std::string odd = path + c.suffix;
        SCOPED_TRACE(odd + " " + c.said);
        for (const std::string& name : asideNames(folder)) {
            const std::string p = folder + name;
            if (::rmdir(p.c_str()) != 0) ::unlink(p.c_str());
        }
        ::unlink(path.c_str());
        if (c.database) writeFile(path, whole);
        writeFile(elsewhere, notes);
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
            case LinkToText:
                ASSERT_EQ(::symlink(elsewhere.c_str(), odd.c_str()), 0);
                break;
        }
        std::unique_ptr<VXPreferencesStore> store;
        const std::vector<std::string> log = launch(&store);
        EXPECT_TRUE(store->isPersistent());
        EXPECT_EQ(kept(store.get()), c.database ? all : 0);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find(odd + " " + c.said), std::string::npos) << log[0];

        // Saves go on to the file and the next launch finds them.
        store->setInteger("LifeNumber", 5);
        vexa::VXRunLoop::main().runRefreshes(1);
        store = relaunched(std::move(store));
        int64_t life = 0;
        EXPECT_TRUE(store->getInteger("LifeNumber", &life) && life == 5);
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
        EXPECT_EQ(readFile(elsewhere), notes) << "the file a link led to is as it was";
    }
}

// A store this user may not read or write: not damage. It is left exactly as it is; the run, which
// could read nothing of it, keeps its changes in memory and saves none of them; the owner's next
// launch finds every value. Run as another user than root when the tests run as root (whom
// permissions do not stop).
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
                if (store.isPersistent() || store.isRead()) code = 11;
                else if (store.getInteger("GoldNumber", &gold)) code = 12;
                // The run goes on in memory, and says nothing is saved.
                else if (store.setInteger("GoldNumber", 5) || !store.getInteger("GoldNumber", &gold) || gold != 5) code = 13;
            }
            std::fflush(stdout);
            _exit(code);
        }
        waitpid(pid, &status, 0);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("cannot read preferences database " + path), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("Permission denied"), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("the file is left as it is"), std::string::npos) << log[0];

    EXPECT_TRUE(asideNames(folder).empty());
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    EXPECT_EQ(readFile(path), whole);
    VXPreferencesStore owner(path);
    EXPECT_TRUE(owner.isPersistent());
    EXPECT_EQ(kept(&owner), static_cast<int>(values.size()));
}

// A store found empty beside copies moved aside earlier that never gave their values (a failure of
// an earlier run left a 0-byte store and the copies): their values come back, newest copy first;
// once they are on the disk in the store, each copy is marked ".rescued" and never read again.
TEST_F(DamageTest, AnEmptyStoreTakesTheValuesOfTheCopiesAsideOnce) {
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
    vexa::VXRunLoop::main().runRefreshes(1);
    std::vector<std::string> aside = asideNames(folder);
    std::sort(aside.begin(), aside.end());
    EXPECT_EQ(aside, (std::vector<std::string>{"UserDefault.sqlite.corrupt-20200101-000000.rescued",
                                                "UserDefault.sqlite.corrupt-20240101-000000.rescued"}));

    // Emptied again (a player starting over), the store takes nothing from them.
    store->setInteger("GoldNumber", 40);
    store.reset();
    ::unlink(path.c_str());
    store = relaunched(std::move(store));
    EXPECT_EQ(kept(store.get()), 0);
    EXPECT_FALSE(store->getInteger("OnlyInTheOlderCopy", &only));
}

// A copy aside gives its values to the store that replaces it, and never again: after the player
// has removed a key and changed a value, a second damage (here of every page) brings back neither
// the key nor the old value from the first copy.
TEST_F(DamageTest, ACopyAsideGivesItsValuesOnce) {
    std::string damaged = whole;
    damaged[3] = 'X';
    writeFile(path, damaged);
    std::unique_ptr<VXPreferencesStore> store;
    launch(&store);
    ASSERT_EQ(kept(store.get()), static_cast<int>(values.size()));
    // The ad client removes its statistics once sent; the player spends gold.
    EXPECT_TRUE(store->remove("Level1StarNum"));
    EXPECT_TRUE(store->setInteger("GoldNumber", 7));
    store.reset();

    writeFile(path, std::string(20000, '\x5a'));
    const std::vector<std::string> log = launch(&store);
    int64_t value = 0;
    EXPECT_FALSE(store->getInteger("Level1StarNum", &value)) << "a removed key came back";
    EXPECT_FALSE(store->getInteger("GoldNumber", &value)) << "gold came back as " << value;
    EXPECT_EQ(kept(store.get()), 0);
    ASSERT_EQ(log.size(), 1u);
    const size_t to = log[0].find("moved aside to ");
    ASSERT_NE(to, std::string::npos) << log[0];
    const std::string copy = log[0].substr(to + 15, log[0].find(", where", to) - to - 15);
    const std::string said = "starting a new one with 0 values read back from " + copy;
    EXPECT_EQ(log[0].substr(log[0].size() - std::min(log[0].size(), said.size())), said) << "only the new copy is read";
    EXPECT_EQ(asideNames(folder).size(), 2u);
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

// A store this program can read but never write (its table in another version's layout): moved
// aside like someone else's database, its values read by SQLite into a new one, in one line.
TEST_F(DamageTest, AStoreOfAnotherLayoutIsReplacedWithItsValues) {
    struct Case {
        const char* what;
        const char* sql;
        const char* said;
    };
    const Case cases[] = {
        {"a column another version added",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value, changed INTEGER NOT NULL) WITHOUT ROWID;"
         "INSERT INTO prefs VALUES('GoldNumber', 123456, 1), ('Level1StarNum', 3, 1), ('Name', 'tamber', 1);",
         "changed INTEGER NOT NULL"},
        {"a trigger that refuses every change",
         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
         "INSERT INTO prefs VALUES('GoldNumber', 123456), ('Level1StarNum', 3), ('Name', 'tamber');"
         "CREATE TRIGGER frozen BEFORE INSERT ON prefs BEGIN SELECT RAISE(ABORT, 'frozen'); END;",
         "trigger frozen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& name : asideNames(folder)) ::unlink((folder + name).c_str());
        ::unlink(path.c_str());
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        const std::string before = readFile(path);

        std::unique_ptr<VXPreferencesStore> store;
        const std::vector<std::string> log = launch(&store);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find(path + " cannot be used (its preferences table is of another layout"), std::string::npos)
            << log[0];
        EXPECT_NE(log[0].find(c.said), std::string::npos) << log[0];
        EXPECT_NE(log[0].find("starting a new one with 3 values read back from " + path + ".corrupt-"),
                  std::string::npos)
            << log[0];
        int64_t value = 0;
        EXPECT_TRUE(store->getInteger("GoldNumber", &value) && value == 123456);
        EXPECT_TRUE(store->setInteger("GoldNumber", 5)) << "saved to the new file at once";

        store = relaunched(std::move(store));
        EXPECT_TRUE(store->getInteger("GoldNumber", &value) && value == 5);
        EXPECT_TRUE(store->getInteger("Level1StarNum", &value) && value == 3);
        std::string name;
        EXPECT_TRUE(store->getText("Name", &name) && name == "tamber");
        store.reset();
        const std::vector<std::string> aside = asideNames(folder);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readFile(folder + aside[0]), before);
    }
}

// A launch that can read nothing of the store (no descriptors left: neither SQLite nor the page
// scan can open it) starts as a new player, but writes none of it over the file, even once the file
// could be opened later in the run; the next launch finds every value. In a child process, whose
// descriptors it can take.
TEST_F(DamageTest, ALaunchThatReadNothingWritesNothingOverTheFile) {
    writeFile(path, whole);
    std::fflush(stdout);
    int status = 0;
    const std::vector<std::string> log = logLinesOf([&] {
        const pid_t pid = fork();
        if (pid == 0) {
            struct rlimit limit;
            if (getrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(10);
            limit.rlim_cur = 256;
            if (setrlimit(RLIMIT_NOFILE, &limit) != 0) _exit(10);
            std::vector<int> taken;
            for (int fd; (fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) taken.push_back(fd);
            int code = 0;
            {
                VXPreferencesStore store(path);
                for (int fd : taken) ::close(fd);
                int64_t gold = 0;
                if (store.isRead() || store.getInteger("GoldNumber", &gold)) code = 11;
                // A new player's first-run values, and a retry's time.
                store.setInteger("GoldNumber", 100);
                store.setInteger("LifeNumber", 30);
                store.remove("Level1StarNum");
                vexa::VXRunLoop::main().runRefreshes(2 * vexa::VXRunLoop::kRefreshRate + 1);
                store.setInteger("init", 1);
                vexa::VXRunLoop::main().runRefreshes(1);
                if (store.flush() || !store.getInteger("GoldNumber", &gold) || gold != 100) code = 12;
            }
            std::fflush(stdout);
            _exit(code);
        }
        waitpid(pid, &status, 0);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("cannot read preferences database " + path + " ("), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("Too many open files"), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("this run starts without its values and keeps its changes in memory only"), std::string::npos)
        << log[0];

    EXPECT_EQ(readFile(path), whole);
    VXPreferencesStore again(path);
    EXPECT_EQ(kept(&again), static_cast<int>(values.size()));
    int64_t value = 0;
    EXPECT_FALSE(again.getInteger("init", &value));
}

// A rollback journal left beside the store by another database (the store keeps a write-ahead log
// and never writes one): SQLite would roll it into the store, every value replaced. It is moved
// aside unread, in one line, and every value stays.
TEST_F(DamageTest, AJournalThatIsNotTheStoresIsNeverRolledIntoIt) {
    writeFile(path, whole);
    const std::string other = dirs.root() + "other.sqlite";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
    std::string sql = "PRAGMA journal_mode=DELETE; PRAGMA cache_size=1;"
                      "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID; BEGIN;";
    for (int i = 0; i < 3000; ++i) sql += "INSERT INTO prefs VALUES('GoldNumber" + std::to_string(i) + "', 1);";
    // A change too big for the cache spills: the journal is synced whole, hot until it ends.
    sql += "COMMIT; BEGIN; UPDATE prefs SET value = 2;";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    const std::string journal = readFile(other + "-journal");
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    ASSERT_GT(journal.size(), 4u * 4096);
    writeFile(path + "-journal", journal);

    std::unique_ptr<VXPreferencesStore> store;
    const std::vector<std::string> log = launch(&store);
    ASSERT_TRUE(store->isPersistent());
    EXPECT_EQ(kept(store.get()), static_cast<int>(values.size()));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find(path + "-journal is not this store's, which keeps a write-ahead log: moved aside unread to " +
                          path + "-journal.corrupt-"),
              std::string::npos)
        << log[0];
    store.reset();
    EXPECT_FALSE(::access((path + "-journal").c_str(), F_OK) == 0);
    const std::vector<std::string> aside = asideNames(folder);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readFile(folder + aside[0]), journal);
}

// A log this user may not write (left by a run as another user, such as a killed run with sudo;
// the fault VFS opens it read-only as the system would, whoever runs the tests): the one line names
// the log, its owner and mode and what to do; the run keeps the values, the log's commit included,
// in memory, and both files stay as they are.
TEST_F(DamageTest, ALogThisUserMayNotWriteIsNamedWithItsOwnerAndMode) {
    writeFile(path, whole);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0;"
                           "UPDATE prefs SET value = 77 WHERE key = 'GoldNumber';",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const std::string file = readFile(path);
    const std::string wal = readFile(path + "-wal");
    sqlite3_close(db);
    ASSERT_FALSE(wal.empty());
    writeFile(path, file);
    writeFile(path + "-wal", wal);
    // SQLite run as root gives a log the owner of its database: both are another user's then.
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown((path + "-wal").c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(::chmod((path + "-wal").c_str(), 0444), 0);

    FaultVfs vfs;
    vfs.denyWriting("-wal");
    std::unique_ptr<VXPreferencesStore> store;
    const std::vector<std::string> log = launch(&store);
    EXPECT_FALSE(store->isPersistent());
    int64_t gold = 0;
    EXPECT_TRUE(store->getInteger("GoldNumber", &gold) && gold == 77);
    EXPECT_EQ(held(store.get(), keysOf(values)).size(), values.size());
    ASSERT_EQ(log.size(), 1u);
    const std::string owner = root ? "(uid 65534)" : "(uid " + std::to_string(geteuid()) + ")";
    const std::string advice = root ? "sudo chown 0 " + path + "-wal" : "chmod u+w " + path + "-wal";
    EXPECT_NE(log[0].find(path + "-wal belongs to "), std::string::npos) << log[0];
    EXPECT_NE(log[0].find(owner + " with mode 0444"), std::string::npos) << log[0];
    EXPECT_NE(log[0].find(advice), std::string::npos) << log[0];
    store.reset();
    vfs.denyWriting("");
    EXPECT_EQ(readFile(path), file);
    EXPECT_EQ(readFile(path + "-wal"), wal);
    EXPECT_TRUE(asideNames(folder).empty());
}

}  // namespace
