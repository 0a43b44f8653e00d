#include "platform/linux/preferences/VXPreferencesMoves.h"

#include <dirent.h>
#include <limits.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <sstream>

#include "platform/VXCommon.h"
#include "platform/linux/preferences/VXPreferencesFailure.h"
#include "platform/linux/preferences/VXPreferencesVfs.h"

NS_VX_BEGIN

typedef VXPreferencesFailure::Kind Kind;

namespace {

const char* const kAside = ".corrupt-";
const char* const kRescued = ".rescued";
// A new file written from memory, before it is renamed over the store.
const char* const kFresh = ".fresh";
// The same file once it is whole on the disk: it replaces the store, at once or at the next launch.
const char* const kReady = ".ready";
// A copy aside that can never be read, or not within three launches: kept under this name, never read.
const char* const kUnreadable = ".unreadable";
// A copy aside an older version could not read for a passing reason counted the launches in its
// name: ".tried1", ".tried2". Such a copy is read as any other.
const char* const kTried = ".tried";
const char* const kLog = "-wal";
// The record of a move by renames, flushed before its first rename: the only proof, at the next
// launch, that a log found without its file was moved there by the store.
const char* const kRecord = ".move";
// The launches that could not read the store, its log, its ready copy or a copy aside, for a reason
// that may pass: each is given up, with what it still holds, at the third in a row.
const char* const kUnread = ".unread";
// The bytes of a log's header kept in the record: its salts are drawn anew for every log.
const size_t kLogHeader = 32;

std::string baseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }


bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Makes the names in `folder` durable (a rename, a new or removed file); false, with errno set,
// when the system could not. Through the store's VFS layer, so that it meets the same disk.
bool syncFolder(const std::string& folder) { return VXPreferencesVfs::syncFolder(folder); }

std::string hex(const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += kDigits[c >> 4];
        out += kDigits[c & 15];
    }
    return out;
}

// `stem`, or `stem-2`, `stem-3`, …: the first name that neither a file nor its log holds; "" when
// none of the first hundred is (a folder that cannot be looked at).
std::string freeName(const std::string& stem) {
    std::string name = stem;
    for (int n = 2; VXPreferencesVfs::exists(name) || VXPreferencesVfs::exists(name + kLog); ++n) {
        if (n > 100) return std::string();
        name = stem + "-" + std::to_string(n);
    }
    return name;
}

// Writes `text` as the whole file at `path`, flushed, through the VFS as the store's own files so
// that it meets the same disk; "" or why not.
std::string writeFlushed(const std::string& path, const std::string& text) {
    sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    sqlite3_file* file = static_cast<sqlite3_file*>(sqlite3_malloc(vfs->szOsFile));
    if (!file) return "cannot write " + path + ": out of memory";
    std::memset(file, 0, static_cast<size_t>(vfs->szOsFile));
    int out = 0;
    VXPreferencesVfs::takeFailedWriteOpen();
    int rc = vfs->xOpen(vfs, path.c_str(), file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_TRANSIENT_DB,
                        &out);
    const int openErr = VXPreferencesVfs::takeFailedWriteOpen();
    if (rc == SQLITE_OK) rc = file->pMethods->xTruncate(file, 0);
    if (rc == SQLITE_OK) rc = file->pMethods->xWrite(file, text.data(), static_cast<int>(text.size()), 0);
    if (rc == SQLITE_OK) rc = file->pMethods->xSync(file, SQLITE_SYNC_NORMAL);
    char ignored[1] = {0};
    // SQLite says "full" only for the system's own "no space", whose errno it does not keep.
    const int err = rc == SQLITE_OK            ? 0
                    : openErr                  ? openErr
                    : (rc & 0xff) == SQLITE_FULL ? ENOSPC
                                               : vfs->xGetLastError(vfs, 0, ignored);
    if (file->pMethods) file->pMethods->xClose(file);
    sqlite3_free(file);
    if (rc == SQLITE_OK) return std::string();
    return "cannot write " + path + ": " + sqlite3_errstr(rc) + (err > 0 ? std::string(" (") + std::strerror(err) + ")" : "");
}

// Something other than a regular file where SQLite would open one (a symbolic link too: nothing
// outside the data folder is ever written or renamed): renamed aside unopened, so that nothing
// can block or fail every launch. Logged when it moves; false, with the reason in `why`, when not.
bool moveObstacle(VXPreferencesMoves* moves, const std::string& path, mode_t mode, std::string* why) {
    const char* kind = VXPreferencesVfs::kindOf(mode);
    std::string target;
    if (S_ISLNK(mode)) {
        char to[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), to, sizeof to - 1);
        if (n > 0) target.assign(to, static_cast<size_t>(n));
    }
    std::string aside;
    if (!moves->setAside(path, &aside)) {
        *why = path + " is " + kind + " that cannot be moved aside: " + std::strerror(errno);
        return false;
    }
    // A link at the store's own path is a copy aside from now on: read, through the link, at every
    // launch that can read where it leads, until its values are taken.
    if (S_ISLNK(mode) && moves->parse(baseName(aside)).kind == VXPreferencesMoves::Name::Copy) {
        VXLog("%s is %s, not a file the preferences can use: moved aside to %s, and read as a copy aside at each launch "
              "that can read what it leads to%s",
              path.c_str(), kind, aside.c_str(), target.empty() ? "" : (" (" + target + ", which is left as it is)").c_str());
        return true;
    }
    VXLog("%s is %s, not a file the preferences can use: moved aside to %s, where it stays%s", path.c_str(), kind,
          aside.c_str(), target.empty() ? "" : (" (it leads to " + target + ", which is left as it is)").c_str());
    return true;
}

}  // namespace

int VXPreferencesMoves::Name::stage() const {
    switch (kind) {
        case Store:
            return 0;
        case Copy:
            return rescued || unreadable ? 9 : 1 + tries;
        default:
            return -1;
    }
}

VXPreferencesMoves::VXPreferencesMoves(const std::string& store, VXPreferencesVfs* vfs)
    : m_store(store), m_folder(VXPreferencesVfs::folderOf(store)), m_base(baseName(store)), m_vfs(vfs) {}

VXPreferencesMoves::Name VXPreferencesMoves::parse(const std::string& fileName) const {
    Name n;
    std::string name = fileName;
    if (endsWith(name, kLog)) {
        n.log = true;
        name.resize(name.size() - std::strlen(kLog));
    }
    if (name == m_base) {
        n.kind = Name::Store;
        return n;
    }
    if (name == m_base + kFresh || name == m_base + kReady) {
        n.kind = name == m_base + kFresh ? Name::Fresh : Name::Ready;
        return n;
    }
    const std::string prefix = m_base + kAside;
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return n;
    n.kind = Name::Copy;
    // "<store>.corrupt-<time>[-<n>]", then ".tried<n>" or ".rescued[-<n>]" or ".unreadable[-<n>]".
    size_t cut = name.find(kRescued, prefix.size());
    if (cut != std::string::npos) {
        n.rescued = true;
    } else if ((cut = name.find(kUnreadable, prefix.size())) != std::string::npos) {
        n.unreadable = true;
    }
    if (cut != std::string::npos) name.resize(cut);
    for (int t = kCopyLaunches; t >= 1; --t) {
        const std::string tried = kTried + std::to_string(t);
        if (name.size() > prefix.size() + tried.size() && endsWith(name, tried)) {
            if (cut == std::string::npos) n.tries = t;
            name.resize(name.size() - tried.size());
            break;
        }
    }
    n.copy = name;
    return n;
}

std::string VXPreferencesMoves::fresh() const { return m_store + kFresh; }
std::string VXPreferencesMoves::ready() const { return m_store + kReady; }

bool VXPreferencesMoves::finishAtLaunch() {
    // A ready copy, or one that cannot be looked at, may still finish a switch: its links are then
    // the old store's names to be.
    struct stat st;
    const bool waiting = VXPreferencesVfs::lstat(ready(), &st) == 0 ? S_ISREG(st.st_mode)
                                                                   : VXPreferencesFailure::ofErrno(errno) != Kind::Absent;
    const bool dropped = waiting || dropStoreLinks();
    finishMoves();
    // A new file whose writing was cut short is never read: only its whole copy is named ready. Nor
    // is a launch count whose writing was.
    if (removeFresh(m_store + kUnread + kFresh)) syncFolder(m_folder);
    return dropped;
}

bool VXPreferencesMoves::dropStoreLinks() {
    struct stat file, log;
    const bool fileThere = VXPreferencesVfs::lstat(m_store, &file) == 0 && S_ISREG(file.st_mode);
    const bool logThere = VXPreferencesVfs::lstat(m_store + kLog, &log) == 0 && S_ISREG(log.st_mode);
    std::vector<std::string> names;
    if ((!fileThere && !logThere) || !VXPreferencesVfs::list(m_folder, &names)) return true;
    std::string dropped, left, why;
    for (const std::string& name : names) {
        struct stat st;
        if (parse(name).kind != Name::Copy || VXPreferencesVfs::lstat(pathOf(name), &st) != 0) continue;
        const bool ofFile = fileThere && st.st_dev == file.st_dev && st.st_ino == file.st_ino;
        const bool ofLog = logThere && st.st_dev == log.st_dev && st.st_ino == log.st_ino;
        if (!ofFile && !ofLog) continue;
        // Only that name goes: the file keeps its own.
        if (VXPreferencesVfs::unlink(pathOf(name)) == 0) {
            dropped += (dropped.empty() ? "" : ", ") + name;
        } else {
            if (why.empty()) why = std::strerror(errno);
            left += (left.empty() ? "" : ", ") + name;
        }
    }
    if (!dropped.empty()) syncFolder(m_folder);
    // Said once per name: a retry that removes it later says so then.
    if (!dropped.empty()) {
        VXLog("preferences database %s also stood as %s, named so by a switch cut short before its new copy was named: "
              "removed, so that nothing written to the store lands in a file kept aside; the store keeps its own name",
              m_store.c_str(), dropped.c_str());
    }
    if (!left.empty() && left != m_linksSaid) {
        VXLog("preferences database %s also stands as %s, named so by a switch cut short before its new copy was "
              "named, and that name cannot be removed now (%s): it is tried again within the run and at its exit, "
              "else at the next launch; it is never read as a copy of the store",
              m_store.c_str(), left.c_str(), why.c_str());
    }
    m_linksSaid = left;
    return left.empty();
}

bool VXPreferencesMoves::removeFresh(const std::string& also) {
    bool removed = false;
    for (const std::string& leftover : {fresh(), fresh() + kLog, fresh() + "-journal", also}) {
        if (!leftover.empty() && VXPreferencesVfs::exists(leftover) && VXPreferencesVfs::unlink(leftover) == 0) removed = true;
    }
    return removed;
}

VXPreferencesMoves::Keep VXPreferencesMoves::keepStore(bool givenUp) const {
    Keep keep;
    keep.path = m_store;
    keep.as = asideName(m_store);
    if (givenUp && !keep.as.empty()) keep.as += kUnreadable;
    return keep;
}

VXPreferencesMoves::Keep VXPreferencesMoves::keepReady() const {
    Keep keep;
    keep.path = ready();
    keep.as = ready() + kUnreadable;
    return keep;
}

VXPreferencesMoves::Keep VXPreferencesMoves::keepCopy(const std::string& copy) const {
    Keep keep;
    keep.path = copy;
    keep.as = pathOf(parse(baseName(copy)).copy + kUnreadable);
    keep.aside = true;
    return keep;
}

std::string VXPreferencesMoves::keptName(const std::string& path) const {
    struct stat file, st;
    std::vector<std::string> names;
    if (VXPreferencesVfs::lstat(path, &file) != 0 || !VXPreferencesVfs::list(m_folder, &names)) return std::string();
    const std::string base = baseName(path) + ".";
    for (const std::string& name : names) {
        if (name.compare(0, base.size(), base) != 0 || endsWith(name, kLog)) continue;
        if (VXPreferencesVfs::lstat(pathOf(name), &st) == 0 && st.st_dev == file.st_dev && st.st_ino == file.st_ino) {
            return pathOf(name);
        }
    }
    return std::string();
}

std::string VXPreferencesMoves::keepByLinks(Keep* keep, std::vector<std::string>* made, bool* linked) {
    *linked = true;
    const std::string log = keep->path + kLog;
    struct stat st, kept;
    // A log that cannot be looked at may be there: the file is never kept without it.
    const bool hasLog = VXPreferencesVfs::lstat(log, &st) == 0;
    if (!hasLog && VXPreferencesFailure::ofErrno(errno) != Kind::Absent) {
        return "cannot look at its log " + log + ": " + std::strerror(errno);
    }
    const std::string already = keptName(keep->path);
    if (!already.empty()) {
        keep->as = already;
    } else {
        keep->as = keep->as.empty() ? keep->as : freeName(keep->as);
        if (keep->as.empty()) return "no free name beside " + keep->path;
        if (VXPreferencesVfs::link(keep->path, keep->as) != 0) {
            if (VXPreferencesFailure::ofErrno(errno) == Kind::Exists) return keep->as + " is taken";
            // A disk that makes no second name (FAT, some network disks) keeps it by renames; any
            // other failure stops the switch, to be tried again.
            if (errno != EPERM && errno != EMLINK && errno != EOPNOTSUPP) return "cannot link it: " + std::string(std::strerror(errno));
            *linked = false;
            return std::string();
        }
        made->push_back(keep->as);
    }
    // A log that holds nothing is not kept.
    if (!hasLog || st.st_size == 0) return std::string();
    const std::string keptLog = keep->as + kLog;
    if (VXPreferencesVfs::lstat(keptLog, &kept) == 0 && kept.st_dev == st.st_dev && kept.st_ino == st.st_ino) {
        return std::string();
    }
    if (VXPreferencesVfs::exists(keptLog)) return keptLog + " is taken";
    if (VXPreferencesVfs::link(log, keptLog) != 0) return "its log " + log + " cannot be kept with it: " + std::strerror(errno);
    made->push_back(keptLog);
    return std::string();
}

std::string VXPreferencesMoves::renameWithLog(const std::string& from, const std::string& to) {
    struct stat st;
    if (VXPreferencesVfs::lstat(from + kLog, &st) == 0 && VXPreferencesVfs::rename(from + kLog, to + kLog) != 0) {
        return "its log " + from + kLog + " cannot be moved with it: " + std::strerror(errno);
    }
    if (VXPreferencesVfs::rename(from, to) != 0) return "cannot rename " + from + ": " + std::strerror(errno);
    dropRecord();
    syncFolder(m_folder);
    return std::string();
}

// The order stands here alone: at any step a kill, a power cut or a failure leaves the next launch
// the files it found (and so the same decision) or a ready copy to put in place; every file kept
// keeps its own name until then, and only the new file's rename over the store ends the store's.
VXPreferencesMoves::Switch VXPreferencesMoves::replaceStore(const Writer& write, std::vector<Keep>* keep, std::string* why) {
    const std::string ready = this->ready();
    std::vector<std::string> made;  // links of this switch, gone again should it stop before the copy is named
    std::vector<Keep*> renamed;     // kept by renames, once the copy is named (a disk without hard links)
    auto stop = [&](const std::string& what) {
        const int err = errno;
        *why = what;
        if (write) VXPreferencesVfs::unlink(fresh());
        for (const std::string& link : made) VXPreferencesVfs::unlink(link);
        if (!made.empty()) syncFolder(m_folder);
        errno = err;
        return Switch::NotWritten;
    };
    auto flushFolder = [&]() {
        if (syncFolder(m_folder)) return true;
        *why = "cannot flush its folder " + m_folder + ": " + std::strerror(errno);
        return false;
    };
    if (write) {
        removeFresh();
        const std::string failed = write(fresh());
        if (!failed.empty()) return stop(failed);
    } else if (!flushFolder()) {
        // The copy there is named, but its name is on the disk only once the folder is: the old
        // log is not removed before.
        return Switch::Waiting;
    }
    for (Keep& k : *keep) {
        if (k.kept || k.aside) continue;
        bool linked = true;
        const std::string failed = keepByLinks(&k, &made, &linked);
        if (!failed.empty()) return stop("cannot keep " + k.path + " aside: " + failed);
        if (!linked) renamed.push_back(&k);
        k.kept = linked;
    }
    if (!made.empty() && !flushFolder()) return stop(*why);
    // Without hard links the store is kept by renames once the copy is named: the record says so
    // first, so that a launch finds the move to finish before it takes the copy. A ready copy is
    // replaced by the new one, not kept.
    for (Keep* k : renamed) {
        if (k->path != m_store) continue;
        const std::string failed = record(k->path, k->as);
        if (!failed.empty()) return stop(failed);
    }
    if (write) {
        if (VXPreferencesVfs::rename(fresh(), ready) != 0) return stop("cannot name the new copy " + ready + ": " + std::strerror(errno));
        // Named: the next launch takes it, unless a power cut takes its name first. Nothing more is
        // done before the folder is flushed, which the retries of the switch do first.
        if (!flushFolder()) return Switch::Waiting;
    }
    // A copy aside keeps its own name until the values it gave are in the ready copy, on the disk:
    // a launch that finds that copy finishes the move, and any earlier one reads the copy again.
    for (Keep& k : *keep) {
        if (k.kept || !k.aside) continue;
        std::string moved;
        if (!mark(k.path, kUnreadable, &moved, why)) {
            *why = "cannot keep " + k.path + " aside: " + *why;
            return Switch::Waiting;
        }
        k.as = moved;
        k.kept = true;
    }
    for (Keep* k : renamed) {
        k->kept = true;
        if (k->path != m_store) {
            k->as.clear();
            continue;
        }
        *why = renameWithLog(k->path, k->as);
        if (!why->empty()) {
            k->kept = false;
            return Switch::Waiting;
        }
    }
    // The old log goes with the old file, and so does the journal of a first transaction that
    // failed: left beside the new file, SQLite would lay either over it.
    for (const char* part : {kLog, "-journal"}) {
        if (VXPreferencesVfs::unlink(m_store + part) != 0 &&
            VXPreferencesFailure::ofErrno(errno) != VXPreferencesFailure::Kind::Absent) {
            *why = "cannot remove " + m_store + part + ": " + std::strerror(errno);
            return Switch::Waiting;
        }
    }
    if (VXPreferencesVfs::rename(ready, m_store) != 0) {
        *why = "cannot put the new copy " + ready + " in its place: " + std::string(std::strerror(errno));
        return Switch::Waiting;
    }
    return flushFolder() ? Switch::Done : Switch::Unflushed;
}

// Moves `from` to `to` with its log beside it ("-wal"; an empty one, which holds nothing, goes).
// With hard links the new names exist before an old one goes, so a kill or a power cut at any
// point leaves the file with its log under one name or both, which only a move makes (finishMoves
// completes it). Without them (some disks have none, and none links another user's file) the log
// goes first, behind a record of the move flushed before it: a log found without its file is
// joined by it at the next launch only when that record names it. False with the reason in `why`,
// everything where it was; never onto a name or a log that is there.
bool VXPreferencesMoves::moveWithLog(const std::string& from, const std::string& to, std::string* why) {
    const std::string fromLog = from + kLog, toLog = to + kLog;
    struct stat st;
    const bool log = VXPreferencesVfs::lstat(fromLog, &st) == 0;
    const bool emptyLog = log && S_ISREG(st.st_mode) && st.st_size == 0;
    auto failed = [why](const std::string& what) {
        *why = what + ": " + std::strerror(errno);
        return false;
    };
    // A log that cannot be looked at may be there: the file never moves without it.
    if (!log && VXPreferencesFailure::ofErrno(errno) != VXPreferencesFailure::Kind::Absent) {
        return failed("cannot look at its log " + fromLog);
    }
    if (to.empty()) {
        errno = EEXIST;
        return failed("no free name beside it");
    }
    if (VXPreferencesVfs::exists(to) || VXPreferencesVfs::exists(toLog)) {
        errno = EEXIST;
        return failed((VXPreferencesVfs::exists(to) ? to : toLog) + " is taken");
    }
    if (VXPreferencesVfs::link(from, to) == 0) {
        if (log && !emptyLog && VXPreferencesVfs::link(fromLog, toLog) != 0 &&
            (VXPreferencesFailure::ofErrno(errno) == VXPreferencesFailure::Kind::Exists ||
             VXPreferencesVfs::rename(fromLog, toLog) != 0)) {
            const int err = errno;
            VXPreferencesVfs::unlink(to);
            errno = err;
            return failed("its log " + fromLog + " cannot be moved with it");
        }
        syncFolder(m_folder);
        if (log) VXPreferencesVfs::unlink(fromLog);  // gone already when it was renamed
        VXPreferencesVfs::unlink(from);
        syncFolder(m_folder);
        return true;
    }
    if (VXPreferencesFailure::ofErrno(errno) == VXPreferencesFailure::Kind::Exists) return failed(to + " is taken");
    if (log && emptyLog) VXPreferencesVfs::unlink(fromLog);
    const bool logMoves = log && !emptyLog;
    if (logMoves) {
        const std::string unrecorded = record(from, to);
        if (!unrecorded.empty()) {
            *why = unrecorded;
            return false;
        }
        if (VXPreferencesVfs::rename(fromLog, toLog) != 0) {
            const int err = errno;
            dropRecord();
            syncFolder(m_folder);
            errno = err;
            return failed("its log " + fromLog + " cannot be moved with it");
        }
    }
    syncFolder(m_folder);
    if (VXPreferencesVfs::rename(from, to) != 0) {
        const int err = errno;
        if (logMoves && VXPreferencesVfs::rename(toLog, fromLog) == 0) dropRecord();
        syncFolder(m_folder);
        errno = err;
        return failed("cannot rename it");
    }
    if (logMoves) dropRecord();
    syncFolder(m_folder);
    return true;
}

std::string VXPreferencesMoves::record(const std::string& from, const std::string& to) {
    const std::string text = baseName(from) + "\n" + baseName(to) + "\n" +
                             hex(VXPreferencesVfs::headOf(from + kLog, kLogHeader)) + "\n";
    std::string why = writeFlushed(m_store + kRecord, text);
    if (!why.empty()) {
        why = "cannot record the move: " + why;
    } else if (!syncFolder(m_folder)) {
        why = "cannot flush its folder " + m_folder + ": " + std::strerror(errno);
    }
    if (!why.empty()) {
        dropRecord();
        syncFolder(m_folder);
    }
    return why;
}

void VXPreferencesMoves::dropRecord() { VXPreferencesVfs::unlink(m_store + kRecord); }

std::string VXPreferencesMoves::asideName(const std::string& path) const {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return freeName(path + kAside + stamp);
}

bool VXPreferencesMoves::setAside(const std::string& path, std::string* aside) {
    *aside = asideName(path);
    if (aside->empty()) {
        errno = EEXIST;
        return false;
    }
    return VXPreferencesVfs::rename(path, *aside) == 0;
}

bool VXPreferencesMoves::unrescuedCopies(std::vector<Copy>* copies) const {
    copies->clear();
    std::vector<std::string> names;
    if (!VXPreferencesVfs::list(m_folder, &names)) return false;
    struct Found {
        Copy copy;
        std::time_t modified;
    };
    std::vector<Found> found;
    struct stat store;
    const bool storeThere = VXPreferencesVfs::stat(m_store, &store) == 0;
    for (const std::string& entry : names) {
        const Name name = parse(entry);
        if (name.kind != Name::Copy || name.log || name.rescued || name.unreadable) continue;
        const std::string path = pathOf(entry);
        struct stat link, st;
        // A file, or a link moved aside that leads to one; a link that leads back to the store is
        // no copy of it. One that cannot be looked at is a copy that cannot be read, not none.
        // A link that leads nowhere (a save on a disk not mounted) is a copy out of reach, read to say so.
        int err = 0;
        if (VXPreferencesVfs::lstat(path, &link) != 0 || VXPreferencesVfs::stat(path, &st) != 0) {
            err = errno;
            if (VXPreferencesFailure::ofErrno(err) == VXPreferencesFailure::Kind::Absent) {
                if (VXPreferencesVfs::lstat(path, &link) != 0 || !S_ISLNK(link.st_mode)) continue;
                err = 0;
            }
        } else if (!S_ISREG(st.st_mode) || (storeThere && st.st_dev == store.st_dev && st.st_ino == store.st_ino)) {
            continue;
        }
        found.push_back(Found{Copy{path, err}, err ? 0 : link.st_mtime});
    }
    // The newest copy first: an older one only adds keys the newer ones lack.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.modified != b.modified ? a.modified > b.modified : a.copy.path > b.copy.path;
    });
    for (const Found& f : found) copies->push_back(f.copy);
    return true;
}

std::string VXPreferencesMoves::unreadText(const std::map<std::string, Unread>& counts) {
    std::string text;
    for (const auto& entry : counts) {
        text += std::to_string(entry.second.launches) + " " + std::to_string(entry.second.inode) + " " + entry.first + "\n";
    }
    return text + "sum " + std::to_string(sumOf(text)) + "\n";
}

uint32_t VXPreferencesMoves::sumOf(const std::string& text) {
    uint32_t h = 2166136261u;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
}

bool VXPreferencesMoves::readUnread(const std::string& text, std::map<std::string, Unread>* counts) {
    counts->clear();
    const size_t sum = text.rfind("sum ");
    if (sum == std::string::npos || (sum > 0 && text[sum - 1] != '\n') || text.empty() || text.back() != '\n') return false;
    const std::string lines = text.substr(0, sum);
    if (text.substr(sum) != "sum " + std::to_string(sumOf(lines)) + "\n") return false;
    std::istringstream in(lines);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        Unread entry;
        std::string name;
        // Counts this program writes only: at least one, at most the most it counts.
        if (!(fields >> entry.launches >> entry.inode) || !std::getline(fields >> std::ws, name) || name.empty() ||
            entry.launches < 1 || entry.launches > kMaxCounted) {
            counts->clear();
            return false;
        }
        (*counts)[name] = entry;
    }
    return true;
}

void VXPreferencesMoves::readLastLaunch(std::string* restarted) {
    // What the last launch counted: a file it did not count starts again at one. The record is
    // this program's own: one that cannot be read is written anew (another file: the bad part
    // it sat on is left behind), one that is no record of its own is moved aside, the count
    // starting again, so that a fault under it never holds a give-up back for good nor brings
    // it forward.
    m_countedLaunch = true;
    const std::string path = m_store + kUnread;
    std::string text, error;
    struct stat st;
    if (VXPreferencesVfs::lstat(path, &st) == 0 && !S_ISREG(st.st_mode)) {
        std::string aside;
        const char* kind = VXPreferencesVfs::kindOf(st.st_mode);
        *restarted = setAside(path, &aside)
                        ? "counted from one again, as " + path + " was " + kind + ": moved aside to " + aside
                        : "counted from one again, as " + path + " is " + kind + " that cannot be moved aside (" +
                              std::strerror(errno) + ")";
    } else if (m_vfs->readFile(path, 4096, &text, &error)) {
        if (!readUnread(text, &m_lastLaunch)) *restarted = "counted from one again, as its record " + path + " is damaged";
        m_onDisk = m_lastLaunch;
    } else if (VXPreferencesFailure::ofErrno(errno) != VXPreferencesFailure::Kind::Absent) {
        const int err = errno;
        const std::string denied = VXPreferencesFailure::refused(path, err);
        *restarted = "counted from one again, as its record " + path + " cannot be read: " +
                    (denied.empty() ? std::string(std::strerror(err)) : denied);
    }
}

bool VXPreferencesMoves::endLaunch() {
    // Written when it counted, unless a count was carried since or that write failed.
    if (!m_unwritten || writeUnread().empty()) return true;
    // Not written (a full disk, a failing one): a record left counting a file further than this
    // launch does (one it read whole, or took back) would have the next launch count on from it,
    // and give that file up before its bound. It goes (a removal needs no room), every count
    // starting again, which only brings a give-up later; this launch's is written at the next try.
    bool ahead = false;
    for (const auto& disk : m_onDisk) {
        auto now = m_thisLaunch.find(disk.first);
        ahead = ahead || now == m_thisLaunch.end() || now->second.launches < disk.second.launches;
    }
    const std::string path = m_store + kUnread;
    if (ahead && (!VXPreferencesVfs::exists(path) || VXPreferencesVfs::unlink(path) == 0)) {
        m_onDisk.clear();
        m_dropUnflushed = true;
    }
    if (m_dropUnflushed && syncFolder(m_folder)) m_dropUnflushed = false;
    return false;
}

int VXPreferencesMoves::countUnread(const std::string& file, std::string* note) {
    std::string restarted;
    if (!m_countedLaunch) readLastLaunch(&restarted);
    const std::string name = baseName(file);
    struct stat st;
    Unread now;
    now.inode = VXPreferencesVfs::lstat(file, &st) == 0 ? static_cast<uint64_t>(st.st_ino) : 0;
    now.launches = 1;
    auto last = m_lastLaunch.find(name);
    // The same file, when its inode could be told both times.
    if (last != m_lastLaunch.end() && (!now.inode || !last->second.inode || now.inode == last->second.inode)) {
        now.launches = std::min(last->second.launches, kMaxCounted) + 1;
        if (!now.inode) now.inode = last->second.inode;
    }
    m_thisLaunch[name] = now;
    m_unwritten = true;
    bool named = false;
    const std::string why = writeUnread(&named);
    if (note) {
        *note = why.empty() ? restarted
                : named     ? "counted, but " + why + ": a power cut may undo the count"
                            : "this launch is not counted yet: " + why +
                                  "; its count is tried again within the run, and the launch goes uncounted only if no "
                                  "try writes it";
    }
    return now.launches;
}

void VXPreferencesMoves::carry(const std::string& file) {
    const std::string name = baseName(file);
    if (!m_countedLaunch) {
        // The last launch's record, read as a count would read it (no note: nothing is counted).
        std::string ignored;
        readLastLaunch(&ignored);
    }
    auto last = m_lastLaunch.find(name);
    if (m_thisLaunch.count(name) || last == m_lastLaunch.end()) return;
    m_thisLaunch[name] = last->second;
    m_unwritten = true;
}

void VXPreferencesMoves::uncount(const std::string& file, bool forget) {
    const std::string name = baseName(file);
    if (!m_thisLaunch.count(name)) return;
    auto last = m_lastLaunch.find(name);
    if (forget || last == m_lastLaunch.end()) {
        m_thisLaunch.erase(name);
    } else {
        m_thisLaunch[name] = last->second;
    }
    m_unwritten = true;
    writeUnread();
}

std::string VXPreferencesMoves::writeUnread(bool* named) {
    const std::string path = m_store + kUnread;
    struct stat st;
    if (VXPreferencesVfs::lstat(path, &st) == 0 && !S_ISREG(st.st_mode)) {
        // No record of this program's: out of the way, never removed.
        std::string aside;
        if (!setAside(path, &aside)) return path + " is " + VXPreferencesVfs::kindOf(st.st_mode) + " that cannot be moved aside: " + std::strerror(errno);
        m_dropUnflushed = true;
    }
    if (m_thisLaunch.empty()) {
        if (VXPreferencesVfs::exists(path)) {
            if (VXPreferencesVfs::unlink(path) != 0) return "cannot remove " + path + ": " + std::strerror(errno);
            m_dropUnflushed = true;
        }
        m_onDisk.clear();
        if (m_dropUnflushed && !syncFolder(m_folder)) return "cannot flush its folder " + m_folder + ": " + std::strerror(errno);
        m_dropUnflushed = false;
        m_unwritten = false;
        return std::string();
    }
    const std::string text = unreadText(m_thisLaunch);
    // Written whole under another name first: a write that fails leaves the last launch's count.
    const std::string next = path + kFresh;
    std::string why = writeFlushed(next, text);
    if (why.empty() && VXPreferencesVfs::rename(next, path) != 0) why = "cannot name " + path + ": " + std::strerror(errno);
    // Named, this launch's count is what the disk holds (a folder flush that failed is said apart).
    if (named) *named = why.empty();
    if (why.empty()) {
        m_unwritten = false;
        m_onDisk = m_thisLaunch;
    }
    if (why.empty() && !syncFolder(m_folder)) why = "cannot flush its folder " + m_folder + ": " + std::strerror(errno);
    if (VXPreferencesVfs::exists(next)) VXPreferencesVfs::unlink(next);
    return why;
}

bool VXPreferencesMoves::mark(const std::string& copy, const char* mark, std::string* target, std::string* why) {
    *target = freeName(pathOf(parse(baseName(copy)).copy + mark));
    return moveWithLog(copy, *target, why);
}

bool VXPreferencesMoves::markCopy(const std::string& copy, bool givenUp, std::string* target, std::string* why) {
    return mark(copy, givenUp ? kUnreadable : kRescued, target, why);
}

VXPreferencesFailure::Kind VXPreferencesMoves::clearPaths(bool launch, std::string* detail) {
    // What cannot be looked at may be anything: nothing is opened beside it.
    auto look = [detail](const std::string& path, const char* what, struct stat* st) {
        if (VXPreferencesVfs::lstat(path, st) == 0) return Kind::None;
        const int err = errno;
        const Kind kind = VXPreferencesFailure::ofErrno(err);
        if (kind != Kind::Absent) *detail = what + std::string("cannot look at ") + path + ": " + std::strerror(err);
        return kind;
    };
    struct stat st;
    Kind looked = look(m_store, "", &st);
    if (looked == Kind::None) {
        if (!S_ISREG(st.st_mode) && !moveObstacle(this, m_store, st.st_mode, detail)) return Kind::Lasting;
    } else if (looked != Kind::Absent) {
        return looked;
    }
    const std::string log = m_store + "-wal";
    if ((looked = look(log, "its log: ", &st)) != Kind::None && looked != Kind::Absent) return looked;
    if (looked == Kind::None) {
        if (!S_ISREG(st.st_mode)) {
            if (!moveObstacle(this, log, st.st_mode, detail)) return Kind::Lasting;
        } else {
            // SQLite takes a log whose header it does not recognise for an empty one and overwrites
            // it at the next commit: whatever that file is, it is kept aside first.
            const std::string header = VXPreferencesVfs::headOf(log, 32);
            const unsigned char* h = reinterpret_cast<const unsigned char*>(header.data());
            const uint32_t magic = header.size() < 4 ? 0 : uint32_t(h[0]) << 24 | uint32_t(h[1]) << 16 | uint32_t(h[2]) << 8 | h[3];
            if (!header.empty() && (header.size() < 32 || (magic != 0x377f0682 && magic != 0x377f0683))) {
                std::string target;
                if (!setAside(log, &target)) {
                    *detail = "its log " + log + " is not an SQLite log and cannot be moved aside: " + std::strerror(errno);
                    return Kind::Lasting;
                }
                VXLog("preferences log %s is not an SQLite log: moved aside to %s", log.c_str(), target.c_str());
            }
        }
    }
    // Once its header says it keeps a log, this store never writes a rollback journal (only a new
    // file's first transaction does), and SQLite would roll one found here into the file: it is
    // someone else's.
    const std::string journal = m_store + "-journal";
    if ((looked = look(journal, "its journal: ", &st)) != Kind::None && looked != Kind::Absent) return looked;
    if (looked == Kind::None) {
        if (!S_ISREG(st.st_mode)) {
            if (!moveObstacle(this, journal, st.st_mode, detail)) return Kind::Lasting;
        } else {
            const std::string header = VXPreferencesVfs::headOf(m_store, 20);
            // Only a journal SQLite would roll back counts: one with its header whole. And of those
            // one is its own: the journal of the first change to a new file (the switch to the log),
            // which a launch killed before removing it leaves beside a file of one page. It began on
            // an empty file; rolled back, that file is new again.
            const std::string begun = VXPreferencesVfs::headOf(journal, 28);
            const unsigned char* j = reinterpret_cast<const unsigned char*>(begun.data());
            bool harmless = begun.size() < 8 || begun.compare(0, 8, "\xd9\xd5\x05\xf9\x20\xa1\x63\xd7") != 0;
            struct stat file;
            if (!harmless && begun.size() == 28 && (j[16] | j[17] | j[18] | j[19]) == 0 &&
                VXPreferencesVfs::lstat(m_store, &file) == 0) {
                const uint32_t page = uint32_t(j[24]) << 24 | uint32_t(j[25]) << 16 | uint32_t(j[26]) << 8 | j[27];
                harmless = static_cast<uint64_t>(file.st_size) <= page;
            }
            if (header.size() == 20 && header[18] == 2 && header[19] == 2 && !harmless) {
                std::string target;
                if (!setAside(journal, &target)) {
                    *detail = "a rollback journal that is not its own, " + journal + ", cannot be moved aside: " +
                              std::strerror(errno);
                    return Kind::Lasting;
                }
                VXLog("preferences journal %s is not this store's, which keeps a write-ahead log: moved aside unread to "
                      "%s, where it stays",
                      journal.c_str(), target.c_str());
            }
        }
    }
    const std::string index = m_store + "-shm";
    if (launch && VXPreferencesVfs::lstat(index, &st) == 0 && !S_ISREG(st.st_mode)) {
        VXLog("%s is %s: left as it is, as this store keeps no shared-memory index", index.c_str(),
              VXPreferencesVfs::kindOf(st.st_mode));
    }
    return Kind::None;
}

void VXPreferencesMoves::finishMoves() {
    // A move of the store or of a copy aside that a kill or a power cut cut short, completed
    // towards the new name before SQLite can touch anything (a log left at the store's path would
    // be deleted): its file under two names (hard links), or its log moved and its file not yet
    // (renames), as the record of the move says. Nothing else is taken for a move: a log whose file
    // is gone (the player deleted a copy, or a restore left it) is left as it is.
    struct Entry {
        std::string name;
        int stage;
    };
    std::map<std::pair<dev_t, ino_t>, std::vector<Entry>> files;
    std::vector<std::string> names;
    VXPreferencesVfs::list(m_folder, &names);
    for (const std::string& name : names) {
        const Name parsed = parse(name);
        struct stat st;
        const int at = parsed.stage();
        if (parsed.log || at < 0 || VXPreferencesVfs::lstat(pathOf(name), &st) != 0 || S_ISDIR(st.st_mode)) continue;
        files[std::make_pair(st.st_dev, st.st_ino)].push_back(Entry{name, at});
    }
    for (auto& same : files) {
        std::vector<Entry>& names = same.second;
        if (names.size() < 2) continue;
        std::sort(names.begin(), names.end(), [](const Entry& a, const Entry& b) { return a.stage < b.stage; });
        const std::string to = pathOf(names.back().name);
        for (size_t i = 0; i + 1 < names.size(); ++i) {
            const std::string from = pathOf(names[i].name);
            // The store's own name leaves its file only by a switch's rename over it.
            if (names[i].stage == names.back().stage || names[i].stage == 0) continue;
            struct stat a, b;
            const bool fromLog = VXPreferencesVfs::lstat(from + kLog, &a) == 0;
            const int fromErr = errno;
            const bool toLog = VXPreferencesVfs::lstat(to + kLog, &b) == 0;
            const int toErr = errno;
            // A log that cannot be looked at may be either: nothing is finished on a guess.
            if ((!fromLog && VXPreferencesFailure::ofErrno(fromErr) != VXPreferencesFailure::Kind::Absent) ||
                (!toLog && VXPreferencesFailure::ofErrno(toErr) != VXPreferencesFailure::Kind::Absent)) {
                continue;
            }
            if (fromLog && toLog && (a.st_dev != b.st_dev || a.st_ino != b.st_ino)) continue;  // not of one move
            if (fromLog && !toLog && VXPreferencesVfs::link(from + kLog, to + kLog) != 0 &&
                VXPreferencesVfs::rename(from + kLog, to + kLog) != 0) {
                continue;
            }
            syncFolder(m_folder);
            if (VXPreferencesVfs::exists(from + kLog)) VXPreferencesVfs::unlink(from + kLog);
            VXPreferencesVfs::unlink(from);
            syncFolder(m_folder);
            VXLog("preferences file %s, whose move to %s was cut short, is there now with its log", from.c_str(), to.c_str());
        }
    }
    finishRecordedMove();
}

void VXPreferencesMoves::finishRecordedMove() {
    const std::string path = m_store + kRecord;
    if (!VXPreferencesVfs::exists(path)) return;
    std::string text, error;
    if (m_vfs->readFile(path, 4096, &text, &error)) {
        std::istringstream in(text);
        std::string fromName, toName, header, end;
        const bool whole = std::getline(in, fromName) && std::getline(in, toName) && std::getline(in, header) &&
                           !std::getline(in, end) && !text.empty() && text.back() == '\n';
        const Name a = parse(fromName), b = parse(toName);
        // Only the store's own names, as a move gives them: a record cut short names nothing.
        const bool names = whole && fromName != toName && fromName.find('/') == std::string::npos &&
                           toName.find('/') == std::string::npos && !a.log && !b.log &&
                           (a.kind == Name::Store || a.kind == Name::Copy) && b.kind == Name::Copy;
        const std::string from = pathOf(fromName), to = pathOf(toName);
        auto exists = [](const std::string& file) { return VXPreferencesVfs::exists(file); };
        // Its log moved (the very log the record names, by its header) and its file not yet; or, for
        // a switch whose new copy is named ready, nothing moved yet (the log there is the one named).
        const bool logMoved = !exists(to) && exists(to + kLog) && !exists(from + kLog) && exists(from) &&
                              hex(VXPreferencesVfs::headOf(to + kLog, kLogHeader)) == header;
        const bool unmoved = exists(ready()) && exists(from) && !exists(to) && !exists(to + kLog) &&
                             hex(VXPreferencesVfs::headOf(from + kLog, kLogHeader)) == header;
        if (names && (logMoved || unmoved) && renameWithLog(from, to).empty()) {
            VXLog("preferences file %s, whose move to %s was cut short, is there now with its log", from.c_str(), to.c_str());
        }
    }
    dropRecord();
    syncFolder(m_folder);
}

NS_VX_END
