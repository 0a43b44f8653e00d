// Linux stand-in for the phone's reachability monitor. "Reachable" means: a TCP connection to
// the ad server's host and port can be opened (a check on a helper thread, at most 5 s). The
// first check runs when monitoring starts; `recheck` runs another when none is running. There
// is no mobile data on a desktop, so a reachable host is reported as Wi-Fi. Reports reach the
// status-change callback on the main thread through SarvoMainQueue.
// Dependencies: libcurl (connect-only transfer).
#ifndef SARVO_SARVONETWORK_SARVOREACHABILITY_H
#define SARVO_SARVONETWORK_SARVOREACHABILITY_H

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class SarvoReachability {
public:
    enum Status { kUnknown = -1, kNotReachable = 0, kReachableViaWWAN = 1, kReachableViaWiFi = 2 };

    static SarvoReachability* sharedInstance();
    ~SarvoReachability();

    void setStatusChangeBlock(std::function<void(Status)> block) { m_block = std::move(block); }
    /** Starts monitoring `url`'s host: one check now. */
    void startMonitoring(const std::string& url);
    /** Checks again unless a check is running or monitoring has not started. */
    void recheck();
    Status status() const { return m_status; }
    bool isChecking() const { return m_checking.load(); }
    bool isReachable() const { return m_status == kReachableViaWWAN || m_status == kReachableViaWiFi; }

    /** Takes a new status (main thread) and tells the callback. The checks report through it. */
    void reportStatus(Status status);

private:
    SarvoReachability() = default;
    // The check of `url` on a thread of its own; std::system_error when there is none.
    void startCheck(const std::string& url);
    std::function<void(Status)> m_block;
    std::string m_url;
    Status m_status = kUnknown;
    std::atomic<bool> m_checking{false};
    std::thread m_thread;
};

#endif  // SARVO_SARVONETWORK_SARVOREACHABILITY_H
