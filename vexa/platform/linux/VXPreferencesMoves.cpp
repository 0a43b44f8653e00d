#include "platform/linux/VXPreferencesMoves.h"

#include <dirent.h>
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
#include "platform/linux/VXPreferencesFailure.h"
#include "platform/linux/VXPreferencesVfs.h"

NS_VX_BEGIN

namespace {

const char* const kAside = ".corrupt-";
const char* const kRescued = ".rescued";
// A new file written from memory, before it is renamed over the store.
const char* const kFresh = ".fresh";
// The same file once it is whole on the disk: it replaces the store, at once or at the next launch.
const char* const kReady = ".ready";
// A copy aside that can never be read, or not within three launches: kept under this name, never read.
const char* const kUnreadable = ".unreadable";
// A copy aside a launch could not read for a passing reason: ".tried1", ".tried2" (launches so far).
const char* const kTried = ".tried";
const char* const kLog = "-wal";
// The record of a move by renames, flushed before its first rename: the only proof, at the next
// launch, that a log found without its file was moved there by the store.
const char* const kRecord = ".move";
// The launches that could not read the store, its log or its ready copy, for a reason that may pass:
// each is given up, with what it still holds, at the third in a row.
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
    int rc = vfs->xOpen(vfs, path.c_str(), file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_TRANSIENT_DB,
                        &out);
    if (rc == SQLITE_OK) rc = file->pMethods->xTruncate(file, 0);
    if (rc == SQLITE_OK) rc = file->pMethods->xWrite(file, text.data(), static_cast<int>(text.size()), 0);
    if (rc == SQLITE_OK) rc = file->pMethods->xSync(file, SQLITE_SYNC_NORMAL);
    char ignored[1] = {0};
    const int err = rc == SQLITE_OK ? 0 : vfs->xGetLastError(vfs, 0, ignored);
    if (file->pMethods) file->pMethods->xClose(file);
    sqlite3_free(file);
    if (rc == SQLITE_OK) return std::string();
    return "cannot write " + path + ": " + sqlite3_errstr(rc) + (err > 0 ? std::string(" (") + std::strerror(err) + ")" : "");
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

VXPreferencesMoves::Switch VXPreferencesMoves::finishAtLaunch(bool own, std::string* why) {
    const Switch done = own ? takeReadyCopy(why) : Switch::None;
    finishMoves();
    // A new file whose writing was cut short is never read: only its whole copy is named ready.
    for (const char* part : {"", kLog, "-journal"}) {
        const std::string leftover = fresh() + part;
        if (VXPreferencesVfs::exists(leftover) && VXPreferencesVfs::unlink(leftover) == 0) syncFolder(m_folder);
    }
    return done;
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

bool VXPreferencesMoves::giveUpFile(const std::string& path, std::string* target, std::string* why) {
    if (path == m_store) {
        // With its log, at a name no launch reads again.
        const std::string aside = asideName(m_store);
        *target = aside.empty() ? aside : freeName(aside + kUnreadable);
        return moveWithLog(m_store, *target, why);
    }
    *target = freeName(path + kUnreadable);
    if (!target->empty() && VXPreferencesVfs::rename(path, *target) == 0) {
        syncFolder(m_folder);
        return true;
    }
    *why = "cannot rename it: " + std::string(target->empty() ? "no free name beside it" : std::strerror(errno));
    return false;
}

bool VXPreferencesMoves::moveAside(std::string* copy, std::string* why) {
    // The file with its write-ahead log, which holds committed data: nothing in it is lost, and
    // no kill leaves the log at the store's path, where the new file's SQLite would delete it.
    *copy = asideName(m_store);
    return moveWithLog(m_store, *copy, why);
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
        int err = 0;
        if (VXPreferencesVfs::lstat(path, &link) != 0 || VXPreferencesVfs::stat(path, &st) != 0) {
            err = errno;
            if (VXPreferencesFailure::ofErrno(err) == VXPreferencesFailure::Kind::Absent) continue;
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

int VXPreferencesMoves::tries(const std::string& copy) const { return parse(baseName(copy)).tries; }

bool VXPreferencesMoves::markTried(const std::string& copy, std::string* tried, std::string* why) {
    const Name name = parse(baseName(copy));
    // The launches that tried it are kept in its name, so that they count across launches.
    *tried = pathOf(name.copy + kTried + std::to_string(name.tries + 1));
    return moveWithLog(copy, *tried, why);
}

int VXPreferencesMoves::countUnread(const std::string& file, std::string* uncounted) {
    if (!m_countedLaunch) {
        // What the last launch counted: a file it did not count starts again at one.
        m_countedLaunch = true;
        std::string text, error;
        if (m_vfs->readFile(m_store + kUnread, 4096, &text, &error)) {
            std::istringstream in(text);
            Unread entry;
            std::string name;
            while (in >> entry.launches >> entry.inode && std::getline(in >> std::ws, name)) m_lastLaunch[name] = entry;
        }
    }
    const std::string name = baseName(file);
    struct stat st;
    Unread now;
    now.inode = VXPreferencesVfs::lstat(file, &st) == 0 ? static_cast<uint64_t>(st.st_ino) : 0;
    now.launches = 1;
    auto last = m_lastLaunch.find(name);
    // The same file, when its inode could be told both times.
    if (last != m_lastLaunch.end() && (!now.inode || !last->second.inode || now.inode == last->second.inode)) {
        now.launches = std::min<int>(last->second.launches, int(kCopyLaunches)) + 1;
        if (!now.inode) now.inode = last->second.inode;
    }
    m_thisLaunch[name] = now;
    const std::string why = writeUnread();
    if (uncounted) *uncounted = why;
    return now.launches;
}

void VXPreferencesMoves::uncount(const std::string& file) {
    if (m_thisLaunch.erase(baseName(file))) writeUnread();
}

std::string VXPreferencesMoves::writeUnread() {
    const std::string path = m_store + kUnread;
    if (m_thisLaunch.empty()) {
        if (VXPreferencesVfs::exists(path) && VXPreferencesVfs::unlink(path) == 0) syncFolder(m_folder);
        return std::string();
    }
    std::string text;
    for (const auto& entry : m_thisLaunch) {
        text += std::to_string(entry.second.launches) + " " + std::to_string(entry.second.inode) + " " + entry.first + "\n";
    }
    std::string why = writeFlushed(path, text);
    if (why.empty() && !syncFolder(m_folder)) why = "cannot flush its folder " + m_folder + ": " + std::strerror(errno);
    return why;
}

bool VXPreferencesMoves::mark(const std::string& copy, const char* mark, std::string* target, std::string* why) {
    *target = freeName(pathOf(parse(baseName(copy)).copy + mark));
    return moveWithLog(copy, *target, why);
}

bool VXPreferencesMoves::markRescued(const std::string& copy, std::string* target, std::string* why) {
    return mark(copy, kRescued, target, why);
}

bool VXPreferencesMoves::giveUp(const std::string& copy, std::string* target, std::string* why) {
    return mark(copy, kUnreadable, target, why);
}

std::string VXPreferencesMoves::nameReady() {
    if (VXPreferencesVfs::rename(fresh(), m_store + kReady) != 0) {
        return "cannot put a new copy in its place: " + std::string(std::strerror(errno));
    }
    if (!syncFolder(m_folder)) return "cannot flush its folder " + m_folder + ": " + std::strerror(errno);
    return std::string();
}

std::string VXPreferencesMoves::putReadyInPlace(bool* inPlace) {
    if (inPlace) *inPlace = false;
    // The suspect log goes with the old file, and so does the journal of a first transaction that
    // failed (left beside the new file, SQLite would lay either over it); the folder is flushed so
    // that all of it stays.
    for (const char* part : {kLog, "-journal"}) {
        if (VXPreferencesVfs::unlink(m_store + part) != 0 &&
            VXPreferencesFailure::ofErrno(errno) != VXPreferencesFailure::Kind::Absent) {
            return "cannot remove " + m_store + part + ": " + std::strerror(errno);
        }
    }
    if (VXPreferencesVfs::rename(m_store + kReady, m_store) != 0) {
        return "cannot put a new copy in its place: " + std::string(std::strerror(errno));
    }
    if (inPlace) *inPlace = true;
    if (!syncFolder(m_folder)) return "cannot flush its folder " + m_folder + ": " + std::strerror(errno);
    return std::string();
}

VXPreferencesMoves::Switch VXPreferencesMoves::takeReadyCopy(std::string* why) {
    const std::string ready = m_store + kReady;
    bool inPlace = false;
    *why = putReadyInPlace(&inPlace);
    if (!why->empty()) return inPlace ? Switch::Unflushed : Switch::Pending;
    VXLog("preferences: the copy written after a failed flush, %s, is now the store", ready.c_str());
    return Switch::Done;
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
            if (names[i].stage == names.back().stage) continue;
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
        // Its log moved (the very log the record names, by its header) and its file not yet.
        if (names && !VXPreferencesVfs::exists(to) && VXPreferencesVfs::exists(to + kLog) && !VXPreferencesVfs::exists(from + kLog) && VXPreferencesVfs::exists(from) &&
            hex(VXPreferencesVfs::headOf(to + kLog, kLogHeader)) == header) {
            if (VXPreferencesVfs::rename(from, to) == 0) {
                syncFolder(m_folder);
                VXLog("preferences file %s, whose move to %s was cut short, is there now with its log", from.c_str(),
                      to.c_str());
            }
        }
    }
    dropRecord();
    syncFolder(m_folder);
}

NS_VX_END
