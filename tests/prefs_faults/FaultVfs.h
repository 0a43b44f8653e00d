// An SQLite VFS over the default one, installed as the default while it lives, that counts the
// calls that change files (open, write, sync, truncate) and makes the chosen one fail as a full
// or broken disk would, or cuts the power there: that call and every later one then fail, and
// each file goes back to what its last sync made durable (a file's existence is durable at once).
// Syncs are recorded, not passed to the disk: durability here is the VFS's model.
#ifndef VEXA_TESTS_PREFS_FAULTS_FAULTVFS_H
#define VEXA_TESTS_PREFS_FAULTS_FAULTVFS_H

#include <sqlite3.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

class FaultVfs {
public:
    enum Op { Open, Write, Sync, Truncate, kOps };

    struct Plan {
        Op op = Write;
        long at = 0;             // the at-th call of that kind (from 1); 0: none
        int rc = SQLITE_FULL;    // what it returns
        int sysErrno = ENOSPC;   // what the system would have said
        bool persist = false;    // every later call of that kind fails too, until heal()
        bool powerCut = false;   // instead of failing: the power goes at that call
    };

    FaultVfs();
    ~FaultVfs();
    FaultVfs(const FaultVfs&) = delete;
    FaultVfs& operator=(const FaultVfs&) = delete;

    /** Counts from zero again and follows `plan` from now on. */
    void arm(const Plan& plan);
    /** The disk works again: no call fails any more (after a power cut, the machine is back). */
    void heal();
    /** Calls of `op` since the last arm(). */
    long count(Op op) const { return m_counts[op]; }
    /** True once the planned fault happened. */
    bool fired() const { return m_fired; }
    /** Called after every sync that succeeded: what was committed so far is durable now. */
    void onSynced(std::function<void()> callback) { m_onSynced = std::move(callback); }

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
    // True when this call of `op` must fail (and counts it); after a power cut every call fails.
    bool fails(Op op);
    void track(const std::string& path);
    void synced(const std::string& path);
    void cutPower();

    friend struct FileMethods;

    sqlite3_vfs m_vfs;
    sqlite3_vfs* m_real;
    Plan m_plan;
    long m_counts[kOps] = {};
    bool m_fired = false;
    bool m_failing = false;  // a persistent fault is on
    bool m_dead = false;     // the power is off
    int m_lastErrno = 0;
    // Per file: its durable content (absent: the file is gone).
    std::map<std::string, std::unique_ptr<std::string>> m_durable;
    std::function<void()> m_onSynced;
};

#endif  // VEXA_TESTS_PREFS_FAULTS_FAULTVFS_H
