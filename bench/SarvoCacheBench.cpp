// What the ad client's caches cost the frame that first uses them, with 50 replies of 4 MB in the
// request cache and 50 pictures kept on disk: the cache folder's check at first use, a look-up of
// every reply (as a request with the cache on makes before it goes out) and the picture prefetch
// walk that finds every picture held. Answering one request from a 4 MB entry is measured apart:
// that answer is the entry's body, read before the request's start returns.
// The files are written through the client itself (replies stored, pictures downloaded from a
// local server), so the program measures whichever format the client it is built with keeps.
// BM_BannerShownThreeTimes (run it alone, --benchmark_filter=Banner, for its memory figure)
// shows the banner over 25 pictures of 4096² downloaded from a local server, three times, each
// time until its pictures are drawn and once more after an advance, on a headless director; it
// reports the longest frame and the process's peak resident memory.
// BM_BannerAndIntercut/SIDE (run each alone, --benchmark_filter=Intercut/4096 and
// --benchmark_filter=Intercut/1) shows the banner and the intercut over the same ten
// progressive JPEGs of SIDE² three times, each until its pictures are drawn and once more after
// an advance; it reports the longest frame and the peak resident memory of the shows.
#include <benchmark/benchmark.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "ADView/ADAutoPlayView.h"
#include "ADView/ADAutoPlayViewCell.h"
#include "ADView/SarvoBannerView.h"
#include "ADView/SarvoPartScreen.h"
#include "BenchSupport.h"
#include "ResFileBytes.h"
#include "SarvoAdSDK.h"
#include "SarvoNetwork/SarvoImageDownloader.h"
#include "SarvoNetwork/SarvoRequestDataCache.h"
#include "SarvoNetwork/SarvoResponseObject.h"
#include "Tools/SarvoJSON.h"
#include "Tools/SarvoMainQueue.h"
#include "UI/SarvoImageView.h"
#include "UI/SarvoModalPresenter.h"
#include "platform/linux/VXLaunchOptions.h"
#include "vexa.h"

using namespace vexa;

namespace {

const int kEntries = 50;
const size_t kEntryBytes = 4 * 1024 * 1024 - 64;  // under the transport's 4 MB limit
const int kPictures = 50;
const int kPictureSide = 512;

// Answers every request on 127.0.0.1 with one picture, one connection per request.
class PictureServer {
public:
    explicit PictureServer(std::string picture, std::string type = "image/png")
        : m_png(std::move(picture)), m_type(std::move(type)) {
        setenv("no_proxy", "127.0.0.1", 1);
        m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof addr;
        if (bind(m_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(m_listen, 16) != 0 ||
            getsockname(m_listen, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
            std::perror("picture server");
            std::exit(1);
        }
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~PictureServer() {
        m_stop = true;
        shutdown(m_listen, SHUT_RDWR);
        m_thread.join();
        close(m_listen);
    }
    std::string url(int i) const {
        return "http://127.0.0.1:" + std::to_string(m_port) + "/ad" + std::to_string(i) + ".png";
    }

private:
    void serve() {
        while (!m_stop) {
            const int fd = accept(m_listen, nullptr, nullptr);
            if (fd < 0) continue;
            std::string request;
            char buf[4096];
            while (request.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = recv(fd, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, static_cast<size_t>(n));
            }
            const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: " + m_type + "\r\nContent-Length: " +
                                      std::to_string(m_png.size()) + "\r\nConnection: close\r\n\r\n" + m_png;
            for (size_t sent = 0; sent < reply.size();) {
                const ssize_t n = send(fd, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
            close(fd);
        }
    }

    std::string m_png;
    std::string m_type;
    int m_listen = -1;
    unsigned short m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A photo-like picture: smooth gradients with some noise, as ad pictures are.
std::string adPicture() {
    std::vector<unsigned char> rgba(static_cast<size_t>(kPictureSide) * kPictureSide * 4);
    unsigned noise = 12345;
    for (int y = 0; y < kPictureSide; ++y) {
        for (int x = 0; x < kPictureSide; ++x) {
            noise = noise * 1103515245u + 12345u;
            unsigned char* p = &rgba[(static_cast<size_t>(y) * kPictureSide + x) * 4];
            p[0] = static_cast<unsigned char>(x / 2 + (noise >> 28));
            p[1] = static_cast<unsigned char>(y / 2 + (noise >> 27 & 7));
            p[2] = static_cast<unsigned char>((x + y) / 4);
            p[3] = 255;
        }
    }
    return bench::encodePng(kPictureSide, kPictureSide, rgba.data());
}

// A 4 MB reply: half of them as the ad client keeps its replies (scrambled text, bytes), half
// as a request decoding JSON keeps them.
SarvoResponseObject reply(int i) {
    SarvoResponseObject value;
    if (i % 2) {
        value.kind = SarvoResponseObject::kJSON;
        std::string json = "{\"state\":\"success\",\"data\":[";
        while (json.size() < kEntryBytes - 200) {
            json += "{\"ad_id\":" + std::to_string(json.size()) +
                    ",\"layout_type\":1,\"picture_url\":\"http://127.0.0.1/ad.png\"},";
        }
        json += "{}]}";
        value.bytes = json;
    } else {
        value.kind = SarvoResponseObject::kBytes;
        value.bytes.assign(kEntryBytes, 'Q');
        for (size_t k = 0; k < value.bytes.size(); k += 7) value.bytes[k] = static_cast<char>('A' + k % 26);
    }
    return value;
}

std::string key(int i) { return "method_1_host__url:/ga.php?entry=" + std::to_string(i); }

struct Fixture {
    Fixture() {
        setenv("no_proxy", "127.0.0.1", 1);
        const std::string folder = bench::makeTempFolder();
        VXLaunchOptions::shared().dataDir = folder;
        VXLaunchOptions::shared().cacheDir = folder + "caches/";
        cacheFolder = folder + "caches/SarvoNetwork";
        SarvoRequestDataCache* cache = SarvoRequestDataCache::sharedInstance();
        cache->setCacheBasePath(cacheFolder);
        for (int i = 0; i < kEntries; ++i) cache->setObject(reply(i), key(i));

        SarvoImageDownloader* downloader = SarvoImageDownloader::sharedInstance();
        int done = 0, failed = 0;
        for (int i = 0; i < kPictures; ++i) {
            urls.push_back(server.url(i));
            downloader->downloadImage(urls.back(), [&](const SarvoImageDownloader::Picture& picture, const SarvoError*,
                                                       const std::string&) {
                ++done;
                if (!picture) ++failed;
            });
        }
        while (done < kPictures) {
            SarvoMainQueue::sharedInstance()->drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (failed) {
            std::fprintf(stderr, "%d of %d pictures were not kept\n", failed, kPictures);
            std::exit(1);
        }
    }

    PictureServer server{adPicture()};
    std::string cacheFolder;
    std::vector<std::string> urls;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void folderCheck() { SarvoRequestDataCache::sharedInstance()->setCacheBasePath(fixture().cacheFolder); }

void lookUps() {
    SarvoRequestDataCache* cache = SarvoRequestDataCache::sharedInstance();
    for (int i = 0; i < kEntries; ++i) {
        if (!cache->containsObjectForKey(key(i))) std::abort();
    }
}

void pictureWalk() {
    SarvoImageDownloader* downloader = SarvoImageDownloader::sharedInstance();
    downloader->clearMemory();  // a new process: nothing in memory yet
    for (const std::string& url : fixture().urls) {
        if (!downloader->isImageCached(url)) std::abort();
    }
}

void BM_FirstFrame(benchmark::State& state) {
    fixture();
    for (auto _ : state) {
        folderCheck();
        lookUps();
        pictureWalk();
    }
}
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FolderCheck(benchmark::State& state) {
    fixture();
    for (auto _ : state) folderCheck();
}
BENCHMARK(BM_FolderCheck)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FiftyLookUps(benchmark::State& state) {
    fixture();
    for (auto _ : state) lookUps();
}
BENCHMARK(BM_FiftyLookUps)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FiftyPicturesHeld(benchmark::State& state) {
    fixture();
    for (auto _ : state) pictureWalk();
}
BENCHMARK(BM_FiftyPicturesHeld)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_AnswerFromTwoEntries(benchmark::State& state) {
    fixture();
    SarvoRequestDataCache* cache = SarvoRequestDataCache::sharedInstance();
    for (auto _ : state) {
        for (int i = 0; i < 2; ++i) {  // one of each kind
            SarvoResponseObject value;
            if (!cache->objectForKey(key(i), &value)) std::abort();
            benchmark::DoNotOptimize(value.bytes.data());
        }
    }
}
BENCHMARK(BM_AnswerFromTwoEntries)->Unit(benchmark::kMillisecond)->Iterations(5);


// The banner's bench: a director drawing on the program's headless surface.
class BenchView : public VXEGLViewProtocol {
public:
    void end() override { delete this; }
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override { bench::surface()->swapBuffers(); }
    void setIMEKeyboardState(bool) override {}
};

std::string squarePicture(int side) {
    std::vector<unsigned char> rgba(static_cast<size_t>(side) * side * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 230;
        rgba[i + 1] = 120;
        rgba[i + 2] = 20;
        rgba[i + 3] = 255;
    }
    return bench::encodePng(side, side, rgba.data());
}

// A figure of /proc/self/status in kB, by its line's format ("VmRSS: %ld kB"); 0 when not read.
long statusKb(const char* format) {
    long kb = 0;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) std::sscanf(line, format, &kb);
        std::fclose(status);
    }
    return kb;
}

long residentKb() { return statusKb("VmRSS: %ld kB"); }

bool carouselPicturesShown(ADAutoPlayView* shown) {
    if (!shown || !shown->isRunning()) return false;
    VXObject* child;
    VXARRAY_FOREACH(shown->mCollectionView->getChildren(), child) {
        if (auto* cell = dynamic_cast<ADAutoPlayViewCell*>(child)) {
            if (cell->showImageView->isLoadingPicture() || !cell->showImageView->getTexture()) return false;
        }
    }
    return true;
}

bool bannerPicturesShown() { return carouselPicturesShown(SarvoBannerView::sharedInstance()->mBannerView); }

// A director on the program's headless surface, with its data in a new folder and the ad
// client's main queue on it, running an empty scene.
VXDirector* startDirector() {
    const std::string folder = bench::makeTempFolder();
    VXLaunchOptions::shared().dataDir = folder;
    VXLaunchOptions::shared().cacheDir = folder + "caches/";
    VXDirector* director = VXDirector::sharedDirector();
    BenchView* view = new BenchView();
    view->setFrameSize(800, 480);
    director->setOpenGLView(view);
    view->setDesignResolutionSize(800, 480, kResolutionExactFit);
    SarvoMainQueue::sharedInstance()->attachToDirector();
    director->runWithScene(VXScene::create());
    return director;
}

// `count` ads whose pictures `server` gives from its picture `first` on, kept as the prefetch
// keeps them: downloaded one after the other onto the disk. Their list as the client stores it;
// `fields` join every ad.
std::string keptAds(const PictureServer& server, int count, int first, const std::string& fields) {
    SarvoImageDownloader* downloader = SarvoImageDownloader::sharedInstance();
    std::string ads;
    for (int i = 0; i < count; ++i) {
        const std::string url = server.url(first + i);
        ads += std::string(i ? "," : "[") + "{\"ad_id\":" + std::to_string(i + 1) + fields + ",\"picture_url\":\"" +
               url + "\"}";
        bool done = false;
        downloader->downloadImage(url, [&](const SarvoImageDownloader::Picture&, const SarvoError*, const std::string&) {
            done = true;
        });
        while (!done) {
            SarvoMainQueue::sharedInstance()->drain();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    downloader->clearMemory();
    return ads + "]";
}

// The director's frames as the ad benchmarks time them: the longest, in wall time and in this
// thread's CPU time, and the resident memory's peak.
class FrameTimes {
public:
    explicit FrameTimes(VXDirector* director) : m_director(director) {}

    // The director's first frames, then the mark the figures count from.
    void settle() {
        for (int f = 0; f < 10; ++f) frame();
        longest = longestCpu = 0;
        beforeKb = residentKb();
        m_peakKb = beforeKb;
        // The peak from here on: the set-up's downloads decode every picture once to check it.
        if (FILE* clear = std::fopen("/proc/self/clear_refs", "w")) {
            std::fputs("5", clear);
            std::fclose(clear);
        }
    }

    void frame() {
        const auto start = std::chrono::steady_clock::now();
        const double startCpu = cpuMs();
        m_director->mainLoop();
        longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        longestCpu = std::max(longestCpu, cpuMs() - startCpu);
        m_peakKb = std::max(m_peakKb, residentKb());
        std::this_thread::sleep_for(std::chrono::milliseconds(4));  // the rest of a frame, for the decoder
    }

    // Frames until `shown` holds, for `most` at the most.
    template <typename Shown>
    void until(Shown shown, std::chrono::seconds most) {
        const auto end = std::chrono::steady_clock::now() + most;
        do frame();
        while (!shown() && std::chrono::steady_clock::now() < end);
    }

    // The most memory resident since the mark, as a frame saw it or as the system kept it.
    long peakKb() const { return std::max(m_peakKb, statusKb("VmHWM: %ld kB")); }

    double longest = 0, longestCpu = 0;
    long beforeKb = 0;

private:
    static double cpuMs() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
    }

    VXDirector* m_director;
    long m_peakKb = 0;
};

void BM_BannerShownThreeTimes(benchmark::State& state) {
    const int kBannerAds = 25, kSide = 4096;
    if (!bench::surface()) {
        state.SkipWithError("no GL");
        return;
    }
    FrameTimes times(startDirector());
    PictureServer server{squarePicture(kSide)};
    SarvoJSON::store(SarvoAdSDK::kBannerDataKey, keptAds(server, kBannerAds, 1000, ",\"layout_type\":1"));

    auto untilShown = [&] { times.until(bannerPicturesShown, std::chrono::seconds(30)); };
    times.settle();
    double firstShowLongest = 0, firstShowLongestCpu = 0;
    for (auto _ : state) {
        for (int show = 0; show < 3; ++show) {
            SarvoAdSDK::displayBannerAD(nullptr, 0, 0);
            times.frame();
            untilShown();
            SarvoBannerView::sharedInstance()->mBannerView->autoPlayAD();
            for (int f = 0; f < 30; ++f) times.frame();
            untilShown();
            if (show == 0) {
                // The first show also draws the close button's picture and meets new shaders.
                firstShowLongest = times.longest;
                firstShowLongestCpu = times.longestCpu;
                times.longest = times.longestCpu = 0;
            }
        }
    }
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const long peakKb = times.peakKb();
    state.counters["first_show_longest_frame_ms"] = firstShowLongest;
    state.counters["first_show_longest_frame_cpu_ms"] = firstShowLongestCpu;
    state.counters["later_longest_frame_ms"] = times.longest;
    state.counters["later_longest_frame_cpu_ms"] = times.longestCpu;
    state.counters["rss_before_MB"] = times.beforeKb / 1024.0;
    state.counters["peak_rss_MB"] = peakKb / 1024.0;
    state.counters["peak_rss_with_setup_MB"] = usage.ru_maxrss / 1024.0;
    if (const char* shot = std::getenv("SARVO_BANNER_SHOT")) {
        std::vector<unsigned char> rgba(800 * 480 * 4), flipped(rgba.size());
        glReadPixels(0, 0, 800, 480, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        for (int y = 0; y < 480; ++y) std::copy_n(&rgba[(479 - y) * 800 * 4], 800 * 4, &flipped[y * 800 * 4]);
        bench::writeFile(shot, bench::encodePng(800, 480, flipped.data()));
    }
}
BENCHMARK(BM_BannerShownThreeTimes)->Unit(benchmark::kMillisecond)->Iterations(1);

// A photo-like progressive JPEG of side², made a row at a time: gradients with some noise.
std::string progressivePhoto(int side) {
    unsigned noise = 12345;
    return resgen::encodeJpegRows(side, side, 75, resgen::JpegScans::kProgressive, [&](int y, unsigned char* row) {
        for (int x = 0; x < side; ++x) {
            noise = noise * 1103515245u + 12345u;
            row[x * 3] = static_cast<unsigned char>(x * 255 / side + (noise >> 29));
            row[x * 3 + 1] = static_cast<unsigned char>(y * 255 / side + (noise >> 26 & 7));
            row[x * 3 + 2] = static_cast<unsigned char>((x + y) * 127 / side);
        }
    });
}

void BM_BannerAndIntercut(benchmark::State& state) {
    const int kAds = 10, kSide = static_cast<int>(state.range(0));
    if (!bench::surface()) {
        state.SkipWithError("no GL");
        return;
    }
    FrameTimes times(startDirector());
    const std::string picture = progressivePhoto(kSide);
    state.counters["picture_KB"] = picture.size() / 1024.0;
    PictureServer server{picture, "image/jpeg"};
    const std::string ads = keptAds(server, kAds, 2000, "");
    SarvoJSON::store(SarvoAdSDK::kBannerDataKey, ads);
    SarvoJSON::store(SarvoAdSDK::kInterCutDataKey, ads);

    auto intercut = [] { return dynamic_cast<ADAutoPlayView*>(SarvoModalPresenter::sharedInstance()->getContent()); };
    auto untilShown = [&] {
        times.until([&] { return bannerPicturesShown() && carouselPicturesShown(intercut()); }, std::chrono::seconds(60));
    };
    times.settle();
    const unsigned long decodedBefore = SarvoImageDownloader::texturesDecoded();
    for (auto _ : state) {
        for (int show = 0; show < 3; ++show) {
            SarvoAdSDK::displayBannerAD(nullptr, 0, 0);
            SarvoAdSDK::displayInterCutAd(nullptr);
            times.frame();
            untilShown();
            SarvoBannerView::sharedInstance()->mBannerView->autoPlayAD();
            if (ADAutoPlayView* shown = intercut()) shown->autoPlayAD();
            for (int f = 0; f < 30; ++f) times.frame();
            untilShown();
            SarvoModalPresenter::sharedInstance()->hide(false);
            times.frame();
        }
    }
    const long peakKb = times.peakKb();
    state.counters["pictures_decoded"] = static_cast<double>(SarvoImageDownloader::texturesDecoded() - decodedBefore);
    state.counters["longest_frame_ms"] = times.longest;
    state.counters["longest_frame_cpu_ms"] = times.longestCpu;
    state.counters["rss_before_MB"] = times.beforeKb / 1024.0;
    state.counters["peak_rss_MB"] = peakKb / 1024.0;
}
BENCHMARK(BM_BannerAndIntercut)->Arg(4096)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
