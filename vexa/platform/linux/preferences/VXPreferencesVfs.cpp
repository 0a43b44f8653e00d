/*
 * A SQLite VFS layer that forwards every call to whatever VFS is the default at that moment, while
 * it records what reads of main databases and write-ahead logs return, notes failed reads, failed
 * syncs, read-only fallbacks and refused opens, and keeps the errno of each. xOpen first checks
 * through admits that a named path is a regular file, and creates a writable log itself so that
 * the log's first sync can flush its folder. Reader opens files read-only below the layer and
 * feeds the same record, which readImage, readFile, readLacking and readRetrying use to rebuild
 * files despite failing sectors. Renames, links and unlinks pass an optional folder observer, and
 * they make every live instance forget the paths they change.
 */
#include "platform/linux/preferences/VXPreferencesVfs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/linux/preferences/VXPreferencesFailure.h"
#include "platform/linux/preferences/VXPreferencesRescue.h"

NS_VX_BEGIN

// The layer's part of an open file; the VFS below may be another one at the next open.
struct VXPreferencesVfs::File {
    // Must stay first: SQLite hands back a pointer to this struct as a sqlite3_file, and wrapper()
    // casts it straight back, so the sizes of both must agree with szOsFile (sizeof(File)).
    sqlite3_file base;
    VXPreferencesVfs* owner;
    // The VFS below's own file, allocated by openBelow with sqlite3_malloc and freed in close.
    sqlite3_file* real;
    // Set only for a log opened writable, and cleared once sync has flushed its folder; while it
    // is set, every sync tries the folder again first.
    const char* unflushedName;  // a log made for writing whose folder is yet to be flushed
    const char* name;           // valid until it closes
    bool recorded;              // a database or a log: what its reads return goes into the record
};

namespace {

// Both hooks are null unless set: the folder observer may refuse rename, link, unlink and delete,
// and the look observer may fail any lstat, stat, fstat or list with an errno of its own.
VXPreferencesVfs::FolderObserver folderObserver = nullptr;
VXPreferencesVfs::LookObserver lookObserver = nullptr;

const size_t kSector = 512;
const int kPauseUs = 20 * 1000;  // a flaky sector may read a moment later

sqlite3_vfs* below() { return sqlite3_vfs_find(nullptr); }  // the default at the time of the call
void waitAMoment() { below()->xSleep(below(), kPauseUs); }

// Asks for no text (a buffer length of 0), only the errno of the VFS below's last failure.
int lastError() {
    char ignored[1] = {0};
    return below()->xGetLastError(below(), 0, ignored);
}

// Nothing may throw through SQLite: what cannot be kept is only not kept.
template <typename F>
void quietly(F f) {
    try {
        f();
    } catch (...) {
    }
}

// With no observer, or one that returns 0, the real call goes ahead; a nonzero result becomes
// errno and the caller skips the call.
bool look(const char* call, const char* path) {
    const int err = lookObserver ? lookObserver(call, path) : 0;
    if (err != 0) errno = err;
    return err == 0;
}

// errno is cleared first, so a refusing observer that sets no errno still yields EIO.
bool observe(const char* call, const std::string& path) {
    errno = 0;
    if (!folderObserver || folderObserver(call, path.c_str())) return true;
    if (errno == 0) errno = EIO;
    return false;
}

std::vector<VXPreferencesVfs*>& instances() {
    static std::vector<VXPreferencesVfs*> all;
    return all;
}

// Once a path is renamed over, linked to or unlinked, its recorded bytes no longer tell what is
// there, in any instance.
void forgetEverywhere(const std::string& path) {
    for (VXPreferencesVfs* vfs : instances()) vfs->record().forget(path);
}

// A null pMethods means the open below never succeeded, so only the memory is freed; sqlite3_free
// accepts null.
void release(sqlite3_file* file) {
    if (file && file->pMethods) file->pMethods->xClose(file);
    sqlite3_free(file);
}

// The memory is zeroed so that pMethods stays null if xOpen fails early, which keeps release from
// closing a file that was never opened; on success the caller owns the file.
sqlite3_file* openBelow(const char* path, int flags, int* rc, int* outFlags = nullptr) {
    sqlite3_vfs* base = below();
    sqlite3_file* file = static_cast<sqlite3_file*>(sqlite3_malloc(base->szOsFile));
    *rc = SQLITE_NOMEM;
    if (!file) return nullptr;
    std::memset(file, 0, static_cast<size_t>(base->szOsFile));
    int out = 0;
    *rc = base->xOpen(base, path, file, flags, &out);
    if (outFlags) *outFlags = out;
    if (*rc == SQLITE_OK) return file;
    release(file);
    return nullptr;
}

// Failed reads a pass meets at most: every sector of a store-sized file once; a larger one no more.
int failuresAllowed(uint64_t size) {
    return static_cast<int>(std::min<uint64_t>(4096, std::max<uint64_t>(64, size / kSector + 1)));
}

// Syncs `folder`, allocating nothing of C++'s (it runs inside SQLite's calls): false with errno set.
bool syncFolderAt(const char* folder) {
    // The VFS below refuses a link: the folder is opened where it leads.
    char real[PATH_MAX];
    // When realpath fails, the path is kept as given and the open below decides.
    if (::realpath(folder, real)) folder = real;
    int rc = SQLITE_OK;
    sqlite3_file* file = openBelow(folder, SQLITE_OPEN_READONLY | SQLITE_OPEN_TRANSIENT_DB, &rc);
    if (file) rc = file->pMethods->xSync(file, SQLITE_SYNC_NORMAL);
    const int err = rc == SQLITE_OK ? 0 : lastError();
    release(file);
    // A failed sync with no errno from below gives EIO, so errno is nonzero exactly when false is
    // returned.
    errno = rc == SQLITE_OK ? 0 : (err > 0 ? err : EIO);
    return rc == SQLITE_OK;
}

// The journal kinds this layer treats as logs: created by makeLog and folder-flushed on first
// sync.
const int kLogs = SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL | SQLITE_OPEN_SUPER_JOURNAL;

// The system's own VFS opens a file read-only when its open for writing fails, and by the time it
// returns errno tells of later calls: its open is wrapped to note why the open for writing failed.
typedef int (*OpenCall)(const char*, int, int);
OpenCall systemOpen = nullptr;
thread_local int writeOpenErrno = 0;

int notingOpen(const char* path, int flags, int mode) {
    const int fd = systemOpen(path, flags, mode);
    if (fd < 0 && (flags & O_ACCMODE) != O_RDONLY) writeOpenErrno = errno;
    return fd;
}

// Installed once (systemOpen guards it), and only when the "unix" VFS can swap system calls
// (iVersion 3 or more); without it writeOpenErrno stays 0 and callers fall back to lastError.
void noteFailedWriteOpens() {
    sqlite3_vfs* unix = sqlite3_vfs_find("unix");
    if (systemOpen || !unix || unix->iVersion < 3 || !unix->xGetSystemCall) return;
    systemOpen = reinterpret_cast<OpenCall>(unix->xGetSystemCall(unix, "open"));
    if (systemOpen) unix->xSetSystemCall(unix, "open", reinterpret_cast<sqlite3_syscall_ptr>(notingOpen));
}

// A refused delete leaves the file in place and reports an I/O error to SQLite.
int xDelete(sqlite3_vfs*, const char* name, int syncDir) {
    return observe("delete", name) ? below()->xDelete(below(), name, syncDir) : SQLITE_IOERR_DELETE;
}

int xAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    // A FIFO or folder there is no journal: SQLite would open it to read a header.
    struct stat st;
    if (flags == SQLITE_ACCESS_EXISTS && ::lstat(name, &st) == 0 && !S_ISREG(st.st_mode)) {
        *out = 0;
        return SQLITE_OK;
    }
    return below()->xAccess(below(), name, flags, out);
}

int xFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return below()->xFullPathname(below(), name, n, out);
}
void* xDlOpen(sqlite3_vfs*, const char* name) { return below()->xDlOpen(below(), name); }
void xDlError(sqlite3_vfs*, int n, char* out) { below()->xDlError(below(), n, out); }
void (*xDlSym(sqlite3_vfs*, void* handle, const char* name))(void) { return below()->xDlSym(below(), handle, name); }
void xDlClose(sqlite3_vfs*, void* handle) { below()->xDlClose(below(), handle); }
int xRandomness(sqlite3_vfs*, int n, char* out) { return below()->xRandomness(below(), n, out); }
int xSleep(sqlite3_vfs*, int us) { return below()->xSleep(below(), us); }
int xCurrentTime(sqlite3_vfs*, double* out) { return below()->xCurrentTime(below(), out); }
// A nonzero refusedErrno() from this layer's last refused open is reported ahead of the VFS
// below's errno, so SQLite tells why the file was refused.
int xGetLastError(sqlite3_vfs* vfs, int n, char* out) {
    const int refused = static_cast<VXPreferencesVfs*>(vfs->pAppData)->refusedErrno();
    return refused ? refused : below()->xGetLastError(below(), n, out);
}
int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return below()->xCurrentTimeInt64(below(), out); }

// Reads 64 KiB parts; a failed part is read again in smaller units. With upToFailure the image
// ends at the first unit that fails; otherwise that unit is zeroed and recorded as a hole. Once
// kMaxFailures reads have failed, readAt fails without reading, so the rest of the file becomes
// holes, or is cut off.
void readParts(VXPreferencesVfs::Reader& file, bool upToFailure, VXPreferencesVfs::Image* image) {
    std::string& bytes = image->bytes;
    bytes.assign(static_cast<size_t>(file.size()), '\0');
    const size_t kPart = 64 * 1024;
    const int kMaxFailures = failuresAllowed(bytes.size());
    int failures = 0;
    // A failing part is read a page at a time once the header tells the page size, not a sector.
    size_t unit = kSector;
    auto readAt = [&](size_t at, size_t n) {
        if (failures >= kMaxFailures || !file.read(static_cast<sqlite3_int64>(at), n, &bytes[at])) return false;
        // The page size is taken only from a good read at offset 0, only when holes are kept, and
        // only while the unit is still a sector; it is used only between 512 and 65536.
        const size_t page = at == 0 && !upToFailure && unit == kSector ? VXPreferencesRescue::pageSizeOf(bytes) : 0;
        if (page >= kSector && page <= kPart) unit = page;
        return true;
    };
    bool cut = false;  // at its first part that failed
    for (size_t at = 0; at < bytes.size() && !cut; at += kPart) {
        const size_t n = std::min(kPart, bytes.size() - at);
        if (readAt(at, n)) continue;
        for (size_t page = at, m = 0; page < at + n; page += m) {
            // The first sector alone (it tells the page size), then up to each page's end.
            m = std::min(page == 0 ? kSector : unit - page % unit, at + n - page);
            if (readAt(page, m)) continue;
            // Only the first failure's text and errno are kept for the image.
            if (failures++ == 0) {
                image->error = file.error();
                image->err = file.errorNumber();
            }
            if (upToFailure) {
                bytes.resize(page);
                cut = true;
                break;
            }
            std::fill(bytes.begin() + static_cast<long>(page), bytes.begin() + static_cast<long>(page + m), '\0');
            // Adjacent holes merge: [4096,8192) followed by [8192,12288) becomes [4096,12288).
            if (!image->holes.empty() && image->holes.back().second == page) {
                image->holes.back().second = page + m;
            } else {
                image->holes.emplace_back(page, page + m);
            }
        }
    }
}

// Always false. A refusal (per isRefusal) gives only the system's text; any other errno is added
// in brackets to SQLite's text; with no errno, EIO stands and SQLite's text alone.
bool failed(VXPreferencesVfs::Reader* file, int rc, sqlite3_int64 at = 0, size_t n = 0) {
    const int err = lastError();
    // A refusal is the system's say, not the disk's: no "I/O error" beside it.
    std::string text = sqlite3_errstr(rc);
    if (err > 0) {
        text = VXPreferencesFailure::isRefusal(err) ? std::strerror(err) : text + " (" + std::strerror(err) + ")";
    }
    return file->fail(err > 0 ? err : EIO, text, at, n);
}

// `image` made what the launch's reads returned (`seen`); false when they hold nothing of it.
bool mergeRecorded(const VXPreferencesRecord::File* seen, bool upToFailure, VXPreferencesVfs::Image* image) {
    if (!seen || !seen->opened || seen->read.empty() || seen->bytes.size() != seen->size) return false;
    image->bytes = seen->bytes;
    image->holes = seen->holes();
    const bool cut = upToFailure && !image->holes.empty();
    if (cut) {
        image->bytes.resize(static_cast<size_t>(image->holes.front().first));
        image->holes.clear();
    }
    const bool whole = image->holes.empty() && !cut;
    image->error = whole ? std::string() : seen->error;
    image->err = whole ? 0 : seen->err;
    return true;
}

// readLacking for one file (`log`: read in sectors); false when a read of it was refused.
bool readLackingOf(VXPreferencesVfs* vfs, const std::string& path, bool log) {
    const VXPreferencesRecord::File* seen = vfs->record().find(path);
    if (seen && seen->refused()) return false;
    if (!seen || !seen->opened || seen->size > VXPreferencesRescue::kMaxFileSize) return true;
    if (seen->lacking().empty()) return true;
    VXPreferencesVfs::Reader file(vfs, path);
    if (!file.isOpen()) return !VXPreferencesFailure::isRefusal(file.errorNumber());
    // A pause between rounds, not between reads; a disk that fails everywhere costs only so many reads.
    const int kMaxFailures = failuresAllowed(seen->size) * VXPreferencesRecord::kGiveUpReads;
    int failures = 0;
    std::string buffer;
    for (int round = 0; round < VXPreferencesRecord::kGiveUpReads && failures < kMaxFailures; ++round) {
        seen = vfs->record().find(path);
        const VXPreferencesRecord::Holes lacking = seen ? seen->lacking() : VXPreferencesRecord::Holes();
        if (lacking.empty()) return true;
        if (round > 0) waitAMoment();
        for (const auto& part : lacking) {
            for (uint64_t at = part.first, end; at < part.second && failures < kMaxFailures; at = end) {
                // A page once the header tells its size; a log's frames run across pages: a sector.
                seen = vfs->record().find(path);
                if (!seen) return true;
                // A log's frames cross pages, so it is read in sectors; for a database a sector is
                // also used while readUpTo() is under 100, the length of SQLite's database header,
                // which holds the page size.
                const uint32_t page = log || seen->readUpTo() < 100 ? 0 : VXPreferencesRescue::pageSizeOf(seen->bytes);
                const uint64_t unit = page >= kSector ? page : kSector;
                // Each read ends at the next unit boundary: at 5000 with 4096-byte pages it reads
                // 5000..8192, or less if the hole ends first.
                end = std::min(part.second, at - at % unit + unit);
                buffer.resize(static_cast<size_t>(end - at));
                if (file.read(static_cast<sqlite3_int64>(at), buffer.size(), &buffer[0])) continue;
                // A refusal will not change between rounds, so the file is given up at once; other
                // failures only count toward the cap.
                if (VXPreferencesFailure::isRefusal(file.errorNumber())) return false;
                ++failures;
            }
        }
    }
    return true;
}

}  // namespace

struct PreferencesFileMethods {
    static VXPreferencesVfs::File* wrapper(sqlite3_file* f) { return reinterpret_cast<VXPreferencesVfs::File*>(f); }
    static sqlite3_file* real(sqlite3_file* f) { return wrapper(f)->real; }
    // The wrapper's memory belongs to SQLite (szOsFile); only the file below is closed and freed
    // here.
    static int close(sqlite3_file* f) {
        sqlite3_file* inner = real(f);
        const int rc = inner->pMethods->xClose(inner);
        sqlite3_free(inner);
        return rc;
    }
    static int read(sqlite3_file* f, void* buffer, int n, sqlite3_int64 at) {
        VXPreferencesVfs::File* file = wrapper(f);
        const int rc = file->real->pMethods->xRead(file->real, buffer, n, at);
        VXPreferencesRecord& record = file->owner->m_record;
        // Only good reads of a recorded file, while recording, are copied into the record.
        if (rc == SQLITE_OK && file->recorded && record.recording()) {
            quietly([&] { record.read(file->name, static_cast<uint64_t>(at), buffer, static_cast<size_t>(n)); });
        }
        // A short read is no failure here: SQLite treats the missing end as zeros.
        if (rc != SQLITE_OK && rc != SQLITE_IOERR_SHORT_READ) noteFailedRead(file, at, n);
        return rc;
    }
    static void noteFailedRead(VXPreferencesVfs::File* file, sqlite3_int64 at, int n) {
        VXPreferencesVfs* vfs = file->owner;
        const int said = lastError();
        const int err = said > 0 ? said : EIO;
        const char* name = file->name ? file->name : "a file";
        // Only the first failed read's text is kept until reset; each failed range of a recorded
        // file still goes into the record.
        if (!vfs->m_readFailed) quietly([&] { vfs->m_readFailure = std::string(name) + ": " + std::strerror(err); });
        if (file->recorded && vfs->m_record.recording()) {
            const uint64_t from = static_cast<uint64_t>(at);
            quietly([&] { vfs->m_record.failed(file->name, err, std::strerror(err), from, static_cast<size_t>(n)); });
        }
        vfs->m_readFailed = true;
    }
    // A write or truncate makes what was recorded of the file stale, so it is forgotten before the
    // change.
    static void changed(sqlite3_file* f) {
        VXPreferencesVfs::File* file = wrapper(f);
        VXPreferencesRecord& record = file->owner->m_record;
        if (file->recorded && record.recording()) quietly([&] { record.forget(file->name); });
    }
    static int write(sqlite3_file* f, const void* buffer, int n, sqlite3_int64 at) {
        changed(f);
        return real(f)->pMethods->xWrite(real(f), buffer, n, at);
    }
    static int truncate(sqlite3_file* f, sqlite3_int64 size) {
        changed(f);
        return real(f)->pMethods->xTruncate(real(f), size);
    }
    static int sync(sqlite3_file* f, int flags) {
        VXPreferencesVfs::File* file = wrapper(f);
        if (file->unflushedName) {
            // Its name before its contents count: else a power cut takes the log and the commits it vouched for.
            const char* name = file->unflushedName;
            const char* slash = std::strrchr(name, '/');
            // Examples: "/a/b-wal" gives "/a", "/b-wal" gives "/" (length 1 of the name), and
            // "b-wal" with no slash gives ".".
            const int length = !slash || slash == name ? 1 : static_cast<int>(slash - name);
            char folder[PATH_MAX];
            std::snprintf(folder, sizeof folder, "%.*s", length, !slash ? "." : name);
            // On failure the log itself is not synced and unflushedName stays set, so the next
            // sync tries the folder again.
            if (!syncFolderAt(folder)) {
                file->owner->m_syncFailed = true;
                file->owner->m_folderFlushErrno = errno ? errno : EIO;
                return SQLITE_IOERR_DIR_FSYNC;
            }
            file->unflushedName = nullptr;
        }
        const int rc = real(f)->pMethods->xSync(real(f), flags);
        // The system marks what it could not write as clean: a later sync succeeds without it.
        if (rc != SQLITE_OK) file->owner->m_syncFailed = true;
        return rc;
    }
    static int fileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
    static int lock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
    static int unlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
    static int checkReservedLock(sqlite3_file* f, int* out) {
        return real(f)->pMethods->xCheckReservedLock(real(f), out);
    }
    static int fileControl(sqlite3_file* f, int op, void* arg) {
        return real(f)->pMethods->xFileControl(real(f), op, arg);
    }
    static int sectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
    static int deviceCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
    static int shmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
    }
    static int shmLock(sqlite3_file* f, int offset, int n, int flags) {
        return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
    }
    static void shmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
    static int shmUnmap(sqlite3_file* f, int remove) { return real(f)->pMethods->xShmUnmap(real(f), remove); }
    // Version 2: the shared-memory methods are forwarded, and there is no xFetch or xUnfetch.
    static constexpr sqlite3_io_methods kMethods = {
        2, close, read, write, truncate, sync, fileSize, lock, unlock, checkReservedLock, fileControl, sectorSize,
        deviceCharacteristics, shmMap, shmLock, shmBarrier, shmUnmap, nullptr, nullptr};
};

// Each instance registers under a name made from its address, unique among live instances, as a
// VFS that is not the default (the 0 in sqlite3_vfs_register). Its version is 2, its pathname
// limit that of the VFS below (else 512), and every call forwards to below(). It stays in
// instances() until destroyed.
VXPreferencesVfs::VXPreferencesVfs() {
    noteFailedWriteOpens();
    char name[48];
    std::snprintf(name, sizeof name, "vexa-preferences-%p", static_cast<void*>(this));
    m_name = name;
    sqlite3_vfs* base = below();
    m_vfs = sqlite3_vfs{2,       static_cast<int>(sizeof(File)), base ? base->mxPathname : 512, nullptr,
                        m_name.c_str(), this, xOpen, xDelete, xAccess, xFullPathname, xDlOpen, xDlError, xDlSym,
                        xDlClose, xRandomness, xSleep, xCurrentTime, xGetLastError, xCurrentTimeInt64, nullptr,
                        nullptr, nullptr};
    sqlite3_vfs_register(&m_vfs, 0);
    instances().push_back(this);
}

// Unregistered before removal from instances(), so SQLite and forgetEverywhere both stop reaching
// it.
VXPreferencesVfs::~VXPreferencesVfs() {
    sqlite3_vfs_unregister(&m_vfs);
    std::vector<VXPreferencesVfs*>& all = instances();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// Clears what the last attempt noted (failed reads and syncs, read-only opens, refusals and their
// errnos); the record itself is left as it is.
void VXPreferencesVfs::reset() {
    m_readFailed = false;
    m_syncFailed = false;
    m_readOnly.clear();
    m_readOnlyErrno = 0;
    m_refusal.clear();
    m_refusedErrno = 0;
    m_folderFlushErrno = 0;
    m_readFailure.clear();
}

// Examples: "a/b" gives "a", "/b" gives "/", and "b" gives ".".
std::string VXPreferencesVfs::folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Resolves the longest leading folder that exists and appends the rest unresolved. Example: with
// "/h/data" present but "/h/data/new" absent, "/h/data/new/UserDefault.sqlite" gives
// realpath("/h/data") + "/new/UserDefault.sqlite". An error other than ENOENT or ENOTDIR, or
// reaching "." or "/", returns the path only tidied.
std::string VXPreferencesVfs::resolved(const std::string& path) {
    // ".." stays: only the system can tell where it leads through a link.
    auto tidy = [](const std::string& head, const std::string& rest) {
        std::string out = head;
        size_t from = 0;
        for (size_t end; from <= rest.size(); from = end + 1) {
            end = rest.find('/', from);
            if (end == std::string::npos) end = rest.size();
            const std::string part = rest.substr(from, end - from);
            if (part.empty() || part == ".") continue;
            if (!out.empty() && out.back() != '/') out += '/';
            out += part;
        }
        return out;
    };
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The longest head of the folder that is there, as the system names it; the rest is yet to be made.
    std::string head = folderOf(path), rest;
    for (;;) {
        char real[PATH_MAX];
        if (::realpath(head.c_str(), real)) return tidy(tidy(real, rest), name);
        const int err = errno;
        // find_last_not_of skips trailing slashes, so "a/b/" splits at the slash before "b".
        const size_t cut = head.find_last_not_of('/');
        const size_t up = cut == std::string::npos ? std::string::npos : head.rfind('/', cut);
        if ((err != ENOENT && err != ENOTDIR) || head == "." || head == "/") break;
        rest = head.substr(up == std::string::npos ? 0 : up + 1) + (rest.empty() ? "" : "/" + rest);
        head = up == std::string::npos ? "." : up == 0 ? "/" : head.substr(0, up);
    }
    return tidy(path[0] == '/' ? "/" : "", path);
}

// At most n bytes from one read, so fewer may come back; O_NOFOLLOW and O_NONBLOCK keep a link or
// FIFO from being followed or waited on, and only a regular file is read. Any failure gives "".
std::string VXPreferencesVfs::headOf(const std::string& path, size_t n) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return std::string();
    struct stat st;
    std::string bytes(n, '\0');
    ssize_t got = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) got = ::read(fd, &bytes[0], n);
    ::close(fd);
    bytes.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return bytes;
}

// Words for refusal messages; a regular file never reaches here.
const char* VXPreferencesVfs::kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "no regular file";
}

bool VXPreferencesVfs::admits(const char* path) {
    // O_PATH opens for neither reading nor writing: no FIFO waits for a writer, no device acts.
    const int fd = ::open(path, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    // m_lookErrno keeps why the look failed; Reader uses it to tell an absent file.
    m_lookErrno = fd < 0 ? errno : 0;
    if (fd < 0) return true;  // nothing there, or nothing this user may look at: the real open decides
    struct stat st;
    const bool looked = look("fstat", path) && ::fstat(fd, &st) == 0;
    // Taken before close, which may change errno.
    const int err = errno;
    ::close(fd);
    if (looked && S_ISREG(st.st_mode)) return true;
    // What cannot be looked at may be anything: not opened, for the reason the system gave.
    m_refusal = looked ? std::string(path) + " is " + kindOf(st.st_mode)
                       : std::string(path) + ": cannot look at it: " + std::strerror(err);
    m_refusedErrno = !looked ? err : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return false;
}

int VXPreferencesVfs::makeLog(const char* name, int flags) {
    // SQLite never looks at the result of the folder flush of a log it creates: made here (as the VFS
    // below makes one, closed unwritten), it is there when SQLite opens it, and sync() flushes the folder.
    struct stat st;
    // Anything already there, of any kind, is left as it is for the real open to meet.
    if (look("lstat", name) && ::lstat(name, &st) == 0) return SQLITE_OK;
    const int err = errno;
    // A look that fails for any reason other than absence is kept as the refusal that
    // xGetLastError reports.
    if (VXPreferencesFailure::ofErrno(err) != VXPreferencesFailure::Kind::Absent) {
        m_refusal = std::string(name) + ": cannot look at it: " + std::strerror(err);
        m_refusedErrno = err;
        return SQLITE_CANTOPEN;
    }
    int rc = SQLITE_OK;
    release(openBelow(name, flags | SQLITE_OPEN_CREATE, &rc));
    return rc;
}

// pMethods is nulled first so SQLite does not call xClose on a failed open. Named paths must pass
// admits. A writable log to be created is made here, then opened below without CREATE or
// EXCLUSIVE, since EXCLUSIVE would fail on the file just made. A read-write request answered
// read-only is noted with why, and a recorded file's size goes into the record.
int VXPreferencesVfs::xOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    VXPreferencesVfs* me = static_cast<VXPreferencesVfs*>(vfs->pAppData);
    file->pMethods = nullptr;
    me->m_refusedErrno = 0;
    // Unnamed temporary files skip the check.
    if (name && !me->admits(name)) return SQLITE_CANTOPEN;
    // A failed open is told by its open for writing, not the read-only one after ("no such file").
    writeOpenErrno = 0;
    const bool log = name && (flags & kLogs) && (flags & SQLITE_OPEN_READWRITE);
    int rc = SQLITE_OK;
    if (log && (flags & SQLITE_OPEN_CREATE)) {
        flags &= ~(SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE);
        rc = me->makeLog(name, flags);
    }
    int out = 0;
    sqlite3_file* inner = rc == SQLITE_OK ? openBelow(name, flags, &rc, &out) : nullptr;
    if (!inner) {
        // The write open's errno replaces any other, so the failure says why writing was not
        // allowed.
        if (writeOpenErrno) me->m_refusedErrno = writeOpenErrno;
        return rc;
    }
    if (outFlags) *outFlags = out;
    // SQLite's open falls back to read-only whenever the open for writing fails, a passing failure too.
    if (name && (flags & SQLITE_OPEN_READWRITE) && (out & SQLITE_OPEN_READONLY)) {
        // The errno comes from the wrapped open, else from the VFS below's last error.
        me->m_readOnlyErrno = writeOpenErrno ? writeOpenErrno : lastError();
        me->m_readOnly.push_back(name);
    }
    File* f = reinterpret_cast<File*>(file);
    const bool recorded = name && (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL));
    *f = File{{nullptr}, me, inner, log && !(out & SQLITE_OPEN_READONLY) ? name : nullptr, name, recorded};
    sqlite3_int64 size = 0;
    if (f->recorded && me->m_record.recording() && inner->pMethods->xFileSize(inner, &size) == SQLITE_OK) {
        quietly([&] { me->m_record.opened(name, static_cast<uint64_t>(size)); });
    }
    // Set last: only a fully set-up wrapper may be closed by SQLite.
    file->pMethods = &PreferencesFileMethods::kMethods;
    return SQLITE_OK;
}

// Never throws: an open that fails leaves isOpen() false, with the errno and text set by fail and
// put into the record.
VXPreferencesVfs::Reader::Reader(VXPreferencesVfs* vfs, const std::string& path) : m_vfs(vfs), m_path(path) {
    if (!vfs->admits(path.c_str())) {
        // m_refusal begins with the path: ": cannot look at it: …" loses its ": ", and " is a
        // FIFO" becomes "it is a FIFO". The refusal is then cleared so xGetLastError no longer
        // reports it.
        const std::string kind = vfs->m_refusal.substr(std::min(path.size(), vfs->m_refusal.size()));
        fail(vfs->m_refusedErrno, kind.compare(0, 2, ": ") == 0 ? kind.substr(2) : "it" + kind);
        vfs->m_refusal.clear();
        vfs->m_refusedErrno = 0;
        return;
    }
    // Nothing there: said by the look itself, whatever the open below would make of it.
    if (VXPreferencesFailure::ofErrno(vfs->m_lookErrno) == VXPreferencesFailure::Kind::Absent) {
        fail(vfs->m_lookErrno, std::strerror(vfs->m_lookErrno));
        return;
    }
    int rc = SQLITE_OK;
    m_file = openBelow(path.c_str(), SQLITE_OPEN_READONLY | SQLITE_OPEN_TRANSIENT_DB, &rc);
    if (m_file) rc = m_file->pMethods->xFileSize(m_file, &m_size);
    if (rc != SQLITE_OK) {
        failed(this, rc);
        release(m_file);
        m_file = nullptr;
        return;
    }
    // Only a good open with a known size is recorded as opened.
    vfs->m_record.opened(path, static_cast<uint64_t>(m_size));
}

VXPreferencesVfs::Reader::~Reader() { release(m_file); }

bool VXPreferencesVfs::Reader::read(sqlite3_int64 at, size_t n, char* into) {
    if (!m_file) return false;
    const int rc = m_file->pMethods->xRead(m_file, into, static_cast<int>(n), at);
    if (rc == SQLITE_OK) {
        m_vfs->m_record.read(m_path, static_cast<uint64_t>(at), into, n);
        return true;
    }
    // A short read means the file ended before the range: it changed while being read.
    if (rc == SQLITE_IOERR_SHORT_READ) return fail(EIO, "it shrank while read", at, n);
    return failed(this, rc, at, n);
}

// Retries a failed range until it reads, or until the record holds those bytes from any other
// open. It gives up on a refusal, a closed file, a size that no longer reaches the range,
// kGiveUpReads attempts, or a record that knows the file but lists no lacking hole overlapping
// [from, to).
bool VXPreferencesVfs::Reader::readRetrying(sqlite3_int64 at, size_t n, char* into) {
    const uint64_t from = static_cast<uint64_t>(at), to = from + n;
    for (int failures = 1;; ++failures) {
        if (read(at, n, into) || m_vfs->returned(m_path, from, n, into)) return true;
        if (!m_file || VXPreferencesFailure::isRefusal(m_errno)) return false;
        sqlite3_int64 size = 0;
        const bool cut = m_file->pMethods->xFileSize(m_file, &size) != SQLITE_OK || static_cast<uint64_t>(size) < to;
        if (cut || failures >= VXPreferencesRecord::kGiveUpReads) return false;
        // Failed reads of it by others of the launch count too.
        const VXPreferencesRecord::File* seen = m_vfs->m_record.find(m_path);
        const VXPreferencesRecord::Holes lacking = seen ? seen->lacking() : VXPreferencesRecord::Holes();
        auto within = [&](const std::pair<uint64_t, uint64_t>& hole) { return hole.first < to && hole.second > from; };
        if (seen && std::none_of(lacking.begin(), lacking.end(), within)) return false;
        waitAMoment();
    }
}

// Always returns false, so callers can return fail(...); errno is left set to err.
bool VXPreferencesVfs::Reader::fail(int err, const std::string& why, sqlite3_int64 at, size_t n) {
    m_errno = err;
    m_error = why;
    m_vfs->m_record.failed(m_path, err, why, static_cast<uint64_t>(at), n);
    errno = err;
    return false;
}

bool VXPreferencesVfs::returned(const std::string& path, uint64_t at, size_t n, char* into) const {
    const VXPreferencesRecord::File* seen = m_record.find(path);
    if (!seen || !seen->opened || seen->bytes.size() < at + n) return false;
    // The record's read map is keyed by start: the last span starting at or before `at` must reach
    // at+n. Example: spans {0:4096, 8192:12288}, at 8200, n 100: the span 8192..12288 covers 8300,
    // so the bytes are copied.
    auto part = seen->read.upper_bound(at);
    if (part == seen->read.begin() || (--part)->second < at + n) return false;
    std::memcpy(into, seen->bytes.data() + at, n);
    return true;
}

// Only a whole file counts: a file with holes or cut short gives false, with bytes cleared and
// error and errno set.
bool VXPreferencesVfs::readFile(const std::string& path, size_t limit, std::string* bytes, std::string* error) {
    Image image;
    if (readImage(path, limit, true, &image) && image.whole()) {
        bytes->swap(image.bytes);
        return true;
    }
    bytes->clear();
    *error = image.error;
    errno = image.err;
    return false;
}

// False only when the file could not be opened and the record holds nothing of it. A file over
// `limit` fails with EFBIG and is never taken from the record. Otherwise the file is read in parts
// and the record's copy, if whole in size, replaces it.
bool VXPreferencesVfs::readImage(const std::string& path, size_t limit, bool upToFailure, Image* image) {
    *image = Image();
    Reader file(this, path);
    bool open = file.isOpen();
    if (open && static_cast<uint64_t>(file.size()) > limit) {
        open = file.fail(EFBIG, "larger than " + std::to_string(limit) + " bytes");
    }
    if (!open) {
        image->error = file.error();
        image->err = file.errorNumber();
        // Read by another open of the launch: that is what there is of it.
        const bool seen = file.errorNumber() != EFBIG && mergeRecorded(m_record.find(path), upToFailure, image);
        errno = image->err;
        return seen;
    }
    readParts(file, upToFailure, image);
    mergeRecorded(m_record.find(path), upToFailure, image);
    return true;
}

void VXPreferencesVfs::readLacking(const std::string& path, bool alone) {
    // Only while recording: without the record there are no holes to know of.
    if (!m_record.recording()) return;
    // A link moved aside is read where it leads, as the page scan reads it.
    std::string file = path;
    struct stat st;
    if (lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
        char real[PATH_MAX];
        if (!::realpath(path.c_str(), real)) return;
        file = real;
    }
    // alone reads only the file; otherwise its "-wal" log follows, unless reading the file was
    // refused.
    if (readLackingOf(this, file, false) && !alone) readLackingOf(this, file + "-wal", true);
}

int VXPreferencesVfs::lstat(const std::string& path, struct stat* st) {
    return look("lstat", path.c_str()) ? ::lstat(path.c_str(), st) : -1;
}
int VXPreferencesVfs::stat(const std::string& path, struct stat* st) {
    return look("stat", path.c_str()) ? ::stat(path.c_str(), st) : -1;
}
bool VXPreferencesVfs::exists(const std::string& path) {
    struct stat st;
    // Any failure other than absence counts as present, so an unknown path is never taken for a
    // free one.
    return lstat(path, &st) == 0 || VXPreferencesFailure::ofErrno(errno) != VXPreferencesFailure::Kind::Absent;
}

bool VXPreferencesVfs::list(const std::string& folder, std::vector<std::string>* names) {
    names->clear();
    if (!look("list", folder.c_str())) return false;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    // readdir returns null both at the end and on an error; only a cleared errno tells them apart.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names->push_back(name);
    }
    const int err = errno;
    ::closedir(dir);
    errno = err;
    return err == 0;
}

void VXPreferencesVfs::setLookObserver(LookObserver observer) { lookObserver = observer; }

// Creates or truncates the file, writes all of text at 0 and syncs it; the folder is not flushed
// here. Returns "" on success, else a line that names the path. The errno shown is the write
// open's, else ENOSPC for SQLITE_FULL (its low byte), else the VFS below's; release also handles a
// file that never opened.
std::string VXPreferencesVfs::writeFlushed(const std::string& path, const std::string& text) {
    writeOpenErrno = 0;
    int rc = SQLITE_OK;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_TRANSIENT_DB;
    sqlite3_file* file = openBelow(path.c_str(), flags, &rc);
    const int openErr = writeOpenErrno;
    if (rc == SQLITE_OK) rc = file->pMethods->xTruncate(file, 0);
    if (rc == SQLITE_OK) rc = file->pMethods->xWrite(file, text.data(), static_cast<int>(text.size()), 0);
    if (rc == SQLITE_OK) rc = file->pMethods->xSync(file, SQLITE_SYNC_NORMAL);
    // SQLite says "full" only for the system's own "no space", whose errno it does not keep.
    const int err = openErr ? openErr : (rc & 0xff) == SQLITE_FULL ? ENOSPC : lastError();
    release(file);
    if (rc == SQLITE_OK) return std::string();
    const std::string said = err > 0 ? std::string(" (") + std::strerror(err) + ")" : "";
    return "cannot write " + path + ": " + sqlite3_errstr(rc) + said;
}

bool VXPreferencesVfs::syncFolder(const std::string& folder) { return syncFolderAt(folder.c_str()); }

// Both names are forgotten everywhere before the rename, whether or not it then succeeds; a
// refusal returns -1 with errno set.
int VXPreferencesVfs::rename(const std::string& from, const std::string& to) {
    if (!observe("rename", from)) return -1;
    forgetEverywhere(from);
    forgetEverywhere(to);
    return ::rename(from.c_str(), to.c_str());
}
// Only the new name changes what it points at; the old one keeps its bytes and its record.
int VXPreferencesVfs::link(const std::string& from, const std::string& to) {
    if (!observe("link", from)) return -1;
    forgetEverywhere(to);
    return ::link(from.c_str(), to.c_str());
}
int VXPreferencesVfs::unlink(const std::string& path) {
    if (!observe("unlink", path)) return -1;
    forgetEverywhere(path);
    return ::unlink(path.c_str());
}
void VXPreferencesVfs::setFolderObserver(FolderObserver observer) { folderObserver = observer; }

NS_VX_END
