// The cross-promotion client's facade, called by the application layer only. Starting fetches
// the configuration and the ad list from the ad server, keeps the banner and intercut lists in
// the preferences store and prefetches their pictures; the display operations show what is
// stored at that moment. All operations run on the main thread and return at once; replies are
// handled when SarvoMainQueue is drained (once per frame after a start with a director).
// A host "view controller" is an engine node whose content size is the view's size (a node of
// size zero stands for the whole screen); null means the director's notification node.
#ifndef SARVO_SARVOADSDK_H
#define SARVO_SARVOADSDK_H

#include <cstdint>
#include <functional>
#include <string>

#include "SarvoNetwork/SarvoResponseObject.h"
#include "Tools/SarvoJSON.h"

namespace vexa {
class VXNode;
}

class SarvoAdSDK {
public:
    SarvoAdSDK() = delete;

    static void initSarvoAdSDKWithAppid(const std::string& appid, const std::string& appKey, const std::string& channel);

    /** Banner with its top-left corner at `location` (points, origin at the top left). */
    static void displayBannerAD(vexa::VXNode* host, double x, double y);
    /** Banner at the top (1) or the bottom (2) of the screen. */
    static void displayBannerAD(vexa::VXNode* host, int placement);
    static void displayInterCutAd(vexa::VXNode* host);
    static void showWallOffer(vexa::VXNode* host);
    /** `success` receives the decoded JSON reply (null when not JSON); `failue` a text. */
    static void consumePoints(int64_t points, std::function<void(const std::shared_ptr<rapidjson::Document>&)> success,
                              std::function<void(const std::string&)> failue);

    // Steps of the start.
    static void loadAdConfigAndData();
    static void processingResponseData(const std::string& text);
    /** The same with the reply's JSON value already read (null: the text was not JSON). */
    static void processingResponseDocument(const rapidjson::Document* doc);
    static void ProcessingAdData(const std::vector<SarvoAdRecord>& ads);
    static void downloadImage(const std::vector<SarvoAdRecord>& ads);
    static void completedDownloadImage();
    static void checkTransportSecurity();

    // Declared by the facade, without effect.
    static void autoGetPoints() {}
    static void getPointsQueue() {}
    static void queryRemainPointsWithSuccess() {}
    static void appendPoints() {}

    /** Reply unscrambling shared by the reply handlers: the reply as the request layer
     *  unscrambled it off the main thread or, for a reply that it did not, a copy unscrambled
     *  into `scratch` (SarvoResponseObject::unscramble). */
    static const SarvoResponseObject& unscrambleReply(const SarvoResponseObject& reply, SarvoResponseObject* scratch);

    static const char* const kAdDataKey;
    static const char* const kBannerDataKey;
    static const char* const kInterCutDataKey;

    /** A reply's list keeps its first ads, at most this many and in this much compact text (far
     *  more than any screen shows): what a list costs to store, split and walk through as its
     *  pictures fail stays small whatever the server sends. The others are dropped, with a line. */
    static const size_t kMaxAdsPerList = 500;
    static const size_t kMaxListBytes = 256 * 1024;
};

#endif  // SARVO_SARVOADSDK_H
