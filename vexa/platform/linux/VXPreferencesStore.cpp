#include "platform/linux/VXPreferencesStore.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/VXCommon.h"
#include "platform/linux/VXAtomicFile.h"
#include "platform/linux/VXLaunchOptions.h"
#include "platform/linux/VXRunLoop.h"

NS_VX_BEGIN

namespace {

const char* const kFileName = "UserDefault.sqlite";

// Values are untyped so that an integer stays an integer and text stays text.
const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
const char* const kAll = "SELECT key, value FROM prefs";
const char* const kSet = "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)";
const char* const kRemove = "DELETE FROM prefs WHERE key = ?1";

bool makeFolders(const std::string& folder) {
    for (size_t i = 1; i <= folder.size(); ++i) {
        if (i < folder.size() && folder[i] != '/') continue;
        const std::string part = folder.substr(0, i);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return true;
}

bool exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// "<path>.corrupt-<time>", with a number added when that name (or its log's) is taken.
std::string asideName(const std::string& path) {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string target = path + ".corrupt-" + stamp;
    for (int n = 2; exists(target) || exists(target + "-wal"); ++n) {
        target = path + ".corrupt-" + stamp + "-" + std::to_string(n);
    }
    return target;
}

// Renames the database (with its write-ahead log, which holds committed data) out of the way so
// that nothing in it is lost; the shared-memory index is rebuilt from the log and can go.
bool moveAside(const std::string& path, std::string* movedTo) {
    const std::string target = asideName(path);
    if (exists(path) && std::rename(path.c_str(), target.c_str()) != 0) return false;
    struct stat log;
    if (::lstat((path + "-wal").c_str(), &log) == 0) {
        // An empty log (SQLite leaves one after merely reading) holds nothing worth keeping.
        if (log.st_size == 0) {
            std::remove((path + "-wal").c_str());
        } else {
            std::rename((path + "-wal").c_str(), (target + "-wal").c_str());
        }
    }
    std::remove((path + "-shm").c_str());
    *movedTo = target;
    return true;
}

// SQLite takes a log whose header it does not recognise for an empty one and overwrites it at the
// next commit: whatever that file is, it is kept aside first.
void keepForeignLog(const std::string& path) {
    const std::string log = path + "-wal";
    FILE* f = std::fopen(log.c_str(), "rb");
    if (!f) return;
    unsigned char header[32];
    const size_t n = std::fread(header, 1, sizeof header, f);
    std::fclose(f);
    if (n == 0) return;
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
    }
    return data.back() == '/' ? data + kFileName : data + "/" + kFileName;
}

std::string VXPreferencesStore::cachesFolder() {
    std::string folder = VXLaunchOptions::shared().cacheDir;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

VXPreferencesStore::VXPreferencesStore(const std::string& path) : m_path(path) {
    if (path.empty()) {
        VXLog("preferences are kept in memory for this run only");
        return;
    }
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) makeFolders(path.substr(0, slash));
    keepForeignLog(path);

    std::string detail;
    int rc = open(path, &detail);
    if (rc != SQLITE_OK) {
        // What can still be read is kept: all of a read-only or busy file, the undamaged part of
        // a damaged one, nothing of someone else's.
        Values kept;
        if (rc != SQLITE_NOTADB) salvage(path, &kept);
        std::string movedTo;
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            VXLog("preferences database %s is in use (%s): its %zu values are kept in memory for this run only",
                  path.c_str(), detail.c_str(), kept.size());
        } else if (!exists(path)) {
            VXLog("cannot create preferences database %s (%s): preferences are kept in memory for this run only",
                  path.c_str(), detail.c_str());
        } else if (!moveAside(path, &movedTo)) {
            VXLog("preferences database %s cannot be used (%s) nor moved aside (%s): %zu of its values are kept "
                  "in memory for this run only", path.c_str(), detail.c_str(), std::strerror(errno), kept.size());
        } else {
            VXLog("preferences database %s cannot be used (%s): moved aside to %s, starting a new one with the %zu "
                  "values it still gave", path.c_str(), detail.c_str(), movedTo.c_str(), kept.size());
            rc = open(path, &detail);
            if (rc != SQLITE_OK) {
                VXLog("cannot create preferences database %s (%s): preferences are kept in memory for this run only",
                      path.c_str(), detail.c_str());
            }
        }
        // Into the new file in one commit; a memory store just takes them.
        if (m_db) exec(m_db, "BEGIN");
        for (const auto& entry : kept) {
            if (!m_db || write(entry.first.c_str(), entry.second)) m_values.insert(entry);
        }
        if (m_db && exec(m_db, "COMMIT") != SQLITE_OK) {
            VXLog("cannot keep the rescued preferences in %s: %s", path.c_str(), sqlite3_errmsg(m_db));
            exec(m_db, "ROLLBACK");
        }
        if (rc != SQLITE_OK) return;
    }
    m_runLoopSource = VXRunLoop::main().addSource([this] { flush(); });
}

VXPreferencesStore::~VXPreferencesStore() {
    if (m_runLoopSource) VXRunLoop::main().removeSource(m_runLoopSource);
    flush();
    close();
}

int VXPreferencesStore::open(const std::string& path, std::string* detail) {
    int rc = sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code) {
        *detail = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(code);
        close();
        return code;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_busy_timeout(m_db, 2000);

    // Reading is lazy: the check is what finds a damaged or foreign file.
    std::string check;
    if ((rc = exec(m_db, "PRAGMA quick_check", &check)) != SQLITE_OK) return fail(rc);
    if (check != "ok") {
        *detail = "integrity check: " + check;
        close();
        return SQLITE_CORRUPT;
    }
    if (isForeign(m_db, detail)) {
        close();
        return SQLITE_NOTADB;
    }
    if (sqlite3_db_readonly(m_db, "main") == 1) {
        *detail = "the file is read-only";
        close();
        return SQLITE_READONLY;
    }
    // Each commit is written to the log at once (a killed process keeps it) but flushed to the
    // disk only by flush(), once per burst, or by SQLite's own checkpoints.
    if ((rc = exec(m_db, "PRAGMA journal_mode=WAL")) != SQLITE_OK) return fail(rc);
    if ((rc = exec(m_db, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc);
    if ((rc = exec(m_db, kSchema)) != SQLITE_OK) return fail(rc);

    sqlite3_stmt* all = nullptr;
    if ((rc = sqlite3_prepare_v2(m_db, kAll, -1, &all, nullptr)) != SQLITE_OK) return fail(rc);
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
        std::string key;
        Value value;
        if (readRow(all, &key, &value)) m_values[key] = std::move(value);
    }
    sqlite3_finalize(all);
    if (rc != SQLITE_DONE) return fail(rc);
    if ((rc = sqlite3_prepare_v2(m_db, kSet, -1, &m_set, nullptr)) != SQLITE_OK) return fail(rc);
    if ((rc = sqlite3_prepare_v2(m_db, kRemove, -1, &m_remove, nullptr)) != SQLITE_OK) return fail(rc);
    m_persistent = true;
    return SQLITE_OK;
}

bool VXPreferencesStore::readRow(sqlite3_stmt* stmt, std::string* key, Value* value) {
    const char* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    if (!name) return false;
    *key = name;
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

void VXPreferencesStore::salvage(const std::string& path, Values* into) {
    // Read from a copy, so that nothing touches the file itself (SQLite would add a log beside
    // it), cut to whole pages: SQLite reads a page that ends early as zeros, which would pass
    // for values.
    std::string bytes;
    if (!vxReadWholeFile(path, &bytes)) return;
    if (bytes.size() >= 100 && std::memcmp(bytes.data(), "SQLite format 3", 16) == 0) {
        size_t page = size_t(static_cast<unsigned char>(bytes[16])) << 8 | static_cast<unsigned char>(bytes[17]);
        if (page == 1) page = 65536;
        if (page >= 512 && (page & (page - 1)) == 0) bytes.resize(bytes.size() / page * page);
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/vexa-prefs-XXXXXX";
    if (!mkdtemp(&folder[0])) return;
    const std::string copy = folder + "/copy.sqlite";
    std::string log;
    const bool copied = vxWriteFileAtomically(copy, bytes.data(), bytes.size()) &&
                        (!vxReadWholeFile(path + "-wal", &log) || vxWriteFileAtomically(copy + "-wal", log.data(), log.size()));

    sqlite3* db = nullptr;
    if (copied && sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        // Lets a truncated file be read up to where it ends instead of refusing it whole.
        exec(db, "PRAGMA writable_schema=ON");
        // From each end up to the first page that cannot be read.
        for (const char* sql :
             {"SELECT key, value FROM prefs ORDER BY key", "SELECT key, value FROM prefs ORDER BY key DESC"}) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) break;
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                std::string key;
                Value value;
                if (readRow(stmt, &key, &value)) into->emplace(std::move(key), std::move(value));
            }
            sqlite3_finalize(stmt);
        }
    }
    sqlite3_close(db);
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::remove((copy + suffix).c_str());
    ::rmdir(folder.c_str());
}

bool VXPreferencesStore::flush() {
    if (!m_unflushed || !m_db) return true;
    // The commits are in the log already: syncing it (through SQLite's own file, which also
    // syncs the folder the first time a new log is synced) puts them on the disk.
    sqlite3_file* log = nullptr;
    int rc = sqlite3_file_control(m_db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log);
    if (rc == SQLITE_OK && log && log->pMethods) rc = log->pMethods->xSync(log, SQLITE_SYNC_NORMAL);
    if (rc != SQLITE_OK) {
        VXLog("cannot flush preferences database %s: %s", m_path.c_str(), sqlite3_errstr(rc));
        return false;
    }
    m_unflushed = false;
    return true;
}

void VXPreferencesStore::close() {
    sqlite3_finalize(m_set);
    m_set = nullptr;
    sqlite3_finalize(m_remove);
    m_remove = nullptr;
    sqlite3_close(m_db);
    m_db = nullptr;
    m_persistent = false;
    m_unflushed = false;
    m_values.clear();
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

bool VXPreferencesStore::remove(const char* key) {
    if (!key) return false;
    auto it = m_values.find(key);
    if (it == m_values.end()) return true;
    if (m_remove) {
        sqlite3_bind_text(m_remove, 1, key, -1, SQLITE_STATIC);
        const int rc = sqlite3_step(m_remove);
        sqlite3_reset(m_remove);
        sqlite3_clear_bindings(m_remove);
        if (rc != SQLITE_DONE) {
            VXLog("cannot remove preference \"%s\": %s", key, sqlite3_errmsg(m_db));
            return false;
        }
        m_unflushed = true;
    }
    m_values.erase(it);
    return true;
}

bool VXPreferencesStore::set(const char* key, Value value) {
    if (!key) return false;
    auto it = m_values.find(key);
    if (it != m_values.end() && it->second == value) return true;
    if (m_set && !write(key, value)) return false;
    if (it != m_values.end()) {
        it->second = std::move(value);
    } else {
        m_values.emplace(key, std::move(value));
    }
    return true;
}

bool VXPreferencesStore::write(const char* key, const Value& value) {
    if (value.isText && value.text.size() > static_cast<size_t>(INT32_MAX)) {
        VXLog("cannot save preference \"%s\": the text is too long", key);
        return false;
    }
    sqlite3_bind_text(m_set, 1, key, -1, SQLITE_STATIC);
    if (value.isText) {
        sqlite3_bind_text(m_set, 2, value.text.data(), static_cast<int>(value.text.size()), SQLITE_STATIC);
    } else {
        sqlite3_bind_int64(m_set, 2, value.integer);
    }
    const int rc = sqlite3_step(m_set);
    sqlite3_reset(m_set);
    sqlite3_clear_bindings(m_set);
    if (rc != SQLITE_DONE) {
        VXLog("cannot save preference \"%s\": %s", key, sqlite3_errmsg(m_db));
        return false;
    }
    m_unflushed = true;
    return true;
}

NS_VX_END
