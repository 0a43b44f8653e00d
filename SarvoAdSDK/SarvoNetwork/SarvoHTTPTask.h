// One transfer of the HTTP client: what to send, its state, and its cancellation.
#ifndef SARVO_SARVONETWORK_SARVOHTTPTASK_H
#define SARVO_SARVONETWORK_SARVOHTTPTASK_H

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "SarvoNetwork/SarvoError.h"
#include "platform/linux/VXHttpTransport.h"

/** What the transport sends, and the media types a reply may have (empty accepts any). */
struct SarvoHTTPRequest : vexa::VXHttpTransport::Request {
    std::vector<std::string> acceptableContentTypes;
};

struct SarvoHTTPResponse {
    long status = 0;
    std::string contentType;
    std::string body;
};

class SarvoHTTPTask {
public:
    enum State { kRunning = 0, kSuspended = 1, kCanceling = 2, kCompleted = 3 };
    typedef std::function<void(const std::shared_ptr<SarvoHTTPTask>&, const SarvoHTTPResponse&)> Success;
    typedef std::function<void(const std::shared_ptr<SarvoHTTPTask>&, const SarvoError&)> Failure;

    SarvoHTTPTask(SarvoHTTPRequest request, Success success, Failure failure);

    /** A number unique to this task in the process. */
    size_t hash() const { return m_id; }
    State state() const { return static_cast<State>(m_state.load()); }
    /** Stops the transfer; the failure handler then reports the cancellation. */
    void cancel();
    bool isCancelled() const { return m_cancelled.load(); }

    const SarvoHTTPRequest& request() const { return m_request; }

private:
    friend class SarvoHTTPClient;
    SarvoHTTPRequest m_request;
    Success m_success;
    Failure m_failure;
    size_t m_id;
    std::atomic<int> m_state{kRunning};
    std::atomic<bool> m_cancelled{false};
    std::shared_ptr<vexa::VXHttpTransport::Transfer> m_transfer;  // set once, on the main thread
};

#endif  // SARVO_SARVONETWORK_SARVOHTTPTASK_H
