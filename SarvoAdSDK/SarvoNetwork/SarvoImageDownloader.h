// Stand-in for the phone's image downloader: pictures fetched over HTTP(S) with the shared HTTP
// client, kept in a memory cache and in the folder "SarvoImageCache" of the caches folder (file
// name: MD5 of the address). Only bytes that decode as an image are kept; they are checked, and
// written to disk (under a temporary name, then renamed), off the main thread, behind a header
// with their size and checksum (SarvoCacheFile) that marks them as checked. Asking whether a
// picture is held reads that header only; reading a kept picture checks its bytes against it.
// The folder is checked before each write like the reply cache's (whatever stands there that is
// no folder, a link above all, is moved aside with a line), and the kept pictures take at most
// a bounded size on disk, the oldest going first. Completions run on the main thread. Limits: no
// progress reports, no placeholder, the memory cache is emptied when it holds 64 pictures.
// Dependencies: SarvoHTTPClient, the engine's image decoder.
#ifndef SARVO_SARVONETWORK_SARVOIMAGEDOWNLOADER_H
#define SARVO_SARVONETWORK_SARVOIMAGEDOWNLOADER_H

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "SarvoNetwork/SarvoError.h"

namespace vexa {
class VXTexture2D;
}

class SarvoImageDownloader {
public:
    typedef std::shared_ptr<const std::string> Picture;  // the encoded picture's bytes
    /** `picture` on success, else `error`; `url` is the address that was asked for. */
    typedef std::function<void(const Picture& picture, const SarvoError* error, const std::string& url)> Completion;

    static SarvoImageDownloader* sharedInstance();

    /** True when the memory or the disk cache holds the picture of `url`. Decodes nothing and
     *  reads no picture: a kept file counts when its header matches its size; one cut off, of
     *  another format or unchecked is deleted. */
    bool isImageCached(const std::string& url);
    /** The held picture (a disk hit is kept in memory too); null when not held. A file on disk
     *  counts only when its bytes match their header: a damaged or cut-off one is deleted. */
    Picture cachedImage(const std::string& url);
    /** Fetches `url` (no cache look-up) and keeps the picture in memory, and on disk too when
     *  `toDisk`. An address that is not http(s) fails at once (still on the main queue). */
    void downloadImage(const std::string& url, Completion completion, bool toDisk = true);

    /** Keeps `picture` on disk for `url` as a download does, when it decodes; false when it
     *  does not or cannot be written. */
    bool keepOnDisk(const std::string& url, const std::string& picture);

    /** A texture of the picture (autoreleased), or null when it does not decode. */
    static vexa::VXTexture2D* textureFromPicture(const Picture& picture);

    std::string diskPath(const std::string& url) const;
    /** Seconds a download may take. */
    void setTimeout(double seconds) { m_timeout = seconds; }
    static constexpr double kDefaultTimeout = 15;
    /** The most the kept pictures may take on disk: a new one pushes the oldest out. */
    void setMaxKeptBytes(size_t bytes) { m_maxKeptBytes = bytes; }
    static constexpr size_t kDefaultMaxKeptBytes = 64 * 1024 * 1024;
    void clearMemory() { m_memory.clear(); }
    void clearDisk();

private:
    SarvoImageDownloader() = default;
    void remember(const std::string& url, const Picture& picture);
    /** Deletes the damaged kept file `path` of `url`, with a log line. */
    static void forget(const std::string& url, const std::string& path);
    /** Writes the checked `picture` of `url` to `path` in `dir`, the folder checked first and
     *  trimmed after; any thread. */
    static bool writeKept(const std::string& url, const std::string& dir, const std::string& path,
                          const std::string& picture, size_t maxKeptBytes);
    /** Removes the oldest kept pictures of `dir` but `justKept` until they take at most
     *  `maxKeptBytes`, with a line; any thread. */
    static void trimKept(const std::string& dir, const std::string& justKept, size_t maxKeptBytes);
    std::string folder() const;
    std::map<std::string, Picture> m_memory;
    double m_timeout = kDefaultTimeout;
    size_t m_maxKeptBytes = kDefaultMaxKeptBytes;
};

#endif  // SARVO_SARVONETWORK_SARVOIMAGEDOWNLOADER_H
