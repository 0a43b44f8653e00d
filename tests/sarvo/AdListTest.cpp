// Starting the client: configuration from the reply, the banner and intercut lists in the
// preferences store, the picture prefetch, and replies that are damaged or hostile.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>

#include "SarvoAdSDK.h"
#include "SarvoSupport.h"
#include "VXAllocationMeter.h"
#include "VXFileBytes.h"
#include "platform/linux/VXAtomicFile.h"
#include "support/VXJsonReader.h"

using namespace sarvotest;

namespace {

// Four pixels of the same RGBA bytes, 16 in all, encoded as a 2 × 2 opaque PNG.
std::string png(uint8_t r, uint8_t g, uint8_t b) {
    std::string rgba;
    for (int i = 0; i < 4; ++i) rgba += std::string{char(r), char(g), char(b), char(255)};
    return vexa::testkit::encodePng(2, 2, rgba);
}

// ad_id is written as a quoted string, and "extra" nests an array with a null so a later check can
// see unknown fields kept whole; layout 1 ends in the banner list and 2 in the intercut list.
std::string ad(int id, int layout, const std::string& picture) {
    return "{\"ad_id\":\"" + std::to_string(id) + "\",\"layout_type\":" + std::to_string(layout) + ",\"picture_url\":\"" +
           picture + "\",\"target_url\":\"https://example.com/" + std::to_string(id) + "\",\"extra\":[1,{\"k\":null}]}";
}

// The config member is added only when one is given, so reply({a, b}) is
// {"state":"success","data":[a,b]}.
std::string reply(const std::vector<std::string>& ads, const std::string& config = "") {
    std::string data;
    for (const std::string& a : ads) data += (data.empty() ? "" : ",") + a;
    return "{\"state\":\"success\"" + (config.empty() ? std::string() : ",\"config\":" + config) + ",\"data\":[" + data +
           "]}";
}

// A missing or unreadable list gives an empty vector; the quoted ad_id from ad() still compares to
// plain ints here, read through int32ForKey.
std::vector<int> idsOf(const std::string& json) {
    std::vector<int> ids;
    auto doc = SarvoJSON::parse(json);
    if (!doc || !doc->IsArray()) return ids;
    for (const auto& e : doc->GetArray()) ids.push_back(SarvoJSON::int32ForKey(e, "ad_id"));
    return ids;
}

}  // namespace

class SarvoAdListTest : public SarvoTest {
protected:
    // Each test starts with no pictures on disk, and the server answers /ga.php with the scrambled
    // adReply, any .png whose path lacks "missing" with a red picture, and everything else with
    // 404.
    void SetUp() override {
        SarvoTest::SetUp();
        SarvoImageDownloader::sharedInstance()->clearDisk();
        server.setHandler([this](const HttpRequest& r) {
            HttpReply out;
            if (r.path == "/ga.php") return scrambledReply(adReply);
            // The delay comes before the .png check, so slow.png is still answered with a picture,
            // only 200 ms late.
            if (r.path == "/slow.png") std::this_thread::sleep_for(std::chrono::milliseconds(200));
            if (r.path.size() > 4 && r.path.substr(r.path.size() - 4) == ".png" && r.path.find("missing") == std::string::npos) {
                out.contentType = "image/png";
                out.body = png(255, 0, 0);
            } else {
                out.status = 404;
            }
            return out;
        });
    }
    std::string pic(const std::string& name) { return server.base() + "/" + name; }
    void start() { SarvoAdSDK::initSarvoAdSDKWithAppid("162621430", "", "09671940"); }
    // Settled once every counted /ga.php request has arrived, kAdDataKey is gone, the main queue
    // is empty and no request runs; kAdDataKey is the key the later tests also wait on to see a
    // prefetch end.
    bool settled() {
        return server.requestsFor("/ga.php").size() >= gaRequests && !hasKey(SarvoAdSDK::kAdDataKey) &&
               !SarvoMainQueue::sharedInstance()->hasPending() && SarvoRequestManager::sharedInstance()->runningRequestCount() == 0;
    }
    // The request is counted before the start, so settled waits for this start's reply and not for
    // one an earlier start already had.
    void startAndSettle() {
        ++gaRequests;
        start();
        ASSERT_TRUE(pumpUntil([this] { return settled(); }));
        pumpFor(0.05);
    }
    // Read by the handler on each /ga.php request, so changing it between starts changes the next
    // reply.
    std::string adReply;
    // Every start must raise this first, or settled can hold before the new reply arrives.
    size_t gaRequests = 0;
};

TEST_F(SarvoAdListTest, ConfigurationTakesOnlyValuesInRange) {
    SarvoConfig* config = SarvoConfig::sharedInstance();
    const struct {
        const char* configJson;
        int64_t scroll;
        double bw, bh, iw, ih;
    } cases[] = {
        {R"({"autoScrollTime":3})", 3, 480, 50, 280, 280},
        {R"({"autoScrollTime":119})", 119, 480, 50, 280, 280},
        {R"({"autoScrollTime":2})", 10, 480, 50, 280, 280},
        {R"({"autoScrollTime":120})", 10, 480, 50, 280, 280},
        {R"({"autoScrollTime":"30"})", 30, 480, 50, 280, 280},
        {R"({})", 10, 480, 50, 280, 280},
        {R"({"bannerAdSizeW":300})", 10, 300, 0, 280, 280},
        {R"({"bannerAdSizeW":0,"bannerAdSizeH":90})", 10, 480, 50, 280, 280},
        {R"({"interCutAdSizeW":300,"interCutAdSizeH":0})", 10, 480, 50, 280, 280},
        {R"({"interCutAdSizeW":300,"interCutAdSizeH":200})", 10, 480, 50, 300, 200},
    };
    for (const auto& c : cases) {
        // Defaults are set again before each case, so each outcome comes from its own config
        // alone.
        config->mAutoScrollTime = 10;
        config->mBannerAdSize = {480, 50};
        config->mInterCutAdSize = {280, 280};
        // Cases in order: 3 and 119 are taken while 2 and 120 leave 10; the string "30" is taken;
        // a banner width alone sets the height to 0; a banner width of 0, or an intercut side of
        // 0, leaves the size as it was.
        SarvoAdSDK::processingResponseData(std::string("{\"state\":\"success\",\"config\":") + c.configJson + "}");
        EXPECT_EQ(config->mAutoScrollTime, c.scroll) << c.configJson;
        EXPECT_EQ(config->mBannerAdSize.width, c.bw) << c.configJson;
        EXPECT_EQ(config->mBannerAdSize.height, c.bh) << c.configJson;
        EXPECT_EQ(config->mInterCutAdSize.width, c.iw) << c.configJson;
        EXPECT_EQ(config->mInterCutAdSize.height, c.ih) << c.configJson;
    }
    // A reply whose state is not success changes no setting, even with a config that would be
    // taken.
    SarvoAdSDK::processingResponseData(R"({"state":"fail","config":{"autoScrollTime":5,"bannerAdSizeW":100}})");
    EXPECT_EQ(config->mAutoScrollTime, 10);
    EXPECT_EQ(config->mBannerAdSize.width, 480);
}

// The intercut is held to what the screen leaves inside its presenter's frame (17 points on
// every side), so that the frame's close button is on the screen.
TEST_F(SarvoAdListTest, BannerAndIntercutSizesAreHeldToTheScreenWithALineForAValueOutsideIt) {
    SarvoConfig* config = SarvoConfig::sharedInstance();
    const struct {
        const char* kind;
        const char* w;
        const char* h;
        double bw, bh;
        bool line;
    } cases[] = {
        {"banner", "0", "90", 200, 40, false},  // a width below 1 leaves the size as it was
        {"banner", "-300", "50", 200, 40, false},
        {"banner", "-2147483648", "-2147483648", 200, 40, false},
        {"banner", "300", "50", 300, 50, false},
        {"banner", "480", "320", 480, 320, false},  // the screen itself
        {"banner", "300", "0", 300, 0, false},
        {"banner", "481", "50", 480, 50, true},
        {"banner", "300", "321", 300, 320, true},
        {"banner", "300", "-7", 300, 0, true},
        {"banner", "2147483647", "2147483647", 480, 320, true},
        {"intercut", "300", "0", 200, 40, false},  // both sides below 1 leave it as it was
        {"intercut", "-1", "300", 200, 40, false},
        {"intercut", "446", "286", 446, 286, false},  // the screen less the frame
        {"intercut", "447", "100", 446, 100, true},
        {"intercut", "100", "287", 100, 286, true},
        {"intercut", "1000", "600", 446, 286, true},
        {"intercut", "2147483647", "2147483647", 446, 286, true},
    };
    for (const auto& c : cases) {
        const std::string kind = c.kind;
        // The key prefix builds bannerAdSizeW/H or interCutAdSizeW/H.
        const std::string key = kind == "banner" ? "banner" : "interCut";
        const std::string json = R"({"state":"success","config":{")" + key + R"(AdSizeW":)" + c.w + R"(,")" + key +
                                 R"(AdSizeH":)" + c.h + "}}";
        // The reference lets one loop check whichever size the case names.
        SarvoSize& size = kind == "banner" ? config->mBannerAdSize : config->mInterCutAdSize;
        // 200 × 40 is a value no case would set, so a size left as it was shows as exactly 200 ×
        // 40.
        size = {200, 40};
        testing::internal::CaptureStdout();
        SarvoAdSDK::processingResponseData(json);
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(size.width, c.bw) << json;
        EXPECT_EQ(size.height, c.bh) << json;
        // The line is expected exactly in the cases where a side was held to the screen, such as
        // 481 becoming 480 or -7 becoming 0.
        EXPECT_EQ(log.find("sarvo: the " + kind + " size") != std::string::npos, c.line) << json << "\n" << log;
        // One reply logs at most one line, even when both sides are held.
        EXPECT_LE(std::count(log.begin(), log.end(), '\n'), 1) << log;
    }
}

TEST_F(SarvoAdListTest, StartStoresTheListsAndPrefetchesEveryPictureOnce) {
    // An earlier banner list holding ad 99, which the start is expected to remove.
    SarvoJSON::store(SarvoAdSDK::kBannerDataKey, "[" + ad(99, 1, pic("old.png")) + "]");
    // Ad 4 (layout 3) and ad 5 (no layout_type) go in neither list, yet their pictures are still
    // fetched.
    adReply = reply({ad(1, 1, pic("a.png")), ad(2, 2, pic("b.png")), ad(3, 1, pic("c.png")), ad(4, 3, pic("d.png")),
                     "{\"ad_id\":5,\"picture_url\":\"" + pic("e.png") + "\"}"});
    ++gaRequests;
    start();
    // A start forgets the lists at once: until the reply arrives there is nothing to show.
    EXPECT_FALSE(hasKey(SarvoAdSDK::kBannerDataKey));
    ASSERT_TRUE(pumpUntil([this] { return settled(); }));

    // Each list keeps the reply's order: the banners are 1 then 3.
    EXPECT_EQ(idsOf(stored(SarvoAdSDK::kBannerDataKey)), (std::vector<int>{1, 3}));
    EXPECT_EQ(idsOf(stored(SarvoAdSDK::kInterCutDataKey)), (std::vector<int>{2}));
    // Records are kept whole, unknown fields included.
    auto banners = SarvoJSON::parse(stored(SarvoAdSDK::kBannerDataKey));
    EXPECT_TRUE((*banners)[0]["extra"][1]["k"].IsNull());
    std::vector<std::string> fetched;
    for (const HttpRequest& r : server.requests()) {
        if (r.path != "/ga.php") fetched.push_back(r.path);
    }
    // Each picture is requested once, in the order of the reply.
    EXPECT_EQ(fetched, (std::vector<std::string>{"/a.png", "/b.png", "/c.png", "/d.png", "/e.png"}));
    for (const char* name : {"a.png", "e.png"}) EXPECT_TRUE(SarvoImageDownloader::sharedInstance()->isImageCached(pic(name)));

    // Every picture held: the next start downloads nothing.
    SarvoImageDownloader::sharedInstance()->clearMemory();
    const size_t before = server.count();
    startAndSettle();
    // With memory emptied but the files still on disk, the only new request is the start's own
    // /ga.php.
    EXPECT_EQ(server.count(), before + 1);
    EXPECT_EQ(idsOf(stored(SarvoAdSDK::kBannerDataKey)), (std::vector<int>{1, 3}));
}

TEST_F(SarvoAdListTest, APictureFileCutShortOrDamagedIsFetchedAgain) {
    SarvoImageDownloader* downloader = SarvoImageDownloader::sharedInstance();
    const std::string good = png(255, 0, 0);
    const struct {
        const char* name;
        std::string (*damage)(const std::string& kept, const std::string& picture);
        // Only flipped.png passes a look-up, since its length stays the same; reading it is what
        // shows the damage.
        bool heldByItsHeader;  // damage a look-up cannot see: found when the picture is read
    } cases[] = {
        {"cut.png", [](const std::string& kept, const std::string&) { return kept.substr(0, kept.size() / 2); }, false},
        {"empty.png", [](const std::string&, const std::string&) { return std::string(); }, false},
        {"noise.png", [](const std::string&, const std::string&) { return std::string("GIF89a not really"); }, false},
        {"unchecked.png", [](const std::string&, const std::string& picture) { return picture; }, false},
        {"grown.png", [](const std::string& kept, const std::string&) { return kept + "x"; }, false},
        {"flipped.png",
         [](const std::string& kept, const std::string&) {
             std::string flipped = kept;
             // The lowest bit of the last byte is flipped, so the size stays as it was.
             flipped.back() ^= 1;
             return flipped;
         },
         true},
    };
    std::vector<std::string> ads;
    // The damaged pictures take ids 1 to 6 in case order; whole.png, id 9, is left untouched to
    // compare against.
    for (const auto& c : cases) ads.push_back(ad(static_cast<int>(ads.size()) + 1, 1, pic(c.name)));
    ads.push_back(ad(9, 1, pic("whole.png")));
    adReply = reply(ads);
    startAndSettle();
    for (const auto& c : cases) {
        const std::string path = downloader->diskPath(pic(c.name));
        std::string kept;
        // Each kept file is read from the downloader's disk path, damaged, and written back
        // atomically in its place.
        ASSERT_TRUE(vexa::vxReadWholeFile(path, &kept)) << c.name;
        const std::string damaged = c.damage(kept, good);
        ASSERT_TRUE(vexa::vxWriteFileAtomically(path, damaged.data(), damaged.size()));
    }
    // With memory emptied, every look-up below has to go to the files.
    downloader->clearMemory();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(downloader->isImageCached(pic(c.name)), c.heldByItsHeader);
        // No damaged file yields a picture; for flipped.png this read is what finds the damage,
        // after which the look-up also answers false.
        EXPECT_EQ(downloader->cachedImage(pic(c.name)), nullptr);
        EXPECT_FALSE(downloader->isImageCached(pic(c.name))) << "the damaged file stays";
    }
    EXPECT_TRUE(downloader->isImageCached(pic("whole.png")));

    startAndSettle();
    downloader->clearMemory();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each damaged picture is fetched a second time by the next start, while whole.png, still
        // good, is not.
        EXPECT_EQ(server.requestsFor(std::string("/") + c.name).size(), 2u);
        SarvoImageDownloader::Picture again = downloader->cachedImage(pic(c.name));
        ASSERT_NE(again, nullptr);
        // The picture fetched again equals the server's red PNG.
        EXPECT_EQ(*again, good);
    }
    EXPECT_EQ(server.requestsFor("/whole.png").size(), 1u);
}

TEST_F(SarvoAdListTest, AFailedPictureDropsEveryAdThatUsesIt) {
    adReply = reply({ad(1, 1, pic("missing.png")), ad(2, 1, pic("ok.png")), ad(3, 2, pic("missing.png")),
                     ad(4, 2, "not an address")});
    startAndSettle();
    // The lists from the reply were stored first; the survivors' split replaces the banner list,
    // and the intercut kind, with no survivor, keeps its earlier list.
    EXPECT_EQ(idsOf(stored(SarvoAdSDK::kBannerDataKey)), (std::vector<int>{2}));
    EXPECT_EQ(idsOf(stored(SarvoAdSDK::kInterCutDataKey)), (std::vector<int>{3, 4}));
    // missing.png is requested once, though two ads use it.
    EXPECT_EQ(server.requestsFor("/missing.png").size(), 1u);

    adReply = reply({ad(7, 1, pic("missing.png")), ad(8, 2, pic("missing2.png"))});
    startAndSettle();
    // When every picture fails, the prefetch still ends, and each kind keeps the list stored from
    // the reply: 7 as banner, 8 as intercut.
    EXPECT_FALSE(hasKey(SarvoAdSDK::kAdDataKey));
    EXPECT_EQ(idsOf(stored(SarvoAdSDK::kBannerDataKey)), (std::vector<int>{7}));
    EXPECT_EQ(idsOf(stored(SarvoAdSDK::kInterCutDataKey)), (std::vector<int>{8}));
}

TEST_F(SarvoAdListTest, OnlyIntercutsLeaveNoBannerList) {
    adReply = reply({ad(1, 2, pic("a.png"))});
    startAndSettle();
    // With no banner in the reply, the banner key is absent rather than holding an empty list.
    EXPECT_FALSE(hasKey(SarvoAdSDK::kBannerDataKey));
    EXPECT_TRUE(hasKey(SarvoAdSDK::kInterCutDataKey));
}

TEST_F(SarvoAdListTest, DamagedRepliesChangeNothing) {
    const std::string good = reply({ad(1, 1, pic("a.png"))});
    const struct {
        const char* name;
        std::string body;  // sent as it stands
    } cases[] = {
        {"not Base64", "<html>garbage</html>"},
        {"truncated", serverScramble(good.substr(0, good.size() / 2))},
        {"empty", ""},
        {"not JSON", serverScramble("state=success")},
        {"array", serverScramble("[1,2]")},
        {"state missing", serverScramble(R"({"data":[{"layout_type":1}]})")},
        {"data not array", serverScramble(R"({"state":"success","data":"x"})")},
        {"element not object", serverScramble(R"({"state":"success","data":[1]})")},
        {"config not object", serverScramble(R"({"state":"success","config":[],"data":[]})")},
        {"config null", serverScramble(R"({"state":"success","config":{"autoScrollTime":null}})")},
        {"invalid UTF-8", PublicExtensions::base64Encode("\xC3")},
    };
    for (const auto& c : cases) {
        // Bodies are sent exactly as given: only some were scrambled, and "not Base64" and "empty"
        // go out raw.
        const std::string body = c.body;
        server.setHandler([body](const HttpRequest&) {
            HttpReply r;
            r.body = body;
            return r;
        });
        ++gaRequests;
        start();
        ASSERT_TRUE(pumpUntil([this] { return settled(); })) << c.name;
        // No case may leave a banner list or change the scroll time from 10.
        EXPECT_FALSE(hasKey(SarvoAdSDK::kBannerDataKey)) << c.name;
        EXPECT_EQ(SarvoConfig::sharedInstance()->mAutoScrollTime, 10) << c.name;
    }
    // Lists saved before a damaged reply is processed stay.
    SarvoJSON::store(SarvoAdSDK::kBannerDataKey, "[" + ad(5, 1, pic("a.png")) + "]");
    // A list stored before the reply, then a reply with an object missing its picture and an
    // element that is a string: the stored list stays ad 5.
    SarvoAdSDK::processingResponseData(R"({"state":"success","data":[{"layout_type":1},"x"]})");
    EXPECT_EQ(idsOf(stored(SarvoAdSDK::kBannerDataKey)), (std::vector<int>{5}));
}

TEST_F(SarvoAdListTest, NestingIsReadOnTheWorkerUpToTheBoundAndRefusedPastItWithALineNamingTheServer) {
    // Read on the transport's worker thread, whose stack (a thread's default) a recursive
    // reader would overflow long before 200,000 levels.
    const size_t fits = vexa::VXJsonReader::kMaxDepth - 3;  // the reply, its list and the record
    const auto withArrays = [this](size_t depth) {
        // The record's closing brace is cut off so "deep" can be added as one more member before
        // it is closed again.
        const std::string record = ad(1, 1, pic("a.png"));
        return record.substr(0, record.size() - 1) + ",\"deep\":" + std::string(depth, '[') + std::string(depth, ']') +
               "}";
    };
    const struct {
        const char* name;
        std::string json;
        bool taken;
    } cases[] = {
        {"200,000 open brackets", std::string(200000, '['), false},
        {"200,000 objects", [] {
             std::string text;
             for (int i = 0; i < 200000; ++i) text += "{\"a\":";
             return text;
         }(), false},
        {"a record one level too deep", reply({withArrays(fits + 1)}), false},
        // Kept whole: stored, split and written back through the copies the lists make.
        {"a record nested to the bound", reply({withArrays(fits)}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no stored lists, so the banner key's presence shows this case's
        // reply alone.
        vexa::VXUserDefault::purgeSharedUserDefault();
        adReply = c.json;
        testing::internal::CaptureStdout();
        ++gaRequests;
        start();
        const bool settledInTime = pumpUntil([this] { return settled(); });
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(settledInTime);
        EXPECT_EQ(hasKey(SarvoAdSDK::kBannerDataKey), c.taken);
        // The refusal line names the full reply URL and the bound; it is expected exactly when the
        // reply is not taken.
        const std::string refusal = "Vexa: sarvo: the reply from " + server.base() +
                                    "/ga.php, unscrambled: not read: JSON nested deeper than " +
                                    std::to_string(vexa::VXJsonReader::kMaxDepth) + " levels";
        EXPECT_EQ(out.find(refusal) != std::string::npos, !c.taken) << out;
        if (c.taken) {
            // The deepest record a reply may hold is stored byte for byte as it came.
            EXPECT_EQ(stored(SarvoAdSDK::kBannerDataKey), "[" + withArrays(fits) + "]");
        }
    }
}

TEST_F(SarvoAdListTest, AStartDuringThePrefetchIsNotUndoneByTheOldDownload) {
    adReply = reply({ad(1, 1, pic("slow.png")), ad(2, 1, pic("x.png"))});
    ++gaRequests;
    start();
    // The second start comes while slow.png is still being answered.
    ASSERT_TRUE(pumpUntil([this] { return server.requestsFor("/slow.png").size() == 1; }));
    adReply = reply({ad(3, 1, pic("y.png"))});
    startAndSettle();
    EXPECT_EQ(idsOf(stored(SarvoAdSDK::kBannerDataKey)), (std::vector<int>{3}));
    // x.png is never requested: the old prefetch, still on slow.png, does not go on to its next
    // picture after the new start.
    EXPECT_TRUE(server.requestsFor("/x.png").empty());
}

// A picture that arrives after its prefetch is over takes that prefetch's list no further: after a
// start (whose own reply here never comes), or once the prefetch of a later reply has ended,
// nothing more is fetched and nothing is stored.
TEST_F(SarvoAdListTest, APictureArrivingAfterItsPrefetchIsOverTakesItNoFurther) {
    // The held picture is answered once the test lets it go.
    auto released = std::make_shared<std::atomic<bool>>(false);
    // Both flags are shared pointers so the handler's copies, used on the server's thread, see the
    // test's changes.
    auto gaFails = std::make_shared<std::atomic<bool>>(false);
    server.setHandler([this, released, gaFails](const HttpRequest& r) {
        HttpReply out;
        // Once gaFails is set, /ga.php falls through to the 404 branch, since its path does not
        // end in .png.
        if (r.path == "/ga.php" && !*gaFails) return scrambledReply(adReply);
        if (r.path == "/held.png") {
            // held.png waits in 10 ms steps for at most 3,000 of them, 30 seconds, before being
            // answered.
            for (int i = 0; i < 3000 && !*released; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (r.path.size() > 4 && r.path.substr(r.path.size() - 4) == ".png") {
            out.contentType = "image/png";
            out.body = png(0, 255, 0);
        } else {
            out.status = 404;
        }
        return out;
    });
    const struct {
        const char* name;
        bool started;  // else a later reply's prefetch ended
    } cases[] = {{"a start", true}, {"a later prefetch ended", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SarvoImageDownloader::sharedInstance()->clearDisk();
        SarvoImageDownloader::sharedInstance()->clearMemory();
        *released = false;
        *gaFails = false;
        // The count is read before the start so the wait below sees this case's request, not the
        // previous case's.
        const size_t held = server.requestsFor("/held.png").size();
        adReply = reply({ad(1, 1, pic("held.png")), ad(2, 2, pic("after.png"))});
        start();
        ASSERT_TRUE(pumpUntil([&] { return server.requestsFor("/held.png").size() == held + 1; }));
        if (c.started) {
            *gaFails = true;
            // The second start's reply fails, so only the held download can still add anything.
            start();
        } else {
            SarvoAdSDK::processingResponseData(reply({ad(3, 1, pic("later.png"))}));
            // The later reply's prefetch is over once kAdDataKey is gone.
            ASSERT_TRUE(pumpUntil([] { return !hasKey(SarvoAdSDK::kAdDataKey); }));
        }
        // The store's write count and banner list are noted before the held picture is let go;
        // neither may change after it.
        const size_t writes = vexa::VXUserDefault::writeCount();
        const std::string banners = hasKey(SarvoAdSDK::kBannerDataKey) ? stored(SarvoAdSDK::kBannerDataKey) : "";
        *released = true;
        ASSERT_TRUE(pumpUntil([&] {
            return SarvoRequestManager::sharedInstance()->runningRequestCount() == 0 &&
                   !SarvoMainQueue::sharedInstance()->hasPending() &&
                   SarvoImageDownloader::sharedInstance()->isImageCached(pic("held.png"));
        }));
        pumpFor(0.1);
        // after.png, the next picture of the old list, is never fetched.
        EXPECT_TRUE(server.requestsFor("/after.png").empty());
        EXPECT_EQ(vexa::VXUserDefault::writeCount(), writes);
        EXPECT_EQ(hasKey(SarvoAdSDK::kBannerDataKey) ? stored(SarvoAdSDK::kBannerDataKey) : "", banners);
    }
}

TEST_F(SarvoAdListTest, AReplyOfManySmallAdsCostsAFewTimesItsSizeAndBoundedWorkPerFrame) {
    // The lists of the biggest replies the transport takes, scrambled as the server sends them.
    const struct {
        const char* name;
        size_t ads;
        std::string (*ad)(size_t i);
        size_t kept;
        bool banners;
    } cases[] = {
        {"60,000 ads, a picture each", 60000,
         [](size_t i) { return "{\"picture_url\":\"u" + std::to_string(i) + "\",\"layout_type\":1}"; },
         SarvoAdSDK::kMaxAdsPerList, true},
        {"370,000 ads of one member", 370000, [](size_t) { return std::string("{\"a\":0}"); },
         SarvoAdSDK::kMaxAdsPerList, false},
        // 26 of these (10,046 or 10,047 bytes each with a comma) fill 256 KiB.
        {"300 ads of 10 KB", 300,
         [](size_t i) {
             return "{\"picture_url\":\"u" + std::to_string(i) + "\",\"layout_type\":1,\"pad\":\"" +
                    std::string(10000, 'p') + "\"}";
         },
         26, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string json = "{\"state\":\"success\",\"data\":[";
        // Builds the plain list, which is scrambled and then released before the meter starts, so
        // it does not count toward peak growth.
        for (size_t i = 0; i < c.ads; ++i) json += (i ? "," : "") + c.ad(i);
        const std::string body = serverScramble(json + "]}");
        json = std::string();
        const size_t limit = vexa::VXHttpTransport::kDefaultMaxReplyBytes;
        // Kept under the transport's reply limit, so the reply is read and not refused for its
        // size.
        ASSERT_LT(body.size(), limit);
        server.setHandler([body](const HttpRequest& r) {
            HttpReply out;
            if (r.path == "/ga.php") out.body = body;
            else out.status = 404;
            return out;
        });

        testing::internal::CaptureStdout();
        vexa::testkit::AllocationMeter meter;
        const size_t writes = vexa::VXUserDefault::writeCount();
        ++gaRequests;
        start();
        // Counted, not timed: the drains that ran something, and the most any one of them asked
        // the heap for on this (the main) thread.
        size_t drains = 0, mostInADrain = 0;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        // Drains the main queue by hand every millisecond, giving up after two minutes, so each
        // drain's allocations can be measured alone.
        while (!settled() && std::chrono::steady_clock::now() < giveUp) {
            const size_t before = vexa::testkit::AllocationMeter::threadAllocated();
            // drain returns how many tasks it ran; empty drains are not counted.
            if (SarvoMainQueue::sharedInstance()->drain() > 0) ++drains;
            mostInADrain = std::max(mostInADrain, vexa::testkit::AllocationMeter::threadAllocated() - before);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const size_t peak = meter.peakGrowth();
        const std::string log = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(settled());
        std::printf("%s: reply %zu bytes, peak heap growth %.1f MB, %zu drains, at most %zu bytes in one\n", c.name,
                    body.size(), peak / 1e6, drains, mostInADrain);

        const std::string line = "sarvo: the ad reply lists " + std::to_string(c.ads) + " ads; the first " +
                                 std::to_string(c.kept) + " are kept";
        EXPECT_NE(log.find(line), std::string::npos) << log.substr(0, 2000);
        EXPECT_EQ(log.find(line), log.rfind(line)) << "one line";
        EXPECT_EQ(hasKey(SarvoAdSDK::kBannerDataKey), c.banners);
        if (c.banners) {
            auto banners = SarvoJSON::parse(stored(SarvoAdSDK::kBannerDataKey));
            ASSERT_TRUE(banners && banners->IsArray());
            // The kept ads are the first in the reply, in order: u0 to u(kept − 1).
            ASSERT_EQ(banners->Size(), c.kept);
            EXPECT_EQ(SarvoJSON::stringForKey((*banners)[0], "picture_url"), "u0");
            EXPECT_EQ(SarvoJSON::stringForKey((*banners)[c.kept - 1], "picture_url"), "u" + std::to_string(c.kept - 1));
            EXPECT_LE(stored(SarvoAdSDK::kBannerDataKey).size(), SarvoAdSDK::kMaxListBytes);
        }
        // The reply, its text and its document (48 bytes for every 8 of `{"a":0},`), with room
        // for the test server's copies; a document of its own for each ad took gigabytes.
        EXPECT_LT(peak, 16 * body.size());
        // The reply, then one failed picture of a kept ad per drain, each dropping its ads from
        // the list. A drain handles that list at the most, whatever the reply: reading, writing
        // and storing a list asks the heap for some twenty times its text.
        EXPECT_LE(drains, c.kept + 2);
        EXPECT_LT(mostInADrain, 32 * SarvoAdSDK::kMaxListBytes);
        // The store is written as often whatever the number of pictures that fail: the start's
        // three removals, the list, its banners, and the list's removal once the last ad is
        // dropped. A list rewritten for each ad dropped wrote hundreds of times its text.
        EXPECT_LE(vexa::VXUserDefault::writeCount() - writes, 6u);
        // The banner list is removed so the next case starts without it.
        SarvoJSON::removeStored(SarvoAdSDK::kBannerDataKey);
    }
}


TEST_F(SarvoAdListTest, WhatStandsWhereThePictureFolderBelongsIsMovedAsideBeforeAPictureIsKept) {
    const std::string folder = dirs.caches() + "SarvoImageCache";
    const std::string elsewhere = dirs.root() + "elsewhere";
    const struct {
        const char* name;
        std::function<void()> plant;
        const char* reason;
    } cases[] = {
        {"a link to another folder", [&] { ASSERT_EQ(::symlink(elsewhere.c_str(), folder.c_str()), 0); },
         "a link where the cache folder belongs"},
        {"a link to nowhere", [&] { ASSERT_EQ(::symlink((elsewhere + "/gone").c_str(), folder.c_str()), 0); },
         "a link where the cache folder belongs"},
        {"a file", [&] { ASSERT_TRUE(vexa::vxWriteFileAtomically(folder, "x", 1)); },
         "a file where the cache folder belongs"},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(folder.c_str(), 0600), 0); }, "a file where the cache folder belongs"},
    };
    ASSERT_EQ(::mkdir(elsewhere.c_str(), 0755), 0);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SarvoImageDownloader::sharedInstance()->clearDisk();
        // Whatever stood at the cache folder's place in the previous case is removed: a file or
        // link by remove, an empty folder by rmdir, and the moved-aside .damaged copy.
        std::remove(folder.c_str());
        ::rmdir(folder.c_str());
        std::remove((folder + ".damaged").c_str());
        c.plant();
        const std::string picture = pic("p" + std::to_string(++n) + ".png");
        adReply = reply({ad(n, 1, picture)});
        testing::internal::CaptureStdout();
        startAndSettle();
        const std::string log = testing::internal::GetCapturedStdout();
        struct stat st;
        // lstat looks at the path itself, so a link left in place would not pass as a folder.
        ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(::lstat((folder + ".damaged").c_str(), &st), 0) << "kept beside, not removed";
        EXPECT_NE(log.find("sarvo: " + folder + ": " + c.reason + ", moved aside to " + folder + ".damaged"),
                  std::string::npos)
            << log;
        // The new picture is on disk under the folder that replaced what was planted.
        EXPECT_EQ(::access(SarvoImageDownloader::sharedInstance()->diskPath(picture).c_str(), F_OK), 0);
        DIR* other = ::opendir(elsewhere.c_str());
        ASSERT_TRUE(other);
        // Counts entries in the link's target that do not start with a dot; any such entry was
        // written through the link.
        int planted = 0;
        while (dirent* e = ::readdir(other)) planted += e->d_name[0] != '.';
        ::closedir(other);
        EXPECT_EQ(planted, 0) << "a picture was written through the link";
    }
}

TEST_F(SarvoAdListTest, KeptPicturesStayWithinTheirBoundOldestOutFirstAndEachIsFetchedOnce) {
    // More pictures than the memory cache holds (64) and ten times what the folder may keep: the
    // prefetch still ends, having fetched each once, and the newest stay on disk.
    SarvoImageDownloader* downloader = SarvoImageDownloader::sharedInstance();
    // Keeps one probe picture to measure how many bytes a kept picture takes on disk; every .png
    // the server returns is the same red picture, so each takes that many.
    const size_t kept = vexa::testkit::TempDirs::read(
                            [&] {
                                downloader->keepOnDisk(pic("probe.png"), png(255, 0, 0));
                                return downloader->diskPath(pic("probe.png"));
                            }())
                            .size();
    downloader->clearDisk();
    // The bound holds exactly seven pictures.
    downloader->setMaxKeptBytes(7 * kept);
    std::vector<std::string> ads;
    for (int i = 0; i < 70; ++i) ads.push_back(ad(i, 1, pic("k" + std::to_string(i) + ".png")));
    adReply = reply(ads);
    testing::internal::CaptureStdout();
    startAndSettle();
    const std::string log = testing::internal::GetCapturedStdout();
    // The default bound is restored right after the start, before any check can stop the test.
    downloader->setMaxKeptBytes(SarvoImageDownloader::kDefaultMaxKeptBytes);
    downloader->clearMemory();
    for (int i = 0; i < 70; ++i) {
        SCOPED_TRACE(i);
        const std::string url = pic("k" + std::to_string(i) + ".png");
        EXPECT_EQ(server.requestsFor("/k" + std::to_string(i) + ".png").size(), 1u);
        // Of the 70 pictures, only the seven newest, 63 to 69, are still found.
        EXPECT_EQ(downloader->isImageCached(url), i >= 63) << "the seven newest stay";
    }
    // The line reports a folder of eight pictures, one over the bound, from which the oldest one
    // was removed.
    EXPECT_NE(log.find("sarvo: the kept pictures in " + dirs.caches() + "SarvoImageCache took " +
                       std::to_string(8 * kept) + " bytes, over the " + std::to_string(7 * kept) +
                       " they may; the 1 oldest were removed"),
              std::string::npos)
        << log.substr(0, 2000);
}
