#include "SarvoNetwork/SarvoImageDownloader.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>

#include "SarvoNetwork/SarvoHTTPClient.h"
#include "Tools/SarvoMD5.h"
#include "Tools/SarvoMainQueue.h"
#include "Tools/SarvoURLOpener.h"
#include "platform/VXCommon.h"
#include "platform/VXImage.h"
#include "platform/linux/VXAtomicFile.h"
#include "platform/linux/VXPreferencesStore.h"
#include "textures/VXTexture2D.h"

namespace {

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
    std::string caches = vexa::VXPreferencesStore::cachesFolder();
    if (caches.empty()) caches = "/tmp";
    return caches + "/SarvoImageCache";
}

std::string SarvoImageDownloader::diskPath(const std::string& url) const {
    return folder() + "/" + SarvoMD5::hexDigest(url);
}

bool SarvoImageDownloader::isImageCached(const std::string& url) { return cachedImage(url) != nullptr; }

SarvoImageDownloader::Picture SarvoImageDownloader::cachedImage(const std::string& url) {
    auto it = m_memory.find(url);
    if (it != m_memory.end()) return it->second;
    const std::string path = diskPath(url);
    std::string bytes;
    if (!vexa::vxReadWholeFile(path, &bytes)) return nullptr;
    // A file cut short (a full disk, an older build's write) or damaged is no picture: it goes,
    // and the picture is fetched again.
    if (!decodes(bytes)) {
        vexa::VXLog("sarvo: the kept picture of %s is damaged; it will be fetched again", url.c_str());
        std::remove(path.c_str());
        return nullptr;
    }
    auto picture = std::make_shared<const std::string>(std::move(bytes));
    remember(url, picture);
    return picture;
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
            if (!path.empty()) {
                ::mkdir(dir.c_str(), 0755);
                if (!vexa::vxWriteFileAtomically(path, (*picture)->data(), (*picture)->size())) {
                    vexa::VXLog("sarvo: cannot keep the picture of %s on disk", url.c_str());
                }
            }
            return true;
        });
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
