// What a failed call on the preferences store's files means, decided here and nowhere else: a
// system call's errno, SQLite's result code, what is found where a regular file should be. Only
// absence skips a file; only damage SQLite finds while every read succeeded moves one aside; a
// lasting cause (a refused permission among them, whatever the mode says: a security policy
// refuses as the mode does) waits for a person, named with what that person can do; anything else
// (an I/O error above all) passes, and says nothing about the file. Also the words for a person
// about a file this user may not read.
// Limitations: none of it touches a file but to look at its owner and mode.
// Dependencies: SQLite 3 (its result codes).
#ifndef VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESFAILURE_H
#define VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESFAILURE_H

#include <sys/stat.h>

#include <string>

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

class VXPreferencesFailure {
public:
    enum class Kind {
        None,     // the call succeeded
        Absent,   // nothing is there (ENOENT, ENOTDIR)
        Exists,   // something is there already (EEXIST): nothing is put over it
        Damage,   // SQLite finds the content malformed, and no read of it failed
        Foreign,  // someone else's database (found by reading it)
        Layout,   // the store's table in a layout this program cannot write (found by reading it)
        Busy,     // another process holds it
        Lasting,  // until someone acts: a permission, a read-only disk, not a regular file, too large
        Passing,  // anything else, an I/O error above all: nothing is said about the file
    };

    /** A system call that failed with `err`. */
    static Kind ofErrno(int err);
    /** SQLite's result `rc`, with what the system said, and whether a read of any file failed
     *  meanwhile (SQLite reports the pages it could not read as damage). */
    static Kind ofSqlite(int rc, int systemErrno, bool readFailed);
    /** What stands where the store wants a regular file. */
    static Kind ofMode(mode_t mode);

    /** Whether `err` is the system's refusal (EACCES, EPERM): a permission or a policy, not the
     *  disk; a file refused at any read or open waits, never counted towards a give-up. */
    static bool isRefusal(int err);

    /** Whether SQLite's result `rc` is of a file it could not open. */
    static bool ofOpen(int rc);

    /** Whether the store moves a file of this verdict aside: what SQLite found in it. */
    static bool movesAside(Kind kind) { return kind == Kind::Damage || kind == Kind::Foreign || kind == Kind::Layout; }

    /** What a person can do about `path` (a file or a folder) this user may not read, naming its
     *  owner, its mode and the command that gives it back; "" when its owner and mode let this
     *  user read it. */
    static std::string unreadable(const std::string& path);
    /** The same for a call on `path` that failed with `err`: its owner, mode and command where they
     *  explain it, else, for a refused permission (EACCES, EPERM), that the system refused it though
     *  they allow it (a security policy, a confined package, the disk's own rules); "" otherwise. */
    static std::string refused(const std::string& path, int err);
    /** Where the symbolic link `link` leads when no look reaches it (a disk not mounted, a folder on
     *  the way that refuses): "<link> leads to <target>, which is not there" or "…, which cannot be
     *  reached: <why>"; "" when it leads to something. */
    static std::string unreached(const std::string& link);
    /** "belongs to root (uid 0) with mode 0600". */
    static std::string ownerAndMode(const struct stat& st);
    /** Whether the mode bits let this user (as owner, group or other) do `what` (S_IRUSR, S_IWUSR). */
    static bool modeAllows(const struct stat& st, mode_t what);
    /** Whether the owner, the mode and the system's own check let this user do `what` to `path`. */
    static bool allows(const std::string& path, mode_t what);
};

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESFAILURE_H
