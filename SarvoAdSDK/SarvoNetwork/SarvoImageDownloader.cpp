#include "SarvoNetwork/SarvoImageDownloader.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "SarvoNetwork/SarvoCacheFile.h"
#include "SarvoNetwork/SarvoHTTPClient.h"
#include "Tools/SarvoMD5.h"
#include "Tools/SarvoMainQueue.h"
#include "Tools/SarvoURLOpener.h"
#include "platform/VXCommon.h"
#include "platform/VXImage.h"
#include "platform/VXImageLimits.h"
#include "platform/linux/VXAtomicFile.h"
#include "platform/linux/VXHttpTransport.h"
#include "platform/linux/VXImageDecoder.h"
#include "platform/linux/VXLaunchOptions.h"
#include "textures/VXTexture2D.h"

struct SarvoImageDownloader::TextureJob {
    std::string url;
    unsigned wide = 0, high = 0;
    TextureFit fit = kFitInside;
    std::vector<std::pair<unsigned long, TextureCompletion>> waiting;  // main thread
    std::atomic<bool> abandoned{false};  // nobody waits any more: the worker skips it
    Picture bytes;                        // set before the job goes to the worker
    vexa::VXImage* image = nullptr;       // the worker's result (retained), null when it failed
};

std::atomic<unsigned long> SarvoImageDownloader::s_decoded{0};
std::atomic<unsigned long> SarvoImageDownloader::s_uploaded{0};

namespace {

// A kept picture: the header that says its bytes were checked when they were fetched, then the
// bytes. (The tag predates the check by header: kept pictures of earlier builds stay valid.)
const char kFormat[] = "SARVOPICTURE1";
const char kTag[] = "decoded";
// No reply the transport takes is larger.
const size_t kLargestPicture = vexa::VXHttpTransport::kDefaultMaxReplyBytes;
const unsigned kPictureKinds = vexa::kVXImagePng | vexa::kVXImageJpeg | vexa::kVXImageWebp;

// Whether the bytes are a picture the views can decode, from its header alone, judged as the
// decode judges it: its kind, size and header, and for a JPEG its number of scans. Its pixels
// are decoded only when a view shows it.
bool acceptable(const std::string& bytes, std::string* why) {
    vexa::VXImageHeader header;
    return vexa::vxReadImageHeader(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), kPictureKinds,
                                   &header, why);
}

// Set as the process ends: a decode in progress then stops at its next row or scan, and the
// worker, which is never waited for, takes no more.
std::atomic<bool> s_exiting{false};
struct ExitWatch {
    ~ExitWatch() { s_exiting = true; }
} s_exitWatch;

}  // namespace

SarvoImageDownloader* SarvoImageDownloader::sharedInstance() {
    static SarvoImageDownloader* instance = new SarvoImageDownloader();
    return instance;
}

std::string SarvoImageDownloader::folder() const {
    // Without a caches folder of our own, pictures stay in memory (never in a shared folder).
    const std::string caches = vexa::VXLaunchOptions::cachesFolder();
    return caches.empty() ? std::string() : caches + "/SarvoImageCache";
}

std::string SarvoImageDownloader::diskPath(const std::string& url) const {
    const std::string dir = folder();
    return dir.empty() ? std::string() : dir + "/" + SarvoMD5::hexDigest(url);
}

bool SarvoImageDownloader::isImageCached(const std::string& url) {
    if (m_memory.count(url)) return true;
    // The header alone answers: the picture was checked on the worker before it was kept.
    const std::string path = diskPath(url);
    std::string tag;
    const SarvoCacheFile::Check check = SarvoCacheFile::peek(path, kFormat, &tag);
    if (check == SarvoCacheFile::kMissing) return false;
    if (check == SarvoCacheFile::kWhole && tag == kTag) return true;
    forget(url, path);
    return false;
}

SarvoImageDownloader::Picture SarvoImageDownloader::cachedImage(const std::string& url) {
    auto it = m_memory.find(url);
    if (it != m_memory.end()) return it->second;
    const std::string path = diskPath(url);
    std::string tag, bytes;
    const SarvoCacheFile::Check check = SarvoCacheFile::read(path, kFormat, kLargestPicture, &tag, &bytes);
    if (check == SarvoCacheFile::kMissing) return nullptr;
    if (check != SarvoCacheFile::kWhole || tag != kTag) {
        forget(url, path);
        return nullptr;
    }
    auto picture = std::make_shared<const std::string>(std::move(bytes));
    remember(url, picture);
    return picture;
}

void SarvoImageDownloader::forget(const std::string& url, const std::string& path) {
    // A file cut short (a full disk), damaged, or kept unchecked by an older build is no
    // picture: it goes, and the picture is fetched again.
    vexa::VXLog("sarvo: the kept picture of %s (%s) is damaged or unchecked; it will be fetched again", url.c_str(),
                path.c_str());
    std::remove(path.c_str());
}

void SarvoImageDownloader::remember(const std::string& url, const Picture& picture) {
    if (!picture) return;
    auto it = m_memory.find(url);
    if (it != m_memory.end()) {
        m_memoryBytes -= it->second->size();
        m_memory.erase(it);
    }
    // Many large pictures must not add up in memory: the disk keeps them.
    if (m_memory.size() >= 64 || m_memoryBytes + picture->size() > kMemoryBytes) clearMemory();
    m_memory[url] = picture;
    m_memoryBytes += picture->size();
}

void SarvoImageDownloader::downloadImage(const std::string& url, Completion completion, bool toDisk) {
    if (!SarvoURLOpener::isWebAddress(url)) {
        SarvoMainQueue::sharedInstance()->post([completion, url] {
            const SarvoError error{"SarvoImageDownloader", -1000, "not a web address"};
            if (completion) completion(nullptr, &error, url);
        });
        return;
    }
    SarvoHTTPRequest request;
    request.url = url;
    request.timeout = m_timeout;
    // The picture is checked, and kept on disk, on the transfer's worker.
    const std::string dir = folder();
    const std::string path = toDisk ? diskPath(url) : std::string();
    const size_t maxKeptBytes = m_maxKeptBytes;
    auto picture = std::make_shared<Picture>();
    SarvoHTTPClient::sharedInstance()->startTask(
        std::move(request),
        [this, url, completion, picture](const std::shared_ptr<SarvoHTTPTask>&, const SarvoHTTPResponse&) {
            remember(url, *picture);
            if (completion) completion(*picture, nullptr, url);
        },
        [url, completion](const std::shared_ptr<SarvoHTTPTask>&, const SarvoError& error) {
            if (completion) completion(nullptr, &error, url);
        },
        [url, dir, path, picture, maxKeptBytes](SarvoHTTPResponse& response, SarvoError* error) {
            std::string why;
            if (!acceptable(response.body, &why)) {
                vexa::VXLog("sarvo: the picture at %s is refused: %s", url.c_str(), why.c_str());
                *error = SarvoError{"SarvoImageDownloader", -1001, "not an image"};
                return false;
            }
            *picture = std::make_shared<const std::string>(std::move(response.body));
            if (!path.empty()) writeKept(url, dir, path, **picture, maxKeptBytes);
            return true;
        });
}

bool SarvoImageDownloader::writeKept(const std::string& url, const std::string& dir, const std::string& path,
                                     const std::string& picture, size_t maxKeptBytes) {
    // Checked before every write: a link planted there later would send the pictures elsewhere.
    const std::string kept = SarvoCacheFile::encode(kFormat, kTag, picture);
    if (!SarvoCacheFile::ownFolder(dir) || !vexa::vxWriteFileAtomically(path, kept.data(), kept.size())) {
        vexa::VXLog("sarvo: cannot keep the picture of %s on disk", url.c_str());
        return false;
    }
    // The file system stamps a file with a clock that ticks every few milliseconds: stamped to
    // the nanosecond, pictures kept one after the other go out in the order they came.
    struct timespec now[2];
    if (::clock_gettime(CLOCK_REALTIME, &now[0]) == 0) {
        now[1] = now[0];
        ::utimensat(AT_FDCWD, path.c_str(), now, 0);
    }
    trimKept(dir, path, maxKeptBytes);
    return true;
}

void SarvoImageDownloader::trimKept(const std::string& dir, const std::string& justKept, size_t maxKeptBytes) {
    struct Kept {
        std::string path;
        uint64_t size;
        struct timespec written;
    };
    std::vector<Kept> files;
    uint64_t total = 0;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    while (dirent* e = ::readdir(d)) {
        if (!SarvoCacheFile::isEntryName(e->d_name)) continue;
        Kept file{dir + "/" + e->d_name, 0, {}};
        struct stat st;
        if (::lstat(file.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        file.size = static_cast<uint64_t>(st.st_size);
        file.written = st.st_mtim;
        total += file.size;
        files.push_back(std::move(file));
    }
    ::closedir(d);
    if (total <= maxKeptBytes) return;
    std::sort(files.begin(), files.end(), [](const Kept& a, const Kept& b) {
        if (a.written.tv_sec != b.written.tv_sec) return a.written.tv_sec < b.written.tv_sec;
        if (a.written.tv_nsec != b.written.tv_nsec) return a.written.tv_nsec < b.written.tv_nsec;
        return a.path < b.path;
    });
    const uint64_t found = total;
    size_t removed = 0;
    for (const Kept& file : files) {
        if (total <= maxKeptBytes) break;
        if (file.path == justKept || std::remove(file.path.c_str()) != 0) continue;
        total -= file.size;
        ++removed;
    }
    vexa::VXLog("sarvo: the kept pictures in %s took %" PRIu64 " bytes, over the %zu they may; the %zu oldest were removed",
                dir.c_str(), found, maxKeptBytes, removed);
}

bool SarvoImageDownloader::keepOnDisk(const std::string& url, const std::string& picture) {
    std::string why;
    if (!acceptable(picture, &why)) {
        vexa::VXLog("sarvo: the picture given for %s is refused (%s); not kept", url.c_str(), why.c_str());
        return false;
    }
    const std::string path = diskPath(url);
    if (path.empty()) return false;
    return writeKept(url, folder(), path, picture, m_maxKeptBytes);
}

vexa::VXTexture2D* SarvoImageDownloader::textureFromPicture(const Picture& picture) {
    if (!picture || picture->empty()) return nullptr;
    vexa::VXImage* image = new vexa::VXImage();
    vexa::VXTexture2D* texture = nullptr;
    if (image->initWithImageData(picture->data(), static_cast<long>(picture->size()))) {
        texture = new vexa::VXTexture2D();
        if (texture->initWithImage(image)) {
            texture->autorelease();
        } else {
            texture->release();
            texture = nullptr;
        }
    }
    image->release();
    return texture;
}

void SarvoImageDownloader::clearDisk() {
    const std::string dir = folder();
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] != '.') std::remove((dir + "/" + e->d_name).c_str());
        }
        closedir(d);
    }
}

namespace {

std::string jobKey(const std::string& url, unsigned wide, unsigned high, int fit) {
    return std::to_string(wide) + "x" + std::to_string(high) + "/" + std::to_string(fit) + " " + url;
}

}  // namespace

unsigned long SarvoImageDownloader::loadTexture(const std::string& url, unsigned wide, unsigned high, TextureFit fit,
                                                bool toDisk, TextureCompletion done) {
    wide = std::max(1u, std::min(wide, kLargestBox));
    high = std::max(1u, std::min(high, kLargestBox));
    const unsigned long ticket = ++m_nextTicket;
    const std::string key = jobKey(url, wide, high, fit);
    m_tickets[ticket] = key;
    auto found = m_jobs.find(key);
    if (found != m_jobs.end()) {
        found->second->waiting.emplace_back(ticket, std::move(done));
        return ticket;
    }
    auto job = std::make_shared<TextureJob>();
    job->url = url;
    job->wide = wide;
    job->high = high;
    job->fit = fit;
    job->waiting.emplace_back(ticket, std::move(done));
    m_jobs[key] = job;
    // The kept picture is read here (its bytes, checked, not decoded): the caches are the main
    // thread's.
    if (Picture held = isImageCached(url) ? cachedImage(url) : nullptr) {
        job->bytes = held;
        decodeLater(job);
        return ticket;
    }
    downloadImage(
        url,
        [this, job](const Picture& picture, const SarvoError*, const std::string&) {
            if (job->abandoned) return;
            if (!picture) {
                finish(job, nullptr);
                return;
            }
            job->bytes = picture;
            decodeLater(job);
        },
        toDisk);
    return ticket;
}

void SarvoImageDownloader::cancelTexture(unsigned long ticket) {
    auto t = m_tickets.find(ticket);
    if (t == m_tickets.end()) return;
    const std::string key = t->second;
    m_tickets.erase(t);
    auto found = m_jobs.find(key);
    if (found == m_jobs.end()) return;
    std::shared_ptr<TextureJob> job = found->second;
    auto& waiting = job->waiting;
    waiting.erase(std::remove_if(waiting.begin(), waiting.end(),
                                 [ticket](const std::pair<unsigned long, TextureCompletion>& w) { return w.first == ticket; }),
                  waiting.end());
    if (waiting.empty()) {
        job->abandoned = true;
        m_jobs.erase(found);
    }
}

void SarvoImageDownloader::decodeLater(const std::shared_ptr<TextureJob>& job) {
    // The worker runs while there are pictures to decode. One that cannot be started, or a queue
    // that cannot grow, refuses this picture; the next one tries again.
    std::string failure;
    {
        std::lock_guard<std::mutex> lock(m_workMutex);
        try {
            m_toDecode.push_back(job);
            if (!m_workerRunning) {
                std::thread([this] { decodeLoop(); }).detach();
                m_workerRunning = true;
            }
        } catch (const std::system_error& e) {
            failure = std::string("cannot start the worker that decodes pictures: ") + e.what();
        } catch (const std::bad_alloc&) {
            failure = "no memory";
        }
        // Without a worker nothing else waits in the queue.
        if (!failure.empty() && !m_workerRunning) m_toDecode.clear();
    }
    if (failure.empty()) return;
    vexa::VXLog("sarvo: %s; the picture of %s is refused", failure.c_str(), job->url.c_str());
    try {
        SarvoMainQueue::sharedInstance()->post([this, job] {
            if (!job->abandoned) finish(job, nullptr);
        });
    } catch (const std::bad_alloc&) {
        // Its view stays white; the job goes when the view does.
    }
}

void SarvoImageDownloader::decodeLoop() {
    for (;;) {
        std::shared_ptr<TextureJob> job;
        {
            std::lock_guard<std::mutex> lock(m_workMutex);
            if (m_toDecode.empty() || s_exiting) {
                m_workerRunning = false;
                return;
            }
            job = std::move(m_toDecode.front());
            m_toDecode.pop_front();
        }
        if (!job->abandoned) decode(*job);
        job->bytes.reset();
        std::lock_guard<std::mutex> lock(m_workMutex);
        try {
            m_decoded.push_back(job);
            if (!m_uploadPosted) {
                SarvoMainQueue::sharedInstance()->post([this] { uploadNext(); });
                m_uploadPosted = true;
            }
        } catch (const std::bad_alloc&) {
            // Nothing is uploaded for it; its view stays white until it is shown again.
            vexa::VXLog("sarvo: no memory to hand over the picture of %s; dropped", job->url.c_str());
            VX_SAFE_RELEASE_NULL(job->image);
        }
    }
}

void SarvoImageDownloader::decode(TextureJob& job) {
    // Decoded at the size the box shows, straight from the bytes; stopped as soon as nobody
    // waits for it or the process ends.
    vexa::VXDecodeOptions options;
    options.kinds = kPictureKinds;
    options.wide = job.wide;
    options.high = job.high;
    options.fit = job.fit == kFillBox  ? vexa::VXImageFit::kFill
                  : job.fit == kStretch ? vexa::VXImageFit::kStretch
                                        : vexa::VXImageFit::kInside;
    options.stopped = [&job] { return job.abandoned.load() || s_exiting.load(); };
    std::string why;
    vexa::VXImage* image = nullptr;
    try {
        image = new vexa::VXImage();
        if (!image->initWithImageDataInBox(job.bytes->data(), static_cast<long>(job.bytes->size()), &options, &why)) {
            VX_SAFE_RELEASE_NULL(image);
        }
    } catch (const std::bad_alloc&) {
        VX_SAFE_RELEASE_NULL(image);
        options.outOfMemory = true;
    }
    job.image = image;
    if (image) {
        ++s_decoded;
    } else if (options.outOfMemory) {
        vexa::VXLog("sarvo: no memory to decode the picture of %s; refused", job.url.c_str());
    } else if (!job.abandoned && !s_exiting) {
        vexa::VXLog("sarvo: the picture of %s does not decode: %s", job.url.c_str(), why.c_str());
    }
}

void SarvoImageDownloader::uploadNext() {
    // One picture per drain: what was decoded meanwhile waits for the next frame.
    for (;;) {
        std::shared_ptr<TextureJob> job;
        {
            std::lock_guard<std::mutex> lock(m_workMutex);
            if (m_decoded.empty()) {
                m_uploadPosted = false;
                return;
            }
            job = std::move(m_decoded.front());
            m_decoded.pop_front();
        }
        if (job->abandoned) {
            VX_SAFE_RELEASE_NULL(job->image);
            continue;  // costs nothing: take the next one in this drain
        }
        vexa::VXTexture2D* texture = nullptr;
        if (job->image) {
            texture = new vexa::VXTexture2D();
            if (texture->initWithImage(job->image)) {
                texture->autorelease();
                ++s_uploaded;
            } else {
                texture->release();
                texture = nullptr;
            }
            VX_SAFE_RELEASE_NULL(job->image);
        }
        finish(job, texture);
        break;
    }
    std::lock_guard<std::mutex> lock(m_workMutex);
    if (m_decoded.empty()) {
        m_uploadPosted = false;
    } else {
        SarvoMainQueue::sharedInstance()->post([this] { uploadNext(); });
    }
}

void SarvoImageDownloader::finish(const std::shared_ptr<TextureJob>& job, vexa::VXTexture2D* texture) {
    job->abandoned = true;
    auto found = m_jobs.find(jobKey(job->url, job->wide, job->high, job->fit));
    if (found != m_jobs.end() && found->second == job) m_jobs.erase(found);
    std::vector<std::pair<unsigned long, TextureCompletion>> waiting;
    waiting.swap(job->waiting);
    for (auto& w : waiting) m_tickets.erase(w.first);
    for (auto& w : waiting) {
        if (w.second) w.second(texture);
    }
}
