/*
 * Turns a request into a task and a transport transfer, then maps how the transfer ended to either
 * a reply or an error. The finish closure runs when the transport reports the end: it picks the
 * error for a cancellation, an oversized reply, a transport failure, a bad status or an unaccepted
 * media type, runs the optional decode, and posts the result to SarvoMainQueue. There the task is
 * marked completed, at most one handler runs, and both handlers are dropped.
 */
#include "SarvoNetwork/SarvoHTTPClient.h"

#include <algorithm>
#include <new>

#include "Tools/SarvoMainQueue.h"
#include "platform/VXCommon.h"

using vexa::VXHttpTransport;

SarvoHTTPClient* SarvoHTTPClient::sharedInstance() {
    // A static object, so that the transfers are stopped and their workers joined when the
    // process ends.
    static SarvoHTTPClient instance;
    return &instance;
}

void SarvoHTTPClient::setNetworkActivityIndicatorEnabled(bool enabled) {
    if (enabled && !m_indicatorWarned) {
        vexa::VXLog("sarvo: this platform has no network-activity indicator");
        m_indicatorWarned = true;
    }
}

std::shared_ptr<SarvoHTTPTask> SarvoHTTPClient::startTask(SarvoHTTPRequest request, SarvoHTTPTask::Success success,
                                                          SarvoHTTPTask::Failure failure, Decode decode) {
    // The transport's part of the request and the accepted types are copied before the request is
    // moved into the task.
    VXHttpTransport::Request transfer = request;
    const std::vector<std::string> accepted = request.acceptableContentTypes;
    auto task = std::make_shared<SarvoHTTPTask>(std::move(request), std::move(success), std::move(failure));

    // Holding the task here keeps it alive until its completion has run, even if the caller drops
    // it.
    auto finish = [task, accepted, decode](VXHttpTransport::Response& answer) {
        SarvoHTTPResponse response;
        SarvoError error;
        bool failed = true;
        switch (answer.outcome) {
            case VXHttpTransport::kCancelled:
                error = {"SarvoHTTPClient", kErrorCancelled, "cancelled"};
                break;
            case VXHttpTransport::kTooLarge:
                error = {"SarvoHTTPClient", kErrorReplyTooLarge, "Request failed: the reply is too large"};
                break;
            case VXHttpTransport::kFailed:
                error = {"curl", answer.errorCode, answer.error};
                break;
            case VXHttpTransport::kAnswered:
                response.status = answer.status;
                response.contentType = answer.contentType;
                response.body = std::move(answer.body);
                // Any status outside 200-299 fails; a 304, for example, becomes kErrorBadStatus.
                if (response.status < 200 || response.status > 299) {
                    error = {"SarvoHTTPClient", kErrorBadStatus,
                             "Request failed: status " + std::to_string(response.status)};
                } else if (!accepted.empty() &&
                           std::find(accepted.begin(), accepted.end(), response.contentType) == accepted.end()) {
                    error = {"SarvoHTTPClient", kErrorUnacceptableContentType,
                             "Request failed: unacceptable content-type: " + response.contentType};
                } else {
                    // Whatever the reply, running out of memory over it refuses it, nothing more.
                    const size_t received = response.body.size();
                    try {
                        // With no decode the reply succeeds; a decode that returns false fails the
                        // task with the error it set.
                        failed = decode && !decode(response, &error);
                    } catch (const std::bad_alloc&) {
                        failed = true;
                        vexa::VXLog("sarvo: no memory to read the reply from %s (%zu bytes); refused",
                                    task->request().url.substr(0, task->request().url.find('?')).c_str(),
                                    received);
                        error = {"SarvoHTTPClient", kErrorOutOfMemory, "Request failed: no memory for the reply"};
                    }
                }
                break;
        }
        // A failed reply's body is freed here rather than carried to the main thread.
        if (failed) response = SarvoHTTPResponse();
        SarvoMainQueue::sharedInstance()->post([task, failed, error, response = std::move(response)]() {
            // Marked completed before a handler runs, so a handler sees the final state.
            task->m_state = SarvoHTTPTask::kCompleted;
            if (failed) {
                if (task->m_failure) task->m_failure(task, error);
            } else if (task->m_success) {
                task->m_success(task, response);
            }
            // Handlers often hold what holds the task.
            task->m_success = nullptr;
            task->m_failure = nullptr;
        });
    };
    task->m_transfer = m_transport.start(std::move(transfer), std::move(finish));
    return task;
}
