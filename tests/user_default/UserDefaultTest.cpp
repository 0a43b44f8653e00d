/*
 * Tests the persistent key-value preferences (VXUserDefault over VXPreferencesStore, an SQLite
 * file) on Linux. They cover defaults for missing keys, reads across kinds, persistence across
 * purges, processes and a SIGKILL, damaged, foreign and read-only databases, the choice of data
 * folder from launch options, XDG variables and the home, and the one-time move of a legacy XML
 * file out of the caches folder. Every test starts and ends with a purged shared instance, so each
 * sharedUserDefault() call after a purge builds a new instance over the fixture's temporary
 * folders. Forked children check what another process sees and what a user without root can do.
 * Captured stdout lets tests count log lines.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <pwd.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "VXBundle.h"
#include "VXScopedEnv.h"
#include "platform/linux/VXLaunchOptions.h"
#include "platform/linux/preferences/VXPreferencesStore.h"
#include "platform/linux/VXRunLoop.h"
#include "support/user_default/VXUserDefault.h"

using namespace vexa;
using namespace vexa::testkit;

namespace {

// True whenever stat succeeds, so a folder counts as existing too.
bool fileExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Matches by prefix through compare(0, prefix.size(), prefix). An empty prefix returns every
// entry, "." and ".." included, and a folder that cannot be opened gives an empty list.
std::vector<std::string> namesStartingWith(const std::string& folder, const std::string& prefix) {
    std::vector<std::string> names;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name.compare(0, prefix.size(), prefix) == 0) names.push_back(name);
        }
        closedir(d);
    }
    return names;
}

// Runs `sql` on the database at `path`, creating it; false on any error.
bool sqlite(const std::string& path, const std::string& sql) {
    // sqlite3_open hands back a handle even when it fails, so the close below runs on every path.
    sqlite3* db = nullptr;
    // The && keeps sqlite3_exec from running when the open failed.
    bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    // sqlite3_close accepts a null handle, so no check is needed here.
    sqlite3_close(db);
    return ok;
}

// Runs `body` in a child process and returns its exit status (-1 when it did not exit normally).
template <typename F>
int inChildProcess(F body) {
    // Flushing first keeps buffered output from being written twice, once by the parent and once
    // by the forked copy.
    std::fflush(stdout);
    const pid_t pid = fork();
    // _exit skips atexit handlers and static destructors in the child, leaving the parent's test
    // state to the parent. Only the low 8 bits of the value returned by body survive as the exit
    // status.
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    // A signalled or otherwise abnormal child gives -1, which no body returns on purpose.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Lines of the log written by `body` that hold `text`.
int logLinesWith(const std::string& text, const std::function<void()>& body) {
    ::testing::internal::CaptureStdout();
    // Only stdout is captured, so text the code writes elsewhere is not counted.
    body();
    const std::string log = ::testing::internal::GetCapturedStdout();
    int n = 0;
    // Each search resumes one byte after the last match, so overlapping matches count: "aa" in
    // "aaa" gives 2.
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
    return n;
}

}  // namespace

// The dirs member used below comes from BundleDirTest and supplies the temporary root and caches
// folders.
class UserDefaultTest : public BundleDirTest {
protected:
    // Purging on both sides ensures no shared instance outlives a test and keeps pointing at its
    // folders.
    void SetUp() override { VXUserDefault::purgeSharedUserDefault(); }
    void TearDown() override { VXUserDefault::purgeSharedUserDefault(); }

    // Returns the current shared instance and creates one over the files when none exists.
    VXUserDefault* prefs() { return VXUserDefault::sharedUserDefault(); }
    // A new instance over the same files, as at the next launch.
    VXUserDefault* reopened() {
        // The purge drops the in-memory instance, so the next sharedUserDefault() has to read
        // everything back from disk.
        VXUserDefault::purgeSharedUserDefault();
        return VXUserDefault::sharedUserDefault();
    }
    // The legacy XML lives in the caches folder; dirs.caches() ends in a slash, as the
    // concatenation needs.
    std::string legacyPath() const { return dirs.caches() + "UserDefault.xml"; }
    void writeLegacy(const std::string& entries) {
        dirs.write("caches/UserDefault.xml",
                   "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<userDefaultRoot>" + entries + "</userDefaultRoot>\n");
    }
    std::string legacyText() const { return TempDirs::read(legacyPath()); }
    // The database sits directly under the fixture's root folder, the data folder these tests run
    // with.
    std::string databasePath() const { return dirs.root() + "UserDefault.sqlite"; }
};

// Without a default, a missing key reads as 0, false or the empty string. No legacy file exists
// yet, and its path is still reported.
TEST_F(UserDefaultTest, MissingKeysReadAsTheirDefaults) {
    EXPECT_EQ(prefs()->getIntegerForKey("GoldNumber"), 0);
    EXPECT_EQ(prefs()->getIntegerForKey("GoldNumber", 7), 7);
    EXPECT_FALSE(prefs()->getBoolForKey("IsFirst"));
    EXPECT_TRUE(prefs()->getBoolForKey("IsFirst", true));
    EXPECT_EQ(prefs()->getStringForKey("sarvo_ad_data"), "");
    EXPECT_EQ(prefs()->getStringForKey("sarvo_ad_data", "[]"), "[]");
    EXPECT_FALSE(VXUserDefault::isXMLFileExist());
    EXPECT_EQ(VXUserDefault::getXMLFilePath(), legacyPath());
}

TEST_F(UserDefaultTest, BooleansAndIntegersReadAcrossKinds) {
    prefs()->setIntegerForKey("seven", 7);
    prefs()->setIntegerForKey("zero", 0);
    prefs()->setBoolForKey("yes", true);
    prefs()->setBoolForKey("no", false);
    prefs()->setIntegerForKey("min", INT_MIN);
    prefs()->setIntegerForKey("max", INT_MAX);
    // Values cross kinds: the integer 7 reads as true, and 0 reads as false even with a default of
    // true.
    EXPECT_TRUE(prefs()->getBoolForKey("seven"));
    EXPECT_FALSE(prefs()->getBoolForKey("zero", true));
    EXPECT_EQ(prefs()->getIntegerForKey("yes"), 1);
    EXPECT_EQ(prefs()->getIntegerForKey("no", 9), 0);
    EXPECT_EQ(prefs()->getIntegerForKey("min"), INT_MIN);
    EXPECT_EQ(prefs()->getIntegerForKey("max"), INT_MAX);
    // An integer read as text is its decimal form, sign included.
    EXPECT_EQ(prefs()->getStringForKey("min"), "-2147483648");

    // Texts are kept byte for byte; a later set replaces the kind too.
    const std::string json = "{\"ads\":[1,2],\"note\":\"caf\xC3\xA9 'x' \\n\"}";
    prefs()->setStringForKey("sarvo_ad_data", json);
    EXPECT_EQ(prefs()->getStringForKey("sarvo_ad_data"), json);
    prefs()->setStringForKey("seven", "12abc");
    // Leading digits are parsed and the rest is ignored: "12abc" gives 12.
    EXPECT_EQ(prefs()->getIntegerForKey("seven"), 12);
    prefs()->setIntegerForKey("seven", 8);
    // Setting an integer over a text replaces the kind as well, so the text read is "8".
    EXPECT_EQ(prefs()->getStringForKey("seven"), "8");
}

TEST_F(UserDefaultTest, ValuesSurvivePurgeAndReachAnotherProcess) {
    prefs()->setIntegerForKey("GoldNumber", 1234);
    prefs()->setBoolForKey("Music", true);
    prefs()->setStringForKey("sarvo_ad_show_data_stat", "a,b");
    // reopened() has already built a new instance, so the prefs() calls below read from that
    // instance too.
    EXPECT_EQ(reopened()->getIntegerForKey("GoldNumber"), 1234);
    EXPECT_TRUE(prefs()->getBoolForKey("Music"));
    EXPECT_EQ(prefs()->getStringForKey("sarvo_ad_show_data_stat"), "a,b");
    prefs()->setIntegerForKey("GoldNumber", 1235);
    // Purged before the fork: without it the child would inherit the parent's in-memory instance
    // and never read the file.
    VXUserDefault::purgeSharedUserDefault();

    const int status = inChildProcess([] {
        VXUserDefault* other = VXUserDefault::sharedUserDefault();
        const bool ok = other->getIntegerForKey("GoldNumber") == 1235 && other->getBoolForKey("Music") &&
                        other->getStringForKey("sarvo_ad_show_data_stat") == "a,b";
        // Written by the child. The parent's next prefs() builds a new instance after the child
        // has exited and must see this value.
        other->setIntegerForKey("LifeNumber", 5);
        return ok ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(prefs()->getIntegerForKey("LifeNumber"), 5);
}

// The child writes pairs of keys without end and reports each index through a pipe once both sets
// have returned. The parent kills it at some point after index 150 and then checks that every
// reported pair is on disk.
TEST_F(UserDefaultTest, EverySetThatReturnedSurvivesAKilledWriter) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    std::fflush(stdout);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(pipeFds[0]);
        VXUserDefault* writer = VXUserDefault::sharedUserDefault();
        // The loop ends only through the kill, or through exit status 3 when a report cannot be
        // written.
        for (int i = 0;; ++i) {
            const std::string key = "key" + std::to_string(i);
            writer->setIntegerForKey(key.c_str(), i * 7 + 1);
            // Text length and letter both vary with i: i = 27 gives 227 copies of 'b'.
            writer->setStringForKey(("text" + std::to_string(i)).c_str(), std::string(200 + i % 50, 'a' + i % 26));
            // The index is reported only after both sets returned, so every index the parent reads
            // is a set that must have survived.
            if (write(pipeFds[1], &i, sizeof i) != sizeof i) _exit(3);
            // Bursts of a few keys a frame, as the game writes them: the kill comes wherever it
            // comes, flushed or not.
            if (i % 5 == 4) VXRunLoop::main().runRefreshes(1);
        }
    }
    // The parent closes its write end so that reads reach end-of-file once the child is dead;
    // otherwise the drain below would block forever.
    close(pipeFds[1]);
    int last = -1, done = -1;
    while (read(pipeFds[0], &done, sizeof done) == sizeof done) {
        last = done;
        // Stopping at 150 makes the kill land while the child is still writing.
        if (last >= 150) break;
    }
    kill(pid, SIGKILL);
    // Sets that finished between our last read and the kill are on disk too; count them.
    while (read(pipeFds[0], &done, sizeof done) == sizeof done) last = done;
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // The child must have died from the signal, not left with exit status 3.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GE(last, 150);

    // These reads go through a new instance opened after the child died, so the values come from
    // the file alone. ASSERT stops at the first missing key.
    for (int i = 0; i <= last; ++i) {
        const std::string key = "key" + std::to_string(i);
        ASSERT_EQ(prefs()->getIntegerForKey(key.c_str(), -1), i * 7 + 1) << key;
        ASSERT_EQ(prefs()->getStringForKey(("text" + std::to_string(i)).c_str()),
                  std::string(200 + i % 50, 'a' + i % 26));
    }
}

TEST_F(UserDefaultTest, CorruptDatabaseIsMovedAsideAndANewOneStarted) {
    struct Case {
        const char* what;
        bool folder;
        std::string bytes;
    };
    // Three kinds of unusable path: bytes that are not SQLite, a valid SQLite header followed by
    // junk, and a folder.
    const Case cases[] = {
        {"garbage", false, std::string(5000, '\x5a')},
        {"a damaged database header", false, std::string("SQLite format 3\0", 16) + std::string(4080, '\xff')},
        {"a folder in its place", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VXUserDefault::purgeSharedUserDefault();
        // Clears what the previous case left. rmdir handles an empty folder, and anything else
        // goes through std::remove.
        for (const std::string& name : namesStartingWith(dirs.root(), "UserDefault.sqlite")) {
            const std::string path = dirs.root() + name;
            if (rmdir(path.c_str()) != 0) std::remove(path.c_str());
        }
        if (c.folder) {
            dirs.mkdirs("UserDefault.sqlite/inside");
        } else {
            dirs.write("UserDefault.sqlite", c.bytes);
        }

        // The first read finds no value: the unusable file was set aside and a new store started,
        // so the default 3 comes back.
        EXPECT_EQ(prefs()->getIntegerForKey("GoldNumber", 3), 3);
        prefs()->setIntegerForKey("GoldNumber", 40);
        // The new store must persist: a fresh instance reads 40.
        EXPECT_EQ(reopened()->getIntegerForKey("GoldNumber"), 40);

        // The unreadable one is kept beside, untouched, for whoever wants to rescue it.
        std::vector<std::string> aside = namesStartingWith(dirs.root(), "UserDefault.sqlite.corrupt-");
        // Exactly one file was set aside, since earlier ones were deleted at the start of the
        // case.
        ASSERT_EQ(aside.size(), 1u);
        if (c.folder) {
            // The folder was moved as a whole, with its contents.
            EXPECT_TRUE(fileExists(dirs.root() + aside[0] + "/inside"));
        } else {
            EXPECT_EQ(TempDirs::read(dirs.root() + aside[0]), c.bytes);
        }
    }
}

TEST_F(UserDefaultTest, WithoutADataFolderValuesGoToTheProgramsOwnDataFolder) {
    // An empty dataDir makes the store fall back to its default folder.
    VXLaunchOptions::shared().dataDir.clear();
    // Unsetting this switch makes the store use a file rather than memory.
    ScopedEnv persistent("VEXA_PREFERENCES_IN_MEMORY", nullptr);
    ScopedEnv home("HOME", (dirs.root() + "home").c_str());
    const std::string program = VXLaunchOptions::programName();
    // The program name is the test binary's, and it names the folder under the data home.
    EXPECT_EQ(program, "test_user_default");
    const struct {
        const char* xdgDataHome;
        std::string folder;
    } cases[] = {
        {"xdg", dirs.root() + "xdg/" + program + "/"},
        {nullptr, dirs.root() + "home/.local/share/" + program + "/"},
        {"", dirs.root() + "home/.local/share/" + program + "/"},
        // Relative: not a base folder by the XDG rules.
        {"relative/xdg", dirs.root() + "home/.local/share/" + program + "/"},
    };
    int gold = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        VXUserDefault::purgeSharedUserDefault();
        // Builds the variable's value. The plain name "xdg" becomes an absolute folder under the
        // root. The empty and relative values pass as they are, and nullptr unsets the variable
        // through ScopedEnv.
        const std::string xdg = c.xdgDataHome && *c.xdgDataHome && std::string(c.xdgDataHome) != "relative/xdg"
                                    ? dirs.root() + c.xdgDataHome
                                    : std::string(c.xdgDataHome ? c.xdgDataHome : "");
        ScopedEnv dataHome("XDG_DATA_HOME", c.xdgDataHome ? xdg.c_str() : nullptr);
        EXPECT_EQ(VXPreferencesStore::defaultPath(), c.folder + "UserDefault.sqlite");
        // ++gold gives each case a new value (1, 2, 3, 4), so a read cannot pass on a value left
        // by an earlier case in the same folder.
        prefs()->setIntegerForKey("GoldNumber", ++gold);
        EXPECT_EQ(reopened()->getIntegerForKey("GoldNumber"), gold);
        EXPECT_TRUE(fileExists(c.folder + "UserDefault.sqlite"));
    }

    // Tests (and throwaway runs) can still keep them in memory.
    ScopedEnv memory("VEXA_PREFERENCES_IN_MEMORY", "1");
    EXPECT_EQ(VXPreferencesStore::defaultPath(), "");
    prefs()->setIntegerForKey("LifeNumber", 9);
    EXPECT_EQ(prefs()->getIntegerForKey("LifeNumber"), 9);
    EXPECT_EQ(reopened()->getIntegerForKey("LifeNumber"), 0);
    EXPECT_FALSE(fileExists(databasePath()));
}

// Without a home (no $HOME and no entry in the password database) nothing is written anywhere:
// values stay in memory, and the log says why. A home other users may write in counts as none.
TEST_F(UserDefaultTest, WithoutAHomeValuesStayInMemory) {
    VXLaunchOptions::shared().dataDir.clear();
    ScopedEnv persistent("VEXA_PREFERENCES_IN_MEMORY", nullptr);
    ScopedEnv dataHome("XDG_DATA_HOME", nullptr);
    ScopedEnv cacheHome("XDG_CACHE_HOME", nullptr);
    // Mode 0777 makes this folder writable by everyone, which is the home that gets refused below.
    const std::string shared = dirs.mkdirs("shared");
    ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
    {
        ScopedEnv home("HOME", shared.c_str());
        // With the only home refused, no data folder is given, and the reason names the folder.
        EXPECT_EQ(VXLaunchOptions::defaultDataDir("tamber"), "");
        EXPECT_EQ(VXPreferencesStore::defaultPath(), "");
        EXPECT_EQ(VXLaunchOptions::noDataFolderReason(), "$HOME " + shared + " is writable by other users");
    }
    // Without $HOME: the account's home from the password database.
    if (const passwd* account = getpwuid(geteuid())) {
        struct stat st;
        // The check runs only when the account's home is absolute, exists and is not writable by
        // others; otherwise it would be refused as well.
        if (account->pw_dir[0] == '/' && stat(account->pw_dir, &st) == 0 && !(st.st_mode & S_IWOTH)) {
            ScopedEnv noHome("HOME", nullptr);
            // pw_dir[1] is zero only for the home "/", which already ends in a slash: "/" gives
            // "/.local/share/tamber/", while "/root" gives "/root/.local/share/tamber/".
            EXPECT_EQ(VXLaunchOptions::defaultDataDir("tamber"), std::string(account->pw_dir) +
                                                                    (account->pw_dir[1] ? "/" : "") +
                                                                    ".local/share/tamber/");
        }
    }
    // An account the password database does not know, with no $HOME (the tests may run as root:
    // the child becomes such a user).
    if (geteuid() != 0 || getpwuid(54321)) GTEST_SKIP() << "needs root and a free user id";
    ::testing::internal::CaptureStdout();
    // Each failing step returns its own status (10, 11, 12), so the parent can tell which one
    // broke.
    const int status = inChildProcess([] {
        unsetenv("HOME");
        // The group is changed first, because after setuid drops root, setgid would be refused.
        if (setgid(54321) != 0 || setuid(54321) != 0) return 10;
        VXLaunchOptions options;
        options.applyDefaults("/opt/tamber/tamber", "tamber");
        // An account with no home and no $HOME must get neither a data folder nor a cache folder.
        if (!options.dataDir.empty() || !options.cacheDir.empty()) return 11;
        VXUserDefault* prefs = VXUserDefault::sharedUserDefault();
        prefs->setIntegerForKey("GoldNumber", 5);
        const int gold = prefs->getIntegerForKey("GoldNumber");
        // _exit does not flush stdio, so the child's log has to be flushed here to reach the
        // parent's capture.
        std::fflush(stdout);
        return gold == 5 ? 0 : 12;
    });
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, 0);
    EXPECT_NE(log.find("preferences are kept in memory for this run only (no data folder"), std::string::npos) << log;
}

// An XDG base folder other users may write in is refused as such a home is, said once with what
// is used instead; with the home refused too, the reason names both.
TEST_F(UserDefaultTest, XdgFoldersOthersMayWriteInAreRefused) {
    VXLaunchOptions::shared().dataDir.clear();
    ScopedEnv persistent("VEXA_PREFERENCES_IN_MEMORY", nullptr);
    const std::string shared = dirs.mkdirs("shared");
    ASSERT_EQ(chmod(shared.c_str(), 0777), 0);
    const std::string home = dirs.mkdirs("home");
    const std::string program = VXLaunchOptions::programName();
    // Both XDG variables point into the world-writable folder.
    ScopedEnv dataHome("XDG_DATA_HOME", (shared + "data").c_str());
    ScopedEnv cacheHome("XDG_CACHE_HOME", (shared + "cache").c_str());
    ASSERT_EQ(mkdir((shared + "data").c_str(), 0777), 0);
    ASSERT_EQ(mkdir((shared + "cache").c_str(), 0777), 0);
    // chmod after mkdir, because the umask can strip bits from the mode that mkdir asks for.
    ASSERT_EQ(chmod((shared + "data").c_str(), 0777), 0);
    ASSERT_EQ(chmod((shared + "cache").c_str(), 0777), 0);
    {
        ScopedEnv homeEnv("HOME", home.c_str());
        const std::string line = "$XDG_DATA_HOME " + shared + "data is writable by other users: not used; " + home +
                                 ".local/share/ is used instead";
        // The refusal is logged exactly once, even though both calls inside consult XDG_DATA_HOME.
        EXPECT_EQ(logLinesWith(line,
                               [&] {
                                   EXPECT_EQ(VXPreferencesStore::defaultPath(),
                                             home + ".local/share/" + program + "/UserDefault.sqlite");
                                   EXPECT_EQ(VXLaunchOptions::defaultDataDir("tamber"), home + ".local/share/tamber/");
                               }),
                  1);
        // A folder was found, so no reason is given.
        EXPECT_EQ(VXLaunchOptions::noDataFolderReason(), "");
        VXLaunchOptions options;
        // The cache folder follows the same rule, with $HOME/.cache/ as the fallback.
        EXPECT_EQ(logLinesWith("$XDG_CACHE_HOME " + shared + "cache is writable by other users: not used; " + home +
                                   ".cache/ is used instead",
                               [&] { options.applyDefaults("/opt/tamber/tamber", "tamber"); }),
                  1);
        EXPECT_EQ(options.dataDir, home + ".local/share/tamber/");
        EXPECT_EQ(options.cacheDir, home + ".cache/tamber/");
        prefs()->setIntegerForKey("GoldNumber", 5);
        EXPECT_EQ(reopened()->getIntegerForKey("GoldNumber"), 5);
        EXPECT_TRUE(fileExists(home + ".local/share/" + program + "/UserDefault.sqlite"));
        // Only "." and ".." are listed: nothing was written in the refused folder.
        EXPECT_TRUE(namesStartingWith(shared + "data", "").size() == 2u) << "only . and ..";
    }
    ScopedEnv homeEnv("HOME", shared.c_str());
    EXPECT_EQ(VXLaunchOptions::defaultDataDir("tamber"), "");
    // With both refused, the reason joins the two, data home first.
    EXPECT_EQ(VXLaunchOptions::noDataFolderReason(), "$XDG_DATA_HOME " + shared + "data is writable by other users, and $HOME " +
                                                         shared + " is writable by other users");
}

// A database the store cannot use as it is: the file is kept aside byte for byte, whatever can
// still be read of it is carried over, and the new store keeps what is set next.
TEST_F(UserDefaultTest, DamagedOrForeignDatabasesAreKeptAsideWithWhatTheyStillHold) {
    // A real store of 300 values over several pages, written and closed.
    {
        // Each value is 100 letters plus the index, and 300 of them fill more than eight 4096-byte
        // pages. The scope closes the store before its bytes are read.
        VXPreferencesStore full(databasePath());
        for (int i = 0; i < 300; ++i) {
            char key[16];
            std::snprintf(key, sizeof key, "key%03d", i);
            ASSERT_TRUE(full.setText(key, std::string(100, 'a' + i % 26) + std::to_string(i)));
        }
    }
    const std::string whole = TempDirs::read(databasePath());
    ASSERT_GT(whole.size(), 8u * 4096);
    // Each case below builds its own file from these bytes or from SQL.
    std::remove(databasePath().c_str());

    struct Case {
        const char* what;
        std::function<void()> make;
        bool movedAside;
        int keptAtLeast;  // of the 300
        int keptAtMost;
    };
    // Cutting one page and 100 bytes leaves a file that ends in the middle of a page; between 100
    // and 299 values must be salvaged from it.
    const Case cases[] = {
        {"truncated in the middle of a page",
         [&] { dirs.write("UserDefault.sqlite", whole.substr(0, whole.size() - 4096 - 100)); }, true, 100, 299},
        {"someone else's database",
         [&] { ASSERT_TRUE(sqlite(databasePath(), "CREATE TABLE scores(id INTEGER, name TEXT);"
                                                  "INSERT INTO scores VALUES(1, 'x');")); },
         true, 0, 0},
        {"a prefs table of another shape",
         [&] { ASSERT_TRUE(sqlite(databasePath(), "CREATE TABLE prefs(name TEXT, val);"
                                                  "INSERT INTO prefs VALUES('key000', 5);")); },
         true, 0, 0},
        {"ours, beside a table of someone else's",
         [&] {
             // This schema is accepted in place. key001 holds 100 copies of 'b' plus "1", which is
             // the value the check expects for i = 1 ('a' + 1).
             ASSERT_TRUE(sqlite(databasePath(), "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
                                                "INSERT INTO prefs VALUES('key001', '" + std::string(100, 'b') + "1');"
                                                "CREATE TABLE other(x);"));
         },
         false, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VXUserDefault::purgeSharedUserDefault();
        for (const std::string& name : namesStartingWith(dirs.root(), "UserDefault.sqlite")) {
            std::remove((dirs.root() + name).c_str());
        }
        c.make();
        // Read before the store opens the file, so the copy set aside can be compared byte for
        // byte.
        const std::string before = TempDirs::read(databasePath());

        // Every value that came through is the one written; the new file keeps them.
        auto keptValues = [&] {
            int kept = 0;
            for (int i = 0; i < 300; ++i) {
                char key[16];
                std::snprintf(key, sizeof key, "key%03d", i);
                const std::string value = prefs()->getStringForKey(key, "missing");
                if (value == "missing") continue;
                ++kept;
                EXPECT_EQ(value, std::string(100, 'a' + i % 26) + std::to_string(i)) << key;
            }
            return kept;
        };
        const int kept = keptValues();
        EXPECT_GE(kept, c.keptAtLeast);
        EXPECT_LE(kept, c.keptAtMost);
        // After a set and a reopen, the store must hold both the new value and every salvaged one.
        prefs()->setIntegerForKey("GoldNumber", 40);
        reopened();
        EXPECT_EQ(prefs()->getIntegerForKey("GoldNumber"), 40);
        EXPECT_EQ(keptValues(), kept);

        std::vector<std::string> aside = namesStartingWith(dirs.root(), "UserDefault.sqlite.corrupt-");
        // A file accepted in place is not set aside.
        if (!c.movedAside) {
            EXPECT_TRUE(aside.empty());
            continue;
        }
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(TempDirs::read(dirs.root() + aside[0]), before) << "the file aside is the file as it was";
    }
}

TEST_F(UserDefaultTest, ALogThatIsNoSQLiteLogIsKeptAsideAndTheDatabaseStillRead) {
    {
        // The store closes at the end of the scope, before the log file is replaced.
        VXPreferencesStore store(databasePath());
        ASSERT_TRUE(store.setInteger("GoldNumber", 77));
    }
    const std::string garbage(5000, '\x5a');
    // Only the -wal file is replaced; the database beside it still holds 77.
    dirs.write("UserDefault.sqlite-wal", garbage);
    EXPECT_EQ(prefs()->getIntegerForKey("GoldNumber"), 77);
    prefs()->setIntegerForKey("LifeNumber", 3);
    EXPECT_EQ(reopened()->getIntegerForKey("LifeNumber"), 3);
    // The log is set aside under its own name with the same suffix.
    std::vector<std::string> aside = namesStartingWith(dirs.root(), "UserDefault.sqlite-wal.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(TempDirs::read(dirs.root() + aside[0]), garbage);
}

// A read-only database (made so for a user other than root, whom permissions do not stop) is no
// damage: it is left exactly as it is, whether or not the folder would allow a new file, and its
// values stay readable for the run; a change waits in memory. Checked in a child process that gives
// up root first.
TEST_F(UserDefaultTest, AReadOnlyDatabaseKeepsEveryValue) {
    for (bool folderWritable : {true, false}) {
        SCOPED_TRACE(folderWritable ? "writable folder" : "read-only folder");
        VXUserDefault::purgeSharedUserDefault();
        const std::string folder = dirs.mkdirs(folderWritable ? "rw" : "ro");
        const std::string path = folder + "UserDefault.sqlite";
        {
            VXPreferencesStore store(path);
            ASSERT_TRUE(store.setInteger("GoldNumber", 1234));
            ASSERT_TRUE(store.setText("Name", "tamber"));
        }
        const std::string before = TempDirs::read(path);
        // The root gets 0755 so that the unprivileged user in the child can reach the folder.
        ASSERT_EQ(chmod(dirs.root().c_str(), 0755), 0);
        ASSERT_EQ(chmod(path.c_str(), 0444), 0);
        // Mode 0777 or 0555 decides whether the folder would allow a new file, while the database
        // itself stays 0444.
        ASSERT_EQ(chmod(folder.c_str(), folderWritable ? 0777 : 0555), 0);

        const int status = inChildProcess([&] {
            // Root ignores permission bits, so the child drops to user 65534, group first.
            if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 10;
            VXPreferencesStore store(path);
            if (store.isPersistent()) return 11;
            int64_t gold = 0;
            std::string name;
            if (!store.getInteger("GoldNumber", &gold) || gold != 1234) return 12;
            if (!store.getText("Name", &name) || name != "tamber") return 13;
            int64_t lives = 0;
            // The set must report failure, since nothing reaches disk, while the value stays
            // readable from memory.
            if (store.setInteger("LifeNumber", 5) || !store.getInteger("LifeNumber", &lives) || lives != 5) return 14;
            return store.state() == VXPreferencesStore::State::ReadNotOpen ? 0 : 15;
        });
        EXPECT_EQ(status, 0);
        // Restores write access to the folder; the file gets its write access back before the
        // store here opens it.
        chmod(folder.c_str(), 0755);

        // No copy set aside and unchanged bytes: a read-only file is not treated as damaged.
        EXPECT_TRUE(namesStartingWith(folder, "UserDefault.sqlite.corrupt-").empty());
        EXPECT_EQ(TempDirs::read(path), before);
        ASSERT_EQ(chmod(path.c_str(), 0644), 0);
        VXPreferencesStore again(path);
        int64_t value = 0;
        EXPECT_TRUE(again.getInteger("GoldNumber", &value) && value == 1234);
    }
}

// ---- the legacy file ----

namespace {

// The legacy file's rename fails as a read-only or full caches folder makes it fail, while the
// object lives.
class FailingLegacyRename {
public:
    // The hook lambda captures nothing, so the errno it sets is read from the static member.
    explicit FailingLegacyRename(int error) {
        s_error = error;
        VXUserDefault::setLegacyRename([](const char*, const char*) {
            errno = s_error;
            return -1;
        });
    }
    // The hook is removed when the object goes out of scope.
    ~FailingLegacyRename() { VXUserDefault::setLegacyRename(nullptr); }

private:
    static int s_error;
};
int FailingLegacyRename::s_error = 0;

}  // namespace

TEST_F(UserDefaultTest, LegacyFileMovesIntoTheStoreWholeAtTheFirstOpen) {
    // These store values exist before the legacy file does.
    prefs()->setIntegerForKey("GoldNumber", 1);
    prefs()->setIntegerForKey("Level", 4);
    writeLegacy("<GoldNumber>120</GoldNumber><LifeNumber>5</LifeNumber><Music>true</Music>");
    const std::string xml = legacyText();

    // At the open, before any lookup: the values are in the store and the file is kept aside.
    reopened();
    EXPECT_FALSE(VXUserDefault::isXMLFileExist());
    // Only the renamed copy remains in the caches folder.
    EXPECT_EQ(namesStartingWith(dirs.caches(), "UserDefault.xml"), std::vector<std::string>{"UserDefault.xml.migrated"});
    EXPECT_EQ(TempDirs::read(legacyPath() + ".migrated"), xml);
    // The store never had the file's keys: its own older value loses, its other keys stay.
    EXPECT_EQ(prefs()->getIntegerForKey("GoldNumber"), 120);
    EXPECT_EQ(prefs()->getIntegerForKey("LifeNumber"), 5);
    EXPECT_TRUE(prefs()->getBoolForKey("Music"));
    EXPECT_EQ(prefs()->getIntegerForKey("Level"), 4);

    // From then on the store alone is read: the file put back (a restored backup, say) is not
    // taken again, only kept aside beside the first copy.
    prefs()->setIntegerForKey("GoldNumber", 130);
    // The file is put back with the very same bytes.
    dirs.write("caches/UserDefault.xml", xml);
    EXPECT_EQ(reopened()->getIntegerForKey("GoldNumber"), 130);
    EXPECT_EQ(prefs()->getIntegerForKey("LifeNumber"), 5);
    EXPECT_FALSE(VXUserDefault::isXMLFileExist());
    EXPECT_EQ(TempDirs::read(legacyPath() + ".migrated"), xml);
    // The second copy set aside gets the "-2" suffix, and the first stays as it was.
    EXPECT_EQ(TempDirs::read(legacyPath() + ".migrated-2"), xml);
}

TEST_F(UserDefaultTest, LegacyTextsConvertAsTheOldStoreWroteThem) {
    // It wrote booleans as "true" and "false" and integers in decimal.
    struct Case {
        const char* text;
        int value;
    };
    // The conversions are case-sensitive ("TRUE" gives 0). Leading spaces are skipped and trailing
    // junk is ignored (" -42xyz" gives -42). Out-of-range numbers clamp to INT_MAX or INT_MIN.
    const Case cases[] = {
        {"true", 1},  {"TRUE", 0},         {"false", 0},           {"5", 5},
        {" -42xyz", -42}, {"abc", 0}, {"99999999999", INT_MAX}, {"-99999999999", INT_MIN},
    };
    const size_t n = sizeof cases / sizeof cases[0];
    std::string entries;
    // Builds entries such as <k0>true</k0>, one per case.
    for (size_t i = 0; i < n; ++i) entries += "<k" + std::to_string(i) + ">" + cases[i].text + "</k" + std::to_string(i) + ">";
    writeLegacy(entries);
    // The first launch reads right after the move, and the second reads from the store alone.
    for (int launch = 0; launch < 2; ++launch) {
        for (size_t i = 0; i < n; ++i) {
            SCOPED_TRACE(cases[i].text);
            const std::string key = "k" + std::to_string(i);
            EXPECT_EQ(prefs()->getIntegerForKey(key.c_str(), 77), cases[i].value);
            // The default is the opposite of the expected answer, so a missing key cannot pass:
            // value 0 gets the default true and must read false.
            EXPECT_EQ(prefs()->getBoolForKey(key.c_str(), cases[i].value == 0), cases[i].value != 0);
        }
        reopened();
    }
    EXPECT_FALSE(VXUserDefault::isXMLFileExist());
}

TEST_F(UserDefaultTest, LegacyKeysMatchExactlyAndTheFirstEntryWithATextCounts) {
    prefs()->setIntegerForKey("GoldNumber", 1);
    prefs()->setIntegerForKey("LifeNumber", 4);
    // Key names are case-sensitive, so goldnumber is a key of its own. <LifeNumber/> has no text,
    // and of the two GoldNumber entries only the first, 120, counts.
    writeLegacy("<goldnumber>7</goldnumber><LifeNumber/><GoldNumber>120</GoldNumber><GoldNumber>130</GoldNumber>");
    for (int launch = 0; launch < 2; ++launch) {
        EXPECT_EQ(reopened()->getIntegerForKey("GoldNumber"), 120);
        EXPECT_EQ(prefs()->getIntegerForKey("goldnumber"), 7);
        // An entry without a text gives no value: the store's stands.
        EXPECT_EQ(prefs()->getIntegerForKey("LifeNumber", 9), 4);
    }
}

// A legacy file that cannot be moved aside (a read-only or full caches folder) never wins again:
// the store's mark says its values are in. The failure is said once a launch, not once a frame.
TEST_F(UserDefaultTest, ALegacyFileThatCannotMoveNeverWinsAgain) {
    for (int error : {EACCES, ENOSPC, EROFS}) {
        SCOPED_TRACE(std::strerror(error));
        VXUserDefault::purgeSharedUserDefault();
        // Removes the database from the previous case, so each case starts the move afresh.
        for (const std::string& name : namesStartingWith(dirs.root(), "UserDefault.sqlite")) {
            std::remove((dirs.root() + name).c_str());
        }
        writeLegacy("<olTimes>100</olTimes><Music>true</Music><Level3StarNum>2</Level3StarNum>");
        const std::string xml = legacyText();
        // The failing rename stays in force for the whole case, reopens included.
        FailingLegacyRename failing(error);
        const std::string said = "cannot be moved aside (" + std::string(std::strerror(error)) + ")";
        EXPECT_EQ(logLinesWith(said,
                               [&] {
                                   // 100 + 9 gives 109 in the store, while the file still says
                                   // 100.
                                   prefs()->setIntegerForKey("olTimes", prefs()->getIntegerForKey("olTimes") + 9);
                                   prefs()->setBoolForKey("Music", false);
                                   prefs()->removeObjectForKey("Level3StarNum");
                                   // Many refreshes still produce the message only once.
                                   VXRunLoop::main().runRefreshes(600);
                               }),
                  1);
        for (int launch = 0; launch < 2; ++launch) {
            // Each reopen counts as a new launch and logs the failure once again.
            EXPECT_EQ(logLinesWith(said,
                                   [&] {
                                       reopened();
                                       VXRunLoop::main().runRefreshes(60);
                                   }),
                      1);
            // The store's values win: 109, false, and the removed key stays removed. The file is
            // not applied again.
            EXPECT_EQ(prefs()->getIntegerForKey("olTimes"), 109);
            EXPECT_FALSE(prefs()->getBoolForKey("Music", true));
            EXPECT_EQ(prefs()->getIntegerForKey("Level3StarNum", -1), -1);
        }
        // The failed rename leaves the file exactly as written.
        EXPECT_EQ(legacyText(), xml);
    }
}

TEST_F(UserDefaultTest, ALegacyFileWithoutEntriesIsKeptAsideToo) {
    writeLegacy("");
    // Getting the instance alone moves the file; no lookup is needed.
    prefs();
    EXPECT_FALSE(VXUserDefault::isXMLFileExist());
    EXPECT_TRUE(fileExists(legacyPath() + ".migrated"));
    EXPECT_EQ(prefs()->getIntegerForKey("Anything", 2), 2);
}

TEST_F(UserDefaultTest, UnreadableLegacyFileIsLeftAlone) {
    // An empty file, text that is not XML, an unclosed root and a bare declaration all fail to
    // give a root node.
    const std::string cases[] = {"", "not xml at all", "<root><GoldNumber>1</GoldNumber>", "<?xml version=\"1.0\"?>"};
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes);
        dirs.write("caches/UserDefault.xml", bytes);
        // Each reopen logs the failure once and falls back to the store.
        EXPECT_EQ(logLinesWith("read root node error",
                               [&] {
                                   EXPECT_EQ(reopened()->getIntegerForKey("GoldNumber", 8), 8);
                                   prefs()->setIntegerForKey("Other", 1);
                                   VXRunLoop::main().runRefreshes(2);
                               }),
                  1);
        EXPECT_EQ(legacyText(), bytes);
    }
    // Nothing was marked taken: once it can be read, it is.
    writeLegacy("<GoldNumber>1</GoldNumber>");
    // The file is taken once it can be read: GoldNumber reads 1, not the default 8.
    EXPECT_EQ(reopened()->getIntegerForKey("GoldNumber", 8), 1);
}

TEST_F(UserDefaultTest, LegacyFileIsReadOnceNotAtEveryLookup) {
    writeLegacy("<GoldNumber>120</GoldNumber><Keep>1</Keep>");
    // Non-blocking, so draining the events stops when none are left instead of waiting.
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // The watch follows the file itself, so a read after the rename would still be reported.
    ASSERT_GE(inotify_add_watch(watch, legacyPath().c_str(), IN_OPEN | IN_ACCESS), 0);
    auto touches = [watch] {
        int n = 0;
        alignas(inotify_event) char buf[4096];
        for (ssize_t got; (got = read(watch, buf, sizeof buf)) > 0;) {
            // Each record is a fixed header followed by len bytes of name, which gives the step to
            // the next one.
            for (char* p = buf; p < buf + got; p += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(p)->len) ++n;
        }
        return n;
    };
    EXPECT_EQ(prefs()->getIntegerForKey("LifeNumber", 3), 3);
    // Opening the store reads the file, which produces events.
    EXPECT_GT(touches(), 0);  // the open reads it
    for (int i = 0; i < 20; ++i) {
        prefs()->getIntegerForKey("LifeNumber", 3);
        prefs()->getBoolForKey("isMusic", true);
        prefs()->setIntegerForKey("Level", i);
        prefs()->removeObjectForKey("Other");
        VXRunLoop::main().runRefreshes(1);
    }
    // Twenty rounds of reads, sets, removals and refreshes do not touch the file again.
    EXPECT_EQ(touches(), 0);
    close(watch);
    // The values taken at the open stay available.
    EXPECT_EQ(prefs()->getIntegerForKey("GoldNumber"), 120);
    EXPECT_EQ(prefs()->getIntegerForKey("Keep"), 1);
}

// A run whose store is only in memory takes nothing from the file, marks nothing and leaves it
// as it is: a run that reads the store takes it.
TEST_F(UserDefaultTest, LegacyFileIsKeptWhileTheStoreIsOnlyInMemory) {
    VXLaunchOptions::shared().dataDir.clear();
    writeLegacy("<GoldNumber>120</GoldNumber>");
    const std::string xml = legacyText();
    // The file's 120 is not taken while the store is only in memory.
    EXPECT_EQ(prefs()->getIntegerForKey("GoldNumber"), 0);
    prefs()->setIntegerForKey("GoldNumber", 150);
    VXRunLoop::main().runRefreshes(2);
    EXPECT_EQ(legacyText(), xml);
    // A single name with this prefix remains: nothing was set aside as .migrated.
    EXPECT_EQ(namesStartingWith(dirs.caches(), "UserDefault.xml").size(), 1u);

    // With a data folder the store is on disk again. The next open takes the file, and the 150 set
    // in memory is gone.
    VXLaunchOptions::shared().dataDir = dirs.root();
    EXPECT_EQ(reopened()->getIntegerForKey("GoldNumber"), 120);
    EXPECT_FALSE(VXUserDefault::isXMLFileExist());
}
