// The launch's rules, apart from the reads that inform them and the moves that carry them out: each
// is a function of what the launch saw (a snapshot of a file: what its reads returned or failed, its
// mark, its records), and says what is done with it. The launch (VXPreferencesLaunch) looks, asks,
// and carries the answer out; the run (VXPreferencesStore) saves what it was left with.
// - The new copy (".ready") is judged first, as nothing else may be opened before it is settled:
//   the store's own whole copy takes the store's place, anything else is set aside, and one that
//   cannot be told is played on until the bound.
// - Then the store: read whole, its values are the run's, and the copies aside add the keys it
//   lacks; damaged, it is kept aside and its values go into a new file; not read whole, the run
//   plays on what its reads gave until the bound.
// - A file that cannot be read whole waits uncounted when it was refused or gave no value of the
//   part that failed; else the launch is counted, and the third in a row gives it up with what
//   every read of that launch gave.
// Dependencies: VXPreferencesFailure, VXPreferencesSchema.
#ifndef VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESDECISION_H
#define VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESDECISION_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/VXPlatformMacros.h"
#include "platform/linux/preferences/VXPreferencesFailure.h"
#include "platform/linux/preferences/VXPreferencesSchema.h"

NS_VX_BEGIN

class VXPreferencesDecision {
public:
    typedef VXPreferencesFailure::Kind Failure;
    typedef VXPreferencesSchema::Given Given;

    /** What the launch's reads gave of a file and its log: every part any read returned, laid
     *  together. */
    struct Read {
        Failure failure = Failure::None;  // None: all of it; Absent: no such file; Lasting: refused
                                          // (or another lasting cause): it waits; Passing
        std::string why;                  // ... and why, in words
        size_t lostPages = 0;             // pages of the file no read returned, or with a value that did not
        bool logCut = false;              // its log could be read only up to a part no read returned
        bool fileFailed = false;          // a part of the file itself was not returned
        size_t fileValues = 0;            // values its own pages gave
        size_t logValues = 0;             // values its log's frames gave
        size_t fileAlone = 0;             // values its pages give without the log, where the log's
                                          // gave newer copies of all of them
        int err = 0;                      // what the system said
        int refused = 0;                  // a read or an open of it or its log was refused: what the system said
        std::string refusedFile;          // ... of which file
        /** What the values missing from it are, for a person: "" when none is. */
        std::string missing() const;
        /** Whether each part that failed (the file, its log) gave values. */
        bool gave() const;
    };

    /** What is done with a file that cannot be read whole at this launch. */
    enum class Unread {
        Waits,    // not counted: refused, no value of a part that failed, or another lasting cause
        Counted,  // counted, below the bound: the run plays on what its reads gave
        AtBound,  // counted, at the bound: read once more, then given up with what every read gave
    };
    /** `launches`: its count, were this launch counted. */
    static Unread ofUnread(const Read& read, int launches);
    /** Whether this launch counts the file (else its count is carried as the last launch left it). */
    static bool counts(const Read& read);
    /** When the file is read again, and whether it is given up then, for a person. */
    static std::string then(const Read& read, int launches, const std::string& note);

    /** What a file under the new copy's name is to the store. */
    enum class Ready {
        None,        // there is none, or no regular file under that name (left as it is)
        Own,         // the store's own whole copy: it replaces the store
        Stray,       // anything else: set aside, never laid over the store
        Unknown,     // it could not be told, for a reason that may pass
        Unreadable,  // it could not be told, as this user may not read it or the store
    };
    /** What the launch saw of the new copy and of the store's mark. */
    struct ReadyLook {
        int lookErr = 0;            // its look failed (0: it did not)
        bool regular = false;       // a regular file is there
        uint64_t size = 0;
        Ready form = Ready::None;   // as SQLite opened it read-only: Own, Stray, Unknown, Unreadable
        std::string formWhy;
        uint32_t id = 0;            // the store's id it carries, read whole (0: none)
        std::vector<Given> given;   // ... and the files it records
        bool headerRead = false;    // not read whole: its first 100 bytes, as a read returned them
        std::string header;
        uint64_t storeIno = 0;      // the store's file, for a copy that records it as replaced (0: none)
        uint32_t storeId = 0;       // the store's id, read where it lives (0: none, or unread)
        std::string storeUnread;    // why it could not be read
        std::string storeDenied;    // ... as this user may not read it
    };
    /** The verdict, why, whether the copy is judged by its form alone (the store's mark unread), and
     *  whether a copy that cannot be read whole carries the store's mark. */
    struct ReadyVerdict {
        Ready ready = Ready::None;
        std::string why;
        bool byForm = false;
        bool marked = false;
        uint32_t id = 0;  // Own: the id the store goes on with (0: unchanged)
    };
    /** Whether the store's mark is needed to judge what was seen of the copy so far. */
    static bool needsStoreMark(const ReadyLook& look);
    static ReadyVerdict judgeReady(const ReadyLook& look);

    /** What the launch does with the store, by how SQLite opened it and what the reads gave. */
    enum class Store {
        InUse,        // another process holds it
        Adopt,        // read whole (or every value read, the file not written now): its values are the run's
        KeepDamaged,  // damage SQLite found: kept aside, its values into a new file
        Unread,       // not read whole: see ofUnread
    };
    /** `opened`: how SQLite's open fared; `sqliteRead`: SQLite read every row; `read`: the page
     *  scan's, when needsScan. */
    static Store ofStore(Failure opened, bool sqliteRead, const Read& read);
    /** Whether the page scan must read it: SQLite opened it but for the rows it could not read. */
    static bool needsScan(Failure opened, bool sqliteRead);

    /** What the launch does with a copy aside. */
    enum class Copy {
        Skip,      // gone since it was listed
        Take,      // read whole: it adds the keys the store lacks
        GiveUp,    // it can never be read (too large, not a regular file): given up at once
        Unread,    // not read whole: see ofUnread
    };
    static Copy ofCopy(const Read& read);
    /** Whether a copy the store records so (a Given outcome; 0: none) is read: one recorded as given
     *  or given up is only marked so. */
    static bool readsCopy(int recorded);

private:
    // A copy whose own mark is known, judged by the store's.
    static ReadyVerdict byMark(const ReadyLook& look);
};

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESDECISION_H
