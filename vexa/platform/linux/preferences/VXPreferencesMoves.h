// The preferences store's moves in its data folder, and the one reader of the names they give:
// copies aside (".corrupt-<time>", then ".rescued" or ".unreadable"; an older version's ".tried<n>"
// is read as any copy), the switch that replaces the store's file, and what is moved out of
// SQLite's way. A file always moves with its log (hard links, else renames behind a flushed record),
// and a move a kill cut short is finished at the next launch: only one the store can tell it made.
// Limitations: main thread only; one store per data folder; on a disk without hard links a ready
// copy given up is replaced by the new file rather than kept.
// Dependencies: VXPreferencesVfs (every look, rename, link and removal goes through it).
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
    /** What a name in the data folder is to the store. */
    struct Name {
        enum Kind {
            Other,  // not one of the store's names (its new file's among them)
            Store,  // the store itself
            Copy,   // a copy aside, at whatever stage
        };
        Kind kind = Other;
        bool log = false;         // the name of a write-ahead log ("-wal" added)
        std::string copy;         // Copy: its name as it was moved aside, without what was added since
        int tries = 0;            // Copy: the launches an older version counted in its name (".tried<n>")
        bool rescued = false;     // Copy: it gave its values (".rescued")
        bool unreadable = false;  // Copy: given up (".unreadable")
        /** How far along its moves: the store 0, a copy 1 + tries, marked 9; -1 for any other. */
        int stage() const;
    };

    /** The moves of the store at `store` (a full path), their reads through `vfs`. */
    VXPreferencesMoves(const std::string& store, VXPreferencesVfs* vfs);
    VXPreferencesMoves(const VXPreferencesMoves&) = delete;
    VXPreferencesMoves& operator=(const VXPreferencesMoves&) = delete;

    /** What `name` (a name in the data folder, without the folder) is. */
    Name parse(const std::string& name) const;

    /** The new file's names: while it is written (fresh), and whole until it is in the store's place (ready). */
    std::string fresh() const;
    std::string ready() const;

    /** At launch, before SQLite opens anything: finishes the moves cut short, removes a new file cut
     *  short; false when a second name of the store could not be removed (see dropStoreLinks). */
    bool finishAtLaunch();
    /** Removes, with one line, each copy's name that is another name of the store's file or log (a
     *  switch cut short before its copy was named). False when one could not be: the caller retries. */
    bool dropStoreLinks();
    /** Before SQLite opens the store: what is in the way of its paths moved aside, each said; what is
     *  still in the way, and why in `detail`. `launch`: an odd shared-memory index is said too. */
    VXPreferencesFailure::Kind clearPaths(bool launch, std::string* detail);

    /** A file the switch keeps under a name of its own. */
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
     *  each of `keep` kept, and the new file put in the store's place; why it stopped in `why`. */
    Switch replaceStore(const Writer& write, std::vector<Keep>* keep, std::string* why);

    /** A free name for `path` moved aside ("<path>.corrupt-<time>", a number added when taken). */
    std::string asideName(const std::string& path) const;
    /** Renames `path` to a name of its own aside (in `aside`); false with errno set. */
    bool setAside(const std::string& path, std::string* aside);

    struct Copy {
        std::string path;  // full
        int err = 0;       // why it could not be looked at (0: it could): a copy that cannot be read now
    };
    /** The copies aside not yet rescued nor given up, the newest first; false, with errno set,
     *  when the folder cannot be listed. */
    bool unrescuedCopies(std::vector<Copy>* copies) const;
    /** Marks `copy`, with its log, as having given its values (".rescued") or as given up
     *  (".unreadable"); its new name in `target`; false with why. */
    bool markCopy(const std::string& copy, bool givenUp, std::string* target, std::string* why);

private:
    std::string pathOf(const std::string& name) const { return m_folder + "/" + name; }
    bool flushFolder(std::string* why);
    // Moves `from` to `to` with its log beside it; false with why, everything where it was.
    bool moveWithLog(const std::string& from, const std::string& to, std::string* why);
    bool moveByRenames(const std::string& from, const std::string& to, bool logMoves, std::string* why);
    // Records the move of `from` (and its log) to `to`, flushed with its name; "" or why not.
    std::string record(const std::string& from, const std::string& to);
    void dropRecord();  // the folder is flushed by the caller
    // Renames `from` and its log (a log first) to `to`; "" or why not.
    std::string renameWithLog(const std::string& from, const std::string& to);
    // Links `keep` and its log under its kept name (or the one a switch cut short gave it), the links
    // made added to `made`; `*linked` false when the disk makes no second name; "" or why not.
    std::string keepByLinks(Keep* keep, std::vector<std::string>* made, bool* linked);
    std::string keepLinked(std::vector<Keep>* keep, std::vector<std::string>* made, std::vector<Keep*>* renamed);
    bool keepMoved(std::vector<Keep>* keep, const std::vector<Keep*>& renamed, std::string* why);
    Switch stopSwitch(bool wrote, const std::vector<std::string>& made, const std::string& what, std::string* why);
    // Removes a new file cut short, with its log and journal, and `also`: whether any was there.
    bool removeFresh(const std::string& also = std::string());
    // Another name of the file at `path` that a switch gave it ("" when none).
    std::string keptName(const std::string& path) const;
    void finishMoves();
    void finishLinkedMove(const std::string& from, const std::string& to);
    void finishRecordedMove();

    std::string m_linksSaid;  // second names of the store said to be left, so as not to say them again
    std::string m_store;   // full path
    std::string m_folder;  // without a final "/"
    std::string m_base;    // the store's name in it
    VXPreferencesVfs* m_vfs;
};

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESMOVES_H
