#include "platform/linux/preferences/VXPreferencesMoves.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <map>
#include <sstream>

#include "platform/linux/preferences/VXPreferencesCount.h"
#include "platform/linux/preferences/VXPreferencesLines.h"
#include "platform/linux/preferences/VXPreferencesVfs.h"

NS_VX_BEGIN

typedef VXPreferencesFailure::Kind Kind;
typedef VXPreferencesLines Lines;
typedef VXPreferencesLines::Line Line;

namespace {

const char* const kAside = ".corrupt-";
const char* const kRescued = ".rescued";
const char* const kFresh = ".fresh";  // a new file written from memory, until it is whole
const char* const kReady = ".ready";  // that file whole: it replaces the store, now or at the next launch
const char* const kUnreadable = ".unreadable";
const char* const kTried = ".tried";  // an older version's count of the launches that tried a copy
const char* const kLog = "-wal";
const char* const kJournal = "-journal";
// A move by renames, recorded before its first rename: the only proof that a lone log was moved by the store.
const char* const kRecord = ".move";
const char* const kUnread = ".unread";  // the launch count
// The bytes of a log's header kept in the record: its salts are drawn anew for every log.
const size_t kLogHeader = 32;

std::string baseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

uint32_t bigEndian32(const std::string& bytes, size_t at) {
    const unsigned char* b = reinterpret_cast<const unsigned char*>(bytes.data()) + at;
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
}

// `what` and errno's words in `why`: false.
bool failed(std::string* why, const std::string& what) {
    *why = what + ": " + std::strerror(errno);
    return false;
}

std::string hex(const std::string& bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) out.append({kDigits[c >> 4], kDigits[c & 15]});
    return out;
}

// `stem`, or `stem-2`, `stem-3`, …: the first that neither a file nor its log holds; "" past a hundred.
std::string freeName(const std::string& stem) {
    std::string name = stem;
    for (int n = 2; VXPreferencesVfs::exists(name) || VXPreferencesVfs::exists(name + kLog); ++n) {
        if (n > 100) return std::string();
        name = stem + "-" + std::to_string(n);
    }
    return name;
}

// Something other than a regular file at one of the store's paths, renamed aside unopened; false with why.
bool moveObstacle(VXPreferencesMoves* moves, const std::string& path, mode_t mode, std::string* why) {
    const char* kind = VXPreferencesVfs::kindOf(mode);
    std::string target;
    if (S_ISLNK(mode)) {
        char to[PATH_MAX];
        const ssize_t n = ::readlink(path.c_str(), to, sizeof to - 1);
        if (n > 0) target.assign(to, static_cast<size_t>(n));
    }
    std::string aside;
    if (!moves->setAside(path, &aside)) return failed(why, path + " is " + kind + " that cannot be moved aside");
    // A link at the store's own path is a copy aside from now on, read through the link.
    const bool copy = S_ISLNK(mode) && moves->parse(baseName(aside)).kind == VXPreferencesMoves::Name::Copy;
    const std::string leads =
        target.empty() ? "" : (copy ? " (" : " (it leads to ") + target + ", which is left as it is)";
    Lines::say(copy ? Line::LinkAside : Line::OddFileAside,
               {{"path", path}, {"kind", kind}, {"aside", aside}, {"leads", leads}});
    return true;
}

// One of the store's paths before SQLite opens it: anything but a regular file (a link too: nothing outside the
// folder is written) is moved aside; what cannot be looked at may be anything. `*file`: a regular file is there.
Kind clearPath(VXPreferencesMoves* moves, const std::string& path, const char* what, bool* file, std::string* detail) {
    struct stat st;
    *file = false;
    if (VXPreferencesVfs::lstat(path, &st) != 0) {
        const int err = errno;
        const Kind kind = VXPreferencesFailure::ofErrno(err);
        if (kind == Kind::Absent) return Kind::None;
        *detail = what + std::string("cannot look at ") + path + ": " + std::strerror(err);
        return kind;
    }
    *file = S_ISREG(st.st_mode);
    return *file || moveObstacle(moves, path, st.st_mode, detail) ? Kind::None : Kind::Lasting;
}

// SQLite takes a log whose header it does not know for an empty one and writes over it: it is kept aside first.
bool foreignLog(const std::string& log) {
    const std::string header = VXPreferencesVfs::headOf(log, kLogHeader);
    return !header.empty() && (header.size() < kLogHeader || (bigEndian32(header, 0) != 0x377f0682 &&
                                                               bigEndian32(header, 0) != 0x377f0683));
}

// Beside a file that keeps a log the store writes a rollback journal only for a new file's first change (begun on
// an empty file: a kill leaves it beside one page); any other whole one SQLite would roll in is someone else's.
bool foreignJournal(const std::string& store, const std::string& journal) {
    const std::string header = VXPreferencesVfs::headOf(store, 20);
    const std::string begun = VXPreferencesVfs::headOf(journal, 28);
    bool harmless = begun.size() < 8 || begun.compare(0, 8, "\xd9\xd5\x05\xf9\x20\xa1\x63\xd7") != 0;
    struct stat file;
    if (!harmless && begun.size() == 28 && bigEndian32(begun, 16) == 0 && VXPreferencesVfs::lstat(store, &file) == 0) {
        harmless = static_cast<uint64_t>(file.st_size) <= bigEndian32(begun, 24);
    }
    return header.size() == 20 && header[18] == 2 && header[19] == 2 && !harmless;
}

bool foreignAside(VXPreferencesMoves* moves, const std::string& path, Line line, const char* name,
                  const std::string& cannot, std::string* detail) {
    std::string aside;
    if (!moves->setAside(path, &aside)) return failed(detail, cannot);
    Lines::say(line, {{name, path}, {"aside", aside}});
    return true;
}

}  // namespace

int VXPreferencesMoves::Name::stage() const {
    if (kind == Copy) return rescued || unreadable ? 9 : 1 + tries;
    return kind == Store ? 0 : -1;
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
    for (int t = VXPreferencesCount::kBound; t >= 1; --t) {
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

bool VXPreferencesMoves::flushFolder(std::string* why) {
    return VXPreferencesVfs::syncFolder(m_folder) || failed(why, "cannot flush its folder " + m_folder);
}

bool VXPreferencesMoves::finishAtLaunch() {
    // A ready copy (or one that cannot be looked at) may still finish a switch whose links keep the old store.
    struct stat st;
    const bool there = VXPreferencesVfs::lstat(ready(), &st) == 0;
    const bool waiting = there ? S_ISREG(st.st_mode) : VXPreferencesFailure::ofErrno(errno) != Kind::Absent;
    const bool dropped = waiting || dropStoreLinks();
    finishMoves();
    // Neither a new file nor a launch count whose writing was cut short is ever read.
    if (removeFresh(m_store + kUnread + kFresh)) VXPreferencesVfs::syncFolder(m_folder);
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
        if (!(fileThere && sameFile(st, file)) && !(logThere && sameFile(st, log))) continue;
        // Only that name goes: the file keeps its own.
        const bool gone = VXPreferencesVfs::unlink(pathOf(name)) == 0;
        if (!gone && why.empty()) why = std::strerror(errno);
        std::string& said = gone ? dropped : left;
        said += (said.empty() ? "" : ", ") + name;
    }
    if (!dropped.empty()) {
        VXPreferencesVfs::syncFolder(m_folder);
        Lines::say(Line::LinksDropped, {{"store", m_store}, {"names", dropped}});
    }
    // Said once per name: a retry that removes it later says so then.
    if (!left.empty() && left != m_linksSaid) {
        Lines::say(Line::LinksLeft, {{"store", m_store}, {"names", left}, {"why", why}});
    }
    m_linksSaid = left;
    return left.empty();
}

bool VXPreferencesMoves::removeFresh(const std::string& also) {
    bool removed = false;
    for (const std::string& leftover : {fresh(), fresh() + kLog, fresh() + kJournal, also}) {
        if (leftover.empty() || !VXPreferencesVfs::exists(leftover)) continue;
        if (VXPreferencesVfs::unlink(leftover) == 0) removed = true;
    }
    return removed;
}

VXPreferencesMoves::Keep VXPreferencesMoves::keepStore(bool givenUp) const {
    const std::string as = asideName(m_store);
    return Keep{m_store, givenUp && !as.empty() ? as + kUnreadable : as};
}

VXPreferencesMoves::Keep VXPreferencesMoves::keepReady() const { return Keep{ready(), ready() + kUnreadable}; }

VXPreferencesMoves::Keep VXPreferencesMoves::keepCopy(const std::string& copy) const {
    return Keep{copy, pathOf(parse(baseName(copy)).copy + kUnreadable), false, true};
}

std::string VXPreferencesMoves::keptName(const std::string& path) const {
    struct stat file, st;
    std::vector<std::string> names;
    if (VXPreferencesVfs::lstat(path, &file) != 0 || !VXPreferencesVfs::list(m_folder, &names)) return std::string();
    const std::string base = baseName(path) + ".";
    for (const std::string& name : names) {
        if (name.compare(0, base.size(), base) != 0 || endsWith(name, kLog)) continue;
        if (VXPreferencesVfs::lstat(pathOf(name), &st) == 0 && sameFile(st, file)) return pathOf(name);
    }
    return std::string();
}

// `keep` and its log linked under its kept name, into `made`; `*linked` false without hard links. "" or why not.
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
            // A disk without hard links (FAT, some network disks) keeps it by renames; any other failure stops.
            *linked = errno != EPERM && errno != EMLINK && errno != EOPNOTSUPP;
            return *linked ? "cannot link it: " + std::string(std::strerror(errno)) : std::string();
        }
        made->push_back(keep->as);
    }
    if (!hasLog || st.st_size == 0) return std::string();
    const std::string keptLog = keep->as + kLog;
    if (VXPreferencesVfs::lstat(keptLog, &kept) == 0 && sameFile(kept, st)) return std::string();
    if (VXPreferencesVfs::exists(keptLog)) return keptLog + " is taken";
    if (VXPreferencesVfs::link(log, keptLog) != 0) {
        return "its log " + log + " cannot be kept with it: " + std::strerror(errno);
    }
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
    VXPreferencesVfs::syncFolder(m_folder);
    return std::string();
}

// At any step a kill, a power cut or a failure leaves the next launch the files it found (so the same decision) or
// a ready copy to put in place; each file kept keeps its name until then; only the rename over the store ends it.
VXPreferencesMoves::Switch VXPreferencesMoves::replaceStore(const Writer& write, std::vector<Keep>* keep,
                                                            std::string* why) {
    const std::string ready = this->ready();
    std::vector<std::string> made;  // links of this switch, gone again should it stop before the copy is named
    std::vector<Keep*> renamed;     // kept by renames once the copy is named (a disk without hard links)
    if (write) {
        removeFresh();
        const std::string unwritten = write(fresh());
        if (!unwritten.empty()) return stopSwitch(true, made, unwritten, why);
    } else if (!flushFolder(why)) {
        // The copy is named, but on the disk only once the folder is: the old log stays until then.
        return Switch::Waiting;
    }
    const std::string unkept = keepLinked(keep, &made, &renamed);
    if (!unkept.empty()) return stopSwitch(bool(write), made, unkept, why);
    if (write) {
        if (VXPreferencesVfs::rename(fresh(), ready) != 0) {
            return stopSwitch(true, made, "cannot name the new copy " + ready + ": " + std::strerror(errno), why);
        }
        // The next launch takes it, unless a power cut takes its name: nothing more before the folder is flushed.
        if (!flushFolder(why)) return Switch::Waiting;
    }
    if (!keepMoved(keep, renamed, why)) return Switch::Waiting;
    // The old log and a failed first change's journal go with the old file: SQLite would lay either over the new.
    for (const char* part : {kLog, kJournal}) {
        if (VXPreferencesVfs::unlink(m_store + part) != 0 && VXPreferencesFailure::ofErrno(errno) != Kind::Absent) {
            failed(why, "cannot remove " + m_store + part);
            return Switch::Waiting;
        }
    }
    if (VXPreferencesVfs::rename(ready, m_store) != 0) {
        failed(why, "cannot put the new copy " + ready + " in its place");
        return Switch::Waiting;
    }
    return flushFolder(why) ? Switch::Done : Switch::Unflushed;
}

// Before the copy is named: each kept file but copies aside linked, flushed; without links the store's move recorded.
std::string VXPreferencesMoves::keepLinked(std::vector<Keep>* keep, std::vector<std::string>* made,
                                           std::vector<Keep*>* renamed) {
    for (Keep& k : *keep) {
        if (k.kept || k.aside) continue;
        bool linked = true;
        const std::string unkept = keepByLinks(&k, made, &linked);
        if (!unkept.empty()) return "cannot keep " + k.path + " aside: " + unkept;
        if (!linked) renamed->push_back(&k);
        k.kept = linked;
    }
    std::string why;
    if (!made->empty() && !flushFolder(&why)) return why;
    for (Keep* k : *renamed) {
        if (k->path == m_store && !(why = record(k->path, k->as)).empty()) return why;
    }
    return std::string();
}

// Once the copy's name is on the disk: copies aside given up move (a launch before would read them again), as
// does a store kept by renames. False with why.
bool VXPreferencesMoves::keepMoved(std::vector<Keep>* keep, const std::vector<Keep*>& renamed, std::string* why) {
    for (Keep& k : *keep) {
        if (k.kept || !k.aside) continue;
        std::string moved;
        if (!markCopy(k.path, true, &moved, why)) {
            *why = "cannot keep " + k.path + " aside: " + *why;
            return false;
        }
        k.as = moved;
        k.kept = true;
    }
    for (Keep* k : renamed) {
        if (k->path != m_store) {
            k->as.clear();  // a ready copy is replaced by the new one, not kept
        } else if (!(*why = renameWithLog(k->path, k->as)).empty()) {
            return false;
        }
        k->kept = true;
    }
    return true;
}

// The switch stopped before its copy was named: its new file and links go, errno kept.
VXPreferencesMoves::Switch VXPreferencesMoves::stopSwitch(bool wrote, const std::vector<std::string>& made,
                                                          const std::string& what, std::string* why) {
    const int err = errno;
    *why = what;
    if (wrote) VXPreferencesVfs::unlink(fresh());
    for (const std::string& link : made) VXPreferencesVfs::unlink(link);
    if (!made.empty()) VXPreferencesVfs::syncFolder(m_folder);
    errno = err;
    return Switch::NotWritten;
}

// Hard links first: a kill leaves the file with its log under one name or both, which only a move makes (finished
// by finishMoves). False with why, everything where it was.
bool VXPreferencesMoves::moveWithLog(const std::string& from, const std::string& to, std::string* why) {
    const std::string fromLog = from + kLog, toLog = to + kLog;
    struct stat st;
    const bool log = VXPreferencesVfs::lstat(fromLog, &st) == 0;
    const bool emptyLog = log && S_ISREG(st.st_mode) && st.st_size == 0;
    // A log that cannot be looked at may be there: the file never moves without it.
    if (!log && VXPreferencesFailure::ofErrno(errno) != Kind::Absent) {
        return failed(why, "cannot look at its log " + fromLog);
    }
    if (to.empty() || VXPreferencesVfs::exists(to) || VXPreferencesVfs::exists(toLog)) {
        errno = EEXIST;
        return failed(why, to.empty() ? std::string("no free name beside it")
                                      : (VXPreferencesVfs::exists(to) ? to : toLog) + " is taken");
    }
    if (VXPreferencesVfs::link(from, to) != 0) {
        if (VXPreferencesFailure::ofErrno(errno) == Kind::Exists) return failed(why, to + " is taken");
        if (emptyLog) VXPreferencesVfs::unlink(fromLog);
        return moveByRenames(from, to, log && !emptyLog, why);
    }
    if (log && !emptyLog && VXPreferencesVfs::link(fromLog, toLog) != 0 &&
        (VXPreferencesFailure::ofErrno(errno) == Kind::Exists || VXPreferencesVfs::rename(fromLog, toLog) != 0)) {
        const int err = errno;
        VXPreferencesVfs::unlink(to);
        errno = err;
        return failed(why, "its log " + fromLog + " cannot be moved with it");
    }
    VXPreferencesVfs::syncFolder(m_folder);
    if (log) VXPreferencesVfs::unlink(fromLog);  // gone already when it was renamed
    VXPreferencesVfs::unlink(from);
    VXPreferencesVfs::syncFolder(m_folder);
    return true;
}

// Without hard links (some disks, another user's file) the log goes first, behind a flushed record of the move:
// a log found without its file is joined by it at the next launch only when that record names it.
bool VXPreferencesMoves::moveByRenames(const std::string& from, const std::string& to, bool logMoves,
                                       std::string* why) {
    const std::string fromLog = from + kLog, toLog = to + kLog;
    if (logMoves) {
        if (!(*why = record(from, to)).empty()) return false;
        if (VXPreferencesVfs::rename(fromLog, toLog) != 0) {
            const int err = errno;
            dropRecord();
            VXPreferencesVfs::syncFolder(m_folder);
            errno = err;
            return failed(why, "its log " + fromLog + " cannot be moved with it");
        }
    }
    VXPreferencesVfs::syncFolder(m_folder);
    if (VXPreferencesVfs::rename(from, to) != 0) {
        const int err = errno;
        if (logMoves && VXPreferencesVfs::rename(toLog, fromLog) == 0) dropRecord();
        VXPreferencesVfs::syncFolder(m_folder);
        errno = err;
        return failed(why, "cannot rename it");
    }
    if (logMoves) dropRecord();
    VXPreferencesVfs::syncFolder(m_folder);
    return true;
}

std::string VXPreferencesMoves::record(const std::string& from, const std::string& to) {
    const std::string text = baseName(from) + "\n" + baseName(to) + "\n" +
                             hex(VXPreferencesVfs::headOf(from + kLog, kLogHeader)) + "\n";
    const std::string unwritten = VXPreferencesVfs::writeFlushed(m_store + kRecord, text);
    std::string why = unwritten.empty() ? std::string() : "cannot record the move: " + unwritten;
    if (why.empty() && flushFolder(&why)) return why;
    dropRecord();
    VXPreferencesVfs::syncFolder(m_folder);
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
    typedef std::pair<std::time_t, Copy> Found;
    std::vector<Found> found;
    struct stat store;
    const bool storeThere = VXPreferencesVfs::stat(m_store, &store) == 0;
    for (const std::string& entry : names) {
        const Name name = parse(entry);
        if (name.kind != Name::Copy || name.log || name.rescued || name.unreadable) continue;
        const std::string path = pathOf(entry);
        struct stat link, st;
        // A file, or a link moved aside that leads to one but the store. One that cannot be looked at is a copy
        // that cannot be read, not none; a link that leads nowhere (an unmounted disk) is out of reach, read to say so.
        int err = 0;
        if (VXPreferencesVfs::lstat(path, &link) != 0 || VXPreferencesVfs::stat(path, &st) != 0) {
            err = errno;
            if (VXPreferencesFailure::ofErrno(err) == Kind::Absent) {
                if (VXPreferencesVfs::lstat(path, &link) != 0 || !S_ISLNK(link.st_mode)) continue;
                err = 0;
            }
        } else if (!S_ISREG(st.st_mode) || (storeThere && sameFile(st, store))) {
            continue;
        }
        found.push_back(std::make_pair(err ? 0 : link.st_mtime, Copy{path, err}));
    }
    // The newest copy first: an older one only adds keys the newer ones lack.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.first != b.first ? a.first > b.first : a.second.path > b.second.path;
    });
    for (const auto& f : found) copies->push_back(f.second);
    return true;
}

bool VXPreferencesMoves::markCopy(const std::string& copy, bool givenUp, std::string* target, std::string* why) {
    *target = freeName(pathOf(parse(baseName(copy)).copy + (givenUp ? kUnreadable : kRescued)));
    return moveWithLog(copy, *target, why);
}

Kind VXPreferencesMoves::clearPaths(bool launch, std::string* detail) {
    const std::string log = m_store + kLog, journal = m_store + kJournal, index = m_store + "-shm";
    bool file = false;
    Kind kind = clearPath(this, m_store, "", &file, detail);
    if (kind == Kind::None) kind = clearPath(this, log, "its log: ", &file, detail);
    if (kind == Kind::None && file && foreignLog(log)) {
        const std::string cannot = "its log " + log + " is not an SQLite log and cannot be moved aside";
        kind = foreignAside(this, log, Line::LogAside, "log", cannot, detail) ? Kind::None : Kind::Lasting;
    }
    if (kind == Kind::None) kind = clearPath(this, journal, "its journal: ", &file, detail);
    if (kind == Kind::None && file && foreignJournal(m_store, journal)) {
        const std::string cannot = "a rollback journal that is not its own, " + journal + ", cannot be moved aside";
        kind = foreignAside(this, journal, Line::JournalAside, "journal", cannot, detail) ? Kind::None : Kind::Lasting;
    }
    if (kind != Kind::None) return kind;
    struct stat st;
    if (launch && VXPreferencesVfs::lstat(index, &st) == 0 && !S_ISREG(st.st_mode)) {
        Lines::say(Line::OddIndex, {{"index", index}, {"kind", VXPreferencesVfs::kindOf(st.st_mode)}});
    }
    return Kind::None;
}

// A move a kill cut short (its file under two names, or what its record says), finished towards the further name
// before SQLite can delete a log left at the store's path. A log whose file is gone is left as it is.
void VXPreferencesMoves::finishMoves() {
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
        // The store's own name leaves its file only by a switch's rename over it.
        for (size_t i = 0; i + 1 < names.size(); ++i) {
            if (names[i].stage == names.back().stage || names[i].stage == 0) continue;
            finishLinkedMove(pathOf(names[i].name), pathOf(names.back().name));
        }
    }
    finishRecordedMove();
}

void VXPreferencesMoves::finishLinkedMove(const std::string& from, const std::string& to) {
    struct stat a, b;
    const bool fromLog = VXPreferencesVfs::lstat(from + kLog, &a) == 0;
    const bool fromKnown = fromLog || VXPreferencesFailure::ofErrno(errno) == Kind::Absent;
    const bool toLog = VXPreferencesVfs::lstat(to + kLog, &b) == 0;
    // A log that cannot be looked at may be either: nothing is finished on a guess.
    if (!fromKnown || (!toLog && VXPreferencesFailure::ofErrno(errno) != Kind::Absent)) return;
    if (fromLog && toLog && !sameFile(a, b)) return;  // not of one move
    if (fromLog && !toLog && VXPreferencesVfs::link(from + kLog, to + kLog) != 0 &&
        VXPreferencesVfs::rename(from + kLog, to + kLog) != 0) {
        return;
    }
    VXPreferencesVfs::syncFolder(m_folder);
    if (VXPreferencesVfs::exists(from + kLog)) VXPreferencesVfs::unlink(from + kLog);
    VXPreferencesVfs::unlink(from);
    VXPreferencesVfs::syncFolder(m_folder);
    Lines::say(Line::MoveFinished, {{"from", from}, {"to", to}});
}

// Finished only when the record is whole and names the store's own names, and its log (known by its
// header) has moved and its file not yet; or, for a switch whose copy is named ready, nothing moved.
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
        const bool names = whole && fromName != toName && fromName.find('/') == std::string::npos &&
                           toName.find('/') == std::string::npos && !a.log && !b.log &&
                           (a.kind == Name::Store || a.kind == Name::Copy) && b.kind == Name::Copy;
        const std::string from = pathOf(fromName), to = pathOf(toName);
        auto exists = [](const std::string& file) { return VXPreferencesVfs::exists(file); };
        const bool logMoved = !exists(to) && exists(to + kLog) && !exists(from + kLog) && exists(from) &&
                              hex(VXPreferencesVfs::headOf(to + kLog, kLogHeader)) == header;
        const bool unmoved = exists(ready()) && exists(from) && !exists(to) && !exists(to + kLog) &&
                             hex(VXPreferencesVfs::headOf(from + kLog, kLogHeader)) == header;
        if (names && (logMoved || unmoved) && renameWithLog(from, to).empty()) {
            Lines::say(Line::MoveFinished, {{"from", from}, {"to", to}});
        }
    }
    dropRecord();
    VXPreferencesVfs::syncFolder(m_folder);
}

NS_VX_END
