#include "platform/linux/preferences/VXPreferencesDatabase.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/linux/preferences/VXPreferencesVfs.h"

NS_VX_BEGIN

namespace {

typedef VXPreferencesSchema Schema;
typedef VXPreferencesFailure::Kind Kind;
typedef VXPreferencesDecision::Ready Ready;

// The store's id a database carries, from its application_id and user_version: 0 without the mark.
uint32_t idOf(const std::string& mark, const std::string& version) {
    return mark == std::to_string(Schema::kMark) ? static_cast<uint32_t>(std::strtoul(version.c_str(), nullptr, 10)) : 0;
}

bool readRow(sqlite3_stmt* stmt, std::string* key, VXPreferencesSchema::Value* value) {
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

// `path` as an "immutable" URI: SQLite takes no lock and neither looks for nor makes a log beside it.
std::string immutableUri(const std::string& path) {
    std::string uri = path[0] == '/' ? "file://" : "file:";
    for (char c : path) {
        char escaped[4];
        std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
        uri += c == '%' || c == '?' || c == '#' ? std::string(escaped) : std::string(1, c);
    }
    return uri + "?immutable=1";
}

}  // namespace

VXPreferencesDatabase::VXPreferencesDatabase(const std::string& path, VXPreferencesVfs* vfs) : m_path(path), m_vfs(vfs) {}

VXPreferencesDatabase::~VXPreferencesDatabase() { close(false); }

VXPreferencesDatabase::Failure VXPreferencesDatabase::failureOf(sqlite3* db, int rc, std::string* why) const {
    const bool readFailed = m_vfs->readFailed();
    const Failure failure = VXPreferencesFailure::ofSqlite(rc, db ? sqlite3_system_errno(db) : 0, readFailed);
    // Whatever SQLite made of a read that failed, it is an I/O error, not damage.
    if (why) *why = readFailed ? "cannot read " + m_vfs->readFailure() : Schema::failureText(db, rc);
    return failure;
}

std::string VXPreferencesDatabase::unwritable(const std::string& file) const {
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

VXPreferencesDatabase::Opened VXPreferencesDatabase::failed(int rc, Opened o) {
    if (!m_vfs->refusal().empty()) {
        o.detail = m_vfs->refusal();
        return closed(std::move(o), VXPreferencesFailure::ofErrno(m_vfs->refusedErrno()));
    }
    const int err = m_db ? sqlite3_system_errno(m_db) : 0;
    o.failure = failureOf(m_db, rc, &o.detail);
    // The cause is what this user may not write (the file, its folder, its log), or the system's
    // refusal: not what SQLite could not open after it (it reads a file it cannot make: "no such file").
    const bool unopened = VXPreferencesFailure::ofOpen(rc) || o.failure == Failure::Lasting;
    std::string denied = unopened ? unwritable(m_path) : std::string();
    const std::string log = m_path + "-wal";
    if (unopened && denied.empty() && VXPreferencesVfs::exists(log)) {
        denied = VXPreferencesFailure::unreadable(log);
        if (denied.empty()) denied = unwritable(log);
        if (!denied.empty()) denied = "its log " + denied;
    }
    if (denied.empty() && o.failure == Failure::Lasting) denied = VXPreferencesFailure::refused(m_path, err);
    if (denied.empty()) return closed(std::move(o));
    o.detail = denied;
    return closed(std::move(o), Failure::Lasting);
}

VXPreferencesDatabase::Opened VXPreferencesDatabase::readOnly(const std::string& file, const char* what, Opened o) {
    // SQLite opens a file read-only whenever its open for writing fails: whether this user may write it
    // is told by the disk, the owner and the mode.
    std::string why = unwritable(file);
    const int err = m_vfs->readOnlyErrno();
    const bool lasting = !why.empty() || VXPreferencesFailure::ofErrno(err) == Kind::Lasting;
    if (why.empty()) why = VXPreferencesFailure::refused(file, err);
    if (why.empty()) {
        why = file + " opened only for reading (" + (err > 0 ? std::strerror(err) : "the open for writing failed") +
              (lasting ? ")" : "), though this user may write it: a passing failure");
    }
    o.detail = what + why;
    return closed(std::move(o), lasting ? Failure::Lasting : Failure::Passing);
}

int VXPreferencesDatabase::readAll(Opened* o) {
    sqlite3_stmt* all = nullptr;
    int rc = sqlite3_prepare_v2(m_db, Schema::kAll, -1, &all, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(all)) == SQLITE_ROW) {
            std::string key;
            Value value;
            if (readRow(all, &key, &value)) o->rows[key] = std::move(value);
        }
        sqlite3_finalize(all);
        if (rc != SQLITE_DONE) {
            o->rows.clear();
            return rc;
        }
    } else if (rc != SQLITE_ERROR) {  // SQLITE_ERROR: no table yet
        return rc;
    }
    rc = Schema::readGiven(m_db, &o->given);
    if (rc != SQLITE_OK) o->rows.clear();
    return rc;
}

VXPreferencesDatabase::Opened VXPreferencesDatabase::open(uint32_t* id) {
    Opened o;
    m_vfs->reset();
    int rc = sqlite3_open_v2(m_path.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, m_vfs->name());
    if (rc != SQLITE_OK) return failed(rc, Opened());
    if (sqlite3_db_readonly(m_db, "main") == 1) return readOnly(m_path, "", Opened());
    sqlite3_busy_timeout(m_db, 200);
    // The log's index in memory: no "-shm" file that a full disk or an odd file could make unusable.
    if ((rc = Schema::exec(m_db, "PRAGMA locking_mode=EXCLUSIVE")) != SQLITE_OK) return failed(rc, Opened());
    // Reading is lazy: the check finds a damaged or foreign file (a page it could not read says nothing).
    std::string check;
    if ((rc = Schema::exec(m_db, "PRAGMA quick_check", &check)) != SQLITE_OK) return failed(rc, Opened());
    if (check != "ok") {
        o.failure = failureOf(m_db, SQLITE_CORRUPT, &o.detail);
        if (o.failure == Failure::Damage) o.detail = Schema::oneLine("integrity check: " + check);
        return closed(std::move(o));
    }
    bool foreign = false, other = false;
    if ((rc = Schema::layoutOf(m_db, &foreign, &other, &o.detail)) != SQLITE_OK) return failed(rc, Opened());
    if (foreign) return closed(std::move(o), Failure::Foreign);
    if ((rc = readAll(&o)) != SQLITE_OK) return failed(rc, Opened());
    o.read = true;
    // Read, but every write would fail: its rows go into a new file of this layout.
    return other ? closed(std::move(o), Failure::Layout) : setUp(std::move(o), id);
}

VXPreferencesDatabase::Opened VXPreferencesDatabase::setUp(Opened o, uint32_t* id) {
    // The store's id, known before anything is written: every new copy carries it.
    std::string mark, version;
    int rc = Schema::exec(m_db, "PRAGMA application_id", &mark);
    if (rc == SQLITE_OK) rc = Schema::exec(m_db, "PRAGMA user_version", &version);
    if (rc != SQLITE_OK) return failed(rc, std::move(o));
    const uint32_t found = idOf(mark, version);
    if (found != 0) *id = found;
    // A log this user may not write (left by a run as another user) is opened read-only.
    if (!m_vfs->readOnlyFiles().empty()) return readOnly(m_vfs->readOnlyFiles().front(), "its log ", std::move(o));
    // Each commit is in the log at once (a kill keeps it), flushed by sync() once per burst.
    std::string mode;
    if ((rc = Schema::exec(m_db, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return failed(rc, std::move(o));
    if (!m_vfs->readOnlyFiles().empty()) return readOnly(m_vfs->readOnlyFiles().front(), "its log ", std::move(o));
    if (mode != "wal") {
        o.detail = "no write-ahead log can be kept beside it (journal mode " + mode + ")";
        return closed(std::move(o), Failure::Lasting);
    }
    if ((rc = Schema::exec(m_db, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return failed(rc, std::move(o));
    // A file without the mark (a new one, or one an older version wrote) gets it with its table.
    if (found == 0 && *id == 0) *id = Schema::newId();
    rc = found != 0 ? Schema::exec(m_db, Schema::kSchema) : Schema::markedSchema(m_db, *id);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(m_db, Schema::kSet, -1, &m_set, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(m_db, Schema::kRemove, -1, &m_remove, nullptr);
    if (rc != SQLITE_OK) return failed(rc, std::move(o));
    if (!m_vfs->syncFailed()) return o;
    o.detail = "cannot flush it";
    return closed(std::move(o), Failure::Passing);
}

VXPreferencesDatabase::Opened VXPreferencesDatabase::closed(Opened o, Failure failure) {
    if (failure != Failure::None) o.failure = failure;
    close(false);
    return o;
}

void VXPreferencesDatabase::close(bool checkpoint) {
    sqlite3_finalize(m_set);
    m_set = nullptr;
    sqlite3_finalize(m_remove);
    m_remove = nullptr;
    // Without a checkpoint the log stays as it is on the disk, for the next open to read.
    if (m_db && !checkpoint) sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

void VXPreferencesDatabase::abandon() {
    if (m_db && !sqlite3_get_autocommit(m_db)) Schema::exec(m_db, "ROLLBACK");
    close(false);
}

int VXPreferencesDatabase::stepRow(sqlite3_stmt* stmt, const std::string& key, const Value* value) {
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

bool VXPreferencesDatabase::writeRow(const std::string& key, const Values& values) {
    auto it = values.find(key);
    if (it == values.end()) return stepRow(m_remove, key, nullptr) == SQLITE_DONE;
    return stepRow(m_set, key, &it->second) == SQLITE_DONE;
}

bool VXPreferencesDatabase::write(const std::vector<std::string>& keys, const Values& values,
                                  const std::vector<Given>& given, std::string* why) {
    // The file never holds a later change without an earlier one, nor a record without its values.
    const bool many = keys.size() + given.size() > 1;
    bool ok = !many || Schema::exec(m_db, "BEGIN") == SQLITE_OK;
    for (size_t i = 0; ok && i < keys.size(); ++i) ok = writeRow(keys[i], values);
    if (ok) ok = Schema::writeGiven(m_db, given) == SQLITE_OK;
    if (ok && many) ok = Schema::exec(m_db, "COMMIT") == SQLITE_OK;
    // A flush of SQLite's own (a checkpoint's) that failed leaves the log in doubt as well.
    if (ok && !m_vfs->syncFailed()) return true;
    *why = ok || m_vfs->folderFlushErrno() ? flushFailure() : Schema::failureText(m_db, sqlite3_extended_errcode(m_db));
    return false;
}

bool VXPreferencesDatabase::sync() {
    if (!m_db) return false;
    // Through the VFS, which flushes the folder before the log's first sync, so that its name stays too.
    sqlite3_file* log = nullptr;
    int rc = sqlite3_file_control(m_db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log);
    if (rc == SQLITE_OK && log && log->pMethods) rc = log->pMethods->xSync(log, SQLITE_SYNC_NORMAL);
    return rc == SQLITE_OK && !m_vfs->syncFailed();
}

std::string VXPreferencesDatabase::flushFailure() const {
    const int err = m_vfs->folderFlushErrno();
    if (err) return "cannot flush the data folder for its log: " + std::string(std::strerror(err));
    return std::string("cannot flush: ") + sqlite3_errstr(SQLITE_IOERR_FSYNC);
}

VXPreferencesDatabase::Form VXPreferencesDatabase::formOf(const std::string& path, bool records) {
    Form form;
    m_vfs->reset();
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(immutableUri(path).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, m_vfs->name());
    std::string check, table, mark, version, layout;
    bool foreign = false, other = false;
    if (rc == SQLITE_OK) rc = Schema::exec(db, "PRAGMA quick_check", &check);
    const bool ok = check == "ok";
    if (rc == SQLITE_OK && ok) rc = Schema::layoutOf(db, &foreign, &other, &layout);
    if (rc == SQLITE_OK && ok) rc = Schema::exec(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", &table);
    if (rc == SQLITE_OK && ok) rc = Schema::exec(db, "PRAGMA application_id", &mark);
    if (rc == SQLITE_OK && ok) rc = Schema::exec(db, "PRAGMA user_version", &version);
    if (rc == SQLITE_OK && ok && records) rc = Schema::readGiven(db, &form.given);
    std::string failedWhy;
    // A check that a failed read ended is no verdict on the file.
    const Failure failure = failureOf(db, rc == SQLITE_OK && !ok && m_vfs->readFailed() ? SQLITE_CORRUPT : rc, &failedWhy);
    const int err = db ? sqlite3_system_errno(db) : 0;
    sqlite3_close_v2(db);
    form.kind = Ready::Stray;
    if (failure == Failure::Lasting) {
        form.why = VXPreferencesFailure::refused(path, err);
        if (form.why.empty()) form.why = failedWhy;
        form.kind = Ready::Unreadable;
    } else if (failure != Failure::None && failure != Failure::Damage) {
        form.why = failedWhy;
        form.kind = Ready::Unknown;
    } else if (failure != Failure::None) {
        form.why = failedWhy;
    } else if (!ok) {
        form.why = Schema::oneLine("integrity check: " + check);
    } else if (foreign || other) {
        form.why = layout;
    } else if (table.empty()) {
        form.why = "a database without the preferences table";
    } else {
        form.id = idOf(mark, version);
        form.kind = Ready::Own;
    }
    if (form.kind != Ready::Own) form.given.clear();
    return form;
}

NS_VX_END
