/*
 * Runs the facade's start and its display and points operations. A start stores the identifiers,
 * clears every stored list and the prefetch, then requests the configuration and ad list. The
 * reply, unscrambled if the request layer has not done it, updates the banner size, intercut size
 * and carousel interval. It then stores the full list under kAdDataKey and splits it by layout
 * type into the banner and intercut lists. Pictures are fetched one at a time, each callback
 * resuming downloadImage on the module-level prefetch list, and completedDownloadImage re-splits
 * the ads whose pictures arrived.
 */
#include "SarvoAdSDK.h"

#include <algorithm>
#include <set>

#include "ADView/SarvoBannerView.h"
#include "ADView/SarvoPartScreen.h"
#include "SarvoConfig.h"
#include "SarvoNetwork/SarvoADDataRequest.h"
#include "SarvoNetwork/SarvoImageDownloader.h"
#include "SarvoNetwork/SarvoWallOfferPointsRequest.h"
#include "Tools/PublicExtensions.h"
#include "Tools/SarvoDevice.h"
#include "Tools/SarvoMainQueue.h"
#include "UI/SarvoModalPresenter.h"
#include "WallOffer/WallOfferViewController.h"
#include "platform/VXCommon.h"

// Keys in the preferences store. kAdDataKey holds the full list only from a reply until its
// prefetch ends; the banner and intercut keys hold what the display operations read.
const char* const SarvoAdSDK::kAdDataKey = "sarvo_ad_data";
const char* const SarvoAdSDK::kBannerDataKey = "sarvo_ad_banner_data";
const char* const SarvoAdSDK::kInterCutDataKey = "sarvo_ad_intercut_data";
// Definitions for the constants initialised in the class, so that a use binding them to a
// reference still links.
const size_t SarvoAdSDK::kMaxAdsPerList;
const size_t SarvoAdSDK::kMaxListBytes;

namespace {

// The text handed to consumePoints' failure callback when its reply cannot be unscrambled.
const char kDamagedReply[] = "解密数据出错，或者服务端下发数据错误！";

// The pictures that arrived since the prefetch began count as held even when the picture cache
// has since made room for newer ones: a list of more pictures than it keeps is fetched once.
std::set<std::string>& arrived() {
    // A function-local static, created on first use, so its lifetime covers every callback that
    // reaches it.
    static std::set<std::string> urls;
    return urls;
}

// The list the prefetch works through, empty when none runs. The store holds it under kAdDataKey
// from the reply until the prefetch ends; a failed picture drops its ads here only, as rewriting
// the stored list for each would write it once per ad dropped.
std::vector<SarvoAdRecord>& prefetching() {
    static std::vector<SarvoAdRecord> list;
    return list;
}

// Clamps to the int32 range, so 5000000000 gives INT32_MAX. It returns false when
// SarvoJSON::intForKey finds no integer, and the caller then drops the whole configuration.
bool readConfigInt(const rapidjson::Value& config, const char* key, int32_t* out) {
    int64_t v = 0;
    if (!SarvoJSON::intForKey(config, key, &v)) return false;
    *out = v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
    return true;
}

// A size from the ad server held within `room`, with a line when it is not: a view larger than
// the screen makes GL buffers nobody sees (or that cannot be made at all), and an intercut larger
// than the room its presenter's frame leaves puts the close button off the screen.
SarvoSize heldWithin(const char* what, int32_t w, int32_t h, const vexa::VXSize& room) {
    // Example: a 400 x 60 banner on a 320 x 568 screen becomes 320 x 60 and is logged; a height
    // below zero becomes 0.
    const double width = std::min<double>(w, room.width), height = std::max(0.0, std::min<double>(h, room.height));
    if (width != w || height != h) {
        vexa::VXLog("sarvo: the %s size %d x %d from the ad server does not fit the %g x %g the screen has for it; "
                    "%g x %g is used",
                    what, w, h, static_cast<double>(room.width), static_cast<double>(room.height), width, height);
    }
    return {width, height};
}

}  // namespace

// The reply itself is returned when already unscrambled, so nothing is copied. Otherwise the
// result refers into `scratch`, which must outlive every use of it.
const SarvoResponseObject& SarvoAdSDK::unscrambleReply(const SarvoResponseObject& reply, SarvoResponseObject* scratch) {
    if (reply.unscrambled) return reply;
    *scratch = reply;
    scratch->unscramble();
    return *scratch;
}

// The order matters. The identifiers go in before any request builds its common parameters, and
// the main queue is attached so that replies get handled. Emptying the prefetch list also makes a
// picture callback from an earlier start find it empty and stop.
void SarvoAdSDK::initSarvoAdSDKWithAppid(const std::string& appid, const std::string& appKey,
                                         const std::string& channel) {
    SarvoConfig* config = SarvoConfig::sharedInstance();
    config->mAppId = appid;
    config->mAppKey = appKey;
    config->mChannel = channel;
    SarvoMainQueue::sharedInstance()->attachToDirector();
    SarvoJSON::removeStored(kAdDataKey);
    prefetching().clear();
    SarvoJSON::removeStored(kBannerDataKey);
    SarvoJSON::removeStored(kInterCutDataKey);
    checkTransportSecurity();
    loadAdConfigAndData();
}

void SarvoAdSDK::checkTransportSecurity() {
    // Plain HTTP is always allowed on this platform; there is no transport policy to read.
}

// Failure is ignored: the stored lists stay as the start cleared them.
void SarvoAdSDK::loadAdConfigAndData() {
    auto request = std::make_shared<SarvoADDataRequest>();
    request->startRequestWithCompletionBlockWithSuccess(
        [](const std::shared_ptr<SarvoBaseRequest>&, const SarvoResponseObject& reply) {
            SarvoResponseObject scratch;
            const SarvoResponseObject& plain = unscrambleReply(reply, &scratch);
            if (plain.isDamaged()) {
                vexa::VXLog("sarvo: the ad reply could not be unscrambled");
                return;
            }
            // plainJson may be null; processingResponseDocument logs that and returns.
            processingResponseDocument(plain.plainJson.get());
        },
        [](const std::shared_ptr<SarvoBaseRequest>&, const SarvoError&) {});
}

void SarvoAdSDK::processingResponseData(const std::string& text) {
    processingResponseDocument(SarvoJSON::parse(text, "sarvo: the ad reply").get());
}

void SarvoAdSDK::processingResponseDocument(const rapidjson::Document* doc) {
    if (!doc) {
        vexa::VXLog("sarvo: the ad reply is not JSON");
        return;
    }
    if (!doc->IsObject()) {
        vexa::VXLog("sarvo: the ad reply is not an object");
        return;
    }
    // Any other state leaves the configuration and the stored lists as they are.
    if (SarvoJSON::stringForKey(*doc, "state") != "success") return;

    auto configIt = doc->FindMember("config");
    if (configIt != doc->MemberEnd()) {
        const rapidjson::Value& c = configIt->value;
        int32_t bw = 0, bh = 0, iw = 0, ih = 0, scroll = 0;
        // All five fields must be integers. One missing or mistyped drops the whole configuration
        // and, by returning, the ad list too.
        if (!c.IsObject() || !readConfigInt(c, "bannerAdSizeW", &bw) || !readConfigInt(c, "bannerAdSizeH", &bh) ||
            !readConfigInt(c, "interCutAdSizeW", &iw) || !readConfigInt(c, "interCutAdSizeH", &ih) ||
            !readConfigInt(c, "autoScrollTime", &scroll)) {
            vexa::VXLog("sarvo: the ad reply's configuration is malformed");
            return;
        }
        SarvoConfig* config = SarvoConfig::sharedInstance();
        const vexa::VXSize screen = SarvoDevice::sharedInstance()->screenSize();
        // A banner width below 1 keeps the previous banner size.
        if (bw >= 1) config->mBannerAdSize = heldWithin("banner", bw, bh, screen);
        if (iw >= 1 && ih >= 1) {
            // The presenter's margin is taken on both sides. With a margin of 20 on a 320-wide
            // screen, the intercut gets at most 280 wide; the 1.0f floor keeps the room positive
            // on a tiny screen.
            const float frame = 2 * SarvoModalPresenter::kMargin;
            const vexa::VXSize room(std::max(1.0f, screen.width - frame), std::max(1.0f, screen.height - frame));
            config->mInterCutAdSize = heldWithin("intercut", iw, ih, room);
        }
        // An interval outside 3 to 119 seconds keeps the previous one, 10 by default.
        if (scroll >= 3 && scroll <= 119) config->mAutoScrollTime = scroll;
    }

    auto dataIt = doc->FindMember("data");
    // A missing list, or an empty array, ends here without touching the stored lists; any other
    // value goes on to SarvoJSON::records.
    if (dataIt == doc->MemberEnd() || (dataIt->value.IsArray() && dataIt->value.Empty())) return;
    std::vector<SarvoAdRecord> ads;
    size_t dropped = 0;
    if (!SarvoJSON::records(dataIt->value, &ads, kMaxAdsPerList, kMaxListBytes, &dropped)) {
        vexa::VXLog("sarvo: the ad reply's list is malformed");
        return;
    }
    if (dropped) {
        vexa::VXLog("sarvo: the ad reply lists %zu ads; the first %zu are kept (at most %zu, in %zu bytes), %zu dropped",
                    ads.size() + dropped, ads.size(), kMaxAdsPerList, kMaxListBytes, dropped);
    }
    if (ads.empty()) return;
    // A new list restarts the prefetch. The banner and intercut lists are written at once, so the
    // display operations have ads before any picture arrives.
    arrived().clear();
    SarvoJSON::store(kAdDataKey, SarvoJSON::writeRecords(ads));
    // Assigned before the first download, because every picture callback reads this list.
    prefetching() = ads;
    ProcessingAdData(ads);
    downloadImage(prefetching());
}

void SarvoAdSDK::ProcessingAdData(const std::vector<SarvoAdRecord>& ads) {
    std::vector<SarvoAdRecord> banners, intercuts;
    for (const SarvoAdRecord& ad : ads) {
        // Only type 1, banner, and type 2, intercut, are kept; an ad of another type is in neither
        // list.
        const int32_t type = SarvoJSON::int32ForKey(*ad, "layout_type");
        if (type == 1) banners.push_back(ad);
        if (type == 2) intercuts.push_back(ad);
    }
    // An empty group leaves the list stored for it earlier in place.
    if (!banners.empty()) SarvoJSON::store(kBannerDataKey, SarvoJSON::writeRecords(banners));
    if (!intercuts.empty()) SarvoJSON::store(kInterCutDataKey, SarvoJSON::writeRecords(intercuts));
}

void SarvoAdSDK::downloadImage(const std::vector<SarvoAdRecord>& ads) {
    SarvoImageDownloader* downloader = SarvoImageDownloader::sharedInstance();
    // Starts just the first picture that has neither arrived nor is cached, then returns. Its
    // callback calls back in, so pictures are fetched one after another, and the pass that finds
    // none left completes the prefetch.
    for (const SarvoAdRecord& ad : ads) {
        const std::string url = SarvoJSON::stringForKey(*ad, "picture_url");
        // Ads sharing a picture URL cause one download, because the URL is marked as arrived after
        // the first.
        if (arrived().count(url) || downloader->isImageCached(url)) continue;
        downloader->downloadImage(url, [](const SarvoImageDownloader::Picture& picture, const SarvoError*,
                                          const std::string& asked) {
            // A start since has ended this prefetch, or begun another, which goes on from here.
            std::vector<SarvoAdRecord>& list = prefetching();
            if (list.empty()) return;
            // The URL is recorded so that a picture the cache has since evicted is not fetched
            // again, and the walk restarts from the top of the list.
            if (picture) {
                arrived().insert(asked);
                downloadImage(list);
                return;
            }
            // Drops every ad with the failed URL, so the next pass does not ask for it again.
            list.erase(std::remove_if(list.begin(), list.end(),
                                      [&asked](const SarvoAdRecord& ad) {
                                          return SarvoJSON::stringForKey(*ad, "picture_url") == asked;
                                      }),
                       list.end());
            if (list.empty()) {
                // When every picture failed, the prefetch ends here without
                // completedDownloadImage, and the banner and intercut lists keep what the reply
                // stored.
                SarvoJSON::removeStored(kAdDataKey);
                return;
            }
            downloadImage(list);
        });
        return;
    }
    completedDownloadImage();
}

void SarvoAdSDK::completedDownloadImage() {
    // The swap leaves the prefetch list empty, which stops any callback still in flight. An empty
    // list means the prefetch had already ended.
    arrived().clear();
    std::vector<SarvoAdRecord> list;
    list.swap(prefetching());
    if (list.empty()) return;
    // Re-splits only the ads whose pictures arrived. A group left with none keeps the list the
    // reply stored, because ProcessingAdData skips empty groups.
    ProcessingAdData(list);
    SarvoJSON::removeStored(kAdDataKey);
}

void SarvoAdSDK::displayBannerAD(vexa::VXNode* host, double x, double y) {
    SarvoBannerView::sharedInstance()->displayBannerAD(host, x, y);
}

void SarvoAdSDK::displayBannerAD(vexa::VXNode* host, int placement) {
    SarvoBannerView::sharedInstance()->displayBannerAD(host, placement);
}

void SarvoAdSDK::displayInterCutAd(vexa::VXNode* host) { SarvoPartScreen::sharedInstance()->displayInterCutAd(host); }

void SarvoAdSDK::showWallOffer(vexa::VXNode* host) { WallOfferViewController::presentFrom(host); }

// Each callback is tested before it is called, so either may be empty. A damaged reply gives
// failue kDamagedReply, and a transport error gives the error's description.
void SarvoAdSDK::consumePoints(int64_t points, std::function<void(const std::shared_ptr<rapidjson::Document>&)> success,
                               std::function<void(const std::string&)> failue) {
    auto request = std::make_shared<SarvoWallOfferPointsRequest>();
    request->consumePoints(points);
    request->startRequestWithCompletionBlockWithSuccess(
        [success, failue](const std::shared_ptr<SarvoBaseRequest>&, const SarvoResponseObject& reply) {
            SarvoResponseObject scratch;
            const SarvoResponseObject& plain = unscrambleReply(reply, &scratch);
            if (plain.isDamaged()) {
                if (failue) failue(kDamagedReply);
                return;
            }
            if (success) success(plain.plainJson);
        },
        [failue](const std::shared_ptr<SarvoBaseRequest>&, const SarvoError& error) {
            if (failue) failue(error.description);
        });
}
