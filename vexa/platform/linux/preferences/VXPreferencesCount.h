// The launches in a row that could not read a file whole for a reason that may pass (the store or its
// log, the new copy, a copy aside, the folder's listing), counted in one record beside the store
// (".unread": a line a file, "<launches> <inode> <name>", then a sum of those lines), written whole
// under another name first and renamed over the old one. A record that cannot be read, a damaged one
// and anything but a regular file there count for nothing: the count starts again at one, and the
// record is written anew, so that a fault under it neither holds a give-up back nor brings it forward.
// Limitations: main thread only; one store per data folder.
// Dependencies: VXPreferencesVfs, VXPreferencesMoves (a record that is no file is set aside).
#ifndef VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESCOUNT_H
#define VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESCOUNT_H

#include <cstdint>
#include <map>
#include <string>

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

class VXPreferencesMoves;
class VXPreferencesVfs;

class VXPreferencesCount {
public:
    /** The launches in a row after which a file that cannot be read whole is given up. */
    static const int kBound = 3;

    VXPreferencesCount(const std::string& store, VXPreferencesVfs* vfs, VXPreferencesMoves* moves);
    VXPreferencesCount(const VXPreferencesCount&) = delete;
    VXPreferencesCount& operator=(const VXPreferencesCount&) = delete;

    /** Counts one more launch in a row that could not read `file` (a full path); the launches so far,
     *  this one included. What a person should know of the count (it was not written yet, it may not
     *  outlive a power cut, it started again) in `note` ("" when nothing). */
    int count(const std::string& file, std::string* note = nullptr);
    /** `file` could not be read whole, but this launch is not counted: its count stays as the last
     *  launch left it, neither grown nor started again. */
    void carry(const std::string& file);
    /** Takes `file` out of the count: given up (`forget`), or this launch only (its count as the
     *  last launch left it). */
    void uncount(const std::string& file, bool forget = true);
    /** The launch ends: the record keeps only what it counted or carried. False while the disk may
     *  still hold an older count: the caller tries again, as a count left there would bring a later
     *  give-up before its bound (one counting a file further than this launch does is removed). */
    bool end();

    /** A launch count of a file, by its name in the record. */
    struct Unread {
        int launches = 0;
        uint64_t inode = 0;  // 0: it could not be told
    };
    /** The record's text. */
    static std::string text(const std::map<std::string, Unread>& counts);
    /** The counts of a record's text; false (none) when it is not a whole record of this program's. */
    static bool read(const std::string& text, std::map<std::string, Unread>* counts);

private:
    // Launches counted at most: past the bound, more say nothing new.
    static constexpr int kMaxCounted = 1000;
    void readLastLaunch(std::string* restarted);
    // Writes this launch's count: "" or why not, with whether it was named (only the flush failed).
    std::string write(bool* named = nullptr);

    std::string m_path;    // the record
    std::string m_folder;
    VXPreferencesVfs* m_vfs;
    VXPreferencesMoves* m_moves;
    bool m_lastRead = false;        // the last launch's record was read
    bool m_unwritten = true;        // the record on the disk may not be this launch's count
    bool m_dropUnflushed = false;   // the record was removed, its folder not flushed since
    std::map<std::string, Unread> m_lastLaunch, m_thisLaunch;
    std::map<std::string, Unread> m_onDisk;  // what the record on the disk counts, as far as is known
};

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESCOUNT_H
