// The launch of the preferences store: it looks at what the data folder holds (the new copy, the
// store, the copies aside, as every read of the launch returned them), asks VXPreferencesDecision
// what each is to the store, and carries the answer out: the values the run starts on, what it
// counts, keeps aside or gives up, and what it says. Nothing is written on a file it could not read.
// Limitations: main thread only; a short-lived part of the store's construction.
// Dependencies: VXPreferencesStore (whose state it sets) and the classes beside it.
#ifndef VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESLAUNCH_H
#define VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESLAUNCH_H

#include <functional>
#include <string>

#include "platform/VXPlatformMacros.h"
#include "platform/linux/preferences/VXPreferencesDatabase.h"
#include "platform/linux/preferences/VXPreferencesDecision.h"
#include "platform/linux/preferences/VXPreferencesStore.h"
#include "platform/linux/preferences/VXPreferencesVfs.h"

NS_VX_BEGIN

class VXPreferencesLaunch {
public:
    explicit VXPreferencesLaunch(VXPreferencesStore* store) : s(*store) {}
    /** Decides what the run starts on, and carries it out. */
    void run();

private:
    typedef VXPreferencesDecision Decision;
    typedef Decision::Read Read;
    typedef VXPreferencesStore::Values Values;
    typedef VXPreferencesStore::Keeping Keeping;
    typedef VXPreferencesStore::State State;
    typedef VXPreferencesStore::Switch Switch;
    typedef VXPreferencesStore::Record Record;
    typedef VXPreferencesFailure::Kind Failure;

    // What the copies aside gave a store.
    struct Taken {
        size_t count = 0;     // values added
        std::string sources;  // the copies read whole, ", "-separated
        std::string unread;   // a copy that could not be read, read again next launch
        std::string why;      // ... and why
        Read read;            // ... what its reads gave
        int launches = 0;     // the launches in a row that could not read it, this one included
        std::string note;     // what a person should know of that count ("" when nothing)
    };

    // The new copy: settled before the store is opened. False when the run must not open the store.
    bool settleReady();
    Decision::ReadyVerdict judgeReady();
    // `path`'s first 100 bytes as a read of this launch returned them; false when none did.
    bool headerRead(const std::string& path, std::string* header);
    enum class Untold { Plays, GivenUp, Again };
    Untold untold(const Decision::ReadyVerdict& verdict, bool last);
    void giveUpReady(const Decision::ReadyVerdict& verdict, const std::string& what, Values rows, const Read& read,
                     int launches);
    bool putReadyInPlace(const Decision::ReadyVerdict& verdict);
    // The store's own copy that cannot be put in place (why in `failed`): the run plays on it.
    void playOnReady(const std::string& failed);

    // A link at the store's path that leads nowhere: the run writes nothing (true).
    bool storeUnreached();
    // The store, opened and read.
    void readStore();
    void adoptStore(VXPreferencesDatabase::Opened opened, bool emptyFile);
    void unreadStore(Values rows, Read* read);
    void keepAside(Values rows, Keeping keeping);

    // The copies aside: their values under the store's.
    bool adopt(Values rows, Taken* taken);
    bool takeCopies(Taken* taken, bool storeEmpty);
    // The copies aside could not be listed (errno): false while the run must not write.
    bool unlisted(Taken* taken, bool storeEmpty);
    // A copy aside that cannot be read whole: given up, or played on, or holding an empty store back.
    void copyUnread(const std::string& copy, Decision::Copy step, Values* rows, Read* read, Taken* taken, bool storeEmpty,
                    bool* blocked);
    void playOnCopies(Values* rows);
    // A copy that may hold the values cannot be read beside a store that holds none: nothing is written.
    void readNothing(const std::string& cause, const Taken& taken);

    // What the launch's reads give of `path` (and its log, unless `alone`) into `into`, keeping its keys.
    Read scanInto(const std::string& path, Values* into, bool alone = false);
    // The file a link moved aside leads to, in `file`; false when it leads nowhere (said in `read`).
    bool linkTarget(const std::string& path, std::string* file, Read* read);
    void readLog(const std::string& log, VXPreferencesVfs::Image* wal, Read* scan);
    void rowsInto(const VXPreferencesVfs::Image& db, const VXPreferencesVfs::Image& wal, Values* into, Read* scan);
    // `scan`, refused where any read or open of the launch of the file or its log was.
    Read refusals(const std::string& path, const std::string& file, Read scan) const;
    Failure readFailure(const std::string& path, int err) const;
    // A file that cannot be read whole: counted or not; at the bound read once more and given up.
    enum class Verdict { Waits, Counted, Whole, GivenUp };
    Verdict unreadFile(const std::string& path, bool alone, Values* rows, Read* read, int* launches, std::string* note,
                       const std::function<bool()>& wholeNow = nullptr);
    static Keeping givenUp(VXPreferencesMoves::Keep keep, const std::string& what, int launches, size_t values,
                           const Read& read);
    // What the system refused of a file, with who may give it back.
    static std::string refusal(const Read& read);

    VXPreferencesStore& s;
};

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESLAUNCH_H
