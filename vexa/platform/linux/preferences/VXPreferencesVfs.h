// The preferences store's own SQLite VFS: a thin layer over the VFS that is the default when a file
// is opened. Every path SQLite asks for (the database, its log, a journal it looks for, whatever
// else) is looked at before it is opened, through a handle that neither reads nor writes (so that
// neither a FIFO nor a device can block or act): anything but a regular file is refused, and SQLite
// is told it is not there when it only asks whether it exists. It also tells the store what SQLite
// keeps to itself: a read that failed (SQLite's integrity check reports the pages it could not read
// as damage), a sync that failed anywhere (the system may have dropped the data it held, and a
// later sync would not say so), and a file SQLite had to open read-only though it asked to write it
// (a log another user owns, or after a passing failure: the store tells which, with the reason the
// system gave). SQLite flushes the folder of a log or journal it creates at its first sync and
// ignores the result; this layer creates them itself, so that SQLite never does, and flushes the
// folder before the first sync of every log or journal opened for writing: a failure is a failed
// sync of that file. The store's own reads of files (the page scan, the mark) go through it too, so
// that every file the store reads meets the same rules and the same disk (on a failing disk, a part
// at a time, the parts that read kept), and while the launch records (VXPreferencesRecord) what every
// read of a database or a log returns, or failed to, is laid together; a give-up reads again each
// part no read returned until it has failed as many reads as a give-up asks; its looks at files (lstat, stat, a listing of the folder),
// renames, links and unlinks go through it as well, where a test can fail any one of them or stop
// the process there.
// Limitations: main thread only; each instance is registered under a name of its own while it lives.
// Dependencies: SQLite 3, VXPreferencesRecord, VXPreferencesRescue (the page size a header names).
#ifndef VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESVFS_H
#define VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESVFS_H

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/VXPlatformMacros.h"
#include "platform/linux/preferences/VXPreferencesRecord.h"

NS_VX_BEGIN

class VXPreferencesVfs {
public:
    VXPreferencesVfs();
    ~VXPreferencesVfs();
    VXPreferencesVfs(const VXPreferencesVfs&) = delete;
    VXPreferencesVfs& operator=(const VXPreferencesVfs&) = delete;

    /** The name to give sqlite3_open_v2. */
    const char* name() const { return m_name.c_str(); }

    /** Forgets what was noted so far (not the record). */
    void reset();
    /** What the reads of the launch returned, SQLite's of a database or a log and the store's own
     *  (see VXPreferencesRecord); kept while it records. */
    VXPreferencesRecord& record() { return m_record; }
    /** A read of any file opened through this VFS failed since the last reset (its end reached
     *  does not count). */
    bool readFailed() const { return m_readFailed; }
    /** A sync of any file opened through this VFS failed since the last reset (the flush of the
     *  folder before a log's or journal's first sync included). */
    bool syncFailed() const { return m_syncFailed; }
    /** What the system said when the flush of a folder before a log's first sync failed since the
     *  last reset (0: none did). */
    int folderFlushErrno() const { return m_folderFlushErrno; }
    /** Files opened read-only since the last reset, though SQLite asked to write them. */
    const std::vector<std::string>& readOnlyFiles() const { return m_readOnly; }
    /** What the system said when the last of them could not be opened for writing (0: unknown):
     *  the failed open's own errno, noted as it failed, for SQLite's read-only open that follows
     *  leaves errno to whatever came after. */
    int readOnlyErrno() const { return m_readOnlyErrno; }
    /** Why the last open was refused ("<path> is a FIFO", "<path>: cannot look at it: ..."), ""
     *  when it was not, and what the system said (EISDIR, EINVAL for a FIFO, a device or a
     *  socket; the look's own errno when it failed). */
    const std::string& refusal() const { return m_refusal; }
    int refusedErrno() const { return m_refusedErrno; }

    /** The first read that failed since the last reset: "<path>: <what the system said>" ("" when
     *  none did), and what the system said (EIO when it said nothing). */
    const std::string& readFailure() const { return m_readFailure; }
    int readErrno() const { return m_readErrno; }

    /** Reads the whole regular file at `path` (at most `limit` bytes) through the default VFS.
     *  False with the reason in `error`; `errno` is left set (ENOENT for a missing file). */
    bool readFile(const std::string& path, size_t limit, std::string* bytes, std::string* error);

    /** What can still be read of a regular file on a failing disk. */
    struct Image {
        std::string bytes;
        /** Byte ranges [first, second) that could not be read (zeros in `bytes`), ascending. */
        std::vector<std::pair<uint64_t, uint64_t>> holes;
        /** Why the first part failed ("" when every part read), and what the system said. */
        std::string error;
        int err = 0;
        /** The file was cut at its first part that failed (a log: what follows a frame that cannot
         *  be read does not count). */
        bool cut = false;
        bool whole() const { return error.empty(); }
    };
    /** Reads the regular file at `path` (at most `limit` bytes) a part at a time, each part that
     *  fails read again in the smallest pages a database has and given as a hole, the rest read
     *  (`upToFailure`: only up to the first part that fails); a bounded number of failed reads,
     *  then the rest is a hole. While the record keeps the launch's reads, the image is what every
     *  read of the launch returned, this one's with the others'. False when nothing of it can be
     *  read (it cannot be opened, it is too large), with the reason in `image->error` and `errno`
     *  set. */
    bool readImage(const std::string& path, size_t limit, bool upToFailure, Image* image);

    /** At a give-up, while the record keeps the launch's reads: every part of the regular file at
     *  `path` (a link: the file it leads to) and, unless `alone`, of its log that no read of the
     *  launch returned is read again into the record, a part at a time (a database's page once its
     *  header tells the page size, else a sector), in rounds a moment apart, until each byte of it
     *  was returned or met VXPreferencesRecord::kGiveUpReads failed reads at this launch. A bounded
     *  number of failed reads; a refusal ends it (the file waits). */
    void readLacking(const std::string& path, bool alone);

    /** A regular file opened read-only through the default VFS, to be read a part at a time:
     *  where a whole read would fail at a bad page, the parts before it still read. */
    class Reader {
    public:
        /** Opens `path`; isOpen() tells whether it did, error() why not. */
        Reader(VXPreferencesVfs* vfs, const std::string& path);
        ~Reader();
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;

        bool isOpen() const { return m_file != nullptr; }
        sqlite3_int64 size() const { return m_size; }
        /** `n` bytes at `at` into `into`; false with the reason in error() when they cannot all be
         *  read (`errno` is left set). */
        bool read(sqlite3_int64 at, size_t n, char* into);
        /** The same for a part that one failed read must not decide on (the store's mark): what
         *  another read of the launch returned of it does, and a read that fails is tried again a
         *  moment later, as a give-up reads each part, until the part has failed
         *  VXPreferencesRecord::kGiveUpReads reads at this launch (at this call when the launch is
         *  not recorded). A refusal, or a file cut short before the part, ends it at once. */
        bool readRetrying(sqlite3_int64 at, size_t n, char* into);
        /** Why the last open or read failed, and what the system said (EIO when it said nothing). */
        const std::string& error() const { return m_error; }
        int errorNumber() const { return m_errno; }
        /** Notes a failure of the caller's own: false. */
        bool fail(int err, const std::string& why) { return fail(err, why, 0, 0); }

    private:
        // The same for a read of `n` bytes at `at` (none: an open), and for SQLite's result `rc`.
        bool fail(int err, const std::string& why, sqlite3_int64 at, size_t n);
        bool failed(int rc, sqlite3_int64 at = 0, size_t n = 0);

        VXPreferencesVfs* m_vfs;
        std::string m_path;
        sqlite3_vfs* m_base = nullptr;
        sqlite3_file* m_file = nullptr;
        sqlite3_int64 m_size = 0;
        std::string m_error;
        int m_errno = 0;
    };

    /** The `n` bytes at `at` of `path` as reads of the launch returned them, into `into`; false when
     *  no read of it returned them all (or the launch is not recorded). */
    bool returned(const std::string& path, uint64_t at, size_t n, char* into) const;

    /** The first `n` bytes of the regular file at `path`, read without blocking or following a
     *  link ("" when there is none). */
    static std::string headOf(const std::string& path, size_t n);

    /** What a file of `mode` is, in words ("a FIFO", "a directory", ...). */
    static const char* kindOf(mode_t mode);

    /** The store's own looks at its files, as the system calls: 0 or -1 with errno set. */
    static int lstat(const std::string& path, struct stat* st);
    static int stat(const std::string& path, struct stat* st);
    /** Whether anything is, or may be, at `path`: one that cannot be looked at counts as there, so
     *  that nothing is ever put over it. */
    static bool exists(const std::string& path);
    /** The names in `folder` but "." and ".."; false with errno set when it cannot be listed. */
    static bool list(const std::string& folder, std::vector<std::string>* names);
    /** Tests: called before each look ("lstat", "stat", "list", and "fstat" of a file about to be
     *  opened) with its path: an errno to fail it with, as a failing disk would, or 0 to let it go.
     *  Null for none. */
    typedef int (*LookObserver)(const char* call, const char* path);
    static void setLookObserver(LookObserver observer);

    /** The store's changes to its folder (renames, links, unlinks), as the system calls: 0 or -1
     *  with errno set. */
    static int rename(const std::string& from, const std::string& to);
    static int link(const std::string& from, const std::string& to);
    static int unlink(const std::string& path);
    /** Tests: called before each change to the folder ("rename", "link", "unlink", and "delete"
     *  for SQLite's own) with the path it changes, to stop the process there as a kill would, or
     *  to refuse it (false: the change fails with the errno the observer set, else with EIO, as on
     *  a disk that has gone). Null for none. */
    typedef bool (*FolderObserver)(const char* call, const char* path);
    static void setFolderObserver(FolderObserver observer);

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

    static VXPreferencesVfs* self(sqlite3_vfs* vfs) { return static_cast<VXPreferencesVfs*>(vfs->pAppData); }
    // The VFS under this one: the default at the time of the call.
    static sqlite3_vfs* below();
    // False, with the reason noted, when something other than a regular file is at `path`.
    bool admits(const char* path);

    friend struct PreferencesFileMethods;

    sqlite3_vfs m_vfs;
    std::string m_name;
    bool m_readFailed = false;
    bool m_syncFailed = false;
    std::vector<std::string> m_readOnly;
    int m_readOnlyErrno = 0;
    std::string m_refusal;
    int m_refusedErrno = 0;
    int m_lookErrno = 0;  // what the last look before an open said (0: it saw the file)
    int m_folderFlushErrno = 0;
    std::string m_readFailure;
    int m_readErrno = 0;
    VXPreferencesRecord m_record;
    // Forgets `path` in the record of every instance (a rename, a link, a removal).
    static void forgetEverywhere(const std::string& path);
    // `image` made what every read of the launch returned of `path` (cut at its first part none
    // returned, `upToFailure`); false when the record holds nothing of it.
    bool mergeRecorded(const std::string& path, bool upToFailure, Image* image) const;
    // readLacking for one file (`log`: read in sectors); false when a read of it was refused.
    bool readLackingOf(const std::string& path, bool log);

public:
    /** Why the last open for writing through the system's own VFS failed on this thread (0: none
     *  did since the last call), forgotten once told: that VFS falls back to an open for reading,
     *  whose failure ("no such file" for a file it could not make) is not the reason. */
    static int takeFailedWriteOpen();
    /** Writes `text` as the whole file at `path`, flushed, through the VFS below, so that it meets
     *  the disk the store's files do: "" or why not. */
    static std::string writeFlushed(const std::string& path, const std::string& text);
    /** Syncs the names in `folder` (a rename, a new or removed file) to the disk through the VFS
     *  below. False when the system could not, with errno set. */
    static bool syncFolder(const std::string& folder);
    /** The folder `path` names a file in, without a final "/" ("." for a bare name). */
    static std::string folderOf(const std::string& path);
    /** `path` with its folder named as the system names it (absolute, its links, "//" and "."
     *  resolved, as SQLite names the files it opens), so that each file has one name; a part of the
     *  folder not there yet is kept as written, without "//" and "."; when a part cannot be looked
     *  at, the whole path so. */
    static std::string resolved(const std::string& path);

private:
    // How many failed reads a pass over a file of `size` bytes makes at most.
    static int failuresAllowed(uint64_t size);
    // The same, allocating nothing of C++'s (it runs inside SQLite's calls).
    static bool syncFolderAt(const char* folder);
};

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESVFS_H
