// A store met damaged, replaced by an odd file, or unreadable: what the launch keeps (every value
// on an intact page), what it logs (one line naming the file and the reason), what it moves aside,
// and that it returns.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>

#include "FaultVfs.h"
#include "PrefsSupport.h"
#include "StoreFixture.h"
#include "VXTempDirs.h"
#include "platform/linux/preferences/VXPreferencesVfs.h"
#include "platform/linux/VXRunLoop.h"

using namespace prefstest;
using vexa::VXPreferencesStore;

namespace {

class DamageTest : public StoreFixture {
protected:
    // Why the save a link leads to cannot be reached: its disk away, a folder on the way refusing,
    // the link leading to itself; or it is there.
    enum Away { DiskAway, FolderRefuses, ItsOwnTarget, There };

    // The way to a save in the folders "disk" and "disk/locked" cut: the disk taken away, or the
    // folder on the way refused to this user (root passes any mode: the refusal is the system's word
    // through `vfs`, as it is for another user). Any other `away` leaves the way as it is.
    void cutTheWay(Away away, FaultVfs* vfs) {
        if (away == DiskAway) {
            ASSERT_EQ(::rename((dirs.root() + "disk/").c_str(), (dirs.root() + "disk.away").c_str()), 0);
        } else if (away == FolderRefuses) {
            ASSERT_EQ(::chmod((dirs.root() + "disk/locked/").c_str(), 0), 0);
            vfs->failLooks("", "locked/save.sqlite", -1, 0, EACCES);
        }
    }
    // The way cut by cutTheWay(away) open again.
    void openTheWay(Away away) {
        if (away == DiskAway) {
            ASSERT_EQ(::rename((dirs.root() + "disk.away").c_str(), (dirs.root() + "disk/").c_str()), 0);
        } else if (away == FolderRefuses) {
            ASSERT_EQ(::chmod((dirs.root() + "disk/locked/").c_str(), 0755), 0);
        }
    }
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

// A long text whose overflow chain does not end where the text does (its last page overwritten
// with other bytes, a page before it zeroed, the link to it or on from it damaged) is no value: the
// launch keeps it whole or not at all, every other value comes back, and the line counts its page
// as one whose values could not be read. (Its last page zeroed is no row: nothing in the file tells
// it from a value that ends in zeros, and SQLite's check passes it.)
TEST_F(DamageTest, AValueWhoseOverflowChainIsDamagedIsKeptWholeOrNotAtAll) {
    // Three overflow pages at 4096-byte pages, no run of it like another.
    std::string banner;
    for (int i = 0; banner.size() < 11200; ++i) banner += "<" + std::to_string(i * 7) + ">";
    banner.resize(11200);
    Values all = values;
    all["Banner"] = text(banner);
    all["Gone"] = text(std::string(9000, 'g'));
    writeStore(dirs.root() + "banner.sqlite", all);
    {
        // Its pages go to the free list.
        VXPreferencesStore store(dirs.root() + "banner.sqlite");
        ASSERT_TRUE(store.remove("Gone"));
        all.erase("Gone");
    }
    const std::string file = readFile(dirs.root() + "banner.sqlite");
    const size_t page = pageSizeOf(file);
    ASSERT_EQ(page, 4096u);
    const size_t trunk = size_t(static_cast<unsigned char>(file[34])) << 8 | static_cast<unsigned char>(file[35]);
    ASSERT_NE(trunk, 0u) << "a page on the free list";
    // A text's overflow pages in the chain's order, by the run of it each holds after its link.
    auto overflowOf = [&](const std::string& value) {
        std::map<size_t, size_t> runs;
        for (size_t n = 2; n * page <= file.size(); ++n) {
            const size_t run = value.find(file.substr((n - 1) * page + 4, 64));
            if (run != std::string::npos) runs[run] = n;
        }
        std::vector<size_t> chain;
        for (const auto& r : runs) chain.push_back(r.second);
        return chain;
    };
    const std::vector<size_t> chain = overflowOf(banner), ads = overflowOf(values["sarvo_ad_data"].substr(2));
    ASSERT_EQ(chain.size(), 3u);
    ASSERT_EQ(ads.size(), 2u);
    const size_t middle = chain[1], last = chain[2];
    size_t leaf = 3;
    while (pageType(file, leaf) != 0x0A) ++leaf;
    auto link = [&](std::string* db, size_t from, size_t to) {
        for (int i = 0; i < 4; ++i) (*db)[(from - 1) * page + i] = static_cast<char>(to >> (24 - 8 * i));
    };
    ASSERT_EQ(file.substr((middle - 1) * page, 4), std::string("\0\0\0", 3) + static_cast<char>(last));
    std::mt19937 random(41);
    std::string noise(page, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    struct Case {
        const char* what;
        std::function<void(std::string*)> damage;
    };
    const Case cases[] = {
        {"its last page overwritten with other bytes",
         [&](std::string* db) { db->replace((last - 1) * page, page, noise); }},
        {"the page before its last zeroed", [&](std::string* db) { zeroPage(db, middle); }},
        {"the link to its last page led to a leaf of the table", [&](std::string* db) { link(db, middle, leaf); }},
        {"its last page leading on", [&](std::string* db) { link(db, last, leaf); }},
        {"the link to its last page led to the free list", [&](std::string* db) { link(db, middle, trunk); }},
        // The other value's pages are its own still.
        {"the link to its last page led to another value's pages", [&](std::string* db) { link(db, middle, ads[0]); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string damaged = file;
        c.damage(&damaged);
        lay({{"UserDefault.sqlite", damaged}});
        std::unique_ptr<VXPreferencesStore> store;
        const std::vector<std::string> log = launch(&store);
        ASSERT_TRUE(store->isPersistent());
        const Values got = held(store.get(), keysOf(all));
        for (const auto& v : all) {
            auto g = got.find(v.first);
            if (v.first == "Banner") {
                EXPECT_TRUE(g == got.end() || g->second == v.second) << "a value whose bytes are not all its own";
            } else {
                EXPECT_TRUE(g != got.end() && g->second == v.second) << v.first;
            }
        }
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("with " + std::to_string(got.size()) + " values read back from " + path + ".corrupt-"),
                  std::string::npos)
            << log[0];
        EXPECT_NE(log[0].find("the values on 1 page of it could not be read"), std::string::npos) << log[0];
    }
}

// Something other than a database file at one of the paths SQLite may open: the store's, its
// log's, its journal's (looked for at every open), its shared-memory index's (never used). A link
// at the store's path that leads to a file is moved aside: a file elsewhere is never renamed,
// replaced or written (one that leads nowhere is left, below).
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
        // A link to a file of something else: the copy moved aside gives nothing, and says so.
        ASSERT_EQ(log.size(), c.kind == LinkToText ? 2u : 1u) << log.back();
        EXPECT_NE(log[0].find(odd + " " + c.said), std::string::npos) << log[0];
        if (c.kind == LinkToText) {
            EXPECT_NE(log[1].find(path + " held no values, nor does " + path + ".corrupt-"), std::string::npos) << log[1];
        }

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

// The store a link to a save elsewhere, beside a copy aside holding one value. While no look reaches
// what it leads to (a disk not mounted, a folder on the way the system refuses, a link that leads to
// itself), for two launches: the run plays on the copy's value alone, no set or flush saves, and
// nothing is written (no store, log, launch count or mark); one line names the link, where it
// leads and why it cannot be reached. Once it can be, the next launch takes the save whole, and no
// value of the runs before wins over it. A link to a file that is there is moved aside and read as a
// copy aside at once.
TEST_F(DamageTest, AStoreLinkThatLeadsNowhereIsLeftAndNothingIsWritten) {
    const std::string disk = dirs.mkdirs("disk");
    const std::string locked = dirs.mkdirs("disk/locked");
    Values one;
    one["FromTheCopy"] = integer(7);
    writeStore(dirs.root() + "one.sqlite", one);
    struct Case {
        const char* name;
        Away away;
        std::string target;
        std::string said;  // after "<link> leads to <target>"
    };
    const Case cases[] = {
        {"a disk not mounted", DiskAway, disk + "save.sqlite", ", which is not there"},
        {"a folder on the way the system refuses", FolderRefuses, locked + "save.sqlite",
         ", which cannot be reached: " + locked.substr(0, locked.size() - 1) + " belongs to "},
        {"a link that leads to itself", ItsOwnTarget, path, ", which cannot be reached: " + std::string(std::strerror(ELOOP))},
        {"a file that is there", There, disk + "save.sqlite", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lay({{"UserDefault.sqlite.corrupt-20240101-000000", readFile(dirs.root() + "one.sqlite")}});
        writeFile(c.target == path ? disk + "save.sqlite" : c.target, whole);
        ASSERT_EQ(::symlink(c.target.c_str(), path.c_str()), 0);
        const std::vector<std::string> laid = namesIn(folder, "");
        for (int n = 1; n <= 2 && c.away != There; ++n) {
            SCOPED_TRACE("away, launch " + std::to_string(n));
            std::unique_ptr<VXPreferencesStore> store;
            std::vector<std::string> log;
            {
                FaultVfs vfs;
                ASSERT_NO_FATAL_FAILURE(cutTheWay(c.away, &vfs));
                log = launch(&store);
                EXPECT_FALSE(store->isRead());
                EXPECT_EQ(held(store.get(), keysOf(values)), Values()) << joined(log);
                int64_t value = 0;
                EXPECT_TRUE(store->getInteger("FromTheCopy", &value) && value == 7) << joined(log);
                EXPECT_FALSE(store->setInteger("GoldNumber", 0));
                EXPECT_FALSE(store->flush());
                const std::vector<std::string> more = logLinesOf([&] { store.reset(); });
                log.insert(log.end(), more.begin(), more.end());
            }
            ASSERT_NO_FATAL_FAILURE(openTheWay(c.away));
            EXPECT_TRUE(contains(log, "preferences: the store " + path + " cannot be reached (" + path + " leads to " +
                                          c.target + c.said))
                << joined(log);
            EXPECT_TRUE(contains(log, "plays on the 1 value its copies aside give")) << joined(log);
            if (c.away == FolderRefuses) {
                EXPECT_TRUE(contains(log, " with mode 0000 and cannot be searched by this user (uid ")) << joined(log);
            }
            EXPECT_EQ(namesIn(folder, ""), laid) << joined(log);
        }
        // Back: the save is taken whole, its values over none of the runs before.
        if (c.away == ItsOwnTarget) {
            ASSERT_EQ(::unlink(path.c_str()), 0);
            ASSERT_EQ(::symlink((disk + "save.sqlite").c_str(), path.c_str()), 0);
        }
        std::unique_ptr<VXPreferencesStore> store;
        const std::vector<std::string> log = launch(&store);
        EXPECT_TRUE(store->isPersistent()) << joined(log);
        EXPECT_EQ(held(store.get(), keysOf(values)), values) << joined(log);
        EXPECT_TRUE(contains(log, path + " is a symbolic link, not a file the preferences can use: moved aside to " + path +
                                      ".corrupt-"))
            << joined(log);
        EXPECT_TRUE(store->setInteger("GoldNumber", 5));
        logLinesOf([&] { store.reset(); });
        EXPECT_EQ(namesIn(folder, ".rescued").size(), 2u) << ::testing::PrintToString(namesIn(folder, ""));
        EXPECT_TRUE(readFile(c.target == path ? disk + "save.sqlite" : c.target) == whole) << "the file the link led to is as it was";
        std::remove((disk + "save.sqlite").c_str());
        std::remove((locked + "save.sqlite").c_str());
    }
}

// A copy aside that is a link whose disk is away (or behind a folder that refuses) may hold the
// player's save: beside a store that holds nothing the run writes nothing, and once it can be read its
// values are taken whole. Beside a store that holds values the store saves, and takes the copy's once
// it can be read. The line names the link, where it leads and why that cannot be reached.
TEST_F(DamageTest, ACopyAsideLinkThatLeadsNowhereHoldsItsValuesBack) {
    const std::string disk = dirs.mkdirs("disk");
    const std::string locked = dirs.mkdirs("disk/locked");
    const std::string aside = folder + "UserDefault.sqlite.corrupt-20240101-000000";
    const std::string own = ownStore();
    const struct {
        const char* name;
        Away away;
        std::string said;
    } cases[] = {{"a disk not mounted", DiskAway, aside + " leads to " + disk + "save.sqlite, which is not there"},
                 {"a folder on the way the system refuses", FolderRefuses,
                  aside + " leads to " + locked + "save.sqlite, which cannot be reached: " +
                      locked.substr(0, locked.size() - 1) + " belongs to "}};
    for (const auto& c : cases) {
        for (const bool storeHolds : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (storeHolds ? ", beside a store that holds values" : ", beside no store"));
            clearStoreFiles();
            if (storeHolds) writeFile(path, own);
            const std::string target = (c.away == FolderRefuses ? locked : disk) + "save.sqlite";
            writeFile(target, whole);
            ASSERT_EQ(::symlink(target.c_str(), aside.c_str()), 0);
            {
                FaultVfs vfs;
                ASSERT_NO_FATAL_FAILURE(cutTheWay(c.away, &vfs));
                std::unique_ptr<VXPreferencesStore> store;
                const std::vector<std::string> log = launch(&store);
                EXPECT_TRUE(contains(log, c.said)) << joined(log);
                EXPECT_EQ(store->isRead(), storeHolds) << joined(log);
                EXPECT_EQ(store->setInteger("GoldNumber", 0), storeHolds);
                logLinesOf([&] { store.reset(); });
            }
            EXPECT_EQ(vexa::VXPreferencesVfs::exists(path), storeHolds) << "a run that holds nothing writes nothing";
            ASSERT_NO_FATAL_FAILURE(openTheWay(c.away));
            std::unique_ptr<VXPreferencesStore> store;
            const std::vector<std::string> log = launch(&store);
            Values expected = values;
            if (storeHolds) expected["GoldNumber"] = integer(0);
            EXPECT_EQ(held(store.get(), keysOf(values)), expected) << joined(log);
            logLinesOf([&] { store.reset(); });
            EXPECT_EQ(namesIn(folder, ".rescued").size(), 1u) << ::testing::PrintToString(namesIn(folder, ""));
            std::remove(target.c_str());
        }
    }
}

// A store this user may not read or write: not damage. It is left exactly as it is; the run, which
// could read nothing of it, keeps its changes in memory, saves none of them and says at exit how
// many it lost; the owner's next launch finds every value. Run as another user than root when the tests run as root (whom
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
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find("cannot read preferences database " + path), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("Permission denied"), std::string::npos) << log[0];
    EXPECT_NE(log[1].find("preferences not saved at exit: this run's changes to 1 value were kept in memory only (" +
                          path + " cannot be read: " + path + " belongs to "),
              std::string::npos)
        << log[1];
    EXPECT_NE(log[0].find("the file is left as it is"), std::string::npos) << log[0];
    // Another user's store (a run with sudo, umask 077): its owner, mode and the command that gives it back.
    EXPECT_NE(log[0].find(path + " belongs to "), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("with mode 0000 and cannot be read by this user"), std::string::npos) << log[0];
    if (geteuid() == 0) {
        EXPECT_NE(log[0].find("`sudo chown 65534 " + path + "`"), std::string::npos) << log[0];
    }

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

// A log of a copy aside whose file is not there (the player deleted a copy and kept its log, or a
// partial restore) is no move of the store's cut short: neither the live store nor a copy not yet
// rescued is renamed to join it, no value changes, and the log stays where it is, as it is.
TEST_F(DamageTest, AStrayLogOfACopyAsideMovesNothing) {
    std::string file, older;
    ASSERT_NO_FATAL_FAILURE(withCommittedLog("UPDATE prefs SET value = 777 WHERE key = 'GoldNumber';", &file, &older));
    const std::string copy = path + ".corrupt-20240101-000000";
    struct Case {
        const char* what;
        bool copyAside;  // the store is empty, and a copy not yet rescued lies aside
        std::string stray;
        std::string bytes;
    };
    const Case cases[] = {
        {"a copy's log with an older commit, beside a clean store", false, copy + "-wal", older},
        {"a copy's empty log, beside a clean store", false, copy + "-wal", ""},
        {"an empty log of the copy rescued, beside the copy", true, copy + ".rescued-2-wal", ""},
        {"a log of the copy tried once, beside the copy", true, copy + ".tried1-wal", older},
    };
    const int all = static_cast<int>(values.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& name : asideNames(folder)) ::unlink((folder + name).c_str());
        ::unlink((path + "-wal").c_str());
        writeFile(path, c.copyAside ? std::string() : whole);
        if (c.copyAside) writeFile(copy, whole);
        writeFile(c.stray, c.bytes);

        std::unique_ptr<VXPreferencesStore> store;
        const std::vector<std::string> log = launch(&store);
        EXPECT_EQ(kept(store.get()), all);
        int64_t gold = 0;
        EXPECT_TRUE(store->getInteger("GoldNumber", &gold) && gold == 123456) << gold;
        for (const std::string& line : log) EXPECT_EQ(line.find("cut short"), std::string::npos) << line;
        if (c.copyAside) {
            ASSERT_EQ(log.size(), 2u);
            EXPECT_NE(log[1].find("values read back from " + copy), std::string::npos) << log[1];
        } else {
            EXPECT_TRUE(log.empty()) << log[0];
        }
        vexa::VXRunLoop::main().runRefreshes(1);
        store = relaunched(std::move(store));
        EXPECT_EQ(kept(store.get()), all);
        EXPECT_TRUE(store->getInteger("GoldNumber", &gold) && gold == 123456) << gold;
        store.reset();

        EXPECT_TRUE(readFile(c.stray) == c.bytes) << "the stray log as it was";
        std::vector<std::string> aside = asideNames(folder);
        std::sort(aside.begin(), aside.end());
        std::vector<std::string> expected{c.stray.substr(folder.size())};
        if (c.copyAside) expected.push_back(copy.substr(folder.size()) + ".rescued");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(aside, expected);
    }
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
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find("cannot read preferences database " + path + " ("), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("Too many open files"), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("this run starts without its values and keeps its changes in memory only"), std::string::npos)
        << log[0];
    EXPECT_NE(log[1].find("preferences not saved at exit: this run's changes to 3 values were kept in memory only"),
              std::string::npos)
        << log[1];

    EXPECT_EQ(readFile(path), whole);
    VXPreferencesStore again(path);
    EXPECT_EQ(kept(&again), static_cast<int>(values.size()));
    int64_t value = 0;
    EXPECT_FALSE(again.getInteger("init", &value));
}

// A new copy whose writing was cut short (".fresh", with its journal or log) is never read: the
// next launch removes it, and every value of the store stays.
TEST_F(DamageTest, TheLeftoversOfANewCopyCutShortAreRemoved) {
    lay({{"UserDefault.sqlite", whole},
         {"UserDefault.sqlite.fresh", whole.substr(0, whole.size() / 2)},
         {"UserDefault.sqlite.fresh-journal", std::string(600, 'j')},
         {"UserDefault.sqlite.fresh-wal", std::string(600, 'w')}});
    std::unique_ptr<VXPreferencesStore> store;
    EXPECT_TRUE(launch(&store).empty());
    EXPECT_EQ(kept(store.get()), static_cast<int>(values.size()));
    EXPECT_TRUE(namesIn(folder, ".fresh").empty()) << ::testing::PrintToString(namesIn(folder, ""));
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
    std::string file, wal;
    ASSERT_NO_FATAL_FAILURE(withCommittedLog("UPDATE prefs SET value = 77 WHERE key = 'GoldNumber';", &file, &wal));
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

// One launch of a run that saves: a value of its own set and flushed; 0 when it is on the disk.
int savingLaunch(const std::string& path, int n) {
    VXPreferencesStore store(path);
    if (!store.isRead() || !store.isPersistent()) return 20 + n;
    if (!store.setInteger(("Launch" + std::to_string(n)).c_str(), n) || !store.flush()) return 30 + n;
    return 0;
}

// A copy an older version named for the launches that tried it (".tried2") is a copy aside as any
// other: its values come back to a store that holds none, and it is marked as having given them.
TEST_F(DamageTest, ACopyAnOlderVersionCountedInItsNameIsReadAsAnyCopy) {
    const std::string copy = path + ".corrupt-20240101-000000.tried2";
    writeFile(copy, whole);
    std::unique_ptr<VXPreferencesStore> store;
    const std::vector<std::string> log = launch(&store);
    EXPECT_EQ(kept(store.get()), static_cast<int>(values.size())) << joined(log);
    EXPECT_TRUE(store->flush());
    logLinesOf([&] { store.reset(); });
    EXPECT_EQ(asideNames(folder), std::vector<std::string>{"UserDefault.sqlite.corrupt-20240101-000000.rescued"});
}

// A copy aside that can never be read never holds the store hostage: the first launch gives it up
// in one line and saves, the next ones save too, and the copy lies there as it was, never read again.
TEST_F(DamageTest, ACopyAsideThatCanNeverBeReadIsGivenUpAndTheStoreSaves) {
    enum Kind { FolderAsLog, FifoAsLog, TooLarge };
    struct Case {
        const char* what;
        Kind kind;
        const char* said;
    };
    const Case cases[] = {
        {"a directory as its log", FolderAsLog, "its log: it is a directory"},
        {"a FIFO as its log, never opened", FifoAsLog, "its log: it is a FIFO"},
        {"larger than the reader reads", TooLarge, "larger than"},
    };
    const std::string copy = path + ".corrupt-20240101-000000";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ::unlink(path.c_str());
        ::unlink((path + "-wal").c_str());
        for (const std::string& name : asideNames(folder)) {
            if (::rmdir((folder + name).c_str()) != 0) ::unlink((folder + name).c_str());
        }
        writeFile(copy, whole);
        if (c.kind == FolderAsLog) {
            ASSERT_EQ(::mkdir((copy + "-wal").c_str(), 0755), 0);
        }
        if (c.kind == FifoAsLog) {
            ASSERT_EQ(::mkfifo((copy + "-wal").c_str(), 0644), 0);
        }
        if (c.kind == TooLarge) {
            ASSERT_EQ(::truncate(copy.c_str(), 65 << 20), 0);
        }
        struct stat before;
        ASSERT_EQ(::stat(copy.c_str(), &before), 0);

        for (int n = 1; n <= 3; ++n) {
            std::vector<std::string> log;
            // A launch that opened the FIFO would wait for a writer: it dies of the alarm instead.
            const auto launch = [&] {
                ::alarm(static_cast<unsigned>(kNoHang));
                return savingLaunch(path, n);
            };
            EXPECT_EQ(inChild(false, launch, &log), 0) << n;
            if (n == 1) {
                // The pages of a copy whose log is no file are what it still holds: given with it.
                ASSERT_EQ(log.size(), 1u) << joined(log);
                EXPECT_NE(log[0].find("preferences copy " + copy + " cannot be read ("), std::string::npos) << log[0];
                EXPECT_NE(log[0].find(c.said), std::string::npos) << log[0];
                EXPECT_NE(log[0].find("): given up with what it still holds (" +
                                      (c.kind != TooLarge ? std::to_string(values.size()) + " values" : "0 values")),
                          std::string::npos)
                    << log[0];
                EXPECT_NE(log[0].find("kept as " + copy + ".unreadable"), std::string::npos) << log[0];
                EXPECT_NE(log[0].find("never read again; a new store holds them, and saves from now on"), std::string::npos)
                    << log[0];
            } else {
                EXPECT_TRUE(log.empty()) << log[0];
            }
        }
        VXPreferencesStore store(path);
        int64_t value = 0;
        for (int n = 1; n <= 3; ++n) EXPECT_TRUE(store.getInteger(("Launch" + std::to_string(n)).c_str(), &value)) << n;
        EXPECT_EQ(store.getInteger("GoldNumber", &value), c.kind != TooLarge);
        struct stat after;
        ASSERT_EQ(::stat((copy + ".unreadable").c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_size, before.st_size);
        if (c.kind != TooLarge) {
            EXPECT_EQ(readFile(copy + ".unreadable"), whole);
            ASSERT_EQ(::lstat((copy + ".unreadable-wal").c_str(), &after), 0);
            EXPECT_TRUE(c.kind == FolderAsLog ? S_ISDIR(after.st_mode) : S_ISFIFO(after.st_mode));
        }
        EXPECT_NE(::lstat(copy.c_str(), &after), 0);
    }
}

// A copy aside the system refuses (another user's with mode 0000, or its log another user's with
// mode 0600, as a run with sudo leaves them) is not given up: it is named with its owner, its mode
// and the command that gives it back, and waits, each launch keeping its changes in memory only;
// once it may be read, its values come back. Run as another user than root when the tests run as
// root (whom permissions do not stop).
TEST_F(DamageTest, ACopyAsideTheSystemRefusesWaitsUntilItMayBeRead) {
    std::string file, wal;
    ASSERT_NO_FATAL_FAILURE(withCommittedLog("UPDATE prefs SET value = 77 WHERE key = 'GoldNumber';", &file, &wal));
    ASSERT_EQ(::chmod(dirs.root().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    const bool root = geteuid() == 0;
    const std::string copy = path + ".corrupt-20240101-000000";
    for (const bool log : {false, true}) {
        SCOPED_TRACE(log ? "its log another user's, mode 0600" : "mode 0000, read by another user");
        clearStoreFiles();
        writeFile(copy, log ? file : whole);
        const std::string refused = log ? copy + "-wal" : copy;
        if (log) writeFile(copy + "-wal", wal);
        ASSERT_EQ(::chmod(refused.c_str(), root && log ? 0600 : 0), 0);
        for (int n = 1; n <= 3; ++n) {
            std::vector<std::string> lines;
            EXPECT_EQ(inChild(true, [&] { return savingLaunch(path, n); }, &lines), 20 + n) << n;
            ASSERT_FALSE(lines.empty());
            EXPECT_NE(lines[0].find("the copy aside " + copy + " cannot be read (" + refused + " belongs to "),
                      std::string::npos)
                << lines[0];
            EXPECT_NE(lines[0].find(root ? "`sudo chown 65534 " + refused + "`" : "`chmod u+r " + refused + "`"),
                      std::string::npos)
                << lines[0];
            EXPECT_NE(lines[0].find("until it may be read"), std::string::npos) << lines[0];
            EXPECT_EQ(joined(lines).find("given up"), std::string::npos) << joined(lines);
        }
        EXPECT_EQ(asideNames(folder).size(), log ? 2u : 1u) << ::testing::PrintToString(asideNames(folder));
        ASSERT_EQ(::chmod(refused.c_str(), 0644), 0);
        std::vector<std::string> lines;
        EXPECT_EQ(inChild(true, [&] { return savingLaunch(path, 4); }, &lines), 0) << joined(lines);
        VXPreferencesStore store(path);
        EXPECT_EQ(held(&store, keysOf(values)).size(), values.size());
        int64_t gold = 0;
        EXPECT_TRUE(store.getInteger("GoldNumber", &gold) && gold == (log ? 77 : 123456)) << gold;
    }
}

// A copy aside that fails for a reason that may pass (a page of it that cannot be read) is read
// again at the next launches, at most two: read once it can be, its values come back; still
// unreadable at the third launch, it is given up there with what its pages gave, and that launch
// saves. One of which nothing can be read (its open fails) is never given up: read again at every
// launch, its values come back once the disk reads again.
TEST_F(DamageTest, ACopyAsideThatFailsForAPassingReasonIsTriedAtTwoMoreLaunches) {
    const std::string copy = path + ".corrupt-20240101-000000";
    const size_t page = pageSizeOf(whole);
    const size_t bad = leaves[leaves.size() / 2];
    const int onBad = rowsOnPages(whole, bad) - rowsOnPages(whole, bad - 1);
    for (int failing = 1; failing <= 3; ++failing) {
        SCOPED_TRACE(std::to_string(failing) + " launches cannot read it");
        clearStoreFiles();
        writeFile(copy, whole);
        FaultVfs vfs;
        const long broken = vfs.breakFile(copy, sqlite3_int64((bad - 1) * page), sqlite3_int64(bad * page));
        for (int n = 1; n <= failing; ++n) {
            std::unique_ptr<VXPreferencesStore> store;
            const std::vector<std::string> log = launch(&store);
            ASSERT_EQ(log.size(), 1u) << joined(log);
            store->setInteger(("Launch" + std::to_string(n)).c_str(), n);
            vexa::VXRunLoop::main().runRefreshes(2);
            if (n < 3) {
                EXPECT_FALSE(store->flush()) << "a launch that may lack the copy's values saves nothing";
                // It keeps its name: the launches are counted beside the store.
                EXPECT_NE(log[0].find("the copy aside " + copy + " cannot be read ("), std::string::npos) << log[0];
                EXPECT_NE(log[0].find(", which may pass)"), std::string::npos) << log[0];
                EXPECT_NE(log[0].find(n == 1 ? "for the next 2 launches, then given up" : "for the next launch, then given up"),
                          std::string::npos)
                    << log[0];
            } else {
                EXPECT_TRUE(store->flush()) << "the third launch gives the copy up and saves";
                EXPECT_NE(log[0].find(", at 3 launches in a row): given up with what it still holds (" +
                                      std::to_string(values.size() - onBad) + " values; the values on 1 page of it"),
                          std::string::npos)
                    << log[0];
                EXPECT_NE(log[0].find("kept as " + copy + ".unreadable and never read again"), std::string::npos) << log[0];
            }
        }
        vfs.mendFile(broken);
        std::unique_ptr<VXPreferencesStore> store;
        launch(&store);
        int64_t value = 0;
        if (failing < 3) {
            // Read at last: every value of the copy is back, and it is marked.
            EXPECT_EQ(kept(store.get()), static_cast<int>(values.size()));
            vexa::VXRunLoop::main().runRefreshes(1);
            EXPECT_EQ(asideNames(folder), std::vector<std::string>{"UserDefault.sqlite.corrupt-20240101-000000.rescued"});
        } else {
            EXPECT_EQ(kept(store.get()), static_cast<int>(values.size()) - onBad);
            EXPECT_TRUE(store->getInteger("Launch3", &value) && value == 3);
            EXPECT_EQ(readFile(copy + ".unreadable"), whole);
        }
    }
    SCOPED_TRACE("nothing of it can be read");
    clearStoreFiles();
    writeFile(copy, whole);
    {
        FaultVfs vfs;
        vfs.failOpenAt(-1, ".corrupt-");
        for (int n = 1; n <= 4; ++n) {
            std::unique_ptr<VXPreferencesStore> store;
            const std::vector<std::string> log = launch(&store);
            ASSERT_EQ(log.size(), 1u);
            EXPECT_NE(log[0].find("the copy aside " + copy + " cannot be read ("), std::string::npos) << log[0];
            EXPECT_NE(log[0].find("never given up"), std::string::npos) << log[0];
            store->setInteger("GoldNumber", n);
            EXPECT_FALSE(store->flush());
            logLinesOf([&] { store.reset(); });
        }
    }
    std::unique_ptr<VXPreferencesStore> store;
    launch(&store);
    EXPECT_EQ(kept(store.get()), static_cast<int>(values.size()));
}

// SQLite opens the store read-only whenever its open for writing fails, an I/O error too: that is
// no verdict that this user may not write it. At whichever open of the launch it happens, the
// run's values reach the file once the disk accepts them, and the line names a passing failure.
TEST_F(DamageTest, AFailedOpenForWritingAtLaunchIsAPassingFailure) {
    FaultVfs vfs;
    writeFile(path, whole);
    {
        vfs.arm(FaultVfs::Plan());
        VXPreferencesStore clean(path);
        ASSERT_TRUE(clean.isPersistent());
    }
    const long opens = vfs.count(FaultVfs::Open);
    ASSERT_GE(opens, 2);
    for (long at = 1; at <= opens; ++at) {
        SCOPED_TRACE("open " + std::to_string(at));
        writeFile(path, whole);
        ::unlink((path + "-wal").c_str());
        vfs.arm(FaultVfs::Plan());
        vfs.failOpenAt(at);
        std::unique_ptr<VXPreferencesStore> store;
        std::vector<std::string> log = launch(&store);
        EXPECT_TRUE(store->isRead());
        EXPECT_NE(store->state(), VXPreferencesStore::State::MemoryOnly);
        log.push_back("");
        const std::vector<std::string> later = logLinesOf([&] {
            store->setInteger("RunDays", 1000 + at);
            vexa::VXRunLoop::main().runRefreshes(2 * vexa::VXRunLoop::kRefreshRate + 1);
            EXPECT_TRUE(store->flush());
        });
        log.insert(log.end(), later.begin(), later.end());
        std::string all;
        for (const std::string& line : log) all += line + "\n";
        EXPECT_EQ(all.find("cannot be written by this user"), std::string::npos) << all;
        if (all.find("opened only for reading") != std::string::npos) {
            EXPECT_NE(all.find("opened only for reading (Input/output error), though this user may write it: a passing "
                               "failure"), std::string::npos) << all;
        }
        store.reset();
        vfs.failOpenAt(0);
        VXPreferencesStore again(path);
        int64_t days = 0;
        EXPECT_TRUE(again.getInteger("RunDays", &days) && days == 1000 + at) << all;
        EXPECT_EQ(kept(&again), static_cast<int>(values.size()));
    }
}

// A kill or a power cut at any change to the folder while a damaged store with committed changes in
// its log is moved aside, on a disk with hard links and on one without (its links refused: the move
// renames, behind a record of it flushed first): the copy and its log stay together, the next
// launches keep every commit, and nothing is left beside them but the store's own files.
TEST_F(DamageTest, AKillOrPowerCutWhileADamagedStoreIsMovedAsideKeepsItsLog) {
    // A smaller store than the fixture's: what matters is the log.
    const Values small = playerValues(60);
    writeStore(dirs.root() + "small.sqlite", small);
    const std::string smallFile = readFile(dirs.root() + "small.sqlite");
    std::string file, wal;
    ASSERT_NO_FATAL_FAILURE(withCommittedLog(
        "UPDATE prefs SET value = 77 WHERE key = 'GoldNumber'; INSERT INTO prefs VALUES('FromTheLog', 'yes');", &file,
        &wal, &smallFile));
    Values withLog = small;
    withLog["GoldNumber"] = integer(77);
    withLog["FromTheLog"] = text("yes");
    file[3] = 'X';  // the header's magic: SQLite refuses the file, the page scan reads it with its log
    FaultVfs vfs;
    vfs.watchFolder(folder);
    // With hard links a move is known by its file's two names, which a power cut keeps or drops
    // together with the folder's last flush; the record is for a move by renames.
    const struct {
        bool links, kill;
    } variants[] = {{true, true}, {false, true}, {false, false}};
    for (const auto& variant : variants) {
        const bool links = variant.links, kill = variant.kill;
        SCOPED_TRACE(std::string(links ? "hard links" : "no hard links") + ", " + (kill ? "a kill" : "a power cut"));
        bool finished = false;
        int stopAt = 1;
        for (; !finished && stopAt < 40; ++stopAt) {
            SCOPED_TRACE("at folder change " + std::to_string(stopAt));
            for (const std::string& name : asideNames(folder)) ::unlink((folder + name).c_str());
            ::unlink((path + "-wal").c_str());
            writeFile(path, file);
            writeFile(path + "-wal", wal);
            vfs.arm(FaultVfs::Plan());
            // The launch that moves it; a kill ends its process where it stands.
            auto moving = [&] {
                int changes = 0;
                bool stopped = false;
                vfs.onFolderChange([&](const char* call, const char*) {
                    if (stopped) return false;
                    if (!links && std::strcmp(call, "link") == 0) {
                        errno = EPERM;  // as a disk without hard links
                        return false;
                    }
                    if (++changes < stopAt) return true;
                    if (kill) _exit(42);
                    stopped = true;
                    vfs.cutPowerNow();
                    return false;
                });
                { VXPreferencesStore store(path); }
                vfs.onFolderChange(nullptr);
                return stopped ? 42 : 0;
            };
            std::vector<std::string> log;
            int code = 0;
            if (kill) {
                code = inChild(false, moving, &log);
            } else {
                log = logLinesOf([&] { code = moving(); });
            }
            ASSERT_TRUE(code == 0 || code == 42) << code;
            finished = code == 0;
            vfs.heal();
            for (int launchNo = 1; launchNo <= 2; ++launchNo) {
                std::unique_ptr<VXPreferencesStore> store;
                launch(&store);
                const Values got = held(store.get(), keysOf(withLog));
                EXPECT_EQ(got.size(), withLog.size()) << launchNo;
                EXPECT_TRUE(got == withLog) << launchNo << ": GoldNumber " << got.at("GoldNumber");
            }
            // Each copy aside has its log beside it, none without; no record of a move is left.
            for (const std::string& name : namesIn(folder, "UserDefault.sqlite")) {
                if (name.size() > 4 && name.compare(name.size() - 4, 4, "-wal") == 0) {
                    EXPECT_TRUE(::access((folder + name.substr(0, name.size() - 4)).c_str(), F_OK) == 0) << name;
                }
                EXPECT_TRUE(name == "UserDefault.sqlite" || name.find(".corrupt-") != std::string::npos) << name;
            }
        }
        EXPECT_TRUE(finished);
        EXPECT_GE(stopAt, 4) << "the move makes several changes to the folder";
    }
}

// A first launch killed after its new file switched to the log but before its journal of that
// switch was removed: the next launch rolls that journal back like SQLite would, without calling it
// someone else's, and saves.
TEST_F(DamageTest, AFirstLaunchsOwnJournalIsNotCalledSomeoneElses) {
    std::vector<std::string> log;
    const int code = inChild(false, [&] {
        vexa::VXPreferencesVfs::setFolderObserver([](const char* call, const char* name) {
            const std::string n = name;
            if (std::string(call) == "delete" && n.size() > 8 && n.compare(n.size() - 8, 8, "-journal") == 0) _exit(42);
            return true;
        });
        VXPreferencesStore store(path);
        return 0;
    }, &log);
    ASSERT_EQ(code, 42) << "the first launch removes a journal";
    ASSERT_EQ(::access((path + "-journal").c_str(), F_OK), 0);
    std::unique_ptr<VXPreferencesStore> store;
    log = launch(&store);
    for (const std::string& line : log) EXPECT_EQ(line.find("not this store's"), std::string::npos) << line;
    EXPECT_TRUE(store->isPersistent());
    EXPECT_TRUE(store->setInteger("GoldNumber", 9));
    store = relaunched(std::move(store));
    int64_t gold = 0;
    EXPECT_TRUE(store->getInteger("GoldNumber", &gold) && gold == 9);
    EXPECT_TRUE(asideNames(folder).empty());
}

// A store another process holds, by its data folder (another run of the game) or by SQLite's lock
// of the file alone (an older version, a tool): the launch is in use, reads and writes nothing
// there, and says so at the first change; the files stay as the holder has them.
TEST_F(DamageTest, AStoreAnotherProcessHoldsIsInUseAndLeftAlone) {
    const struct {
        const char* what;
        bool folder;
    } cases[] = {{"the folder held", true}, {"SQLite's lock of the file", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(path, whole);
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        std::fflush(stdout);
        const pid_t holder = ::fork();
        ASSERT_GE(holder, 0);
        if (holder == 0) {
            bool held = false;
            if (c.folder) {
                const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
                held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            } else {
                sqlite3* db = nullptr;
                held = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                       sqlite3_exec(db, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr) ==
                           SQLITE_OK;
            }
            const char said = held ? 'y' : 'n';
            if (::write(ready[1], &said, 1) != 1) std::_Exit(2);
            for (;;) ::pause();
        }
        // Ended however the case ends, a failed assertion included.
        struct Ender {
            pid_t pid;
            void end() {
                if (pid <= 0) return;
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
                pid = -1;
            }
            ~Ender() { end(); }
        } ender{holder};
        ::close(ready[1]);
        char said = 0;
        const bool told = ::read(ready[0], &said, 1) == 1;
        ::close(ready[0]);
        std::vector<std::string> log;
        if (told && said == 'y') {
            std::unique_ptr<VXPreferencesStore> store;
            EXPECT_TRUE(launch(&store).empty()) << "said by the application, or at the first change";
            EXPECT_EQ(store->state(), VXPreferencesStore::State::InUse);
            int64_t gold = 0;
            EXPECT_FALSE(store->getInteger("GoldNumber", &gold)) << "nothing read";
            std::vector<std::string> changed = logLinesOf([&] {
                EXPECT_FALSE(store->setInteger("GoldNumber", 5));
                EXPECT_FALSE(store->setInteger("olTimes", 6));
            });
            ASSERT_EQ(changed.size(), 1u);
            EXPECT_NE(changed[0].find("in use by another process"), std::string::npos) << changed[0];
            EXPECT_NE(changed[0].find("kept in memory only"), std::string::npos) << changed[0];
            log = logLinesOf([&] { store.reset(); });
        }
        ender.end();
        ASSERT_TRUE(told && said == 'y') << "the holder could not take its lock";
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find("preferences not saved at exit: this run's changes to 2 values were kept in memory only ("),
                  std::string::npos)
            << log[0];
        EXPECT_NE(log[0].find("in use by another process"), std::string::npos) << log[0];
        EXPECT_TRUE(readFile(path) == whole) << "the store as the holder has it";
        EXPECT_TRUE(asideNames(folder).empty());

        std::unique_ptr<VXPreferencesStore> store;
        launch(&store);
        EXPECT_EQ(store->state(), VXPreferencesStore::State::Read);
        EXPECT_EQ(kept(store.get()), static_cast<int>(values.size()));
        store.reset();
        ::unlink((path + "-wal").c_str());
    }
}

// A data folder this user may not write is named as the cause of a store that cannot be made; the
// run keeps its changes in memory, for the store once the folder may be written.
TEST_F(DamageTest, AReadOnlyDataFolderIsNamed) {
    ASSERT_EQ(::chmod(dirs.root().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
    std::vector<std::string> log;
    EXPECT_EQ(inChild(true, [&] {
        VXPreferencesStore store(path);
        return store.state() == VXPreferencesStore::State::ReadNotOpen ? 0 : 11;
    }, &log), 0);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find("changes are kept in memory and saved once it may be written"), std::string::npos) << log[0];
    const std::string dir = folder.substr(0, folder.size() - 1);
    EXPECT_NE(log[0].find("the data folder " + dir + " belongs to "), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("with mode 0555 and cannot be written by this user"), std::string::npos) << log[0];
    ::chmod(folder.c_str(), 0755);
}

// What the program writes into a store's header: its mark, and the store's own id.
void markOf(const std::string& db, uint32_t* mark, uint32_t* id) {
    auto at = [&db](size_t i) {
        uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k) v = v << 8 | static_cast<unsigned char>(db[i + k]);
        return v;
    };
    *mark = db.size() >= 100 ? at(68) : 0;
    *id = db.size() >= 100 ? at(60) : 0;
}

// Another program's database, with a table of its own.
std::string foreignDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE notes(id INTEGER PRIMARY KEY, body TEXT); INSERT INTO notes(body) VALUES('x');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    return readFile(path);
}

// A file under the name of the store's new copy (".ready") that a restored backup, a folder synced
// from another machine (a sync client's placeholder is an empty file) or a damaged disk left there:
// only the store's own whole copy, written after a failed flush and cut short before its switch, is
// laid over the store. Any other is set aside under a name of its own with one line naming it, the
// reason and where it lies, and never read as a copy aside; the store and its log stay as they
// are, every value with them.
TEST_F(DamageTest, OnlyTheStoresOwnNewCopyIsLaidOverIt) {
    // The player's store, GoldNumber 424242 in its log.
    std::string file, wal;
    ASSERT_NO_FATAL_FAILURE(withCommittedLog("UPDATE prefs SET value = 424242 WHERE key = 'GoldNumber';", &file, &wal));
    Values player = values;
    player["GoldNumber"] = integer(424242);
    const std::map<std::string, std::string> own = ownCopyCutShort(file, wal);
    ASSERT_EQ(own.count("UserDefault.sqlite.ready"), 1u);
    Values newer = player;
    newer["GoldNumber"] = integer(500);

    std::mt19937 random(52);
    std::string noise(65536, '\0');
    for (char& c : noise) c = static_cast<char>(random());
    Values otherValues = playerValues(30);
    otherValues["GoldNumber"] = integer(999);
    otherValues["OnlyElsewhere"] = integer(1);
    const std::string other = anotherStore("elsewhere", otherValues);

    struct Case {
        const char* name;
        std::string ready;
        const char* reason;  // in the line that sets it aside; null for the store's own copy
    };
    const Case cases[] = {
        {"an empty file", "", "(it is empty)"},
        {"random bytes", noise, "(file is not a database)"},
        {"the first 4 KiB of a store", whole.substr(0, 4096), "(database disk image is malformed)"},
        {"another program's database", foreignDatabase(dirs.root() + "notes.sqlite"),
         "(not a preferences database (tables: notes))"},
        {"another data folder's store", other, "(it is another store's: its mark is not this store's)"},
        {"the store's own copy, its switch cut short", own.at("UserDefault.sqlite.ready"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearStoreFiles();
        const bool mineCase = c.reason == nullptr;
        writeFile(path, mineCase ? own.at("UserDefault.sqlite") : file);
        if (!mineCase) writeFile(path + "-wal", wal);
        writeFile(path + ".ready", c.ready);
        std::unique_ptr<VXPreferencesStore> store;
        const std::vector<std::string> log = launch(&store);
        ASSERT_TRUE(store->isPersistent());
        EXPECT_EQ(held(store.get(), keysOf(newer)), mineCase ? newer : player);
        int64_t elsewhere = 0;
        EXPECT_FALSE(store->getInteger("OnlyElsewhere", &elsewhere));
        EXPECT_EQ(log.size(), 1u) << ::testing::PrintToString(log);
        const std::string line = log.empty() ? std::string() : log[0];
        const std::vector<std::string> aside = namesIn(folder, ".ready.");
        if (mineCase) {
            EXPECT_NE(line.find(path + ".ready, is now the store"), std::string::npos) << line;
            EXPECT_TRUE(aside.empty());
            continue;
        }
        EXPECT_EQ(aside.size(), 1u);
        if (aside.size() != 1) continue;
        EXPECT_NE(line.find(path + ".ready is not a copy of " + path + " the store wrote " + c.reason +
                            ": set aside to " + folder + aside[0] + ", where it stays; the store is kept as it is "
                            "with its log"),
                  std::string::npos)
            << line;
        EXPECT_EQ(aside[0].find("UserDefault.sqlite.ready.corrupt-"), 0u) << aside[0];
        EXPECT_EQ(readFile(folder + aside[0]), c.ready);
        // The store and its log as they were, though open.
        EXPECT_EQ(readFile(path), file);
        EXPECT_EQ(readFile(path + "-wal"), wal);
        store.reset();
        // Never read as a copy aside of the store, even by one found empty.
        writeFile(path, "");
        store = relaunched(std::move(store));
        EXPECT_EQ(kept(store.get()), 0);
        EXPECT_FALSE(store->getInteger("OnlyElsewhere", &elsewhere));
    }
}

// The store's own copy that SQLite cannot open for a reason that may pass (an I/O error): it carries
// the store's mark, but it is not judged whole, so the run plays on what it can read (the copy's
// values, then the store's) and writes nothing, and the next launch finishes the switch.
TEST_F(DamageTest, ANewCopyThatCannotBeToldIsLeftForTheNextLaunch) {
    std::string file, wal;
    ASSERT_NO_FATAL_FAILURE(withCommittedLog("UPDATE prefs SET value = 424242 WHERE key = 'GoldNumber';", &file, &wal));
    const std::map<std::string, std::string> own = ownCopyCutShort(file, wal);
    Values newer = values;
    newer["GoldNumber"] = integer(500);
    lay(own);
    {
        FaultVfs vfs;
        vfs.failOpenAt(1, ".ready");
        std::unique_ptr<VXPreferencesStore> store;
        const std::vector<std::string> log = launch(&store);
        EXPECT_FALSE(store->isRead());
        EXPECT_EQ(held(store.get(), keysOf(newer)), newer);
        ASSERT_EQ(log.size(), 1u) << ::testing::PrintToString(log);
        EXPECT_NE(log[0].find(path + ".ready carries the store's mark but cannot be read whole ("), std::string::npos)
            << log[0];
        EXPECT_NE(log[0].find(", which may pass): this run plays on the " + std::to_string(newer.size()) +
                              " values it could read (the copy's " + std::to_string(newer.size()) +
                              ", then the store's), keeps its changes in memory only and writes nothing"),
                  std::string::npos)
            << log[0];
        store->setInteger("GoldNumber", 7);
        logLinesOf([&] { store.reset(); });
    }
    for (const auto& f : own) EXPECT_EQ(readFile(folder + f.first), f.second) << f.first;
    VXPreferencesStore again(path);
    EXPECT_EQ(held(&again, keysOf(newer)), newer);
}

// The new copy is there only because a flush failed: the disk under the store is in trouble. With
// its switch cut short before or after the old log's removal, the next launch may find the old
// store or its log gone, emptied, damaged, or failing at its open or at a read of its first or of a
// later page (a bad sector stays): it takes the copy all the same, plays and saves on its values,
// sets nothing aside, and the launch after keeps them.
TEST_F(DamageTest, TheStoresOwnNewCopyIsTakenWhateverAFailingDiskLeftOfTheOldStore) {
    std::string file, wal;
    ASSERT_NO_FATAL_FAILURE(withGrowingLog(&file, &wal));
    const std::map<std::string, std::string> cut[] = {ownCopyCutShort(file, wal, false), ownCopyCutShort(file, wal)};
    Values newer = values;
    newer["GoldNumber"] = integer(500);
    std::mt19937 random(56);
    std::string noise(4096, '\0');
    for (char& c : noise) c = static_cast<char>(random());

    enum What { Missing, Emptied, Damaged, OpenFails, FirstPageFails, LaterPageFails, kWhats };
    const char* const whats[] = {"missing", "emptied", "damaged", "its open fails", "a read of its first page fails",
                                 "a read of a later page fails"};
    for (int before = 1; before >= 0; --before) {
        for (const std::string& target : {path, path + "-wal"}) {
            if (!before && target != path) continue;  // no old log left
            for (int what = 0; what < kWhats; ++what) {
                SCOPED_TRACE(std::string(before ? "cut before" : "cut after") + " the old log's removal; " + target +
                             ": " + whats[what]);
                lay(cut[before ? 0 : 1]);
                ASSERT_EQ(readFile(target).empty(), false);
                FaultVfs vfs;
                switch (what) {
                    case Missing: std::remove(target.c_str()); break;
                    case Emptied: writeFile(target, ""); break;
                    case Damaged: writeFile(target, noise + readFile(target).substr(noise.size())); break;
                    case OpenFails: vfs.breakFile(target, -1, 0); break;
                    case FirstPageFails: vfs.breakFile(target, 0, 4096); break;
                    case LaterPageFails: vfs.breakFile(target, 4096, INT64_MAX); break;
                }
                const std::string old = readFile(path);
                std::unique_ptr<VXPreferencesStore> store;
                const std::vector<std::string> log = launch(&store);
                EXPECT_TRUE(store->isPersistent()) << ::testing::PrintToString(log);
                if (!store->isPersistent()) continue;
                EXPECT_EQ(held(store.get(), keysOf(newer)), newer) << ::testing::PrintToString(log);
                EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& line) {
                              return line.find("is now the store") != std::string::npos;
                          }),
                          1)
                    << ::testing::PrintToString(log);
                // Without the log, a store whose header cannot be read (or is none) gives no mark: the
                // copy is judged by its form alone, said in one line, and a store that holds anything
                // is kept aside, never replaced unread.
                const bool byForm = !before && what != Missing && what != LaterPageFails;
                const bool keptAside = byForm && what != Emptied;
                EXPECT_EQ(std::count_if(log.begin(), log.end(), [&](const std::string& line) {
                              return line.find(path + ".ready is judged as beside a damaged store, by its form "
                                                      "alone") != std::string::npos &&
                                     (line.find(", and the store is kept aside as " + path + ".corrupt-") !=
                                      std::string::npos) == keptAside;
                          }),
                          byForm ? 1 : 0)
                    << ::testing::PrintToString(log);
                const std::vector<std::string> aside = asideNames(folder);
                EXPECT_EQ(aside.size(), keptAside ? 1u : 0u);
                if (keptAside && aside.size() == 1) {
                    EXPECT_EQ(readFile(folder + aside[0]), old);
                }
                EXPECT_TRUE(namesIn(folder, ".ready").empty());
                EXPECT_TRUE(store->setInteger("AfterTheSwitch", 1));
                store = relaunched(std::move(store));
                Values saved = newer;
                saved["AfterTheSwitch"] = integer(1);
                EXPECT_EQ(held(store.get(), keysOf(saved)), saved);
            }
        }
    }
}

// The same by counts: every open and every read of the launch up to the switch fails in turn, once,
// with an I/O error. One that falls on the old store or its log never keeps the copy out: the
// launch plays on the copy's values. One that falls on the copy leaves it, unread, for the next
// launch, whose values are the copy's all the same; nothing is ever set aside.
TEST_F(DamageTest, AFailedReadOfTheOldStoreAtAnyPointNeverKeepsItsOwnCopyOut) {
    std::string file, wal;
    ASSERT_NO_FATAL_FAILURE(withGrowingLog(&file, &wal));
    const std::map<std::string, std::string> cut[] = {ownCopyCutShort(file, wal, false), ownCopyCutShort(file, wal)};
    Values newer = values;
    newer["GoldNumber"] = integer(500);
    for (int before = 1; before >= 0; --before) {
        SCOPED_TRACE(before ? "cut before the old log's removal" : "cut after the old log's removal");
        FaultVfs vfs;
        // The calls of a launch before the copy is put in place: where the judgement reads.
        long untilSwitch[FaultVfs::kOps] = {};
        vfs.onFolderChange([&](const char* call, const char* from) {
            if (std::strcmp(call, "rename") == 0 && from == path + ".ready" && untilSwitch[FaultVfs::Read] == 0) {
                for (int op = 0; op < FaultVfs::kOps; ++op) untilSwitch[op] = vfs.count(FaultVfs::Op(op));
            }
            return true;
        });
        lay(cut[before ? 0 : 1]);
        vfs.arm(FaultVfs::Plan());
        logLinesOf([&] { VXPreferencesStore clean(path); });
        ASSERT_GT(untilSwitch[FaultVfs::Read], 3);
        int onOld = 0;
        for (FaultVfs::Op op : {FaultVfs::Open, FaultVfs::Read}) {
            for (long at = 1; at <= untilSwitch[op]; ++at) {
                SCOPED_TRACE(std::string(op == FaultVfs::Open ? "open " : "read ") + std::to_string(at));
                lay(cut[before ? 0 : 1]);
                FaultVfs::Plan plan;
                plan.op = op;
                plan.at = at;
                plan.rc = 0;
                vfs.arm(plan);
                std::unique_ptr<VXPreferencesStore> store;
                std::vector<std::string> log = launch(&store);
                ASSERT_TRUE(vfs.fired());
                const bool ofCopy = vfs.failedPath() == path + ".ready";
                onOld += !ofCopy;
                if (ofCopy) {
                    EXPECT_FALSE(store->isRead());
                    EXPECT_EQ(readFile(path + ".ready"), cut[before ? 0 : 1].at("UserDefault.sqlite.ready"));
                } else {
                    EXPECT_EQ(held(store.get(), keysOf(newer)), newer) << vfs.failedPath() << ::testing::PrintToString(log);
                }
                logLinesOf([&] { store.reset(); });
                vfs.heal();
                store = relaunched(std::move(store));
                EXPECT_EQ(held(store.get(), keysOf(newer)), newer);
                // Nothing set aside but the old store judged by its form alone, kept whole.
                const std::string old = cut[before ? 0 : 1].at("UserDefault.sqlite");
                for (const std::string& name : asideNames(folder)) EXPECT_EQ(readFile(folder + name), old) << name;
                logLinesOf([&] { store.reset(); });
            }
        }
        EXPECT_GT(onOld, 0) << "some fell on the old store or its log";
    }
}

// The guard under the same faults: a copy with another store's mark is still set aside while the
// mark can be read where it lives (the store's header, or the log's newer copy of that page),
// whatever else of the store fails; the store and its log stay as they are.
TEST_F(DamageTest, AnotherStoresCopyIsSetAsideWhileTheStoresMarkCanBeReadWhereItLives) {
    std::string file, wal;
    ASSERT_NO_FATAL_FAILURE(withGrowingLog(&file, &wal));
    const std::string stray = anotherStore("elsewhere", Values{{"GoldNumber", integer(999)}});
    struct Case {
        const char* name;
        std::string target;
        sqlite3_int64 from, to;
    };
    const Case cases[] = {
        {"the store's first page fails, the log holds a newer one", path, 0, 4096},
        {"the log's open fails", path + "-wal", -1, 0},
        {"the log's later frames fail", path + "-wal", 32 + 24 + 4096, INT64_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lay({{"UserDefault.sqlite", file}, {"UserDefault.sqlite-wal", wal}, {"UserDefault.sqlite.ready", stray}});
        {
            FaultVfs vfs;
            vfs.breakFile(c.target, c.from, c.to);
            std::unique_ptr<VXPreferencesStore> store;
            const std::vector<std::string> log = launch(&store);
            EXPECT_EQ(std::count_if(log.begin(), log.end(), [&](const std::string& line) {
                          return line.find(path + ".ready is not a copy of " + path + " the store wrote (it is another "
                                           "store's: its mark is not this store's): set aside to ") != std::string::npos;
                      }),
                      1)
                << ::testing::PrintToString(log);
            int64_t gold = 0;
            EXPECT_FALSE(store->getInteger("GoldNumber", &gold) && gold == 999);
            logLinesOf([&] { store.reset(); });
        }
        EXPECT_EQ(readFile(path), file);
        EXPECT_EQ(readFile(path + "-wal"), wal);
        EXPECT_EQ(namesIn(folder, ".ready.corrupt-").size(), 1u);
        VXPreferencesStore healed(path);
        int64_t gold = 0;
        EXPECT_TRUE(healed.getInteger("GoldNumber", &gold) && gold == 424242) << gold;
    }
}

// A read of the store's header that fails is read again, as a give-up reads each part, before its
// mark is called unreadable, and so is a read of the log's newest copy of that page: beside another
// store's file under the new copy's name, a part that fails a read or two, then reads, leaves that
// file set aside and the player's values where they are, at that launch and the clean ones after.
// Only a header that fails every read of the launch lets the file be judged by its form alone, the
// player's store kept aside whole.
TEST_F(DamageTest, TheStoresMarkIsReadAgainBeforeItIsCalledUnreadable) {
    const std::string stray =
        anotherStore("elsewhere", Values{{"GoldNumber", integer(99999)}, {"OnlyElsewhere", integer(1)}});
    // The same store without its mark in its file, as an older version wrote it, and the first
    // commit of this one, which carries the mark, still in its log: a frame of the first page only.
    std::string unmarked = whole, file, wal;
    unmarked.replace(60, 4, std::string(4, '\0'));
    unmarked.replace(68, 4, std::string(4, '\0'));
    ASSERT_NO_FATAL_FAILURE(withCommittedLog("BEGIN; PRAGMA application_id=1448628294; PRAGMA user_version=4242; COMMIT;",
                                             &file, &wal, &unmarked));
    const size_t frame = 24 + pageSizeOf(whole);
    ASSERT_EQ(wal.size(), 32 + frame);
    const std::map<std::string, std::string> marked = {{"UserDefault.sqlite", whole}};
    const std::map<std::string, std::string> inLog = {{"UserDefault.sqlite", file}, {"UserDefault.sqlite-wal", wal}};
    struct Row {
        const char* name;
        const std::map<std::string, std::string>* laid;
        std::string target;  // its part that fails: the first sector, or the log's frame
        sqlite3_int64 from, to;
        long fails;  // reads of it that fail (-1: every one of the launch)
        bool byForm;
    };
    const Row rows[] = {
        {"the header's first read fails", &marked, path, 0, 512, 1, false},
        {"the header's first 2 reads fail", &marked, path, 0, 512, 2, false},
        {"every read of the header at the launch fails", &marked, path, 0, 512, -1, true},
        {"the first read of the log's frame of the marked first page fails", &inLog, path + "-wal", 32,
         sqlite3_int64(32 + frame), 1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::map<std::string, std::string> laid = *row.laid;
        laid["UserDefault.sqlite.ready"] = stray;
        lay(laid);
        {
            FaultVfs vfs;
            vfs.breakFile(row.target, row.from, row.to, row.fails);
            std::unique_ptr<VXPreferencesStore> store;
            const std::vector<std::string> log = launch(&store);
            logLinesOf([&] { store.reset(); });
            EXPECT_EQ(contains(log, "is judged as beside a damaged store, by its form alone"), row.byForm) << joined(log);
            EXPECT_EQ(contains(log, "(it is another store's: its mark is not this store's): set aside to "), !row.byForm)
                << joined(log);
        }
        for (int n = 1; n <= 3; ++n) {
            SCOPED_TRACE("clean launch " + std::to_string(n));
            std::unique_ptr<VXPreferencesStore> store;
            const std::vector<std::string> log = launch(&store);
            EXPECT_TRUE(store->isPersistent()) << joined(log);
            int64_t elsewhere = 0;
            if (!row.byForm) {
                EXPECT_EQ(held(store.get(), keysOf(values)), values) << joined(log);
                EXPECT_FALSE(store->getInteger("OnlyElsewhere", &elsewhere)) << joined(log);
            }
            logLinesOf([&] { store.reset(); });
        }
        const std::vector<std::string> set = namesIn(folder, ".ready.corrupt-");
        const std::vector<std::string> kept = namesIn(folder, "UserDefault.sqlite.corrupt-");
        EXPECT_EQ(set.size(), row.byForm ? 0u : 1u) << ::testing::PrintToString(namesIn(folder, ""));
        EXPECT_EQ(kept.size(), row.byForm ? 1u : 0u) << ::testing::PrintToString(namesIn(folder, ""));
        if (set.size() == 1) {
            EXPECT_EQ(readFile(folder + set[0]), stray);
        }
        if (kept.size() == 1) {
            EXPECT_EQ(readFile(folder + kept[0]), whole);
        }
    }
}

// A store this user may not read is a lasting cause, not a passing one: whether the new copy beside
// it is its own is not told, and the line names the file, its owner, its mode and the command that
// gives it back; nothing is read or written. Given back, the next launch takes the copy. Run as
// another user than root when the tests run as root.
TEST_F(DamageTest, AStoreThisUserMayNotReadBesideItsNewCopyIsNamed) {
    std::string file, wal;
    ASSERT_NO_FATAL_FAILURE(withCommittedLog("UPDATE prefs SET value = 424242 WHERE key = 'GoldNumber';", &file, &wal));
    const std::map<std::string, std::string> own = ownCopyCutShort(file, wal);
    lay(own);
    const bool root = geteuid() == 0;
    ASSERT_NO_FATAL_FAILURE(forAnotherUser({path + ".ready"}, path));
    std::vector<std::string> log;
    EXPECT_EQ(inChild(true, [&] {
        VXPreferencesStore store(path);
        return store.isRead() ? 11 : 0;
    }, &log), 0);
    ASSERT_GE(log.size(), 1u);
    const std::string said =
        root ? path + " belongs to root (uid 0) with mode 0600 and cannot be read by this user (uid 65534): give it "
                      "back with `sudo chown 65534 " + path + "`"
             : path + " belongs to ";
    EXPECT_NE(log[0].find("whether " + path + ".ready is the store's own new copy cannot be "
                          "told"),
              std::string::npos)
        << log[0];
    EXPECT_NE(log[0].find(said), std::string::npos) << log[0];
    EXPECT_EQ(log[0].find("may pass"), std::string::npos) << log[0];
    for (const auto& f : own) EXPECT_EQ(readFile(folder + f.first), f.second) << f.first;
    if (root) {
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }
    ::chmod(path.c_str(), 0600);
    Values newer = values;
    newer["GoldNumber"] = integer(500);
    EXPECT_EQ(inChild(true, [&] {
        VXPreferencesStore store(path);
        return held(&store, keysOf(newer)) == newer ? 0 : 12;
    }, &log), 0) << ::testing::PrintToString(log);
}

// The same store beside a log this user may read that holds a newer copy of its first page: the
// mark is read there, and it decides, as though the store could be read: the store's own copy is
// taken, another store's set aside, with no line about the store's owner.
TEST_F(DamageTest, ALogThatHoldsTheMarkDecidesBesideAStoreThisUserMayNotRead) {
    std::string file, wal;
    ASSERT_NO_FATAL_FAILURE(withGrowingLog(&file, &wal));
    const std::map<std::string, std::string> own = ownCopyCutShort(file, wal, false);
    const std::string other = anotherStore("elsewhere", Values{{"GoldNumber", integer(999)}});
    Values newer = values;
    newer["GoldNumber"] = integer(500);
    for (const bool mine : {true, false}) {
        SCOPED_TRACE(mine ? "the store's own copy" : "another store's");
        std::map<std::string, std::string> laid = own;
        if (!mine) laid["UserDefault.sqlite.ready"] = other;
        lay(laid);
        ASSERT_NO_FATAL_FAILURE(forAnotherUser({path + ".ready"}, path));
        std::vector<std::string> log;
        EXPECT_EQ(inChild(true, [&] {
            VXPreferencesStore store(path);
            if (mine) return held(&store, keysOf(newer)) == newer && store.isPersistent() ? 0 : 12;
            int64_t gold = 0;
            return store.getInteger("GoldNumber", &gold) && gold == 999 ? 13 : 0;
        }, &log), 0) << ::testing::PrintToString(log);
        const std::string all = ::testing::PrintToString(log);
        EXPECT_EQ(all.find("cannot be told"), std::string::npos) << all;
        EXPECT_NE(all.find(mine ? path + ".ready, is now the store"
                                : path + ".ready is not a copy of " + path + " the store wrote (it is another store's"),
                  std::string::npos)
            << all;
        ::chmod(path.c_str(), 0600);
    }
}

// A stray file under the new copy's name that cannot be set aside (the rename fails) is left where
// it is, never laid over the store, and never replaced by the store's own new copy after a failed
// flush: that copy waits until the stray one is set aside.
TEST_F(DamageTest, AStrayNewCopyThatCannotBeSetAsideIsNeverReplaced) {
    const std::string stray = anotherStore("elsewhere", Values{{"GoldNumber", integer(999)}});
    writeFile(path, whole);
    writeFile(path + ".ready", stray);
    FaultVfs vfs;
    bool refuse = true;
    vfs.onFolderChange([&](const char* call, const char* from) {
        return !(refuse && std::strcmp(call, "rename") == 0 && from == path + ".ready");
    });
    std::unique_ptr<VXPreferencesStore> store;
    std::vector<std::string> log = launch(&store);
    ASSERT_TRUE(store->isPersistent());
    EXPECT_EQ(kept(store.get()), static_cast<int>(values.size()));
    ASSERT_EQ(log.size(), 1u) << ::testing::PrintToString(log);
    EXPECT_NE(log[0].find(path + ".ready is not a copy of " + path + " the store wrote (it is another store's: its mark "
                          "is not this store's) and cannot be set aside (Input/output error): it is left where it is "
                          "and never laid over the store"),
              std::string::npos)
        << log[0];
    log = logLinesOf([&] {
        vfs.failSyncs(1);
        store->setInteger("GoldNumber", 600);
        EXPECT_FALSE(store->flush());
        EXPECT_FALSE(store->flush()) << "no new copy while the stray one is in the way";
        EXPECT_EQ(readFile(path + ".ready"), stray);
        refuse = false;
        EXPECT_TRUE(store->flush());
    });
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [&](const std::string& line) {
                  return line.find(path + ".ready is not a copy of " + path + " the store wrote") != std::string::npos &&
                         line.find("set aside to " + path + ".ready.corrupt-") != std::string::npos;
              }),
              1)
        << ::testing::PrintToString(log);
    store.reset();
    const std::vector<std::string> aside = namesIn(folder, ".ready.");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readFile(folder + aside[0]), stray);
    Values saved = values;
    saved["GoldNumber"] = integer(600);
    VXPreferencesStore again(path);
    EXPECT_EQ(held(&again, keysOf(saved)), saved);
}

// A store an older version wrote carries no mark: the first launch gives it one with every value
// kept. Until a run has saved to it, a whole copy under the new copy's name is judged by its form
// alone, so that the switch an older version cut short, or a new store's whose first commit (with
// its mark) went with the log the switch removes first, is still finished.
TEST_F(DamageTest, AStoreWithoutAMarkGetsOneAndItsSwitchCutShortIsFinished) {
    std::string unmarked = whole;
    unmarked.replace(60, 12, std::string(12, '\0'));
    {
        writeFile(path, unmarked);
        std::unique_ptr<VXPreferencesStore> store;
        EXPECT_TRUE(launch(&store).empty());
        EXPECT_EQ(kept(store.get()), static_cast<int>(values.size()));
    }
    uint32_t mark = 0, id = 0;
    markOf(readFile(path), &mark, &id);
    EXPECT_EQ(mark, 0x56585046u) << "the program's mark";
    EXPECT_NE(id, 0u);
    {
        VXPreferencesStore again(path);
        EXPECT_EQ(kept(&again), static_cast<int>(values.size()));
    }

    // A new store whose first commit is gone: the header page a switch to the log leaves.
    std::string fresh;
    {
        const std::string at = dirs.root() + "fresh.sqlite";
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(at.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        fresh = readFile(at);
    }
    struct Case {
        const char* name;
        std::string store, ready;
    };
    const Case cases[] = {
        {"an older version's store and copy", unmarked, unmarked},
        {"a new store whose first commit is gone, and its copy", fresh, whole},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearStoreFiles();
        writeFile(path, c.store);
        writeFile(path + ".ready", c.ready);
        std::unique_ptr<VXPreferencesStore> store;
        const std::vector<std::string> log = launch(&store);
        ASSERT_EQ(log.size(), 1u) << ::testing::PrintToString(log);
        EXPECT_NE(log[0].find("is now the store"), std::string::npos) << log[0];
        EXPECT_EQ(kept(store.get()), static_cast<int>(values.size()));
    }
}

// A log another user left with mode 0600 (a killed run with sudo): not damage, and named as the
// store is, with its owner, its mode and the command that gives it back; both files stay as they
// are. Run as another user than root when the tests run as root.
TEST_F(DamageTest, ALogThisUserMayNotReadIsNamedWithItsOwnerAndMode) {
    std::string file, wal;
    ASSERT_NO_FATAL_FAILURE(withCommittedLog("UPDATE prefs SET value = 424242 WHERE key = 'GoldNumber';", &file, &wal));
    writeFile(path, file);
    writeFile(path + "-wal", wal);
    const bool root = geteuid() == 0;
    ASSERT_EQ(::chmod(dirs.root().c_str(), 0755), 0);
    if (root) {
        ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(::chmod((path + "-wal").c_str(), root ? 0600 : 0), 0);
    std::vector<std::string> log;
    EXPECT_EQ(inChild(true, [&] {
        VXPreferencesStore store(path);
        return store.isRead() ? 11 : 0;
    }, &log), 0);
    ASSERT_EQ(log.size(), 1u) << ::testing::PrintToString(log);
    const std::string said =
        root ? "its log " + path + "-wal belongs to root (uid 0) with mode 0600 and cannot be read by this user (uid "
                   "65534): give it back with `sudo chown 65534 " + path + "-wal`"
             : "its log " + path + "-wal belongs to ";
    EXPECT_NE(log[0].find("cannot read preferences database " + path + " (" + said), std::string::npos) << log[0];
    if (!root) {
        EXPECT_NE(log[0].find("make it readable with `chmod u+r " + path + "-wal`"), std::string::npos) << log[0];
    }
    ::chmod((path + "-wal").c_str(), 0644);
    EXPECT_EQ(readFile(path), file);
    EXPECT_EQ(readFile(path + "-wal"), wal);
    VXPreferencesStore owner(path);
    int64_t gold = 0;
    EXPECT_TRUE(owner.getInteger("GoldNumber", &gold) && gold == 424242);
}

}  // namespace
