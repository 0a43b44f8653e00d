// Linux stand-in for the phone's preferences database: one SQLite file of integer and text values
// under string keys, with a write-ahead log, held open by this process alone (no shared-memory
// index file is ever made). Every set is committed to the log before it returns, so a killed
// process loses nothing already set; the sets of one refresh of the main run loop reach the disk
// together with one flush at the start of the next (or at `flush`, or when the store closes), so
// a power cut loses at most that last burst.
// The values are held in memory, so a get never touches the disk and setting a value that is
// already there costs nothing; they are the truth, and nothing on the disk is changed so that a
// value reported saved could come back older. A value that cannot be written (a full disk, an I/O
// error, a failed flush) stays in memory and waits: the connection is opened afresh and every later
// burst writes the waiting values again, in one transaction, until they are in and flushed; the
// failure is logged once, with the count of values waiting.
// The file is replaced in one way only, the switch of VXPreferencesMoves: a new file written whole
// from memory and flushed, every file given up or set aside kept under a name of its own, and the
// new file renamed over the store. It follows a failed flush (nothing is appended behind what the
// flush may have dropped), damage SQLite finds (a file moved aside, renamed ".corrupt-<time>", its
// values those the page scan reads on its intact pages, VXPreferencesRescue), a file or a new copy
// given up, and a launch that finds the store's own new copy (".ready") a kill cut short.
// The launch decides first (what is there, what can be read, what to take: connect, settleReady),
// and the switch carries the decision out. What a failed call means is decided by
// VXPreferencesFailure alone: only damage SQLite reports while no read failed moves a file aside; a
// lasting cause (a refused permission, a read-only disk, something other than a regular file) waits
// and is named; a passing one (an I/O error above all) leaves every file as it is. What a launch
// read of each file is one record (VXPreferencesRecord: every part any read returned, SQLite's and
// the page scans', laid together), and every verdict and line of the launch is made from it. Every
// file that cannot be read whole (the store or its log, a new copy, a copy aside) is given up in one
// way (unreadFile): the run plays in memory on what its reads gave, writing nothing; only a launch
// whose reads gave values of each part that failed, for a reason that may pass, is counted (beside
// the store), and the third in a row reads the file once more and gives it up with what every read
// gave: the switch writes those values into a new file and keeps the file under a name of its own
// (".unreadable" added, never read again). A file or a log of which no value was read is never
// given up, nor one the system refuses (a read or an open refused, as the launch's record says,
// whenever it came), which waits. A new copy whose first page reads is judged by the mark there,
// whatever its other pages do, but for a switch's own copy that records the store's file. What a
// file gave is a fact, not a guess from names: the store records every file it took values from
// (VXPreferencesSchema::Given) in the transaction that writes them, and a copy aside is marked
// (".rescued", or ".unreadable" given up) once a store read whole records it; any other copy aside
// is read at the launch, whatever the store holds, and adds the keys the store lacks. One that
// cannot be read for good (too large, not a regular file) is given up at once, by the switch too;
// one that cannot be read whole plays on what it read, as the store does. Anything
// but a regular file at the store's path, its log's or its journal's (a symbolic link too: nothing
// outside the data folder is ever renamed or written) is moved aside unopened (but a link at the
// store's path that leads nowhere: the run writes nothing, as for a data folder away), and the store's VFS
// (VXPreferencesVfs) opens nothing else. A file this process may not write (told by its and its
// folder's owner and mode and by the mount, not by SQLite's falling back to reading, which it does
// after any failed open) is left as it is: its values are read and kept in memory, and it is tried
// again like any refused change (at most every two seconds). One process at a time holds the
// store's folder (an advisory lock the system drops when the process ends, however it ends): a run
// that finds it held by another touches nothing there and reads nothing of it (State::InUse).
// Limitations: main thread only; no float values.
// Dependencies: SQLite 3, VXRunLoop, VXPreferencesFailure, VXPreferencesMoves, VXPreferencesRecord,
// VXPreferencesRescue, VXPreferencesSchema, VXPreferencesVfs.
#ifndef VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESSTORE_H
#define VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESSTORE_H

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/VXPlatformMacros.h"
#include "platform/linux/preferences/VXPreferencesFailure.h"
#include "platform/linux/preferences/VXPreferencesMoves.h"
#include "platform/linux/preferences/VXPreferencesSchema.h"

struct sqlite3;
struct sqlite3_stmt;

NS_VX_BEGIN

class VXPreferencesVfs;

class VXPreferencesStore {
public:
    /** What the run knows of the file and does with it. */
    enum class State {
        /** The file could not be read whole (it is there, but neither SQLite nor the page scan
         *  could read all of it): the run plays on what its reads gave, if anything, and never
         *  writes it. */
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

    typedef VXPreferencesSchema::Given Given;

    struct Opened {
        Failure failure = Failure::None;
        std::string detail;  // why, in one line
        bool read = false;   // `rows` is what SQLite read of the file
        Values rows;
        std::vector<Given> given;  // ... and the files it records it took values from
    };

    // A failure not yet mended, logged once.
    struct Trouble {
        std::string what;   // "" when there is none
        bool said = false;  // logged
        size_t waiting = 0; // the most values it held back
    };

    // Opens the file and decides, at the launch and at every retry; `fresh`: the file a switch just
    // put in place, which is never moved aside in turn.
    void connect(bool fresh = false);
    // Clears what is in the way and opens the file (an empty log it made for nothing removed again).
    Opened open(bool fresh);
    // At launch, before anything is opened: what a file under the new copy's name is to the store,
    // and what follows (the store's own copy is put in its place); the moves a kill or a power cut
    // cut short are finished. False when the run must not open the file: it plays in memory on a
    // new copy that cannot be put in its place yet, or on what it can read of one it cannot judge.
    bool settleReady();
    // At launch: a symbolic link at the store's path that leads to nothing a look reaches (a save on
    // a disk not mounted, a folder on the way that refuses) is left as it is, and the run plays on
    // what the copies aside give, writing nothing (true, said in one line). A link that leads to a
    // file is moved aside and read as a copy aside (clearPaths).
    bool storeUnreached();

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
    ReadyCopy formOf(const std::string& path, uint32_t* id, std::string* why, std::vector<Given>* given = nullptr);
    // Sets a stray file under the new copy's name aside, with the line that says why; false when
    // it cannot be moved (it is then never laid over the store, nor replaced by a new copy).
    bool setReadyAside(const std::string& why);
    // A new copy that cannot be told, or that carries the store's mark but cannot be read whole
    // (`copy`, why in `why`): the run plays on what it can read, writing nothing (Plays), until the
    // third launch in a row gives the copy up with what every read of it gave (GivenUp: the store
    // opens with those values waiting, and the switch keeps the copy aside), or, read whole by then,
    // it is judged again (Again; never when it is the `last` try).
    enum class Untold { Plays, GivenUp, Again };
    Untold readyUntold(ReadyCopy copy, const std::string& why, bool last);
    // The first 100 bytes of `path` as a read of this launch returned them; false when none did.
    bool headerRead(const std::string& path, std::string* header);
    Opened openAndRead();
    // `why` a change to the folder failed (errno set), with the folder's owner, mode and command
    // when the reason is this user's rights there.
    std::string inFolder(const std::string& why) const;
    // The copies aside whose values the file holds, as its records on the disk say, are marked
    // (".rescued", or ".unreadable" for one given up): their new names, by the old.
    std::map<std::string, std::string> markCopiesGiven();
    // Marks the copies given once their records are on the disk, flushing them first when they are not.
    void settleGiven();
    // What the launch read of a file and its log: every part any of its reads returned (SQLite's,
    // the page scans', the mark's; VXPreferencesRecord), and what the system said of the rest.
    struct Scan {
        Failure failure = Failure::None;  // None: all of it; Absent: there is no such file; Lasting:
                                          // refused (or another lasting cause), it waits; Passing
        std::string failed;               // the file that failed: the file, or its log
        std::string why;                  // ... and why, in words
        size_t lostPages = 0;             // pages of the file no read returned, or with a value that did not read whole
        bool logCut = false;              // its log could be read only up to a part no read returned
        bool fileFailed = false;          // a part of the file itself was not returned
        size_t fileValues = 0;            // values its own pages gave
        size_t logValues = 0;             // values its log's frames gave
        size_t fileAlone = 0;             // values its own pages that read give without the log, where
                                          // the log's gave newer copies of all of them
        int err = 0;                      // what the system said
        int refused = 0;                  // a read or an open of it or its log was refused: what the system said
        std::string refusedFile;          // ... of which file
        // What the values missing from it are, for a person: "" when none is.
        std::string missing() const;
        // Whether each part that failed (the file, its log) gave values: only such a file is counted
        // towards its give-up; one of which no value was read is never given up.
        bool gave() const { return (!fileFailed || fileValues > 0 || fileAlone > 0) && (!logCut || logValues > 0); }
    };
    // The rows of `path` (with its log's laid over them, unless `alone`) that can be read, into
    // `into` (keys already there are kept).
    Scan scanInto(const std::string& path, Values* into, bool alone = false);
    // What the reads of `path` at this launch make of a failure whose first errno is `err`: a
    // refusal anywhere (the system's say, not the disk's) lasts.
    Failure readFailure(const std::string& path, int err) const;
    // What the system refused of a file (`scan`), with who may give it back.
    static std::string refusal(const Scan& scan);
    // What the copies aside gave a file that held nothing.
    struct Taken {
        size_t count = 0;     // values added
        std::string sources;  // the copies read whole, ", "-separated
        std::string unread;   // a copy that could not be read, read again next launch
        std::string why;      // ... and why
        Scan scan;            // ... what its reads gave
        int launches = 0;     // the launches in a row that could not read it, this one included
        std::string note;     // what a person should know of that count ("" when nothing)
    };
    // The file's values (`rows`) under the run's changes, and at the launch the copies aside: false
    // when the run must not write, as a copy that may hold values a store without any lacks cannot
    // be read whole yet.
    bool adopt(Values rows, Taken* taken);
    void readNothing(const std::string& cause, const Taken& taken);
    bool takeCopies(Taken* taken, bool storeEmpty);
    // What the copies aside not yet marked can give, into `rows` (keys already there are kept), for
    // a run that plays without writing; nothing is counted or recorded.
    void playOnCopies(Values* rows);
    // When a file a launch could not read whole and does not give up (`scan`, counted `launches`
    // times, what to know of the count in `note`) is read again, and whether it is given up then.
    static std::string waitWords(const Scan& scan, int launches, const std::string& note);
    // What a launch does with a file it could not read whole, the same for the store, its new copy
    // and a copy aside (`path`; `scan` and `rows`, what its reads gave, the log's too unless
    // `alone`): it waits uncounted when a read or an open of it was refused, when no value of a
    // part that failed was read, or for another lasting cause; else the launch is counted (the
    // launches so far in `launches`, what to know of the count in `note`), and the one at the bound
    // reads it once more and gives it up with what every read gave, or, that read refused, waits
    // with this launch uncounted. `wholeNow`, at the bound, before the re-read: the file reads whole.
    enum class Verdict { Waits, Counted, Whole, GivenUp };
    Verdict unreadFile(const std::string& path, bool alone, Values* rows, Scan* scan, int* launches, std::string* note,
                       const std::function<bool()>& wholeNow = nullptr);
    // A file the next switch keeps under a name of its own, and what is said of it.
    struct Keeping {
        enum Kind {
            Damaged,  // moved aside: its values, read back, go into the new file
            GivenUp,  // it could not be read whole: given up with what it still held
            Judged,   // a store whose mark could not be read, beside a copy taken by its form
        };
        Kind kind = Damaged;
        VXPreferencesMoves::Keep keep;
        // What the new file records of it: Damaged gave its values, GivenUp was given up, Judged
        // is the store it replaced, unread.
        int outcome() const {
            return kind == Damaged ? Given::Gave : kind == GivenUp ? Given::GivenUp : Given::Replaced;
        }
        std::string cause;     // the file and why, the line's first words
        std::string held;      // GivenUp: what it held, in words; Damaged: what of it could not be read
        std::string sources;   // Damaged: ", "-preceded copies aside whose values joined it
        std::string counted;   // the file whose unread launches were counted ("" none)
        bool launch = false;   // decided at the launch (else on a retry within the run)
        bool said = false;     // that it cannot be kept yet was said
    };
    // A file given up (kept as `keep`; `what` it is and why, its launches counted, the `values` its
    // reads gave of it, and `scan`), for the switch.
    static Keeping givenUp(VXPreferencesMoves::Keep keep, const std::string& what, int launches, size_t values,
                           const Scan& scan);
    // The launch could not read the store whole (`scan`, what its reads gave in `rows`): the run plays
    // on them, writing nothing, until the bound gives the file up.
    void unreadStore(Values rows, Scan* scan);
    // The values of the file (`rows`, what could be read of it at the launch; else the run's) go into
    // a new file that the next switch puts in its place, `keeping` the file aside.
    void keepAside(Values rows, Keeping keeping);
    // The line once `keeping` is kept, its values saved as the switch left them (`done`, Waiting or
    // Unflushed for the reason `why`); a copy aside renamed since under `rescued`.
    std::string keptLine(const Keeping& keeping, VXPreferencesMoves::Switch done, const std::string& why,
                         const std::string& rescued = std::string()) const;
    void closeDatabase(bool checkpoint);
    // Removes the store's log when this run made it and it holds nothing.
    void dropEmptyLog();
    // Removes the store's file and log when this launch made them and reads nothing of them.
    void dropMadeFile();
    void distrust(const std::string& what, bool flushFailed);
    // The switch: a whole new copy of the values in memory put in the store's place, the files of
    // m_keep kept aside; true once it is there (and opened again).
    bool replace();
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
    std::set<std::string> m_unflushed; // waiting keys whose value is committed, its flush failed
    // Copies aside whose values are in memory for the file, marked once their records are on the
    // disk there, by path; `earlier`: recorded by an earlier launch, whose mark was cut short.
    struct Marking {
        Given given;
        bool earlier = false;
    };
    std::map<std::string, Marking> m_given;
    // The files the file records it took values from (see VXPreferencesSchema::Given): read from it
    // when SQLite reads it whole, added when values are taken, carried into every new copy.
    struct Record {
        Given given;
        enum State { Waiting, Unsynced, Synced } state = Waiting;  // as a value's: written, flushed
    };
    std::vector<Record> m_records;
    void addRecord(const Given& given, Record::State state);
    bool records(Record::State state) const;
    // The record of the file `st` is, taken from a file read whole; null when there is none.
    const Given* recorded(const struct stat& st) const;
    // Anything waits to be written: a value, or a record.
    bool waiting() const { return !m_waiting.empty() || records(Record::Waiting); }
    bool unsynced() const { return !m_unsynced.empty() || records(Record::Unsynced); }
    std::set<std::string> m_runChanges;  // keys this run changed, for what its exit may lose
    std::vector<Keeping> m_keep;         // files the next switch keeps aside
    std::string m_path;
    bool m_changed = false;  // set since the last retry
    bool m_rewrite = false;  // the file is written anew from memory (the switch) before anything else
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
    bool m_idDrawn = false;  // ... drawn by a switch that could not read the store's own
    // Why a stray file under the new copy's name is not the store's, while it cannot be set aside.
    std::string m_strayReady;
    // The new copy that cannot be read whole carries the store's mark: it is the store's own.
    bool m_readyMarked = false;

    int m_folderLock = -1;  // the folder, held while this store lives
    bool m_denied = false;  // the last open found the file (or folder) this user may not write
    bool m_logMade = false;  // the store's log was made by this run
    bool m_countLeft = false;  // the launch count of unread launches could not be cleared yet
    bool m_linksLeft = false;  // a second name of the store's file could not be removed yet
    bool m_fileMade = false; // the store's file was made by this launch
    bool m_unreached = false;  // the store's path is a link that leads nowhere: nothing is written in this run
};

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESSTORE_H
