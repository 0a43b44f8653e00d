/*
 * Runs each reachability check on a helper thread of its own, which tries a libcurl connect-only
 * transfer to the monitored address and posts the result to the main queue. There the checking
 * flag is cleared and the status and callback are updated. The flag keeps two checks from running
 * at once: `recheck` claims it with an exchange, and only the posted report or a failed thread
 * start releases it.
 */
#include "SarvoNetwork/SarvoReachability.h"

#include <curl/curl.h>

#include <system_error>

#include "platform/VXCommon.h"

#include "Tools/SarvoMainQueue.h"

SarvoReachability* SarvoReachability::sharedInstance() {
    static SarvoReachability instance;
    return &instance;
}

// Joins the last check's thread, since destroying a std::thread that is still joinable terminates
// the process.
SarvoReachability::~SarvoReachability() {
    if (m_thread.joinable()) m_thread.join();
}

void SarvoReachability::startMonitoring(const std::string& url) {
    m_url = url;
    recheck();
}

void SarvoReachability::recheck() {
    if (m_url.empty() || m_checking.exchange(true)) return;
    // The previous check cleared the flag only from its posted report, so its thread has already
    // finished its work and this join waits at most for it to return.
    if (m_thread.joinable()) m_thread.join();
    const std::string url = m_url;
    try {
        startCheck(url);
    } catch (const std::system_error& error) {
        // No thread to spare: the status stays as it was, and the next recheck tries again.
        m_checking = false;
        static bool said = false;
        if (!said) vexa::VXLog("sarvo: cannot check the network now: no thread (%s)", error.what());
        said = true;
    }
}

void SarvoReachability::startCheck(const std::string& url) {
    m_thread = std::thread([this, url] {
        bool reachable = false;
        if (CURL* curl = curl_easy_init()) {
            curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
            curl_easy_setopt(curl, CURLOPT_CONNECT_ONLY, 1L);
            curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 5000L);
            reachable = curl_easy_perform(curl) == CURLE_OK;
            curl_easy_cleanup(curl);
        }
        SarvoMainQueue::sharedInstance()->post([this, reachable] {
            m_checking = false;
            reportStatus(reachable ? kReachableViaWiFi : kNotReachable);
        });
    });
}

void SarvoReachability::reportStatus(Status status) {
    m_status = status;
    if (m_block) m_block(status);
}
