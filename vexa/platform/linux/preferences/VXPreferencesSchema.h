// The store's layout in SQLite: its values' table, the mark and the store's id in the header, the `given`
// table of the files it took values from; also SQLite's failures in words.
// Dependencies: SQLite 3 (main thread only), VXPreferencesVfs, VXPreferencesRescue, VXPreferencesFailure.
#ifndef VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESSCHEMA_H
#define VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESSCHEMA_H

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

class VXPreferencesVfs;

class VXPreferencesSchema {
public:
    static const char* const kSchema;  // made when missing; its values untyped, so that an integer stays one
    static const char* const kAll;     // every row
    static const char* const kSet;     // ?1 key, ?2 value
    static const char* const kRemove;  // ?1 key
    static const uint32_t kMark = 0x56585046;  // the application id "VXPF"; the store's own id is the user version

    struct Value {
        bool isText = false;
        int64_t integer = 0;
        std::string text;
        bool operator==(const Value& o) const {
            return isText == o.isText && (isText ? text == o.text : integer == o.integer);
        }
    };
    typedef std::unordered_map<std::string, Value> Values;
    struct Given {  // a file the store took values from, as the system told it then
        enum Outcome { Gave = 1, GivenUp = 2, Replaced = 3 };  // Replaced: kept aside unread, still a copy aside
        std::string file;  // its name then, for a person
        uint64_t dev = 0, ino = 0, size = 0;  // the device kept, never compared: a reboot may renumber it
        int64_t mtime = 0;  // in nanoseconds
        int outcome = Gave;
        bool is(const struct stat& st) const;  // `st`, an lstat, is this file, unwritten since
        bool sameFile(const Given& other) const;  // `other` records this file, unwritten since
        static Given of(const std::string& file, const struct stat& st, int outcome);
    };
    /** The files given, as `db` holds them (none without the table); SQLite's answer. */
    static int readGiven(sqlite3* db, std::vector<Given>* given);
    /** Writes `given` into `db` within the caller's transaction, making the table when missing. */
    static int writeGiven(sqlite3* db, const std::vector<Given>& given);
    /** Runs `sql` to its end; the rows' first column, joined, in `rows` (at most a few). */
    static int exec(sqlite3* db, const char* sql, std::string* rows = nullptr);
    static std::string failureText(sqlite3* db, int rc);  // SQLite's message, and the system's reason
    static std::string oneLine(const std::string& text);
    /** A new id for a store: never 0, and within a 32-bit signed user version. */
    static uint32_t newId();
    /** The store's id in a database header (its first 100 bytes): 0 when it carries no mark. */
    static uint32_t idIn(const std::string& header);
    static int markedSchema(sqlite3* db, uint32_t id);
    /** Writes, flushes and checkpoints a new store at `path` with the mark, `id`, `given` and the rows `rows`
     *  steps through the insertion it is given (SQLITE_DONE once all went in), in one transaction; "" or why not. */
    static std::string writeCopy(VXPreferencesVfs* vfs, const std::string& path, uint32_t id,
                                 const std::function<int(sqlite3_stmt* set)>& rows, const std::vector<Given>& given);
    /** Ours or none yet (both false), ours in a layout it cannot write (`other`), or `foreign`; why in `what`. */
    static int layoutOf(sqlite3* db, bool* foreign, bool* other, std::string* what);
    /** The store's id as its newest header on the disk holds it, as any read of the launch returned it (0: none);
     *  what could not be read, and why, in `unread`; with no id told, a line naming an unreadable file in `denied`. */
    static uint32_t markOnDisk(VXPreferencesVfs* vfs, const std::string& store, std::string* unread,
                               std::string* denied);
};

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESSCHEMA_H
