// Stand-in for the phone's image downloader: pictures fetched over HTTP(S) with the shared HTTP
// client, kept in a memory cache and in the folder "SarvoImageCache" of the caches folder (file
// name: MD5 of the address). Only bytes whose header reads as a PNG, JPEG or WebP picture the
// decoder takes, judged as the decode judges it (its size, an animated WebP refused), and a JPEG
// of a bounded number of scans are kept: the check reads no pixels. They are checked, and
// written to disk (under a temporary name, then renamed), off the main thread, behind a header
// with their size and checksum (SarvoCacheFile) that marks them as checked. Asking whether a
// picture is held reads that header only; reading a kept picture checks its bytes against it.
// The folder is checked before each write like the reply cache's (whatever stands there that is
// no folder, a link above all, is moved aside with a line), and the kept pictures take at most
// a bounded size on disk, the oldest going first. Completions run on the main thread. Limits: no
// progress reports, no placeholder, the memory cache is emptied when it holds 64 pictures or
// would hold more than kMemoryBytes.
// Textures for views are made at the size they are drawn: the picture is decoded at that size by
// the engine's decoder on the downloader's own worker (which runs while there are pictures to
// decode and is never waited for at exit), one picture at a time, and uploaded on the main thread,
// at most one picture per drain of the main queue (once a frame), so a view showing many
// pictures never makes a frame decode or upload them all. A picture that finds no memory to
// decode, or no worker to decode it, is refused with a line, as one that does not decode is.
// Dependencies: SarvoHTTPClient, SarvoMainQueue, the engine's image decoder.
#ifndef SARVO_SARVONETWORK_SARVOIMAGEDOWNLOADER_H
#define SARVO_SARVONETWORK_SARVOIMAGEDOWNLOADER_H

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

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

    /** Keeps `picture` on disk for `url` as a download does, when its header passes the
     *  download's check; false when it does not or cannot be written. */
    bool keepOnDisk(const std::string& url, const std::string& picture);

    /** A texture of the picture (autoreleased), or null when it does not decode. */
    static vexa::VXTexture2D* textureFromPicture(const Picture& picture);

    /** How a picture fills the box it is drawn in: inside it with its proportions kept, cut to
     *  cover it with its proportions kept (the middle stays), or stretched to it. */
    enum TextureFit { kFitInside, kFillBox, kStretch };
    /** The texture (autoreleased, null when the picture cannot be had or does not decode). */
    typedef std::function<void(vexa::VXTexture2D* texture)> TextureCompletion;
    /** Makes a texture of the picture of `url` for a box of `wide` × `high` pixels: from the
     *  caches when held, else downloaded (kept on disk too when `toDisk`). The picture is
     *  decoded off the main thread and scaled down to what the box shows (never up); `done` runs
     *  later on the main thread, never within this call. Asking again for the same address and
     *  box while one is on its way shares its decode. Returns a ticket for `cancelTexture`. */
    unsigned long loadTexture(const std::string& url, unsigned wide, unsigned high, TextureFit fit, bool toDisk,
                              TextureCompletion done);
    /** `done` of the ticket will not run; a picture nobody waits for any more is not decoded or
     *  uploaded. Main thread. */
    void cancelTexture(unsigned long ticket);
    /** Largest side, in pixels, of a box asked for (a larger one is taken as this). */
    static constexpr unsigned kLargestBox = 2048;
    /** Pictures decoded for textures, and textures made of them, since the process started. */
    static unsigned long texturesDecoded() { return s_decoded.load(); }
    static unsigned long texturesUploaded() { return s_uploaded.load(); }

    std::string diskPath(const std::string& url) const;
    /** Seconds a download may take. */
    void setTimeout(double seconds) { m_timeout = seconds; }
    static constexpr double kDefaultTimeout = 15;
    /** The most the kept pictures may take on disk: a new one pushes the oldest out. */
    void setMaxKeptBytes(size_t bytes) { m_maxKeptBytes = bytes; }
    static constexpr size_t kDefaultMaxKeptBytes = 64 * 1024 * 1024;
    /** Encoded bytes the memory cache holds at most (a single larger picture is kept alone). */
    static constexpr size_t kMemoryBytes = 16 * 1024 * 1024;
    void clearMemory() {
        m_memory.clear();
        m_memoryBytes = 0;
    }
    void clearDisk();

private:
    struct TextureJob;
    SarvoImageDownloader() = default;
    /** Hands a job whose bytes are here to the worker. */
    void decodeLater(const std::shared_ptr<TextureJob>& job);
    /** Worker: decodes the jobs as they come, and ends when none is left. */
    void decodeLoop();
    /** Worker: the job's picture decoded for its box into `image`, or null with a line. */
    void decode(TextureJob& job);
    /** Main thread: uploads one decoded job, and asks for the next at the next drain. */
    void uploadNext();
    /** Runs the job's completions with `texture` and forgets the job. */
    void finish(const std::shared_ptr<TextureJob>& job, vexa::VXTexture2D* texture);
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
    size_t m_memoryBytes = 0;
    // Texture jobs by address and box (main thread), and which job each ticket waits on.
    std::map<std::string, std::shared_ptr<TextureJob>> m_jobs;
    std::map<unsigned long, std::string> m_tickets;
    unsigned long m_nextTicket = 0;
    // Between the main thread and the worker.
    std::mutex m_workMutex;
    std::deque<std::shared_ptr<TextureJob>> m_toDecode;
    std::deque<std::shared_ptr<TextureJob>> m_decoded;
    bool m_workerRunning = false;
    bool m_uploadPosted = false;
    static std::atomic<unsigned long> s_decoded;
    static std::atomic<unsigned long> s_uploaded;
    double m_timeout = kDefaultTimeout;
    size_t m_maxKeptBytes = kDefaultMaxKeptBytes;
};

#endif  // SARVO_SARVONETWORK_SARVOIMAGEDOWNLOADER_H
