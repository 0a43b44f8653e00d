// Linux stand-in for the phone's HTTP client, over libcurl: GET, POST, PUT and DELETE with a
// prepared body, header fields, HTTP Basic authorization and a time-out; a reply fails unless
// its status is 200-299 and its media type is one the task accepts. Transfers run on a pool of
// worker threads (at most `maxConcurrentOperationCount` at once, 5 by default); completions are
// posted to SarvoMainQueue and so reach their handlers on the main thread when it is drained.
// Limits: no cookies, no redirects followed, no proxy configuration beyond libcurl's
// environment variables, no network-activity indicator (switching it on logs once).
// Dependencies: libcurl, SarvoMainQueue.
#ifndef SARVO_SARVONETWORK_SARVOHTTPCLIENT_H
#define SARVO_SARVONETWORK_SARVOHTTPCLIENT_H

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "SarvoNetwork/SarvoHTTPTask.h"

class SarvoHTTPClient {
public:
    static SarvoHTTPClient* sharedInstance();
    ~SarvoHTTPClient();

    /** Creates the task and starts it at once. */
    std::shared_ptr<SarvoHTTPTask> startTask(SarvoHTTPRequest request, SarvoHTTPTask::Success success,
                                             SarvoHTTPTask::Failure failure);

    void setMaxConcurrentOperationCount(int count);
    void setNetworkActivityIndicatorEnabled(bool enabled);

    /** Error codes of failures that libcurl does not name. */
    static const long kErrorCancelled = -999;
    static const long kErrorBadStatus = -1011;
    static const long kErrorUnacceptableContentType = -1016;

private:
    SarvoHTTPClient();
    void workerLoop();
    void perform(const std::shared_ptr<SarvoHTTPTask>& task);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<SarvoHTTPTask>> m_queue;
    std::vector<std::thread> m_workers;
    int m_maxWorkers = 5;
    int m_idle = 0;
    std::atomic<bool> m_stopping{false};
    bool m_indicatorWarned = false;
};

#endif  // SARVO_SARVONETWORK_SARVOHTTPCLIENT_H
