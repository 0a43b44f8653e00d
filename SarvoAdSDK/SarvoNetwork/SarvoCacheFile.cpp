/*
 * Reads and writes cache files in a self-checking layout. A file holds a format line, then a
 * header line of tag, body byte count and eight lowercase hex digits of CRC-32, then the body.
 * peek checks only the header against the file's size, while read loads at most a limit plus the
 * header and verifies the CRC through decode. A node that is not a regular file reads as missing.
 * A cache folder spot taken by a file or link is moved aside under a .damaged name before the
 * folder is made.
 */
#include "SarvoNetwork/SarvoCacheFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "platform/VXCommon.h"

namespace {

// The longest tag parseHeader accepts, in bytes.
const size_t kLongestTag = 16;
// Format line, tag, 20 digits of size, 8 of CRC, separators: far below this.
const size_t kLongestHeader = 128;

uint32_t crcOf(const std::string& body) {
    uLong crc = crc32(0L, Z_NULL, 0);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(body.data());
    for (size_t left = body.size(); left > 0;) {
        // crc32 takes a uInt length, so very large bodies are fed in pieces of 1 GiB; the chained
        // result equals a single pass.
        const uInt n = left > (1u << 30) ? (1u << 30) : static_cast<uInt>(left);
        crc = crc32(crc, p, n);
        p += n;
        left -= n;
    }
    return static_cast<uint32_t>(crc);
}

struct Header {
    std::string tag;
    uint64_t size = 0;
    uint32_t crc = 0;
    size_t length = 0;  // bytes of the header
};

// Parses the header at the start of `bytes`; false when there is none of `format`.
bool parseHeader(const char* bytes, size_t n, const char* format, Header* h) {
    const size_t formatLength = std::strlen(format);
    // The format must match exactly and be followed by a newline, so a format that is a prefix of
    // another does not match.
    if (n < formatLength + 1 || std::memcmp(bytes, format, formatLength) != 0 || bytes[formatLength] != '\n') {
        return false;
    }
    const char* p = bytes + formatLength + 1;
    const char* end = bytes + n;
    const char* tagEnd = static_cast<const char*>(std::memchr(p, ' ', static_cast<size_t>(end - p)));
    // The tag runs to the first space, must not be empty, and is at most 16 bytes; the search is
    // bounded by the bytes read.
    if (!tagEnd || tagEnd == p || static_cast<size_t>(tagEnd - p) > kLongestTag) return false;
    h->tag.assign(p, tagEnd);
    for (char c : h->tag) {
        if (c == '\n' || c == '\0') return false;
    }
    p = tagEnd + 1;
    int digits = 0;
    uint64_t size = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p, ++digits) {
        // At most 19 digits, so size * 10 + 9 stays below 10^19, within uint64.
        if (digits == 19) return false;  // no body is that large
        size = size * 10 + static_cast<uint64_t>(*p - '0');
    }
    if (digits == 0 || p >= end || *p != ' ') return false;
    ++p;
    uint32_t crc = 0;
    for (int i = 0; i < 8; ++i, ++p) {
        if (p >= end) return false;
        const char c = *p;
        // Only lowercase hex is accepted, matching encode's PRIx32 output; a header with uppercase
        // digits reads as damaged.
        const int v = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (v < 0) return false;
        crc = crc << 4 | static_cast<uint32_t>(v);
    }
    if (p >= end || *p != '\n') return false;
    h->size = size;
    h->crc = crc;
    // The header's length runs through its closing newline, where the body begins.
    h->length = static_cast<size_t>(p + 1 - bytes);
    return true;
}

// Opens a regular file for reading (a pipe or a device standing there is no file of a cache and
// must not block the reader); -1 with `missing` set when there is none.
int openRegular(const std::string& path, struct stat* st, bool* missing) {
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer, and O_CLOEXEC keeps the
    // descriptor out of child processes.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    *missing = fd < 0 && (errno == ENOENT || errno == ENOTDIR);
    if (fd < 0) return -1;
    // A node that is not a regular file is reported as missing, so callers treat the entry as
    // absent.
    if (::fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
        ::close(fd);
        *missing = true;
        return -1;
    }
    return fd;
}

// Reads up to `most` bytes from the start; false on a read error.
bool readUpTo(int fd, size_t most, std::string* bytes) {
    char buf[65536];
    while (bytes->size() < most) {
        // Reads in chunks of at most 64 KiB, and never past `most`.
        const ssize_t got = ::read(fd, buf, std::min(sizeof buf, most - bytes->size()));
        // A read interrupted by a signal is retried.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        bytes->append(buf, static_cast<size_t>(got));
    }
    return true;
}

}  // namespace

std::string SarvoCacheFile::encode(const char* format, const std::string& tag, const std::string& body) {
    char line[64];
    // Example: a 5-byte body with tag "img" under format "fmt" gives "fmt", a newline, "img 5 ",
    // the eight hex digits of its CRC, a newline, then the body.
    std::snprintf(line, sizeof line, " %zu %08" PRIx32 "\n", body.size(), crcOf(body));
    std::string out;
    out.reserve(std::strlen(format) + tag.size() + std::strlen(line) + 1 + body.size());
    out += format;
    out += '\n';
    out += tag;
    out += line;
    out += body;
    return out;
}

SarvoCacheFile::Check SarvoCacheFile::peek(const std::string& path, const char* format, std::string* tag) {
    struct stat st;
    bool missing = false;
    const int fd = openRegular(path, &st, &missing);
    if (fd < 0) return missing ? kMissing : kDamaged;
    std::string head;
    const bool ok = readUpTo(fd, kLongestHeader, &head);
    ::close(fd);
    Header h;
    if (!ok || !parseHeader(head.data(), head.size(), format, &h)) return kDamaged;
    // Only the header and the total size are checked here: a body of the right length but wrong
    // bytes passes until read checks the CRC.
    if (static_cast<uint64_t>(st.st_size) != h.length + h.size) return kDamaged;
    if (tag) *tag = h.tag;
    return kWhole;
}

SarvoCacheFile::Check SarvoCacheFile::read(const std::string& path, const char* format, size_t limit, std::string* tag,
                                           std::string* body) {
    struct stat st;
    bool missing = false;
    const int fd = openRegular(path, &st, &missing);
    if (fd < 0) return missing ? kMissing : kDamaged;
    const size_t most = limit + kLongestHeader;
    std::string bytes;
    // A file larger than the limit plus the longest header is rejected before any byte is read.
    bool ok = static_cast<uint64_t>(st.st_size) <= most;
    if (ok) {
        bytes.reserve(static_cast<size_t>(st.st_size));
        // One byte past the most shows a file that grew over it while being read.
        ok = readUpTo(fd, most + 1, &bytes) && bytes.size() <= most;
    }
    ::close(fd);
    if (!ok) return kDamaged;
    std::string content;
    const Check check = decode(bytes, format, tag, &content);
    // A body within the file bound but over `limit` (its header was shorter than 128 bytes) is
    // rejected too.
    if (check != kWhole || content.size() > limit) return kDamaged;
    if (body) *body = std::move(content);
    return kWhole;
}

SarvoCacheFile::Check SarvoCacheFile::decode(const std::string& bytes, const char* format, std::string* tag,
                                             std::string* body) {
    Header h;
    // The header is looked for only in the first 128 bytes, as in peek.
    if (!parseHeader(bytes.data(), std::min(bytes.size(), kLongestHeader), format, &h)) return kDamaged;
    // A size that differs from the header's count means a file cut short or with bytes appended.
    if (bytes.size() - h.length != h.size) return kDamaged;
    std::string content = bytes.substr(h.length);
    if (crcOf(content) != h.crc) return kDamaged;
    if (tag) *tag = h.tag;
    if (body) *body = std::move(content);
    return kWhole;
}

// Accepts exactly 32 lowercase hex digits; uppercase letters, other characters or any other length
// are rejected.
bool SarvoCacheFile::isEntryName(const char* name) {
    size_t n = 0;
    for (; name[n]; ++n) {
        if (!std::isxdigit(static_cast<unsigned char>(name[n])) || std::isupper(static_cast<unsigned char>(name[n]))) {
            return false;
        }
    }
    return n == 32;
}

std::string SarvoCacheFile::moveAside(const std::string& path, const char* why) {
    std::string aside = path + ".damaged";
    struct stat st;
    // Takes the first free name: path.damaged, then path.damaged.1 up to .999, and an empty string
    // once all are taken. lstat makes a dangling link on a name count as taken.
    for (int n = 1; ::lstat(aside.c_str(), &st) == 0; ++n) {
        if (n > 999) return std::string();
        aside = path + ".damaged." + std::to_string(n);
    }
    // On a failed rename the empty result leaves errno from rename for the caller's log line.
    if (std::rename(path.c_str(), aside.c_str()) != 0) return std::string();
    vexa::VXLog("sarvo: %s: %s, moved aside to %s", path.c_str(), why, aside.c_str());
    return aside;
}

bool SarvoCacheFile::ownFolder(const std::string& path) {
    struct stat st;
    // lstat does not follow a link, so a link to a folder is not taken for the folder.
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return true;
        // A link would send what the cache writes wherever it points.
        if (moveAside(path, S_ISLNK(st.st_mode) ? "a link where the cache folder belongs"
                                                : "a file where the cache folder belongs")
                .empty()) {
            vexa::VXLog("sarvo: %s is no folder and cannot be moved aside: %s", path.c_str(), std::strerror(errno));
            return false;
        }
    }
    // EEXIST is tolerated because another process may have made the folder meanwhile; the lstat
    // then checks that a real folder stands there.
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST) return false;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
