// The preferences store's own SQLite VFS, a thin layer over the default one. Every path is looked
// at first through a handle that neither reads nor writes (no FIFO or device can block or act):
// anything but a regular file is refused. It notes what SQLite keeps to itself: failed reads and
// syncs, files opened read-only though asked for writing, and the folder flush of a new log or
// journal, which it makes itself so that its result counts. The store's own reads, looks and
// changes to its folder go through it too, where tests inject faults; while the launch records,
// every read's result goes into VXPreferencesRecord.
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
    VXPreferencesRecord& record() { return m_record; }
    /** Since the last reset: a read failed (its end reached does not count); a sync failed, the
     *  folder flush before a log's first sync included, and what the system said at that flush. */
    bool readFailed() const { return m_readFailed; }
    bool syncFailed() const { return m_syncFailed; }
    int folderFlushErrno() const { return m_folderFlushErrno; }
    /** Files opened read-only though SQLite asked to write them, and why the last one could not be
     *  opened for writing (0: unknown), noted as it failed: later calls change errno. */
    const std::vector<std::string>& readOnlyFiles() const { return m_readOnly; }
    int readOnlyErrno() const { return m_readOnlyErrno; }
    /** Why the last open was refused ("<path> is a FIFO", "<path>: cannot look at it: ...", "": it
     *  was not) and what the system said (EISDIR; EINVAL for a FIFO, device or socket). */
    const std::string& refusal() const { return m_refusal; }
    int refusedErrno() const { return m_refusedErrno; }
    /** The first failed read since the last reset: "<path>: <what the system said>" ("": none). */
    const std::string& readFailure() const { return m_readFailure; }

    /** Reads the whole regular file at `path` (at most `limit` bytes): false with the reason in
     *  `error` and errno set (ENOENT for a missing file). */
    bool readFile(const std::string& path, size_t limit, std::string* bytes, std::string* error);

    /** What can still be read of a regular file on a failing disk. */
    struct Image {
        std::string bytes;
        std::vector<std::pair<uint64_t, uint64_t>> holes;  // [first, second) not read (zeros), ascending
        std::string error;                                  // why the first part failed ("": none did)
        int err = 0;                                        // ... what the system said
        bool cut = false;                                   // cut at its first part that failed
        bool whole() const { return error.empty(); }
    };
    /** Reads the regular file at `path` (at most `limit` bytes) a part at a time, a part that fails
     *  again in pages, each that fails a hole (`upToFailure`: cut there), with a bounded number of
     *  failed reads. While recording, laid with what every read of the launch returned. False when
     *  nothing of it can be read, with the reason in `image->error` and errno set. */
    bool readImage(const std::string& path, size_t limit, bool upToFailure, Image* image);

    /** At a give-up, while recording: reads again each part of the file at `path` (a link: where it
     *  leads) and, unless `alone`, of its log that no read returned, in rounds a moment apart, until
     *  it was returned or failed VXPreferencesRecord::kGiveUpReads reads. A refusal ends it. */
    void readLacking(const std::string& path, bool alone);

    /** A regular file opened read-only through the VFS below, read a part at a time. */
    class Reader {
    public:
        Reader(VXPreferencesVfs* vfs, const std::string& path);
        ~Reader();
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;

        bool isOpen() const { return m_file != nullptr; }
        sqlite3_int64 size() const { return m_size; }
        /** `n` bytes at `at` into `into`; false with the reason in error() and errno set. */
        bool read(sqlite3_int64 at, size_t n, char* into);
        /** The same for a part one failed read must not decide on (the mark): what another read of
         *  the launch returned does too, and a failed read is tried again a moment later until the
         *  part has failed VXPreferencesRecord::kGiveUpReads reads. A refusal, or a file cut short
         *  before the part, ends it at once. */
        bool readRetrying(sqlite3_int64 at, size_t n, char* into);
        /** Why the last open or read failed, and what the system said (EIO when it said nothing). */
        const std::string& error() const { return m_error; }
        int errorNumber() const { return m_errno; }
        /** Notes a failure (of a read of `n` bytes at `at`; none: of the open): false. */
        bool fail(int err, const std::string& why, sqlite3_int64 at = 0, size_t n = 0);

    private:
        // fail() for SQLite's result `rc`, with what the VFS below says the system said.
        bool failed(int rc, sqlite3_int64 at = 0, size_t n = 0);

        VXPreferencesVfs* m_vfs;
        std::string m_path;
        sqlite3_file* m_file = nullptr;
        sqlite3_int64 m_size = 0;
        std::string m_error;
        int m_errno = 0;
    };

    /** The `n` bytes at `at` of `path` as reads of the launch returned them, into `into`; false when
     *  no read returned them all (or the launch is not recorded). */
    bool returned(const std::string& path, uint64_t at, size_t n, char* into) const;

    /** The first `n` bytes of the regular file at `path`, read without blocking or following a link. */
    static std::string headOf(const std::string& path, size_t n);
    /** What a file of `mode` is, in words ("a FIFO", "a directory", ...). */
    static const char* kindOf(mode_t mode);

    /** The store's own looks at its files, as the system calls: 0 or -1 with errno set. */
    static int lstat(const std::string& path, struct stat* st);
    static int stat(const std::string& path, struct stat* st);
    /** Whether anything is, or may be, at `path` (what cannot be looked at counts as there). */
    static bool exists(const std::string& path);
    /** The names in `folder` but "." and ".."; false with errno set when it cannot be listed. */
    static bool list(const std::string& folder, std::vector<std::string>* names);
    /** Tests: called before each look ("lstat", "stat", "list", "fstat" before an open) with its
     *  path: an errno to fail it with, or 0. Null for none. */
    typedef int (*LookObserver)(const char* call, const char* path);
    static void setLookObserver(LookObserver observer);

    /** The store's changes to its folder, as the system calls: 0 or -1 with errno set. */
    static int rename(const std::string& from, const std::string& to);
    static int link(const std::string& from, const std::string& to);
    static int unlink(const std::string& path);
    /** Tests: called before each change ("rename", "link", "unlink", "delete" for SQLite's) with its
     *  path, to stop the process there or refuse it (false: it fails with the errno the observer
     *  set, else EIO). Null for none. */
    typedef bool (*FolderObserver)(const char* call, const char* path);
    static void setFolderObserver(FolderObserver observer);

    /** Writes `text` as the whole file at `path`, flushed, through the VFS below (the disk the
     *  store's files meet): "" or why not. */
    static std::string writeFlushed(const std::string& path, const std::string& text);
    /** Syncs the names in `folder` through the VFS below; false with errno set when it cannot. */
    static bool syncFolder(const std::string& folder);
    /** The folder `path` names a file in, without a final "/" ("." for a bare name). */
    static std::string folderOf(const std::string& path);
    /** `path` with its folder as the system names it (absolute, links, "//" and "." resolved, as
     *  SQLite names its files), so that each file has one name; a part not there yet is kept as
     *  written, tidied; when a part cannot be looked at, the whole path so. */
    static std::string resolved(const std::string& path);

    struct File;

private:
    static int xOpen(sqlite3_vfs*, sqlite3_filename, sqlite3_file*, int, int*);
    // False, with the reason noted, when something other than a regular file is at `path`.
    bool admits(const char* path);
    // Makes the log or journal `name` through the VFS below unless it is there (see xOpen).
    int makeLog(const char* name, int flags);
    // Notes a failed read of `file`, allocating nothing that may throw through SQLite.
    void noteFailedRead(File* file, sqlite3_int64 at, int n);
    // `image` made what every read of the launch returned of `path` (cut at its first part none
    // returned, `upToFailure`); false when the record holds nothing of it.
    bool mergeRecorded(const std::string& path, bool upToFailure, Image* image) const;
    // readLacking for one file (`log`: read in sectors); false when a read of it was refused.
    bool readLackingOf(const std::string& path, bool log);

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
    VXPreferencesRecord m_record;
};

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESVFS_H
