#include "SarvoNetwork/SarvoImageDownloader.h"

#include <dirent.h>
#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>

#include <csetjmp>
#include <cstring>

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <ctime>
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
#include "platform/linux/VXPreferencesStore.h"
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

void SarvoImageDownloader::scaledSize(unsigned width, unsigned height, unsigned wide, unsigned high, TextureFit fit,
                                      unsigned* outWide, unsigned* outHigh, unsigned crop[4]) {
    wide = std::max(1u, std::min(wide, kLargestBox));
    high = std::max(1u, std::min(high, kLargestBox));
    crop[0] = crop[1] = 0;
    crop[2] = width;
    crop[3] = height;
    *outWide = width;
    *outHigh = height;
    if (width == 0 || height == 0 || (width <= wide && height <= high)) return;
    const double sx = static_cast<double>(wide) / width, sy = static_cast<double>(high) / height;
    auto round = [](double v) { return static_cast<unsigned>(std::max(1.0, std::floor(v + 0.5))); };
    if (fit == kStretch) {
        *outWide = std::min(width, wide);
        *outHigh = std::min(height, high);
    } else if (fit == kFitInside) {
        const double s = std::min(sx, sy);
        *outWide = std::min(width, round(width * s));
        *outHigh = std::min(height, round(height * s));
    } else {
        // Only the middle part that covers the box is drawn: keep that, at the box's size.
        const double s = std::max(sx, sy);
        crop[2] = std::min(width, round(wide / s));
        crop[3] = std::min(height, round(high / s));
        crop[0] = (width - crop[2]) / 2;
        crop[1] = (height - crop[3]) / 2;
        const double k = std::min(1.0, s);
        *outWide = std::min(crop[2], round(crop[2] * k));
        *outHigh = std::min(crop[3], round(crop[3] * k));
    }
}

namespace {

// Averages the rows of a picture, given one after the other from the top, down to the output
// size: a box filter over the part `crop`, so the whole picture never has to be held at once.
// The output is only ever smaller than the part, so each output pixel takes a box of at least
// one source pixel, and the boxes tile the part.
struct BoxScaler {
    BoxScaler(unsigned width, const unsigned part[4], unsigned wide, unsigned high, bool premultiplied)
        : crop{part[0], part[1], part[2], part[3]}, outWide(wide), outHigh(high), premultiplied(premultiplied),
          x0(wide + 1), sums(size_t(wide) * 4), out(size_t(wide) * high * 4) {
        (void)width;
        for (unsigned x = 0; x <= wide; ++x) x0[x] = crop[0] + static_cast<unsigned>(uint64_t(x) * crop[2] / wide);
    }
    unsigned rowEnd(unsigned oy) const { return crop[1] + static_cast<unsigned>(uint64_t(oy + 1) * crop[3] / outHigh); }
    /** True once every output row is made (the rest of the picture is not needed). */
    bool done() const { return outRow >= outHigh; }
    void addRow(unsigned y, const unsigned char* rgba) {
        if (done() || y < crop[1] || y >= crop[1] + crop[3]) return;
        for (unsigned x = 0; x < outWide; ++x) {
            uint64_t* sum = &sums[size_t(x) * 4];
            for (unsigned sx = x0[x]; sx < x0[x + 1]; ++sx) {
                const unsigned char* p = rgba + size_t(sx) * 4;
                sum[0] += p[0];
                sum[1] += p[1];
                sum[2] += p[2];
                sum[3] += p[3];
            }
        }
        ++rowsIn;
        if (y + 1 < rowEnd(outRow)) return;
        for (unsigned x = 0; x < outWide; ++x) {
            const uint64_t count = uint64_t(rowsIn) * (x0[x + 1] - x0[x]);
            uint64_t* sum = &sums[size_t(x) * 4];
            unsigned char* p = &out[(size_t(outRow) * outWide + x) * 4];
            const unsigned a = static_cast<unsigned>((sum[3] + count / 2) / count);
            for (int c = 0; c < 3; ++c) {
                unsigned v = static_cast<unsigned>((sum[c] + count / 2) / count);
                // The texture is made from straight alpha: undo a premultiplied decode.
                if (premultiplied && a > 0 && a < 255) v = std::min(255u, (v * 255 + a / 2) / a);
                p[c] = static_cast<unsigned char>(v);
            }
            p[3] = static_cast<unsigned char>(a);
            sum[0] = sum[1] = sum[2] = sum[3] = 0;
        }
        rowsIn = 0;
        ++outRow;
    }
    /** The output as an image (straight alpha), or null. */
    vexa::VXImage* image() {
        vexa::VXImage* made = new vexa::VXImage();
        if (!done() || !made->_initWithRawData(out.data(), static_cast<long>(out.size()), static_cast<int>(outWide),
                                                static_cast<int>(outHigh), 8, false)) {
            made->release();
            return nullptr;
        }
        return made;
    }

    const unsigned crop[4];
    const unsigned outWide, outHigh;
    const bool premultiplied;
    std::vector<unsigned> x0;
    std::vector<uint64_t> sums;
    std::vector<unsigned char> out;
    unsigned outRow = 0, rowsIn = 0;
};

struct PngSource {
    const unsigned char* data;
    size_t size, offset;
};

void pngRead(png_structp png, png_bytep out, png_size_t length) {
    PngSource* src = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > src->size - src->offset) png_error(png, "cut off");
    std::memcpy(out, src->data + src->offset, length);
    src->offset += length;
}

void pngWarning(png_structp, png_const_charp) {}

/** A PNG decoded a row at a time straight into its scaled size; `*handled` false (and null)
 *  for what is no PNG or is interlaced (whose rows do not come in order), which the caller
 *  decodes whole instead. */
vexa::VXImage* scaledPng(const std::string& bytes, unsigned wide, unsigned high, SarvoImageDownloader::TextureFit fit,
                         bool* handled) {
    *handled = false;
    if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0) return nullptr;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, pngWarning);
    if (!png) return nullptr;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return nullptr;
    }
    PngSource src{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0};
    std::vector<unsigned char> row;
    std::unique_ptr<BoxScaler> scaler;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        *handled = true;
        return nullptr;
    }
    png_set_read_fn(png, &src, pngRead);
    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colour = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    if (interlace != PNG_INTERLACE_NONE) {
        png_destroy_read_struct(&png, &info, nullptr);
        return nullptr;
    }
    *handled = true;
    if (!vexa::vxImageSizeAllowed(width, height)) png_error(png, "size");
    const bool transparentColour = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    const bool alpha = (colour & PNG_COLOR_MASK_ALPHA) != 0 || transparentColour;
    if (colour == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (transparentColour) png_set_tRNS_to_alpha(png);
    if (depth == 16) png_set_strip_16(png);
    if ((colour & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    if (!alpha) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) png_error(png, "layout");
    unsigned outWide = 0, outHigh = 0, crop[4];
    SarvoImageDownloader::scaledSize(width, height, wide, high, fit, &outWide, &outHigh, crop);
    scaler.reset(new BoxScaler(width, crop, outWide, outHigh, false));
    row.resize(static_cast<size_t>(width) * 4);
    for (png_uint_32 y = 0; y < height && !scaler->done(); ++y) {
        png_read_row(png, row.data(), nullptr);
        scaler->addRow(y, row.data());
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return scaler->image();
}

/** The picture decoded whole, then scaled down for the box; null when it does not decode. */
vexa::VXImage* scaledWhole(const std::string& bytes, unsigned wide, unsigned high, SarvoImageDownloader::TextureFit fit) {
    vexa::VXImage* image = new vexa::VXImage();
    if (!image->initWithImageData(bytes.data(), static_cast<long>(bytes.size()))) {
        image->release();
        return nullptr;
    }
    unsigned outWide = 0, outHigh = 0, crop[4];
    SarvoImageDownloader::scaledSize(image->getWidth(), image->getHeight(), wide, high, fit, &outWide, &outHigh, crop);
    if (outWide == image->getWidth() && outHigh == image->getHeight()) return image;
    BoxScaler scaler(image->getWidth(), crop, outWide, outHigh, image->isPremultipliedAlpha());
    const unsigned char* pixels = image->getData();
    for (unsigned y = 0; y < image->getHeight() && !scaler.done(); ++y) {
        scaler.addRow(y, pixels + size_t(y) * image->getWidth() * 4);
    }
    image->release();
    return scaler.image();
}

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
    std::lock_guard<std::mutex> lock(m_workMutex);
    if (!m_workerStarted) {
        m_workerStarted = true;
        std::thread([this] { decodeLoop(); }).detach();
    }
    m_toDecode.push_back(job);
    m_workReady.notify_one();
}

void SarvoImageDownloader::decodeLoop() {
    for (;;) {
        std::shared_ptr<TextureJob> job;
        {
            std::unique_lock<std::mutex> lock(m_workMutex);
            m_workReady.wait(lock, [this] { return !m_toDecode.empty(); });
            job = std::move(m_toDecode.front());
            m_toDecode.pop_front();
        }
        if (!job->abandoned) {
            // A PNG never needs its whole picture in memory; other formats are decoded whole.
            bool handled = false;
            vexa::VXImage* image = scaledPng(*job->bytes, job->wide, job->high, job->fit, &handled);
            if (!handled) image = scaledWhole(*job->bytes, job->wide, job->high, job->fit);
            if (image) {
                ++s_decoded;
            } else {
                vexa::VXLog("sarvo: the picture of %s does not decode", job->url.c_str());
            }
            job->image = image;
        }
        job->bytes.reset();
        std::lock_guard<std::mutex> lock(m_workMutex);
        m_decoded.push_back(std::move(job));
        if (!m_uploadPosted) {
            m_uploadPosted = true;
            SarvoMainQueue::sharedInstance()->post([this] { uploadNext(); });
        }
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
