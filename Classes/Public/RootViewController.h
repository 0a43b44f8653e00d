// The advertising state of the window's root view controller: the two display-advertising
// interstitials (plain and rewarded) and the delegate operations the display-advertising SDK
// reports to. One instance for the life of the process (`rootViewCtrlinstance`).
#ifndef TAMBER_PUBLIC_ROOTVIEWCONTROLLER_H
#define TAMBER_PUBLIC_ROOTVIEWCONTROLLER_H

class RootViewController {
public:
    /** The instance, created (with both interstitials loading) on first use. */
    static RootViewController* instance();
    /** Forgets the instance (tests start from a fresh one); the next instance() makes another. */
    static void purge();

    /** A display advertisement is on screen. */
    bool isShow() const { return m_isShow; }
    /** After the next reward, tell the player with the reward notice. */
    bool isReward() const { return m_isReward; }
    void setReward(bool reward) { m_isReward = reward; }

    // Display-advertising delegate operations; main thread.
    void interstitialDidPresent();
    /** Reloads the plain interstitial (not the rewarded one). */
    void interstitialDidDismiss();
    /** Runs the kept rewarded-video success callback once, then the reward notice when isReward. */
    void interstitialDidCompleteReward();
    /** Loaded, failed, will present, failed to present, will dismiss, interacted, left the app. */
    void interstitialDidReport(const char* what);

    /** The application came back to the foreground: a banner, then an interstitial. */
    void applicationWillEnterForeground();

private:
    RootViewController();
    bool m_isShow = false;
    bool m_isReward = true;
};

/** The root view controller, set when it is created. */
extern RootViewController* rootViewCtrlinstance;

#endif  // TAMBER_PUBLIC_ROOTVIEWCONTROLLER_H
