// The game's requests against a server that misbehaves in every way the test server knows, as the
// game makes them: the launch and level reports, the redeem exchange, the ad client's start (its
// list and the picture prefetch) and the offer wall. Frames are stepped on the engine's clock
// while the requests are pending. For every misbehaviour: nothing crashes, no frame waits for a
// server, no frame does work that grows with a reply (counted as what it asks the heap for, which
// a busy machine does not change), nothing is credited or stored, no huge reply is read whole,
// the request cache keeps no damaged entry, and the same requests then succeed against a server
// that answers well.
#include <gtest/gtest.h>
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "../game_app/FakePlatform.h"
#include "../game_app/GameAppSupport.h"
#include "../sarvo/SarvoViewSupport.h"
#include "Public/AdBridge.h"
#include "Public/HttpClient.h"
#include "Public/SarvoBridge.h"
#include "Public/StatUtils.h"
#include "Public/WebViewController.h"
#include "SarvoAdSDK.h"
#include "UI/SarvoActivityIndicator.h"
#include "UI/SarvoButton.h"
#include "UI/SarvoOverlay.h"
#include "VXFileBytes.h"
#include "VXFrameProbe.h"
#include "WallOffer/WallOfferViewController.h"

using namespace sarvotest;
using namespace vexa;
using vexa::testkit::TestHttpServer;

namespace {

using Clock = std::chrono::steady_clock;

// What a busy machine adds to a frame is not the game's: the software renderer draws on the
// frame's own thread (its work is timed as the frame's, not as waits on helper threads that may
// be starved), and the saved state lives in a memory-backed folder where there is one (a busy
// disk's flushes are not timed).
const bool kQuietMachine = setenv("LP_NUM_THREADS", "0", 1) == 0 &&
                           (access("/dev/shm", W_OK) != 0 || setenv("TMPDIR", "/dev/shm", 1) == 0);

class Counter : public VXObject {
public:
    void hit() { ++hits; }
    int hits = 0;
};

struct Case {
    const char* name;
    TestHttpServer::Mode mode;
    // A reply of its own instead of the good one, for misbehaviour within a well-formed answer.
    std::function<HttpReply(const HttpRequest&)> reply;
    // Whether a request with the reply cache on goes along. The cache is read and written on the
    // main thread by design, so a large reply that is fit to keep is left out of the timing.
    bool cached = true;
};

// Well-formed answers that are still wrong: text that unscrambles to nothing, and a valid but
// large reply (2.5 MB, under the limit) that a frame would feel if it unscrambled, parsed or
// copied it.
HttpReply junk(const HttpRequest&) {
    HttpReply reply;
    reply.body = "<html>\x01\xff not what was asked</html>";
    return reply;
}

const size_t kLargePad = 2500000;
const size_t kFrameHeapBudget = 1024 * 1024;

HttpReply large(const HttpRequest& r) {
    static const std::string json =
        "{\"state\":\"refused\",\"status\":\"0\",\"pad\":\"" + std::string(kLargePad, 'p') + "\"}";
    if (r.path.compare(0, 12, "/randNum.php") != 0) return scrambledReply(json);
    HttpReply plain;
    plain.body = json;
    return plain;
}

const Case kCases[] = {
    {"refuse", TestHttpServer::kRefuse, nullptr},
    {"silent", TestHttpServer::kSilent, nullptr},
    {"trickle", TestHttpServer::kTrickle, nullptr},
    {"garbage", TestHttpServer::kGarbage, nullptr},
    {"truncated", TestHttpServer::kTruncated, nullptr},
    {"huge", TestHttpServer::kHugeBody, nullptr},
    {"huge_unsized", TestHttpServer::kHugeStream, nullptr},
    {"status_500", TestHttpServer::kServerError, nullptr},
    {"status_404", TestHttpServer::kNotFound, nullptr},
    {"redirect", TestHttpServer::kRedirect, nullptr},
    {"closed_mid_headers", TestHttpServer::kCloseMidHeaders, nullptr},
    {"junk", TestHttpServer::kAnswer, junk},
    {"large", TestHttpServer::kAnswer, large, false},
};

HttpReply picture(const HttpRequest&) {
    std::string rgba;
    for (int i = 0; i < 4; ++i) rgba += std::string{'\xff', 0, 0, '\xff'};
    HttpReply reply;
    reply.contentType = "image/png";
    reply.body = vexa::testkit::encodePng(2, 2, rgba);
    return reply;
}

class BadNetworkTest : public SarvoViewTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        SarvoViewTest::SetUp();
        tambertest::resetGameTables();
        counter = new Counter();
        StatUtils::setServerAddress(server.address());
        giveUpAfter(kPatientTimeout, kPatientTimeout);
        SarvoImageDownloader::sharedInstance()->clearDisk();
        server.setHandler([this](const HttpRequest& r) { return good(r); });
        pictures.setHandler(picture);
        // The offer wall is up before anything is timed: its Refresh sends its request again. It
        // is not drawn: drawing a whole screen in software on a busy machine can take the frame's
        // budget by itself, and what it draws does not depend on the network.
        showAd(kAdOfferWall);
        ASSERT_TRUE(framesUntil([&] { return idle(); }));
        ASSERT_EQ(wallScreen()->tableViewNumberOfRowsInSection(), 1);
        wallScreen()->setVisible(false);
        probe = vexa::testkit::FrameProbe();
    }
    void TearDown() override {
        if (WallOfferViewController* wall = wallScreen()) wall->removeFromParentAndCleanup(true);
        HttpClient::purgeShared();
        StatUtils::setServerAddress("");
        SarvoRequestConfig::sharedInstance()->setRequestTimeout(SarvoRequestConfig::kDefaultRequestTimeout);
        SarvoImageDownloader::sharedInstance()->setTimeout(SarvoImageDownloader::kDefaultTimeout);
        SarvoImageDownloader::sharedInstance()->clearDisk();
        tambertest::resetGameTables();
        counter->release();
        SarvoViewTest::TearDown();
    }

    HttpReply good(const HttpRequest& r) {
        const std::string path = r.path.substr(0, r.path.find('?'));
        HttpReply reply;
        if (path == "/randNum.php") {
            reply.body = R"({"status":"1","code":"0210","note":"ok"})";
        } else if (path == "/ga.php") {
            reply = scrambledReply(R"({"state":"success","data":[{"ad_id":1,"layout_type":1,"picture_url":")" +
                                   pictures.base() + R"(/a.png"},{"ad_id":2,"layout_type":2,"picture_url":")" +
                                   pictures.base() + R"(/b.png"}]})");
        } else if (path == "/gwa.php") {
            reply = scrambledReply(R"({"WallList":{"PointList":[{"ad_id":"7","ad_subject":"Seven","totalpoint":9}]}})");
        }
        return reply;
    }

    /** Seconds after which the game's requests (reports, redeem, ad list, offer wall) and the
     *  picture downloads give up: kTimeout against a server that misbehaves, kPatientTimeout
     *  against one that answers well (as long as it may need on a busy machine). */
    void giveUpAfter(double game, double pictures) {
        HttpClient::shared()->setTimeout(game);
        SarvoRequestConfig::sharedInstance()->setRequestTimeout(game);
        SarvoImageDownloader::sharedInstance()->setTimeout(pictures);
    }

    /** Steps frames 1/60 s apart on the engine's clock until `done` holds (false after
     *  `seconds` of real time, a bound for a hang only), each measured by the probe. */
    bool framesUntil(const std::function<bool()>& done, double seconds = 60) {
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (Clock::now() > end) return false;
            // Each frame ends as a swap would end it, with the picture drawn.
            probe.time([this] {
                frame();
                glFinish();
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(15));  // about a display's refresh
        }
        return true;
    }

    WallOfferViewController* wallScreen() {
        VXNode* host = SarvoOverlay::hostFor(nullptr);
        VXObject* child = nullptr;
        VXARRAY_FOREACH(host->getChildren(), child) {
            if (auto* wall = dynamic_cast<WallOfferViewController*>(child)) return wall;
        }
        return nullptr;
    }

    bool idle() {
        WallOfferViewController* wall = wallScreen();
        return HttpClient::shared()->pendingCount() == 0 &&
               SarvoRequestManager::sharedInstance()->runningRequestCount() == 0 && cachedDone &&
               (!wall || !wall->mActivityIndicator->isAnimating()) && !hasKey(SarvoAdSDK::kAdDataKey);
    }

    /** The game's requests, all at once: launch and level reports, the redeem exchange from the
     *  page's link, the ad client's start, the offer wall's Refresh; and a list request with the
     *  reply cache on. */
    void sendEverything(bool withCachedRequest = true) {
        platform.alerts.clear();
        platform.log.clear();
        StatUtils::start(nullptr);
        pass(true, 3, 0);
        Tamber::Tools::getActivitiesPrize(VXCallFunc::create(counter, callfunc_selector(Counter::hit)), nullptr);
        EXPECT_FALSE(WebViewController::shouldStartLoad("objc://openExchangeWindow"));
        platform.press(1, "1234");
        startSarvoAdSDK();
        wallScreen()->refreshItem->sendAction();
        cachedDone = !withCachedRequest;
        if (cachedDone) return;
        std::make_shared<CachedListRequest>()->startRequestWithCompletionBlockWithSuccess(
            [this](const std::shared_ptr<SarvoBaseRequest>&, const SarvoResponseObject&) { cachedDone = true; },
            [this](const std::shared_ptr<SarvoBaseRequest>&, const SarvoError&) { cachedDone = true; });
    }

    /** Every entry in the request cache reads back and unscrambles. */
    void expectNoDamagedEntry(const char* when) {
        const std::string folder = SarvoRequestDataCache::sharedInstance()->cacheBasePath();
        DIR* dir = opendir(folder.c_str());
        ASSERT_TRUE(dir);
        while (dirent* e = readdir(dir)) {
            const std::string name = e->d_name;
            if (name.size() != 32) continue;
            SarvoResponseObject value;
            EXPECT_TRUE(SarvoRequestDataCache::decodeEntry(vexa::testkit::TempDirs::read(folder + "/" + name), &value))
                << when << ": " << name;
            value.unscramble();
            EXPECT_FALSE(value.isDamaged()) << when << ": " << name;
        }
        closedir(dir);
    }

    /** The game's requests against the misbehaving server, then the prefetch against a
     *  misbehaving picture server. */
    void misbehave(const Case& c);
    /** The same requests against servers that answer well. */
    void recover(const Case& c);

    void removeCachedList() {
        const std::string key = CachedListRequest().cacheFileName();
        std::remove(SarvoRequestDataCache::sharedInstance()->pathFromFileName(key).c_str());
    }

    // Long enough that a frame which waited for a server stands out from any stall a busy machine
    // causes (a frame's own page faults and locks on a loaded sanitizer build took up to a quarter
    // of a second), short enough to keep the silent servers' cases quick.
    static constexpr double kTimeout = 2;
    static constexpr double kPatientTimeout = 20;
    tambertest::FakePlatform platform;
    TestHttpServer pictures;
    Counter* counter = nullptr;
    bool cachedDone = true;
    vexa::testkit::FrameProbe probe;
};

}  // namespace

void BadNetworkTest::misbehave(const Case& c) {
    const int hits = counter->hits;
    const std::vector<int> prices = Tamber::Tools::priceNumber;

    // The server misbehaves for every request of the game.
    giveUpAfter(kTimeout, kTimeout);
    removeCachedList();
    server.setMode(c.mode);
    if (c.reply) server.setHandler(c.reply);
    const size_t before = server.count();
    const size_t hugeBefore = server.hugeRepliesEnded();
    sendEverything(c.cached);
    ASSERT_TRUE(framesUntil([&] { return idle(); })) << c.name;
    EXPECT_EQ(counter->hits, hits) << c.name;
    EXPECT_EQ(Tamber::Tools::priceNumber, prices) << c.name;
    ASSERT_FALSE(platform.alerts.empty()) << c.name;
    const std::string outcome = platform.alerts.back().title + "|" + platform.alerts.back().message;
    EXPECT_TRUE(outcome == "提示|连接服务器失败" || outcome == "提示|数据错误" || outcome == "兑换失败|" ||
                outcome == "兑换失败|兑换码无效")
        << c.name << ": " << outcome;
    EXPECT_EQ(platform.log.back(), "progress hidden") << c.name;
    EXPECT_FALSE(hasKey(SarvoAdSDK::kBannerDataKey)) << c.name;
    expectNoDamagedEntry(c.name);
    const auto received = server.requests();
    for (size_t i = before; i < received.size(); ++i) {
        EXPECT_NE(received[i].path.compare(0, 6, "/moved"), 0) << c.name << ": a redirect was followed";
    }
    if (c.mode == TestHttpServer::kHugeBody || c.mode == TestHttpServer::kHugeStream) {
        ASSERT_TRUE(framesUntil([&] { return server.hugeRepliesEnded() - hugeBefore == received.size() - before; }));
        EXPECT_LT(server.hugeBytesSent(), TestHttpServer::unreadBound(c.mode))
            << c.name << ": a huge reply was read whole";
    }

    // The ad server answers well, the picture server misbehaves for the prefetch.
    giveUpAfter(kPatientTimeout, kTimeout);
    server.setMode(TestHttpServer::kAnswer);
    server.setHandler([this](const HttpRequest& r) { return good(r); });
    pictures.setMode(c.mode);
    if (c.reply) pictures.setHandler(c.reply);
    SarvoImageDownloader::sharedInstance()->clearMemory();
    SarvoImageDownloader::sharedInstance()->clearDisk();
    startSarvoAdSDK();
    ASSERT_TRUE(framesUntil([&] { return hasKey(SarvoAdSDK::kBannerDataKey) && idle(); })) << c.name;
    EXPECT_FALSE(SarvoImageDownloader::sharedInstance()->isImageCached(pictures.base() + "/a.png")) << c.name;
    EXPECT_TRUE(hasKey(SarvoAdSDK::kInterCutDataKey)) << c.name << ": the lists from the reply stay";
}

void BadNetworkTest::recover(const Case& c) {
    giveUpAfter(kPatientTimeout, kPatientTimeout);
    const int hits = counter->hits;
    pictures.setMode(TestHttpServer::kAnswer);
    pictures.setHandler(picture);
    removeCachedList();
    sendEverything();
    ASSERT_TRUE(framesUntil([&] { return idle(); })) << c.name;
    EXPECT_EQ(counter->hits, hits + 1) << c.name;
    EXPECT_EQ(Tamber::Tools::priceNumber, std::vector<int>{10}) << c.name;
    EXPECT_EQ(platform.alerts.back().title, "兑换成功") << c.name;
    EXPECT_TRUE(hasKey(SarvoAdSDK::kBannerDataKey)) << c.name;
    EXPECT_TRUE(SarvoImageDownloader::sharedInstance()->isImageCached(pictures.base() + "/b.png")) << c.name;
    EXPECT_EQ(wallScreen()->tableViewNumberOfRowsInSection(), 1) << c.name;
    EXPECT_TRUE(SarvoRequestDataCache::sharedInstance()->containsObjectForKey(CachedListRequest().cacheFileName()));
    expectNoDamagedEntry(c.name);
}

TEST_P(BadNetworkTest, GameKeepsRunningAndRecovers) {
    const Case& c = GetParam();
    probe = vexa::testkit::FrameProbe();
    misbehave(c);
    if (HasFatalFailure()) return;
    std::printf("%s: while requests were pending, %d frames: the longest %.1f ms (%.1f ms on the wall clock), "
                "the most one asked the heap for on the main thread %zu bytes\n",
                c.name, probe.frames(), probe.longest(), probe.longestWall(), probe.mostAllocated());
    // Counted: a frame draws the scene and takes what the workers made of the replies (a few
    // hundred kilobytes in all). One that unscrambled, parsed or copied a reply of the large case
    // would ask for more than twice the budget.
    EXPECT_LT(probe.mostAllocated(), kFrameHeapBudget) << c.name << ": a frame did work that grows with a reply";
    // Timed, with the margin a sanitizer build on a busy machine needs: a frame that waited for
    // one of these servers would wait out its time-out.
    EXPECT_LT(probe.longest(), kTimeout * 1000 * 3 / 4) << c.name << ": a frame waited for a server";
    // Everything answers well: the same requests succeed.
    recover(c);
}

INSTANTIATE_TEST_SUITE_P(Modes, BadNetworkTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
