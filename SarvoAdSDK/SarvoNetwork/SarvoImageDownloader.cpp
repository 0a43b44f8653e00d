#include "SarvoNetwork/SarvoImageDownloader.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <vector>

#include "SarvoNetwork/SarvoCacheFile.h"
#include "SarvoNetwork/SarvoHTTPClient.h"
#include "Tools/SarvoMD5.h"
#include "Tools/SarvoMainQueue.h"
#include "Tools/SarvoURLOpener.h"
#include "platform/VXCommon.h"
#include "platform/VXImage.h"
#include "platform/linux/VXAtomicFile.h"
#include "platform/linux/VXHttpTransport.h"
#include "platform/linux/VXPreferencesStore.h"
#include "textures/VXTexture2D.h"

namespace {

// A kept picture: the header that says its bytes decoded when they were fetched, then the bytes.
const char kFormat[] = "SARVOPICTURE1";
const char kTag[] = "decoded";
// No reply the transport takes is larger.
const size_t kLargestPicture = vexa::VXHttpTransport::kDefaultMaxReplyBytes;

bool decodes(const std::string& bytes) {
    vexa::VXImage* image = new vexa::VXImage();
    const bool ok = !bytes.empty() && image->initWithImageData(bytes.data(), static_cast<long>(bytes.size()));
    image->release();
    return ok;
}

}  // namespace

SarvoImageDownloader* SarvoImageDownloader::sharedInstance() {
    static SarvoImageDownloader* instance = new SarvoImageDownloader();
    return instance;
}

std::string SarvoImageDownloader::folder() const {
    // Without a caches folder of our own, pictures stay in memory (never in a shared folder).
    const std::string caches = vexa::VXPreferencesStore::cachesFolder();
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
    if (m_memory.size() >= 64) m_memory.clear();
    m_memory[url] = picture;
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
            if (!decodes(response.body)) {
                vexa::VXLog("sarvo: the picture at %s is not an image", url.c_str());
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
    if (!decodes(picture)) {
        vexa::VXLog("sarvo: the picture given for %s is not an image; not kept", url.c_str());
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
