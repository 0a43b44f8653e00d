#include "platform/linux/preferences/VXPreferencesStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/VXCommon.h"
#include "platform/linux/VXLaunchOptions.h"
#include "platform/linux/preferences/VXPreferencesMoves.h"
#include "platform/linux/preferences/VXPreferencesRescue.h"
#include "platform/linux/preferences/VXPreferencesSchema.h"
#include "platform/linux/preferences/VXPreferencesVfs.h"
#include "platform/linux/VXRunLoop.h"

NS_VX_BEGIN

namespace {

const char* const kFileName = "UserDefault.sqlite";
const char* const kRescued = ".rescued";
const int kCopyLaunches = VXPreferencesMoves::kCopyLaunches;
// Refreshes between two retries of waiting values while nothing new is set: two seconds.
const long kRetryRefreshes = 2 * VXRunLoop::kRefreshRate;

// The store's looks at a folder that is there, where a test can fail them.
int lookAt(const char* path, struct stat* st) { return VXPreferencesVfs::stat(path, st); }

bool makeFolders(const std::string& folder, std::string* why) { return VXLaunchOptions::makeFolders(folder, why, lookAt); }

// The longest name the store gives a file beside its own ("….corrupt-<time>-<n>.unreadable-<n>-wal").
const size_t kLongestSuffix = 64;

// Whether a path or a name the store would give cannot be, however the folder fares.
bool tooLong(const std::string& path) {
    if (path.size() + kLongestSuffix >= PATH_MAX) return true;
    size_t from = 0;
    for (size_t slash; (slash = path.find('/', from)) != std::string::npos; from = slash + 1) {
        if (slash - from > NAME_MAX) return true;
    }
    return path.size() - from + kLongestSuffix > NAME_MAX;
}

typedef VXPreferencesFailure::Kind Kind;
typedef VXPreferencesSchema Schema;

std::string unreadable(const std::string& path) { return VXPreferencesFailure::unreadable(path); }

// Where `folder` passes through a symbolic link that leads nowhere (a disk not mounted), in words
// to add to a line: "; <link> leads to <target>, which is not there".
std::string danglingLink(const std::string& folder) {
    for (size_t i = 1; i <= folder.size(); ++i) {
        if (i < folder.size() && folder[i] != '/') continue;
        const std::string part = folder.substr(0, i);
        struct stat st;
        if (::lstat(part.c_str(), &st) != 0) return std::string();
        if (!S_ISLNK(st.st_mode) || ::stat(part.c_str(), &st) == 0) continue;
        char to[PATH_MAX];
        const ssize_t n = ::readlink(part.c_str(), to, sizeof to - 1);
        return n > 0 ? "; " + part + " leads to " + std::string(to, static_cast<size_t>(n)) + ", which is not there" : "";
    }
    return std::string();
}

// Where the symbolic link `link` leads when no look reaches it (a save on a disk not mounted, a
// folder on the way that refuses), in words: "<link> leads to <target>, which is not there", or
// "…, which cannot be reached: <why>"; "" when it leads to something.
std::string unreachedLink(const std::string& link) {
    char to[PATH_MAX];
    const ssize_t n = ::readlink(link.c_str(), to, sizeof to - 1);
    const std::string target = n > 0 ? std::string(to, static_cast<size_t>(n)) : std::string();
    // As the system follows it: from the link's folder when relative.
    const std::string full = target.empty() ? link : target[0] == '/' ? target : VXPreferencesVfs::folderOf(link) + "/" + target;
    struct stat st;
    if (VXPreferencesVfs::stat(full, &st) == 0) return std::string();
    const int err = errno;
    const std::string leads = link + " leads to " + (target.empty() ? std::string("a place that cannot be told") : target);
    if (VXPreferencesFailure::ofErrno(err) == Kind::Absent) return leads + ", which is not there";
    if (!VXPreferencesFailure::isRefusal(err)) return leads + ", which cannot be reached: " + std::strerror(err);
    // The folder on the way that refuses: the first a look into is refused, named with its owner and mode.
    for (size_t i = 1; i <= full.size(); ++i) {
        if (i < full.size() && full[i] != '/') continue;
        const std::string part = full.substr(0, i);
        if (VXPreferencesVfs::lstat(part, &st) == 0) continue;
        const std::string up = VXPreferencesVfs::folderOf(part);
        struct stat folder;
        if (!VXPreferencesFailure::isRefusal(errno) || VXPreferencesVfs::stat(up, &folder) != 0) break;
        if (VXPreferencesFailure::modeAllows(folder, S_IXUSR)) break;
        return leads + ", which cannot be reached: " + up + " " + VXPreferencesFailure::ownerAndMode(folder) +
               " and cannot be searched by this user (uid " + std::to_string(::geteuid()) + ")";
    }
    return leads + ", which cannot be reached: " + VXPreferencesFailure::refused(full, err);
}

// "1 value", "2 values".
std::string valuesText(size_t n) { return std::to_string(n) + (n == 1 ? " value" : " values"); }

// "launch", "2 launches": those left before a give-up.
std::string launchesText(int n) { return n <= 1 ? std::string("launch") : std::to_string(n) + " launches"; }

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

std::string VXPreferencesStore::cachesFolder() {
    std::string folder = VXLaunchOptions::shared().cacheDir;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

VXPreferencesStore::VXPreferencesStore(const std::string& path)
    // Named once as the system names it: SQLite names the files it opens so, and a launch's record of
    // what it read, its looks and its moves must meet SQLite's on one name whatever links the path holds.
    : m_vfs(new VXPreferencesVfs),
      m_path(path.empty() ? path : VXPreferencesVfs::resolved(path)) {
    m_moves.reset(new VXPreferencesMoves(m_path, m_vfs.get()));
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
        VXLog("preferences are kept in memory for this run only (%s)", why.c_str());
        return;
    }
    // A data folder that is not there and cannot be made (a link to a disk not mounted, a file in
    // its way): nothing of it can be read, and what it holds may be back at the next launch, so
    // nothing is written in its stead. One this user may not make waits as a file it may not write.
    const std::string folder = VXPreferencesVfs::folderOf(m_path);
    std::string unreached;
    if (!makeFolders(folder, &unreached) && VXPreferencesFailure::ofErrno(errno) == Kind::Absent) {
        m_trouble.what = "the data folder " + folder + " cannot be reached or made (" + unreached + danglingLink(folder) + ")";
        VXLog("preferences: %s: this run starts without its saved values and keeps its changes in memory only, writing "
              "nothing; the next launch reads the folder",
              m_trouble.what.c_str());
        return;
    }
    // What every read of the launch returns is kept, for the launch's verdicts and lines.
    m_vfs->record().record(true);
    connect();
    // The files the launch gives up or sets aside are kept by the switch that saves their values.
    if (m_state == State::Read && !m_keep.empty()) replace();
    if (m_state == State::NotYetRead && !m_keep.empty()) {
        // A new copy given up while the store cannot be read: it stays, its values with it.
        VXLog("%s: given up with what it still holds once the store can be read, not now: this run keeps its changes in "
              "memory only and writes nothing; the files are left as they are for the next launch",
              m_keep.front().cause.c_str());
        m_keep.clear();
        m_rewrite = false;
        m_waiting.clear();
    }
    // The launch count keeps what this launch counted or carried: a file it read whole starts again.
    if (m_state == State::Read || (m_state == State::NotYetRead && m_folderLock >= 0 && !m_unreached)) {
        m_countLeft = !m_moves->endLaunch();
    }
    if (m_state == State::Read) m_runLoopSource = VXRunLoop::main().addSource([this] { onRefresh(); });
    m_vfs->record().record(false);
}

VXPreferencesStore::~VXPreferencesStore() {
    if (m_runLoopSource) VXRunLoop::main().removeSource(m_runLoopSource);
    // A failed flush is tried once more: what it may have dropped is written again first.
    if (m_state == State::Read && !flush()) flush();
    // Whatever of this run did not reach the disk, said once, with the number of values; a run
    // whose values never left the old files lost only its own changes: those files are as they were.
    const bool unsaved = m_state == State::NotYetRead || m_state == State::InUse || (!m_keep.empty() && !m_readyWhole);
    size_t lost = m_waiting.size(), unflushed = 0;
    for (const std::string& key : m_unsynced) lost += m_waiting.count(key) ? 0 : 1;
    // Values committed to the file whose flush failed are in it still, for the next launch to read.
    for (const std::string& key : m_unflushed) unflushed += m_waiting.count(key);
    if (!unsaved && unflushed > 0 && m_state != State::MemoryOnly) {
        VXLog("preferences not flushed at exit: %s in %s, but the disk did not confirm them (%s): the next launch "
              "reads them back unless the power fails first",
              (valuesText(unflushed) + (unflushed == 1 ? " is" : " are")).c_str(), m_path.c_str(), m_trouble.what.c_str());
        lost -= unflushed;
    }
    if (unsaved && !m_runChanges.empty()) {
        VXLog("preferences not saved at exit: this run's changes to %s were kept in memory only (%s); the values saved "
              "in %s are as they were",
              valuesText(m_runChanges.size()).c_str(),
              m_trouble.what.empty() ? "the file could not be read at launch" : m_trouble.what.c_str(), m_path.c_str());
    } else if (!unsaved && lost > 0 && m_state != State::MemoryOnly) {
        VXLog("preferences lost at exit: %s could not be saved to %s (%s)", valuesText(lost).c_str(), m_path.c_str(),
              m_trouble.what.empty() ? "the database is not open" : m_trouble.what.c_str());
    }
    // The checkpoint moves the log's commits into the file; one whose flush fails keeps the log,
    // which holds them all, for the next launch.
    const bool checkpoint = m_db && !unsynced();
    m_vfs->reset();
    closeDatabase(!unsynced());
    if (checkpoint && m_vfs->syncFailed()) {
        VXLog("preferences: the exit's checkpoint of %s could not be flushed (%s): its log %s-wal stays, and the next "
              "launch reads the values from it",
              m_path.c_str(), flushFailure().c_str(), m_path.c_str());
    }
    dropEmptyLog();
    dropMadeFile();
    // A second name of the store's file a retry could not remove yet: what a switch cut short left;
    // and a launch count not yet written as this run counted (a run that writes nothing has no
    // retries): a count left older would bring a later give-up before its bound.
    if (m_linksLeft && m_folderLock >= 0) m_moves->dropStoreLinks();
    if (m_countLeft && m_folderLock >= 0) m_moves->endLaunch();
    releaseFolder();
}

namespace {
// Folders whose store this process holds, by device and inode: a second store on one of them is
// refused as in use, in this process's words.
std::set<std::pair<dev_t, ino_t>>& heldFolders() {
    static std::set<std::pair<dev_t, ino_t>> held;
    return held;
}
}  // namespace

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
    // The lock of a folder, not of the file: SQLite's locks on the file are of another kind, and
    // the file is renamed over; the system drops it when the process ends, however it ends.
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
    closeDatabase(false);
    releaseFolder();
    m_values.clear();
    m_waiting.clear();
    m_given.clear();
    m_keep.clear();
    m_rewrite = false;
    m_state = State::InUse;
    m_trouble = Trouble();
    m_trouble.what = why;
}

VXPreferencesStore::Failure VXPreferencesStore::failureOf(sqlite3* db, int rc, std::string* why) const {
    const bool readFailed = m_vfs->readFailed();
    const Failure failure = VXPreferencesFailure::ofSqlite(rc, db ? sqlite3_system_errno(db) : 0, readFailed);
    // Whatever SQLite made of a read that failed, it is an I/O error, not damage.
    if (why) *why = readFailed ? "cannot read " + m_vfs->readFailure() : Schema::failureText(db, rc);
    return failure;
}

std::string VXPreferencesStore::unwritable(const std::string& file) const {
    // Decided from the disk, the owner and the mode: SQLite's falling back to reading says nothing,
    // as it does so after any failed open for writing.
    struct statvfs disk;
    const std::string folder = VXPreferencesVfs::folderOf(file);
    if (::statvfs(folder.c_str(), &disk) == 0 && (disk.f_flag & ST_RDONLY)) {
        return file + " is on a disk mounted read-only: it can be written once that disk is mounted for writing";
    }
    const uid_t me = ::geteuid();
    struct stat st;
    if (VXPreferencesVfs::stat(file, &st) == 0) {
        const bool folderItself = S_ISDIR(st.st_mode);
        if (!VXPreferencesFailure::allows(file, S_IWUSR)) {
            std::string text = (folderItself ? "the data folder " : "") + file + " " + VXPreferencesFailure::ownerAndMode(st) +
                               " and cannot be written by this user (uid " + std::to_string(me) + ")";
            if (st.st_uid != me) {
                text += folderItself ? ": give it back with `sudo chown " + std::to_string(me) + " " + file + "`"
                                     : ": it holds saved changes, so keep it and give it back with `sudo chown " +
                                           std::to_string(me) + " " + file + "`";
            } else if (!(st.st_mode & S_IWUSR)) {
                text += ": make it writable with `chmod u+w " + file + "`";
            }
            return text;
        }
        if (folderItself) return std::string();
    } else if (VXPreferencesFailure::ofErrno(errno) != Kind::Absent) {
        return std::string();  // nothing known: not a verdict
    }
    // A file that is not there yet, or a log that is not, is made in the folder.
    const bool made = !VXPreferencesVfs::exists(file) || (!VXPreferencesVfs::exists(file + "-wal") && file == m_path);
    if (made && folder != file) {
        const std::string inFolder = unwritable(folder);
        if (!inFolder.empty()) return inFolder;
    }
    return std::string();
}

std::string VXPreferencesStore::inFolder(const std::string& why) const {
    if (why.empty() || VXPreferencesFailure::ofErrno(errno) != Kind::Lasting) return why;
    const std::string named = unwritable(VXPreferencesVfs::folderOf(m_path));
    return named.empty() ? why : why + "; " + named;
}

VXPreferencesStore::Opened VXPreferencesStore::openAndRead() {
    Opened o;
    std::string why;
    if (!makeFolders(VXPreferencesVfs::folderOf(m_path), &why)) {
        o.detail = why;
        o.failure = VXPreferencesFailure::ofSqlite(SQLITE_CANTOPEN, errno, false);
        return o;
    }
    m_vfs->reset();
    auto fail = [&](int code) {
        if (!m_vfs->refusal().empty()) {
            o.detail = m_vfs->refusal();
            o.failure = VXPreferencesFailure::ofErrno(m_vfs->refusedErrno());
        } else {
            const int err = m_db ? sqlite3_system_errno(m_db) : 0;
            o.failure = failureOf(m_db, code, &o.detail);
            // A file or folder this user may not write is the cause, not what SQLite could not open
            // (it tries to read a file it cannot make: "no such file").
            const bool unopened = VXPreferencesFailure::ofOpen(code) || o.failure == Failure::Lasting;
            std::string denied = unopened ? unwritable(m_path) : std::string();
            // ... or its log, which SQLite opens with it.
            const std::string log = m_path + "-wal";
            if (unopened && denied.empty() && VXPreferencesVfs::exists(log)) {
                denied = unreadable(log);
                if (denied.empty()) denied = unwritable(log);
                if (!denied.empty()) denied = "its log " + denied;
            }
            // ... or the system, whatever the mode says (a security policy).
            if (denied.empty() && o.failure == Failure::Lasting) denied = VXPreferencesFailure::refused(m_path, err);
            if (!denied.empty()) {
                o.detail = denied;
                o.failure = Failure::Lasting;
            }
        }
        closeDatabase(false);
        return o;
    };
    // SQLite opens a file read-only whenever its open for writing fails: this store would fail at
    // every change (and SQLite cannot read a file with a log this way: the page scan does). Whether
    // this user may write it is told by the disk, the owner and the mode; any other failure passes.
    auto readOnly = [&](const std::string& file, const char* what) {
        std::string why = unwritable(file);
        const int err = m_vfs->readOnlyErrno();
        const bool lasting = !why.empty() || VXPreferencesFailure::ofErrno(err) == Kind::Lasting;
        if (why.empty()) why = VXPreferencesFailure::refused(file, err);
        if (why.empty()) {
            why = file + " opened only for reading (" + (err > 0 ? std::strerror(err) : "the open for writing failed") +
                  (lasting ? ")" : "), though this user may write it: a passing failure");
        }
        o.detail = what + why;
        o.failure = lasting ? Failure::Lasting : Failure::Passing;
        closeDatabase(false);
        return o;
    };
    int rc = sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, m_vfs->name());
    if (rc != SQLITE_OK) return fail(rc);
    if (sqlite3_db_readonly(m_db, "main") == 1) return readOnly(m_path, "");
    // Another process that holds the file is not waited for long: it keeps it for its whole run.
    sqlite3_busy_timeout(m_db, 200);
    // This process alone holds the file, so the log's index lives in memory: no "-shm" file that
    // a full disk, a read-only folder or an odd file in its place could make unusable.
    if ((rc = Schema::exec(m_db, "PRAGMA locking_mode=EXCLUSIVE")) != SQLITE_OK) return fail(rc);

    // Reading is lazy: the check is what finds a damaged or foreign file.
    std::string check;
    if ((rc = Schema::exec(m_db, "PRAGMA quick_check", &check)) != SQLITE_OK) return fail(rc);
    if (check != "ok") {
        // Pages the check could not read say nothing about the file.
        o.failure = failureOf(m_db, SQLITE_CORRUPT, &o.detail);
        if (o.failure == Failure::Damage) o.detail = Schema::oneLine("integrity check: " + check);
        closeDatabase(false);
        return o;
    }
    bool foreign = false, other = false;
    if ((rc = Schema::layoutOf(m_db, &foreign, &other, &o.detail)) != SQLITE_OK) return fail(rc);
    if (foreign) {
        o.failure = Failure::Foreign;
        closeDatabase(false);
        return o;
    }
    sqlite3_stmt* all = nullptr;
    rc = sqlite3_prepare_v2(m_db, Schema::kAll, -1, &all, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
            std::string key;
            Value value;
            if (readRow(all, &key, &value)) o.rows[key] = std::move(value);
        }
        sqlite3_finalize(all);
        if (rc != SQLITE_DONE) {
            o.rows.clear();
            return fail(rc);
        }
    } else if (rc != SQLITE_ERROR) {  // SQLITE_ERROR: no table yet
        return fail(rc);
    }
    // What it records it took values from: read with them, as they are one fact.
    if ((rc = Schema::readGiven(m_db, &o.given)) != SQLITE_OK) {
        o.rows.clear();
        return fail(rc);
    }
    o.read = true;
    if (other) {
        // Read, but every write would fail: its rows go into a new file of this layout.
        o.failure = Failure::Layout;
        closeDatabase(false);
        return o;
    }
    // The store's id, known before anything is written: a new copy written from memory carries it.
    std::string mark, id;
    if ((rc = Schema::exec(m_db, "PRAGMA application_id", &mark)) != SQLITE_OK) return fail(rc);
    if ((rc = Schema::exec(m_db, "PRAGMA user_version", &id)) != SQLITE_OK) return fail(rc);
    const uint32_t found = mark == std::to_string(Schema::kMark) ? static_cast<uint32_t>(std::strtoul(id.c_str(), nullptr, 10)) : 0;
    if (found != 0) m_id = found;
    // A log this user may not write (left by a run as another user) is opened read-only: every
    // change would fail.
    auto refused = [&]() {
        if (m_vfs->readOnlyFiles().empty()) return false;
        readOnly(m_vfs->readOnlyFiles().front(), "its log ");
        return true;
    };
    if (refused()) return o;
    // Each commit is written to the log at once (a killed process keeps it) but flushed to the
    // disk only by flush(), once per burst, or by SQLite's own checkpoints.
    std::string mode;
    if ((rc = Schema::exec(m_db, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return fail(rc);
    if (refused()) return o;
    if (mode != "wal") {
        o.detail = "no write-ahead log can be kept beside it (journal mode " + mode + ")";
        o.failure = Failure::Lasting;
        closeDatabase(false);
        return o;
    }
    if ((rc = Schema::exec(m_db, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc);
    // A file without the store's mark (a new one, or one an older version wrote) gets it with its
    // table: the id the run knows, or a new one.
    if (found != 0) {
        if ((rc = Schema::exec(m_db, Schema::kSchema)) != SQLITE_OK) return fail(rc);
    } else {
        if (m_id == 0) m_id = Schema::newId();
        if ((rc = Schema::markedSchema(m_db, m_id)) != SQLITE_OK) return fail(rc);
    }
    if ((rc = sqlite3_prepare_v2(m_db, Schema::kSet, -1, &m_set, nullptr)) != SQLITE_OK) return fail(rc);
    if ((rc = sqlite3_prepare_v2(m_db, Schema::kRemove, -1, &m_remove, nullptr)) != SQLITE_OK) return fail(rc);
    if (m_vfs->syncFailed()) {
        o.detail = "cannot flush it";
        o.failure = Failure::Passing;
        closeDatabase(false);
    }
    return o;
}

VXPreferencesStore::Opened VXPreferencesStore::open(bool fresh) {
    const std::string log = m_path + "-wal";
    const bool logThere = VXPreferencesVfs::exists(log);
    struct stat st;
    const bool absent = VXPreferencesVfs::lstat(m_path, &st) != 0 && VXPreferencesFailure::ofErrno(errno) == Kind::Absent;
    Opened opened;
    opened.failure = m_moves->clearPaths(m_state == State::NotYetRead, &opened.detail);
    if (opened.failure == Failure::None) opened = openAndRead();
    // A new file that is no better is tried again later, as after any failure.
    if (fresh && VXPreferencesFailure::movesAside(opened.failure)) opened.failure = Failure::Passing;
    m_logMade = m_logMade || (!logThere && VXPreferencesVfs::exists(log));
    // Made by the launch: it holds no value of anyone's until the run saves to it.
    if (m_state == State::NotYetRead && absent && VXPreferencesVfs::exists(m_path)) m_fileMade = true;
    if (!m_db) dropEmptyLog();
    return opened;
}

void VXPreferencesStore::dropMadeFile() {
    // A launch that reads nothing leaves nothing behind: the file it made holds no value of anyone's.
    if (!m_fileMade) return;
    m_fileMade = false;
    for (const char* part : {"-wal", "-journal", ""}) {
        const std::string file = m_path + part;
        if (VXPreferencesVfs::exists(file)) VXPreferencesVfs::unlink(file);
    }
    m_logMade = false;
}

void VXPreferencesStore::dropEmptyLog() {
    // SQLite makes the log of a file it reads: one this run made and wrote nothing to goes again,
    // so that a run that writes nothing leaves no file.
    struct stat st;
    const std::string log = m_path + "-wal";
    if (m_logMade && VXPreferencesVfs::lstat(log, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) {
        VXPreferencesVfs::unlink(log);
    }
    m_logMade = false;
}

void VXPreferencesStore::connect(bool fresh) {
    const bool launch = m_state == State::NotYetRead;
    // Another run on the same folder: nothing there is touched, not even a move it cut short.
    std::string held;
    if (!holdFolder(&held)) {
        if (launch) {
            becomeInUse(held);
        } else if (m_trouble.what.empty()) {
            m_trouble.what = held;
        }
        return;
    }
    if (launch && storeUnreached()) return;
    if (launch && !settleReady()) return;
    struct stat st;
    const bool emptyFile = VXPreferencesVfs::lstat(m_path, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0 &&
                           !(VXPreferencesVfs::stat(m_path + "-wal", &st) == 0 && st.st_size > 0);
    Opened opened = open(fresh);
    // SQLite's lock held by a process that does not hold the folder (an older version, a tool):
    // in use all the same.
    if (launch && opened.failure == Failure::Busy) {
        becomeInUse("preferences database " + m_path + " is in use by another process (" + opened.detail + ")");
        return;
    }
    // Damage SQLite found (someone else's database, or the store in another layout): what it still
    // holds (SQLite's rows, else the page scan's) goes into a new file, and the switch keeps it aside.
    const bool damaged = VXPreferencesFailure::movesAside(opened.failure);
    auto keepDamaged = [&](Values rows, const std::string& missing) {
        Keeping keeping;
        keeping.keep = m_moves->keepStore(false);
        keeping.cause = "preferences database " + m_path + " cannot be used (" + opened.detail + ")";
        if (!missing.empty()) keeping.held = " (" + missing.substr(2) + ")";
        keepAside(std::move(rows), std::move(keeping));
    };
    if (damaged && (opened.read || !launch)) {
        keepDamaged(std::move(opened.rows), std::string());
        return;
    }
    m_denied = opened.failure == Failure::Lasting;
    if (opened.failure == Failure::None) {
        // Read whole: what it records it took values from is a fact, and the copies aside it names
        // are not read again.
        for (const Given& given : opened.given) addRecord(given, Record::Unsynced);
        const bool held = !opened.rows.empty();
        Taken taken;
        if (!adopt(std::move(opened.rows), &taken) && launch) {
            readNothing(std::string(), taken);
            return;
        }
        m_state = State::Read;
        m_fileMade = false;  // open and read: the run saves to it from now on
        if (emptyFile) VXLog("preferences database %s was an empty file: started anew", m_path.c_str());
        // A copy that gave nothing (random bytes, someone else's file) is said too: it is marked.
        if (taken.count > 0 && !held) {
            VXLog("preferences database %s held no values: %s read back from %s", m_path.c_str(),
                  valuesText(taken.count).c_str(), taken.sources.c_str());
        } else if (taken.count > 0) {
            VXLog("preferences database %s takes %s it lacked from %s, which it had not taken yet (for a key both "
                  "hold, its own value is kept)",
                  m_path.c_str(), valuesText(taken.count).c_str(), taken.sources.c_str());
        } else if (!taken.sources.empty()) {
            VXLog("preferences database %s %s %s: kept as it is, with \"%s\" added once this run saves, and never "
                  "read again",
                  m_path.c_str(), held ? "holds every value of" : "held no values, nor does", taken.sources.c_str(),
                  kRescued);
        }
        if (waiting()) save();
        settleGiven();
        return;
    }
    if (!launch) {
        // A retry: the values wait for the next one.
        if (m_trouble.what.empty()) m_trouble.what = opened.detail;
        return;
    }

    // The launch, with the file not open: what SQLite read of it, else what the page scan can.
    Values rows;
    Scan scan;
    if (opened.read) {
        rows = std::move(opened.rows);
    } else {
        scan = scanInto(m_path, &rows);
    }
    if (scan.failure == Failure::Lasting || scan.failure == Failure::Passing) {
        unreadStore(std::move(rows), &scan);
        return;
    }
    if (damaged) {
        keepDamaged(std::move(rows), scan.missing());
        return;
    }
    Taken taken;
    if (!adopt(std::move(rows), &taken)) {
        readNothing(std::string(), taken);
        return;
    }
    // A passing failure, or a file (or folder) this user may not write yet: the file is left as it
    // is, the run keeps its values in memory, and it is tried again until it opens.
    m_state = State::Read;
    m_trouble.what = opened.detail;
    m_trouble.said = true;
    if (opened.failure == Failure::Passing) {
        VXLog("cannot open preferences database %s (%s): keeping its %s in memory; changes are saved once it opens",
              m_path.c_str(), opened.detail.c_str(), valuesText(m_values.size()).c_str());
    } else if (!VXPreferencesVfs::exists(m_path)) {
        VXLog("preferences database %s cannot be written (%s): changes are kept in memory and saved once it may be "
              "written",
              m_path.c_str(), opened.detail.c_str());
    } else {
        VXLog("preferences database %s cannot be written (%s): keeping its %s in memory, the file as it is; changes "
              "are saved once it may be written",
              m_path.c_str(), opened.detail.c_str(), valuesText(m_values.size()).c_str());
    }
}

bool VXPreferencesStore::storeUnreached() {
    // The only file that may hold the player's values cannot be read: a run that wrote a store in
    // its place would save values the player never had over them. As for a data folder that cannot
    // be reached, nothing is written, the launch count included, and the next launch reads it.
    struct stat st;
    if (VXPreferencesVfs::lstat(m_path, &st) != 0 || !S_ISLNK(st.st_mode)) return false;
    const std::string where = unreachedLink(m_path);
    if (where.empty()) return false;
    m_unreached = true;
    // What the copies aside give, as a run that writes nothing plays on them (their counts untouched).
    std::vector<VXPreferencesMoves::Copy> copies;
    m_moves->unrescuedCopies(&copies);
    for (const VXPreferencesMoves::Copy& copy : copies) {
        if (copy.err == 0) scanInto(copy.path, &m_values);
    }
    m_trouble.what = "the store " + m_path + " cannot be reached (" + where + ")";
    VXLog("preferences: %s: this run %s and keeps its changes in memory only, writing nothing; the link is left as it "
          "is, and the next launch reads what it leads to",
          m_trouble.what.c_str(),
          m_values.empty() ? "starts without its saved values"
                           : ("plays on the " + valuesText(m_values.size()) + " its copies aside give").c_str());
    return true;
}

void VXPreferencesStore::unreadStore(Values rows, Scan* scan) {
    // Nothing is written on the strength of part of it: the run plays on every value its reads gave
    // (under a new copy's, when one was read first), until the bound gives the file up with them.
    int launches = 0;
    std::string note;
    if (unreadFile(m_path, false, &rows, scan, &launches, &note) == Verdict::GivenUp) {
        Keeping keeping = givenUp(m_moves->keepStore(true), "preferences database " + m_path + " cannot be read whole (" +
                                  scan->why, launches, rows.size(), *scan);
        keepAside(std::move(rows), std::move(keeping));
        return;
    }
    // ... and on what the copies aside give of the keys it lacks, as they would at a launch that reads it.
    playOnCopies(&rows);
    for (auto& row : rows) m_values.insert(std::move(row));
    const bool refused = scan->failure == Failure::Lasting;
    std::string why = scan->why;
    if (scan->refused) why = (scan->refusedFile == m_path ? "" : "its log ") + refusal(*scan);
    m_trouble.what = m_path + " cannot be read" + (refused ? ": " : " whole: ") + why;
    VXLog("cannot read preferences database %s (%s%s): this run %s and keeps its changes in memory only, writing "
          "nothing; the file is left as it is %s",
          m_path.c_str(), why.c_str(), scan->missing().c_str(),
          m_values.empty() ? "starts without its values"
                           : ("plays on the " + valuesText(m_values.size()) + " it could read").c_str(),
          waitWords(*scan, launches, note).c_str());
}

std::string VXPreferencesStore::waitWords(const Scan& scan, int launches, const std::string& note) {
    const bool ofFile = scan.fileFailed && scan.fileValues == 0 && scan.fileAlone == 0;
    std::string then;
    if (scan.failure == Failure::Lasting) {
        then = "until it may be read";
    } else if (!scan.gave()) {
        then = std::string("and read again at the next launch: no value ") + (ofFile ? "of it" : "of its log") +
               " could be read, and a " + (ofFile ? "file" : "log") + " of which nothing is read is never given up";
    } else if (launches == 0) {
        then = "and read again at the next launch";
    } else {
        then = "for the next " + launchesText(kCopyLaunches - launches) + ", then given up with what it still holds";
    }
    return then + (note.empty() ? "" : " (" + note + ")");
}

VXPreferencesStore::Verdict VXPreferencesStore::unreadFile(const std::string& path, bool alone, Values* rows, Scan* scan,
                                                           int* launches, std::string* note,
                                                           const std::function<bool()>& wholeNow) {
    *launches = 0;
    note->clear();
    // (A file the page scan read whole that SQLite could not is counted as one that failed to pass.)
    if ((scan->failure != Failure::Passing && scan->failure != Failure::None) || !scan->gave()) {
        m_moves->carry(path);
        return Verdict::Waits;
    }
    *launches = m_moves->countUnread(path, note);
    if (*launches < kCopyLaunches) return Verdict::Counted;
    if (wholeNow && wholeNow()) return Verdict::Whole;
    // Read once more, laid with every other read of the launch: what any of them returned is kept,
    // and each part none returned is read until it has failed as many reads as a give-up asks.
    // Read whole by now, the file has every value to give, and is given up all the same: a flaky
    // disk would hold the store back at every launch (a copy aside read whole so is taken as any
    // copy read whole: takeCopies).
    const std::string first = scan->why;
    Values all;
    m_vfs->readLacking(path, alone);
    *scan = scanInto(path, &all, alone);
    rows->swap(all);
    if (scan->refused) {
        // The re-read met a refusal: it waits, as any refusal does, and this launch is not counted.
        m_moves->uncount(path, false);
        *launches = 0;
        note->clear();
        return Verdict::Waits;
    }
    if (scan->why.empty()) scan->why = first;
    return Verdict::GivenUp;
}

VXPreferencesStore::Keeping VXPreferencesStore::givenUp(VXPreferencesMoves::Keep keep, const std::string& what,
                                                        int launches, size_t values, const Scan& scan) {
    // One shape for every file given up: what it is and why, the launches counted, what it still held.
    Keeping k;
    k.kind = Keeping::GivenUp;
    k.cause = what + (launches > 0 ? ", at " + std::to_string(launches) + " launches in a row)" : ")");
    k.held = valuesText(values) + scan.missing();
    if (launches > 0) k.counted = keep.path;
    k.keep = std::move(keep);
    return k;
}

std::string VXPreferencesStore::refusal(const Scan& scan) {
    // Who may give it back, beside what the system said.
    const std::string denied = VXPreferencesFailure::refused(scan.refusedFile, scan.refused);
    if (denied.empty()) return scan.why;
    const bool said = scan.err == 0 || denied.find(std::strerror(scan.err)) != std::string::npos;
    return denied + (said ? "" : "; " + scan.why);
}

void VXPreferencesStore::keepAside(Values rows, Keeping keeping) {
    keeping.launch = m_state == State::NotYetRead;
    if (keeping.launch) {
        Taken taken;
        if (!adopt(std::move(rows), &taken)) {
            readNothing(keeping.cause, taken);
            return;
        }
        if (!taken.sources.empty()) keeping.sources = ", " + taken.sources;
        m_state = State::Read;
    }
    // Every value goes into the new file, whole; nothing is appended to the old one meanwhile.
    for (const auto& entry : m_values) m_waiting.insert(entry.first);
    closeDatabase(false);
    m_keep.push_back(std::move(keeping));
    m_rewrite = true;
}

VXPreferencesStore::ReadyCopy VXPreferencesStore::formOf(const std::string& path, uint32_t* id, std::string* why,
                                                           std::vector<Given>* given) {
    *id = 0;
    if (given) given->clear();
    // Read-only and "immutable": SQLite takes no lock and neither looks for, makes nor rolls a
    // journal or log beside it. Through the store's VFS, which opens nothing but a regular file.
    std::string uri = path[0] == '/' ? "file://" : "file:";
    for (char c : path) {
        char escaped[4];
        std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
        uri += c == '%' || c == '?' || c == '#' ? std::string(escaped) : std::string(1, c);
    }
    uri += "?immutable=1";
    m_vfs->reset();
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, m_vfs->name());
    std::string check, table, mark, version, layout;
    bool foreign = false, other = false;
    if (rc == SQLITE_OK) rc = Schema::exec(db, "PRAGMA quick_check", &check);
    if (rc == SQLITE_OK && check == "ok") rc = Schema::layoutOf(db, &foreign, &other, &layout);
    if (rc == SQLITE_OK && check == "ok") rc = Schema::exec(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", &table);
    if (rc == SQLITE_OK && check == "ok") rc = Schema::exec(db, "PRAGMA application_id", &mark);
    if (rc == SQLITE_OK && check == "ok") rc = Schema::exec(db, "PRAGMA user_version", &version);
    if (rc == SQLITE_OK && check == "ok" && given) rc = Schema::readGiven(db, given);
    std::string failed;
    // A check that a failed read ended is no verdict on the file.
    const Failure failure = failureOf(db, rc == SQLITE_OK && check != "ok" && m_vfs->readFailed() ? SQLITE_CORRUPT : rc, &failed);
    const int err = db ? sqlite3_system_errno(db) : 0;
    sqlite3_close_v2(db);
    if (failure == Failure::Lasting) {
        *why = VXPreferencesFailure::refused(path, err);
        if (why->empty()) *why = failed;
        return ReadyCopy::Unreadable;
    }
    if (failure != Failure::None && failure != Failure::Damage) {
        *why = failed;
        return ReadyCopy::Unknown;
    }
    if (failure != Failure::None) {
        *why = failed;
    } else if (check != "ok") {
        *why = Schema::oneLine("integrity check: " + check);
    } else if (foreign || other) {
        *why = layout;
    } else if (table.empty()) {
        *why = "a database without the preferences table";
    } else {
        *id = mark == std::to_string(Schema::kMark) ? static_cast<uint32_t>(std::strtoul(version.c_str(), nullptr, 10)) : 0;
        return ReadyCopy::Own;
    }
    return ReadyCopy::Stray;
}

VXPreferencesStore::ReadyCopy VXPreferencesStore::judgeReadyCopy(std::string* why, bool* byForm) {
    const std::string ready = m_moves->ready();
    struct stat st;
    *byForm = false;
    if (VXPreferencesVfs::lstat(ready, &st) != 0) {
        const int err = errno;
        const Kind kind = VXPreferencesFailure::ofErrno(err);
        if (kind == Kind::Absent) return ReadyCopy::None;
        *why = "cannot look at it: " + std::string(std::strerror(err));
        return kind == Kind::Lasting ? ReadyCopy::Unreadable : ReadyCopy::Unknown;
    }
    if (!S_ISREG(st.st_mode)) return ReadyCopy::None;
    if (st.st_size == 0 || static_cast<uint64_t>(st.st_size) > VXPreferencesRescue::kMaxFileSize) {
        *why = st.st_size == 0 ? std::string("it is empty")
                               : "it is larger than any store, " + std::to_string(VXPreferencesRescue::kMaxFileSize) + " bytes";
        return ReadyCopy::Stray;
    }
    uint32_t copyId = 0;
    std::vector<Given> given;
    const ReadyCopy form = formOf(ready, &copyId, why, &given);
    m_readyMarked = false;
    if (form == ReadyCopy::Stray) return form;
    const bool told = form == ReadyCopy::Own;
    if (!told) {
        // Not read whole: its first page, where a read returned it, still tells whose it is. Its
        // other pages, whatever they do, do not make it the store's.
        std::string header;
        if (!headerRead(ready, &header)) return form;
        if (header.compare(0, 16, std::string("SQLite format 3\0", 16)) != 0) {
            *why = "its first page is no database's";
            return ReadyCopy::Stray;
        }
        copyId = Schema::idIn(header);
    }
    // The store's mark as its file and log hold it on the disk, read as bytes: SQLite opens
    // neither before the switch. Anything but a regular file there holds no mark.
    uint32_t storeId = 0;
    std::string unread, denied;
    if (VXPreferencesVfs::lstat(m_path, &st) == 0) {
        if (S_ISREG(st.st_mode)) storeId = Schema::markOnDisk(m_vfs.get(), m_path, &unread, &denied);
    } else if (VXPreferencesFailure::ofErrno(errno) != Kind::Absent) {
        unread = m_path + ": cannot look at it: " + std::strerror(errno);
    }
    if (!denied.empty()) {
        *why = denied;
        return ReadyCopy::Unreadable;
    }
    // A store that is there but whose mark could not be read: the copy goes by its form alone, and
    // the store is kept aside, never replaced unread.
    *byForm = storeId == 0 && !unread.empty();
    // A store with its mark on the disk takes only a copy with the same. One without (an older
    // version's that no run of this one has saved to yet, or a new one whose first commit, which
    // carries it, is gone with the log a switch removes first) is judged by the copy's form: the
    // copy may hold saved values its file no longer does.
    // A switch that could not read the store's mark gave its copy a new id, and recorded in it the
    // store's file it replaces: only a copy read whole that records this very file as replaced is
    // that copy (another store's may record it as a copy it took values from).
    bool replaces = false;
    if (storeId != 0 && copyId != storeId && told && VXPreferencesVfs::lstat(m_path, &st) == 0) {
        for (const Given& g : given) replaces = replaces || (g.outcome == Given::Replaced && g.sameInode(st));
    }
    if (storeId != 0 && copyId != storeId && !replaces) {
        *why = copyId == 0 ? "it carries no mark, and the store does" : "it is another store's: its mark is not this store's";
        return ReadyCopy::Stray;
    }
    if (!told) {
        m_readyMarked = storeId != 0;
        return form;
    }
    if (*byForm) *why = unread;
    if (copyId != 0) m_id = copyId;
    return ReadyCopy::Own;
}

bool VXPreferencesStore::headerRead(const std::string& path, std::string* header) {
    std::string bytes(100, '\0');
    {
        VXPreferencesVfs::Reader file(m_vfs.get(), path);
        if (file.isOpen() && file.size() >= 100 && file.read(0, bytes.size(), &bytes[0])) {
            header->swap(bytes);
            return true;
        }
    }
    // ... or another read of the launch did.
    const VXPreferencesRecord::File* seen = m_vfs->record().find(path);
    if (!seen || seen->readUpTo() < 100 || seen->bytes.size() < 100) return false;
    *header = seen->bytes.substr(0, 100);
    return true;
}

bool VXPreferencesStore::setReadyAside(const std::string& why) {
    // Set aside or not, it never replaces the store: names a switch cut short gave the store's file
    // are no copies of it.
    m_linksLeft = !m_moves->dropStoreLinks();
    const std::string ready = m_moves->ready();
    std::string aside;
    if (!m_moves->setAside(ready, &aside)) {
        const int err = errno;
        if (m_strayReady.empty()) {
            VXLog("preferences: %s is not a copy of %s the store wrote (%s) and cannot be set aside (%s): it is left "
                  "where it is and never laid over the store, which is kept as it is with its log",
                  ready.c_str(), m_path.c_str(), why.c_str(), std::strerror(err));
        }
        m_strayReady = why;
        errno = err;
        return false;
    }
    m_strayReady.clear();
    VXLog("preferences: %s is not a copy of %s the store wrote (%s): set aside to %s, where it stays; the store is "
          "kept as it is with its log",
          ready.c_str(), m_path.c_str(), why.c_str(), aside.c_str());
    return true;
}

bool VXPreferencesStore::settleReady() {
    std::string why;
    bool byForm = false;
    ReadyCopy copy = judgeReadyCopy(&why, &byForm);
    for (bool last = false; copy == ReadyCopy::Unknown || copy == ReadyCopy::Unreadable; last = true) {
        const Untold untold = readyUntold(copy, why, last);
        if (untold == Untold::Plays) return false;
        if (untold == Untold::GivenUp) break;
        // Read whole at the bound: judged as any copy is.
        copy = judgeReadyCopy(&why, &byForm);
    }
    if (copy == ReadyCopy::Stray) setReadyAside(why);
    m_linksLeft = !m_moves->finishAtLaunch() || m_linksLeft;
    if (copy != ReadyCopy::Own) return true;
    // The store's own whole copy takes the store's place. Judged by its form alone, it may be
    // another's: a store it replaces that holds anything is kept aside.
    const std::string ready = m_moves->ready();
    struct stat st;
    const bool holds = byForm && (VXPreferencesVfs::lstat(m_path, &st) == 0 ? st.st_size > 0 : VXPreferencesVfs::exists(m_path));
    Keeping judged;
    judged.kind = Keeping::Judged;
    judged.keep = m_moves->keepStore(false);
    judged.cause = "preferences: the store's mark cannot be read (" + why + "): " + ready +
                   " is judged as beside a damaged store, by its form alone";
    judged.launch = true;
    std::vector<VXPreferencesMoves::Keep> keep;
    if (holds) keep.push_back(judged.keep);
    std::string failed;
    const VXPreferencesMoves::Switch done = m_moves->replaceStore(VXPreferencesMoves::Writer(), &keep, &failed);
    failed = inFolder(failed);
    if (byForm && !holds) VXLog("%s", judged.cause.c_str());
    if (holds) {
        judged.keep = keep[0];
        if (judged.keep.kept) VXLog("%s", keptLine(judged, done, failed).c_str());
    }
    if (done == VXPreferencesMoves::Switch::Done || done == VXPreferencesMoves::Switch::Unflushed) {
        VXLog("preferences: the store's new copy, %s, is now the store", ready.c_str());
        // A power cut may still bring the old one back: as after any failed flush of the folder,
        // nothing is appended before a new file is on the disk.
        m_rewrite = done == VXPreferencesMoves::Switch::Unflushed;
        if (m_rewrite) m_trouble.what = "the store's new copy is in its place, but " + failed;
        return true;
    }
    // A store that could not be kept aside is kept by the retries of the switch; said below.
    judged.said = true;
    if (holds && !judged.keep.kept) m_keep.push_back(judged);
    // The ready copy holds the newest whole values; the old file and its log are older, and the
    // next launch that can puts the ready copy in place: anything written to them would be undone.
    // So the run reads the ready copy and writes nothing until the switch is done (its retries
    // write a new ready copy from memory and switch it in, as after any failed flush).
    Values rows;
    const Scan scan = scanInto(ready, &rows, true);
    if (scan.failure != Failure::None) {
        m_keep.clear();
        m_trouble.what = "the store's new copy, " + ready + ", cannot be read: " + scan.why;
        VXLog("preferences: the store's new copy, %s, cannot be put in place (%s) nor read (%s): this "
              "run starts without its values and keeps its changes in memory only; the files are left as they are "
              "for the next launch",
              ready.c_str(), failed.c_str(), scan.why.c_str());
        return false;
    }
    Taken taken;
    if (!adopt(std::move(rows), &taken)) {
        m_keep.clear();
        readNothing(std::string(), taken);
        return false;
    }
    m_state = State::Read;
    m_rewrite = true;
    m_readyWhole = true;
    m_trouble.what = "the store's new copy, " + ready + ", cannot be put in place: " + failed;
    m_trouble.said = true;
    VXLog("preferences: the store's new copy, %s, holds the newest values but cannot be put in place "
          "of %s (%s): its %s are read from it, nothing is written to the old file, and changes wait in memory until "
          "it is in place",
          ready.c_str(), m_path.c_str(), failed.c_str(), valuesText(m_values.size()).c_str());
    return false;
}

VXPreferencesStore::Untold VXPreferencesStore::readyUntold(ReadyCopy copy, const std::string& why, bool last) {
    // Nothing is written on a guess: the run plays on what it can read, the copy's values first,
    // then the store's for the keys it lacks (read as bytes: SQLite opens neither).
    const std::string ready = m_moves->ready();
    Values rows;
    Scan scan = scanInto(ready, &rows, true);
    int launches = 0;
    std::string note;
    // A copy or a store mark this user may not read waits, as any refusal does.
    if (copy == ReadyCopy::Unreadable) m_moves->carry(ready);
    const Verdict verdict = copy == ReadyCopy::Unreadable ? Verdict::Waits
                            : unreadFile(ready, true, &rows, &scan, &launches, &note, [&] {
                                  // Read whole now, it is judged as any copy is.
                                  uint32_t id = 0;
                                  std::string again;
                                  return !last && formOf(ready, &id, &again) == ReadyCopy::Own;
                              });
    const bool lasting = copy == ReadyCopy::Unreadable || scan.failure == Failure::Lasting;
    const std::string untold = m_readyMarked ? ready + " carries the store's mark but cannot be read whole (" + why
                                             : "whether " + ready + " is the store's own new copy cannot be told (" + why;
    if (verdict == Verdict::Whole) return Untold::Again;
    if (verdict == Verdict::GivenUp) {
        // Given up with what every read of the launch gave, once the store is read: its values go
        // into the store over the store's own, by the switch that keeps it aside. A copy whose mark
        // could not be read may be another store's: the store is kept aside first, when it holds
        // anything, so that no value the player saved is lost with it.
        struct stat st;
        if (!m_readyMarked && VXPreferencesVfs::lstat(m_path, &st) == 0 && st.st_size > 0) {
            Keeping store;
            store.kind = Keeping::Judged;
            store.keep = m_moves->keepStore(false);
            store.cause = "preferences: " + ready + ", whose mark cannot be read, is given up over the store's values";
            store.launch = true;
            m_keep.push_back(std::move(store));
        }
        m_keep.push_back(givenUp(m_moves->keepReady(), "preferences: " + untold, launches, rows.size(), scan));
        m_keep.back().launch = true;
        for (auto& row : rows) m_waiting.insert(row.first);
        m_values.swap(rows);
        m_rewrite = true;
        return Untold::GivenUp;
    }
    const size_t own = rows.size();
    scanInto(m_path, &rows);  // keys already there are kept
    const size_t withStore = rows.size();
    playOnCopies(&rows);
    const bool aside = rows.size() > withStore;
    m_values.swap(rows);
    m_trouble.what = untold + ")";
    // The store's mark may be the file refused.
    const std::string then = lasting ? std::string("until the file named may be read") : waitWords(scan, launches, note);
    VXLog("preferences: %s%s%s): this run %s, keeps its changes in memory only and writes nothing; the files are left as "
          "they are %s",
          untold.c_str(), scan.missing().c_str(), lasting ? "" : ", which may pass",
          m_values.empty() ? "starts without its values"
                           : ("plays on the " + valuesText(m_values.size()) + " it could read (the copy's " +
                              std::to_string(own) + ", then the store's" + (aside ? " and its copies aside's)" : ")"))
                                 .c_str(),
          then.c_str());
    return Untold::Plays;
}

void VXPreferencesStore::readNothing(const std::string& cause, const Taken& taken) {
    // What the store held before the copy gave its values is not known, so nothing may be written
    // over it: the run plays on what its reads gave, and the next launch reads the copy again. Only
    // for a few launches: then the copy is given up with what its reads gave.
    closeDatabase(false);
    dropMadeFile();
    m_waiting.clear();
    m_given.clear();
    m_keep.clear();
    m_records.erase(std::remove_if(m_records.begin(), m_records.end(),
                                   [](const Record& r) { return r.state == Record::Waiting; }),
                    m_records.end());
    m_rewrite = false;
    m_state = State::NotYetRead;
    m_trouble.what = taken.unread + " cannot be read: " + taken.why;
    VXLog("%s%s holds no values, and %s cannot be read (%s%s%s): this run %s and keeps its changes in memory only, "
          "writing nothing; it is left as it is %s",
          cause.empty() ? "" : (cause + "; the file").c_str(), cause.empty() ? ("preferences database " + m_path).c_str() : "",
          taken.unread.c_str(), taken.why.c_str(), taken.scan.missing().c_str(),
          taken.scan.failure == Failure::Lasting ? "" : ", which may pass",
          m_values.empty() ? "starts without its values"
                           : ("plays on the " + valuesText(m_values.size()) + " it could read").c_str(),
          waitWords(taken.scan, taken.launches, taken.note).c_str());
}

bool VXPreferencesStore::adopt(Values rows, Taken* taken) {
    const bool empty = rows.empty();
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
    // The copies aside are seen to once, at the launch; a retry within the run found them so.
    return m_state != State::NotYetRead || takeCopies(taken, empty);
}

void VXPreferencesStore::addRecord(const Given& given, Record::State state) {
    for (Record& r : m_records) {
        if (r.given.dev == given.dev && r.given.ino == given.ino && r.given.size == given.size &&
            r.given.mtime == given.mtime && r.given.outcome == given.outcome) {
            return;
        }
    }
    m_records.push_back(Record{given, state});
}

bool VXPreferencesStore::records(Record::State state) const {
    for (const Record& r : m_records) {
        if (r.state == state) return true;
    }
    return false;
}

const VXPreferencesStore::Given* VXPreferencesStore::recorded(const struct stat& st) const {
    for (const Record& r : m_records) {
        if (r.given.is(st)) return &r.given;
    }
    return nullptr;
}

void VXPreferencesStore::playOnCopies(Values* rows) {
    std::vector<VXPreferencesMoves::Copy> copies;
    m_moves->unrescuedCopies(&copies);
    for (const VXPreferencesMoves::Copy& copy : copies) {
        // A copy that cannot be read whole keeps its count: this launch does not count it.
        if (copy.err != 0 || scanInto(copy.path, rows).failure != Failure::None) m_moves->carry(copy.path);
    }
}

bool VXPreferencesStore::takeCopies(Taken* taken, bool storeEmpty) {
    std::vector<VXPreferencesMoves::Copy> copies;
    if (!m_moves->unrescuedCopies(&copies)) {
        const int err = errno;
        const std::string folder = VXPreferencesVfs::folderOf(m_path);
        // No folder holds no copy; and a store that holds values saves: the copies are seen to at
        // the first launch that can list them.
        if (VXPreferencesFailure::ofErrno(err) == Kind::Absent || !storeEmpty) return true;
        // Copies that cannot be listed may hold the values: nothing is saved over them.
        taken->unread = "the copies aside in " + folder;
        taken->why = std::string("cannot list them: ") + std::strerror(err);
        if (VXPreferencesFailure::isRefusal(err)) {
            // The system's say, not the disk's: it waits, uncounted, until it may be listed.
            const std::string denied = VXPreferencesFailure::refused(folder, err);
            if (!denied.empty()) taken->why = "cannot list them: " + denied;
            taken->scan.failure = Failure::Lasting;
            m_moves->carry(folder);
            return false;
        }
        // Only for so many launches.
        taken->launches = m_moves->countUnread(folder, &taken->note);
        if (taken->launches < kCopyLaunches) return false;
        m_moves->uncount(folder);
        VXLog("preferences: the copies aside in %s cannot be listed (%s, at %d launches in a row): the store saves "
              "without them",
              folder.c_str(), taken->why.c_str(), kCopyLaunches);
    }
    bool blocked = false;
    for (const VXPreferencesMoves::Copy& copy : copies) {
        struct stat st;
        const bool known = copy.err == 0 && VXPreferencesVfs::lstat(copy.path, &st) == 0;
        // A copy the store records as given is not read again: its values are the store's.
        const Given* given = known ? recorded(st) : nullptr;
        if (given && given->outcome != Given::Replaced) {
            m_given[copy.path] = Marking{*given, true};
            continue;
        }
        Values rows;
        Scan scan;
        if (copy.err != 0) {
            scan.failure = VXPreferencesFailure::ofErrno(copy.err);
            scan.failed = copy.path;
            scan.why = "cannot look at it: " + std::string(std::strerror(copy.err));
            scan.err = copy.err;
            if (VXPreferencesFailure::isRefusal(copy.err)) {
                scan.refused = copy.err;
                scan.refusedFile = copy.path;
            }
        } else {
            scan = scanInto(copy.path, &rows);
        }
        if (scan.failure == Failure::Absent) continue;
        if (scan.failure != Failure::None) {
            // A copy never holds a store with values hostage: one that cannot be read for good (too
            // large, not a regular file) is given up at once, one that fails for a reason that may
            // pass as the store would be, with what its reads gave; by the switch, which saves them
            // first. Meanwhile the run plays on what its reads gave.
            int launches = 0;
            std::string note;
            const bool forGood = scan.failure == Failure::Lasting && !scan.refused;
            const bool givenUpNow = forGood || unreadFile(copy.path, false, &rows, &scan, &launches, &note) == Verdict::GivenUp;
            if (givenUpNow && scan.failure == Failure::None) {
                // The give-up's re-read read it whole: it gave every value, as any copy read whole does.
                m_moves->uncount(copy.path);
            } else if (givenUpNow) {
                m_keep.push_back(givenUp(m_moves->keepCopy(copy.path),
                                         "preferences copy " + copy.path + " cannot be read (" + scan.why, launches,
                                         rows.size(), scan));
                m_keep.back().launch = true;
                m_rewrite = true;
            } else {
                // Who may give it back, else what the system said.
                const std::string denied = VXPreferencesFailure::refused(scan.refusedFile, scan.refused);
                const std::string why = scan.refused && !denied.empty() ? denied : scan.why;
                if (storeEmpty && !blocked) {
                    // It may be the player's saved game: nothing is written until it gives its values.
                    blocked = true;
                    taken->unread = "the copy aside " + copy.path;
                    taken->why = why;
                    taken->scan = scan;
                    taken->launches = launches;
                    taken->note = note;
                } else if (!storeEmpty) {
                    size_t lacked = 0;
                    for (const auto& row : rows) lacked += m_values.count(row.first) || m_waiting.count(row.first) ? 0 : 1;
                    VXLog("preferences copy %s cannot be read whole (%s%s%s): the store takes the %s it lacked of the "
                          "%zu it could read, and the copy is left as it is %s",
                          copy.path.c_str(), why.c_str(), scan.missing().c_str(),
                          scan.failure == Failure::Lasting ? "" : ", which may pass", valuesText(lacked).c_str(),
                          rows.size(), waitWords(scan, launches, note).c_str());
                }
            }
        }
        if (scan.failure == Failure::None) {
            // Read whole: recorded with its values, in their transaction.
            if (known) {
                const Given gave = Given::of(copy.path, st, Given::Gave);
                addRecord(gave, Record::Waiting);
                m_given[copy.path] = Marking{gave, false};
            }
            taken->sources += (taken->sources.empty() ? "" : ", ") + copy.path;
        }
        for (auto& row : rows) {
            if (m_values.count(row.first) || m_waiting.count(row.first)) continue;
            m_waiting.insert(row.first);
            m_values.insert(std::move(row));
            if (scan.failure == Failure::None) ++taken->count;
        }
    }
    return !blocked;
}

void VXPreferencesStore::settleGiven() {
    if (m_given.empty() || waiting() || !m_db) return;
    // A record read back may be only in the page cache (a killed run's): flushed before a copy's
    // mark says its values are safe elsewhere.
    if (unsynced()) {
        sync();
        return;
    }
    markCopiesGiven();
}

std::map<std::string, std::string> VXPreferencesStore::markCopiesGiven() {
    // Their values are on the disk in the file, as its records say: they are never read again, and
    // never deleted.
    std::map<std::string, std::string> renamed;
    for (const auto& entry : m_given) {
        const std::string& copy = entry.first;
        const Given& given = entry.second.given;
        struct stat st;
        // Only the file recorded: anything put under its name since is a copy to read.
        if (VXPreferencesVfs::lstat(copy, &st) != 0 || !given.is(st)) continue;
        const bool givenUp = given.outcome == Given::GivenUp;
        std::string target, why;
        if (!m_moves->markCopy(copy, givenUp, &target, &why)) {
            VXLog("preferences copy %s %s %s but cannot be renamed %s (%s): the store's record of it renames it at a "
                  "later launch",
                  copy.c_str(), givenUp ? "was given up with what its reads gave, which are in" : "gave its values to",
                  m_path.c_str(), target.c_str(), why.c_str());
            continue;
        }
        renamed[copy] = target;
        if (!entry.second.earlier) continue;
        // A mark an earlier launch's kill or power cut undid, finished as that launch would have.
        if (givenUp) {
            VXLog("preferences copy %s was given up at an earlier launch, with what its reads gave, which %s holds: "
                  "kept as %s and never read again: copy it elsewhere and have the disk checked, as it may still give "
                  "the rest",
                  copy.c_str(), m_path.c_str(), target.c_str());
        } else {
            VXLog("preferences copy %s gave its values to %s at an earlier launch, which recorded them: renamed %s, "
                  "and never read again",
                  copy.c_str(), m_path.c_str(), target.c_str());
        }
    }
    m_given.clear();
    return renamed;
}

std::string VXPreferencesStore::Scan::missing() const {
    // A page that read may hold a value that did not, whatever failed.
    if (failure != Failure::Passing && failure != Failure::Lasting && lostPages == 0) return std::string();
    std::string text;
    if (lostPages > 0) text = "the values on " + std::to_string(lostPages) + (lostPages == 1 ? " page" : " pages") + " of it";
    if (logCut) text += (text.empty() ? "" : ", and ") + std::string("any in its log past the part that failed");
    return text.empty() ? text : "; " + text + " could not be read";
}

VXPreferencesStore::Failure VXPreferencesStore::readFailure(const std::string& path, int err) const {
    const VXPreferencesRecord::File* seen = m_vfs->record().find(path);
    if (seen && (seen->refused() || seen->lasting)) return Failure::Lasting;
    if (seen && seen->passing) return Failure::Passing;
    const Failure kind = VXPreferencesFailure::ofErrno(err);
    return kind == Failure::None || kind == Failure::Absent ? Failure::Passing : kind;
}

VXPreferencesStore::Scan VXPreferencesStore::scanInto(const std::string& path, Values* into, bool alone) {
    Scan scan;
    scan.failed = path;
    std::string file = path;
    struct stat st;
    // A link moved aside: the file it leads to, with that file's log beside it. (One that cannot be
    // looked at is opened as it is, and a link is refused there.)
    if (VXPreferencesVfs::lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
        char* real = ::realpath(path.c_str(), nullptr);
        if (!real) {
            scan.err = errno;
            scan.failure = VXPreferencesFailure::ofErrno(scan.err);
            if (VXPreferencesFailure::isRefusal(scan.err)) {
                scan.refused = scan.err;
                scan.refusedFile = path;
            }
            scan.why = std::strerror(scan.err);
            // A link that leads nowhere (a save on a disk not mounted) is no copy out of the way but
            // one out of reach: its values may be back at the next launch.
            if (scan.failure == Failure::Absent) {
                scan.failure = Failure::Passing;
                scan.why = unreachedLink(path);
            }
            scan.fileFailed = true;
            return scan;
        }
        file = real;
        std::free(real);
    }
    const std::string log = file + "-wal";
    // A refusal at any read or open of the launch, whenever it came, is the system's say: it waits.
    auto refusals = [&]() {
        for (const std::string& part : {file, log}) {
            const VXPreferencesRecord::File* seen = m_vfs->record().find(part);
            if (!seen || !seen->refused() || scan.refused) continue;
            scan.refused = seen->refusal;
            scan.refusedFile = part == file ? path : path + "-wal";
            scan.failure = Failure::Lasting;
        }
        return scan;
    };
    // What every read of the launch returned of each: this pass's laid with the others'.
    VXPreferencesVfs::Image db, wal;
    if (!m_vfs->readImage(file, VXPreferencesRescue::kMaxFileSize, false, &db)) {
        scan.err = db.err;
        scan.failure = VXPreferencesFailure::ofErrno(db.err);
        if (scan.failure != Failure::Absent) scan.failure = readFailure(file, db.err);
        scan.why = db.error;
        scan.fileFailed = true;
        return refusals();
    }
    if (!alone && !m_vfs->readImage(log, VXPreferencesRescue::kMaxFileSize, true, &wal)) {
        // Pages without the commits of a log that is there are older values: the run plays on them
        // until the log is read, or given up with them.
        if (VXPreferencesFailure::ofErrno(wal.err) != Failure::Absent) {
            scan.failure = readFailure(log, wal.err);
            scan.failed = log;
            scan.why = "its log: " + wal.error;
            scan.err = wal.err;
            scan.logCut = true;
        }
        wal = VXPreferencesVfs::Image();
    } else if (!alone && !wal.whole()) {
        scan.failure = readFailure(log, wal.err);
        scan.failed = log;
        scan.why = "its log: " + wal.error;
        scan.err = wal.err;
        scan.logCut = true;
    }
    if (!db.whole()) {
        // The file's own failure decides, but a refusal of its log still lasts.
        const Failure kind = readFailure(file, db.err);
        if (scan.failure != Failure::Lasting || kind == Failure::Lasting) {
            scan.failure = kind;
            scan.failed = file;
            scan.why = db.error;
            scan.err = db.err;
        }
        scan.fileFailed = true;
    }
    auto take = [&](std::vector<VXPreferencesRescue::Row> rows) {
        for (auto& row : rows) {
            if (into->count(row.key)) continue;
            ++(row.inLog ? scan.logValues : scan.fileValues);
            Value v;
            v.isText = row.isText;
            v.integer = row.integer;
            v.text = std::move(row.text);
            into->emplace(std::move(row.key), std::move(v));
        }
    };
    take(VXPreferencesRescue::scan(db.bytes, wal.bytes, db.holes, &scan.lostPages));
    if (!wal.bytes.empty() && (scan.logCut || (scan.fileFailed && scan.fileValues == 0))) {
        std::vector<VXPreferencesRescue::Row> own = VXPreferencesRescue::scan(db.bytes, std::string(), db.holes);
        const size_t ownRows = own.size();
        // A log read only up to a part that failed may stop at a commit older than what a
        // checkpoint already put in the file itself (one whose log was never emptied): the file's
        // own pages give what that older state lacks.
        if (scan.logCut) take(std::move(own));
        // A file whose pages that read hold only what its log holds newer copies of gave its
        // values all the same: what it lost is what the pages that failed held, not the file.
        if (scan.fileFailed && scan.fileValues == 0) scan.fileAlone = ownRows;
    }
    return refusals();
}

void VXPreferencesStore::closeDatabase(bool checkpoint) {
    sqlite3_finalize(m_set);
    m_set = nullptr;
    sqlite3_finalize(m_remove);
    m_remove = nullptr;
    // Without a checkpoint the log stays as it is on the disk, for the next open to read.
    if (m_db && !checkpoint) sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

bool VXPreferencesStore::readRow(sqlite3_stmt* stmt, std::string* key, Value* value) {
    const char* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    if (!name) return false;
    key->assign(name, sqlite3_column_bytes(stmt, 0));
    switch (sqlite3_column_type(stmt, 1)) {
        case SQLITE_NULL:
            return false;
        case SQLITE_INTEGER:
        case SQLITE_FLOAT:
            value->integer = sqlite3_column_int64(stmt, 1);
            return true;
        default: {
            const unsigned char* text = sqlite3_column_text(stmt, 1);
            value->isText = true;
            if (text) value->text.assign(reinterpret_cast<const char*>(text), sqlite3_column_bytes(stmt, 1));
            return true;
        }
    }
}

int VXPreferencesStore::stepRow(sqlite3_stmt* stmt, const std::string& key, const Value* value) {
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (value && value->isText) {
        sqlite3_bind_text(stmt, 2, value->text.data(), static_cast<int>(value->text.size()), SQLITE_STATIC);
    } else if (value) {
        sqlite3_bind_int64(stmt, 2, value->integer);
    }
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc;
}

bool VXPreferencesStore::writeRow(const std::string& key) {
    auto it = m_values.find(key);
    if (it == m_values.end()) return stepRow(m_remove, key, nullptr) == SQLITE_DONE;
    return stepRow(m_set, key, &it->second) == SQLITE_DONE;
}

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
    // The pages a failed flush dropped still read back, and a later flush succeeds without them:
    // anything appended to this log would stand behind a hole.
    if (flushFailed) m_rewrite = true;
    // The connection is not trusted with the next write either: opened afresh at the next burst,
    // without a checkpoint now, as the log may no longer hold what this connection thinks it does.
    if (m_db && !sqlite3_get_autocommit(m_db)) Schema::exec(m_db, "ROLLBACK");
    closeDatabase(false);
}

bool VXPreferencesStore::save() {
    if (!m_db || m_rewrite) return false;
    if (!waiting()) return true;
    // Every waiting value in one commit, with the records of the files they came from: the file
    // never holds a later change without an earlier one, nor a record without its values.
    const std::vector<std::string> keys(m_waiting.begin(), m_waiting.end());
    std::vector<Given> given;
    for (const Record& r : m_records) {
        if (r.state == Record::Waiting) given.push_back(r.given);
    }
    const bool many = keys.size() + given.size() > 1;
    bool ok = !many || Schema::exec(m_db, "BEGIN") == SQLITE_OK;
    for (size_t i = 0; ok && i < keys.size(); ++i) ok = writeRow(keys[i]);
    if (ok) ok = Schema::writeGiven(m_db, given) == SQLITE_OK;
    if (ok && many) ok = Schema::exec(m_db, "COMMIT") == SQLITE_OK;
    // A flush of SQLite's own (a checkpoint's) that failed leaves the log in doubt as well.
    if (!ok || m_vfs->syncFailed()) {
        distrust(ok || m_vfs->folderFlushErrno() ? flushFailure() : Schema::failureText(m_db, sqlite3_extended_errcode(m_db)),
                 m_vfs->syncFailed());
        return false;
    }
    m_unsynced.insert(keys.begin(), keys.end());
    m_waiting.clear();
    for (Record& r : m_records) {
        if (r.state == Record::Waiting) r.state = Record::Unsynced;
    }
    return true;
}

std::string VXPreferencesStore::flushFailure() const {
    const int err = m_vfs->folderFlushErrno();
    if (err) return "cannot flush the data folder for its log: " + std::string(std::strerror(err));
    return std::string("cannot flush: ") + sqlite3_errstr(SQLITE_IOERR_FSYNC);
}

bool VXPreferencesStore::sync() {
    if (!m_db) return false;
    // The commits are in the log already: syncing it (through the VFS, which flushes the folder
    // first, the first time, so that the log's name stays too) puts them on the disk.
    sqlite3_file* log = nullptr;
    int rc = sqlite3_file_control(m_db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log);
    if (rc == SQLITE_OK && log && log->pMethods) rc = log->pMethods->xSync(log, SQLITE_SYNC_NORMAL);
    if (rc != SQLITE_OK || m_vfs->syncFailed()) {
        distrust(flushFailure(), true);
        return false;
    }
    m_unsynced.clear();
    for (Record& r : m_records) {
        if (r.state == Record::Unsynced) r.state = Record::Synced;
    }
    if (!waiting()) markCopiesGiven();
    return true;
}

bool VXPreferencesStore::replace() {
    closeDatabase(false);
    const std::string ready = m_moves->ready();
    // The new copy carries the store's own id, by which the next launch takes it for the store's.
    if (m_id == 0) {
        std::string unread, denied;
        m_id = Schema::markOnDisk(m_vfs.get(), m_path, &unread, &denied);
    }
    if (m_id == 0) {
        m_id = Schema::newId();
        m_idDrawn = true;
    }
    std::vector<VXPreferencesMoves::Keep> keep;
    for (const Keeping& k : m_keep) keep.push_back(k.keep);
    // The new copy records every file its values came from (what the store recorded, and each file
    // this switch keeps aside, as it is before anything is linked or written), so that a launch
    // knows what each gave. A copy whose id had to be drawn anew records the store's file it
    // replaces, by which a launch tells it from another store's whose mark differs.
    std::vector<Given> given, keptGiven;
    for (const Record& r : m_records) given.push_back(r.given);
    struct stat st;
    for (const Keeping& k : m_keep) {
        if (VXPreferencesVfs::lstat(k.keep.path, &st) == 0) keptGiven.push_back(Given::of(k.keep.path, st, k.outcome()));
    }
    if (m_idDrawn && VXPreferencesVfs::lstat(m_path, &st) == 0 && S_ISREG(st.st_mode)) {
        keptGiven.push_back(Given::of(m_path, st, Given::Replaced));
    }
    given.insert(given.end(), keptGiven.begin(), keptGiven.end());
    // A copy that already holds every value is not written again: only its switch is left.
    VXPreferencesMoves::Writer write;
    if (!m_readyWhole || waiting()) {
        write = [this, &given](const std::string& fresh) {
            return Schema::writeCopy(m_vfs.get(), fresh, m_id, [this](sqlite3_stmt* set) {
                for (const auto& entry : m_values) {
                    const int rc = stepRow(set, entry.first, &entry.second);
                    if (rc != SQLITE_DONE) return rc;
                }
                return int(SQLITE_DONE);
            }, given);
        };
    }
    std::string why;
    VXPreferencesMoves::Switch done = VXPreferencesMoves::Switch::NotWritten;
    // A stray file the launch could not set aside is never replaced by this copy.
    if (!m_strayReady.empty() && !setReadyAside(m_strayReady)) {
        why = "a file that is not the store's, " + ready + ", cannot be set aside: " + std::strerror(errno);
    } else {
        done = m_moves->replaceStore(write, &keep, &why);
        why = inFolder(why);
    }
    if (done == VXPreferencesMoves::Switch::NotWritten) {
        // Nothing a launch reads has changed: the run plays on its values in memory, and the
        // switch is tried again like a refused change.
        dropEmptyLog();
        if (!m_keep.empty()) {
            m_trouble.what = "a new store cannot be written: " + why;
        } else if (m_trouble.what.empty()) {
            m_trouble.what = why;
        }
        for (Keeping& k : m_keep) {
            if (k.said) continue;
            k.said = m_trouble.said = true;
            VXLog("%s; a new store cannot be written (%s): this run plays on its %s in memory and changes none of the "
                  "files until one can",
                  k.cause.c_str(), why.c_str(), valuesText(m_values.size()).c_str());
        }
        return false;
    }
    // Saved: the next launch takes this copy, whatever becomes of its switch now.
    m_fileMade = false;
    m_readyWhole = true;
    m_waiting.clear();
    m_unsynced.clear();
    m_unflushed.clear();
    if (write) {
        for (Record& r : m_records) r.state = Record::Synced;
        for (const Given& g : keptGiven) addRecord(g, Record::Synced);
    }
    std::vector<Keeping> left, kept;
    for (size_t i = 0; i < m_keep.size(); ++i) {
        Keeping& k = m_keep[i];
        k.keep = keep[i];
        if (!k.keep.kept) {
            left.push_back(k);
            continue;
        }
        kept.push_back(k);
        if (!k.counted.empty()) m_moves->uncount(k.counted);
        if (k.kind == Keeping::Damaged && !k.keep.as.empty() && VXPreferencesVfs::lstat(k.keep.as, &st) == 0) {
            m_given[k.keep.as] = Marking{Given::of(k.keep.as, st, Given::Gave), false};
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
    if (done == VXPreferencesMoves::Switch::Waiting) {
        // The copy stays: it may be the only whole one now.
        say({});
        if (m_trouble.what.empty()) m_trouble.what = why;
        return false;
    }
    m_readyWhole = false;
    m_rewrite = done == VXPreferencesMoves::Switch::Unflushed;
    if (m_rewrite) {
        // In place, but a power cut may bring the old one back: written anew before anything else.
        say({});
        if (m_trouble.what.empty()) m_trouble.what = why;
        return false;
    }
    say(markCopiesGiven());
    // Opened again for the changes to come; its values are the run's already.
    connect(true);
    return true;
}

std::string VXPreferencesStore::keptLine(const Keeping& k, VXPreferencesMoves::Switch done, const std::string& why,
                                         const std::string& rescued) const {
    const std::string& as = rescued.empty() ? k.keep.as : rescued;
    struct stat st;
    const std::string log = !as.empty() && VXPreferencesVfs::lstat(as + "-wal", &st) == 0 ? " (its log beside it)" : "";
    // Where the values are now, when the switch is not done.
    std::string saved;
    if (done == VXPreferencesMoves::Switch::Waiting) {
        saved = "a new copy, " + m_moves->ready() + ", holds them and takes the store's place once it can (" + why + ")";
    } else if (done == VXPreferencesMoves::Switch::Unflushed) {
        saved = "a new store holds them, but " + why + ": it is written again before anything else is saved";
    }
    // A store kept aside is a copy aside that gave its values, or whose values the new copy
    // replaced: marked ".rescued" once the new store saves, and never read again.
    const std::string stays = !rescued.empty() ? ", where it stays"
                                               : " (\".rescued\" is added to its name once the new store saves, and it is "
                                                 "never read again)";
    switch (k.kind) {
        case Keeping::Judged:
            return k.cause + ", and the store is kept aside as " + as + stays;
        case Keeping::Damaged:
            return k.cause + ": moved aside to " + as + stays + log + "; " +
                   (!saved.empty() ? saved
                    : k.launch     ? "starting a new one with " + valuesText(m_values.size()) + " read back from " + as +
                                         k.held + k.sources
                                   : "a new one holds this run's " + valuesText(m_values.size()));
        case Keeping::GivenUp:
            break;
    }
    const bool store = k.keep.path == m_path;
    return k.cause + ": given up with what it still holds (" + k.held + "), " +
           (as.empty() ? std::string("replaced by the new copy (this disk keeps no second name for it)")
                       : "kept as " + as + log + " and never read again") +
           (store || (k.keep.aside && !k.counted.empty()) ? ": copy it elsewhere and have the disk checked, as it may still give the rest; "
                                                          : "; ") +
           (!saved.empty()                ? saved
            : store || k.keep.aside ? std::string("a new store holds them, and saves from now on")
                                          : std::string("they are in the store now, over its own values, and it saves from now on"));
}

void VXPreferencesStore::retry() {
    m_changed = false;
    m_lastRetry = VXRunLoop::main().getRefreshCount();
    if (!m_trouble.what.empty()) m_trouble.waiting = std::max(m_trouble.waiting, m_waiting.size());
    if (m_rewrite) {
        replace();
    } else if (m_db) {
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
    const bool behind = waiting() || unsynced() || !m_db || m_rewrite;
    m_trouble.waiting = std::max(m_trouble.waiting, m_waiting.size());
    if (behind && !m_trouble.said) {
        // Once per failure, however many values it holds back.
        // A new copy whole on the disk holds every value already: only its switch waits.
        const std::string held = m_readyWhole && m_waiting.empty()
                                     ? "a new copy, " + m_moves->ready() + ", holds every value and takes the store's place"
                                     : valuesText(m_waiting.size()) + " waiting in memory, saved";
        VXLog("cannot save preferences to %s: %s; %s once that is mended", m_path.c_str(), m_trouble.what.c_str(),
              held.c_str());
        m_trouble.said = true;
    } else if (!behind) {
        if (m_trouble.said) {
            VXLog("preferences are saved to %s again: no value waits any more", m_path.c_str());
        } else {
            // Mended before the end of the frame that met it: still said, once.
            VXLog("cannot save preferences to %s: %s; saved again since (%s)", m_path.c_str(), m_trouble.what.c_str(),
                  m_trouble.waiting == 0 ? "no value had waited in memory"
                                         : (valuesText(m_trouble.waiting) + " had waited").c_str());
        }
        m_trouble = Trouble();
    }
}

void VXPreferencesStore::onRefresh() {
    if (m_state != State::Read) return;
    // A flush failed while the file was opened: what it shows may not be what the disk holds.
    if (!m_db && m_vfs->syncFailed()) m_rewrite = true;
    const long now = VXRunLoop::main().getRefreshCount();
    // A file this user may not write stays so until someone acts: looked at again every two
    // seconds, not at every burst.
    const bool due = (m_changed && !m_denied) || now - m_lastRetry >= kRetryRefreshes;
    if ((waiting() || m_rewrite) && due) retry();
    if ((m_countLeft || m_linksLeft) && due) {
        m_lastRetry = now;
        if (m_countLeft) m_countLeft = !m_moves->endLaunch();
        if (m_linksLeft) m_linksLeft = !m_moves->dropStoreLinks();
    }
    if (unsynced()) sync();
    reportTrouble();
}

bool VXPreferencesStore::flush() {
    if (m_state != State::Read) return false;
    if (!m_db && m_vfs->syncFailed()) m_rewrite = true;
    if (waiting() || m_rewrite) retry();
    if (m_countLeft) m_countLeft = !m_moves->endLaunch();
    if (m_linksLeft) m_linksLeft = !m_moves->dropStoreLinks();
    const bool synced = !unsynced() || sync();
    reportTrouble();
    return synced && !waiting() && !m_rewrite && m_db;
}

bool VXPreferencesStore::getInteger(const char* key, int64_t* value) {
    if (!key) return false;
    auto it = m_values.find(key);
    if (it == m_values.end()) return false;
    *value = it->second.isText ? std::strtoll(it->second.text.c_str(), nullptr, 10) : it->second.integer;
    return true;
}

bool VXPreferencesStore::getText(const char* key, std::string* value) {
    if (!key) return false;
    auto it = m_values.find(key);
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
        VXLog("cannot save preference \"%s\": the text is too long", key);
        return false;
    }
    Value v;
    v.isText = true;
    v.text = value;
    return change(key, &v);
}

bool VXPreferencesStore::remove(const char* key) { return change(key, nullptr); }

void VXPreferencesStore::deferInteger(const char* key, int64_t value) {
    if (!key) return;
    Value v;
    v.integer = value;
    auto it = m_values.find(key);
    if (it != m_values.end() && it->second == v) return;
    // Marked first: should the value's own allocation throw, the mark only writes again what
    // memory holds.
    if (m_state != State::MemoryOnly) {
        m_waiting.insert(key);
        m_runChanges.insert(key);
        m_unflushed.erase(key);
    }
    if (it != m_values.end()) {
        it->second = std::move(v);
    } else {
        m_values.emplace(key, std::move(v));
    }
    if (m_state == State::Read) m_changed = true;
}

bool VXPreferencesStore::change(const char* key, const Value* value) {
    if (!key) return false;
    auto it = m_values.find(key);
    const bool same = value ? it != m_values.end() && it->second == *value : it == m_values.end();
    if (!same) {
        // The waiting mark before the value, and the value built before it is put in: a throw
        // (no memory) on the way leaves no value the game reads but the file never gets; at worst
        // a mark that writes again what memory holds. Marked in a run that can never write the
        // file too, for the count of what it lost.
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
    switch (m_state) {
        case State::NotYetRead:
            return false;  // in memory: the file is never written in this run
        case State::InUse:
            if (!m_trouble.said) {
                VXLog("cannot save preferences to %s: %s; this run's changes are kept in memory only", m_path.c_str(),
                      m_trouble.what.c_str());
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
