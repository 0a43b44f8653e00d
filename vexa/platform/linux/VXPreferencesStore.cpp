#include "platform/linux/VXPreferencesStore.h"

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
#include "platform/linux/VXPreferencesMoves.h"
#include "platform/linux/VXPreferencesRescue.h"
#include "platform/linux/VXPreferencesSchema.h"
#include "platform/linux/VXPreferencesVfs.h"
#include "platform/linux/VXRunLoop.h"

NS_VX_BEGIN

namespace {

const char* const kFileName = "UserDefault.sqlite";
const char* const kRescued = ".rescued";
const int kCopyLaunches = VXPreferencesMoves::kCopyLaunches;
// Refreshes between two retries of waiting values while nothing new is set: two seconds.
const long kRetryRefreshes = 2 * VXRunLoop::kRefreshRate;

// Creates `folder` and its parents; false with the failing folder and errno's text in `why`.
bool makeFolders(const std::string& folder, std::string* why) {
    for (size_t i = 1; i <= folder.size(); ++i) {
        if (i < folder.size() && folder[i] != '/') continue;
        const std::string part = folder.substr(0, i);
        if (::mkdir(part.c_str(), 0755) == 0) continue;
        const int err = errno;
        struct stat st;
        const bool there = VXPreferencesFailure::ofErrno(err) == VXPreferencesFailure::Kind::Exists;
        if (there && ::stat(part.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        *why = "cannot create folder " + part + ": " + std::strerror(there ? ENOTDIR : err);
        errno = there ? ENOTDIR : err;
        return false;
    }
    return true;
}

typedef VXPreferencesFailure::Kind Kind;
typedef VXPreferencesSchema Schema;

std::string unreadable(const std::string& path) { return VXPreferencesFailure::unreadable(path); }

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
    VXLog("%s is %s, not a file the preferences can use: moved aside to %s, where it stays%s", path.c_str(), kind,
          aside.c_str(), target.empty() ? "" : (" (it leads to " + target + ", which is left as it is)").c_str());
    return true;
}

// "1 value", "2 values".
std::string valuesText(size_t n) { return std::to_string(n) + (n == 1 ? " value" : " values"); }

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
    : m_vfs(new VXPreferencesVfs), m_moves(new VXPreferencesMoves(path, m_vfs.get())), m_path(path) {
    if (path.empty()) {
        m_state = State::MemoryOnly;
        const char* memory = std::getenv("VEXA_PREFERENCES_IN_MEMORY");
        std::string why = "VEXA_PREFERENCES_IN_MEMORY=1";
        if (!memory || std::strcmp(memory, "1") != 0) {
            const std::string noFolder = VXLaunchOptions::noDataFolderReason();
            why = noFolder.empty() ? std::string("no file named") : "no data folder: " + noFolder;
        }
        VXLog("preferences are kept in memory for this run only (%s)", why.c_str());
        return;
    }
    connect();
    if (!m_givingUp.empty()) giveUpReady();
    if (m_state == State::Read) {
        m_moves->endLaunch();
        m_runLoopSource = VXRunLoop::main().addSource([this] { onRefresh(); });
    }
}

VXPreferencesStore::~VXPreferencesStore() {
    if (m_runLoopSource) VXRunLoop::main().removeSource(m_runLoopSource);
    // A failed flush is tried once more: what it may have dropped is written again first.
    if (m_state == State::Read && !flush()) flush();
    // Whatever of this run did not reach the file, said once, with the number of values; a run that
    // never read the file lost only its own changes, the file's values are as they were.
    size_t lost = m_waiting.size();
    for (const std::string& key : m_unsynced) lost += m_waiting.count(key) ? 0 : 1;
    if (lost > 0 && (m_state == State::NotYetRead || m_state == State::InUse)) {
        VXLog("preferences not saved at exit: this run's changes to %s were kept in memory only (%s); the values saved "
              "in %s are as they were",
              valuesText(lost).c_str(),
              m_state == State::InUse ? m_trouble.what.c_str() : "the file could not be read whole at launch",
              m_path.c_str());
    } else if (lost > 0 && m_state != State::MemoryOnly) {
        VXLog("preferences lost at exit: %s could not be saved to %s (%s)", valuesText(lost).c_str(), m_path.c_str(),
              m_trouble.what.empty() ? "the database is not open" : m_trouble.what.c_str());
    }
    closeDatabase(m_unsynced.empty());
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
        if (VXPreferencesFailure::ofErrno(EACCES, file, S_IWUSR) == Kind::Lasting) {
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

VXPreferencesStore::Failure VXPreferencesStore::clearObstacles(std::string* detail) {
    // What cannot be looked at may be anything: nothing is opened beside it.
    auto look = [detail](const std::string& path, const char* what, struct stat* st) {
        if (VXPreferencesVfs::lstat(path, st) == 0) return Kind::None;
        const int err = errno;
        const Kind kind = VXPreferencesFailure::ofErrno(err);
        if (kind != Kind::Absent) *detail = what + std::string("cannot look at ") + path + ": " + std::strerror(err);
        return kind;
    };
    struct stat st;
    Kind looked = look(m_path, "", &st);
    if (looked == Kind::None) {
        if (!S_ISREG(st.st_mode) && !moveObstacle(m_moves.get(), m_path, st.st_mode, detail)) return Failure::Lasting;
    } else if (looked != Kind::Absent) {
        return looked;
    }
    const std::string log = m_path + "-wal";
    if ((looked = look(log, "its log: ", &st)) != Kind::None && looked != Kind::Absent) return looked;
    if (looked == Kind::None) {
        if (!S_ISREG(st.st_mode)) {
            if (!moveObstacle(m_moves.get(), log, st.st_mode, detail)) return Failure::Lasting;
        } else {
            // SQLite takes a log whose header it does not recognise for an empty one and overwrites
            // it at the next commit: whatever that file is, it is kept aside first.
            const std::string header = VXPreferencesVfs::headOf(log, 32);
            const unsigned char* h = reinterpret_cast<const unsigned char*>(header.data());
            const uint32_t magic = header.size() < 4 ? 0 : uint32_t(h[0]) << 24 | uint32_t(h[1]) << 16 | uint32_t(h[2]) << 8 | h[3];
            if (!header.empty() && (header.size() < 32 || (magic != 0x377f0682 && magic != 0x377f0683))) {
                std::string target;
                if (!m_moves->setAside(log, &target)) {
                    *detail = "its log " + log + " is not an SQLite log and cannot be moved aside: " + std::strerror(errno);
                    return Failure::Lasting;
                }
                VXLog("preferences log %s is not an SQLite log: moved aside to %s", log.c_str(), target.c_str());
            }
        }
    }
    // Once its header says it keeps a log, this store never writes a rollback journal (only a new
    // file's first transaction does), and SQLite would roll one found here into the file: it is
    // someone else's.
    const std::string journal = m_path + "-journal";
    if ((looked = look(journal, "its journal: ", &st)) != Kind::None && looked != Kind::Absent) return looked;
    if (looked == Kind::None) {
        if (!S_ISREG(st.st_mode)) {
            if (!moveObstacle(m_moves.get(), journal, st.st_mode, detail)) return Failure::Lasting;
        } else {
            const std::string header = VXPreferencesVfs::headOf(m_path, 20);
            // Only a journal SQLite would roll back counts: one with its header whole. And of those
            // one is its own: the journal of the first change to a new file (the switch to the log),
            // which a launch killed before removing it leaves beside a file of one page. It began on
            // an empty file; rolled back, that file is new again.
            const std::string begun = VXPreferencesVfs::headOf(journal, 28);
            const unsigned char* j = reinterpret_cast<const unsigned char*>(begun.data());
            bool harmless = begun.size() < 8 || begun.compare(0, 8, "\xd9\xd5\x05\xf9\x20\xa1\x63\xd7") != 0;
            struct stat file;
            if (!harmless && begun.size() == 28 && (j[16] | j[17] | j[18] | j[19]) == 0 &&
                VXPreferencesVfs::lstat(m_path, &file) == 0) {
                const uint32_t page = uint32_t(j[24]) << 24 | uint32_t(j[25]) << 16 | uint32_t(j[26]) << 8 | j[27];
                harmless = static_cast<uint64_t>(file.st_size) <= page;
            }
            if (header.size() == 20 && header[18] == 2 && header[19] == 2 && !harmless) {
                std::string target;
                if (!m_moves->setAside(journal, &target)) {
                    *detail = "a rollback journal that is not its own, " + journal + ", cannot be moved aside: " +
                              std::strerror(errno);
                    return Failure::Lasting;
                }
                VXLog("preferences journal %s is not this store's, which keeps a write-ahead log: moved aside unread to "
                      "%s, where it stays",
                      journal.c_str(), target.c_str());
            }
        }
    }
    const std::string index = m_path + "-shm";
    if (m_state == State::NotYetRead && VXPreferencesVfs::lstat(index, &st) == 0 && !S_ISREG(st.st_mode)) {
        VXLog("%s is %s: left as it is, as this store keeps no shared-memory index", index.c_str(),
              VXPreferencesVfs::kindOf(st.st_mode));
    }
    return Failure::None;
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
            o.failure = Failure::Lasting;
        } else {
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
        const std::string why = unwritable(file);
        if (why.empty()) {
            const int err = m_vfs->readOnlyErrno();
            o.detail = std::string(what) + file + " opened only for reading (" +
                       (err > 0 ? std::strerror(err) : "the open for writing failed") +
                       "), though this user may write it: a passing failure";
            o.failure = Failure::Passing;
        } else {
            o.detail = what + why;
            o.failure = Failure::Lasting;
        }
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
    Opened opened;
    opened.failure = clearObstacles(&opened.detail);
    if (opened.failure == Failure::None) opened = openAndRead();
    // A new file that is no better is tried again later, as after any failure.
    if (fresh && VXPreferencesFailure::movesAside(opened.failure)) opened.failure = Failure::Passing;
    return opened;
}

void VXPreferencesStore::connect() {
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
    if (launch && !finishMoves()) return;
    struct stat st;
    const bool emptyFile = VXPreferencesVfs::lstat(m_path, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0 &&
                           !(VXPreferencesVfs::stat(m_path + "-wal", &st) == 0 && st.st_size > 0);
    Opened opened = open(false);
    // SQLite's lock held by a process that does not hold the folder (an older version, a tool):
    // in use all the same.
    if (launch && opened.failure == Failure::Busy) {
        becomeInUse("preferences database " + m_path + " is in use by another process (" + opened.detail + ")");
        return;
    }
    std::string replaced;  // the line about a file moved aside or given up, "" when none was
    // What SQLite could not read, the page scan may. A file that cannot be read whole for a reason
    // that may pass is given up, with what it still holds, at the third launch in a row.
    Values scanned;
    Scan scan;
    bool scannedStore = launch && !opened.read && opened.failure != Failure::None &&
                        !VXPreferencesFailure::movesAside(opened.failure);
    int launches = 0;
    bool givenUp = false;
    std::string uncounted;
    if (scannedStore) {
        scan = scanInto(m_path, &scanned);
        if (scan.failure == Failure::Passing) launches = m_moves->countUnread(scan.failed, &uncounted);
        if (launches >= kCopyLaunches && storeUnread(scan, &scanned, &replaced)) {
            opened = open(true);
            scannedStore = false;
            givenUp = true;
        }
    }
    if (VXPreferencesFailure::movesAside(opened.failure)) {
        std::string copy, why;
        if (!moveAside(opened.failure, opened.rows, &copy, &why)) {
            opened.detail += "; it cannot be moved aside either (" + why + ")";
            opened.failure = Failure::Lasting;
        } else {
            replaced = "preferences database " + m_path + " cannot be used (" + opened.detail + "): moved aside to " + copy +
                       ", where it stays";
            // What the run holds of that file goes into the new one, all of it, whenever it opens.
            for (const auto& entry : m_values) m_waiting.insert(entry.first);
            opened = open(true);
        }
    }

    m_denied = opened.failure == Failure::Lasting;
    if (opened.failure == Failure::None) {
        Taken taken;
        if (!adopt(std::move(opened.rows), true, &taken) && launch) {
            readNothing(replaced, taken);
            return;
        }
        m_state = State::Read;
        if (!replaced.empty()) {
            const std::string from = taken.sources.empty() ? std::string()
                                                            : valuesText(taken.count) + " read back from " + taken.sources;
            VXLog("%s; %s", replaced.c_str(),
                  givenUp  ? ("a new one starts with them" + (from.empty() ? "" : " and " + from)).c_str()
                  : launch ? (from.empty() ? std::string("starting a new one without its values (the copy is given up)")
                                           : "starting a new one with " + from).c_str()
                           : ("a new one holds this run's " + valuesText(m_values.size())).c_str());
        } else {
            if (emptyFile) VXLog("preferences database %s was an empty file: started anew", m_path.c_str());
            // A copy that gave nothing (random bytes, someone else's file) is said too: it is marked.
            if (taken.count > 0) {
                VXLog("preferences database %s held no values: %s read back from %s", m_path.c_str(),
                      valuesText(taken.count).c_str(), taken.sources.c_str());
            } else if (!taken.sources.empty()) {
                VXLog("preferences database %s held no values, nor does %s: kept as it is, with \"%s\" added once "
                      "this run saves, and never read again",
                      m_path.c_str(), taken.sources.c_str(), kRescued);
            }
        }
        if (!m_waiting.empty()) save();
        if (m_waiting.empty() && m_unsynced.empty()) markCopiesGiven();
        return;
    }

    if (!launch) {
        // A retry: the values wait for the next one.
        if (m_trouble.what.empty()) m_trouble.what = opened.detail;
        if (!replaced.empty()) {
            m_trouble.said = true;
            VXLog("%s; a new one cannot be made (%s): this run's %s wait in memory until it can", replaced.c_str(),
                  opened.detail.c_str(), valuesText(m_values.size()).c_str());
        }
        return;
    }

    // The launch, with the file not open.
    Values rows;
    if (opened.read) {
        rows = std::move(opened.rows);
        scan = Scan();
    } else if (scannedStore) {
        rows.swap(scanned);
    } else {
        scan = scanInto(m_path, &rows);  // the new file that could not be made: none
    }
    if (scan.failure == Failure::Lasting) {
        const std::string denied = unreadable(scan.failed);
        VXLog("cannot read preferences database %s (%s; nor its pages: %s): this run starts without its values and "
              "keeps its changes in memory only; the file is left as it is for the next launch",
              m_path.c_str(), denied.empty() ? opened.detail.c_str() : (scan.failed == m_path ? denied : "its log " + denied).c_str(),
              scan.why.c_str());
        return;
    }
    if (scan.failure == Failure::Passing) {
        // Nothing is written on the strength of part of it: the run plays on what it read (under a
        // new copy's values, when one is read first).
        for (auto& row : rows) m_values.insert(std::move(row));
        const int left = kCopyLaunches - launches;
        VXLog("cannot read preferences database %s (%s%s): this run %s and keeps its changes in memory only, writing "
              "nothing; the file is left as it is for the next %s, then given up with what it still holds%s",
              m_path.c_str(), scan.why.c_str(), scan.missing().c_str(),
              m_values.empty() ? "starts without its values"
                               : ("plays on the " + valuesText(m_values.size()) + " it could read").c_str(),
              left <= 1 ? "launch" : (std::to_string(left) + " launches").c_str(),
              uncounted.empty() ? "" : (" (this launch is not counted: " + uncounted + ")").c_str());
        return;
    }
    Taken taken;
    if (!adopt(std::move(rows), false, &taken)) {
        readNothing(replaced, taken);
        return;
    }
    // A passing failure, or a file (or folder) this user may not write yet: the file is left as it
    // is, the run keeps its values in memory, and it is tried again until it opens.
    m_state = State::Read;
    m_trouble.what = opened.detail;
    m_trouble.said = true;
    if (!replaced.empty()) {
        VXLog("%s; a new one cannot be made (%s): keeping the %s it still gave in memory until it can",
              replaced.c_str(), opened.detail.c_str(), valuesText(m_values.size()).c_str());
    } else if (opened.failure == Failure::Passing) {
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

bool VXPreferencesStore::storeUnread(const Scan& scan, Values* scanned, std::string* replaced) {
    std::string copy, why;
    const std::string cause = scan.why + ", at " + std::to_string(kCopyLaunches) + " launches in a row";
    if (!m_moves->giveUpFile(m_path, &copy, &why)) {
        VXLog("preferences database %s cannot be read whole (%s) and cannot be given up either (%s)", m_path.c_str(),
              cause.c_str(), why.c_str());
        return false;
    }
    m_moves->uncount(scan.failed);
    *replaced = "preferences database " + m_path + " cannot be read whole (" + cause + "): given up with what it still " +
                "holds (" + valuesText(scanned->size()) + scan.missing() + "), kept as " + copy +
                " and never read again: copy it elsewhere and have the disk checked, as it may still give the rest";
    // What it gave goes into the new file, before any copy aside.
    for (auto& row : *scanned) {
        m_waiting.insert(row.first);
        m_values.insert(std::move(row));
    }
    scanned->clear();
    return true;
}

VXPreferencesStore::ReadyCopy VXPreferencesStore::formOf(const std::string& path, uint32_t* id, std::string* why) {
    *id = 0;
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
    std::string failed;
    // A check that a failed read ended is no verdict on the file.
    const Failure failure = failureOf(db, rc == SQLITE_OK && check != "ok" && m_vfs->readFailed() ? SQLITE_CORRUPT : rc, &failed);
    sqlite3_close_v2(db);
    if (failure == Failure::Lasting && !unreadable(path).empty()) {
        *why = unreadable(path);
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
        if (VXPreferencesFailure::ofErrno(err) == Kind::Absent) return ReadyCopy::None;
        *why = "cannot look at it: " + std::string(std::strerror(err));
        return ReadyCopy::Unknown;
    }
    if (!S_ISREG(st.st_mode)) return ReadyCopy::None;
    if (st.st_size == 0 || static_cast<uint64_t>(st.st_size) > VXPreferencesRescue::kMaxFileSize) {
        *why = st.st_size == 0 ? std::string("it is empty")
                               : "it is larger than any store, " + std::to_string(VXPreferencesRescue::kMaxFileSize) + " bytes";
        return ReadyCopy::Stray;
    }
    uint32_t copyId = 0;
    const ReadyCopy form = formOf(ready, &copyId, why);
    if (form != ReadyCopy::Own) return form;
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
    if (*byForm) *why = unread;
    // A store with its mark on the disk takes only a copy with the same. One without (an older
    // version's that no run of this one has saved to yet, or a new one whose first commit, which
    // carries it, is gone with the log a switch removes first) is judged by the copy's form: the
    // copy may hold saved values its file no longer does.
    if (storeId != 0 && copyId != storeId) {
        *why = copyId == 0 ? "it carries no mark, and the store does" : "it is another store's: its mark is not this store's";
        return ReadyCopy::Stray;
    }
    if (copyId != 0) m_id = copyId;
    return ReadyCopy::Own;
}

bool VXPreferencesStore::setReadyAside(const std::string& why) {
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

bool VXPreferencesStore::finishMoves() {
    std::string why;
    bool byForm = false;
    ReadyCopy copy = judgeReadyCopy(&why, &byForm);
    if (copy == ReadyCopy::Unknown || copy == ReadyCopy::Unreadable) {
        if (!readyUntold(copy, why, true)) return false;
        copy = ReadyCopy::None;  // given up
    }
    if (copy == ReadyCopy::Own && byForm) {
        // Judged by its form alone, it may be another's: a store it replaces that holds anything
        // stays, aside.
        struct stat st;
        const bool holds = VXPreferencesVfs::lstat(m_path, &st) == 0 ? st.st_size > 0 : VXPreferencesVfs::exists(m_path);
        std::string kept, moveWhy;
        if (holds && !m_moves->moveAside(&kept, &moveWhy)) {
            return readyUntold(ReadyCopy::Unknown, why + "; and the store cannot be kept aside: " + moveWhy, false);
        }
        VXLog("preferences: the store's mark cannot be read (%s): %s is judged as beside a damaged store, by its form "
              "alone%s",
              why.c_str(), m_moves->ready().c_str(),
              holds ? (", and the store is kept aside as " + kept + ", where it stays").c_str() : "");
    }
    if (copy == ReadyCopy::Stray) setReadyAside(why);
    why.clear();
    switch (m_moves->finishAtLaunch(copy == ReadyCopy::Own, &why)) {
        case VXPreferencesMoves::Switch::None:
        case VXPreferencesMoves::Switch::Done:
            return true;
        case VXPreferencesMoves::Switch::Unflushed:
            // The new file is the store, but a power cut may still bring the old one back: as after
            // any failed flush of the folder, nothing is appended before a new file is on the disk.
            m_rewrite = true;
            m_trouble.what = "the copy written after a failed flush is in its place, but " + why;
            return true;
        case VXPreferencesMoves::Switch::Pending:
            break;
    }
    // The ready copy holds the newest whole values; the old file and its log are older, and the
    // next launch that can puts the ready copy in place: anything written to them would be undone.
    // So the run reads the ready copy and writes nothing until the switch is done (its retries
    // write a new ready copy from memory and switch it in, as after any failed flush).
    const std::string ready = m_moves->ready();
    Values rows;
    const Scan scan = scanInto(ready, &rows, true);
    if (scan.failure != Failure::None) {
        VXLog("preferences: the copy written after a failed flush, %s, cannot be put in place (%s) nor read (%s): this "
              "run starts without its values and keeps its changes in memory only; the files are left as they are "
              "for the next launch",
              ready.c_str(), why.c_str(), scan.why.c_str());
        return false;
    }
    Taken taken;
    if (!adopt(std::move(rows), false, &taken)) {
        readNothing(std::string(), taken);
        return false;
    }
    m_state = State::Read;
    m_rewrite = true;
    m_readyWhole = true;
    m_trouble.what = "the copy written after a failed flush, " + ready + ", cannot be put in place: " + why;
    m_trouble.said = true;
    VXLog("preferences: the copy written after a failed flush, %s, holds the newest values but cannot be put in place "
          "of %s (%s): its %s are read from it, nothing is written to the old file, and changes wait in memory until "
          "it is in place",
          ready.c_str(), m_path.c_str(), why.c_str(), valuesText(m_values.size()).c_str());
    return false;
}

bool VXPreferencesStore::readyUntold(ReadyCopy copy, const std::string& why, bool count) {
    // Nothing is written on a guess: the run plays on what it can read, the copy's values first,
    // then the store's for the keys it lacks (read as bytes: SQLite opens neither).
    const std::string ready = m_moves->ready();
    Values rows;
    const Scan scan = scanInto(ready, &rows, true);
    const size_t own = rows.size();
    const bool lasting = copy == ReadyCopy::Unreadable;
    std::string uncounted;
    const int launches = lasting || !count ? 0 : m_moves->countUnread(ready, &uncounted);
    const std::string untold =
        "whether " + ready + " is the store's own copy, written after a failed flush, cannot be told (" + why;
    if (launches >= kCopyLaunches) {
        // Its values go into the store over the store's own, in a whole new file (nothing is appended
        // behind the log of the flush that failed), once the store is read: only then is the copy
        // given up (giveUpReady).
        m_givingUp = untold + ", at " + std::to_string(launches) + " launches in a row): given up with what it still " +
                     "holds (" + valuesText(own) + scan.missing() + ")";
        for (auto& row : rows) m_waiting.insert(row.first);
        m_values.swap(rows);
        m_rewrite = true;
        return true;
    }
    scanInto(m_path, &rows);  // keys already there are kept
    m_values.swap(rows);
    const int left = kCopyLaunches - launches;
    VXLog("preferences: %s%s): this run %s, keeps its changes in memory only and writes nothing; the files are left as "
          "they are %s%s",
          untold.c_str(), lasting || !count ? "" : ", which may pass",
          m_values.empty() ? "starts without its values"
                           : ("plays on the " + valuesText(m_values.size()) + " it could read (the copy's " +
                              std::to_string(own) + ", then the store's)").c_str(),
          lasting  ? "until the file named may be read"
          : !count ? "for the next launch"
                   : ("for the next " + (left <= 1 ? std::string("launch") : std::to_string(left) + " launches") +
                      "; then the copy is given up with what it still holds").c_str(),
          uncounted.empty() ? "" : (" (this launch is not counted: " + uncounted + ")").c_str());
    return false;
}

void VXPreferencesStore::giveUpReady() {
    const std::string ready = m_moves->ready();
    std::string target, why = "the store cannot be read";
    if (m_state == State::Read && m_moves->giveUpFile(ready, &target, &why)) {
        m_moves->uncount(ready);
        VXLog("preferences: %s, kept as %s and never read again; they go into the store over its own values, and it "
              "saves from now on",
              m_givingUp.c_str(), target.c_str());
    } else {
        // The copy stays, its values with it: nothing is written before it is given up.
        closeDatabase(false);
        m_state = State::NotYetRead;
        m_rewrite = false;
        m_waiting.clear();
        VXLog("preferences: %s, but not now (%s): this run keeps its changes in memory only and writes nothing; the "
              "files are left as they are for the next launch",
              m_givingUp.c_str(), why.c_str());
    }
    m_givingUp.clear();
}

void VXPreferencesStore::readNothing(const std::string& replaced, const Taken& taken) {
    // Nothing is known of what the store holds, so nothing may be written over it: the run plays
    // without it, and the next launch reads it. Only for a few launches: then the copy is given up.
    closeDatabase(false);
    m_values.clear();
    m_waiting.clear();
    m_given.clear();
    m_state = State::NotYetRead;
    const int left = kCopyLaunches - taken.tries;
    VXLog("%s%s holds no values, and %s cannot be read (%s, which may pass): this run starts without its values and "
          "keeps its changes in memory only; read again at the next %s, and given up if still unreadable",
          replaced.empty() ? "" : (replaced + "; the new one").c_str(),
          replaced.empty() ? ("preferences database " + m_path).c_str() : "", taken.unread.c_str(), taken.why.c_str(),
          left == 1 ? "launch" : (std::to_string(left) + " launches").c_str());
}

bool VXPreferencesStore::adopt(Values rows, bool fileOpen, Taken* taken) {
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
    if (empty) return takeCopies(taken);
    if (fileOpen) {
        // A file that holds values was given those of every copy still lying aside unmarked (a run
        // ended between the flush and the renaming, or an older version merged them).
        std::vector<VXPreferencesMoves::Copy> copies;
        m_moves->unrescuedCopies(&copies);
        for (const VXPreferencesMoves::Copy& copy : copies) m_given.insert(copy.path);
    }
    return true;
}

bool VXPreferencesStore::takeCopies(Taken* taken) {
    const bool launch = m_state == State::NotYetRead;
    std::vector<VXPreferencesMoves::Copy> copies;
    if (!m_moves->unrescuedCopies(&copies)) {
        // Copies that cannot be listed may hold the values: nothing is saved over them, but only
        // for so many launches.
        const std::string folder = VXPreferencesVfs::folderOf(m_path);
        taken->why = std::string("cannot list them: ") + std::strerror(errno);
        if (!launch) return true;
        taken->tries = m_moves->countUnread(folder) - 1;
        if (taken->tries + 1 < kCopyLaunches) {
            taken->unread = "the copies aside in " + folder;
            return false;
        }
        m_moves->uncount(folder);
        VXLog("preferences: the copies aside in %s cannot be listed (%s, at %d launches in a row): the store saves "
              "without them",
              folder.c_str(), taken->why.c_str(), kCopyLaunches);
    }
    for (const VXPreferencesMoves::Copy& copy : copies) {
        Values rows;
        Scan scan;
        auto known = m_copies.find(copy.path);
        if (known != m_copies.end()) {
            rows = known->second;
        } else if (copy.err != 0) {
            scan.failure = VXPreferencesFailure::ofErrno(copy.err, copy.path);
            scan.failed = copy.path;
            scan.why = "cannot look at it: " + std::string(std::strerror(copy.err));
        } else {
            scan = scanInto(copy.path, &rows);
        }
        if (scan.failure == Failure::Absent) continue;
        if (scan.failure != Failure::None) {
            const int tries = m_moves->tries(copy.path);
            // A copy never holds the store hostage: one that cannot be read for good is given up at
            // once, one that failed for a passing reason after its last launch, with what it still
            // holds.
            if (scan.failure != Failure::Passing || tries + 1 >= kCopyLaunches) {
                giveUp(copy.path, scan, rows.size());
            } else if (!launch) {
                continue;  // a retry within the run: the next launch tries it
            } else {
                std::string tried, why;
                if (m_moves->markTried(copy.path, &tried, &why)) {
                    taken->unread = "the copy aside " + tried;
                    taken->why = scan.why;
                    taken->tries = tries + 1;
                    return false;
                }
                VXLog("preferences copy %s cannot be renamed to count the launches that tried it (%s)", copy.path.c_str(),
                      why.c_str());
                giveUp(copy.path, scan, rows.size());
            }
            if (rows.empty()) continue;
        } else {
            m_given.insert(copy.path);
        }
        taken->sources += (taken->sources.empty() ? "" : ", ") + copy.path;
        for (auto& row : rows) {
            if (m_values.count(row.first) || m_waiting.count(row.first)) continue;
            m_waiting.insert(row.first);
            m_values.insert(std::move(row));
            ++taken->count;
        }
    }
    return true;
}

void VXPreferencesStore::giveUp(const std::string& copy, const Scan& scan, size_t gave) {
    const int tries = m_moves->tries(copy);
    // What a person can do, when it is a matter of permissions: about the file that failed.
    std::string advice = unreadable(scan.failed);
    const bool passing = scan.failure == Failure::Passing;
    const std::string cause = scan.why + (passing ? ", at " + std::to_string(tries + 1) + " launches" : "");
    const std::string without =
        gave == 0 ? std::string("without its values") : "with the " + valuesText(gave) + " it still gave" + scan.missing();
    std::string target, moveWhy;
    const bool moved = m_moves->giveUp(copy, &target, &moveWhy);
    // Named where it lies now: the copy's log moved with it (a link's file stays where it is).
    const bool moves = scan.failed.compare(0, copy.size(), copy) == 0;
    if (moved && !advice.empty()) advice = unreadable(moves ? target + scan.failed.substr(copy.size()) : scan.failed);
    if (!moved) {
        VXLog("preferences copy %s cannot be read (%s) and is given up for this run, but cannot be marked so (%s); the "
              "store saves as usual %s%s%s",
              copy.c_str(), cause.c_str(), moveWhy.c_str(), without.c_str(), advice.empty() ? "" : "; ", advice.c_str());
        return;
    }
    VXLog("preferences copy %s cannot be read (%s): given up, kept as %s and never read again; the store saves as "
          "usual %s%s%s",
          copy.c_str(), cause.c_str(), target.c_str(), without.c_str(), advice.empty() ? "" : "; ",
          advice.empty() ? "" : (advice + ", to read it by hand").c_str());
}

void VXPreferencesStore::markCopiesGiven() {
    // Their values are on the disk in the file: they are never read again, and never deleted.
    for (const std::string& copy : m_given) {
        std::string target, why;
        if (!m_moves->markRescued(copy, &target, &why)) {
            VXLog("preferences copy %s gave its values to %s but cannot be renamed %s (%s): it may give them again",
                  copy.c_str(), m_path.c_str(), target.c_str(), why.c_str());
            continue;
        }
        m_copies.erase(copy);
    }
    m_given.clear();
}

std::string VXPreferencesStore::Scan::missing() const {
    if (failure != Failure::Passing) return std::string();
    std::string text;
    if (lostPages > 0) text = "the values on " + std::to_string(lostPages) + (lostPages == 1 ? " page" : " pages") + " of it";
    if (logCut) text += (text.empty() ? "" : ", and ") + std::string("any in its log past the part that failed");
    return text.empty() ? text : "; " + text + " could not be read";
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
            scan.failure = VXPreferencesFailure::ofErrno(errno, path);
            scan.why = std::strerror(errno);
            return scan;
        }
        file = real;
        std::free(real);
    }
    VXPreferencesVfs::Image db, wal;
    if (!m_vfs->readImage(file, VXPreferencesRescue::kMaxFileSize, false, &db)) {
        scan.failure = VXPreferencesFailure::ofErrno(db.err, file);
        scan.why = db.error;
        return scan;
    }
    if (!alone && !m_vfs->readImage(file + "-wal", VXPreferencesRescue::kMaxFileSize, true, &wal)) {
        scan.failure = VXPreferencesFailure::ofErrno(wal.err, file + "-wal");
        // Pages without the commits of a log that is there are older values: for good, none of
        // them; for a while, those the run plays on until it is given up.
        if (scan.failure == Failure::Absent) {
            scan.failure = Failure::None;
            wal = VXPreferencesVfs::Image();
        } else {
            scan.failed = file + "-wal";
            scan.why = "its log: " + wal.error;
            scan.logCut = true;
            if (scan.failure != Failure::Passing) return scan;
            wal = VXPreferencesVfs::Image();
        }
    }
    if (!wal.whole() && !scan.logCut) {
        scan.failure = Failure::Passing;
        scan.failed = file + "-wal";
        scan.why = "its log: " + wal.error;
        scan.logCut = true;
    }
    if (!db.whole()) {
        scan.failure = Failure::Passing;
        scan.failed = file;
        scan.why = db.error;
    }
    for (auto& row : VXPreferencesRescue::scan(db.bytes, wal.bytes, db.holes, &scan.lostPages)) {
        Value v;
        v.isText = row.isText;
        v.integer = row.integer;
        v.text = std::move(row.text);
        into->emplace(std::move(row.key), std::move(v));
    }
    return scan;
}

bool VXPreferencesStore::moveAside(Failure failure, const Values& rows, std::string* copy, std::string* why) {
    std::string target;
    if (!m_moves->moveAside(&target, why)) return false;
    // A shared-memory index left by an older version can go.
    struct stat st;
    if (VXPreferencesVfs::lstat(m_path + "-shm", &st) == 0 && S_ISREG(st.st_mode)) VXPreferencesVfs::unlink(m_path + "-shm");
    if (failure == Failure::Layout) m_copies[target] = rows;
    *copy = target;
    return true;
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
    m_waiting.insert(m_unsynced.begin(), m_unsynced.end());
    m_unsynced.clear();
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
    if (m_waiting.empty()) return true;
    // Every waiting value in one commit: the file never holds a later change without an earlier one.
    const std::vector<std::string> keys(m_waiting.begin(), m_waiting.end());
    const bool many = keys.size() > 1;
    bool ok = !many || Schema::exec(m_db, "BEGIN") == SQLITE_OK;
    for (size_t i = 0; ok && i < keys.size(); ++i) ok = writeRow(keys[i]);
    if (ok && many) ok = Schema::exec(m_db, "COMMIT") == SQLITE_OK;
    // A flush of SQLite's own (a checkpoint's) that failed leaves the log in doubt as well.
    if (!ok || m_vfs->syncFailed()) {
        distrust(ok || m_vfs->folderFlushErrno() ? flushFailure() : Schema::failureText(m_db, sqlite3_extended_errcode(m_db)),
                 m_vfs->syncFailed());
        return false;
    }
    m_unsynced.insert(keys.begin(), keys.end());
    m_waiting.clear();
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
    if (m_waiting.empty()) markCopiesGiven();
    return true;
}

bool VXPreferencesStore::rewrite() {
    closeDatabase(false);
    // The new copy already holds every value: only its switch is left.
    if (!(m_readyWhole && m_waiting.empty()) && !writeReady()) return false;
    const std::string what = m_moves->putReadyInPlace();
    if (!what.empty()) {
        // The ready copy stays: it may be the only whole one now.
        if (m_trouble.what.empty()) m_trouble.what = what;
        return false;
    }
    m_rewrite = false;
    m_readyWhole = false;
    m_waiting.clear();
    m_unsynced.clear();
    markCopiesGiven();
    // Opened again for the changes to come; its values are the run's already.
    connect();
    return true;
}

bool VXPreferencesStore::writeReady() {
    const std::string fresh = m_moves->fresh();
    // A leftover of a run that ended halfway through.
    for (const char* part : {"", "-wal", "-journal"}) VXPreferencesVfs::unlink(fresh + part);
    m_vfs->reset();
    sqlite3* db = nullptr;
    sqlite3_stmt* set = nullptr;
    std::string mode, why;
    int rc = makeFolders(VXPreferencesVfs::folderOf(m_path), &why) ? SQLITE_OK : SQLITE_CANTOPEN;
    if (rc == SQLITE_OK) rc = sqlite3_open_v2(fresh.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, m_vfs->name());
    if (rc == SQLITE_OK) rc = Schema::exec(db, "PRAGMA locking_mode=EXCLUSIVE");
    // In the store's own layout and mode, so that it opens as the store with nothing to change.
    if (rc == SQLITE_OK) rc = Schema::exec(db, "PRAGMA journal_mode=WAL", &mode);
    if (rc == SQLITE_OK && mode != "wal") rc = SQLITE_CANTOPEN;
    // With the store's mark: the next launch takes it for the store's own copy by it.
    if (m_id == 0) m_id = Schema::newId();
    if (rc == SQLITE_OK) rc = Schema::markedSchema(db, m_id);
    if (rc == SQLITE_OK) rc = Schema::exec(db, "BEGIN");
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, Schema::kSet, -1, &set, nullptr);
    for (auto it = m_values.begin(); rc == SQLITE_OK && it != m_values.end(); ++it) {
        rc = stepRow(set, it->first, &it->second) == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(db);
    }
    sqlite3_finalize(set);
    if (rc == SQLITE_OK) rc = Schema::exec(db, "COMMIT");
    // Everything in the file itself, flushed, and its own log emptied.
    if (rc == SQLITE_OK) rc = Schema::exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    sqlite3_file* file = nullptr;
    if (rc == SQLITE_OK) rc = sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file);
    if (rc == SQLITE_OK && file && file->pMethods) rc = file->pMethods->xSync(file, SQLITE_SYNC_NORMAL);
    std::string what = why;
    if (what.empty() && rc != SQLITE_OK) {
        what = Schema::failureText(db, rc);
    } else if (what.empty() && m_vfs->syncFailed()) {
        what = std::string("cannot flush: ") + sqlite3_errstr(SQLITE_IOERR_FSYNC);
    }
    sqlite3_close_v2(db);
    // A stray file the launch could not set aside is not replaced by this copy.
    if (what.empty() && !m_strayReady.empty() && !setReadyAside(m_strayReady)) {
        what = "a file that is not the store's, " + m_moves->ready() + ", cannot be set aside: " + std::strerror(errno);
    }
    // Named ready only once it is whole on the disk, so that a launch after a kill or a power cut
    // at any later step finishes the switch instead of reading the old file with a suspect log,
    // or the new file with the old log laid over it.
    if (what.empty()) what = m_moves->nameReady();
    if (!what.empty()) {
        if (m_trouble.what.empty()) m_trouble.what = what;
        VXPreferencesVfs::unlink(fresh);
        return false;
    }
    // Saved: the next launch takes this copy, whatever becomes of its switch now.
    m_readyWhole = true;
    m_waiting.clear();
    m_unsynced.clear();
    return true;
}

void VXPreferencesStore::retry() {
    m_changed = false;
    m_lastRetry = VXRunLoop::main().getRefreshCount();
    if (!m_trouble.what.empty()) m_trouble.waiting = std::max(m_trouble.waiting, m_waiting.size());
    if (m_rewrite) {
        rewrite();
    } else if (m_db) {
        save();
    } else {
        connect();
    }
}

void VXPreferencesStore::reportTrouble() {
    if (m_trouble.what.empty()) return;
    const bool behind = !m_waiting.empty() || !m_unsynced.empty() || !m_db || m_rewrite;
    m_trouble.waiting = std::max(m_trouble.waiting, m_waiting.size());
    if (behind && !m_trouble.said) {
        // Once per failure, however many values it holds back.
        VXLog("cannot save preferences to %s: %s; %s waiting in memory, saved once that is mended", m_path.c_str(),
              m_trouble.what.c_str(), valuesText(m_waiting.size()).c_str());
        m_trouble.said = true;
    } else if (!behind) {
        if (m_trouble.said) {
            VXLog("preferences are saved to %s again: no value waits any more", m_path.c_str());
        } else {
            // Mended before the end of the frame that met it: still said, once.
            VXLog("cannot save preferences to %s: %s; saved again since (%s had waited)", m_path.c_str(),
                  m_trouble.what.c_str(), valuesText(m_trouble.waiting).c_str());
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
    if ((!m_waiting.empty() || m_rewrite) && due) retry();
    if (!m_unsynced.empty()) sync();
    reportTrouble();
}

bool VXPreferencesStore::flush() {
    if (m_state != State::Read) return false;
    if (!m_db && m_vfs->syncFailed()) m_rewrite = true;
    if (!m_waiting.empty() || m_rewrite) retry();
    const bool synced = m_unsynced.empty() || sync();
    reportTrouble();
    return synced && m_waiting.empty() && !m_rewrite && m_db;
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
    if (m_state != State::MemoryOnly) m_waiting.insert(key);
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
        if (m_state != State::MemoryOnly) m_waiting.insert(key);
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
