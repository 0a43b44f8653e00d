// The launches in a row that could not read a file whole for a reason that may pass, in one record
// beside the store (".unread": "<launches> <inode> <name>" a line, then their sum), written under
// another name and renamed over the old one. A record that cannot be read, a damaged one or anything
// but a file there counts for nothing: the count starts again, so that it never holds a give-up back.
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

    /** One more launch in a row that could not read `file`: the launches so far, this one included;
     *  what a person should know of the count (not written yet, started again) in `note`. */
    int count(const std::string& file, std::string* note);
    /** `file` could not be read whole, but this launch is not counted: its count stays as it was. */
    void carry(const std::string& file);
    /** Takes `file` out of the count: given up (`forget`), or this launch only. */
    void uncount(const std::string& file, bool forget = true);
    /** The launch ends: the record keeps what it counted or carried. False while the disk may still
     *  hold an older count, which would bring a give-up early: the caller tries again. */
    bool end();

    struct Unread {
        int launches = 0;
        uint64_t inode = 0;  // 0: it could not be told
    };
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
