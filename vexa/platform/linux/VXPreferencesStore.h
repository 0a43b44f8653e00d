// Linux stand-in for the phone's preferences database: one SQLite file of integer and text values
// under string keys, with a write-ahead log, held open by this process alone (no shared-memory
// index file is ever made). Every set is committed to the log before it returns, so a killed
// process loses nothing already set; the sets of one refresh of the main run loop reach the disk
// together with one flush at the start of the next (or at `flush`, or when the store closes), so
// a power cut loses at most that last burst.
// The values are held in memory, so a get never touches the disk and setting a value that is
// already there costs nothing. A value that cannot be written (a full disk, an I/O error) stays
// in memory and waits: every later burst writes the waiting values again, in one transaction,
// until they are in; the failure is logged once, with the count of values waiting.
// Only damage that SQLite itself reports (not a database, a failed integrity check, someone
// else's tables) moves the file aside, renamed with a ".corrupt-<time>" suffix and never deleted;
// the rows on its intact pages are read back into a new one (VXPreferencesRescue). A store found
// empty takes the rows of the copies moved aside earlier. A file that is not a regular file at
// the database's or its log's path is moved aside unopened. A file this process may not write
// (permissions, a read-only disk, in use by another process) is left as it is: its values are
// read for the run and kept in memory. Limitations: main thread only; no float values.
// Dependencies: SQLite 3, VXRunLoop, VXPreferencesRescue.
#ifndef VEXA_PLATFORM_LINUX_VXPREFERENCESSTORE_H
#define VEXA_PLATFORM_LINUX_VXPREFERENCESSTORE_H

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>

#include "platform/VXPlatformMacros.h"

struct sqlite3;
struct sqlite3_stmt;

NS_VX_BEGIN

class VXPreferencesStore {
public:
    /** Opens the store at `path`, creating the file and its folder when missing. An empty path
     *  keeps the values in memory. */
    explicit VXPreferencesStore(const std::string& path);
    ~VXPreferencesStore();
    VXPreferencesStore(const VXPreferencesStore&) = delete;
    VXPreferencesStore& operator=(const VXPreferencesStore&) = delete;

    /** "UserDefault.sqlite" in the launch options' data folder or, when none is set, in the
     *  program's default one (VXLaunchOptions::defaultDataDir of its name). "" when the
     *  environment sets VEXA_PREFERENCES_IN_MEMORY=1 (tests, throwaway runs) or there is no
     *  data folder at all (no home). */
    static std::string defaultPath();

    /** The user's caches folder without a final "/" (the launch options' cache folder); "" when
     *  none is set. */
    static std::string cachesFolder();

    /** True while the database file is open; false when the values live in memory only (for
     *  the run, or until a failed open succeeds on a later burst). */
    bool isPersistent() const { return m_db != nullptr; }
    const std::string& getPath() const { return m_path; }

    /** The entry under `key` as an integer (a text entry gives its leading decimal number, or 0).
     *  False when there is no entry. */
    bool getInteger(const char* key, int64_t* value);
    /** The entry under `key` as text (an integer entry gives its decimal text). */
    bool getText(const char* key, std::string* value);

    /** Stores `value` under `key`: it reads back at once; true once it is in the file too (or
     *  at once for a store that keeps its values in memory for the run). False when it waits
     *  for a later burst (logged once per failure), or for a null key or an over-long text. */
    bool setInteger(const char* key, int64_t value);
    bool setText(const char* key, const std::string& value);
    /** Deletes the entry under `key`; true once it is gone from the file too (or there was none). */
    bool remove(const char* key);
    /** Stores `value` under `key` at once in memory, and in the file with every other waiting
     *  value in one transaction at the next burst (or `flush`): for many keys set together. */
    void deferInteger(const char* key, int64_t value);

    /** Values (and removals) not yet in the file. */
    size_t waitingCount() const { return m_waiting.size(); }

    /** Writes the waiting values and flushes the sets not yet flushed to the disk, so that they
     *  survive a power cut; true when all of them are on the disk (a failure is logged once). */
    bool flush();

private:
    struct Value {
        bool isText = false;
        int64_t integer = 0;
        std::string text;
        bool operator==(const Value& o) const {
            return isText == o.isText && (isText ? text == o.text : integer == o.integer);
        }
    };

    typedef std::unordered_map<std::string, Value> Values;

    // Why an open failed, and so what is done with the file.
    enum class Failure { None, Damage, Foreign, Busy, Denied, Transient };

    Failure open(std::string* detail);
    Failure openAndRead(Values* into, std::string* detail);
    void closeDatabase();
    bool clearObstacles();
    void openOrRescue();
    void keepForMemory(const char* why, const std::string& detail);
    size_t recoverFromAside(std::string* sources);
    bool set(const char* key, Value value);
    bool save(const std::set<std::string>& keys);
    bool writeRow(const std::string& key);
    bool sync();
    void retry();
    void noteFailure(const std::string& what);
    void reportFailure();
    void onRefresh();
    static bool readRow(sqlite3_stmt* stmt, std::string* key, Value* value);
    static Failure classify(int rc, int systemErrno);
    // Adds the rows the rescue finds in the file at `path` (and its log) to `into`, keeping keys
    // already there; false, with the reason in `error`, when the file cannot be read.
    static bool scanInto(const std::string& path, Values* into, std::string* error = nullptr);

    sqlite3* m_db = nullptr;  // null: values live in memory only
    sqlite3_stmt* m_set = nullptr;
    sqlite3_stmt* m_remove = nullptr;
    Values m_values;
    std::set<std::string> m_waiting;  // keys whose value (or absence) in memory is not in the file
    std::string m_path;               // as given
    std::string m_file;               // the database file itself (a symbolic link resolved)
    bool m_reopen = false;            // no database open, but one should be: tried on later bursts
    bool m_unflushed = false;         // committed to the log since the last flush
    bool m_changed = false;           // set since the last retry
    long m_lastRetry = 0;             // refresh count of the last retry
    std::string m_failure;            // why the last write failed, "" once everything is in
    bool m_reported = false;          // m_failure was logged
    int m_runLoopSource = 0;
};

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_VXPREFERENCESSTORE_H
