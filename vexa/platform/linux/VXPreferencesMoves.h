// The preferences store's moves in its data folder, and the one reader of the names they give. A
// file SQLite finds damaged is moved aside ("UserDefault.sqlite.corrupt-<time>", a number added
// when that name is taken); a copy aside a launch could not read for a passing reason counts the
// launches in its name (".tried1", ".tried2"); one that gave its values is marked ".rescued", one
// given up ".unreadable". A file always moves with its log beside it, so that no kill or power cut
// separates them (hard links where the disk has them, else renames behind a record of the move
// flushed first), and a move cut short is completed at the next launch, before SQLite opens
// anything; only a move the launch can tell the store made (two names of one file, or the record):
// anything else beside the store is left as it is. A new file written from memory after a failed
// flush is named ".fresh" while it is written, ".ready" once it is whole on the disk, and then
// switched into the store's place with the old log removed; a launch that finds one the store
// judges its own puts it in place first, and one that cannot leaves the store's run on its values
// (the newest whole ones), writing nothing to the old file. The launches in a row that could not
// read the store, its log or the ready copy for a passing reason are counted in a record beside the
// store (".unread"); a file given up at the third is renamed with ".unreadable" added.
// Limitations: main thread only; one store per data folder.
// Dependencies: VXPreferencesVfs (every look, rename, link and removal goes through it),
// VXPreferencesFailure.
#ifndef VEXA_PLATFORM_LINUX_VXPREFERENCESMOVES_H
#define VEXA_PLATFORM_LINUX_VXPREFERENCESMOVES_H

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/VXPlatformMacros.h"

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
        int tries = 0;            // Copy: the launches that tried it (".tried<n>")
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

    /** What became of a switch to a ready copy found at launch. */
    enum class Switch {
        None,       // there was none
        Done,       // the ready copy is the store now
        Unflushed,  // ... but its folder could not be flushed: a power cut may undo the switch
        Pending,    // it cannot be put in place: it holds the newest whole values
    };
    /** At launch, before SQLite opens anything: puts the ready copy in the store's place when the
     *  store has found it its own (`own`; why not, in `why`), then completes the moves a kill or a
     *  power cut cut short. */
    Switch finishAtLaunch(bool own, std::string* why);

    /** Names the fresh file ready once it is whole on the disk (flushing the folder); "" or why not. */
    std::string nameReady();
    /** Puts the ready copy in the store's place, the old log (and a journal) removed and the folder
     *  flushed; "" or why not (`inPlace` tells whether it was renamed all the same). */
    std::string putReadyInPlace(bool* inPlace = nullptr);

    /** Moves the store with its log aside, to a name of its own (in `copy`); false with why. */
    bool moveAside(std::string* copy, std::string* why);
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
    /** The launches that tried `copy` (a full path) so far. */
    int tries(const std::string& copy) const;
    /** Counts one more launch in the name of `copy`; its new name in `tried`; false with why. */
    bool markTried(const std::string& copy, std::string* tried, std::string* why);
    /** Marks `copy` as having given its values; its new name in `target`; false with why. */
    bool markRescued(const std::string& copy, std::string* target, std::string* why);
    /** Marks `copy` as given up; its new name in `target`; false with why. */
    bool giveUp(const std::string& copy, std::string* target, std::string* why);

    /** Counts one more launch in a row that could not read `file` (a full path: the store, its log,
     *  the ready copy) whole for a reason that may pass; the launches so far, this one included.
     *  Kept beside the store (".unread", by name and inode) for the files the last launch counted;
     *  why it could not be kept, in `uncounted` ("" when it was). */
    int countUnread(const std::string& file, std::string* uncounted = nullptr);
    /** Takes `file` out of this launch's count (given up); the record goes once it counts nothing. */
    void uncount(const std::string& file);
    /** The launch read what it needed: the record keeps only what it counted. */
    void endLaunch() {
        if (m_thisLaunch.empty()) writeUnread();
    }
    /** Gives up `file` (the store, with its log, or the ready copy) that could not be read: renamed
     *  to a name no launch reads (".unreadable" added), in `target`; false with why. */
    bool giveUpFile(const std::string& path, std::string* target, std::string* why);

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
    Switch takeReadyCopy(std::string* why);
    void finishMoves();
    void finishRecordedMove();
    std::string writeUnread();

    struct Unread {
        int launches = 0;
        uint64_t inode = 0;  // 0: it could not be told
    };
    bool m_countedLaunch = false;               // the last launch's record was read
    std::map<std::string, Unread> m_lastLaunch;  // by name, as the last launch counted them
    std::map<std::string, Unread> m_thisLaunch;

    std::string m_store;   // full path
    std::string m_folder;  // without a final "/"
    std::string m_base;    // the store's name in it
    VXPreferencesVfs* m_vfs;
};

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_VXPREFERENCESMOVES_H
