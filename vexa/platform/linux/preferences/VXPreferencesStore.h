// Linux stand-in for the phone's preferences database: integer and text values under string keys, in
// one SQLite file with a write-ahead log that this process alone holds. The values in memory are the
// truth: a get never touches the disk. Every set is committed to the log before it returns (a kill
// loses nothing set), and the sets of one refresh of the main run loop are flushed together at the
// next (a power cut loses at most that burst). A value the disk refuses waits in memory and is
// written again, with every other waiting value in one commit, until it is in and flushed; the
// failure is said once. After a failed flush nothing is appended behind what it may have dropped: a
// whole new file is written from memory and switched in (VXPreferencesMoves), the only way the file
// is ever replaced. The launch (VXPreferencesLaunch) decides what the run starts on; what each
// failed call means is decided by VXPreferencesFailure alone; every line is in VXPreferencesLines.
// The whole account of what the store promises: docs/saved-data.md.
// Limitations: main thread only; no float values.
// Dependencies: SQLite 3, VXRunLoop, the VXPreferences* classes beside it.
#ifndef VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESSTORE_H
#define VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESSTORE_H

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/VXPlatformMacros.h"
#include "platform/linux/preferences/VXPreferencesDatabase.h"
#include "platform/linux/preferences/VXPreferencesMoves.h"
#include "platform/linux/preferences/VXPreferencesSchema.h"

NS_VX_BEGIN

class VXPreferencesCount;
class VXPreferencesVfs;

class VXPreferencesStore {
public:
    /** What the run knows of the file and does with it. */
    enum class State {
        /** The file could not be read whole: the run plays on what its reads gave and never writes it. */
        NotYetRead,
        /** The file's values are in memory (or there is no file yet) and it is open: changes go to it at once. */
        Read,
        /** No file is named (no data folder, or values kept in memory on purpose). */
        MemoryOnly,
        /** Read, but not open now (a passing failure, a file this user may not write yet): changes wait. */
        ReadNotOpen,
        /** Another process holds the store: nothing is read or written. The game should not start a run. */
        InUse,
    };

    /** Opens the store at `path`, made when missing; an empty path keeps the values in memory. */
    explicit VXPreferencesStore(const std::string& path);
    ~VXPreferencesStore();
    VXPreferencesStore(const VXPreferencesStore&) = delete;
    VXPreferencesStore& operator=(const VXPreferencesStore&) = delete;

    /** "UserDefault.sqlite" in the launch options' data folder, else in the program's default one; ""
     *  when VEXA_PREFERENCES_IN_MEMORY=1 (tests, throwaway runs) or there is no data folder (no home). */
    static std::string defaultPath();

    State state() const { return m_state == State::Read && !isPersistent() ? State::ReadNotOpen : m_state; }
    /** True once the run holds the file's values (or found no file): nothing is written otherwise. */
    bool isRead() const { return m_state != State::NotYetRead && m_state != State::InUse; }
    /** True while the file is open: false while the values live in memory only. */
    bool isPersistent() const { return m_db && m_db->isOpen(); }
    const std::string& getPath() const { return m_path; }

    /** The entry under `key` as an integer (a text gives its leading number, or 0); false when none. */
    bool getInteger(const char* key, int64_t* value);
    /** The entry under `key` as text (an integer gives its decimal text). */
    bool getText(const char* key, std::string* value);

    /** Stores `value` under `key`: it reads back at once; true once it is in the file too (or at once
     *  for a store kept in memory). False when it waits for a later burst (said once per failure), when
     *  the run has not read the file, or for a null key or an over-long text. */
    bool setInteger(const char* key, int64_t value);
    bool setText(const char* key, const std::string& value);
    /** Deletes the entry under `key`; true once it is gone from the file too (or there was none). */
    bool remove(const char* key);
    /** Stores `value` in memory, and in the file at the next burst in one commit: for many keys at once. */
    void deferInteger(const char* key, int64_t value);
    /** Values (and removals) not yet in the file. */
    size_t waitingCount() const { return m_waiting.size(); }
    /** Writes the waiting values and flushes them: true when all are on the disk. */
    bool flush();

private:
    friend class VXPreferencesLaunch;
    typedef VXPreferencesSchema::Value Value;
    typedef VXPreferencesSchema::Values Values;
    typedef VXPreferencesSchema::Given Given;

    // Whether the file must be replaced before anything is appended to it: the switch's states.
    enum class Switch {
        None,        // the file takes changes as they come
        Due,         // a whole new copy of the values in memory replaces it first
        ReadyWhole,  // that copy is whole on the disk under ".ready": only its switch waits
    };

    // A failure not yet mended, said once.
    struct Trouble {
        std::string what;    // "" when there is none
        bool said = false;
        size_t waiting = 0;  // the most values it held back
    };

    // A file the next switch keeps under a name of its own, and what is said of it.
    struct Keeping {
        enum Kind {
            Damaged,  // moved aside: its values, read back, go into the new file
            GivenUp,  // it could not be read whole: given up with what it still held
            Judged,   // a store whose mark could not be read, beside a copy taken by its form
        };
        Keeping(Kind kind, VXPreferencesMoves::Keep keep, std::string cause, bool launch)
            : kind(kind), keep(std::move(keep)), cause(std::move(cause)), launch(launch) {}
        Kind kind = Damaged;
        VXPreferencesMoves::Keep keep;
        // What the new file records of it.
        int outcome() const { return kind == Damaged ? Given::Gave : kind == GivenUp ? Given::GivenUp : Given::Replaced; }
        std::string cause;    // the file and why, the line's first words
        std::string held;     // GivenUp: what it held, in words; Damaged: what of it could not be read
        std::string sources;  // Damaged: ", "-preceded copies aside whose values joined it
        std::string counted;  // the file whose unread launches were counted ("" none)
        bool launch = false;  // decided at the launch (else on a retry within the run)
        bool said = false;    // that it cannot be kept yet was said
    };

    // A file the store took values from, recorded with those values; the copy aside is marked so
    // (".rescued", or ".unreadable" given up) once the record is on the disk.
    struct Record {
        Given given;
        enum State { Waiting, Unsynced, Synced } state = Waiting;
        std::string mark;      // the copy to mark ("" none)
        bool earlier = false;  // ... recorded by an earlier launch, whose mark a kill or a power cut undid
    };

    // Opens the file within the run: a retry, or the file a switch just put in place (`fresh`).
    void connect(bool fresh = false);
    VXPreferencesDatabase::Opened open(bool fresh);
    // Whether the store is a file of no bytes, with no log that holds any: one SQLite has yet to write.
    bool emptyFile() const;
    // The file's values (`rows`) under the run's changes not yet in it.
    void adopt(Values rows);
    Keeping damaged(const std::string& detail) const;
    // Every value goes into a new file that the next switch puts in place, `keeping` the file aside.
    void keepAside(Keeping keeping);
    // The switch: true once the new copy is in the store's place (and opened again).
    bool replace();
    std::vector<Given> switchRecords(std::vector<Given>* kept);
    bool notWritten(const std::string& why);
    bool switched(VXPreferencesMoves::Switch done, const std::vector<VXPreferencesMoves::Keep>& keep, const std::string& why);
    // The line once `keeping` is kept, its values saved as the switch left them.
    std::string keptLine(const Keeping& keeping, VXPreferencesMoves::Switch done, const std::string& why,
                         const std::string& rescued = std::string()) const;
    bool setReadyAside(const std::string& why);
    // Marks the copies given once their records are on the disk.
    void settleGiven();
    std::map<std::string, std::string> markCopiesGiven();
    Record* addRecord(const Given& given, Record::State state);
    bool records(Record::State state) const;
    Record* recorded(const struct stat& st);
    void dropMarks();
    bool waiting() const { return !m_waiting.empty() || records(Record::Waiting); }
    bool unsynced() const { return !m_unsynced.empty() || records(Record::Unsynced); }

    bool save();
    bool sync();
    void distrust(const std::string& what, bool flushFailed);
    void retry();
    void reportTrouble();
    void onRefresh();
    bool change(const char* key, const Value* value, bool now = true);
    void sayExit();
    // `why` a change to the folder failed (errno set), with who may give the folder back.
    std::string inFolder(const std::string& why) const;
    // One process at a time holds the store's folder (an advisory lock): false, with why, when another does.
    bool holdFolder(std::string* why);
    void releaseFolder();
    void becomeInUse(const std::string& why);
    // What the run made and wrote nothing to goes again: an empty log, the launch's own file.
    void dropEmptyLog();
    void dropMadeFile();

    std::string m_path;
    std::unique_ptr<VXPreferencesVfs> m_vfs;
    std::unique_ptr<VXPreferencesMoves> m_moves;
    std::unique_ptr<VXPreferencesCount> m_count;
    std::unique_ptr<VXPreferencesDatabase> m_db;  // open while the file can be written
    State m_state = State::NotYetRead;
    Switch m_switch = Switch::None;
    Values m_values;
    std::set<std::string> m_waiting;     // keys whose value (or absence) in memory is not in the file
    std::set<std::string> m_unsynced;    // keys committed since the last good flush
    std::set<std::string> m_unflushed;   // waiting keys whose value is committed, its flush failed
    std::set<std::string> m_runChanges;  // keys this run changed, for what its exit may lose
    std::vector<Record> m_records;
    std::vector<Keeping> m_keep;  // files the next switch keeps aside
    Trouble m_trouble;
    uint32_t m_id = 0;            // the store's id, in its header and every new copy of it (0 until known)
    bool m_idDrawn = false;       // ... drawn by a switch that could not read the store's own
    std::string m_strayReady;     // why a file under the new copy's name that could not be set aside is not the store's
    int m_folderLock = -1;
    int m_runLoopSource = 0;
    long m_lastRetry = 0;         // refresh count of the last retry
    bool m_changed = false;       // set since the last retry
    bool m_denied = false;        // the last open found the file (or folder) this user may not write
    bool m_logMade = false;       // the store's log was made by this run
    bool m_fileMade = false;      // the store's file was made by this launch
    bool m_countLeft = false;     // the launch count could not be written as this run counted yet
    bool m_linksLeft = false;     // a second name of the store's file could not be removed yet
};

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESSTORE_H
