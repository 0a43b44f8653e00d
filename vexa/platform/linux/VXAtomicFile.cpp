/*
 * Writes a file by filling a uniquely named temporary file beside it, flushing it, giving it the
 * old file's permissions and renaming it over the target, then flushing the folder so the rename
 * lasts. Each step stops the chain on failure, records which step failed and its errno, and
 * deletes the temporary file. Reading back takes the whole file in 16 KiB chunks, appended to the
 * caller's string.
 */
#include "platform/linux/VXAtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/VXCommon.h"

NS_VX_BEGIN

namespace {

bool writeAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        // write may take fewer bytes than asked for, so the loop moves on by what was written. An
        // interrupted call is retried.
        const ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
    return true;
}

// The rename itself is only durable once the folder's entry list reaches the disk.
void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

bool vxWriteFileAtomically(const std::string& path, const void* data, size_t size) {
    if (path.empty()) {
        VXLog("cannot write a file without a name");
        return false;
    }
    const size_t slash = path.rfind('/');
    // With a slash the folder keeps its trailing slash, "a/b.txt" giving "a/"; a bare name syncs
    // ".".
    const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);

    std::string pattern = path + ".tmp-XXXXXX";
    std::vector<char> temp(pattern.begin(), pattern.end());
    temp.push_back('\0');
    // mkostemp replaces the six X's in place, which is why the name sits in a writable buffer
    // ending in a null byte.
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        VXLog("cannot write %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }

    // Keep the permissions of the file being replaced; a new file gets the usual 0644.
    struct stat old;
    // The mask keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
    const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;

    const char* step = nullptr;
    int err = 0;
    // errno is saved at the failing step, before close or unlink can overwrite it.
    auto failed = [&](const char* what) {
        step = what;
        err = errno;
    };
    if (!writeAll(fd, static_cast<const char*>(data), size)) {
        failed("write");
    } else if (::fchmod(fd, mode) != 0) {
        failed("chmod");
    } else if (::fsync(fd) != 0) {
        failed("fsync");
    }
    // A close error counts only when no earlier step failed, so the first cause is the one logged.
    if (::close(fd) != 0 && !step) failed("close");
    if (!step && ::rename(temp.data(), path.c_str()) != 0) failed("rename");
    if (step) {
        VXLog("cannot write %s (%s): %s", path.c_str(), step, std::strerror(err));
        ::unlink(temp.data());
        return false;
    }
    // A folder that cannot be synced does not fail the write; the file has already been replaced.
    syncFolder(folder);
    return true;
}

bool vxReadWholeFile(const std::string& path, std::string* bytes) {
    // The "e" flag opens the file close-on-exec, as O_CLOEXEC does above.
    FILE* f = std::fopen(path.c_str(), "rbe");
    if (!f) return false;
    char buffer[16 * 1024];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes->append(buffer, n);
    // fread returns 0 both at the end of the file and on an error; ferror tells the two apart.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

NS_VX_END
