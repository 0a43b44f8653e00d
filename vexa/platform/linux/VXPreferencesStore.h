// Linux stand-in for the phone's preferences database: one SQLite file of integer and text values
// under string keys, with a write-ahead log. Every set is committed to the log before it returns,
// so a killed process loses nothing already set; the sets of one refresh of the main run loop
// reach the disk together with one flush at the start of the next refresh (or at `flush`, or when
// the store closes), so a power cut loses at most that last burst.
// A database that cannot be used (damaged, truncated, read-only, not a database, or someone
// else's with other tables) is renamed aside with a ".corrupt-<time>" suffix, never overwritten;
// whatever of its values can still be read is carried into a new one. A write-ahead log that is no
// SQLite log is renamed aside the same way before SQLite would reset it. When no file can be used
// at all, values live in memory for this run only (logged).
// The values are also held in memory, so a get never touches the disk and setting a value that
// is already there costs nothing. Limitations: main thread only; no float values; changes that
// another process makes while the store is open are not seen. Dependencies: SQLite 3, VXRunLoop.
#ifndef VEXA_PLATFORM_LINUX_VXPREFERENCESSTORE_H
#define VEXA_PLATFORM_LINUX_VXPREFERENCESSTORE_H

#include <cstdint>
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
     *  environment sets VEXA_PREFERENCES_IN_MEMORY=1 (tests, throwaway runs). */
    static std::string defaultPath();

    /** The user's caches folder without a final "/" (the launch options' cache folder); "" when
     *  none is set. */
    static std::string cachesFolder();

    /** False when the values are kept in memory only. */
    bool isPersistent() const { return m_persistent; }
    const std::string& getPath() const { return m_path; }

    /** The entry under `key` as an integer (a text entry gives its leading decimal number, or 0).
     *  False when there is no entry. */
    bool getInteger(const char* key, int64_t* value);
    /** The entry under `key` as text (an integer entry gives its decimal text). */
    bool getText(const char* key, std::string* value);

    /** Store `value` under `key`; true once it is in the file (or in memory for a memory
     *  store). A failure is logged and leaves the previous value. */
    bool setInteger(const char* key, int64_t value);
    bool setText(const char* key, const std::string& value);
    /** Deletes the entry under `key`; true once it is gone from the file (or there was none). */
    bool remove(const char* key);

    /** Flushes the sets not yet flushed to the disk, so that they survive a power cut; true when
     *  there were none or the flush succeeded (a failure is logged). */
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

    int open(const std::string& path, std::string* detail);
    void close();
    bool set(const char* key, Value value);
    bool write(const char* key, const Value& value);
    static bool readRow(sqlite3_stmt* stmt, std::string* key, Value* value);
    static void salvage(const std::string& path, Values* into);

    sqlite3* m_db = nullptr;  // null: values live in memory only
    sqlite3_stmt* m_set = nullptr;
    sqlite3_stmt* m_remove = nullptr;
    Values m_values;
    std::string m_path;
    bool m_persistent = false;
    bool m_unflushed = false;  // committed to the log since the last flush
    int m_runLoopSource = 0;
};

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_VXPREFERENCESSTORE_H
