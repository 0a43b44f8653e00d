// The store's SQLite connection: its file opened for writing and read whole (checked first, so that
// damage is found before anything is written), the waiting values written in one commit with the
// records of the files they came from, its log flushed; and any file opened read-only as it lies, to
// tell whose it is. A file this user may not write is told by the disk, the owner and the mode.
// Limitations: main thread only; this process alone holds the file (no shared-memory index).
// Dependencies: SQLite 3, VXPreferencesVfs, VXPreferencesSchema, VXPreferencesFailure.
#ifndef VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESDATABASE_H
#define VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESDATABASE_H

#include <cstdint>
#include <string>
#include <vector>

#include "platform/VXPlatformMacros.h"
#include "platform/linux/preferences/VXPreferencesDecision.h"
#include "platform/linux/preferences/VXPreferencesFailure.h"
#include "platform/linux/preferences/VXPreferencesSchema.h"

struct sqlite3;
struct sqlite3_stmt;

NS_VX_BEGIN

class VXPreferencesVfs;

class VXPreferencesDatabase {
public:
    typedef VXPreferencesFailure::Kind Failure;
    typedef VXPreferencesSchema::Value Value;
    typedef VXPreferencesSchema::Values Values;
    typedef VXPreferencesSchema::Given Given;

    VXPreferencesDatabase(const std::string& path, VXPreferencesVfs* vfs);
    ~VXPreferencesDatabase();
    VXPreferencesDatabase(const VXPreferencesDatabase&) = delete;
    VXPreferencesDatabase& operator=(const VXPreferencesDatabase&) = delete;

    /** What an open found. */
    struct Opened {
        Failure failure = Failure::None;
        std::string detail;        // why, in one line
        bool read = false;         // `rows` is what SQLite read of the file
        Values rows;
        std::vector<Given> given;  // ... and the files it records it took values from
    };
    /** Opens the file for writing and reads it whole; `id`: the store's, from the file, else written to it. */
    Opened open(uint32_t* id);
    bool isOpen() const { return m_db != nullptr; }
    /** Closes it, its log moved into the file first when `checkpoint`. */
    void close(bool checkpoint);
    /** Closes it with whatever it began undone, its log left as the disk has it. */
    void abandon();

    /** Writes `keys` (each as `values` holds it; one it lacks is removed) and `given`, in one commit.
     *  False, with why, when SQLite or a flush failed. */
    bool write(const std::vector<std::string>& keys, const Values& values, const std::vector<Given>& given,
               std::string* why);
    /** Flushes the log, whose commits are in it already: false when that failed. */
    bool sync();
    /** What a failed flush was, in words (the folder's, before a new log counts, when it was that). */
    std::string flushFailure() const;

    /** Why `file` (the store, its log or its folder) cannot be written by this user, from the disk,
     *  the owner and the mode, with what gives it back; "" when nothing tells. */
    std::string unwritable(const std::string& file) const;

    /** Whose a file is, opened read-only as it lies (nothing made or read beside it): the store's own
     *  whole copy (Own, a preferences database of this layout), anything else (Stray), or untold. */
    struct Form {
        VXPreferencesDecision::Ready kind = VXPreferencesDecision::Ready::Stray;
        std::string why;
        uint32_t id = 0;           // Own: the store's id it carries (0: none)
        std::vector<Given> given;  // Own: the files it records, when asked for
    };
    Form formOf(const std::string& path, bool records = true);

    /** Binds a key (and its value, for a set) to `stmt`, steps it once and resets it: SQLite's answer. */
    static int stepRow(sqlite3_stmt* stmt, const std::string& key, const Value* value);

private:
    // What SQLite's `rc` means on `db`, with the words for it: a read that failed is an I/O error.
    Failure failureOf(sqlite3* db, int rc, std::string* why) const;
    // The failure of an open, named by its cause where the disk, the owner or the mode tell it.
    Opened failed(int rc, Opened o);
    // A file SQLite opened only for reading, though this user may write it, or may not.
    Opened readOnly(const std::string& file, const char* what, Opened o);
    // The file read whole, `opened` for writing: its id, its log, its table, its statements.
    Opened setUp(Opened opened, uint32_t* id);
    // `opened`, failed so (None: as it says), the file closed.
    Opened closed(Opened opened, Failure failure = Failure::None);
    // Reads every row, and the records, into `opened`: SQLite's answer.
    int readAll(Opened* opened);
    bool writeRow(const std::string& key, const Values& values);

    std::string m_path;
    VXPreferencesVfs* m_vfs;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_set = nullptr;
    sqlite3_stmt* m_remove = nullptr;
};

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESDATABASE_H
