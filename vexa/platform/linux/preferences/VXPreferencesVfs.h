// The store's own SQLite VFS over the default one: it refuses anything but a regular file, notes what
// SQLite keeps to itself (failed reads and syncs, read-only fallbacks), flushes a new log's folder itself
// so that the result counts, and carries the store's own reads, looks and changes, where tests inject faults.
// Limitations: main thread only; each instance is registered under a name of its own while it lives.
// Dependencies: SQLite 3, VXPreferencesRecord, VXPreferencesRescue (a header's page size), VXPreferencesFailure.
#ifndef VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESVFS_H
#define VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESVFS_H

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>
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
    const char* name() const { return m_name.c_str(); }
    /** Forgets what was noted so far (not the record). */
    void reset();
    VXPreferencesRecord& record() { return m_record; }
    /** Since the last reset; readFailure: the first, "<path>: <what the system said>". */
    bool readFailed() const { return m_readFailed; }
    const std::string& readFailure() const { return m_readFailure; }
    bool syncFailed() const { return m_syncFailed; }  // a new log's folder flush included
    int folderFlushErrno() const { return m_folderFlushErrno; }
    /** Opened read-only though SQLite asked to write; the errno of the last failed open for writing. */
    const std::vector<std::string>& readOnlyFiles() const { return m_readOnly; }
    int readOnlyErrno() const { return m_readOnlyErrno; }
    /** Why the last open was refused ("": it was not): EISDIR; EINVAL for a FIFO, device or socket. */
    const std::string& refusal() const { return m_refusal; }
    int refusedErrno() const { return m_refusedErrno; }

    bool readFile(const std::string& path, size_t limit, std::string* bytes, std::string* error);
    struct Image {
        std::string bytes;
        VXPreferencesRecord::Holes holes;  // not read (zeros)
        std::string error;                 // why the first part failed ("": none did)
        int err = 0;                       // ... what the system said
        bool whole() const { return error.empty(); }
    };
    /** What reads of `path`, with the launch's reads laid over; a failing part is a hole (`upToFailure`: cut). */
    bool readImage(const std::string& path, size_t limit, bool upToFailure, Image* image);
    /** The give-up's re-read of what no read of `path` (and, unless `alone`, of its log) returned. */
    void readLacking(const std::string& path, bool alone);

    /** A regular file opened read-only through the VFS below; a failure sets errno too. */
    class Reader {
    public:
        Reader(VXPreferencesVfs* vfs, const std::string& path);
        ~Reader();
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;
        bool isOpen() const { return m_file != nullptr; }
        sqlite3_int64 size() const { return m_size; }
        bool read(sqlite3_int64 at, size_t n, char* into);
        /** For the mark: the launch's reads count too, a failed read is retried a moment later (kGiveUpReads). */
        bool readRetrying(sqlite3_int64 at, size_t n, char* into);
        const std::string& error() const { return m_error; }
        int errorNumber() const { return m_errno; }
        bool fail(int err, const std::string& why, sqlite3_int64 at = 0, size_t n = 0);
    private:
        VXPreferencesVfs* m_vfs;
        std::string m_path;
        sqlite3_file* m_file = nullptr;
        sqlite3_int64 m_size = 0;
        std::string m_error;
        int m_errno = 0;
    };
    /** The `n` bytes at `at` of `path` as the launch's reads returned them; false unless all were. */
    bool returned(const std::string& path, uint64_t at, size_t n, char* into) const;
    /** Read without blocking or following a link; "" for anything but a regular file. */
    static std::string headOf(const std::string& path, size_t n);
    static const char* kindOf(mode_t mode);
    /** The store's looks and changes, as the system calls: 0 or -1 with errno set. */
    static int lstat(const std::string& path, struct stat* st);
    static int stat(const std::string& path, struct stat* st);
    /** What cannot be looked at counts as there. */
    static bool exists(const std::string& path);
    static bool list(const std::string& folder, std::vector<std::string>* names);
    static int rename(const std::string& from, const std::string& to);
    static int link(const std::string& from, const std::string& to);
    static int unlink(const std::string& path);
    /** Tests: before each look ("lstat", "stat", "list", "fstat" before an open): an errno, or 0. */
    typedef int (*LookObserver)(const char* call, const char* path);
    static void setLookObserver(LookObserver observer);
    /** Tests: before each change ("rename", "link", "unlink", "delete"): false fails it (errno, else EIO). */
    typedef bool (*FolderObserver)(const char* call, const char* path);
    static void setFolderObserver(FolderObserver observer);
    /** Writes and flushes the whole file through the VFS below: "" or why not. */
    static std::string writeFlushed(const std::string& path, const std::string& text);
    static bool syncFolder(const std::string& folder);
    /** Without a final "/" ("." for a bare name). */
    static std::string folderOf(const std::string& path);
    /** With its folder as the system (and SQLite) names it, so that each file has one name. */
    static std::string resolved(const std::string& path);

private:
    struct File;
    static int xOpen(sqlite3_vfs*, sqlite3_filename, sqlite3_file*, int, int*);
    bool admits(const char* path);
    int makeLog(const char* name, int flags);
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
