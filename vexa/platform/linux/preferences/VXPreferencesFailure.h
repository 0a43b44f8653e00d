// What a failed call on the store's files means, decided here only: absence skips a file, damage SQLite
// finds while every read succeeded moves one aside, a lasting cause (a refusal among them) waits for a
// person, anything else passes. Also the words for a person about a file this user may not read.
// Dependencies: SQLite 3 (its result codes), VXPreferencesVfs (where a link leads).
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

    static Kind ofErrno(int err);
    static Kind ofSqlite(int rc, int systemErrno, bool readFailed);  // damage after a failed read is none
    static bool isRefusal(int err);  // EACCES, EPERM: a permission or a policy, never counted towards a give-up
    static bool ofOpen(int rc);      // SQLite's `rc` is of a file it could not open
    /** Whether the store moves a file of this verdict aside: what SQLite found in it. */
    static bool movesAside(Kind kind) { return kind == Kind::Damage || kind == Kind::Foreign || kind == Kind::Layout; }
    /** `path`'s (a file or a folder) owner, mode and the command that gives it back; "" when this user may read it. */
    static std::string unreadable(const std::string& path);
    /** The same for a call on `path` that failed with `err`, else a refusal owner and mode do not explain, else "". */
    static std::string refused(const std::string& path, int err);
    /** Where the symbolic link leads when no look reaches it: "<link> leads to <target>, which is not there" or
     *  "…, which cannot be reached: <why>"; "" when it leads somewhere. */
    static std::string unreached(const std::string& link);
    static std::string ownerAndMode(const struct stat& st);  // "belongs to root (uid 0) with mode 0600"
    /** Whether owner, mode and the system's own check let this user do `what` (S_IRUSR, S_IWUSR). */
    static bool allows(const std::string& path, mode_t what);
};

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_PREFERENCES_VXPREFERENCESFAILURE_H
