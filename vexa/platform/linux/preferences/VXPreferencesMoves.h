// The preferences store's moves in its data folder, and the one reader of the names they give. A
// copy aside that gave its values is marked ".rescued", one given up ".unreadable" (an older
// version counted the launches that tried a copy in its name, ".tried1", ".tried2": such a copy is
// read as any copy aside). A copy always moves with its log beside it, so that no kill or power cut
// separates them (hard links where the disk has them, else renames behind a record of the move
// flushed first), and a move cut short is completed at the next launch, before SQLite opens
// anything; only a move the launch can tell the store made (two names of one file, or the record):
// anything else beside the store is left as it is.
// The store's own file is replaced in one way only, the switch (replaceStore): a new file written
// whole from memory under ".fresh" and flushed; each file kept (the store given up or moved aside,
// ".corrupt-<time>[.unreadable]", with its log; a ready copy given up, ".ready.unreadable") linked
// under its kept name, keeping its own until the end; the new file named ".ready"; a copy aside
// given up moved to its kept name (".unreadable" added) only then, as no rename takes its own; the
// old log removed; the new file renamed over the store. Until it is named ready nothing a launch
// reads has changed (the links it made are removed again, by the next launch when a kill came
// first); from then on the next launch finishes the switch, and the store's own name never leaves
// its file but by that rename. The launches in a row that could not read a file whole for a
// passing reason (the store or its log, the ready copy, a copy aside) are counted in one record
// beside the store (".unread", by name and inode), written whole, and written anew when it cannot
// be read. Also what is in the way of the store's own paths is moved aside before SQLite opens them
// (clearPaths).
// Limitations: main thread only; one store per data folder; on a disk without hard links a ready
// copy given up is replaced by the new file rather than kept.
// Dependencies: VXPreferencesVfs (every look, rename, link and removal goes through it),
// VXPreferencesFailure.
#ifndef VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESMOVES_H
#define VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESMOVES_H

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/VXPlatformMacros.h"
#include "platform/linux/preferences/VXPreferencesFailure.h"

NS_VX_BEGIN

class VXPreferencesVfs;

class VXPreferencesMoves {
public:
    /** Launches that try a copy aside which fails for a passing reason, the first included. */
    static const int kCopyLaunches = 3;

    /** What a name in the data folder is to the store. */
    struct Name {
        enum Kind {
            Other,  // not one of the store's names
            Store,  // the store itself
            Copy,   // a copy aside, at whatever stage
            Fresh,  // a new file being written from memory
            Ready,  // that file, whole on the disk, waiting to replace the store
        };
        Kind kind = Other;
        bool log = false;         // the name of a write-ahead log ("-wal" added)
        std::string copy;         // Copy: its name as it was moved aside, without what was added since
        int tries = 0;            // Copy: the launches an older version counted in its name (".tried<n>")
        bool rescued = false;     // Copy: it gave its values (".rescued")
        bool unreadable = false;  // Copy: given up (".unreadable")
        /** How far along its moves a name is: the store 0, a copy 1, tried 1 + tries, marked 9;
         *  -1 for any other. */
        int stage() const;
    };

    /** The moves of the store at `store` (a full path), their reads through `vfs`. */
    VXPreferencesMoves(const std::string& store, VXPreferencesVfs* vfs);
    VXPreferencesMoves(const VXPreferencesMoves&) = delete;
    VXPreferencesMoves& operator=(const VXPreferencesMoves&) = delete;

    /** What `name` (a name in the data folder, without the folder) is. */
    Name parse(const std::string& name) const;

    /** The new file written from memory, while it is written. */
    std::string fresh() const;
    /** The same, once whole on the disk, until it is in the store's place. */
    std::string ready() const;

    /** At launch, before SQLite opens anything: completes the moves a kill or a power cut cut
     *  short, and removes what a new file's writing cut short left. False when a second name of
     *  the store could not be removed (see dropStoreLinks). */
    bool finishAtLaunch();
    /** Removes each copy's name that is another name of the store's file or of its log, said in
     *  one line: what a switch cut short before its new copy was named leaves, once no ready copy
     *  is there to finish it (the store stays, and every write would land in the file kept aside
     *  too). False when one could not be removed (said too): the caller tries again. */
    bool dropStoreLinks();
    /** Before SQLite opens the store: anything but a regular file at its path, its log's or its
     *  journal's (a symbolic link too: nothing outside the folder is ever written), a log that is
     *  no SQLite log and a rollback journal that is not the store's are moved aside unopened, each
     *  said in one line (`launch`: an odd shared-memory index too, left as it is). What is still in
     *  the way, and why in `detail`: a look that failed (its verdict) or a file that cannot move. */
    VXPreferencesFailure::Kind clearPaths(bool launch, std::string* detail);

    /** A file the switch keeps under a name of its own: the store (with its log) given up or moved
     *  aside, a ready copy given up, or a copy aside given up. */
    struct Keep {
        std::string path;   // where it is
        std::string as;     // the name wanted; once kept, the one it has ("" when it could not be kept)
        bool kept = false;  // it is under that name (or, without hard links, replaced: `as` "")
        bool aside = false; // a copy aside: moved, with its log, once the new file is named ready
    };
    /** The store kept aside: as damaged ("<store>.corrupt-<time>") or given up (".unreadable" added). */
    Keep keepStore(bool givenUp) const;
    /** The ready copy given up (".ready.unreadable"). */
    Keep keepReady() const;
    /** A copy aside given up (`copy`, a full path; ".unreadable" added to its plain name). */
    Keep keepCopy(const std::string& copy) const;

    /** Writes the whole new file at the path it is given, flushed: "" or why not. */
    typedef std::function<std::string(const std::string& path)> Writer;
    enum class Switch {
        NotWritten,  // no new copy is saved by it: a launch reads what it read before
        Waiting,     // the new copy is whole under the ready name, not in the store's place yet
        Unflushed,   // in its place, but the folder could not be flushed: a power cut may undo it
        Done,
    };
    /** The switch: the new file written by `write` (none: the ready copy there is the new file),
     *  each of `keep` kept, and the new file put in the store's place; why it stopped in `why`
     *  (with errno set). */
    Switch replaceStore(const Writer& write, std::vector<Keep>* keep, std::string* why);

    /** A free name for `path` moved aside ("<path>.corrupt-<time>", a number added when taken). */
    std::string asideName(const std::string& path) const;
    /** Renames `path` (an odd file at one of the store's paths, moved unopened) to a name of its
     *  own aside (in `aside`); false with errno set. */
    bool setAside(const std::string& path, std::string* aside);

    /** A copy aside not yet rescued nor given up. */
    struct Copy {
        std::string path;  // full
        int err = 0;       // why it could not be looked at (0: it could): a copy that cannot be read now
    };
    /** The copies aside not yet rescued nor given up, the newest first; false, with errno set,
     *  when the folder cannot be listed. */
    bool unrescuedCopies(std::vector<Copy>* copies) const;
    /** Marks `copy` as having given its values (".rescued"), or as given up (".unreadable"), with
     *  its log; its new name in `target`; false with why. */
    bool markCopy(const std::string& copy, bool givenUp, std::string* target, std::string* why);

    /** Counts one more launch in a row that could not read `file` (a full path: the store, the
     *  ready copy, a copy aside, the folder's listing) whole for a reason that may pass; the
     *  launches so far, this one included (a count that cannot be written holds for this launch
     *  only). Kept beside the store (".unread", by name and inode) for the files the last launch
     *  counted; a record that cannot be read is written anew, the count starting again. What a
     *  person should know of the count (it was not written, it may not outlive a power cut, it
     *  started again), in `note` ("" when nothing; a count not written now is tried again by
     *  endLaunch). */
    int countUnread(const std::string& file, std::string* note = nullptr);
    /** Takes `file` out of the count: given up (`forget`), the record goes once it counts nothing;
     *  else this launch only, the record holding the last launch's count of it again. */
    void uncount(const std::string& file, bool forget = true);
    /** `file` could not be read whole at this launch, but the launch is not counted (a refusal, no
     *  value read, a look only): its count stays as the last launch left it, neither grown nor
     *  started again. */
    void carry(const std::string& file);
    /** The launch ends: the record keeps only what it counted or carried (a file read whole, or
     *  not there, starts again). False while the disk may still hold an older count (its write,
     *  its removal or the folder's flush failed): the caller tries again, as a count left there
     *  would bring a later give-up before its bound; a record counting a file further than this
     *  launch does is removed meanwhile. */
    bool endLaunch();

    /** A launch count of a file, by its name in the record. */
    struct Unread {
        int launches = 0;
        uint64_t inode = 0;  // 0: it could not be told
    };
    /** The record's text: a line a file ("<launches> <inode> <name>"), then the sum of those lines,
     *  so that a record damaged or cut short is told from a count. */
    static std::string unreadText(const std::map<std::string, Unread>& counts);
    /** The counts of a record's text; false (none) when it is not a whole record of this program's
     *  (each count from 1 to the most it counts). */
    static bool readUnread(const std::string& text, std::map<std::string, Unread>* counts);

private:
    std::string pathOf(const std::string& name) const { return m_folder + "/" + name; }
    // Moves `from` to `to` with its log beside it; false with why, everything where it was.
    bool moveWithLog(const std::string& from, const std::string& to, std::string* why);
    // `copy` (a full path) renamed to its plain name with `mark` added, at a free name.
    bool mark(const std::string& copy, const char* mark, std::string* target, std::string* why);
    // Records the move of `from` (and its log) to `to`, flushed with its name; "" or why not.
    std::string record(const std::string& from, const std::string& to);
    // Removes the record; the folder is flushed by the caller.
    void dropRecord();
    // Renames `from` and its log (a log first) to `to`; "" or why not.
    std::string renameWithLog(const std::string& from, const std::string& to);
    // Links `keep` and its log under its kept name (or the one a switch cut short gave it), the links
    // made added to `made`; `*linked` false when the disk makes no second name; "" or why not.
    std::string keepByLinks(Keep* keep, std::vector<std::string>* made, bool* linked);
    // Removes a new file cut short, with its log and journal, and `also`: whether any was there.
    bool removeFresh(const std::string& also = std::string());
    // Another name of the file at `path` that a switch gave it ("" when none).
    std::string keptName(const std::string& path) const;
    void finishMoves();
    void finishRecordedMove();
    // Writes the record of this launch's count: "" or why not, with whether it was named all the
    // same (only the folder's flush failed) in `named`.
    std::string writeUnread(bool* named = nullptr);
    // Reads the last launch's record, once; what a person should know of it in `restarted`.
    void readLastLaunch(std::string* restarted);

    // Launches counted at most: past the bound, more say nothing new.
    static constexpr int kMaxCounted = 1000;
    static uint32_t sumOf(const std::string& text);
    bool m_countedLaunch = false;               // the last launch's record was read
    bool m_unwritten = true;                    // the record on the disk may not be this launch's count
    bool m_dropUnflushed = false;               // the record was removed, its folder not flushed since
    std::map<std::string, Unread> m_lastLaunch;  // by name, as the last launch counted them
    std::map<std::string, Unread> m_thisLaunch;
    std::map<std::string, Unread> m_onDisk;      // what the record on the disk counts, as far as this launch knows

    std::string m_linksSaid;  // second names of the store said to be left, so as not to say them again
    std::string m_store;   // full path
    std::string m_folder;  // without a final "/"
    std::string m_base;    // the store's name in it
    VXPreferencesVfs* m_vfs;
};

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESMOVES_H
