// An SQLite VFS over the default one, installed as the default while it lives, that counts the
// calls that reach files (open, read, write, sync, truncate) and makes the chosen ones fail as a
// full or broken disk would, or cuts the power there: that call and every later one then fail, and
// each file goes back to its disk image.
// The disk image follows Linux's page cache: a write dirties the pages it touches; a good sync
// writes the dirty pages (and the file's size) to the image; a failed one marks them clean without
// writing them, so they stay readable and a later sync succeeds without them (pages never written
// read back as zeros). In a watched folder the names are durable only once the folder is synced (a
// sync of the folder opened through the VFS, or SQLite's own after the first sync of a log or
// journal it created, a sync call of its own that can fail, whose failure SQLite ignores): a power
// cut puts back the names and files of the last good folder sync, each file with the inode it had
// (a hidden hard link of each, beside the folder on the same disk, keeps a file renamed over or
// unlinked since that sync), as a real disk does. Elsewhere a file's name is durable at once. Syncs
// are recorded, not passed to the disk: durability here is the VFS's model.
// A file comes back with the size and the times it had at its last flush. Not modelled: a sync is
// whole (no torn page or sector); a power cut undoes every folder change since the last folder
// sync or none, never some; a file's other metadata (its change time) comes back as the power cut
// leaves it; a symbolic link's name is durable at once; and a new process (arm) takes the files as
// they are for the disk's, so what a killed process left in the page cache is durable from the next
// launch on.
#ifndef VEXA_TESTS_PREFS_FAULTS_FAULTVFS_H
#define VEXA_TESTS_PREFS_FAULTS_FAULTVFS_H

#include <sqlite3.h>
#include <sys/types.h>

#include <cerrno>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class FaultVfs {
public:
    enum Op { Open, Write, Sync, Truncate, Read, kOps, Any = kOps };

    struct Plan {
        Op op = Write;           // Any: calls of every kind count
        long at = 0;             // the at-th call of that kind (from 1); 0: none
        int rc = SQLITE_FULL;    // what it returns; 0: the I/O error of the call it meets (EIO)
        int sysErrno = ENOSPC;   // what the system would have said
        bool persist = false;    // every later call of that kind fails too, until heal()
        bool powerCut = false;   // instead of failing: the power goes at that call
        bool kill = false;       // instead of failing: the process is killed at that call
    };

    FaultVfs();
    ~FaultVfs();
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    /** Counts from zero again and follows `plan` (and `second`) from now on. */
    void arm(const Plan& plan);
    void arm(const Plan& plan, const Plan& second);
    /** The disk works again: no call fails any more. After a power cut the machine is back, and
     *  what the files hold is their disk image; else the images stay as they are. */
    void heal();
    /** The file the last planned open or read (or a failed look) that failed was of ("" when none has). */
    const std::string& failedPath() const { return m_failedPath; }
    /** Calls of `op` (Any: of every kind) since the last arm(). */
    long count(Op op) const { return op == Any ? m_total : m_counts[op]; }
    /** True once the planned fault (each of them, with two) happened. */
    bool fired() const { return m_fired[0] && (m_plans[1].at == 0 || m_fired[1]); }
    /** True once the first (0) or the second (1) planned fault happened. */
    bool fired(int which) const { return m_fired[which]; }
    /** Called after every sync of a file that succeeded: what was committed so far is durable
     *  now (a folder's sync makes names durable, no contents). */
    void onSynced(std::function<void()> callback) { m_onSynced = std::move(callback); }
    /** Called after a sync failed: what that file was given since its last good sync never
     *  reaches the disk, though it still reads back. */
    void onSyncFailed(std::function<void()> callback) { m_onSyncFailed = std::move(callback); }
    /** While `full`, every write fails as on a full disk (counted as any call; no planned fault). */
    void setFull(bool full) { m_full = full; }
    /** Files whose path ends with `suffix` ("" for none) are opened read-only, as the system's
     *  open does for a file this user may not write. Kept across arm() and heal(). */
    void denyWriting(const std::string& suffix) { m_denied = suffix; }
    /** Names in `folder` are durable only once it is synced (see above); the folder is known as
     *  itself, whatever links, "//" or "/./" the paths that reach it hold. Kept across arm() and
     *  heal(); arm() takes its names as they are then for durable. */
    void watchFolder(const std::string& folder);
    /** The power goes now: every file goes back to its disk image, every later call fails. */
    void cutPowerNow() { cutPower(); }
    /** The process is killed now: every later call fails (no change reaches a file or the folder
     *  any more), and every file keeps what it holds, as the page cache does. heal() is the next
     *  process. */
    void killNow() { m_dead = m_killed = true; }
    /** The power went, or the process was killed, since the last arm(). */
    bool stopped() const { return m_dead; }
    /** The process was killed (not the power cut) since the last arm(). */
    bool killed() const { return m_dead && m_killed; }
    /** Good syncs of a watched folder since the last arm(). */
    long folderSyncs() const { return m_folderSyncs; }
    /** The next `n` syncs of a folder (SQLite's own included) fail with an I/O error (counted as
     *  any sync; no planned fault). */
    void failFolderSyncs(int n) { m_folderFailures = n; }
    /** The next `n` syncs of any kind fail with an I/O error (counted as any sync; no planned fault). */
    void failSyncs(int n) { m_syncFailures = n; }
    /** Called before each change the store makes to its folder (a rename, link or removal, SQLite's
     *  own removals included) while the power is on; false refuses it. Null for none. */
    void onFolderChange(std::function<bool(const char* call, const char* path)> hook) { m_onFolderChange = std::move(hook); }

    struct File;

private:
    static int xOpen(sqlite3_vfs*, sqlite3_filename, sqlite3_file*, int, int*);
    static int xDelete(sqlite3_vfs*, const char*, int);
    static int xAccess(sqlite3_vfs*, const char*, int, int*);
    static int xFullPathname(sqlite3_vfs*, const char*, int, char*);
    static void* xDlOpen(sqlite3_vfs*, const char*);
    static void xDlError(sqlite3_vfs*, int, char*);
    static void (*xDlSym(sqlite3_vfs*, void*, const char*))(void);
    static void xDlClose(sqlite3_vfs*, void*);
    static int xRandomness(sqlite3_vfs*, int, char*);
    static int xSleep(sqlite3_vfs*, int);
    static int xCurrentTime(sqlite3_vfs*, double*);
    static int xGetLastError(sqlite3_vfs*, int, char*);
    static int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64*);

    static FaultVfs* self(sqlite3_vfs* vfs) { return static_cast<FaultVfs*>(vfs->pAppData); }
    // The code this call of `op` must fail with (and counts it), SQLITE_OK when it goes through;
    // after a power cut every call fails.
    int fails(Op op);
    // The same for a sync, with the failures of failFolderSyncs and failSyncs.
    int syncFails(bool folder);
    // One file as the disk holds it, whatever its name now.
    struct Node {
        std::unique_ptr<std::string> image;  // null: what the file holds now (never written since)
        std::set<long> dirty;                // pages written since its last sync
        std::string path;                    // where it was last opened
        ino_t inode = 0;
        struct timespec times[2] = {};       // its access and change times as the image has them
    };
    long nodeOf(const std::string& path, bool created);
    void synced(File* file);
    void folderSynced(const std::string& folder);
    void cutPower();
    void restore(const std::string& path, const std::string& bytes);

    friend struct FileMethods;

    sqlite3_vfs m_vfs;
    sqlite3_vfs* m_real;
    Plan m_plans[2];
    long m_counts[kOps] = {};
    long m_total = 0;
    bool m_fired[2] = {};
    bool m_failing[2] = {};  // a persistent fault is on
    bool m_dead = false;     // the power is off
    std::function<bool(const char*, const char*)> m_onFolderChange;
    int m_lastErrno = 0;
    std::string m_denied;
    std::string m_failedPath;
    bool m_full = false;
    std::map<long, Node> m_nodes;
    std::map<ino_t, long> m_inodes;  // the node of each file seen
    long m_nextNode = 0;
    // Per watched folder: its durable names and the node each leads to.
    std::map<std::string, std::map<std::string, long>> m_folders;
    long m_folderSyncs = 0;
    int m_folderFailures = 0;
    int m_syncFailures = 0;
    std::function<void()> m_onSynced;
    std::function<void()> m_onSyncFailed;

public:
    /** The n-th open from now on (0: none; -1: every one) of a path that holds `part` fails as the
     *  system's does with `err` (an I/O error by default): one for writing falls back to reading,
     *  as SQLite's own open does then; any other fails. */
    void failOpenAt(long n, const std::string& part = "", int err = EIO) {
        m_openFailAt = n;
        m_opens = 0;
        m_openPart = part;
        m_openErrno = err;
    }

    /** The file now at `path` has gone bad on the disk, whatever its name becomes, until mended or
     *  while this VFS lives: with `from` < 0 every open of it fails as on an I/O error; else every
     *  read that touches its bytes [from, to) does (a bad sector stays), or only the first `times`
     *  of them after the first `skip`. `err` is what the system says (EACCES or EPERM: a policy
     *  that refuses the read).
     *  Its id for mendFile (0: there is no such file). */
    long breakFile(const std::string& path, sqlite3_int64 from, sqlite3_int64 to, long times = -1, int err = EIO,
                   long skip = 0);
    /** The fault `id` of breakFile is gone. */
    void mendFile(long id);
    /** A file's fault of breakFile as it stands now (the reads it lets pass and fails yet). */
    struct Part {
        ino_t ino;
        sqlite3_int64 from, to;  // from < 0: its opens
        long times, skip;
        int err;
    };
    std::vector<Part> brokenParts() const;

    /** Byte ranges [first, second) of the file `ino` that reads returned since the last arm(),
     *  merged, ascending. */
    typedef std::map<sqlite3_int64, sqlite3_int64> Ranges;
    Ranges readsOf(ino_t ino) const {
        auto it = m_reads.find(ino);
        return it == m_reads.end() ? Ranges() : it->second;
    }
    /** What the system said at each read or open of the file `ino` that a breakFile fault failed
     *  since the last arm(). */
    std::set<int> failuresOf(ino_t ino) const {
        auto it = m_failures.find(ino);
        return it == m_failures.end() ? std::set<int>() : it->second;
    }

    /** The store's own looks at its files ("lstat", "stat", "list" of a folder, "fstat" of a file
     *  about to be opened) whose path ends with `part` and whose call is `call` ("" for any): after
     *  `skip` of them, the next `times` (-1: every one; 0: none, they are only counted) fail with
     *  `err`, an I/O error by default, as where the block holding a file's inode cannot be read.
     *  Counts from now on; kept across arm() and heal(). */
    void failLooks(const std::string& call, const std::string& part, long times, long skip = 0, int err = EIO) {
        m_lookCall = call;
        m_lookPart = part;
        m_lookTimes = times;
        m_lookSkip = skip;
        m_lookErrno = err;
        m_looksSeen = m_looksFailed = 0;
    }
    /** Looks that matched since failLooks, and those of them that failed. */
    long looksSeen() const { return m_looksSeen; }
    long looksFailed() const { return m_looksFailed; }

private:
    long m_openFailAt = 0;
    long m_opens = 0;
    int m_openErrno = EIO;
    std::string m_openPart;
    struct Broken {
        sqlite3_int64 from, to;
        int fd;      // held open, so that no new file takes its inode
        long times;  // reads it fails yet (-1: all)
        int err;
        long skip;   // reads it lets pass first
        long id;
    };
    std::multimap<std::pair<dev_t, ino_t>, Broken> m_broken;
    long m_nextBroken = 0;
    std::map<ino_t, Ranges> m_reads;
    std::map<ino_t, std::set<int>> m_failures;
    bool m_killed = false;
    void noteRead(ino_t ino, sqlite3_int64 from, sqlite3_int64 to);
    // Whether the store's look `call` at `path` fails now: its errno, or 0.
    int looks(const char* call, const char* path);
    std::string m_lookCall, m_lookPart;
    long m_lookTimes = 0, m_lookSkip = 0, m_looksSeen = 0, m_looksFailed = 0;
    int m_lookErrno = EIO;
};

#endif  // VEXA_TESTS_PREFS_FAULTS_FAULTVFS_H
