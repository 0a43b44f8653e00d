// The files of the client's caches (replies, pictures): a header of two lines, the cache's
// format name and "<tag> <body size> <body CRC-32>", then the body. The header is written only
// with a body already known to be good (a reply that decoded, a picture that decoded), so a file
// whose header matches its size is whole; a look-up reads the header, never the body. Reading
// the body checks its CRC-32 as well, so damage that keeps the size is not trusted either.
// Also what the caches share about their folders: entry names, and whatever stands where a file
// or folder of theirs belongs moved aside with a line. Dependencies: zlib (CRC-32).
#ifndef SARVO_SARVONETWORK_SARVOCACHEFILE_H
#define SARVO_SARVONETWORK_SARVOCACHEFILE_H

#include <cstddef>
#include <string>

class SarvoCacheFile {
public:
    enum Check {
        kWhole,    // as written
        kMissing,  // no regular file at the path
        kDamaged   // another format, cut short, grown, over the limit, or a body that fails its check
    };

    /** The bytes of a file holding `body`; `format` is one line without a newline, `tag` one
     *  word (at most 16 characters). */
    static std::string encode(const char* format, const std::string& tag, const std::string& body);
    /** Reads the header and the file's size only. */
    static Check peek(const std::string& path, const char* format, std::string* tag);
    /** Reads the whole file, at most `limit` bytes of body, and checks the body. */
    static Check read(const std::string& path, const char* format, size_t limit, std::string* tag, std::string* body);
    /** The same for bytes already read. */
    static Check decode(const std::string& bytes, const char* format, std::string* tag, std::string* body);

    /** Whether `name` is an entry's file name: the 32 lower-case hexadecimal digits of an MD5. */
    static bool isEntryName(const char* name);
    /** Renames `path` to a free "<path>.damaged[.N]" and logs why; the new name, or "". Whatever
     *  stands where a cache's file or folder belongs is kept beside it, never removed. */
    static std::string moveAside(const std::string& path, const char* why);
    /** Makes sure a folder of this process's own stands at `path` (its parent must exist): a
     *  link, file or anything else there is moved aside first. False when there is none. */
    static bool ownFolder(const std::string& path);
};

#endif  // SARVO_SARVONETWORK_SARVOCACHEFILE_H
