#include "platform/linux/VXPreferencesStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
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
#include "platform/linux/VXPreferencesRescue.h"
#include "platform/linux/VXRunLoop.h"

NS_VX_BEGIN

namespace {

const char* const kFileName = "UserDefault.sqlite";
const char* const kAside = ".corrupt-";
// Refreshes between two retries of waiting values while nothing new is set: two seconds.
const long kRetryRefreshes = 2 * VXRunLoop::kRefreshRate;

// Values are untyped so that an integer stays an integer and text stays text.
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
const char* const kAll = "SELECT key, value FROM prefs";
const char* const kSet = "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)";
const char* const kRemove = "DELETE FROM prefs WHERE key = ?1";

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Creates `folder` and its parents; false with the failing folder and errno's text in `why`.
bool makeFolders(const std::string& folder, std::string* why) {
    for (size_t i = 1; i <= folder.size(); ++i) {
        if (i < folder.size() && folder[i] != '/') continue;
        const std::string part = folder.substr(0, i);
        if (::mkdir(part.c_str(), 0755) == 0) continue;
        const int err = errno;
        struct stat st;
        if (err == EEXIST && ::stat(part.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
        *why = "cannot create folder " + part + ": " + std::strerror(err == EEXIST ? ENOTDIR : err);
        errno = err == EEXIST ? ENOTDIR : err;
        return false;
    }
    return true;
}

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "no regular file";
}

// "<path>.corrupt-<time>", with a number added when that name (or its log's) is taken.
std::string asideName(const std::string& path) {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string target = path + kAside + stamp;
    for (int n = 2; exists(target) || exists(target + "-wal"); ++n) {
        target = path + kAside + stamp + "-" + std::to_string(n);
    }
    return target;
}

// Renames the database (with its write-ahead log, which holds committed data) out of the way so
// that nothing in it is lost; a regular shared-memory index left by an older version can go.
bool moveAside(const std::string& path, std::string* movedTo) {
    const std::string target = asideName(path);
    if (exists(path) && std::rename(path.c_str(), target.c_str()) != 0) return false;
    struct stat st;
    if (::lstat((path + "-wal").c_str(), &st) == 0) {
        // An empty log (SQLite leaves one after merely reading) holds nothing worth keeping.
        if (S_ISREG(st.st_mode) && st.st_size == 0) {
            std::remove((path + "-wal").c_str());
        } else {
            std::rename((path + "-wal").c_str(), (target + "-wal").c_str());
        }
    }
    if (::lstat((path + "-shm").c_str(), &st) == 0 && S_ISREG(st.st_mode)) std::remove((path + "-shm").c_str());
    *movedTo = target;
    return true;
}

// Something other than a regular file where SQLite would open one: renamed aside unopened, so
// that neither a FIFO nor anything else can block or fail every launch. Logged when it moves;
// false, with the reason in `why`, when it cannot.
bool moveObstacle(const std::string& path, mode_t mode, std::string* why) {
    const std::string target = asideName(path);
    if (std::rename(path.c_str(), target.c_str()) != 0) {
        *why = std::string(kindOf(mode)) + " that cannot be moved aside: " + std::strerror(errno);
        return false;
    }
    VXLog("%s is %s, not a file the preferences can use: moved aside to %s, where it stays", path.c_str(),
          kindOf(mode), target.c_str());
    return true;
}

// SQLite takes a log whose header it does not recognise for an empty one and overwrites it at the
// next commit: whatever that file is, it is kept aside first. Read without blocking, whatever it is.
void keepForeignLog(const std::string& path) {
    const std::string log = path + "-wal";
    const int fd = ::open(log.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st;
    unsigned char header[32];
    ssize_t n = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) n = ::read(fd, header, sizeof header);
    ::close(fd);
    if (n <= 0) return;
    const uint32_t magic = uint32_t(header[0]) << 24 | uint32_t(header[1]) << 16 | uint32_t(header[2]) << 8 | header[3];
    if (n == sizeof header && (magic == 0x377f0682 || magic == 0x377f0683)) return;
    const std::string target = asideName(log);
    if (std::rename(log.c_str(), target.c_str()) == 0) {
        VXLog("preferences log %s is not an SQLite log: moved aside to %s", log.c_str(), target.c_str());
    } else {
        VXLog("preferences log %s is not an SQLite log and cannot be moved aside (%s)", log.c_str(),
              std::strerror(errno));
    }
}

// "1 value", "2 values".
std::string valuesText(size_t n) { return std::to_string(n) + (n == 1 ? " value" : " values"); }

int exec(sqlite3* db, const char* sql, std::string* firstValue = nullptr) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW && firstValue) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        *firstValue = text ? reinterpret_cast<const char*>(text) : "";
    }
    while (rc == SQLITE_ROW) rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// What failed, in words: SQLite's message, with the system's reason when a system call failed.
std::string failureText(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    const int primary = rc & 0xff;
    const int err = db ? sqlite3_system_errno(db) : 0;
    if (err != 0 && (primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_CANTOPEN)) {
        text += std::string(" (") + std::strerror(err) + ")";
    }
    return text;
}

// Someone else's database: it has tables, but no prefs table of keys and values.
bool isForeign(sqlite3* db, std::string* what) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &stmt, nullptr) !=
        SQLITE_OK) {
        return false;
    }
    bool tables = false;
    bool prefs = false;
    std::string names;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const char* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (!name) continue;
        tables = true;
        if (std::strcmp(name, "prefs") == 0) prefs = true;
        if (names.size() < 200) names += std::string(names.empty() ? "" : ", ") + name;
    }
    sqlite3_finalize(stmt);
    if (!tables) return false;
    if (prefs) {
        bool key = false;
        bool value = false;
        if (sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('prefs')", -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                const char* column = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                if (column && std::strcmp(column, "key") == 0) key = true;
                if (column && std::strcmp(column, "value") == 0) value = true;
            }
            sqlite3_finalize(stmt);
        }
        if (key && value) return false;
    }
    *what = "not a preferences database (tables: " + names + ")";
    return true;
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

std::string VXPreferencesStore::cachesFolder() {
    std::string folder = VXLaunchOptions::shared().cacheDir;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

VXPreferencesStore::VXPreferencesStore(const std::string& path) : m_path(path), m_file(path) {
    if (path.empty()) {
        const char* memory = std::getenv("VEXA_PREFERENCES_IN_MEMORY");
        VXLog("preferences are kept in memory for this run only (%s)",
              memory && std::strcmp(memory, "1") == 0 ? "VEXA_PREFERENCES_IN_MEMORY=1"
                                                     : "no data folder: no $XDG_DATA_HOME, $HOME or home folder");
        return;
    }
    if (!clearObstacles()) return;
    keepForeignLog(m_file);
    openOrRescue();
    if (m_db || m_reopen) m_runLoopSource = VXRunLoop::main().addSource([this] { onRefresh(); });
}

VXPreferencesStore::~VXPreferencesStore() {
    if (m_runLoopSource) VXRunLoop::main().removeSource(m_runLoopSource);
    if (m_db || m_reopen) {
        flush();
        if (!m_waiting.empty()) {
            VXLog("preferences lost at exit: %s could not be saved to %s (%s)", valuesText(m_waiting.size()).c_str(),
                  m_file.c_str(), m_failure.empty() ? "the database is not open" : m_failure.c_str());
        }
    }
    closeDatabase();
}

VXPreferencesStore::Failure VXPreferencesStore::classify(int rc, int systemErrno) {
    switch (rc & 0xff) {
        case SQLITE_OK:
            return Failure::None;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return Failure::Damage;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Failure::Busy;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return Failure::Denied;
        case SQLITE_CANTOPEN:
            switch (systemErrno) {
                case EACCES:
                case EPERM:
                case EROFS:
                case ENOTDIR:
                case EISDIR:
                case ELOOP:
                    return Failure::Denied;
                default:
                    return Failure::Transient;
            }
        default:
            // A full disk, an I/O error, no memory: none of them says anything about the file.
            return Failure::Transient;
    }
}

bool VXPreferencesStore::clearObstacles() {
    struct stat st;
    std::string why;
    if (::lstat(m_path.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            // A link the user made is followed, as long as it leads to a file.
            struct stat target;
            char* real = nullptr;
            if (::stat(m_path.c_str(), &target) != 0) {
                why = std::strerror(errno);
            } else if (!S_ISREG(target.st_mode)) {
                why = std::string("it leads to ") + kindOf(target.st_mode);
            } else if (!(real = ::realpath(m_path.c_str(), nullptr))) {
                why = std::strerror(errno);
            }
            if (!real) {
                VXLog("preferences database %s is a symbolic link that leads to no file (%s): preferences are kept "
                      "in memory for this run only; the link is left as it is",
                      m_path.c_str(), why.c_str());
                return false;
            }
            m_file = real;
            std::free(real);
        } else if (!S_ISREG(st.st_mode) && !moveObstacle(m_path, st.st_mode, &why)) {
            VXLog("preferences database %s is %s: preferences are kept in memory for this run only", m_path.c_str(),
                  why.c_str());
            return false;
        }
    } else if (errno != ENOENT && errno != ENOTDIR) {
        VXLog("cannot look at preferences database %s (%s): preferences are kept in memory for this run only",
              m_path.c_str(), std::strerror(errno));
        return false;
    }
    const std::string log = m_file + "-wal";
    if (::lstat(log.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !moveObstacle(log, st.st_mode, &why)) {
        scanInto(m_file, &m_values);
        VXLog("preferences log %s is %s: keeping the %s of %s in memory for this run only", log.c_str(),
              why.c_str(), valuesText(m_values.size()).c_str(), m_file.c_str());
        return false;
    }
    const std::string index = m_file + "-shm";
    if (::lstat(index.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        VXLog("%s is %s: left as it is, as this store keeps no shared-memory index", index.c_str(),
              kindOf(st.st_mode));
    }
    return true;
}

VXPreferencesStore::Failure VXPreferencesStore::openAndRead(Values* into, std::string* detail) {
    std::string why;
    if (!makeFolders(folderOf(m_file), &why)) {
        *detail = why;
        return classify(SQLITE_CANTOPEN, errno);
    }
    int rc = sqlite3_open_v2(m_file.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code) {
        *detail = failureText(m_db, code);
        const Failure f = classify(code, m_db ? sqlite3_system_errno(m_db) : 0);
        closeDatabase();
        return f;
    };
    if (rc != SQLITE_OK) return fail(rc);
    // SQLite opens a file it may not write read-only; this store would fail at every change.
    if (sqlite3_db_readonly(m_db, "main") == 1) {
        *detail = "the file is read-only";
        closeDatabase();
        return Failure::Denied;
    }
    // Another process that holds the file is not waited for long: it keeps it for its whole run.
    sqlite3_busy_timeout(m_db, 200);
    // This process alone holds the file, so the log's index lives in memory: no "-shm" file that
    // a full disk, a read-only folder or an odd file in its place could make unusable.
    if ((rc = exec(m_db, "PRAGMA locking_mode=EXCLUSIVE")) != SQLITE_OK) return fail(rc);

    // Reading is lazy: the check is what finds a damaged or foreign file.
    std::string check;
    if ((rc = exec(m_db, "PRAGMA quick_check", &check)) != SQLITE_OK) return fail(rc);
    if (check != "ok") {
        *detail = "integrity check: " + check;
        closeDatabase();
        return Failure::Damage;
    }
    if (isForeign(m_db, detail)) {
        closeDatabase();
        return Failure::Foreign;
    }
    sqlite3_stmt* all = nullptr;
    rc = sqlite3_prepare_v2(m_db, kAll, -1, &all, nullptr);
    if (rc == SQLITE_OK) {
        Values read;
        while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
            std::string key;
            Value value;
            if (readRow(all, &key, &value)) read[key] = std::move(value);
        }
        sqlite3_finalize(all);
        if (rc != SQLITE_DONE) return fail(rc);
        into->swap(read);
    } else if (rc != SQLITE_ERROR) {  // SQLITE_ERROR: no table yet
        return fail(rc);
    }
    // Each commit is written to the log at once (a killed process keeps it) but flushed to the
    // disk only by flush(), once per burst, or by SQLite's own checkpoints.
    std::string mode;
    if ((rc = exec(m_db, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return fail(rc);
    if (mode != "wal") {
        *detail = "no write-ahead log can be kept beside it (journal mode " + mode + ")";
        closeDatabase();
        return Failure::Denied;
    }
    if ((rc = exec(m_db, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc);
    if ((rc = exec(m_db, kSchema)) != SQLITE_OK) return fail(rc);
    if ((rc = sqlite3_prepare_v2(m_db, kSet, -1, &m_set, nullptr)) != SQLITE_OK) return fail(rc);
    if ((rc = sqlite3_prepare_v2(m_db, kRemove, -1, &m_remove, nullptr)) != SQLITE_OK) return fail(rc);
    return Failure::None;
}

void VXPreferencesStore::openOrRescue() {
    struct stat st;
    const bool emptyFile = ::stat(m_file.c_str(), &st) == 0 && st.st_size == 0 &&
                           !(::stat((m_file + "-wal").c_str(), &st) == 0 && st.st_size > 0);
    std::string detail;
    const Failure failure = openAndRead(&m_values, &detail);
    switch (failure) {
        case Failure::None:
            break;
        case Failure::Damage:
        case Failure::Foreign: {
            // Only damage SQLite itself found moves a store; the copy aside is never deleted.
            m_values.clear();
            std::string movedTo;
            if (!moveAside(m_file, &movedTo)) {
                const std::string why = std::strerror(errno);
                if (failure == Failure::Damage) scanInto(m_file, &m_values);
                VXLog("preferences database %s cannot be used (%s) nor moved aside (%s): keeping %s of it in memory "
                      "for this run only",
                      m_file.c_str(), detail.c_str(), why.c_str(), valuesText(m_values.size()).c_str());
                return;
            }
            std::string again;
            const Failure second = openAndRead(&m_values, &again);
            if (second != Failure::None) {
                if (failure == Failure::Damage) scanInto(movedTo, &m_values);
                // When the new file can be made later, all of them are written into it then.
                m_reopen = second == Failure::Transient;
                for (const auto& entry : m_values) {
                    if (m_reopen) m_waiting.insert(entry.first);
                }
                VXLog("preferences database %s cannot be used (%s): moved aside to %s, where it stays; a new one "
                      "cannot be made (%s): keeping the %s it still gave in memory%s",
                      m_file.c_str(), detail.c_str(), movedTo.c_str(), again.c_str(), valuesText(m_values.size()).c_str(),
                      m_reopen ? " until it can" : " for this run only");
                if (m_reopen) {
                    m_failure = again;
                    m_reported = true;
                }
                return;
            }
            std::string sources;
            const size_t kept = recoverFromAside(&sources);
            VXLog("preferences database %s cannot be used (%s): moved aside to %s, where it stays; starting a new "
                  "one with %s read back from %s",
                  m_file.c_str(), detail.c_str(), movedTo.c_str(), valuesText(kept).c_str(), sources.c_str());
            return;
        }
        case Failure::Busy:
            keepForMemory("is in use by another process", detail);
            return;
        case Failure::Denied:
            keepForMemory("cannot be written", detail);
            return;
        case Failure::Transient: {
            if (m_values.empty()) scanInto(m_file, &m_values);
            m_reopen = true;
            m_failure = detail;
            m_reported = true;
            VXLog("cannot open preferences database %s (%s): keeping its %s in memory; changes are saved once it "
                  "opens",
                  m_file.c_str(), detail.c_str(), valuesText(m_values.size()).c_str());
            return;
        }
    }
    if (emptyFile) VXLog("preferences database %s was an empty file: started anew", m_file.c_str());
    if (m_values.empty()) {
        // A store started anew while a copy of an older one lies aside (a failure of an earlier
        // version or run) takes that copy's values instead of starting a new player.
        std::string sources;
        const size_t recovered = recoverFromAside(&sources);
        if (!sources.empty()) {
            VXLog("preferences database %s held no values: %s read back from %s, kept there", m_file.c_str(),
                  valuesText(recovered).c_str(), sources.c_str());
        }
    }
}

void VXPreferencesStore::keepForMemory(const char* why, const std::string& detail) {
    // The file is left exactly as it is; whatever of it can be read serves this run.
    std::string unread;
    const bool read = !m_values.empty() || scanInto(m_file, &m_values, &unread);
    if (!read && errno == ENOENT) {
        VXLog("preferences database %s %s (%s): preferences are kept in memory for this run only", m_file.c_str(),
              why, detail.c_str());
    } else if (read) {
        VXLog("preferences database %s %s (%s): keeping its %s in memory for this run only; the file is left as "
              "it is",
              m_file.c_str(), why, detail.c_str(), valuesText(m_values.size()).c_str());
    } else {
        VXLog("preferences database %s %s (%s) nor read (%s): preferences start empty and are kept in memory for "
              "this run only; the file is left as it is",
              m_file.c_str(), why, detail.c_str(), unread.c_str());
    }
}

bool VXPreferencesStore::scanInto(const std::string& path, Values* into, std::string* error) {
    std::vector<VXPreferencesRescue::Row> rows;
    std::string ignored;
    if (!VXPreferencesRescue::scanFile(path, &rows, error ? error : &ignored)) return false;
    for (auto& row : rows) {
        Value v;
        v.isText = row.isText;
        v.integer = row.integer;
        v.text = std::move(row.text);
        into->emplace(std::move(row.key), std::move(v));
    }
    return true;
}

size_t VXPreferencesStore::recoverFromAside(std::string* sources) {
    const std::string folder = folderOf(m_file);
    const std::string prefix = m_file.substr(m_file.rfind('/') + 1) + kAside;
    struct Copy {
        std::string path;
        std::time_t modified;
    };
    std::vector<Copy> copies;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.compare(0, prefix.size(), prefix) != 0) continue;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, "-wal") == 0) continue;
            const std::string path = folder + "/" + name;
            struct stat st;
            if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) copies.push_back(Copy{path, st.st_mtime});
        }
        ::closedir(dir);
    }
    // The newest copy first: an older one only adds keys the newer ones lack.
    std::sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) {
        return a.modified != b.modified ? a.modified > b.modified : a.path > b.path;
    });
    size_t added = 0;
    for (const Copy& copy : copies) {
        *sources += (sources->empty() ? "" : ", ") + copy.path;
        Values rows;
        scanInto(copy.path, &rows);
        for (auto& row : rows) {
            if (m_values.count(row.first) || m_waiting.count(row.first)) continue;
            m_waiting.insert(row.first);
            m_values.insert(std::move(row));
            ++added;
        }
    }
    // In one commit; what cannot be written now waits for the next burst like any change.
    if (!m_waiting.empty()) save(m_waiting);
    return added;
}

void VXPreferencesStore::closeDatabase() {
    sqlite3_finalize(m_set);
    m_set = nullptr;
    sqlite3_finalize(m_remove);
    m_remove = nullptr;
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

bool VXPreferencesStore::writeRow(const std::string& key) {
    auto it = m_values.find(key);
    sqlite3_stmt* stmt = it == m_values.end() ? m_remove : m_set;
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (it != m_values.end()) {
        const Value& value = it->second;
        if (value.isText) {
            sqlite3_bind_text(stmt, 2, value.text.data(), static_cast<int>(value.text.size()), SQLITE_STATIC);
        } else {
            sqlite3_bind_int64(stmt, 2, value.integer);
        }
    }
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE;
}

bool VXPreferencesStore::save(const std::set<std::string>& which) {
    if (!m_db) return false;
    const std::vector<std::string> keys(which.begin(), which.end());
    const bool many = keys.size() > 1;
    bool ok = !many || exec(m_db, "BEGIN") == SQLITE_OK;
    for (size_t i = 0; ok && i < keys.size(); ++i) ok = writeRow(keys[i]);
    if (ok && many) ok = exec(m_db, "COMMIT") == SQLITE_OK;
    if (!ok) {
        noteFailure(failureText(m_db, sqlite3_extended_errcode(m_db)));
        // The connection of a failed write is not trusted with the next one: it is opened afresh
        // at the next burst (its log keeps every commit that did get in).
        if (!sqlite3_get_autocommit(m_db)) exec(m_db, "ROLLBACK");
        closeDatabase();
        m_reopen = true;
        return false;
    }
    for (const std::string& key : keys) m_waiting.erase(key);
    m_unflushed = true;
    return true;
}

bool VXPreferencesStore::sync() {
    if (!m_db) return false;
    // The commits are in the log already: syncing it (through SQLite's own file, which also
    // syncs the folder the first time a new log is synced) puts them on the disk.
    sqlite3_file* log = nullptr;
    int rc = sqlite3_file_control(m_db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log);
    if (rc == SQLITE_OK && log && log->pMethods) rc = log->pMethods->xSync(log, SQLITE_SYNC_NORMAL);
    if (rc != SQLITE_OK) {
        noteFailure(std::string("cannot flush: ") + sqlite3_errstr(rc));
        return false;
    }
    m_unflushed = false;
    return true;
}

void VXPreferencesStore::retry() {
    m_changed = false;
    m_lastRetry = VXRunLoop::main().getRefreshCount();
    if (!m_db) {
        if (!m_reopen) return;
        Values fresh;
        std::string detail;
        const Failure failure = openAndRead(&fresh, &detail);
        if (failure == Failure::Damage || failure == Failure::Foreign) {
            // Found damaged only now: this run's values (read from it at the launch) go into a
            // new file in its place.
            std::string movedTo, again;
            if (!moveAside(m_file, &movedTo) || openAndRead(&fresh, &again) != Failure::None) {
                noteFailure(detail);
                return;
            }
            VXLog("preferences database %s cannot be used (%s): moved aside to %s, where it stays; a new one holds "
                  "this run's %s",
                  m_file.c_str(), detail.c_str(), movedTo.c_str(), valuesText(m_values.size()).c_str());
            for (const auto& entry : m_values) m_waiting.insert(entry.first);
        } else if (failure != Failure::None) {
            noteFailure(detail);
            return;
        }
        // The file holds the truth for everything this run has not changed.
        for (const std::string& key : m_waiting) {
            auto it = m_values.find(key);
            if (it != m_values.end()) {
                fresh[key] = it->second;
            } else {
                fresh.erase(key);
            }
        }
        m_values.swap(fresh);
    }
    if (!m_waiting.empty()) save(m_waiting);
}

void VXPreferencesStore::noteFailure(const std::string& what) {
    if (m_failure.empty()) m_failure = what;
}

void VXPreferencesStore::reportFailure() {
    if (m_failure.empty()) return;
    const bool behind = !m_waiting.empty() || m_unflushed || !m_db;
    if (behind && !m_reported) {
        // Once per failure, however many values it holds back.
        VXLog("cannot save preferences to %s: %s; %s waiting in memory, saved once that is mended", m_file.c_str(),
              m_failure.c_str(), valuesText(m_waiting.size()).c_str());
        m_reported = true;
    } else if (!behind) {
        if (m_reported) VXLog("preferences are saved to %s again: no value waits any more", m_file.c_str());
        m_failure.clear();
        m_reported = false;
    }
}

void VXPreferencesStore::onRefresh() {
    const long now = VXRunLoop::main().getRefreshCount();
    if (!m_waiting.empty() && (m_changed || now - m_lastRetry >= kRetryRefreshes)) retry();
    if (m_unflushed) sync();
    reportFailure();
}

bool VXPreferencesStore::flush() {
    if (!m_waiting.empty()) retry();
    const bool synced = !m_unflushed || sync();
    reportFailure();
    return synced && m_waiting.empty() && (m_db || !m_reopen);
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
    return set(key, std::move(v));
}

bool VXPreferencesStore::setText(const char* key, const std::string& value) {
    Value v;
    v.isText = true;
    v.text = value;
    return set(key, std::move(v));
}

void VXPreferencesStore::deferInteger(const char* key, int64_t value) {
    if (!key) return;
    Value v;
    v.integer = value;
    auto it = m_values.find(key);
    if (it != m_values.end() && it->second == v) return;
    m_values[key] = std::move(v);
    if (!m_db && !m_reopen) return;
    m_waiting.insert(key);
    m_changed = true;
}

bool VXPreferencesStore::remove(const char* key) {
    if (!key) return false;
    auto it = m_values.find(key);
    if (it == m_values.end() && !m_waiting.count(key)) return true;
    if (it != m_values.end()) m_values.erase(it);
    if (!m_db && !m_reopen) return true;
    m_waiting.insert(key);
    m_changed = true;
    return save({key});
}

bool VXPreferencesStore::set(const char* key, Value value) {
    if (!key) return false;
    if (value.isText && value.text.size() > static_cast<size_t>(INT32_MAX)) {
        VXLog("cannot save preference \"%s\": the text is too long", key);
        return false;
    }
    auto it = m_values.find(key);
    const bool waiting = m_waiting.count(key) != 0;
    if (it != m_values.end() && it->second == value && !waiting) return true;
    if (it != m_values.end()) {
        it->second = std::move(value);
    } else {
        m_values.emplace(key, std::move(value));
    }
    if (!m_db && !m_reopen) return true;
    m_waiting.insert(key);
    m_changed = true;
    return save({key});
}

NS_VX_END
