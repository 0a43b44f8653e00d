#include "platform/linux/preferences/VXPreferencesStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/linux/VXLaunchOptions.h"
#include "platform/linux/VXRunLoop.h"
#include "platform/VXCommon.h"
#include "platform/linux/preferences/VXPreferencesCount.h"
#include "platform/linux/preferences/VXPreferencesLaunch.h"
#include "platform/linux/preferences/VXPreferencesLines.h"
#include "platform/linux/preferences/VXPreferencesVfs.h"

NS_VX_BEGIN

namespace {

typedef VXPreferencesLines Lines;
typedef VXPreferencesLines::Line Line;
typedef VXPreferencesFailure::Kind Kind;
typedef VXPreferencesMoves::Switch Done;

const char* const kFileName = "UserDefault.sqlite";
// Refreshes between two retries of waiting values while nothing new is set: two seconds.
const long kRetryRefreshes = 2 * VXRunLoop::kRefreshRate;
// The longest name the store gives a file beside its own ("….corrupt-<time>-<n>.unreadable-<n>-wal").
const size_t kLongestSuffix = 64;

int lookAt(const char* path, struct stat* st) { return VXPreferencesVfs::stat(path, st); }

bool makeFolders(const std::string& folder, std::string* why) { return VXLaunchOptions::makeFolders(folder, why, lookAt); }

// Whether a path or a name the store would give cannot be, however the folder fares.
bool tooLong(const std::string& path) {
    if (path.size() + kLongestSuffix >= PATH_MAX) return true;
    size_t from = 0;
    for (size_t slash; (slash = path.find('/', from)) != std::string::npos; from = slash + 1) {
        if (slash - from > NAME_MAX) return true;
    }
    return path.size() - from + kLongestSuffix > NAME_MAX;
}

// "; <link> leads to <target>, which is not there" where `folder` passes through such a link.
std::string danglingLink(const std::string& folder) {
    for (size_t i = 1; i <= folder.size(); ++i) {
        if (i < folder.size() && folder[i] != '/') continue;
        const std::string part = folder.substr(0, i);
        struct stat st;
        if (::lstat(part.c_str(), &st) != 0) return std::string();
        const std::string where = S_ISLNK(st.st_mode) ? VXPreferencesFailure::unreached(part) : std::string();
        if (!where.empty()) return "; " + where;
    }
    return std::string();
}

// Folders whose store this process holds: a second store on one is in use, in this process's words.
std::set<std::pair<dev_t, ino_t>>& heldFolders() {
    static std::set<std::pair<dev_t, ino_t>> held;
    return held;
}

}  // namespace

std::string VXPreferencesStore::defaultPath() {
    std::string data = VXLaunchOptions::shared().dataDir;
    if (data.empty()) {
        const char* memory = std::getenv("VEXA_PREFERENCES_IN_MEMORY");
        if (memory && std::strcmp(memory, "1") == 0) return std::string();
        data = VXLaunchOptions::defaultDataDir(VXLaunchOptions::programName());
        if (data.empty()) return std::string();
    }
    return data.back() == '/' ? data + kFileName : data + "/" + kFileName;
}

VXPreferencesStore::VXPreferencesStore(const std::string& path)
    // Named as the system names it, as SQLite names the files it opens: one name for each file.
    : m_path(path.empty() ? path : VXPreferencesVfs::resolved(path)), m_vfs(new VXPreferencesVfs) {
    m_moves.reset(new VXPreferencesMoves(m_path, m_vfs.get()));
    m_count.reset(new VXPreferencesCount(m_path, m_vfs.get(), m_moves.get()));
    m_db.reset(new VXPreferencesDatabase(m_path, m_vfs.get()));
    if (m_path.empty() || tooLong(m_path)) {
        m_state = State::MemoryOnly;
        const char* memory = std::getenv("VEXA_PREFERENCES_IN_MEMORY");
        std::string why = "VEXA_PREFERENCES_IN_MEMORY=1";
        if (!path.empty()) {
            why = "the data folder " + VXPreferencesVfs::folderOf(m_path) + " cannot be used: " + std::strerror(ENAMETOOLONG);
        } else if (!memory || std::strcmp(memory, "1") != 0) {
            const std::string noFolder = VXLaunchOptions::noDataFolderReason();
            why = noFolder.empty() ? std::string("no file named") : "no data folder: " + noFolder;
        }
        Lines::say(Line::MemoryOnly, {{"why", why}});
        return;
    }
    // A data folder that cannot be reached (a link to a disk not mounted) may be back at the next
    // launch: nothing is written in its stead. One this user may not make waits like a file.
    const std::string folder = VXPreferencesVfs::folderOf(m_path);
    std::string unreached;
    if (!makeFolders(folder, &unreached) && VXPreferencesFailure::ofErrno(errno) == Kind::Absent) {
        m_trouble.what = "the data folder " + folder + " cannot be reached or made (" + unreached + danglingLink(folder) + ")";
        Lines::say(Line::FolderUnreached, {{"what", m_trouble.what}});
        return;
    }
    m_vfs->record().record(true);
    VXPreferencesLaunch(this).run();
    if (m_state == State::Read) m_runLoopSource = VXRunLoop::main().addSource([this] { onRefresh(); });
    m_vfs->record().record(false);
}

VXPreferencesStore::~VXPreferencesStore() {
    if (m_runLoopSource) VXRunLoop::main().removeSource(m_runLoopSource);
    // A failed flush is tried once more: what it may have dropped is written again first.
    if (m_state == State::Read && !flush()) flush();
    sayExit();
    // A checkpoint whose flush fails keeps the log, which holds every commit, for the next launch.
    const bool checkpoint = m_db->isOpen() && !unsynced();
    m_vfs->reset();
    m_db->close(!unsynced());
    if (checkpoint && m_vfs->syncFailed()) Lines::say(Line::ExitCheckpoint, {{"store", m_path}, {"why", m_db->flushFailure()}});
    dropEmptyLog();
    dropMadeFile();
    // What the run's retries could not mend yet: a count left older would bring a give-up early.
    if (m_linksLeft && m_folderLock >= 0) m_moves->dropStoreLinks();
    if (m_countLeft && m_folderLock >= 0) m_count->end();
    releaseFolder();
}

void VXPreferencesStore::sayExit() {
    // What of this run did not reach the disk, said once; a run that never wrote lost only its own changes.
    const bool unsaved = m_state == State::NotYetRead || m_state == State::InUse || (!m_keep.empty() && m_switch != Switch::ReadyWhole);
    size_t lost = m_waiting.size(), unflushed = 0;
    for (const std::string& key : m_unsynced) lost += m_waiting.count(key) ? 0 : 1;
    // Committed, their flush failed: the next launch reads them unless the power failed.
    for (const std::string& key : m_unflushed) unflushed += m_waiting.count(key);
    if (!unsaved && unflushed > 0 && m_state != State::MemoryOnly) {
        Lines::say(Line::ExitUnflushed, {{"values", Lines::values(unflushed)}, {"are", unflushed == 1 ? "is" : "are"},
                                         {"store", m_path}, {"why", m_trouble.what}});
        lost -= unflushed;
    }
    if (unsaved && !m_runChanges.empty()) {
        Lines::say(Line::ExitNotSaved, {{"values", Lines::values(m_runChanges.size())},
                                        {"why", m_trouble.what.empty() ? "the file could not be read at launch" : m_trouble.what},
                                        {"store", m_path}});
    } else if (!unsaved && lost > 0 && m_state != State::MemoryOnly) {
        Lines::say(Line::ExitLost, {{"values", Lines::values(lost)}, {"store", m_path},
                                    {"why", m_trouble.what.empty() ? "the database is not open" : m_trouble.what}});
    }
}

// ---- The folder ---------------------------------------------------------------------------------

bool VXPreferencesStore::holdFolder(std::string* why) {
    if (m_folderLock >= 0) return true;
    const std::string folder = VXPreferencesVfs::folderOf(m_path);
    std::string ignored;
    makeFolders(folder, &ignored);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // No folder: nothing there to share, and the open that follows says why it cannot be made.
    if (fd < 0) return true;
    struct stat st;
    const bool known = ::fstat(fd, &st) == 0;
    if (known && heldFolders().count(std::make_pair(st.st_dev, st.st_ino))) {
        ::close(fd);
        *why = "the data folder " + folder + " is in use by another store of this process";
        return false;
    }
    // The folder's, not the file's: the file is renamed over. The system drops it with the process.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        // A disk without such locks: SQLite's own lock of the file still tells at the open.
        if (VXPreferencesFailure::ofErrno(err) != Kind::Busy) return true;
        *why = "the data folder " + folder + " is in use by another process";
        return false;
    }
    m_folderLock = fd;
    if (known) heldFolders().insert(std::make_pair(st.st_dev, st.st_ino));
    return true;
}

void VXPreferencesStore::releaseFolder() {
    if (m_folderLock < 0) return;
    struct stat st;
    if (::fstat(m_folderLock, &st) == 0) heldFolders().erase(std::make_pair(st.st_dev, st.st_ino));
    ::close(m_folderLock);
    m_folderLock = -1;
}

void VXPreferencesStore::becomeInUse(const std::string& why) {
    // Said by the application, which decides what to do, or at the first change (see change).
    m_db->close(false);
    releaseFolder();
    m_values.clear();
    m_waiting.clear();
    dropMarks();
    m_keep.clear();
    m_switch = Switch::None;
    m_state = State::InUse;
    m_trouble = Trouble();
    m_trouble.what = why;
}

std::string VXPreferencesStore::inFolder(const std::string& why) const {
    if (why.empty() || VXPreferencesFailure::ofErrno(errno) != Kind::Lasting) return why;
    const std::string named = m_db->unwritable(VXPreferencesVfs::folderOf(m_path));
    return named.empty() ? why : why + "; " + named;
}

// ---- Opening ------------------------------------------------------------------------------------

VXPreferencesDatabase::Opened VXPreferencesStore::open(bool fresh) {
    const std::string log = m_path + "-wal";
    const bool logThere = VXPreferencesVfs::exists(log);
    struct stat st;
    const bool absent = VXPreferencesVfs::lstat(m_path, &st) != 0 && VXPreferencesFailure::ofErrno(errno) == Kind::Absent;
    VXPreferencesDatabase::Opened opened;
    opened.failure = m_moves->clearPaths(m_state == State::NotYetRead, &opened.detail);
    // SQLite makes the file, not its folder: one removed since the launch is made again.
    std::string unmade;
    if (opened.failure == Kind::None && !makeFolders(VXPreferencesVfs::folderOf(m_path), &unmade)) {
        opened.detail = unmade;
        opened.failure = VXPreferencesFailure::ofSqlite(SQLITE_CANTOPEN, errno, false);
    } else if (opened.failure == Kind::None) {
        opened = m_db->open(&m_id);
    }
    // A new file that is no better is tried again later, as after any failure.
    if (fresh && VXPreferencesFailure::movesAside(opened.failure)) opened.failure = Kind::Passing;
    m_logMade = m_logMade || (!logThere && VXPreferencesVfs::exists(log));
    // Made by the launch: it holds no value of anyone's until the run saves to it.
    if (m_state == State::NotYetRead && absent && VXPreferencesVfs::exists(m_path)) m_fileMade = true;
    if (!m_db->isOpen()) dropEmptyLog();
    return opened;
}

bool VXPreferencesStore::emptyFile() const {
    struct stat st;
    return VXPreferencesVfs::lstat(m_path, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0 &&
           !(VXPreferencesVfs::stat(m_path + "-wal", &st) == 0 && st.st_size > 0);
}

void VXPreferencesStore::dropMadeFile() {
    if (!m_fileMade) return;
    m_fileMade = false;
    for (const char* part : {"-wal", "-journal", ""}) {
        const std::string file = m_path + part;
        if (VXPreferencesVfs::exists(file)) VXPreferencesVfs::unlink(file);
    }
    m_logMade = false;
}

void VXPreferencesStore::dropEmptyLog() {
    // SQLite makes the log of a file it reads: a run that writes nothing leaves no file.
    struct stat st;
    const std::string log = m_path + "-wal";
    if (m_logMade && VXPreferencesVfs::lstat(log, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) {
        VXPreferencesVfs::unlink(log);
    }
    m_logMade = false;
}

void VXPreferencesStore::connect(bool fresh) {
    std::string held;
    if (!holdFolder(&held)) {
        if (m_trouble.what.empty()) m_trouble.what = held;
        return;
    }
    const bool empty = emptyFile();
    VXPreferencesDatabase::Opened opened = open(fresh);
    // Damage SQLite found at a retry: the switch keeps the file aside, with the run's values.
    if (VXPreferencesFailure::movesAside(opened.failure)) {
        keepAside(damaged(opened.detail));
        return;
    }
    m_denied = opened.failure == Kind::Lasting;
    if (opened.failure != Kind::None) {
        // The values wait for the next retry.
        if (m_trouble.what.empty()) m_trouble.what = opened.detail;
        return;
    }
    for (const Given& given : opened.given) addRecord(given, Record::Unsynced);
    adopt(std::move(opened.rows));
    m_state = State::Read;
    m_fileMade = false;
    if (empty) Lines::say(Line::EmptyFile, {{"store", m_path}});
    if (waiting()) save();
    settleGiven();
}

VXPreferencesStore::Keeping VXPreferencesStore::damaged(const std::string& detail) const {
    return Keeping(Keeping::Damaged, m_moves->keepStore(false), "preferences database " + m_path + " cannot be used (" + detail + ")",
                   false);
}

void VXPreferencesStore::adopt(Values rows) {
    // The file holds the truth for everything this run has not changed since its last good flush.
    for (const std::string& key : m_waiting) {
        auto it = m_values.find(key);
        if (it != m_values.end()) {
            rows[key] = it->second;
        } else {
            rows.erase(key);
        }
    }
    m_values.swap(rows);
}

void VXPreferencesStore::keepAside(Keeping keeping) {
    // Every value goes into the new file, whole; nothing is appended to the old one meanwhile.
    for (const auto& entry : m_values) m_waiting.insert(entry.first);
    m_db->close(false);
    m_keep.push_back(std::move(keeping));
    m_switch = Switch::Due;
}

bool VXPreferencesStore::setReadyAside(const std::string& why) {
    // Set aside or not, it never replaces the store, nor do names a cut-short switch gave the store's file.
    m_linksLeft = !m_moves->dropStoreLinks();
    const std::string ready = m_moves->ready();
    std::string aside;
    if (!m_moves->setAside(ready, &aside)) {
        const int err = errno;
        if (m_strayReady.empty()) {
            Lines::say(Line::ReadyStrayStays, {{"ready", ready}, {"store", m_path}, {"why", why}, {"error", std::strerror(err)}});
        }
        m_strayReady = why;
        errno = err;
        return false;
    }
    m_strayReady.clear();
    Lines::say(Line::ReadyStray, {{"ready", ready}, {"store", m_path}, {"why", why}, {"aside", aside}});
    return true;
}

// ---- What the store took values from ------------------------------------------------------------

VXPreferencesStore::Record* VXPreferencesStore::addRecord(const Given& given, Record::State state) {
    for (Record& r : m_records) {
        if (r.given.sameFile(given) && r.given.outcome == given.outcome) return &r;
    }
    m_records.push_back(Record{given, state, std::string(), false});
    return &m_records.back();
}

bool VXPreferencesStore::records(Record::State state) const {
    for (const Record& r : m_records) {
        if (r.state == state) return true;
    }
    return false;
}

VXPreferencesStore::Record* VXPreferencesStore::recorded(const struct stat& st) {
    for (Record& r : m_records) {
        if (r.given.is(st)) return &r;
    }
    return nullptr;
}

void VXPreferencesStore::dropMarks() {
    for (Record& r : m_records) {
        r.mark.clear();
        r.earlier = false;
    }
}

void VXPreferencesStore::settleGiven() {
    const bool marks = std::any_of(m_records.begin(), m_records.end(), [](const Record& r) { return !r.mark.empty(); });
    if (!marks || waiting() || !m_db->isOpen()) return;
    // A record read back may be only in the page cache (a killed run's): flushed before any mark.
    if (unsynced()) {
        sync();
        return;
    }
    markCopiesGiven();
}

std::map<std::string, std::string> VXPreferencesStore::markCopiesGiven() {
    // Their values are in the file, as its records on the disk say: never read again, never deleted.
    std::map<std::string, const Record*> marks;
    for (const Record& r : m_records) {
        if (!r.mark.empty()) marks[r.mark] = &r;
    }
    std::map<std::string, std::string> renamed;
    for (const auto& entry : marks) {
        const std::string& copy = entry.first;
        const Given& given = entry.second->given;
        struct stat st;
        // Only the file recorded: anything put under its name since is a copy to read.
        if (VXPreferencesVfs::lstat(copy, &st) != 0 || !given.is(st)) continue;
        const bool givenUp = given.outcome == Given::GivenUp;
        std::string target, why;
        if (!m_moves->markCopy(copy, givenUp, &target, &why)) {
            Lines::say(Line::CopyNotMarked,
                       {{"copy", copy},
                        {"gave", givenUp ? "was given up with what its reads gave, which are in" : "gave its values to"},
                        {"store", m_path}, {"target", target}, {"why", why}});
            continue;
        }
        renamed[copy] = target;
        // A mark an earlier launch's kill or power cut undid, finished as that launch would have.
        if (entry.second->earlier) {
            Lines::say(givenUp ? Line::CopyGivenUpEarlier : Line::CopyGaveEarlier, {{"copy", copy}, {"store", m_path}, {"target", target}});
        }
    }
    dropMarks();
    return renamed;
}

// ---- Saving -------------------------------------------------------------------------------------

void VXPreferencesStore::distrust(const std::string& what, bool flushFailed) {
    if (m_trouble.what.empty()) m_trouble.what = what;
    // What was committed since the last good flush may be gone with a failed one: written again.
    if (flushFailed) m_unflushed.insert(m_unsynced.begin(), m_unsynced.end());
    m_waiting.insert(m_unsynced.begin(), m_unsynced.end());
    m_unsynced.clear();
    for (Record& r : m_records) {
        if (r.state == Record::Unsynced) r.state = Record::Waiting;
    }
    m_trouble.waiting = std::max(m_trouble.waiting, m_waiting.size());
    // Pages a failed flush dropped still read back: anything appended would stand behind a hole.
    if (flushFailed) m_switch = Switch::Due;
    // Nor is the connection trusted: opened afresh, without a checkpoint now.
    m_db->abandon();
}

bool VXPreferencesStore::save() {
    if (!m_db->isOpen() || m_switch != Switch::None) return false;
    if (!waiting()) return true;
    // Every waiting value in one commit, with the records of the files they came from.
    const std::vector<std::string> keys(m_waiting.begin(), m_waiting.end());
    std::vector<Given> given;
    for (const Record& r : m_records) {
        if (r.state == Record::Waiting) given.push_back(r.given);
    }
    std::string why;
    if (!m_db->write(keys, m_values, given, &why)) {
        distrust(why, m_vfs->syncFailed());
        return false;
    }
    m_unsynced.insert(keys.begin(), keys.end());
    m_waiting.clear();
    for (Record& r : m_records) {
        if (r.state == Record::Waiting) r.state = Record::Unsynced;
    }
    return true;
}

bool VXPreferencesStore::sync() {
    if (!m_db->isOpen()) return false;
    if (!m_db->sync()) {
        distrust(m_db->flushFailure(), true);
        return false;
    }
    m_unsynced.clear();
    for (Record& r : m_records) {
        if (r.state == Record::Unsynced) r.state = Record::Synced;
    }
    if (!waiting()) markCopiesGiven();
    return true;
}

// ---- The switch ---------------------------------------------------------------------------------

std::vector<VXPreferencesStore::Given> VXPreferencesStore::switchRecords(std::vector<Given>* kept) {
    // Each file kept, as it is before anything is linked; a copy whose id was drawn anew records the
    // store's file it replaces, by which a launch tells it from another store's.
    std::vector<Given> given;
    for (const Record& r : m_records) given.push_back(r.given);
    struct stat st;
    for (const Keeping& k : m_keep) {
        if (VXPreferencesVfs::lstat(k.keep.path, &st) == 0) kept->push_back(Given::of(k.keep.path, st, k.outcome()));
    }
    if (m_idDrawn && VXPreferencesVfs::lstat(m_path, &st) == 0 && S_ISREG(st.st_mode)) {
        kept->push_back(Given::of(m_path, st, Given::Replaced));
    }
    given.insert(given.end(), kept->begin(), kept->end());
    return given;
}

bool VXPreferencesStore::replace() {
    m_db->close(false);
    // The new copy carries the store's own id, by which the next launch takes it for the store's.
    if (m_id == 0) {
        std::string unread, denied;
        m_id = VXPreferencesSchema::markOnDisk(m_vfs.get(), m_path, &unread, &denied);
    }
    if (m_id == 0) {
        m_id = VXPreferencesSchema::newId();
        m_idDrawn = true;
    }
    std::vector<VXPreferencesMoves::Keep> keep;
    for (const Keeping& k : m_keep) keep.push_back(k.keep);
    std::vector<Given> kept;
    const std::vector<Given> given = switchRecords(&kept);
    // A copy that already holds every value is not written again: only its switch is left.
    VXPreferencesMoves::Writer write;
    if (m_switch != Switch::ReadyWhole || waiting()) {
        write = [this, &given](const std::string& fresh) {
            return VXPreferencesSchema::writeCopy(m_vfs.get(), fresh, m_id, [this](sqlite3_stmt* set) {
                for (const auto& entry : m_values) {
                    const int rc = VXPreferencesDatabase::stepRow(set, entry.first, &entry.second);
                    if (rc != SQLITE_DONE) return rc;
                }
                return int(SQLITE_DONE);
            }, given);
        };
    }
    std::string why;
    Done done = Done::NotWritten;
    // A stray file the launch could not set aside is never replaced by this copy.
    if (!m_strayReady.empty() && !setReadyAside(m_strayReady)) {
        why = "a file that is not the store's, " + m_moves->ready() + ", cannot be set aside: " + std::strerror(errno);
    } else {
        done = m_moves->replaceStore(write, &keep, &why);
        why = inFolder(why);
    }
    if (done == Done::NotWritten) return notWritten(why);
    // Saved: the next launch takes this copy, whatever becomes of its switch now.
    m_fileMade = false;
    m_waiting.clear();
    m_unsynced.clear();
    m_unflushed.clear();
    if (write) {
        for (Record& r : m_records) r.state = Record::Synced;
        for (const Given& g : kept) addRecord(g, Record::Synced);
    }
    return switched(done, keep, why);
}

bool VXPreferencesStore::notWritten(const std::string& why) {
    // Nothing a launch reads has changed: the switch is tried again like a refused change.
    dropEmptyLog();
    if (!m_keep.empty()) {
        m_trouble.what = "a new store cannot be written: " + why;
    } else if (m_trouble.what.empty()) {
        m_trouble.what = why;
    }
    for (Keeping& k : m_keep) {
        if (k.said) continue;
        k.said = m_trouble.said = true;
        Lines::say(Line::NotWritten, {{"cause", k.cause}, {"why", why}, {"values", Lines::values(m_values.size())}});
    }
    return false;
}

bool VXPreferencesStore::switched(Done done, const std::vector<VXPreferencesMoves::Keep>& keep, const std::string& why) {
    std::vector<Keeping> left, kept;
    for (size_t i = 0; i < m_keep.size(); ++i) {
        Keeping& k = m_keep[i];
        k.keep = keep[i];
        if (!k.keep.kept) {
            left.push_back(k);
            continue;
        }
        kept.push_back(k);
        if (!k.counted.empty()) m_count->uncount(k.counted);
        struct stat st;
        if (k.kind == Keeping::Damaged && !k.keep.as.empty() && VXPreferencesVfs::lstat(k.keep.as, &st) == 0) {
            addRecord(Given::of(k.keep.as, st, Given::Gave), Record::Synced)->mark = k.keep.as;
        }
    }
    m_keep.swap(left);
    // Each said once the switch has done what the line tells.
    auto say = [&](const std::map<std::string, std::string>& rescued) {
        for (const Keeping& k : kept) {
            auto renamed = rescued.find(k.keep.as);
            VXLog("%s", keptLine(k, done, why, renamed == rescued.end() ? std::string() : renamed->second).c_str());
        }
    };
    // Unflushed: in place, but a power cut may bring the old one back: written anew before anything else.
    m_switch = done == Done::Waiting ? Switch::ReadyWhole : done == Done::Unflushed ? Switch::Due : Switch::None;
    if (done != Done::Done) {
        say({});
        if (m_trouble.what.empty()) m_trouble.what = why;
        return false;
    }
    say(markCopiesGiven());
    // Opened again for the changes to come; its values are the run's already.
    connect(true);
    return true;
}

std::string VXPreferencesStore::keptLine(const Keeping& k, Done done, const std::string& why, const std::string& rescued) const {
    const std::string& as = rescued.empty() ? k.keep.as : rescued;
    struct stat st;
    const std::string log = !as.empty() && VXPreferencesVfs::lstat(as + "-wal", &st) == 0 ? " (its log beside it)" : "";
    // Where the values are now, when the switch is not done.
    std::string saved;
    if (done == Done::Waiting) {
        saved = "a new copy, " + m_moves->ready() + ", holds them and takes the store's place once it can (" + why + ")";
    } else if (done == Done::Unflushed) {
        saved = "a new store holds them, but " + why + ": it is written again before anything else is saved";
    }
    // A store kept aside gave its values, or the new copy replaced them: marked ".rescued" once it saves.
    const std::string stays = !rescued.empty() ? ", where it stays"
                                               : " (\".rescued\" is added to its name once the new store saves, and it is "
                                                 "never read again)";
    if (k.kind == Keeping::Judged) return Lines::text(Line::KeptJudged, {{"cause", k.cause}, {"as", as}, {"stays", stays}});
    if (k.kind == Keeping::Damaged) {
        if (saved.empty()) {
            saved = k.launch ? "starting a new one with " + Lines::values(m_values.size()) + " read back from " + as + k.held +
                                   k.sources
                             : "a new one holds this run's " + Lines::values(m_values.size());
        }
        return Lines::text(Line::KeptDamaged, {{"cause", k.cause}, {"as", as}, {"stays", stays}, {"log", log}, {"saved", saved}});
    }
    const bool store = k.keep.path == m_path;
    const bool aside = store || (k.keep.aside && !k.counted.empty());
    if (saved.empty()) {
        saved = store || k.keep.aside ? "a new store holds them, and saves from now on"
                                      : "they are in the store now, over its own values, and it saves from now on";
    }
    return Lines::text(Line::KeptGivenUp,
                       {{"cause", k.cause},
                        {"held", k.held},
                        {"kept", as.empty() ? std::string("replaced by the new copy (this disk keeps no second name for it)")
                                            : "kept as " + as + log + " and never read again"},
                        {"advice", aside ? ": copy it elsewhere and have the disk checked, as it may still give the rest; " : "; "},
                        {"saved", saved}});
}

// ---- The run ------------------------------------------------------------------------------------

void VXPreferencesStore::retry() {
    m_changed = false;
    m_lastRetry = VXRunLoop::main().getRefreshCount();
    if (!m_trouble.what.empty()) m_trouble.waiting = std::max(m_trouble.waiting, m_waiting.size());
    if (m_switch != Switch::None) {
        replace();
    } else if (m_db->isOpen()) {
        save();
        settleGiven();
    } else {
        connect();
        // Damage found at this retry: the switch keeps the file aside.
        if (!m_keep.empty()) replace();
    }
}

void VXPreferencesStore::reportTrouble() {
    if (m_trouble.what.empty()) return;
    const bool behind = waiting() || unsynced() || !m_db->isOpen() || m_switch != Switch::None;
    m_trouble.waiting = std::max(m_trouble.waiting, m_waiting.size());
    if (behind && !m_trouble.said) {
        // Once per failure. A new copy whole on the disk holds every value already: only its switch waits.
        const std::string held = m_switch == Switch::ReadyWhole && m_waiting.empty()
                                     ? "a new copy, " + m_moves->ready() + ", holds every value and takes the store's place"
                                     : Lines::values(m_waiting.size()) + " waiting in memory, saved";
        Lines::say(Line::CannotSave, {{"store", m_path}, {"why", m_trouble.what}, {"held", held}});
        m_trouble.said = true;
    } else if (!behind) {
        if (m_trouble.said) {
            Lines::say(Line::SavedAgain, {{"store", m_path}});
        } else {
            // Mended before the end of the frame that met it: still said, once.
            Lines::say(Line::SavedSince, {{"store", m_path}, {"why", m_trouble.what},
                                          {"waited", m_trouble.waiting == 0 ? "no value had waited in memory"
                                                                            : Lines::values(m_trouble.waiting) + " had waited"}});
        }
        m_trouble = Trouble();
    }
}

void VXPreferencesStore::onRefresh() {
    if (m_state != State::Read) return;
    // A flush failed while the file was opened: what it shows may not be what the disk holds.
    if (!m_db->isOpen() && m_vfs->syncFailed() && m_switch == Switch::None) m_switch = Switch::Due;
    const long now = VXRunLoop::main().getRefreshCount();
    // A file this user may not write stays so until someone acts: looked at every two seconds.
    const bool due = (m_changed && !m_denied) || now - m_lastRetry >= kRetryRefreshes;
    if ((waiting() || m_switch != Switch::None) && due) retry();
    if ((m_countLeft || m_linksLeft) && due) {
        m_lastRetry = now;
        if (m_countLeft) m_countLeft = !m_count->end();
        if (m_linksLeft) m_linksLeft = !m_moves->dropStoreLinks();
    }
    if (unsynced()) sync();
    reportTrouble();
}

bool VXPreferencesStore::flush() {
    if (m_state != State::Read) return false;
    if (!m_db->isOpen() && m_vfs->syncFailed() && m_switch == Switch::None) m_switch = Switch::Due;
    if (waiting() || m_switch != Switch::None) retry();
    if (m_countLeft) m_countLeft = !m_count->end();
    if (m_linksLeft) m_linksLeft = !m_moves->dropStoreLinks();
    const bool synced = !unsynced() || sync();
    reportTrouble();
    return synced && !waiting() && m_switch == Switch::None && m_db->isOpen();
}

// ---- Values -------------------------------------------------------------------------------------

bool VXPreferencesStore::getInteger(const char* key, int64_t* value) {
    auto it = key ? m_values.find(key) : m_values.end();
    if (it == m_values.end()) return false;
    *value = it->second.isText ? std::strtoll(it->second.text.c_str(), nullptr, 10) : it->second.integer;
    return true;
}

bool VXPreferencesStore::getText(const char* key, std::string* value) {
    auto it = key ? m_values.find(key) : m_values.end();
    if (it == m_values.end()) return false;
    *value = it->second.isText ? it->second.text : std::to_string(it->second.integer);
    return true;
}

bool VXPreferencesStore::setInteger(const char* key, int64_t value) {
    Value v;
    v.integer = value;
    return change(key, &v);
}

bool VXPreferencesStore::setText(const char* key, const std::string& value) {
    if (key && value.size() > static_cast<size_t>(INT32_MAX)) {
        Lines::say(Line::TooLong, {{"key", key}});
        return false;
    }
    Value v;
    v.isText = true;
    v.text = value;
    return change(key, &v);
}

bool VXPreferencesStore::remove(const char* key) { return change(key, nullptr); }

void VXPreferencesStore::deferInteger(const char* key, int64_t value) {
    Value v;
    v.integer = value;
    change(key, &v, false);
}

bool VXPreferencesStore::change(const char* key, const Value* value, bool now) {
    if (!key) return false;
    auto it = m_values.find(key);
    const bool same = value ? it != m_values.end() && it->second == *value : it == m_values.end();
    if (!same) {
        // Marked before the value is put in: a throw on the way (no memory) at worst writes again what
        // memory holds. Marked in a run that never writes too, for the count of what it lost.
        if (m_state != State::MemoryOnly) {
            m_waiting.insert(key);
            m_runChanges.insert(key);
            m_unflushed.erase(key);
        }
        if (!value) {
            m_values.erase(it);
        } else if (it != m_values.end()) {
            Value copy = *value;
            it->second = std::move(copy);
        } else {
            m_values.emplace(key, *value);
        }
    }
    if (!now) {
        // Written with every other waiting value at the next burst.
        if (!same && m_state == State::Read) m_changed = true;
        return false;
    }
    switch (m_state) {
        case State::NotYetRead:
            return false;  // in memory: the file is never written in this run
        case State::InUse:
            if (!m_trouble.said) {
                Lines::say(Line::InUse, {{"store", m_path}, {"why", m_trouble.what}});
                m_trouble.said = true;
            }
            return false;
        case State::MemoryOnly:
            return true;
        case State::Read:
        case State::ReadNotOpen:
            break;
    }
    if (same && !m_waiting.count(key)) return true;
    m_waiting.insert(key);
    m_changed = true;
    return save();
}

NS_VX_END
