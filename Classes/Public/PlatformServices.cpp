/*
 * The base implementation of the platform services, answering as a device with none of the SDKs:
 * nothing is loaded, ready or played, alerts and web pages only reach the log, and playVideo fails
 * with a reason. shared() returns whatever install() last set, falling back to one base instance
 * kept for the process.
 */
#include "Public/PlatformServices.h"

#include <random>

#include "platform/VXCommon.h"

using vexa::VXLog;

namespace {
PlatformServices* s_installed = nullptr;
}

// The base object is a function-local static, built on the first call that finds nothing
// installed; a later install(nullptr) makes this return it again.
PlatformServices* PlatformServices::shared() {
    static PlatformServices s_base;
    return s_installed ? s_installed : &s_base;
}

void PlatformServices::install(PlatformServices* services) { s_installed = services; }

std::string PlatformServices::advertisingIdentifier() { return "00000000-0000-0000-0000-000000000000"; }
std::string PlatformServices::systemVersion() { return ""; }
std::string PlatformServices::deviceModel() { return ""; }
std::string PlatformServices::bundleVersion() { return ""; }
std::string PlatformServices::bundleShortVersion() { return ""; }

void PlatformServices::startDisplayAds(const std::string&) {}
void PlatformServices::loadInterstitial(Placement) {}
bool PlatformServices::isInterstitialReady(Placement) { return false; }
void PlatformServices::presentInterstitial(Placement) {}

void PlatformServices::startVideoAds(const std::string&) {}
bool PlatformServices::isVideoPlayable() { return false; }
// The error out-parameter is optional: with a null pointer nothing is written, and the call still
// returns false.
bool PlatformServices::playVideo(bool, std::string* error) {
    if (error) *error = "no video advertising on this platform";
    return false;
}

void PlatformServices::configureAnalytics(const std::string&, const std::string&, int, const std::string&) {}
void PlatformServices::startAnalytics() {}
void PlatformServices::analyticsLevelStarted(const std::string&) {}
void PlatformServices::analyticsLevelFinished(const std::string&) {}
void PlatformServices::analyticsLevelFailed(const std::string&) {}

// Neither the buttons nor onButton are used here, so on this base an alert's button handler never
// runs.
void PlatformServices::showAlert(const Alert& alert) {
    VXLog("alert \"%s\": %s", alert.title.c_str(), alert.message.c_str());
}
void PlatformServices::showProgress(const std::string&) {}
void PlatformServices::hideProgress() {}
void PlatformServices::openWebPage(const std::string& url) { VXLog("no web view to open %s", url.c_str()); }

// One generator shared by every call, seeded once from std::random_device on first use, so the
// game's seeded rand() sequence is left untouched; low must not exceed high, as
// uniform_int_distribution requires. Example: (1, 6) gives each of 1 to 6 with equal chance.
int PlatformServices::uniformRandom(int low, int high) {
    static std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<int>(low, high)(generator);
}
