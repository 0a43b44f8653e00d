#include "platform/linux/preferences/VXPreferencesFailure.h"

#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/linux/preferences/VXPreferencesVfs.h"

NS_VX_BEGIN

VXPreferencesFailure::Kind VXPreferencesFailure::ofErrno(int err) {
    switch (err) {
        case 0:
            return Kind::None;
        case ENOENT:
        case ENOTDIR:
            return Kind::Absent;
        case EEXIST:
            return Kind::Exists;
        case EACCES:   // refused, by the mode or by a policy the mode does not show
        case EPERM:
        case ENAMETOOLONG:  // a path no call will ever take
        case EROFS:    // a read-only disk
        case EISDIR:   // not a regular file...
        case ELOOP:    // ... a symbolic link, opened without following it
        case ENXIO:    // ... a socket, or a FIFO without a writer
        case ENODEV:   // ... a device
        case EINVAL:   // ... refused before it was opened
        case EFBIG:    // too large
        case EOVERFLOW:
            return Kind::Lasting;
        case EWOULDBLOCK:
            return Kind::Busy;
        default:
            return Kind::Passing;
    }
}

VXPreferencesFailure::Kind VXPreferencesFailure::ofSqlite(int rc, int systemErrno, bool readFailed) {
    switch (rc & 0xff) {
        case SQLITE_OK:
            return Kind::None;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            // A read that failed inside SQLite's check ends it as damage: it is not.
            return readFailed ? Kind::Passing : Kind::Damage;
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return Kind::Busy;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return Kind::Lasting;
        case SQLITE_CANTOPEN: {
            // A file it cannot make where a folder is missing stays so.
            const Kind kind = ofErrno(systemErrno);
            if (kind == Kind::Absent) return Kind::Lasting;
            return kind == Kind::None || kind == Kind::Exists ? Kind::Passing : kind;
        }
        default:
            // A full disk, an I/O error, no memory say nothing of the file; the system's lasting reason still lasts.
            return ofErrno(systemErrno) == Kind::Lasting ? Kind::Lasting : Kind::Passing;
    }
}

bool VXPreferencesFailure::isRefusal(int err) { return err == EACCES || err == EPERM; }

bool VXPreferencesFailure::ofOpen(int rc) { return (rc & 0xff) == SQLITE_CANTOPEN; }

std::string VXPreferencesFailure::ownerAndMode(const struct stat& st) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    std::string owner = "uid " + std::to_string(st.st_uid);
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[1024];
    if (getpwuid_r(st.st_uid, &entry, buffer, sizeof buffer, &found) == 0 && found) {
        owner = std::string(found->pw_name) + " (" + owner + ")";
    }
    return "belongs to " + owner + " with mode " + mode;
}

namespace {
// Whether the mode bits let this user do `what`, root or not: another user's file is none to write as root.
bool modeAllows(const struct stat& st, mode_t what) {
    if (st.st_uid == ::geteuid()) return st.st_mode & what;
    bool group = st.st_gid == ::getegid();
    gid_t groups[256];
    const int n = ::getgroups(256, groups);
    for (int i = 0; i < n && !group; ++i) group = groups[i] == st.st_gid;
    return st.st_mode & (group ? what >> 3 : what >> 6);
}
}  // namespace

bool VXPreferencesFailure::allows(const std::string& path, mode_t what) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return true;  // nothing known against it
    return modeAllows(st, what) && ::faccessat(AT_FDCWD, path.c_str(), what == S_IWUSR ? W_OK : R_OK, AT_EACCESS) == 0;
}

std::string VXPreferencesFailure::refused(const std::string& path, int err) {
    const std::string named = unreadable(path);
    if (!named.empty() || !isRefusal(err)) return named;
    // A link through a folder that refuses: that folder is the one to give back.
    struct stat st;
    const std::string link = ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) ? unreached(path) : std::string();
    if (!link.empty()) return link;
    return path + ": " + std::strerror(err) + ", refused by the system though its owner and mode allow this user (a " +
           "security policy, a confined package or the disk's own rules)";
}

std::string VXPreferencesFailure::unreadable(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || allows(path, S_IRUSR)) return std::string();
    // A link is named with the file it leads to, which is the one to give back.
    std::string file = path, named = path;
    struct stat link;
    const bool isLink = ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode);
    if (char* real = isLink ? ::realpath(path.c_str(), nullptr) : nullptr) {
        named = real;
        file = path + " leads to " + named + ", which";
        std::free(real);
    }
    const uid_t me = ::geteuid();
    const std::string text =
        file + " " + ownerAndMode(st) + " and cannot be read by this user (uid " + std::to_string(me) + ")";
    if (st.st_uid != me) return text + ": give it back with `sudo chown " + std::to_string(me) + " " + named + "`";
    return text + ": make it readable with `chmod u+r " + named + "`";
}

std::string VXPreferencesFailure::unreached(const std::string& link) {
    char to[PATH_MAX];
    const ssize_t n = ::readlink(link.c_str(), to, sizeof to - 1);
    const std::string target = n > 0 ? std::string(to, static_cast<size_t>(n)) : std::string();
    // As the system follows it: from the link's folder when relative.
    const bool relative = !target.empty() && target[0] != '/';
    const std::string full = target.empty() ? link : (relative ? VXPreferencesVfs::folderOf(link) + "/" : "") + target;
    struct stat st;
    if (VXPreferencesVfs::stat(full, &st) == 0) return std::string();
    const int err = errno;
    const std::string leads = link + " leads to " + (target.empty() ? "a place that cannot be told" : target);
    if (ofErrno(err) == Kind::Absent) return leads + ", which is not there";
    if (!isRefusal(err)) return leads + ", which cannot be reached: " + std::strerror(err);
    // The folder on the way that refuses: the first a look into is refused, named with its owner and mode.
    for (size_t i = 1; i <= full.size(); ++i) {
        if (i < full.size() && full[i] != '/') continue;
        const std::string part = full.substr(0, i);
        if (VXPreferencesVfs::lstat(part, &st) == 0) continue;
        const std::string up = VXPreferencesVfs::folderOf(part);
        if (!isRefusal(errno) || VXPreferencesVfs::stat(up, &st) != 0 || modeAllows(st, S_IXUSR)) break;
        return leads + ", which cannot be reached: " + up + " " + ownerAndMode(st) +
               " and cannot be searched by this user (uid " + std::to_string(::geteuid()) + ")";
    }
    return leads + ", which cannot be reached: " + refused(full, err);
}

NS_VX_END
