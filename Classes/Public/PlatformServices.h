// The phone services the game reaches, behind one interface: device information, the display-
// and video-advertising SDKs, the usage-analytics SDK, alert dialogs, the progress overlay, the
// web page of the redeem exchange and a uniform random source. Each platform installs its own
// implementation at launch; this base answers as a device without any of them would: no
// advertisement is ever ready, no video is ever watched, alerts and pages are only logged.
// The SDKs report back through RootViewController (display advertising), PayUtils (video closing
// and alert buttons) and WebViewController (page navigation), always on the main thread.
#ifndef TAMBER_PUBLIC_PLATFORMSERVICES_H
#define TAMBER_PUBLIC_PLATFORMSERVICES_H

#include <functional>
#include <string>
#include <vector>

class PlatformServices {
public:
    /** The display-advertising placements. */
    enum Placement {
        kPlacementInterstitial = 0,
        kPlacementReward = 1,
    };

    /** One alert dialog. `buttons[0]` is the cancel button; `onButton` gets the index of the
     *  button pressed and, for an alert with a text field, the field's text. */
    struct Alert {
        std::string title;
        std::string message;
        std::vector<std::string> buttons;
        bool textField = false;  // one plain-text field with the number-pad keyboard
        std::function<void(int button, const std::string& text)> onButton;
    };

    /** The installed services, or the base ones when none are installed. */
    static PlatformServices* shared();
    /** Installs `services` (not owned; null goes back to the base ones). */
    static void install(PlatformServices* services);

    virtual ~PlatformServices() {}

    // Device information.
    virtual std::string advertisingIdentifier();  // a UUID string
    virtual std::string systemVersion();
    virtual std::string deviceModel();
    virtual std::string bundleVersion();       // the build number ("CFBundleVersion")
    virtual std::string bundleShortVersion();  // the marketing version

    // Display advertising: interstitials by placement; presentation, dismissal and a completed
    // reward are reported to RootViewController.
    virtual void startDisplayAds(const std::string& accountId);
    virtual void loadInterstitial(Placement placement);
    virtual bool isInterstitialReady(Placement placement);
    virtual void presentInterstitial(Placement placement);

    // Video advertising: the closing is reported to PayUtils::videoDidClose.
    virtual void startVideoAds(const std::string& appId);
    virtual bool isVideoPlayable();
    /** False, with `error` set, when the SDK refuses to play. */
    virtual bool playVideo(bool landscapeOnly, std::string* error);

    // Usage analytics.
    virtual void configureAnalytics(const std::string& appKey, const std::string& channel, int gameType,
                                    const std::string& version);
    virtual void startAnalytics();
    virtual void analyticsLevelStarted(const std::string& level);
    virtual void analyticsLevelFinished(const std::string& level);
    virtual void analyticsLevelFailed(const std::string& level);

    // Dialogs, overlay and web page.
    virtual void showAlert(const Alert& alert);
    virtual void showProgress(const std::string& text);
    virtual void hideProgress();
    /** Opens the page full screen; every navigation goes through WebViewController first. */
    virtual void openWebPage(const std::string& url);

    /** A uniform number in [low, high], independent of the game's seeded rand(). */
    virtual int uniformRandom(int low, int high);
};

#endif  // TAMBER_PUBLIC_PLATFORMSERVICES_H
