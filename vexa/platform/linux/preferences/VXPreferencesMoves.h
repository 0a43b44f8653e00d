// The store's moves in its data folder and the one reader of their names: copies aside (".corrupt-<time>", then
// ".rescued" or ".unreadable"; an older ".tried<n>" reads as any copy), the switch that replaces the store's file,
// what is moved out of SQLite's way. A file moves with its log; a move cut short is finished at the next launch.
// Limitations: main thread only; one store per data folder; without hard links a ready copy given up is replaced.
// Dependencies: VXPreferencesVfs (every look, rename, link, removal), VXPreferencesCount, VXPreferencesLines.
#ifndef VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESMOVES_H
#define VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESMOVES_H

#include <functional>
#include <string>
#include <vector>

#include "platform/VXPlatformMacros.h"
#include "platform/linux/preferences/VXPreferencesFailure.h"

NS_VX_BEGIN

class VXPreferencesVfs;

class VXPreferencesMoves {
public:
    struct Name {  // what a name in the data folder is to the store
        enum Kind { Other, Store, Copy };  // Other: none of the store's (its new file's among them)
        Kind kind = Other;
        bool log = false;         // "-wal" added
        std::string copy;         // Copy: its name as moved aside, without what was added since
        int tries = 0;            // Copy: the launches an older version counted in its name (".tried<n>")
        bool rescued = false;     // Copy: ".rescued"
        bool unreadable = false;  // Copy: ".unreadable"
        int stage() const;        // how far along its moves: the store 0, a copy 1 + tries, marked 9; any other -1
    };

    VXPreferencesMoves(const std::string& store, VXPreferencesVfs* vfs);  // `store`: a full path
    VXPreferencesMoves(const VXPreferencesMoves&) = delete;
    VXPreferencesMoves& operator=(const VXPreferencesMoves&) = delete;
    Name parse(const std::string& name) const;  // `name`: without the folder
    std::string ready() const;                  // its name once whole, until it is in the store's place

    bool finishAtLaunch();  // before SQLite opens: finishes moves cut short; false if a second name of the store stays
    bool dropStoreLinks();  // removes, said, copies' names that are second names of the store's; false if one is left
    /** Moves aside, said, what is in the way of the store's paths (at `launch`, an odd -shm is said too);
     *  what still is: its kind, and why in `detail`. */
    VXPreferencesFailure::Kind clearPaths(bool launch, std::string* detail);

    struct Keep {            // a file the switch keeps under a name of its own
        std::string path;    // where it is
        std::string as;      // the name wanted; once kept, the one it has ("" when it could not be kept)
        bool kept = false;   // it is under that name (or, without hard links, replaced: `as` "")
        bool aside = false;  // a copy aside: moved, with its log, once the new file is named ready
    };
    Keep keepStore(bool givenUp) const;            // as "<store>.corrupt-<time>"; given up, ".unreadable" added
    Keep keepReady() const;                        // as ".ready.unreadable"
    Keep keepCopy(const std::string& copy) const;  // `copy`: a full path; ".unreadable" added to its plain name
    typedef std::function<std::string(const std::string& path)> Writer;  // the whole file, flushed: "" or why not
    // NotWritten: no new copy saved (a launch reads what it read before); Waiting: whole under the ready name;
    // Unflushed: in the store's place, but the folder could not be flushed (a power cut may undo it).
    enum class Switch { NotWritten, Waiting, Unflushed, Done };
    /** Writes the new file (no `write`: the ready copy is it), keeps each of `keep`, puts it in the store's place. */
    Switch replaceStore(const Writer& write, std::vector<Keep>* keep, std::string* why);
    bool setAside(const std::string& path, std::string* aside);  // false with errno set

    struct Copy {
        std::string path;  // full
        int err = 0;       // why it could not be looked at (0: it could): a copy that cannot be read now
    };
    /** The copies aside neither rescued nor given up, the newest first; false, errno set, when unlisted. */
    bool unrescuedCopies(std::vector<Copy>* copies) const;
    /** Moves `copy` with its log to ".rescued" or, given up, ".unreadable" (in `target`); false with why. */
    bool markCopy(const std::string& copy, bool givenUp, std::string* target, std::string* why);

private:
    std::string pathOf(const std::string& name) const { return m_folder + "/" + name; }
    bool flushFolder(std::string* why);
    bool moveWithLog(const std::string& from, const std::string& to, std::string* why);
    bool moveByRenames(const std::string& from, const std::string& to, bool logMoves, std::string* why);
    std::string record(const std::string& from, const std::string& to);  // flushed with its name; "" or why not
    void dropRecord();  // the folder is flushed by the caller
    std::string renameWithLog(const std::string& from, const std::string& to);  // a log first; "" or why not
    std::string keepByLinks(Keep* keep, std::vector<std::string>* made, bool* linked);
    std::string keepLinked(std::vector<Keep>* keep, std::vector<std::string>* made, std::vector<Keep*>* renamed);
    bool keepMoved(std::vector<Keep>* keep, const std::vector<Keep*>& renamed, std::string* why);
    Switch stopSwitch(bool wrote, const std::vector<std::string>& made, const std::string& what, std::string* why);
    std::string fresh() const;                                  // the new file's name while it is written
    std::string asideName(const std::string& path) const;       // "<path>.corrupt-<time>", a number added if taken
    bool removeFresh(const std::string& also = std::string());  // with its log, journal and `also`: any removed
    std::string keptName(const std::string& path) const;        // a second name a switch gave it, or ""
    void finishMoves();
    void finishLinkedMove(const std::string& from, const std::string& to);
    void finishRecordedMove();

    std::string m_linksSaid;  // second names of the store said to be left, so as not to say them again
    std::string m_store;      // full path
    std::string m_folder;     // without a final "/"
    std::string m_base;       // the store's name in it
    VXPreferencesVfs* m_vfs;
};

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESMOVES_H
