#include "SarvoNetwork/SarvoImageDownloader.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>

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
        [url, dir, path, picture](SarvoHTTPResponse& response, SarvoError* error) {
            if (!decodes(response.body)) {
                vexa::VXLog("sarvo: the picture at %s is not an image", url.c_str());
                *error = SarvoError{"SarvoImageDownloader", -1001, "not an image"};
                return false;
            }
            *picture = std::make_shared<const std::string>(std::move(response.body));
            if (!path.empty()) writeKept(url, dir, path, **picture);
            return true;
        });
}

bool SarvoImageDownloader::writeKept(const std::string& url, const std::string& dir, const std::string& path,
                                     const std::string& picture) {
    ::mkdir(dir.c_str(), 0755);
    const std::string kept = SarvoCacheFile::encode(kFormat, kTag, picture);
    if (vexa::vxWriteFileAtomically(path, kept.data(), kept.size())) return true;
    vexa::VXLog("sarvo: cannot keep the picture of %s on disk", url.c_str());
    return false;
}

bool SarvoImageDownloader::keepOnDisk(const std::string& url, const std::string& picture) {
    if (!decodes(picture)) {
        vexa::VXLog("sarvo: the picture given for %s is not an image; not kept", url.c_str());
        return false;
    }
    const std::string path = diskPath(url);
    if (path.empty()) return false;
    return writeKept(url, folder(), path, picture);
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
