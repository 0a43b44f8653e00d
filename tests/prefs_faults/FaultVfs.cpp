/*
 * Wraps SQLite's default VFS to make chosen file calls fail, and to model what a power cut or a
 * killed process leaves on the disk. xOpen puts a File header in front of each real file and gives
 * every file opened for writing a Node; write and truncate mark that node's 4096-byte pages dirty;
 * a good sync copies the dirty pages into the node's image. folderSynced records each watched
 * folder's names and hard-links their inodes beside it; cutPower relinks those names and writes
 * the images back. arm starts a run, fails decides each counted call, and heal revives the disk;
 * the store's own folder calls reach the most recently constructed instance through static
 * observers.
 */
#include "FaultVfs.h"

#include "platform/linux/preferences/VXPreferencesVfs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cerrno>
#include <cstring>

namespace {

// Returns null only when the open fails; the file is read in 16 KiB pieces until read returns 0 or
// an error, so a read error gives what came before it, not null.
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

// Granularity of dirty tracking: a write of 200 bytes at offset 4000 touches pages 0 and 1.
const sqlite3_int64 kPage = 4096;

// The access and change times of the file at `path` now, into `times`.
void timesOf(const std::string& path, struct timespec* times) {
    struct stat st;
    // When stat fails, `times` keeps whatever it held before.
    if (::stat(path.c_str(), &st) != 0) return;
    times[0] = st.st_atim;
    times[1] = st.st_mtim;
}

// A folder by its one name, whatever links, "//" or "/./" the path that reached it holds.
std::string canonical(const std::string& folder) {
    char resolved[PATH_MAX];
    // A folder realpath cannot resolve, such as one that does not exist, is kept as given, so two
    // spellings of it would then not match.
    return ::realpath(folder.c_str(), resolved) ? std::string(resolved) : folder;
}

// "/a/b/c.db" gives the canonical "/a/b"; a path with no slash gives the canonical ".".
std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return canonical(slash == std::string::npos ? std::string(".") : path.substr(0, slash));
}

// The regular files in `folder`, by name, with their inodes.
std::map<std::string, ino_t> listing(const std::string& folder) {
    // lstat keeps symlinks, "." and ".." out, since none is a regular file; a folder that cannot
    // be opened gives an empty map.
    std::map<std::string, ino_t> names;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            struct stat st;
            const std::string name = entry->d_name;
            if (::lstat((folder + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode)) names[name] = st.st_ino;
        }
        ::closedir(dir);
    }
    return names;
}

// Beside a watched folder, on the same disk: a hard link of each file a durable name leads to, named
// by its inode, so that a file renamed over or unlinked since the last folder sync keeps its inode
// for a power cut to bring back.
std::string keptFolder(const std::string& folder) { return folder + ".durable"; }

// Each link in the kept folder is named by an inode number; links whose name is not in `wanted`
// are removed, so an empty set removes them all.
void dropKept(const std::string& folder, const std::set<std::string>& wanted) {
    for (const auto& entry : listing(keptFolder(folder))) {
        if (!wanted.count(entry.first)) ::unlink((keptFolder(folder) + "/" + entry.first).c_str());
    }
}

}  // namespace

// The wrapper's own part of an open file; SQLite's default file follows it in the same block.
struct FaultVfs::File {
    // First member, so a pointer SQLite hands to the methods is also a pointer to this header.
    sqlite3_file base;
    FaultVfs* vfs;
    // Owned here: allocated by xOpen and deleted by FileMethods::close.
    std::string* path;
    long node;     // -1: opened only to read
    std::pair<dev_t, ino_t> id;  // the file's, as it was opened
    bool folder;   // a folder opened to be synced
    bool dirSync;  // SQLite syncs the folder at this file's first good sync (a new log or journal)
};

namespace {

// The header size rounded up to a multiple of 8, so the real file behind it stays 8-byte aligned:
// a 52-byte header gives 56.
const size_t kRealOffset = (sizeof(FaultVfs::File) + 7) & ~size_t(7);

// Both casts take the pointer SQLite passes, which xOpen filled with this header followed by the
// real file.
FaultVfs::File* wrapper(sqlite3_file* f) { return reinterpret_cast<FaultVfs::File*>(f); }
sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + kRealOffset); }

}  // namespace

struct FileMethods {
    // The real file is closed first, then the path is freed; the file's node stays in m_nodes for
    // later syncs and power cuts.
    static int close(sqlite3_file* f) {
        const int rc = real(f)->pMethods->xClose(real(f));
        delete wrapper(f)->path;
        return rc;
    }
    // Order: a planned Read failure first, then any broken range on this file's device and inode,
    // then the real read, whose span is recorded.
    static int read(sqlite3_file* f, void* buffer, int n, sqlite3_int64 at) {
        FaultVfs* vfs = wrapper(f)->vfs;
        if (const int rc = vfs->fails(FaultVfs::Read)) {
            vfs->m_failedPath = *wrapper(f)->path;
            return rc;
        }
        auto range = vfs->m_broken.equal_range(wrapper(f)->id);
        for (auto broken = range.first; broken != range.second; ++broken) {
            FaultVfs::Broken& b = broken->second;
            // A spent break (times 0) or one whose [from, to) misses the read's [at, at+n) lets
            // the read through; a negative times never reaches 0, so that break lasts until
            // mended.
            if (b.times == 0 || at >= b.to || at + n <= b.from) continue;
            // Skips are used up only by reads that overlap the range.
            if (b.skip > 0) {
                --b.skip;
                continue;
            }
            if (b.times > 0) --b.times;
            vfs->m_lastErrno = b.err;
            vfs->m_failures[wrapper(f)->id.second].insert(b.err);
            return SQLITE_IOERR_READ;
        }
        const int rc = real(f)->pMethods->xRead(real(f), buffer, n, at);
        // An inode of 0 means no file stood at the path when it was opened, so its reads are not
        // recorded.
        if (rc == SQLITE_OK && wrapper(f)->id.second != 0) vfs->noteRead(wrapper(f)->id.second, at, at + n);
        return rc;
    }
    static int write(sqlite3_file* f, const void* buffer, int n, sqlite3_int64 at) {
        FaultVfs* vfs = wrapper(f)->vfs;
        if (const int rc = vfs->fails(FaultVfs::Write)) return rc;
        // A full disk fails every write that gets past the plan, without touching the file.
        if (vfs->m_full) {
            vfs->m_lastErrno = ENOSPC;
            return SQLITE_FULL;
        }
        const int rc = real(f)->pMethods->xWrite(real(f), buffer, n, at);
        if (rc == SQLITE_OK && n > 0 && wrapper(f)->node >= 0) {
            FaultVfs::Node& node = vfs->m_nodes[wrapper(f)->node];
            // Only files with a node, those opened for writing, track pages; at 4000 with n 200
            // this marks pages 0 through 4199/4096, that is 0 and 1.
            for (sqlite3_int64 p = at / kPage; p <= (at + n - 1) / kPage; ++p) node.dirty.insert(long(p));
        }
        return rc;
    }
    static int truncate(sqlite3_file* f, sqlite3_int64 size) {
        FaultVfs* vfs = wrapper(f)->vfs;
        if (const int rc = vfs->fails(FaultVfs::Truncate)) return rc;
        sqlite3_int64 was = 0;
        // The size before cutting bounds which pages are marked below.
        real(f)->pMethods->xFileSize(real(f), &was);
        const int rc = real(f)->pMethods->xTruncate(real(f), size);
        // The pages cut off read as zeros should the file grow again.
        if (rc == SQLITE_OK && wrapper(f)->node >= 0) {
            FaultVfs::Node& node = vfs->m_nodes[wrapper(f)->node];
            // Cutting a 12288-byte file to 5000 marks pages 1 and 2; synced drops their bytes from
            // the image by resizing, and recopies them should the file regrow.
            for (sqlite3_int64 p = size / kPage; p * kPage < was; ++p) node.dirty.insert(long(p));
        }
        return rc;
    }
    static int sync(sqlite3_file* f, int flags) {
        FaultVfs* vfs = wrapper(f)->vfs;
        // Folder opens are counted against folder failures first; see syncFails.
        const int rc = vfs->syncFails(wrapper(f)->folder);
        if (rc != SQLITE_OK) {
            // The pages it could not write are marked clean: a later sync does not write them.
            if (!vfs->m_dead && wrapper(f)->node >= 0) vfs->m_nodes[wrapper(f)->node].dirty.clear();
            if (!vfs->m_dead && vfs->m_onSyncFailed) vfs->m_onSyncFailed();
            return rc;
        }
        // Durability is this VFS's own model: the disk itself is not asked to flush.
        (void)flags;
        // A sync of a folder opened by xOpen takes a new snapshot of that folder's names.
        if (wrapper(f)->folder) {
            // Names, not what was committed: nothing more is durable for the callback.
            vfs->folderSynced(*wrapper(f)->path);
            return SQLITE_OK;
        }
        // The pages are in the image before dirSync, so a power cut from the folder flush still
        // keeps them.
        vfs->synced(wrapper(f));
        if (wrapper(f)->dirSync) {
            // SQLite's own flush of the folder, after the file's: a call that can fail like any
            // other, whose result SQLite ignores. Failed, the file's name is not on the disk.
            wrapper(f)->dirSync = false;
            // dirSync is cleared first, so this runs at most once for each open, even when it
            // fails.
            if (vfs->syncFails(true) == SQLITE_OK) vfs->folderSynced(folderOf(*wrapper(f)->path));
            // A cut or kill fired by the folder sync above returns an error though the file's
            // pages are already in its image.
            if (vfs->m_dead) return SQLITE_IOERR_FSYNC;  // the call never returned
        }
        // Called only after a good file sync, never for a folder.
        if (vfs->m_onSynced) vfs->m_onSynced();
        return SQLITE_OK;
    }
    // The remaining methods pass straight to the real file: locks, sizes and shared memory are
    // never failed.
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

// Version 2 includes the shared-memory methods; the two fetch slots of version 3 stay null.
const sqlite3_io_methods FileMethods::kMethods = {
    2, close, read, write, truncate, sync, fileSize, lock, unlock, checkReservedLock, fileControl, sectorSize,
    deviceCharacteristics, shmMap, shmLock, shmBarrier, shmUnmap, nullptr, nullptr};

namespace {
// The fault VFS whose disk the store's own folder changes (renames, links, removals) meet.
FaultVfs* s_folderDisk = nullptr;
}  // namespace

// Wraps whatever VFS is the default at construction, and registers itself as the new default.
FaultVfs::FaultVfs() : m_real(sqlite3_vfs_find(nullptr)) {
    std::memset(&m_vfs, 0, sizeof m_vfs);
    m_vfs.iVersion = 2;
    // SQLite allocates this many bytes per open file: the aligned header and then the real VFS's
    // file.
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
    // After a power cut nothing reaches the disk, the store's changes to its folder included.
    s_folderDisk = this;
    // True lets the store's folder call go ahead: always with no instance, never after a power cut
    // or kill, otherwise as the test callback says.
    vexa::VXPreferencesVfs::setFolderObserver([](const char* call, const char* path) {
        if (!s_folderDisk) return true;
        if (s_folderDisk->m_dead) return false;
        return !s_folderDisk->m_onFolderChange || s_folderDisk->m_onFolderChange(call, path);
    });
    vexa::VXPreferencesVfs::setLookObserver(
        [](const char* call, const char* path) { return s_folderDisk ? s_folderDisk->looks(call, path) : 0; });
}

// Matches when m_lookCall is empty or names `call`, and `path` ends with m_lookPart; a nonzero
// result is the errno the call fails with, 0 lets it proceed.
int FaultVfs::looks(const char* call, const char* path) {
    const size_t n = std::strlen(path);
    if ((!m_lookCall.empty() && m_lookCall != call) || n < m_lookPart.size() ||
        m_lookPart.compare(0, std::string::npos, path + n - m_lookPart.size()) != 0) {
        return 0;
    }
    // m_looksSeen counts matching calls only; with skip 1 and times 2, calls 2 and 3 fail and
    // calls 1 and 4 pass; times 0 turns this off and a negative times never caps it.
    if (++m_looksSeen <= m_lookSkip || m_lookTimes == 0) return 0;
    if (m_lookTimes > 0 && m_looksFailed >= m_lookTimes) return 0;
    ++m_looksFailed;
    m_failedPath = path;
    return m_lookErrno;
}

FaultVfs::~FaultVfs() {
    // Descriptors held by breakFile are closed, and every kept link and kept folder beside a
    // watched folder is removed.
    for (const auto& broken : m_broken) ::close(broken.second.fd);
    for (const auto& folder : m_folders) {
        dropKept(folder.first, std::set<std::string>());
        ::rmdir(keptFolder(folder.first).c_str());
    }
    if (s_folderDisk == this) {
        s_folderDisk = nullptr;
        vexa::VXPreferencesVfs::setFolderObserver(nullptr);
        vexa::VXPreferencesVfs::setLookObserver(nullptr);
    }
    sqlite3_vfs_unregister(&m_vfs);
}

// The one-plan form arms an empty second plan.
void FaultVfs::arm(const Plan& plan) { arm(plan, Plan()); }

// Returns 0 when the file cannot be opened or stat'd, else an id from 1 for mendFile; the break
// matches by device and inode, so it follows the file across renames, and its descriptor is held
// until mendFile or destruction.
long FaultVfs::breakFile(const std::string& path, sqlite3_int64 from, sqlite3_int64 to, long times, int err, long skip) {
    struct stat st;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        if (fd >= 0) ::close(fd);
        return 0;
    }
    // A negative `from` also makes xOpen fail for this file, since xOpen takes only breaks with
    // from below 0.
    m_broken.emplace(std::make_pair(st.st_dev, st.st_ino), Broken{from, to, fd, times, err, skip, ++m_nextBroken});
    return m_nextBroken;
}

// Removes the first break with this id; an unknown id changes nothing.
void FaultVfs::mendFile(long id) {
    for (auto it = m_broken.begin(); it != m_broken.end(); ++it) {
        if (it->second.id != id) continue;
        ::close(it->second.fd);
        m_broken.erase(it);
        return;
    }
}

// Each part carries the times and skip left, so a test can see how many hits a break took.
std::vector<FaultVfs::Part> FaultVfs::brokenParts() const {
    std::vector<Part> parts;
    for (const auto& b : m_broken) {
        parts.push_back(Part{b.first.second, b.second.from, b.second.to, b.second.times, b.second.skip, b.second.err});
    }
    return parts;
}

// Keeps each inode's read spans as disjoint half-open ranges keyed by start, joining spans that
// overlap or touch.
void FaultVfs::noteRead(ino_t ino, sqlite3_int64 from, sqlite3_int64 to) {
    Ranges& ranges = m_reads[ino];
    auto it = ranges.upper_bound(from);
    // With {0:4096, 8192:12288}, reading 4096..8192 finds 8192 by upper_bound; the range before it
    // ends at 4096, not below `from`, so it is extended instead of adding a new one.
    if (it != ranges.begin() && std::prev(it)->second >= from) {
        --it;
    } else {
        it = ranges.emplace(from, to).first;
    }
    it->second = std::max(it->second, to);
    // Later ranges starting at or before the new end are folded in: above, 8192:12288 joins to
    // give {0:12288}.
    for (auto next = std::next(it); next != ranges.end() && next->first <= it->second; next = ranges.erase(next)) {
        it->second = std::max(it->second, next->second);
    }
}

// Starts a run: counters, fired and failing flags, death, full disk, read and failure records, and
// every node are reset; breaks and look settings are kept.
void FaultVfs::arm(const Plan& plan, const Plan& second) {
    m_plans[0] = plan;
    m_plans[1] = second;
    for (long& n : m_counts) n = 0;
    m_total = 0;
    m_fired[0] = m_fired[1] = m_failing[0] = m_failing[1] = m_dead = m_killed = m_full = false;
    m_reads.clear();
    m_failures.clear();
    m_folderFailures = m_syncFailures = 0;
    m_lastErrno = 0;
    m_failedPath.clear();
    m_nodes.clear();
    m_inodes.clear();
    m_folderSyncs = 0;
    // Each watched folder's names and current contents become the durable state, since nodes were
    // just cleared and images are read afresh.
    for (auto& folder : m_folders) folderSynced(folder.first);
    // Reset again so the baseline snapshots above are not counted as syncs of the run.
    m_folderSyncs = 0;
}

// Plans and built-up failures are dropped at every call; the disk comes back only if it was dead.
void FaultVfs::heal() {
    m_plans[0] = m_plans[1] = Plan();
    m_failing[0] = m_failing[1] = m_full = false;
    m_folderFailures = m_syncFailures = 0;
    m_lastErrno = 0;
    if (!m_dead) return;
    if (m_killed) {
        // The next process: the files hold what the killed one left in them.
        m_dead = m_killed = false;
        return;
    }
    // After a power cut the files are their images, and the folders hold their durable names.
    m_dead = false;
    // The restored files become the new baseline: nodes are rebuilt from the disk as folders are
    // snapshotted.
    m_nodes.clear();
    m_inodes.clear();
    for (auto& folder : m_folders) folderSynced(folder.first);
}

// Canonical names, so later syncs reached through links or "/./" find this folder; the first
// snapshot is taken at once.
void FaultVfs::watchFolder(const std::string& folder) {
    const std::string name = canonical(folder);
    m_folders[name];
    folderSynced(name);
}

// Every counted call of the five ops passes here; dead, each fails with its op's code without
// being counted.
int FaultVfs::fails(Op op) {
    static const int kIoError[kOps] = {SQLITE_CANTOPEN, SQLITE_IOERR_WRITE, SQLITE_IOERR_FSYNC, SQLITE_IOERR_TRUNCATE,
                                       SQLITE_IOERR_READ};
    if (m_dead) return kIoError[op];
    m_lastErrno = 0;  // what the system says is of the last call only
    // Per-op and total counts: a plan for op Write at 3 fails the third write, a plan for Any at 3
    // the third counted call of any op.
    const long n = ++m_counts[op];
    ++m_total;
    // Plan 0 is checked before plan 1, and the first to fire decides the result.
    for (int i = 0; i < 2; ++i) {
        const Plan& plan = m_plans[i];
        if (plan.at == 0 || (plan.op != Any && plan.op != op)) continue;
        if (!m_failing[i] && (plan.op == Any ? m_total : n) != plan.at) continue;
        m_fired[i] = true;
        if (plan.powerCut) {
            cutPower();
            return kIoError[op];
        }
        if (plan.kill) {
            killNow();
            return kIoError[op];
        }
        m_lastErrno = plan.rc ? plan.sysErrno : EIO;
        // A persisting plan keeps failing every later call of its op, whatever the count.
        m_failing[i] = plan.persist;
        // Without its own rc a plan gives the op's usual error and EIO as errno.
        return plan.rc ? plan.rc : kIoError[op];
    }
    return SQLITE_OK;
}

int FaultVfs::syncFails(bool folder) {
    // Called first in every case, so the Sync count moves even when a built-up failure decides the
    // result.
    int rc = fails(Sync);
    // A folder sync uses up m_folderFailures first; any sync, a folder's included once those are
    // gone, uses m_syncFailures.
    int* built = folder && m_folderFailures > 0 ? &m_folderFailures : m_syncFailures > 0 ? &m_syncFailures : nullptr;
    if (rc == SQLITE_OK && built) {
        --*built;
        m_lastErrno = EIO;
        rc = SQLITE_IOERR_FSYNC;
    }
    return rc;
}

// Returns -1, leaving the file untracked, when the path cannot be stat'd; otherwise the node for
// the inode, reused from an earlier open unless `created`, which always gets a new node with an
// empty image, as a reused inode number is another file.
long FaultVfs::nodeOf(const std::string& path, bool created) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return -1;
    auto known = m_inodes.find(st.st_ino);
    long id = created || known == m_inodes.end() ? m_nextNode++ : known->second;
    Node& node = m_nodes[id];
    node.inode = st.st_ino;
    node.path = path;
    m_inodes[st.st_ino] = id;
    // What it holds before this process writes it is on the disk.
    if (!node.image) {
        node.image = created ? std::unique_ptr<std::string>(new std::string) : contentOf(path);
        timesOf(path, node.times);
    }
    return id;
}

// Untracked files (node -1) are skipped.
void FaultVfs::synced(File* file) {
    if (file->node < 0) return;
    Node& node = m_nodes[file->node];
    sqlite3_file* f = real(&file->base);
    sqlite3_int64 size = 0;
    f->pMethods->xFileSize(f, &size);
    if (!node.image) node.image.reset(new std::string);
    std::string& image = *node.image;
    // Resizing to the current size drops what a truncate cut off and fills new space with zeros
    // until its pages are copied.
    image.resize(static_cast<size_t>(size), '\0');
    for (long p : node.dirty) {
        const sqlite3_int64 at = p * kPage;
        // The dirty set is ordered, so the first page at or past the end stops the loop.
        if (at >= size) break;
        const int n = static_cast<int>(std::min(kPage, size - at));
        f->pMethods->xRead(f, &image[static_cast<size_t>(at)], n, at);
    }
    node.dirty.clear();
    timesOf(*file->path, node.times);
}

// Names in a folder that is not watched, after canonical resolution, are ignored.
void FaultVfs::folderSynced(const std::string& named) {
    const std::string folder = canonical(named);
    auto watched = m_folders.find(folder);
    if (watched == m_folders.end()) return;
    std::map<std::string, long> names;
    ::mkdir(keptFolder(folder).c_str(), 0700);
    std::set<std::string> kept;
    for (const auto& entry : listing(folder)) {
        const std::string link = std::to_string(entry.second);
        // Only the first name found for an inode makes its link; a later name of the same inode
        // shares it.
        if (kept.insert(link).second) ::link((folder + "/" + entry.first).c_str(), (keptFolder(folder) + "/" + link).c_str());
        auto known = m_inodes.find(entry.second);
        long id = known != m_inodes.end() ? known->second : -1;
        if (id < 0) {
            id = m_nextNode++;
            m_nodes[id].inode = entry.second;
            m_inodes[entry.second] = id;
        }
        // What a durable name holds is on the disk, even once another file is renamed over it.
        if (!m_nodes[id].image) {
            m_nodes[id].image = contentOf(folder + "/" + entry.first);
            timesOf(folder + "/" + entry.first, m_nodes[id].times);
        }
        m_nodes[id].path = folder + "/" + entry.first;
        names[entry.first] = id;
    }
    // The previous durable names are replaced as a whole, and links to inodes no name reaches any
    // more are removed.
    watched->second.swap(names);
    dropKept(folder, kept);
    ++m_folderSyncs;
}

// Creates or empties the file and writes all bytes, stopping at the first write that fails or
// writes nothing.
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
    // From here on every counted call fails, the delete is refused and the store's folder calls
    // are refused.
    m_dead = true;
    m_lastErrno = EIO;
    std::set<long> placed;
    for (const auto& folder : m_folders) {
        // Every durable name leads to its file again, the inode it had (kept beside the folder since
        // the last folder sync), holding its image; names made since are gone.
        for (const auto& entry : listing(folder.first)) ::unlink((folder.first + "/" + entry.first).c_str());
        for (const auto& durable : folder.second) {
            const Node& n = m_nodes[durable.second];
            placed.insert(durable.second);
            const std::string path = folder.first + "/" + durable.first;
            const std::string kept = keptFolder(folder.first) + "/" + std::to_string(n.inode);
            // The kept link brings back the inode the name had; an image then overwrites its bytes
            // and times.
            const bool linked = ::link(kept.c_str(), path.c_str()) == 0;
            if (n.image) {
                restore(path, *n.image);
                ::utimensat(AT_FDCWD, path.c_str(), n.times, 0);
            } else if (!linked) {
                // With neither an image nor a kept link, the name comes back as an empty file.
                restore(path, std::string());
            }
        }
    }
    // Elsewhere a file keeps its name, and goes back to its image.
    for (const auto& entry : m_nodes) {
        const Node& node = entry.second;
        // Files already placed by a durable name, files without an image and files in watched
        // folders are skipped here.
        if (placed.count(entry.first) || !node.image || m_folders.count(folderOf(node.path))) continue;
        struct stat st;
        // Only the same inode is rewritten, so a different file now at that path is left alone.
        if (::stat(node.path.c_str(), &st) == 0 && st.st_ino == node.inode) restore(node.path, *node.image);
    }
}

int FaultVfs::xOpen(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    FaultVfs* me = self(vfs);
    // Cleared first, so SQLite does not call close on a file this open fails.
    file->pMethods = nullptr;
    if (const int rc = me->fails(Open)) {
        me->m_failedPath = name ? name : "";
        return rc;
    }
    // Counts opens whose name contains m_openPart; a negative m_openFailAt fails every one, a
    // positive one only the open with that number.
    if (me->m_openFailAt && name && std::strstr(name, me->m_openPart.c_str()) &&
        (++me->m_opens == me->m_openFailAt || me->m_openFailAt < 0)) {
        me->m_lastErrno = me->m_openErrno;
        // A read-only open fails outright; a read-write one goes on read-only, with the errno
        // recorded.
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
    struct stat st;
    const bool there = name && ::stat(name, &st) == 0;
    // A missing file gets the id (0, 0), which breakFile never records.
    const std::pair<dev_t, ino_t> id = there ? std::make_pair(st.st_dev, st.st_ino) : std::make_pair(dev_t(0), ino_t(0));
    auto range = me->m_broken.equal_range(id);
    for (auto broken = range.first; broken != range.second; ++broken) {
        // Only breaks with a negative `from` fail opens, using their skip and times as reads do.
        if (broken->second.from >= 0 || broken->second.times == 0) continue;
        if (broken->second.skip > 0) {
            --broken->second.skip;
            continue;
        }
        if (broken->second.times > 0) --broken->second.times;
        me->m_lastErrno = broken->second.err;
        me->m_failures[id.second].insert(broken->second.err);
        return SQLITE_CANTOPEN;
    }
    const bool folder = there && S_ISDIR(st.st_mode);
    // A file made by this open starts empty, whatever lay at its path before (a file renamed
    // away by the store, say). Only files opened for writing can lose writes: a file only read
    // keeps what it holds.
    const bool writing = name && !folder && (flags & SQLITE_OPEN_READWRITE);
    // Checked before the real open, which would make the file exist.
    const bool created = writing && ::access(name, F_OK) != 0;
    const int rc = me->m_real->xOpen(me->m_real, name, inner, flags, outFlags);
    if (rc != SQLITE_OK) {
        // The real open can fail after setting its methods, and then its file is closed here.
        if (inner->pMethods) inner->pMethods->xClose(inner);
        return rc;
    }
    File* w = wrapper(file);
    w->vfs = me;
    w->path = new std::string(path);
    w->folder = folder;
    w->id = id;
    // Only files opened for writing get a node and can lose writes; the rest are left as they
    // stand.
    w->node = writing ? me->nodeOf(path, created) : -1;
    // Set only when this open may create a journal, super-journal or log.
    w->dirSync = writing && (flags & SQLITE_OPEN_CREATE) &&
                 (flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL | SQLITE_OPEN_SUPER_JOURNAL));
    file->pMethods = &FileMethods::kMethods;
    return SQLITE_OK;
}

int FaultVfs::xDelete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    FaultVfs* me = self(vfs);
    // Dead, nothing is deleted, so a power cut keeps the file's durable name.
    if (me->m_dead) return SQLITE_IOERR_DELETE;
    const int rc = me->m_real->xDelete(me->m_real, name, syncDir);
    // The low bit of syncDir asks for a folder sync, taken as good with no fault check.
    if (rc == SQLITE_OK && (syncDir & 1)) me->folderSynced(folderOf(name));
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
    // A failure sets m_lastErrno and fails() clears it at each counted call, so an injected errno
    // describes only the last call; otherwise the real VFS is asked.
    return me->m_lastErrno ? me->m_lastErrno : me->m_real->xGetLastError(me->m_real, n, out);
}
int FaultVfs::xCurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
    return self(vfs)->m_real->xCurrentTimeInt64(self(vfs)->m_real, out);
}
