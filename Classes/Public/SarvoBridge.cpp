/*
 * Routes the game's cross-promotion calls to SarvoAdSDK when TAMBER_HAS_SARVO is defined;
 * otherwise each call writes a log line naming what it would have asked for, and
 * sarvoSetApplication does nothing. The id and channel also go into every StatUtils query,
 * whichever branch is built.
 */
#include "Public/SarvoBridge.h"

#include "platform/VXCommon.h"

#ifdef TAMBER_HAS_SARVO
#include "SarvoAdSDK.h"
#include "SarvoNetwork/SarvoRequestConfig.h"
#include "Tools/SarvoDevice.h"
#endif

const char* const kSarvoAppId = "162621430";
const char* const kSarvoAppKey = "";
const char* const kSarvoChannel = "09671940";

// The client's host is the root view; a null host stands for the whole screen.
#ifdef TAMBER_HAS_SARVO

void sarvoSetServer(const std::string& baseUrl) {
    // An empty address leaves the client's configured base address as it is instead of clearing
    // it.
    if (!baseUrl.empty()) SarvoRequestConfig::sharedInstance()->setBaseUrl(baseUrl);
}
void sarvoSetApplication(const std::string& name, const std::string& version) {
    SarvoDevice::sharedInstance()->setBundleIdentifier(name);
    SarvoDevice::sharedInstance()->setBundleVersion(version);
}
void startSarvoAdSDK() { SarvoAdSDK::initSarvoAdSDKWithAppid(kSarvoAppId, kSarvoAppKey, kSarvoChannel); }
void sarvoDisplayBanner() { SarvoAdSDK::displayBannerAD(nullptr, 0.0, 0.0); }
void sarvoDisplayInterCut() { SarvoAdSDK::displayInterCutAd(nullptr); }
void sarvoShowWallOffer() { SarvoAdSDK::showWallOffer(nullptr); }

#else

void sarvoSetServer(const std::string& baseUrl) {
    // Mirrors the built-in branch: an empty address is silent, and only a real address is logged
    // as unused.
    if (!baseUrl.empty()) vexa::VXLog("cross-promotion client not built in: ad server %s not used", baseUrl.c_str());
}
void sarvoSetApplication(const std::string&, const std::string&) {}
void startSarvoAdSDK() {
    vexa::VXLog("cross-promotion client not built in: start(%s, \"%s\", %s) skipped", kSarvoAppId, kSarvoAppKey,
                kSarvoChannel);
}
void sarvoDisplayBanner() { vexa::VXLog("cross-promotion client not built in: no banner"); }
void sarvoDisplayInterCut() { vexa::VXLog("cross-promotion client not built in: no intercut"); }
void sarvoShowWallOffer() { vexa::VXLog("cross-promotion client not built in: no offer wall"); }

#endif
