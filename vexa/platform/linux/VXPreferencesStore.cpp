#include "platform/linux/VXPreferencesStore.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/VXCommon.h"
#include "platform/linux/VXLaunchOptions.h"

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

// Renames the database (with its write-ahead log, which holds committed data) out of the way so
// that nothing in it is lost; the shared-memory index is rebuilt from the log and can go.
bool moveAside(const std::string& path, std::string* movedTo) {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string target = path + ".corrupt-" + stamp;
    for (int n = 2; exists(target) || exists(target + "-wal"); ++n) {
        target = path + ".corrupt-" + stamp + "-" + std::to_string(n);
    }
    if (exists(path) && std::rename(path.c_str(), target.c_str()) != 0) return false;
    if (exists(path + "-wal")) std::rename((path + "-wal").c_str(), (target + "-wal").c_str());
    std::remove((path + "-shm").c_str());
    *movedTo = target;
    return true;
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

}  // namespace

std::string VXPreferencesStore::defaultPath() {
    const std::string& data = VXLaunchOptions::shared().dataDir;
    if (data.empty()) return std::string();
    return data.back() == '/' ? data + kFileName : data + "/" + kFileName;
}

std::string VXPreferencesStore::cachesFolder() {
    std::string folder = VXLaunchOptions::shared().cacheDir;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

VXPreferencesStore::VXPreferencesStore(const std::string& path) : m_path(path) {
    if (path.empty()) {
        VXLog("no data folder is set: preferences are kept in memory for this run only");
        return;
    }
    const size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0) makeFolders(path.substr(0, slash));

    std::string detail;
    int rc = open(path, &detail);
    if (rc == SQLITE_OK) return;
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
        VXLog("preferences database %s is in use (%s): preferences are kept in memory for this run only",
              path.c_str(), detail.c_str());
        return;
    }
    std::string movedTo;
    if (!moveAside(path, &movedTo)) {
        VXLog("preferences database %s cannot be read (%s) nor moved aside (%s): preferences are kept in "
              "memory for this run only", path.c_str(), detail.c_str(), std::strerror(errno));
        return;
    }
    VXLog("preferences database %s cannot be read (%s): moved aside to %s, starting a new one", path.c_str(),
          detail.c_str(), movedTo.c_str());
    if (open(path, &detail) != SQLITE_OK) {
        VXLog("cannot create preferences database %s (%s): preferences are kept in memory for this run only",
              path.c_str(), detail.c_str());
    }
}

VXPreferencesStore::~VXPreferencesStore() { close(); }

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
    if (sqlite3_db_readonly(m_db, "main") == 1) {
        *detail = "the file is read-only";
        close();
        return SQLITE_READONLY;
    }
    // A write-ahead log makes each commit one flush; FULL flushes it at every commit.
    if ((rc = exec(m_db, "PRAGMA journal_mode=WAL")) != SQLITE_OK) return fail(rc);
    if ((rc = exec(m_db, "PRAGMA synchronous=FULL")) != SQLITE_OK) return fail(rc);
    if ((rc = exec(m_db, kSchema)) != SQLITE_OK) return fail(rc);

    sqlite3_stmt* all = nullptr;
    if ((rc = sqlite3_prepare_v2(m_db, kAll, -1, &all, nullptr)) != SQLITE_OK) return fail(rc);
    while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
        const char* key = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
        if (!key) continue;
        Value value;
        switch (sqlite3_column_type(all, 1)) {
            case SQLITE_NULL:
                continue;
            case SQLITE_INTEGER:
            case SQLITE_FLOAT:
                value.integer = sqlite3_column_int64(all, 1);
                break;
            default: {
                const unsigned char* text = sqlite3_column_text(all, 1);
                value.isText = true;
                if (text) value.text.assign(reinterpret_cast<const char*>(text), sqlite3_column_bytes(all, 1));
            }
        }
        m_values[key] = std::move(value);
    }
    sqlite3_finalize(all);
    if (rc != SQLITE_DONE) return fail(rc);
    if ((rc = sqlite3_prepare_v2(m_db, kSet, -1, &m_set, nullptr)) != SQLITE_OK) return fail(rc);
    if ((rc = sqlite3_prepare_v2(m_db, kRemove, -1, &m_remove, nullptr)) != SQLITE_OK) return fail(rc);
    m_persistent = true;
    return SQLITE_OK;
}

void VXPreferencesStore::close() {
    sqlite3_finalize(m_set);
    m_set = nullptr;
    sqlite3_finalize(m_remove);
    m_remove = nullptr;
    sqlite3_close(m_db);
    m_db = nullptr;
    m_persistent = false;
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
    }
    m_values.erase(it);
    return true;
}

bool VXPreferencesStore::set(const char* key, Value value) {
    if (!key) return false;
    auto it = m_values.find(key);
    if (it != m_values.end() && it->second == value) return true;
    if (m_set) {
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
    }
    if (it != m_values.end()) {
        it->second = std::move(value);
    } else {
        m_values.emplace(key, std::move(value));
    }
    return true;
}

NS_VX_END
