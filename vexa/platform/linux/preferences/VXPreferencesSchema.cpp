/*
 * Keeps the preferences store's SQLite layout: the values' table, a `given` table of the files it
 * took values from (matched by inode, size and mtime), and the mark and id carried in the header's
 * application id and user version. writeCopy builds a new store in steps: open in exclusive WAL
 * mode, markedSchema commits the table, mark and id, then the rows from the caller's callback and
 * `given` go in one more transaction, followed by a checkpoint and a flush of the main file.
 * layoutOf sorts an opened database into ours, ours in another layout, or foreign. markOnDisk
 * reads the id without SQLite: it reads the file's first 100 bytes, then lets VXPreferencesRescue
 * pick the newer first page from the log. failureText and oneLine turn SQLite's failures into one
 * line of text.
 */
#include "platform/linux/preferences/VXPreferencesSchema.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>

#include "platform/linux/preferences/VXPreferencesFailure.h"
#include "platform/linux/preferences/VXPreferencesRescue.h"
#include "platform/linux/preferences/VXPreferencesVfs.h"

NS_VX_BEGIN

const char* const VXPreferencesSchema::kSchema =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
const char* const VXPreferencesSchema::kAll = "SELECT key, value FROM prefs";
// The key is the primary key, so setting an existing key replaces its row rather than adding a
// second one.
const char* const VXPreferencesSchema::kSet = "INSERT OR REPLACE INTO prefs(key, value) VALUES(?1, ?2)";
const char* const VXPreferencesSchema::kRemove = "DELETE FROM prefs WHERE key = ?1";

namespace {
// The table as SQLite keeps it in its schema table.
const char* const kTable = "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
// A rowid table apart from the values', so that the page scan never meets its rows; made with its first row.
const char* const kGivenSchema =
    "CREATE TABLE IF NOT EXISTS given(file TEXT NOT NULL, dev INTEGER NOT NULL, ino INTEGER NOT NULL, "
    "size INTEGER NOT NULL, mtime INTEGER NOT NULL, outcome INTEGER NOT NULL)";

// Nanoseconds since the epoch: tv_sec 2 and tv_nsec 5 give 2000000005.
int64_t mtimeOf(const struct stat& st) { return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec; }

std::string textOf(sqlite3_stmt* stmt, int column) {
    const unsigned char* text = sqlite3_column_text(stmt, column);
    // A NULL column gives a null pointer, which becomes "".
    return text ? reinterpret_cast<const char*>(text) : "";
}

// `store`'s first 100 bytes as a read of the launch returned them; else "", with `unread` (and `denied`) told.
std::string headerOnDisk(VXPreferencesVfs* vfs, const std::string& store, std::string* unread, std::string* denied) {
    std::string header;
    VXPreferencesVfs::Reader file(vfs, store);
    // The header is 100 bytes only for an open file at least that long; a shorter open file leaves
    // it empty, and the branch below is skipped with nothing written to `unread`.
    header.resize(file.isOpen() && file.size() >= 100 ? 100 : 0);
    // One failed read does not decide: what another read of the launch returned of it does as well.
    if (!file.isOpen() || (!header.empty() && !file.readRetrying(0, header.size(), &header[0]))) {
        header.resize(100);
        // Only when the open itself failed is `returned` asked for the 100 bytes; if it gives
        // them, the header is kept. A failed read of an open file always ends empty and reported.
        if (file.isOpen() || !vfs->returned(store, 0, header.size(), &header[0])) {
            header.clear();
            // Told by the owner and the mode, not by one refused open.
            if (!file.isOpen()) *denied = VXPreferencesFailure::unreadable(store);
            *unread = store + ": " + file.error();
        }
    }
    return header;
}

// Whether the table `prefs` has the columns `key` and `value`; SQLite's answer.
int keyAndValue(sqlite3* db, bool* both) {
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('prefs')", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    bool key = false, value = false;
    // A flag is set for any column with that name, so extra columns beside `key` and `value` still
    // count as both. A missing table gives no rows, and so false.
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const std::string column = textOf(stmt, 0);
        key = key || column == "key";
        value = value || column == "value";
    }
    sqlite3_finalize(stmt);
    *both = key && value;
    return SQLITE_OK;
}
}  // namespace

// Not by the device number, which LVM, LUKS, btrfs, USB disks and network file systems may renumber at a reboot.
bool VXPreferencesSchema::Given::sameFile(const Given& other) const {
    // The name and outcome are ignored. One nanosecond of difference in mtime with the same inode
    // and size is enough to make it another file.
    return ino == other.ino && size == other.size && mtime == other.mtime;
}

// Builds a record with no name and this record's outcome, so only the stat fields decide.
bool VXPreferencesSchema::Given::is(const struct stat& st) const { return sameFile(of(std::string(), st, outcome)); }

VXPreferencesSchema::Given VXPreferencesSchema::Given::of(const std::string& file, const struct stat& st, int outcome) {
    // Keeps only the last path component: "dir/a.db" gives "a.db". With no '/', rfind's npos plus
    // 1 wraps to 0 and the whole name is kept.
    return Given{file.substr(file.rfind('/') + 1), uint64_t(st.st_dev), uint64_t(st.st_ino), uint64_t(st.st_size),
                 mtimeOf(st), outcome};
}

int VXPreferencesSchema::readGiven(sqlite3* db, std::vector<Given>* given) {
    given->clear();
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT file, dev, ino, size, mtime, outcome FROM given", -1, &stmt, nullptr);
    // A prepare that fails with SQLITE_ERROR is taken as a database without the table, which
    // leaves an empty list.
    if (rc == SQLITE_ERROR) return SQLITE_OK;  // no table: nothing was given to it
    if (rc != SQLITE_OK) return rc;
    // The unsigned fields were bound as signed 64-bit values, so the cast back restores the same
    // bits even for values above 2^63.
    auto number = [stmt](int column) { return uint64_t(sqlite3_column_int64(stmt, column)); };
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        given->push_back(Given{textOf(stmt, 0), number(1), number(2), number(3), sqlite3_column_int64(stmt, 4),
                               sqlite3_column_int(stmt, 5)});
    }
    sqlite3_finalize(stmt);
    // A step error keeps the rows read so far in `given` and returns its code.
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int VXPreferencesSchema::writeGiven(sqlite3* db, const std::vector<Given>& given) {
    // With nothing to write, the table is not made either, so a store only gets `given` with its
    // first row.
    if (given.empty()) return SQLITE_OK;
    int rc = exec(db, kGivenSchema);
    sqlite3_stmt* stmt = nullptr;
    if (rc == SQLITE_OK) {
        const char* insert = "INSERT INTO given(file, dev, ino, size, mtime, outcome) VALUES(?1, ?2, ?3, ?4, ?5, ?6)";
        rc = sqlite3_prepare_v2(db, insert, -1, &stmt, nullptr);
    }
    for (size_t i = 0; rc == SQLITE_OK && i < given.size(); ++i) {
        const Given& g = given[i];
        // SQLITE_STATIC holds because `g` outlives the step. Each reset clears the statement for
        // the next row's bindings.
        sqlite3_bind_text(stmt, 1, g.file.data(), static_cast<int>(g.file.size()), SQLITE_STATIC);
        sqlite3_bind_int64(stmt, 2, static_cast<sqlite3_int64>(g.dev));
        sqlite3_bind_int64(stmt, 3, static_cast<sqlite3_int64>(g.ino));
        sqlite3_bind_int64(stmt, 4, static_cast<sqlite3_int64>(g.size));
        sqlite3_bind_int64(stmt, 5, g.mtime);
        sqlite3_bind_int(stmt, 6, g.outcome);
        rc = sqlite3_step(stmt) == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(db);
        sqlite3_reset(stmt);
    }
    // Also reached when the prepare failed; finalizing a null statement does nothing.
    sqlite3_finalize(stmt);
    return rc;
}

std::string VXPreferencesSchema::oneLine(const std::string& text) {
    std::string out;
    for (char c : text) {
        // "a \r\nb\n" becomes "a; b": spaces are trimmed before the ';'. The '\r' already leaves
        // "a; ", so the '\n' after it adds no second separator.
        if (c == '\n' || c == '\r') {
            while (!out.empty() && out.back() == ' ') out.pop_back();
            if (!out.empty() && out.back() != ';') out += ";";
            out += ' ';
        } else {
            out += c == '\t' ? ' ' : c;
        }
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == ';')) out.pop_back();
    return out;
}

int VXPreferencesSchema::exec(sqlite3* db, const char* sql, std::string* rows) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    int n = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        // Only the first four rows are joined with "; ", but every row is still stepped, so the
        // statement always runs to its end.
        if (rows && ++n <= 4) *rows += (n > 1 ? "; " : "") + textOf(stmt, 0);
    }
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string VXPreferencesSchema::failureText(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    // The low byte of an extended code is its primary code: SQLITE_IOERR_FSYNC gives SQLITE_IOERR,
    // so the system's errno is added.
    const int primary = rc & 0xff;
    const bool system = db && (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN);
    // SQLite says "full" only for the system's own "no space", whose errno it does not keep.
    const int reason = primary == SQLITE_FULL ? ENOSPC : system ? sqlite3_system_errno(db) : 0;
    if (reason != 0) text += std::string(" (") + std::strerror(reason) + ")";
    return oneLine(text);
}

uint32_t VXPreferencesSchema::newId() {
    uint32_t id = 0;
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Mixed with the process and the time: SQLite's generator is shared with a forked child.
    const uint32_t salt = static_cast<uint32_t>(::getpid()) * 2654435761u ^ static_cast<uint32_t>(now.tv_nsec);
    while (id == 0) {
        sqlite3_randomness(sizeof id, &id);
        // Masked to 31 bits so the value fits a non-negative signed user version. Zero is drawn
        // again, since idIn reads 0 as no id.
        id = (id ^ salt) & 0x7fffffff;
    }
    return id;
}

uint32_t VXPreferencesSchema::idIn(const std::string& header) {
    if (header.size() < 100) return 0;
    const unsigned char* h = reinterpret_cast<const unsigned char*>(header.data());
    auto at = [h](size_t i) {
        return uint32_t(h[i]) << 24 | uint32_t(h[i + 1]) << 16 | uint32_t(h[i + 2]) << 8 | h[i + 3];
    };
    // Both fields are big-endian, as the SQLite header stores them: the application id is at byte
    // 68 and the user version at byte 60.
    return at(68) == kMark ? at(60) : 0;
}

// In one commit: a file's first commit costs no more.
int VXPreferencesSchema::markedSchema(sqlite3* db, uint32_t id) {
    const std::string mark = "PRAGMA application_id=" + std::to_string(kMark);
    const std::string version = "PRAGMA user_version=" + std::to_string(id);
    int rc = exec(db, "BEGIN");
    if (rc == SQLITE_OK) rc = exec(db, kSchema);
    if (rc == SQLITE_OK) rc = exec(db, mark.c_str());
    if (rc == SQLITE_OK) rc = exec(db, version.c_str());
    if (rc == SQLITE_OK) rc = exec(db, "COMMIT");
    // A failed BEGIN leaves autocommit on, so a rollback is sent only when a transaction is
    // actually open.
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(db)) exec(db, "ROLLBACK");
    return rc;
}

std::string VXPreferencesSchema::writeCopy(VXPreferencesVfs* vfs, const std::string& path, uint32_t id,
                                           const std::function<int(sqlite3_stmt*)>& rows,
                                           const std::vector<Given>& given) {
    vfs->reset();
    sqlite3* db = nullptr;
    sqlite3_stmt* set = nullptr;
    std::string mode;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, vfs->name());
    if (rc == SQLITE_OK) rc = exec(db, "PRAGMA locking_mode=EXCLUSIVE");
    // In the store's own layout and mode, so that it opens as the store with nothing to change.
    if (rc == SQLITE_OK) rc = exec(db, "PRAGMA journal_mode=WAL", &mode);
    if (rc == SQLITE_OK && mode != "wal") rc = SQLITE_CANTOPEN;
    if (rc == SQLITE_OK) rc = markedSchema(db, id);
    if (rc == SQLITE_OK) rc = exec(db, "BEGIN");
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, kSet, -1, &set, nullptr);
    // The callback steps `set` itself; anything but SQLITE_DONE becomes the connection's extended
    // error code.
    if (rc == SQLITE_OK) rc = rows(set) == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(db);
    sqlite3_finalize(set);
    if (rc == SQLITE_OK) rc = writeGiven(db, given);
    if (rc == SQLITE_OK) rc = exec(db, "COMMIT");
    // TRUNCATE moves the committed frames into the main file and empties the log, so the new store
    // is whole without its log.
    if (rc == SQLITE_OK) rc = exec(db, "PRAGMA wal_checkpoint(TRUNCATE)");
    sqlite3_file* file = nullptr;
    if (rc == SQLITE_OK) rc = sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file);
    // Flushes the main file's handle directly, after the checkpoint wrote to it.
    if (rc == SQLITE_OK && file && file->pMethods) rc = file->pMethods->xSync(file, SQLITE_SYNC_NORMAL);
    std::string what;
    if (rc != SQLITE_OK) {
        // What SQLite made of a read that failed is an I/O error, not damage.
        what = vfs->readFailed() ? "cannot read " + vfs->readFailure() : failureText(db, rc);
    } else if (vfs->syncFailed()) {
        what = std::string("cannot flush: ") + sqlite3_errstr(SQLITE_IOERR_FSYNC);
    }
    // sqlite3_open_v2 usually gives a handle even when it fails, so failureText can read its
    // message; it is freed here on every path.
    sqlite3_close_v2(db);
    return what;
}

int VXPreferencesSchema::layoutOf(sqlite3* db, bool* foreign, bool* other, std::string* what) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, sql FROM sqlite_master", -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    std::string names, prefs, extra;
    bool tables = false, found = false;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        const std::string type = textOf(stmt, 0), name = textOf(stmt, 1), table = textOf(stmt, 2);
        if (type == "table") {
            tables = true;
            // Names are added while the list is under 200 characters, so the last one added can
            // take it past that.
            if (names.size() < 200) names += (names.empty() ? "" : ", ") + name;
            if (name == "prefs") {
                found = true;
                prefs = textOf(stmt, 3);
            }
        } else if (table == "prefs" && sqlite3_column_type(stmt, 3) != SQLITE_NULL) {
            extra = type + " " + name;  // one of someone's own: SQLite's have no text
        }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return rc;
    *foreign = *other = false;
    // A database with no tables is taken as a new store. Otherwise `prefs` must match kTable's
    // exact text and have nothing of its own attached.
    if (!tables || (found && prefs == kTable && extra.empty())) return SQLITE_OK;
    bool columns = false;
    if (found && (rc = keyAndValue(db, &columns)) != SQLITE_OK) return rc;
    // A database without `prefs` also lands here, as foreign. A `prefs` with both columns but
    // other text, or with an index of its own, is `other`: "... with index i".
    if (!columns) {
        *foreign = true;
        *what = "not a preferences database (tables: " + names + ")";
    } else {
        *other = true;
        *what = oneLine("its preferences table is of another layout: " +
                        (extra.empty() ? prefs : prefs + ", with " + extra));
    }
    return SQLITE_OK;
}

uint32_t VXPreferencesSchema::markOnDisk(VXPreferencesVfs* vfs, const std::string& store, std::string* unread,
                                         std::string* denied) {
    const std::string header = headerOnDisk(vfs, store, unread, denied);
    // The log's newer first page counts; one that cannot be read is as none: the switch removes it unread.
    const std::string logPath = store + "-wal";
    auto note = [unread](const std::string& what) { *unread += (unread->empty() ? "" : "; ") + what; };
    struct stat st;
    std::unique_ptr<VXPreferencesVfs::Reader> log;
    // A missing log is no failure; any other lstat error is noted, and a log that is not a regular
    // file is left unread.
    if (VXPreferencesVfs::lstat(logPath, &st) != 0) {
        if (VXPreferencesFailure::ofErrno(errno) != VXPreferencesFailure::Kind::Absent) {
            note(logPath + ": cannot look at it: " + std::strerror(errno));
        }
    } else if (S_ISREG(st.st_mode)) {
        log.reset(new VXPreferencesVfs::Reader(vfs, logPath));
    }
    std::string frame;
    VXPreferencesRescue::ReadLog readLog;
    if (log && log->isOpen()) {
        const uint64_t size = static_cast<uint64_t>(log->size());
        readLog = [&log, &frame, size](uint64_t at, size_t n) -> const unsigned char* {
            // Bounds are checked against the size the log had when opened; a null return is where
            // header stops reading. Each call reuses `frame`, so the pointer lasts only until the
            // next call.
            if (at > size || size - at < n) return nullptr;
            frame.resize(n);
            if (!log->readRetrying(static_cast<sqlite3_int64>(at), n, &frame[0])) return nullptr;
            return reinterpret_cast<const unsigned char*>(frame.data());
        };
    }
    const std::string newest = VXPreferencesRescue::header(header, readLog);
    const uint32_t id = idIn(newest);
    // Once an id is found, the unreadable-file line is dropped, since `denied` is only for when no
    // id is told.
    if (id != 0) denied->clear();
    if (log && !log->error().empty()) note(logPath + ": " + log->error());
    // With nothing noted, an empty header can only mean an open file shorter than 100 bytes.
    if (newest.empty() && unread->empty()) {
        *unread = store + (header.empty() ? ": it is cut short before its header"
                                          : ": its first page is no database's");
    }
    return id;
}

NS_VX_END
