/*
 * Opens and reads a file only after checking it: the path must exist, name a regular file and be
 * no larger than the limit for its kind. These checks are made on the path and again on the opened
 * descriptor. open returns the descriptor and size, and read loads at most that many bytes into a
 * new[] buffer. Both report an Outcome and a reason text when given somewhere to put them, and
 * kindOfName picks the kind from the extension.
 */
#include "platform/VXFileReader.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

NS_VX_BEGIN

namespace {

const uint64_t kMiB = 1024 * 1024;

// Only the reason text differs; each of these cases is refused in the same way.
const char* notAFile(mode_t mode) {
    if (S_ISDIR(mode)) return "not a regular file";
    if (S_ISFIFO(mode)) return "not a regular file (a FIFO)";
    if (S_ISCHR(mode)) return "not a regular file (a character device)";
    if (S_ISBLK(mode)) return "not a regular file (a block device)";
    if (S_ISSOCK(mode)) return "not a regular file (a socket)";
    return "not a regular file";
}

void set(VXFileReader::Outcome* outcome, VXFileReader::Outcome value, std::string* why, const std::string& text) {
    if (outcome) *outcome = value;
    if (why) *why = text;
}

// Refuses what the file's status shows: something else than a file, or a file too large.
bool acceptable(const struct stat& st, VXFileReader::Kind kind, VXFileReader::Outcome* outcome, std::string* why) {
    if (!S_ISREG(st.st_mode)) {
        set(outcome, VXFileReader::kRefused, why, notAFile(st.st_mode));
        return false;
    }
    const uint64_t limit = VXFileReader::sizeLimit(kind);
    // Example: a 9 MiB kData file is over the 8388608-byte limit and is refused, with both numbers
    // in the reason.
    if (static_cast<uint64_t>(st.st_size) > limit) {
        set(outcome, VXFileReader::kRefused, why,
            std::to_string(static_cast<uint64_t>(st.st_size)) + " bytes, over the limit of " + std::to_string(limit) +
                " bytes for " + VXFileReader::kindName(kind));
        return false;
    }
    return true;
}

bool endsWith(const std::string& name, const char* extension) {
    const size_t n = std::strlen(extension);
    return name.size() >= n && strcasecmp(name.c_str() + name.size() - n, extension) == 0;
}

}  // namespace

uint64_t VXFileReader::sizeLimit(Kind kind) {
    switch (kind) {
        case kImage: return 32 * kMiB;
        case kData: return 8 * kMiB;
        case kTileMap: return 8 * kMiB;
        case kSound: return 64 * kMiB;
        case kFont: return 32 * kMiB;
        case kArchive: return 512 * kMiB;
    }
    // This is reached only for a value outside the enum, and such a kind gets the data limit.
    return 8 * kMiB;
}

const char* VXFileReader::kindName(Kind kind) {
    switch (kind) {
        case kImage: return "an image";
        case kData: return "a data file";
        case kTileMap: return "a tile map";
        case kSound: return "a sound";
        case kFont: return "a font";
        case kArchive: return "an archive";
    }
    return "a file";
}

VXFileReader::Kind VXFileReader::kindOfName(const std::string& name) {
    static const char* const images[] = {".png", ".jpg", ".jpeg", ".webp", ".tif", ".tiff",
                                         ".pvr", ".ccz", ".gz", ".pkm", ".bmp"};
    static const char* const sounds[] = {".caf", ".ogg", ".wav", ".mp3", ".flac", ".aif", ".aiff", ".aifc", ".au"};
    static const char* const fonts[] = {".ttf", ".otf", ".ttc"};
    // Matching ignores case and looks only at the final suffix, so "A.PNG" is an image and
    // "map.tmx.gz" is also an image, through ".gz".
    for (const char* e : images)
        if (endsWith(name, e)) return kImage;
    for (const char* e : sounds)
        if (endsWith(name, e)) return kSound;
    for (const char* e : fonts)
        if (endsWith(name, e)) return kFont;
    if (endsWith(name, ".tmx") || endsWith(name, ".tsx")) return kTileMap;
    if (endsWith(name, ".zip")) return kArchive;
    return kData;
}

int VXFileReader::open(const std::string& path, Kind kind, uint64_t* size, Outcome* outcome, std::string* why) {
    if (size) *size = 0;
    // Judged before opening, since opening a device can itself do something; judged again on
    // what was opened, in case the name was changed in between.
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0) {
        // An empty path is reported as missing without calling stat. ENOTDIR also counts as
        // missing, and its reason text is ENOENT's.
        const int err = path.empty() ? ENOENT : errno;
        if (err == ENOENT || err == ENOTDIR) {
            set(outcome, kMissing, why, std::strerror(ENOENT));
        } else {
            set(outcome, kRefused, why, std::strerror(err));
        }
        return -1;
    }
    if (!acceptable(st, kind, outcome, why)) return -1;
    // O_NONBLOCK keeps the open from blocking if a FIFO was put at the path after the stat, and
    // O_NOCTTY stops a terminal from becoming the controlling one.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        set(outcome, err == ENOENT ? kMissing : kRefused, why, std::strerror(err));
        return -1;
    }
    if (::fstat(fd, &st) != 0 || !acceptable(st, kind, outcome, why)) {
        ::close(fd);
        return -1;
    }
    // The reported size is the one fstat saw on the descriptor, not the earlier stat.
    if (size) *size = static_cast<uint64_t>(st.st_size);
    set(outcome, kRead, why, "");
    return fd;
}

unsigned char* VXFileReader::read(const std::string& path, Kind kind, unsigned long* size, Outcome* outcome,
                                  std::string* why) {
    if (size) *size = 0;
    uint64_t length = 0;
    const int fd = open(path, kind, &length, outcome, why);
    if (fd < 0) return nullptr;
    // An empty file still gets a one-byte buffer, so the result is non-null with size 0 and the
    // caller frees it with delete[] as usual.
    unsigned char* buffer = new (std::nothrow) unsigned char[length > 0 ? length : 1];
    if (!buffer) {
        ::close(fd);
        set(outcome, kRefused, why, "no memory for " + std::to_string(length) + " bytes");
        return nullptr;
    }
    // At most the size seen when it was opened: a file that grows meanwhile is read as it was.
    uint64_t done = 0;
    // The read loops because read may return fewer bytes than asked, and a read interrupted by a
    // signal is simply retried.
    while (done < length) {
        const ssize_t n = ::read(fd, buffer + done, length - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            delete[] buffer;
            set(outcome, kRefused, why, std::string("read error: ") + std::strerror(err));
            return nullptr;
        }
        if (n == 0) break;  // cut short meanwhile: what is there
        done += static_cast<uint64_t>(n);
    }
    ::close(fd);
    // done is below the opened size when the file shrank meanwhile, and the outcome stays the
    // kRead that open set.
    if (size) *size = static_cast<unsigned long>(done);
    return buffer;
}

NS_VX_END
