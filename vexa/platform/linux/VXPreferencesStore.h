// Linux stand-in for the phone's preferences database: one SQLite file of integer and text values
// under string keys, with a write-ahead log, held open by this process alone (no shared-memory
// index file is ever made). Every set is committed to the log before it returns, so a killed
// process loses nothing already set; the sets of one refresh of the main run loop reach the disk
// together with one flush at the start of the next (or at `flush`, or when the store closes), so
// a power cut loses at most that last burst.
// The values are held in memory, so a get never touches the disk and setting a value that is
// already there costs nothing. Every commit carries every value not yet in the file. A value that
// cannot be written (a full disk, an I/O error, a failed flush) stays in memory and waits: the
// connection is opened afresh and every later burst writes the waiting values again, in one
// transaction, until they are in and flushed; the failure is logged once, with the count of values
// waiting. After a failed flush (of the file, its log or its folder) the system may have dropped
// pages it still shows, and the log's commits are chained, so nothing is appended behind them: a
// new file is written from memory, flushed, renamed over the old one (the folder flushed too), and
// the old log is dropped.
// One routine (connect) opens the file, reads it and decides, at the launch and at every retry;
// what a failed call means is decided by VXPreferencesFailure alone. Only damage SQLite itself
// reports while no read failed (not a database, a failed integrity check, someone else's tables, a
// table of another layout) moves the file aside, renamed with a ".corrupt-<time>" suffix
// and never deleted; a new file takes the rows on its intact pages (VXPreferencesRescue). A copy
// aside gives its values once, to the file that replaces it (or, after a failed replacement, to
// the next one found empty), and is then renamed with ".rescued" added and never read again. A copy
// that cannot be read never holds the store hostage: one that never can be (its permissions, its
// size, what it or its log is) is given up at once, one that failed for a reason that may pass (an
// I/O error, no memory or descriptors) at the third launch that tries it (the launches are counted
// in its name, ".tried1", ".tried2"); given up, it is renamed with ".unreadable" added, kept, never
// read again, and the store saves as usual with what its readable pages gave. The same bound holds
// for the store, its log and a new copy that cannot be read whole for a passing reason: until the
// third launch in a row (counted beside the store) the run plays on what it read and writes
// nothing; that launch gives the file up with what it still holds, and saves. A file moves with its log beside it so that no kill or
// power cut separates them, and a move cut short is completed at the next launch, before SQLite
// opens anything (VXPreferencesMoves). Each file carries the store's mark in its header (the
// program's, and an id of the store's own, which every new file written from memory carries too):
// a file under the new file's name is laid over the store only when it is the store's own whole
// copy (a preferences database of this layout that passes SQLite's check, with the store's id when
// the store's header, or its log's newer copy of it, can be read and has one: the disk under a
// store whose flush failed may fail its reads too); anything else is set aside, never read. Anything
// but a regular file at the store's path, its log's or its journal's (a symbolic link too: nothing
// outside the data folder is ever renamed or written) is moved aside unopened, and the store's
// VFS (VXPreferencesVfs) opens nothing else. A file this process may not write (told by its and
// its folder's owner and mode and by the mount, not by SQLite's falling back to reading, which it
// does after any failed open) is left as it is: its values are read and kept in memory, and it is
// tried again like any refused change (at most every two seconds), so that they are saved once it
// may be written; any other failure to open it for writing passes the same way. One process at a
// time holds the store's folder (an advisory lock the system drops when the process ends, however
// it ends): a run that finds it held by another touches nothing there and reads nothing of it
// (State::InUse), for the application to end. A launch that can read nothing of a file that is there writes nothing to it
// in that run. Limitations: main thread only; no float values.
// Dependencies: SQLite 3, VXRunLoop, VXPreferencesFailure, VXPreferencesMoves, VXPreferencesRescue,
// VXPreferencesVfs.
#ifndef VEXA_PLATFORM_LINUX_VXPREFERENCESSTORE_H
#define VEXA_PLATFORM_LINUX_VXPREFERENCESSTORE_H

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/VXPlatformMacros.h"
#include "platform/linux/VXPreferencesFailure.h"

struct sqlite3;
struct sqlite3_stmt;

NS_VX_BEGIN

class VXPreferencesMoves;
class VXPreferencesVfs;

class VXPreferencesStore {
public:
    /** What the run knows of the file and does with it. */
    enum class State {
        /** Nothing of the file could be read (it is there, but neither SQLite nor the page scan
         *  could read it): the run starts without its values and never writes it. */
        NotYetRead,
        /** The file's values are in memory (or there is no file yet) and the file is open:
         *  changes go to it at once. */
        Read,
        /** No file is named (no data folder, or values kept in memory on purpose): the values
         *  live in memory for the run. */
        MemoryOnly,
        /** The file's values are in memory, but the file is not open now (a passing failure, or
         *  one this user may not write yet): changes wait in memory and go to it once it opens. */
        ReadNotOpen,
        /** Another process holds the store (another run of the program on the same data folder):
         *  nothing of it is read or written, changes stay in memory and are never saved. The
         *  application should not start a run on it. */
        InUse,
    };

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

    State state() const { return m_state == State::Read && !m_db ? State::ReadNotOpen : m_state; }
    /** True once the run holds the file's values (or found no file): false in State::NotYetRead,
     *  when nothing may be written on the strength of what the run reads, and State::InUse. */
    bool isRead() const { return m_state != State::NotYetRead && m_state != State::InUse; }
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
     *  for a later burst (logged once per failure), when the run has not read the file, or for
     *  a null key or an over-long text. */
    bool setInteger(const char* key, int64_t value);
    bool setText(const char* key, const std::string& value);
    /** Deletes the entry under `key`; true once it is gone from the file too (or there was none). */
    bool remove(const char* key);
    /** Stores `value` under `key` at once in memory, and in the file with every other waiting
     *  value in one transaction at the next burst (or `flush`): for many keys set together. */
    void deferInteger(const char* key, int64_t value);

    /** Values (and removals) not yet in the file (nor ever to be, in State::NotYetRead or
     *  State::InUse). */
    size_t waitingCount() const { return m_waiting.size(); }

    /** Writes the waiting values and flushes the sets not yet flushed to the disk, so that they
     *  survive a power cut; true when all of them are on the disk (a failure is logged once);
     *  false while they are in memory only, for the run or until the disk accepts them. */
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

    // Why the file cannot be used as it is, and so what is done with it.
    typedef VXPreferencesFailure::Kind Failure;

    struct Opened {
        Failure failure = Failure::None;
        std::string detail;  // why, in one line
        bool read = false;   // `rows` is what SQLite read of the file
        Values rows;
    };

    // A failure not yet mended, logged once.
    struct Trouble {
        std::string what;   // "" when there is none
        bool said = false;  // logged
        size_t waiting = 0; // the most values it held back
    };

    void connect();
    // Clears what is in the way and opens the file; with `fresh`, a new file in place of one moved
    // aside or given up, whose own failure to be read is only a passing one.
    Opened open(bool fresh);
    // At launch, before anything is opened: finishes the moves a kill or a power cut cut short.
    // False when the run must not open the file: a new copy that holds the newest values could not
    // be put in its place (the run then holds that copy's values, and waits to write them), or
    // whether a file under that copy's name is one could not be told.
    bool finishMoves();

    // What a file under the name of the new copy (".ready") is to the store at launch.
    enum class ReadyCopy {
        None,     // there is none, or no regular file under that name (left as it is)
        Own,      // the store's own whole copy, written after a failed flush: it replaces the store
        Stray,    // anything else: set aside, never laid over the store
        Unknown,  // it could not be told, for a reason that may pass
        Unreadable,  // it could not be told, as this user may not read it or the store
    };
    // Judged from the copy opened read-only as it is, and from the store's mark as its file and
    // log hold it on the disk, none of them opened by SQLite for writing; why, in `why`; whether
    // the store's mark could not be read from a store that is there, in `byForm`.
    ReadyCopy judgeReadyCopy(std::string* why, bool* byForm);
    // Whether the file at `path` opens as a whole preferences database of this layout (Own), with
    // the store's mark it carries in `id` (0: none).
    ReadyCopy formOf(const std::string& path, uint32_t* id, std::string* why);
    // Sets a stray file under the new copy's name aside, with the line that says why; false when
    // it cannot be moved (it is then never laid over the store, nor replaced by a new copy).
    bool setReadyAside(const std::string& why);
    // A new copy that cannot be told (`copy`, why in `why`): the run plays on what it can read,
    // writing nothing, until the third launch in a row gives the copy up with what it still holds
    // (true: the store opens with those values waiting). `count`: the launch counts towards that.
    bool readyUntold(ReadyCopy copy, const std::string& why, bool count);
    // The new copy given up at that launch, renamed now that the store is read (or, when it is not,
    // left as it is with the run in memory).
    void giveUpReady();
    Opened openAndRead();
    Failure clearObstacles(std::string* detail);
    bool moveAside(Failure failure, const Values& rows, std::string* copy, std::string* why);
    // What the copies aside gave a file that held nothing.
    struct Taken {
        size_t count = 0;     // values added
        std::string sources;  // the copies read, ", "-separated
        std::string unread;   // a copy that could not be read for a passing reason, read again next launch
        std::string why;      // ... and why
        int tries = 0;        // the launches that have tried it so far
    };

    bool adopt(Values rows, bool fileOpen, Taken* taken);
    void readNothing(const std::string& replaced, const Taken& taken);
    bool takeCopies(Taken* taken);
    void markCopiesGiven();
    // What the page scan read of a file and its log.
    struct Scan {
        Failure failure = Failure::None;  // None: all of it; Absent: there is no such file
        std::string failed;               // the file that failed: the file, or its log
        std::string why;                  // ... and why, in words
        size_t lostPages = 0;             // pages that could not be read, but for the first
        bool logCut = false;              // its log could be read only up to a part that failed
        // What the values missing from it are, for a person: "" when none is.
        std::string missing() const;
    };
    // The rows of `path` (with its log's laid over them, unless `alone`) that can be read, into
    // `into` (keys already there are kept).
    Scan scanInto(const std::string& path, Values* into, bool alone = false);
    // Gives up a copy aside that could not be read, having taken `gave` values of it.
    void giveUp(const std::string& copy, const Scan& scan, size_t gave);
    // The store that could not be read whole at this launch for a passing reason: false when the
    // run goes on without writing (before the third launch in a row, with what it read); true when
    // it is given up, its values waiting for the new file.
    bool storeUnread(const Scan& scan, Values* scanned, std::string* replaced);
    void closeDatabase(bool checkpoint);
    void distrust(const std::string& what, bool flushFailed);
    // After a failed flush: a whole new copy from memory, switched into the store's place.
    bool rewrite();
    // Writes that copy (".ready"), whole and flushed; false when it could not.
    bool writeReady();
    bool save();
    // Binds a key (and its value, for a set) to `stmt`, steps it once and resets it: SQLite's answer.
    static int stepRow(sqlite3_stmt* stmt, const std::string& key, const Value* value);
    bool writeRow(const std::string& key);
    bool sync();
    void retry();
    void reportTrouble();
    void onRefresh();
    bool change(const char* key, const Value* value);
    std::string unwritable(const std::string& file) const;
    // What SQLite's `rc` means on `db` (null: none yet), asked of the one place that decides, with
    // the words for it: an I/O error is named as one.
    Failure failureOf(sqlite3* db, int rc, std::string* why) const;
    static bool readRow(sqlite3_stmt* stmt, std::string* key, Value* value);

    std::unique_ptr<VXPreferencesVfs> m_vfs;
    std::unique_ptr<VXPreferencesMoves> m_moves;
    sqlite3* m_db = nullptr;  // open while the file can be written
    sqlite3_stmt* m_set = nullptr;
    sqlite3_stmt* m_remove = nullptr;
    State m_state = State::NotYetRead;
    Values m_values;
    std::set<std::string> m_waiting;   // keys whose value (or absence) in memory is not in the file
    std::set<std::string> m_unsynced;  // keys committed since the last good flush
    // Copies aside whose values are in memory for the file, marked ".rescued" once they are on
    // the disk there; with the rows SQLite read of a copy of another layout (the scan reads none).
    std::map<std::string, Values> m_copies;
    std::set<std::string> m_given;
    std::string m_path;
    bool m_changed = false;  // set since the last retry
    bool m_rewrite = false;  // a flush failed: the file is written anew from memory before anything else
    bool m_readyWhole = false;  // ... and its new copy (".ready") holds every value in memory, waiting for its switch
    long m_lastRetry = 0;    // refresh count of the last retry
    Trouble m_trouble;
    int m_runLoopSource = 0;

    // Takes the lock on the store's folder that says this process uses the store; false, with the
    // reason, when another holds it.
    bool holdFolder(std::string* why);
    void releaseFolder();
    // Another process holds the store: nothing of it is read or written in this run.
    void becomeInUse(const std::string& why);

    // What a failed flush was, in words (the folder's, before a new log counts, when it was that).
    std::string flushFailure() const;

    // This store's id, kept in its file's header with the program's mark and written into every
    // new copy of it, so that a launch can tell its own copy from any other file; 0 until known.
    uint32_t m_id = 0;
    // Why a stray file under the new copy's name is not the store's, while it cannot be set aside.
    std::string m_strayReady;
    // Why the new copy is given up at this launch, "" when it is not.
    std::string m_givingUp;

    int m_folderLock = -1;  // the folder, held while this store lives
    bool m_denied = false;  // the last open found the file (or folder) this user may not write
};

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_VXPREFERENCESSTORE_H
