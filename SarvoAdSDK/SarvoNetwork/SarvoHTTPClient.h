// The phone's HTTP client as the ad client uses it, over the platform's HTTP transport: GET,
// POST, PUT and DELETE with a prepared body, header fields, HTTP Basic authorization and a
// time-out; a reply fails unless its status is 200-299 and its media type is one the task
// accepts, and a reply over the transport's size limit fails without being kept. At most
// `maxConcurrentOperationCount` transfers run at once (5 by default). A task may carry decoding
// work, which runs on the transfer's worker thread; completions are then posted to
// SarvoMainQueue and so reach their handlers on the main thread when it is drained.
// Limits: those of the transport (no cookies, no redirects followed); no network-activity
// indicator (switching it on logs once).
// Dependencies: VXHttpTransport, SarvoMainQueue.
#ifndef SARVO_SARVONETWORK_SARVOHTTPCLIENT_H
#define SARVO_SARVONETWORK_SARVOHTTPCLIENT_H

#include <functional>
#include <memory>

#include "SarvoNetwork/SarvoHTTPTask.h"
#include "platform/linux/VXHttpTransport.h"

class SarvoHTTPClient {
public:
    /** Work on a reply that passed the checks, on the transfer's worker thread (it may take the
     *  body); false fails the task with the error it sets. */
    typedef std::function<bool(SarvoHTTPResponse&, SarvoError*)> Decode;

    static SarvoHTTPClient* sharedInstance();

    /** Creates the task and starts it at once; `decode` may be empty. */
    std::shared_ptr<SarvoHTTPTask> startTask(SarvoHTTPRequest request, SarvoHTTPTask::Success success,
                                             SarvoHTTPTask::Failure failure, Decode decode = nullptr);

    void setMaxConcurrentOperationCount(int count) { m_transport.setMaxConcurrent(count); }
    void setNetworkActivityIndicatorEnabled(bool enabled);

    /** Error codes of failures that libcurl does not name. */
    static constexpr long kErrorCancelled = -999;
    static constexpr long kErrorBadStatus = -1011;
    static constexpr long kErrorUnacceptableContentType = -1016;
    static constexpr long kErrorReplyTooLarge = -1103;
    static constexpr long kErrorOutOfMemory = -1104;

private:
    SarvoHTTPClient() = default;

    vexa::VXHttpTransport m_transport{5};
    bool m_indicatorWarned = false;
};

#endif  // SARVO_SARVONETWORK_SARVOHTTPCLIENT_H
