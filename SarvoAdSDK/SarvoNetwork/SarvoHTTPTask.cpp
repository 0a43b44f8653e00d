/*
 * Numbers tasks from an atomic counter starting at 1; cancelling a completed task does nothing,
 * otherwise it marks it and stops its transfer.
 */
#include "SarvoNetwork/SarvoHTTPTask.h"

namespace {
std::atomic<size_t> g_nextTaskId{1};
}

SarvoHTTPTask::SarvoHTTPTask(SarvoHTTPRequest request, Success success, Failure failure)
    : m_request(std::move(request)),
      m_success(std::move(success)),
      m_failure(std::move(failure)),
      m_id(g_nextTaskId.fetch_add(1)) {}

void SarvoHTTPTask::cancel() {
    if (m_state.load() == kCompleted) return;
    m_cancelled = true;
    m_state = kCanceling;
    if (m_transfer) m_transfer->cancel();
}
