/*
 * Answers the game's platform requests on Linux: device details from /etc/machine-id and uname,
 * fixed bundle versions, advertising and analytics calls that only log, and alerts shown through
 * VXAlertDialog. The constructor reads two test hooks from the environment, m_redeemCode and
 * m_grantVideos, and the setters can replace them later. With the code set, showAlert answers a
 * code alert without showing it. With the grant set, isVideoPlayable and playVideo report a video
 * watched.
 */
#include "LinuxPlatformServices.h"

#include <sys/utsname.h>

#include <cctype>
#include <cstdlib>
#include <fstream>

#include "Public/PayUtils.h"
#include "Public/WebViewController.h"
#include "platform/VXCommon.h"
#include "platform/linux/VXAlertDialog.h"

using vexa::VXLog;

namespace {

// Any placement other than kPlacementReward is logged as a plain interstitial.
const char* placementName(PlatformServices::Placement placement) {
    return placement == PlatformServices::kPlacementReward ? "rewarded interstitial" : "interstitial";
}

}  // namespace

LinuxPlatformServices::LinuxPlatformServices() {
    if (const char* code = std::getenv("TAMBER_REDEEM_CODE")) m_redeemCode = code;
    // Only the exact value "1" grants videos; "true" or "yes" leave them off.
    if (const char* grant = std::getenv("TAMBER_GRANT_REWARDED_VIDEOS")) m_grantVideos = std::string(grant) == "1";
}

std::string LinuxPlatformServices::advertisingIdentifier() {
    // The machine's id in UUID form: stable across launches, nothing to store.
    std::ifstream file("/etc/machine-id");
    std::string id;
    file >> id;
    // Any read other than 32 characters, including an empty one when the file is missing, gets the
    // fixed fallback identifier.
    if (id.size() != 32) return "00000000-0000-0000-0000-000000000000";
    for (char& c : id) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Split 8-4-4-4-12, so the 32 upper-cased characters become 36 with four hyphens.
    return id.substr(0, 8) + "-" + id.substr(8, 4) + "-" + id.substr(12, 4) + "-" + id.substr(16, 4) + "-" + id.substr(20);
}

std::string LinuxPlatformServices::systemVersion() {
    utsname name{};
    // Empty when uname fails; otherwise the kernel's release string.
    return uname(&name) == 0 ? name.release : "";
}

std::string LinuxPlatformServices::deviceModel() {
    utsname name{};
    // For example "Linux x86_64"; plain "Linux" when uname fails.
    return uname(&name) == 0 ? std::string("Linux ") + name.machine : "Linux";
}

std::string LinuxPlatformServices::bundleVersion() { return "1"; }
std::string LinuxPlatformServices::bundleShortVersion() { return "1.0"; }

void LinuxPlatformServices::startDisplayAds(const std::string&) { VXLog("display advertising: not available on Linux"); }

void LinuxPlatformServices::loadInterstitial(Placement placement) {
    VXLog("display advertising: no %s available", placementName(placement));
}

// Always false, since loadInterstitial never loads anything.
bool LinuxPlatformServices::isInterstitialReady(Placement) { return false; }

void LinuxPlatformServices::presentInterstitial(Placement placement) {
    VXLog("display advertising: no %s available", placementName(placement));
}

void LinuxPlatformServices::startVideoAds(const std::string&) { VXLog("video advertising: not available on Linux"); }

bool LinuxPlatformServices::isVideoPlayable() { return m_grantVideos; }

// The landscape flag is ignored. With the hook set, PayUtils hears the video's close before true
// is returned; without it, error, when given, gets the reason.
bool LinuxPlatformServices::playVideo(bool, std::string* error) {
    if (!m_grantVideos) {
        if (error) *error = "no video available";
        return false;
    }
    VXLog("video advertising: test hook grants the rewarded video");
    PayUtils::getInstance()->videoDidClose("1", false);
    return true;
}

void LinuxPlatformServices::configureAnalytics(const std::string&, const std::string& channel, int gameType,
                                               const std::string& version) {
    VXLog("analytics: not available on Linux (channel \"%s\", game type %d, version %s)", channel.c_str(), gameType,
          version.c_str());
}

void LinuxPlatformServices::startAnalytics() {}

void LinuxPlatformServices::analyticsLevelStarted(const std::string& level) {
    VXLog("analytics: level %s started", level.c_str());
}

void LinuxPlatformServices::analyticsLevelFinished(const std::string& level) {
    VXLog("analytics: level %s finished", level.c_str());
}

void LinuxPlatformServices::analyticsLevelFailed(const std::string& level) {
    VXLog("analytics: level %s failed", level.c_str());
}

void LinuxPlatformServices::showAlert(const Alert& alert) {
    VXLog("alert \"%s\": %s", alert.title.c_str(), alert.message.c_str());
    // The shortcut needs a text field, a non-empty scripted code and at least two buttons, because
    // it presses index 1, the second button. An alert missing any of these is shown instead.
    if (alert.textField && !m_redeemCode.empty() && alert.buttons.size() >= 2) {
        // The test hook answers at once, as if the code were typed and the second button pressed.
        if (alert.onButton) alert.onButton(1, m_redeemCode);
        return;
    }
    vexa::VXAlertDialog::Alert dialog;
    dialog.title = alert.title;
    dialog.message = alert.message;
    dialog.buttons = alert.buttons;
    dialog.digitsField = alert.textField;
    dialog.onButton = alert.onButton;
    vexa::VXAlertDialog::show(dialog);
}

void LinuxPlatformServices::showProgress(const std::string& text) { VXLog("progress: %s", text.c_str()); }

void LinuxPlatformServices::hideProgress() { VXLog("progress hidden"); }

void LinuxPlatformServices::openWebPage(const std::string& url) {
    // Without a web view the page's one purpose, its exchange link, is followed at once.
    VXLog("web page %s: cannot be shown on Linux; its code input opens instead", url.c_str());
    // The exchange link is handled as if the page had asked to load it; the url itself is only
    // logged.
    WebViewController::shouldStartLoad("objc://openExchangeWindow");
}
