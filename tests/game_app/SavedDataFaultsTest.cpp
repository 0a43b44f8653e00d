// The game as a program on a data folder where odd files lie beside a returning player's store:
// each launch starts, plays its frames and ends (a watchdog kills one that hangs), says what it
// found in one line, and the next launch finds every saved value. And on a folder another run of
// the game holds, or held by a run killed while its sound device hung, or one this user may not
// write until it is given back during the run.
#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <png.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "VXCommandRun.h"
#include "VXHungSoundServer.h"
#include "VXTempDirs.h"
#include "platform/linux/preferences/VXPreferencesStore.h"

using namespace vexa;
using namespace vexa::testkit;

namespace {

const char* const kStore = "UserDefault.sqlite";

// The command line of a headless run of `frames` frames on `data` (`as` runs it as another user).
std::string game(const TempDirs& dirs, const std::string& data, const std::string& as, long frames) {
    return as + " env -u TAMBER_STAT_SERVER HOME=/nonexistent " + quoted(besideSelf("tamber")) + " --headless --frames " +
           std::to_string(frames) + " --data " + quoted(data) + " --bundle " + quoted(dirs.bundle());
}

// A headless launch of 120 frames (or `frames`) on `data`, killed when it has not ended after a
// minute (far more than a launch takes on a loaded machine under the sanitizers); `as` runs it as
// another user.
int launch(const TempDirs& dirs, const std::string& data, const std::string& as, std::string* output, int frames = 120) {
    return runCommand("timeout -s KILL 60 " + game(dirs, data, as, frames), output);
}

// A run of the game started in the background, its output into a file; killed if the test ends
// before it does. Waits are bounded by a minute, for a hang only.
class Background {
public:
    Background(const std::string& command, const std::string& output) : m_output(output) {
        const std::string line = "exec " + command + " > " + quoted(output) + " 2>&1";
        m_pid = ::fork();
        if (m_pid == 0) {
            ::execl("/bin/sh", "sh", "-c", line.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
    }
    ~Background() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }

    pid_t pid() const { return m_pid; }
    std::string output() const { return TempDirs::read(m_output); }

    /** Until `done` holds: false when the program ended first, or after a minute. */
    bool waitUntil(const std::function<bool()>& done) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (!done()) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                m_status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                return done();
            }
            if (std::chrono::steady_clock::now() > limit) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
    bool waitFor(const std::string& text) {
        return waitUntil([&] { return output().find(text) != std::string::npos; });
    }
    /** Sends `signal` (none: 0) and waits for the end: the exit status, -1 for a signal or a hang. */
    int end(int signal = 0) {
        if (m_pid > 0 && signal) ::kill(m_pid, signal);
        waitUntil([] { return false; });
        return m_pid > 0 ? -1 : m_status;
    }

private:
    std::string m_output;
    pid_t m_pid = -1;
    int m_status = -1;
};

// Whether `pid` holds a lock on the store in `folder`, of the folder or of the file (/proc/locks:
// looked at, not taken, which could turn that run away).
bool holdsStore(pid_t pid, const std::string& folder) {
    std::vector<std::string> inodes;
    for (const std::string& path : {folder, folder + kStore}) {
        struct stat st;
        if (::stat(path.c_str(), &st) == 0) inodes.push_back(std::to_string(st.st_ino));
    }
    std::istringstream locks(TempDirs::read("/proc/locks"));
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number, kind, advisory, mode, file;
        long holder = 0;
        if (!(fields >> number >> kind >> advisory >> mode >> holder >> file) || holder != pid) continue;
        for (const std::string& inode : inodes) {
            if (file.substr(file.rfind(':') + 1) == inode) return true;
        }
    }
    return false;
}

// The state letter and parent of process `pid` ('?' and -1 when it is gone and reaped).
std::pair<char, pid_t> stateOf(pid_t pid) {
    const std::string stat = TempDirs::read("/proc/" + std::to_string(pid) + "/stat");
    const size_t name = stat.rfind(')');
    if (name == std::string::npos) return {'?', -1};
    std::istringstream fields(stat.substr(name + 1));
    char state = '?';
    long parent = -1;
    fields >> state >> parent;
    return {state, static_cast<pid_t>(parent)};
}

// The descriptors of `pid` that name a file in `folder` (the folder too), by number, with
// whether each closes at exec.
std::vector<std::pair<int, bool>> openIn(pid_t pid, const std::string& folder) {
    std::vector<std::pair<int, bool>> found;
    const std::string proc = "/proc/" + std::to_string(pid);
    const std::string bare = folder.substr(0, folder.size() - 1);
    DIR* fds = ::opendir((proc + "/fd").c_str());
    if (!fds) return found;
    while (const dirent* entry = ::readdir(fds)) {
        if (entry->d_name[0] == '.') continue;
        char target[4096];
        const ssize_t n = ::readlink((proc + "/fd/" + entry->d_name).c_str(), target, sizeof target);
        if (n <= 0) continue;
        const std::string path(target, static_cast<size_t>(n));
        if (path != bare && path.compare(0, folder.size(), folder) != 0) continue;
        std::istringstream info(TempDirs::read(proc + "/fdinfo/" + entry->d_name));
        unsigned long flags = 0;
        for (std::string field; info >> field;) {
            if (field == "flags:") info >> std::oct >> flags;
        }
        found.emplace_back(std::atoi(entry->d_name), (flags & O_CLOEXEC) != 0);
    }
    ::closedir(fds);
    return found;
}

// The keys of a store file, read as they are.
std::set<std::string> keysIn(const std::string& store) {
    std::set<std::string> keys;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(store.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_exec(
            db, "SELECT key FROM prefs",
            [](void* out, int, char** row, char**) {
                static_cast<std::set<std::string>*>(out)->insert(row[0]);
                return 0;
            },
            &keys, nullptr);
    }
    sqlite3_close(db);
    return keys;
}

// Whether `done` holds within a minute (a bound for a hang only).
bool eventually(const std::function<bool()>& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

int64_t integerIn(const std::string& store, const char* key) {
    VXPreferencesStore prefs(store);
    int64_t value = -1;
    prefs.getInteger(key, &value);
    return value;
}

// A returning player's store: what the first launch saved, and gold earned since.
std::string returningStore(const TempDirs& dirs) {
    const std::string first = dirs.mkdirs("first");
    std::string output;
    EXPECT_EQ(launch(dirs, first, "", &output), 0) << output;
    VXPreferencesStore(first + kStore).setInteger("GoldNumber", 123456);
    return TempDirs::read(first + kStore);
}

// A rollback journal of another database, hot: a change too big for its cache spilled it.
std::string foreignJournal(const TempDirs& dirs) {
    const std::string other = dirs.root() + "other.sqlite";
    sqlite3* db = nullptr;
    std::string sql = "PRAGMA journal_mode=DELETE; PRAGMA cache_size=1;"
                      "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID; BEGIN;";
    for (int i = 0; i < 3000; ++i) sql += "INSERT INTO prefs VALUES('GoldNumber" + std::to_string(i) + "', 1);";
    sql += "COMMIT; BEGIN; UPDATE prefs SET value = 2;";
    std::string journal;
    if (sqlite3_open(other.c_str(), &db) == SQLITE_OK && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK) {
        journal = TempDirs::read(other + "-journal");
    }
    sqlite3_close(db);
    return journal;
}

}  // namespace

TEST(SavedDataFaults, OddFilesBesideTheStoreNeitherHangTheGameNorCostValues) {
    TempDirs dirs;
    const std::string store = returningStore(dirs);
    ASSERT_FALSE(store.empty());
    const std::string journal = foreignJournal(dirs);
    ASSERT_GT(journal.size(), 4u * 4096);
    const std::string elsewhere = dirs.root() + "notes.txt";
    const std::string notes = "a text of the player's, in no data folder\n";

    enum Odd { JournalFifo, JournalFolder, ForeignJournal, LinkToText };
    struct Case {
        const char* name;
        Odd odd;
        const char* said;  // after the odd file's path, once in the output
    };
    const Case cases[] = {
        {"fifo", JournalFifo, "-journal is a FIFO, not a file the preferences can use: moved aside to"},
        {"folder", JournalFolder, "-journal is a directory, not a file the preferences can use: moved aside to"},
        {"hot", ForeignJournal, "-journal is not this store's, which keeps a write-ahead log: moved aside unread to"},
        {"link", LinkToText, " is a symbolic link, not a file the preferences can use: moved aside to"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = dirs.mkdirs(c.name);
        const std::string path = data + kStore;
        switch (c.odd) {
            case JournalFifo:
                dirs.write(std::string(c.name) + "/" + kStore, store);
                ASSERT_EQ(::mkfifo((path + "-journal").c_str(), 0644), 0);
                break;
            case JournalFolder:
                dirs.write(std::string(c.name) + "/" + kStore, store);
                dirs.mkdirs(std::string(c.name) + "/" + kStore + "-journal");
                break;
            case ForeignJournal:
                dirs.write(std::string(c.name) + "/" + kStore, store);
                dirs.write(std::string(c.name) + "/" + kStore + "-journal", journal);
                break;
            case LinkToText:
                dirs.write("notes.txt", notes);
                ASSERT_EQ(::symlink(elsewhere.c_str(), path.c_str()), 0);
                break;
        }
        std::string output;
        EXPECT_EQ(launch(dirs, data, "", &output), 0) << output;
        EXPECT_NE(output.find("tamber: 120 frames drawn"), std::string::npos) << output;
        EXPECT_EQ(countIn(output, path + c.said), 1u) << output;

        struct stat st;
        ASSERT_EQ(::lstat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        if (c.odd == LinkToText) {
            // A new player's store in the data folder; the file elsewhere as it was, where it was.
            EXPECT_EQ(integerIn(path, "init"), 1);
            EXPECT_EQ(TempDirs::read(elsewhere), notes);
        } else {
            EXPECT_EQ(integerIn(path, "GoldNumber"), 123456);
            EXPECT_NE(::lstat((path + "-journal").c_str(), &st), 0);
        }
    }
}

// A log of a copy aside, its file deleted by hand, beside a returning player's clean store: the
// launch takes it for no move of its own, renames nothing and changes no value; the log stays.
TEST(SavedDataFaults, AStrayLogOfACopyAsideTakesNothing) {
    TempDirs dirs;
    const std::string store = returningStore(dirs);
    ASSERT_FALSE(store.empty());
    // An older commit of the same store, GoldNumber 777, as a log.
    const std::string older = dirs.root() + "older.sqlite";
    dirs.write("older.sqlite", store);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(older.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0; UPDATE prefs SET value = 777 WHERE key = 'GoldNumber';",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const std::string wal = TempDirs::read(older + "-wal");
    sqlite3_close(db);
    ASSERT_FALSE(wal.empty());
    const std::string stray = std::string(kStore) + ".corrupt-20240101-000000-wal";
    for (const std::string& bytes : {wal, std::string()}) {
        SCOPED_TRACE(bytes.empty() ? "an empty log" : "a log with an older commit");
        const std::string name = bytes.empty() ? "empty" : "older";
        const std::string data = dirs.mkdirs(name);
        dirs.write(name + "/" + kStore, store);
        dirs.write(name + "/" + stray, bytes);
        std::string output;
        EXPECT_EQ(launch(dirs, data, "", &output, 10), 0) << output;
        EXPECT_NE(output.find("tamber: 10 frames drawn"), std::string::npos) << output;
        EXPECT_EQ(countIn(output, "cut short"), 0u) << output;
        EXPECT_EQ(integerIn(data + kStore, "GoldNumber"), 123456);
        EXPECT_TRUE(TempDirs::read(data + stray) == bytes) << "the stray log as it was";
        EXPECT_EQ(countIn(output, ".corrupt-"), 0u) << output;
        struct stat st;
        EXPECT_NE(::lstat((data + kStore + ".corrupt-20240101-000000").c_str(), &st), 0);
    }
}

// A log another user left in the player's folder (a killed run with sudo) holds saved changes:
// the launch, as the player, names it with its owner and mode and what to do, and leaves both files
// as they are. A log it may read (mode 0644) gives its values for the run, and the exit says how
// many of the run's changes it lost; one it may not (mode 0600) leaves the run on the file's older
// values, in memory, writing nothing. Needs root, to be two users.
TEST(SavedDataFaults, ALogAnotherUserLeftIsNamedAndKept) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to leave a log of another user's";
    TempDirs dirs;
    const std::string store = returningStore(dirs);
    ASSERT_FALSE(store.empty());
    struct Case {
        mode_t mode;
        const char* said;  // after "its log <log> belongs to root (uid 0) with mode <mode> and "
        size_t times;      // at launch, and as the cause in the line of what the run lost
    };
    const Case cases[] = {
        {0644, "cannot be written by this user (uid 65534): it holds saved changes, so keep it and give it back with "
               "`sudo chown 65534 ", 2},
        {0600, "cannot be read by this user (uid 65534): give it back with `sudo chown 65534 ", 1},
    };
    ASSERT_EQ(::chmod(dirs.root().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(dirs.bundle().c_str(), 0755), 0);
    for (const Case& c : cases) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(c.mode));
        SCOPED_TRACE(mode);
        const std::string name = std::string("player") + mode;
        const std::string data = dirs.mkdirs(name);
        const std::string path = data + kStore;
        dirs.write(name + "/" + kStore, store);
        // Changes of root's, still in the log: the process was killed before its checkpoint.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "PRAGMA wal_autocheckpoint=0; UPDATE prefs SET value = 654321 WHERE key = 'GoldNumber';"
                               "UPDATE prefs SET value = 7 WHERE key = 'LifeNumber';",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        const std::string file = TempDirs::read(path);
        const std::string wal = TempDirs::read(path + "-wal");
        sqlite3_close(db);
        ASSERT_FALSE(wal.empty());
        dirs.write(name + "/" + kStore, file);
        dirs.write(name + "/" + kStore + "-wal", wal);
        ASSERT_EQ(::chown(data.c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chmod((path + "-wal").c_str(), c.mode), 0);

        std::string output;
        EXPECT_EQ(launch(dirs, data, "setpriv --reuid=65534 --regid=65534 --clear-groups", &output), 0) << output;
        EXPECT_NE(output.find("tamber: 120 frames drawn"), std::string::npos) << output;
        const std::string said =
            "its log " + path + "-wal belongs to root (uid 0) with mode " + mode + " and " + c.said + path + "-wal`";
        EXPECT_GE(countIn(output, said), c.times) << output;
        // A log it may read: the run holds the store's values, and what it could not save is lost. One
        // it may not read: the run plays on the file's pages, and none of its own changes is saved.
        if (c.mode == 0644) {
            EXPECT_EQ(countIn(output, "preferences lost at exit: "), 1u) << output;
        } else {
            EXPECT_EQ(countIn(output, "this run plays on the "), 1u) << output;
            EXPECT_EQ(countIn(output, "preferences lost at exit: "), 0u) << output;
        }
        EXPECT_EQ(TempDirs::read(path), file);
        EXPECT_EQ(TempDirs::read(path + "-wal"), wal);
        EXPECT_EQ(integerIn(path, "GoldNumber"), 654321);
        EXPECT_EQ(integerIn(path, "LifeNumber"), 7);
    }
}

// Another data folder's store under the name of the store's new copy (a folder synced from
// another machine, a backup restored): it is set aside in one line, and the player's own values
// are played on and found by the next launch.
TEST(SavedDataFaults, AnotherFoldersStoreUnderTheNewCopysNameTakesNoValue) {
    TempDirs dirs;
    const std::string store = returningStore(dirs);
    ASSERT_FALSE(store.empty());
    const std::string elsewhere = dirs.mkdirs("elsewhere");
    std::string output;
    ASSERT_EQ(launch(dirs, elsewhere, "", &output, 10), 0) << output;
    const std::string data = dirs.mkdirs("player");
    const std::string path = data + kStore;
    dirs.write(std::string("player/") + kStore, store);
    dirs.write(std::string("player/") + kStore + ".ready", TempDirs::read(elsewhere + kStore));
    EXPECT_EQ(launch(dirs, data, "", &output, 10), 0) << output;
    EXPECT_NE(output.find("tamber: 10 frames drawn"), std::string::npos) << output;
    EXPECT_EQ(countIn(output, path + ".ready is not a copy of " + path + " the store wrote (it is another store's: its "
                                   "mark is not this store's): set aside to " + path + ".ready.corrupt-"),
              1u)
        << output;
    EXPECT_EQ(countIn(output, "is now the store"), 0u) << output;
    EXPECT_EQ(integerIn(path, "GoldNumber"), 123456);
}

// A copy aside the player cannot read (a store moved aside by a run as root, mode 000) beside an
// empty store holds the player's values: it is not given up. Each launch names it with its owner,
// its mode and the command that gives it back, and keeps its changes in memory only; once it is
// given back, the next launch takes its values and saves. Needs root, to be two users.
TEST(SavedDataFaults, ACopyAsideThePlayerCannotReadWaitsUntilItIsGivenBack) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to leave a copy the player cannot read";
    TempDirs dirs;
    const std::string store = returningStore(dirs);
    ASSERT_FALSE(store.empty());
    const std::string data = dirs.mkdirs("player");
    const std::string path = data + kStore;
    const std::string copy = path + ".corrupt-20240101-000000";
    dirs.write(std::string("player/") + kStore + ".corrupt-20240101-000000", store);
    dirs.write(std::string("player/") + kStore, "");
    ASSERT_EQ(::chmod(copy.c_str(), 0), 0);
    ASSERT_EQ(::chmod(dirs.root().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(dirs.bundle().c_str(), 0755), 0);
    ASSERT_EQ(::chown(data.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE("launch " + std::to_string(n));
        std::string output;
        EXPECT_EQ(launch(dirs, data, "setpriv --reuid=65534 --regid=65534 --clear-groups", &output, 10), 0) << output;
        EXPECT_EQ(countIn(output, "the copy aside " + copy + " cannot be read (" + copy + " belongs to root (uid 0) with "
                                  "mode 0000 and cannot be read by this user (uid 65534): give it back with `sudo chown "
                                  "65534 " + copy + "`): this run starts without its values and keeps its changes in "
                                  "memory only, writing nothing; it is left as it is until it may be read"),
                  1u)
            << output;
        EXPECT_EQ(countIn(output, "given up"), 0u) << output;
        // Nothing saved over the copy's values (read as bytes: a store opened here would rescue it).
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* rows = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &rows, nullptr) == SQLITE_OK &&
            sqlite3_step(rows) == SQLITE_ROW) {
            EXPECT_EQ(sqlite3_column_int(rows, 0), 0);
        }
        sqlite3_finalize(rows);
        sqlite3_close(db);
    }
    ASSERT_EQ(::chown(copy.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(copy.c_str(), 0644), 0);
    std::string output;
    EXPECT_EQ(launch(dirs, data, "setpriv --reuid=65534 --regid=65534 --clear-groups", &output, 10), 0) << output;
    EXPECT_EQ(integerIn(path, "GoldNumber"), 123456) << output;
    EXPECT_EQ(TempDirs::read(copy + ".rescued"), store);
}

// A look at the data folder that fails once at start-up (an I/O error) is said as what failed, not
// as saved progress that will not be kept: the store makes its folder itself, and saves.
TEST(SavedDataFaults, ALookAtTheDataFolderThatFailsOnceIsSaidAsWhatFailed) {
    TempDirs dirs;
    const std::string data = dirs.mkdirs("player");
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::string output;
    const int status = runCommand(
        "timeout -s KILL 60 env ASAN_OPTIONS=" + quoted(std::string(asan ? asan : "") + ":verify_asan_link_order=0") +
            " VEXA_FAIL_LOOK_ONCE=" + quoted(data.substr(0, data.size() - 1)) +
            " LD_PRELOAD=" + quoted(besideSelf("vexa_fail_look_once.so")) + " " + game(dirs, data, "", 30),
        &output);
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(countIn(output, "tamber: cannot look at folder " + data.substr(0, data.size() - 1) + ": " +
                                  std::strerror(EIO)),
              1u)
        << output;
    EXPECT_EQ(countIn(output, "will not be kept"), 0u) << output;
    EXPECT_EQ(integerIn(data + kStore, "init"), 1) << output;
}

// A data folder reached through a link that leads nowhere (a disk not mounted) is said once, by
// the store, naming the link: no other line of the start-up says the folder cannot be looked at,
// and nothing is made where the link leads.
TEST(SavedDataFaults, ADataFolderThatCannotBeReachedIsSaidOnce) {
    TempDirs dirs;
    const std::string data = dirs.root() + "player";
    const std::string disk = dirs.root() + "disk";
    ASSERT_EQ(::symlink(disk.c_str(), data.c_str()), 0);
    std::string output;
    EXPECT_EQ(launch(dirs, data + "/", "", &output, 30), 0) << output;
    EXPECT_EQ(countIn(output, "tamber: cannot look at folder"), 0u) << output;
    EXPECT_EQ(countIn(output, "Vexa: cannot look at folder"), 0u) << output;
    EXPECT_EQ(countIn(output, "preferences: the data folder " + data + " cannot be reached or made"), 1u) << output;
    EXPECT_NE(output.find(data + " leads to " + disk + ", which is not there"), std::string::npos) << output;
    struct stat st;
    EXPECT_NE(::lstat(disk.c_str(), &st), 0);
}

// The store a link to a save on another disk, that disk away for two launches: each plays on the
// first-run values in memory and writes no file of the store's in the data folder, said once by the
// store; once the disk is back the save is read, and no value of those runs wins over it.
TEST(SavedDataFaults, AStoreLinkToADiskAwayCostsNoSavedValue) {
    TempDirs dirs;
    const std::string store = returningStore(dirs);
    ASSERT_FALSE(store.empty());
    const std::string disk = dirs.root() + "disk";
    dirs.mkdirs("disk");
    dirs.write("disk/save.sqlite", store);
    const std::string data = dirs.mkdirs("player");
    ASSERT_EQ(::symlink((disk + "/save.sqlite").c_str(), (data + kStore).c_str()), 0);
    auto storeNames = [&] {
        std::set<std::string> names;
        if (DIR* d = ::opendir(data.c_str())) {
            while (const dirent* e = ::readdir(d)) {
                if (std::strstr(e->d_name, kStore)) names.insert(e->d_name);
            }
            ::closedir(d);
        }
        return names;
    };
    ASSERT_EQ(::rename(disk.c_str(), (disk + ".away").c_str()), 0);
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE("the disk away, launch " + std::to_string(n));
        std::string output;
        EXPECT_EQ(launch(dirs, data, "", &output, 30), 0) << output;
        EXPECT_EQ(countIn(output, "preferences: the store " + data + kStore + " cannot be reached (" + data + kStore +
                                      " leads to " + disk + "/save.sqlite, which is not there)"),
                  1u)
            << output;
        EXPECT_EQ(storeNames(), std::set<std::string>{kStore}) << output;
    }
    ASSERT_EQ(::rename((disk + ".away").c_str(), disk.c_str()), 0);
    std::string output;
    EXPECT_EQ(launch(dirs, data, "", &output, 30), 0) << output;
    EXPECT_EQ(integerIn(data + kStore, "GoldNumber"), 123456) << output;
    EXPECT_EQ(TempDirs::read(disk + "/save.sqlite"), store) << "the file the link led to is as it was";
}

// A second game on the data folder of one that runs would save nothing it plays: it does not
// start. Headless it says so in one line; in a window the engine's alert says so over nothing of
// the game; either way it ends with status 3. The first plays on and saves as if alone.
TEST(SavedDataFaults, ASecondGameOnAFolderInUseDoesNotStart) {
    TempDirs dirs;
    const std::string data = dirs.mkdirs("player");
    Background first(game(dirs, data, "", 150), dirs.root() + "first.out");
    ASSERT_TRUE(first.waitUntil([&] { return holdsStore(first.pid(), data); })) << first.output();
    // Held where it stands while the second starts, however long that takes.
    ASSERT_EQ(::kill(first.pid(), SIGSTOP), 0);
    const std::string line = "tamber: the data folder " + data.substr(0, data.size() - 1) +
                             " is in use by another process (another run of the game): this one would save nothing, "
                             "so it does not start\n";
    std::string output;
    EXPECT_EQ(launch(dirs, data, "", &output), 3);
    EXPECT_EQ(output, line);

    if (onPath("xvfb-run") && onPath("Xvfb")) {
        const std::string shot = dirs.root() + "second.png";
        output.clear();
        const int status = runCommand("env -u SDL_VIDEODRIVER -u TAMBER_STAT_SERVER HOME=/nonexistent xvfb-run -a -s "
                                      "'-screen 0 1024x768x24' " + quoted(besideSelf("tamber")) + " --frames 30 --screenshot " +
                                          quoted(shot) + " --data " + quoted(data) + " --bundle " + quoted(dirs.bundle()),
                                      &output);
        EXPECT_EQ(status, 3) << output;
        EXPECT_EQ(countIn(output, line), 1u) << output;
        EXPECT_EQ(output.find("GlobalSchedule"), std::string::npos) << "nothing of the game runs:\n" << output;
        // The alert's light panel in the middle, the screen around it dimmed over an empty scene.
        png_image image;
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        ASSERT_TRUE(png_image_begin_read_from_file(&image, shot.c_str())) << output;
        image.format = PNG_FORMAT_RGB;
        std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
        ASSERT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
        ASSERT_EQ(image.width, 800u);
        auto at = [&](unsigned x, unsigned y) { return &pixels[(y * image.width + x) * 3]; };
        for (int c = 0; c < 3; ++c) {
            EXPECT_GT(at(230, 240)[c], 200) << "the panel";
            EXPECT_LT(at(100, 240)[c], 60) << "around it";
        }
    }

    ASSERT_EQ(::kill(first.pid(), SIGCONT), 0);
    EXPECT_EQ(first.end(), 0) << first.output();
    EXPECT_NE(first.output().find("tamber: 150 frames drawn"), std::string::npos) << first.output();
    EXPECT_EQ(first.output().find("in use"), std::string::npos) << first.output();
    EXPECT_EQ(integerIn(data + kStore, "init"), 1);
    EXPECT_EQ(integerIn(data + kStore, "olTimes"), 2);
}

// A window whose sound server takes the connection and never answers (PulseAudio stuck): the
// run is killed while its sound device hangs. Only the run held its data folder, by descriptors
// that no program it starts keeps; the next launch starts and finds every value saved before.
TEST(SavedDataFaults, ARunKilledWhileItsSoundDeviceHangsLeavesItsFolderFree) {
    if (!onPath("xvfb-run") || !onPath("Xvfb")) GTEST_SKIP() << "needs Xvfb for a window";
    TempDirs dirs;
    const std::string data = dirs.mkdirs("player");
    std::string output;
    ASSERT_EQ(launch(dirs, data, "", &output, 10), 0) << output;
    ASSERT_TRUE(VXPreferencesStore(data + kStore).setInteger("GoldNumber", 123456));
    const std::set<std::string> keys = keysIn(data + kStore);
    ASSERT_GT(keys.size(), 100u);

    const std::string socketPath = dirs.root() + "pulse";
    HungSoundServer server(socketPath);
    ASSERT_TRUE(server.listening());
    pid_t asker = -1;
    {
        Background window("env -u ALSOFT_DRIVERS -u SDL_VIDEODRIVER -u TAMBER_STAT_SERVER HOME=/nonexistent "
                          "PULSE_SERVER=unix:" + socketPath + " xvfb-run -a -s '-screen 0 1024x768x24' timeout -s KILL 60 " +
                              quoted(besideSelf("tamber")) + " --frames 1000000 --data " + quoted(data) +
                              " --bundle " + quoted(dirs.bundle()),
                          dirs.root() + "window.out");
        // The run is killed as this block ends, however it ends; then xvfb-run ends its server.
        struct Ending {
            Background& window;
            pid_t run;
            ~Ending() {
                if (run > 0) ::kill(run, SIGKILL);
                window.end();
            }
        } ending{window, -1};
        ASSERT_TRUE(window.waitUntil([&] { return !server.peers().empty(); }))
            << "no sound device open reached the server:\n" << window.output();
        asker = server.peers().front().pid;
        // The device opens in the run, or in a process the run made to ask.
        ending.run = holdsStore(asker, data) ? asker : stateOf(asker).second;
        ASSERT_TRUE(holdsStore(ending.run, data)) << window.output();
        const auto held = openIn(ending.run, data);
        EXPECT_FALSE(held.empty());
        for (const auto& fd : held) {
            EXPECT_TRUE(fd.second) << "descriptor " << fd.first << " would stay open in a program the run starts";
        }
        if (asker != ending.run) {
            EXPECT_TRUE(openIn(asker, data).empty()) << "the asking process holds the data folder";
        }
    }
    output.clear();
    EXPECT_EQ(launch(dirs, data, "", &output, 10), 0) << output;
    EXPECT_EQ(countIn(output, "in use"), 0u) << output;
    EXPECT_EQ(integerIn(data + kStore, "GoldNumber"), 123456);
    const std::set<std::string> after = keysIn(data + kStore);
    for (const std::string& key : keys) EXPECT_EQ(after.count(key), 1u) << key;
    // Nothing of the killed run goes on asking (ended, or waiting to be reaped).
    EXPECT_TRUE(eventually([&] { return std::string("?ZX").find(stateOf(asker).first) != std::string::npos; }));
}

// A store this user may not write (root's, mode 0644) or a data folder of mode 0555, given back
// while the game runs: the run's values reach the file, and no line at exit says any was lost. One
// never given back: one line at exit says how many values the run lost, and the file is as it was.
// As another user; needs root.
TEST(SavedDataFaults, PermissionGivenBackDuringTheRunSavesIt) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to be two users";
    TempDirs dirs;
    ASSERT_EQ(::chmod(dirs.root().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(dirs.bundle().c_str(), 0755), 0);
    const std::string player = "setpriv --reuid=65534 --regid=65534 --clear-groups";
    struct Case {
        const char* name;
        bool folder;     // the data folder is read-only (else the store is root's)
        bool givenBack;  // during the run
    };
    const Case cases[] = {{"store", false, true}, {"folder", true, true}, {"kept", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string data = dirs.mkdirs(c.name);
        const std::string path = data + kStore;
        // Root's store, of one value no run of the game writes: what the run counts online is new.
        ASSERT_TRUE(VXPreferencesStore(path).setInteger("olTimes", -1));
        const std::string laid = TempDirs::read(path);
        // The player's own, with the folders a launch makes beside the store.
        for (const char* sub : {"", "documents", "caches"}) {
            dirs.mkdirs(std::string(c.name) + "/" + sub);
            ASSERT_EQ(::chown((data + sub).c_str(), 65534, 65534), 0);
        }
        if (c.folder) {
            ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
            ASSERT_EQ(::chmod(data.c_str(), 0555), 0);
        }
        const std::string denied = "preferences database " + path + " cannot be written (";
        if (!c.givenBack) {
            std::string output;
            EXPECT_EQ(launch(dirs, data, player, &output), 0) << output;
            EXPECT_EQ(countIn(output, denied), 1u) << output;
            const std::string lost = "preferences lost at exit: ";
            const size_t at = output.find(lost);
            ASSERT_NE(at, std::string::npos) << output;
            EXPECT_GT(std::atoi(output.c_str() + at + lost.size()), 0) << output;
            EXPECT_EQ(countIn(output, lost), 1u) << output;
            EXPECT_EQ(TempDirs::read(path), laid);
            continue;
        }
        Background run(game(dirs, data, player, 1000000), dirs.root() + c.name + ".out");
        ASSERT_TRUE(run.waitFor(denied)) << run.output();
        ASSERT_EQ(c.folder ? ::chmod(data.c_str(), 0755) : ::chown(path.c_str(), 65534, 65534), 0);
        EXPECT_TRUE(run.waitFor("preferences are saved to " + path + " again")) << run.output();
        EXPECT_EQ(run.end(SIGTERM), 0) << run.output();
        EXPECT_EQ(countIn(run.output(), denied), 1u) << run.output();
        EXPECT_EQ(countIn(run.output(), "preferences lost at exit"), 0u) << run.output();
        EXPECT_GE(integerIn(path, "olTimes"), 1);
    }
}
