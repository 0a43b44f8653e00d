// The preferences store's layout in SQLite: its table of untyped values under text keys, the
// program's mark and the store's own id in every file's header, whose layout a database is, and the
// mark as the disk holds it, read as bytes where it lives. Beside the values, the files they were
// taken from ("given"): a file the store took values from (a copy aside, a store it replaced) is
// written there, by what the system says it is, in the transaction that writes those values, so
// that a launch knows what a file gave instead of guessing it from names. Also SQLite's words for a
// failure, on one log line.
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
    /** The table, made when missing: values are untyped, so that an integer stays an integer and
     *  text stays text. */
    static const char* const kSchema;
    /** The one layout this program writes, as SQLite keeps it in its schema table. */
    static const char* const kTable;
    static const char* const kAll;     // every row
    static const char* const kSet;     // ?1 key, ?2 value
    static const char* const kRemove;  // ?1 key
    /** The program's mark in a store's header (its application id, "VXPF"); the store's own id,
     *  drawn when its file first gets the mark, is its user version. */
    static const uint32_t kMark = 0x56585046;

    /** A value: an integer or a text, as it was set. */
    struct Value {
        bool isText = false;
        int64_t integer = 0;
        std::string text;
        bool operator==(const Value& o) const {
            return isText == o.isText && (isText ? text == o.text : integer == o.integer);
        }
    };
    typedef std::unordered_map<std::string, Value> Values;

    /** A file the store took values from, as the system told it when they were taken: the same file
     *  under any name (a rename or a link keeps them), until it is written. Known by its inode, size
     *  and modification time: the device number is kept for the table's layout, never compared, as a
     *  reboot may change it and every file recorded is in the store's folder. */
    struct Given {
        enum Outcome {
            Gave = 1,      // read whole: its values are in the store (".rescued" is added to its name)
            GivenUp = 2,   // given up with what its reads gave (".unreadable" is added to its name)
            Replaced = 3,  // the store's own file this store replaced, kept aside unread: still a copy aside
        };
        std::string file;  // its name then, for a person
        uint64_t dev = 0, ino = 0, size = 0;  // dev: as the system numbered the disk then
        int64_t mtime = 0;  // in nanoseconds
        int outcome = Gave;
        /** `st` (an lstat of the file) is this file. */
        bool is(const struct stat& st) const;
        /** `st` is this file, whatever was written to it since. */
        bool sameInode(const struct stat& st) const;
        static Given of(const std::string& file, const struct stat& st, int outcome);
    };
    /** The files given, as `db` holds them (none when it has no such table yet); SQLite's answer. */
    static int readGiven(sqlite3* db, std::vector<Given>* given);
    /** Writes `given` into `db`, within the caller's transaction, making the table when missing. */
    static int writeGiven(sqlite3* db, const std::vector<Given>& given);

    /** Runs `sql` to its end; the rows' first column, joined, in `rows` (at most a few). */
    static int exec(sqlite3* db, const char* sql, std::string* rows = nullptr);
    /** What failed, in words: SQLite's message, with the system's reason when a system call failed. */
    static std::string failureText(sqlite3* db, int rc);
    /** A message of SQLite's or the system's on one log line, however many it had. */
    static std::string oneLine(const std::string& text);

    /** A new id for a store: never 0, and within a 32-bit signed user version. */
    static uint32_t newId();
    /** The store's id in a database header (its first 100 bytes): 0 when it carries no mark. */
    static uint32_t idIn(const std::string& header);
    /** The store's table with the mark and `id`. */
    static int markedSchema(sqlite3* db, uint32_t id);
    /** Writes a whole new store at `path` through `vfs`, in this layout and mode with the mark and
     *  `id`, holding the rows `rows` steps through the insertion it is given (SQLITE_DONE once all
     *  went in) and the files `given`, in one transaction; flushed, with its own log emptied: "" or
     *  why not. */
    static std::string writeCopy(VXPreferencesVfs* vfs, const std::string& path, uint32_t id,
                                 const std::function<int(sqlite3_stmt* set)>& rows, const std::vector<Given>& given);
    /** Whose layout the open database is: ours (or none yet; both false), ours in a layout this
     *  program cannot write (`other`: another version's columns, a trigger, an index), or someone
     *  else's (`foreign`); why, in `what`. SQLite's answer. */
    static int layoutOf(sqlite3* db, bool* foreign, bool* other, std::string* what);

    /** The id of the store at `store` as the disk holds it (0: none), read through `vfs` where it
     *  lives and nowhere else: its file's header, and the newest committed copy of that page in its
     *  log, each as any read of the launch returned it, a part that fails read again until it has
     *  failed as many reads at this launch as a give-up makes (VXPreferencesVfs::Reader::
     *  readRetrying). What could not be read, and why, in `unread` (a file that gives no header at all, cut
     *  short or no database's, too); when the file may not be read by this user and nothing told
     *  the id, the line that names its owner, mode and command in `denied`. */
    static uint32_t markOnDisk(VXPreferencesVfs* vfs, const std::string& store, std::string* unread, std::string* denied);
};

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESSCHEMA_H
