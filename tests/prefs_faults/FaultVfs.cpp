#include "FaultVfs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

std::unique_ptr<std::string> contentOf(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    std::unique_ptr<std::string> bytes(new std::string);
    char buffer[16384];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) bytes->append(buffer, static_cast<size_t>(n));
    ::close(fd);
    return bytes;
}

}  // namespace

// The wrapper's own part of an open file; SQLite's default file follows it in the same block.
struct FaultVfs::File {
    sqlite3_file base;
    FaultVfs* vfs;
    std::string* path;
};

namespace {

const size_t kRealOffset = (sizeof(FaultVfs::File) + 7) & ~size_t(7);

FaultVfs::File* wrapper(sqlite3_file* f) { return reinterpret_cast<FaultVfs::File*>(f); }
sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + kRealOffset); }

}  // namespace

struct FileMethods {
    static int close(sqlite3_file* f) {
        const int rc = real(f)->pMethods->xClose(real(f));
        delete wrapper(f)->path;
        return rc;
    }
    static int read(sqlite3_file* f, void* buffer, int n, sqlite3_int64 at) {
        if (const int rc = wrapper(f)->vfs->fails(FaultVfs::Read)) return rc;
        return real(f)->pMethods->xRead(real(f), buffer, n, at);
    }
    static int write(sqlite3_file* f, const void* buffer, int n, sqlite3_int64 at) {
        FaultVfs* vfs = wrapper(f)->vfs;
        if (const int rc = vfs->fails(FaultVfs::Write)) return rc;
        if (vfs->m_full) {
            vfs->m_lastErrno = ENOSPC;
            return SQLITE_FULL;
        }
        return real(f)->pMethods->xWrite(real(f), buffer, n, at);
    }
    static int truncate(sqlite3_file* f, sqlite3_int64 size) {
        if (const int rc = wrapper(f)->vfs->fails(FaultVfs::Truncate)) return rc;
        return real(f)->pMethods->xTruncate(real(f), size);
    }
    static int sync(sqlite3_file* f, int flags) {
        FaultVfs* vfs = wrapper(f)->vfs;
        if (const int rc = vfs->fails(FaultVfs::Sync)) {
            if (!vfs->m_dead) vfs->dropUnsynced(*wrapper(f)->path);
            return rc;
        }
        // Durability is this VFS's own model: the disk itself is not asked to flush.
        (void)flags;
        vfs->synced(*wrapper(f)->path);
        return SQLITE_OK;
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
    static int deviceCharacteristics(sqlite3_file* f) {
        return real(f)->pMethods->xDeviceCharacteristics(real(f));
    }
    static int shmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
    }
    static int shmLock(sqlite3_file* f, int offset, int n, int flags) {
        return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
    }
    static void shmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
    static int shmUnmap(sqlite3_file* f, int remove) { return real(f)->pMethods->xShmUnmap(real(f), remove); }

    static const sqlite3_io_methods kMethods;
};

const sqlite3_io_methods FileMethods::kMethods = {
    2, close, read, write, truncate, sync, fileSize, lock, unlock, checkReservedLock, fileControl, sectorSize,
    deviceCharacteristics, shmMap, shmLock, shmBarrier, shmUnmap, nullptr, nullptr};

FaultVfs::FaultVfs() : m_real(sqlite3_vfs_find(nullptr)) {
    std::memset(&m_vfs, 0, sizeof m_vfs);
    m_vfs.iVersion = 2;
    m_vfs.szOsFile = static_cast<int>(kRealOffset) + m_real->szOsFile;
    m_vfs.mxPathname = m_real->mxPathname;
    m_vfs.zName = "vexa-faults";
    m_vfs.pAppData = this;
    m_vfs.xOpen = xOpen;
    m_vfs.xDelete = xDelete;
    m_vfs.xAccess = xAccess;
    m_vfs.xFullPathname = xFullPathname;
    m_vfs.xDlOpen = xDlOpen;
    m_vfs.xDlError = xDlError;
    m_vfs.xDlSym = xDlSym;
    m_vfs.xDlClose = xDlClose;
    m_vfs.xRandomness = xRandomness;
    m_vfs.xSleep = xSleep;
    m_vfs.xCurrentTime = xCurrentTime;
    m_vfs.xGetLastError = xGetLastError;
    m_vfs.xCurrentTimeInt64 = xCurrentTimeInt64;
    sqlite3_vfs_register(&m_vfs, 1);
}

FaultVfs::~FaultVfs() { sqlite3_vfs_unregister(&m_vfs); }

void FaultVfs::arm(const Plan& plan) { arm(plan, Plan()); }

void FaultVfs::arm(const Plan& plan, const Plan& second) {
    m_plans[0] = plan;
    m_plans[1] = second;
    for (long& n : m_counts) n = 0;
    m_total = 0;
    m_fired[0] = m_fired[1] = m_failing[0] = m_failing[1] = m_dead = m_full = false;
    m_lastErrno = 0;
    m_durable.clear();
}

void FaultVfs::heal() {
    m_plans[0] = m_plans[1] = Plan();
    m_failing[0] = m_failing[1] = m_dead = m_full = false;
    m_lastErrno = 0;
    m_durable.clear();
}

int FaultVfs::fails(Op op) {
    static const int kIoError[kOps] = {SQLITE_CANTOPEN, SQLITE_IOERR_WRITE, SQLITE_IOERR_FSYNC, SQLITE_IOERR_TRUNCATE,
                                       SQLITE_IOERR_READ};
    if (m_dead) return kIoError[op];
    const long n = ++m_counts[op];
    ++m_total;
    for (int i = 0; i < 2; ++i) {
        const Plan& plan = m_plans[i];
        if (plan.at == 0 || (plan.op != Any && plan.op != op)) continue;
        if (!m_failing[i] && (plan.op == Any ? m_total : n) != plan.at) continue;
        m_fired[i] = true;
        if (plan.powerCut) {
            cutPower();
            return kIoError[op];
        }
        m_lastErrno = plan.rc ? plan.sysErrno : EIO;
        m_failing[i] = plan.persist;
        return plan.rc ? plan.rc : kIoError[op];
    }
    return SQLITE_OK;
}

void FaultVfs::track(const std::string& path) {
    std::unique_ptr<std::string>& durable = m_durable[path];
    if (!durable) durable = contentOf(path);
}

void FaultVfs::synced(const std::string& path) {
    if (!path.empty()) m_durable[path] = contentOf(path);
    if (m_onSynced) m_onSynced();
}

void FaultVfs::dropUnsynced(const std::string& path) {
    auto it = m_durable.find(path);
    if (!path.empty() && it != m_durable.end() && it->second) restore(path, *it->second);
    if (m_onSyncFailed) m_onSyncFailed();
}

void FaultVfs::restore(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
}

void FaultVfs::cutPower() {
    m_dead = true;
    m_lastErrno = EIO;
    for (const auto& file : m_durable) {
        if (!file.second) {
            ::unlink(file.first.c_str());
            continue;
        }
        // Renamed away by the program: like a file's existence, its name is durable at once.
        if (::access(file.first.c_str(), F_OK) != 0) continue;
        restore(file.first, *file.second);
    }
}

int FaultVfs::xOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    FaultVfs* me = self(vfs);
    file->pMethods = nullptr;
    if (const int rc = me->fails(Open)) return rc;
    if (me->m_openFailAt && name && std::strstr(name, me->m_openPart.c_str()) &&
        (++me->m_opens == me->m_openFailAt || me->m_openFailAt < 0)) {
        me->m_lastErrno = EIO;
        if (!(flags & SQLITE_OPEN_READWRITE)) return SQLITE_CANTOPEN;
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    sqlite3_file* inner = real(file);
    const std::string path = name ? name : "";
    if (!me->m_denied.empty() && path.size() >= me->m_denied.size() &&
        path.compare(path.size() - me->m_denied.size(), me->m_denied.size(), me->m_denied) == 0 &&
        (flags & SQLITE_OPEN_READWRITE)) {
        // As the system's open falls back when this user may not write the file.
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    // A file made by this open starts empty, whatever lay at its path before (a file renamed
    // away by the store, say). Only files opened for writing can lose writes: a file only read
    // keeps what it holds.
    const bool writing = name && (flags & SQLITE_OPEN_READWRITE);
    if (writing && ::access(name, F_OK) != 0) me->m_durable[name].reset(new std::string);
    const int rc = me->m_real->xOpen(me->m_real, name, inner, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (inner->pMethods) inner->pMethods->xClose(inner);
        return rc;
    }
    wrapper(file)->vfs = me;
    wrapper(file)->path = new std::string(name ? name : "");
    if (writing) me->track(name);
    file->pMethods = &FileMethods::kMethods;
    return SQLITE_OK;
}

int FaultVfs::xDelete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    FaultVfs* me = self(vfs);
    if (me->m_dead) return SQLITE_IOERR_DELETE;
    const int rc = me->m_real->xDelete(me->m_real, name, syncDir);
    if (rc == SQLITE_OK && me->m_durable.count(name)) me->m_durable[name].reset();
    return rc;
}

int FaultVfs::xAccess(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    return self(vfs)->m_real->xAccess(self(vfs)->m_real, name, flags, out);
}
int FaultVfs::xFullPathname(sqlite3_vfs* vfs, const char* name, int n, char* out) {
    return self(vfs)->m_real->xFullPathname(self(vfs)->m_real, name, n, out);
}
void* FaultVfs::xDlOpen(sqlite3_vfs* vfs, const char* name) { return self(vfs)->m_real->xDlOpen(self(vfs)->m_real, name); }
void FaultVfs::xDlError(sqlite3_vfs* vfs, int n, char* out) { self(vfs)->m_real->xDlError(self(vfs)->m_real, n, out); }
void (*FaultVfs::xDlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
    return self(vfs)->m_real->xDlSym(self(vfs)->m_real, handle, symbol);
}
void FaultVfs::xDlClose(sqlite3_vfs* vfs, void* handle) { self(vfs)->m_real->xDlClose(self(vfs)->m_real, handle); }
int FaultVfs::xRandomness(sqlite3_vfs* vfs, int n, char* out) {
    return self(vfs)->m_real->xRandomness(self(vfs)->m_real, n, out);
}
int FaultVfs::xSleep(sqlite3_vfs* vfs, int us) { return self(vfs)->m_real->xSleep(self(vfs)->m_real, us); }
int FaultVfs::xCurrentTime(sqlite3_vfs* vfs, double* out) {
    return self(vfs)->m_real->xCurrentTime(self(vfs)->m_real, out);
}
int FaultVfs::xGetLastError(sqlite3_vfs* vfs, int n, char* out) {
    FaultVfs* me = self(vfs);
    return me->m_lastErrno ? me->m_lastErrno : me->m_real->xGetLastError(me->m_real, n, out);
}
int FaultVfs::xCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
    return self(vfs)->m_real->xCurrentTimeInt64(self(vfs)->m_real, out);
}
