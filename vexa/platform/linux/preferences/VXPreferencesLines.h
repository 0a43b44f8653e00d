// Every line the preferences store says, in one table: what happened (a Line) to the words a person
// reads; a caller gives the words ({name} in the text). Also the phrases several lines share.
// Dependencies: VXLog.
#ifndef VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESLINES_H
#define VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESLINES_H

#include <cstddef>
#include <initializer_list>
#include <string>
#include <utility>

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

class VXPreferencesLines {
public:
    enum class Line {
        // No file, or none that may be read: the run keeps its values in memory.
        MemoryOnly, FolderUnreached, StoreUnreached, InUse,
        // What a launch finds at the store's paths.
        OddFileAside, LinkAside, LogAside, JournalAside, OddIndex, MoveFinished, LinksDropped, LinksLeft,
        // The new copy (".ready").
        ReadyStray, ReadyStrayStays, ReadyByForm, ReadyInPlace, ReadyCannotBeRead, ReadyWaits, ReadyUntold,
        // The store and its copies aside as the launch reads them.
        EmptyFile, HeldNoValues, TakesLacked, HoldsEvery, CannotOpen, CannotWriteNew, CannotWrite, StoreUnread,
        CopyHostage, CopiesUnlisted, CopyUnreadWhole, CopyNotMarked, CopyGivenUpEarlier, CopyGaveEarlier,
        // Files kept aside by a switch.
        KeptJudged, KeptDamaged, KeptGivenUp, KeptNotNow, NotWritten,
        // The run's saves, and its exit.
        CannotSave, SavedAgain, SavedSince, TooLong, ExitUnflushed, ExitNotSaved, ExitLost, ExitCheckpoint,
    };

    typedef std::initializer_list<std::pair<const char*, std::string>> Words;

    /** The line with `words` in place of its {names}. */
    static std::string text(Line line, Words words);
    /** Logs it. */
    static void say(Line line, Words words);

    /** "1 value", "2 values". */
    static std::string values(size_t n);
    /** "starts without its values", or "plays on the N values " + `could`. */
    static std::string plays(size_t n, const std::string& could = "it could read");
    /** "" for a failure that lasts, else ", which may pass". */
    static std::string passes(bool lasting);
};

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESLINES_H
