// The store's layout in SQLite: its table of untyped values under text keys, the program's mark
// and the store's id in the header, and the `given` table of the files the store took values from
// (written in the transaction that writes those values). Also SQLite's failures in words.
// Limitations: main thread only (the statements are the caller's connection's).
// Dependencies: SQLite 3, VXPreferencesVfs, VXPreferencesRescue, VXPreferencesFailure.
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
    /** The table, made when missing: untyped values, so that an integer stays an integer. */
    static const char* const kSchema;
    static const char* const kTable;   // the same as SQLite keeps it in its schema table
    static const char* const kAll;     // every row
    static const char* const kSet;     // ?1 key, ?2 value
    static const char* const kRemove;  // ?1 key
    /** The program's mark, the application id ("VXPF"); the store's own id is the user version. */
    static const uint32_t kMark = 0x56585046;

    struct Value {
        bool isText = false;
        int64_t integer = 0;
        std::string text;
        bool operator==(const Value& o) const {
            return isText == o.isText && (isText ? text == o.text : integer == o.integer);
        }
    };
    typedef std::unordered_map<std::string, Value> Values;

    /** A file the store took values from, as the system told it then: the same file under any name
     *  until it is written. The device number is kept, never compared: a reboot may change it. */
    struct Given {
        enum Outcome {
            Gave = 1,      // read whole: its values are in the store (".rescued" is added to its name)
            GivenUp = 2,   // given up with what its reads gave (".unreadable" is added to its name)
            Replaced = 3,  // the store's own file this store replaced, kept aside unread: still a copy aside
        };
        std::string file;  // its name then, for a person
        uint64_t dev = 0, ino = 0, size = 0;
        int64_t mtime = 0;  // in nanoseconds
        int outcome = Gave;
        /** `st` (an lstat of the file) is this file, unwritten since. */
        bool is(const struct stat& st) const;
        static Given of(const std::string& file, const struct stat& st, int outcome);
    };
    /** The files given, as `db` holds them (none without the table); SQLite's answer. */
    static int readGiven(sqlite3* db, std::vector<Given>* given);
    /** Writes `given` into `db` within the caller's transaction, making the table when missing. */
    static int writeGiven(sqlite3* db, const std::vector<Given>& given);

    /** Runs `sql` to its end; the rows' first column, joined, in `rows` (at most a few). */
    static int exec(sqlite3* db, const char* sql, std::string* rows = nullptr);
    /** What failed, in words: SQLite's message, with the system's reason when a system call failed. */
    static std::string failureText(sqlite3* db, int rc);
    /** A message of SQLite's or the system's on one log line. */
    static std::string oneLine(const std::string& text);

    /** A new id for a store: never 0, and within a 32-bit signed user version. */
    static uint32_t newId();
    /** The store's id in a database header (its first 100 bytes): 0 when it carries no mark. */
    static uint32_t idIn(const std::string& header);
    /** The store's table with the mark and `id`. */
    static int markedSchema(sqlite3* db, uint32_t id);
    /** Writes a new store at `path` with the mark and `id`, in one transaction: the rows `rows`
     *  steps through the insertion it is given (SQLITE_DONE once all went in), and `given`. Flushed,
     *  its log emptied: "" or why not. */
    static std::string writeCopy(VXPreferencesVfs* vfs, const std::string& path, uint32_t id,
                                 const std::function<int(sqlite3_stmt* set)>& rows, const std::vector<Given>& given);
    /** Whose layout the open database is: ours or none yet (both false), ours in a layout this
     *  program cannot write (`other`: a trigger, an index, other columns), or someone else's
     *  (`foreign`); why, in `what`. SQLite's answer. */
    static int layoutOf(sqlite3* db, bool* foreign, bool* other, std::string* what);

    /** The id of the store at `store` as the disk holds it (0: none): its header, or the log's
     *  newest committed copy of it, as any read of the launch returned it (failed parts retried as
     *  a give-up reads). What could not be read, and why, in `unread`; when this user may not read
     *  the file and nothing told the id, the line naming its owner, mode and command in `denied`. */
    static uint32_t markOnDisk(VXPreferencesVfs* vfs, const std::string& store, std::string* unread,
                               std::string* denied);
};

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESSCHEMA_H
