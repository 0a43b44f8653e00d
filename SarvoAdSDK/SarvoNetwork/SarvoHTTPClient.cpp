#include "SarvoNetwork/SarvoHTTPClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

#include "Tools/SarvoMainQueue.h"
#include "platform/VXCommon.h"

namespace {

struct Transfer {
    SarvoHTTPTask* task;
    const std::atomic<bool>* stopping;
    std::string body;
};

size_t collect(char* data, size_t size, size_t count, void* user) {
    static_cast<Transfer*>(user)->body.append(data, size * count);
    return size * count;
}

int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const Transfer* t = static_cast<Transfer*>(user);
    return (t->task->isCancelled() || *t->stopping) ? 1 : 0;
}

std::string mediaType(const char* contentType) {
    std::string type = contentType ? contentType : "";
    type = type.substr(0, type.find(';'));
    type.erase(std::remove_if(type.begin(), type.end(), [](unsigned char c) { return std::isspace(c); }),
               type.end());
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
    return type;
}

}  // namespace

SarvoHTTPClient* SarvoHTTPClient::sharedInstance() {
    // A static object, so that the workers are stopped and joined when the process ends.
    static SarvoHTTPClient instance;
    return &instance;
}

SarvoHTTPClient::SarvoHTTPClient() { curl_global_init(CURL_GLOBAL_DEFAULT); }

SarvoHTTPClient::~SarvoHTTPClient() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    for (std::thread& t : m_workers) t.join();
}

void SarvoHTTPClient::setMaxConcurrentOperationCount(int count) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_maxWorkers = std::max(1, count);
}

void SarvoHTTPClient::setNetworkActivityIndicatorEnabled(bool enabled) {
    if (enabled && !m_indicatorWarned) {
        vexa::VXLog("sarvo: this platform has no network-activity indicator");
        m_indicatorWarned = true;
    }
}

std::shared_ptr<SarvoHTTPTask> SarvoHTTPClient::startTask(SarvoHTTPRequest request, SarvoHTTPTask::Success success,
                                                          SarvoHTTPTask::Failure failure) {
    auto task = std::make_shared<SarvoHTTPTask>(std::move(request), std::move(success), std::move(failure));
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(task);
        if (m_idle == 0 && static_cast<int>(m_workers.size()) < m_maxWorkers) {
            m_workers.emplace_back([this] { workerLoop(); });
        }
    }
    m_wake.notify_one();
    return task;
}

void SarvoHTTPClient::workerLoop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        ++m_idle;
        m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        --m_idle;
        if (m_stopping) return;
        std::shared_ptr<SarvoHTTPTask> task = m_queue.front();
        m_queue.pop_front();
        lock.unlock();
        perform(task);
        lock.lock();
    }
}

void SarvoHTTPClient::perform(const std::shared_ptr<SarvoHTTPTask>& task) {
    const SarvoHTTPRequest& r = task->request();
    SarvoHTTPResponse response;
    SarvoError error;
    bool failed = false;

    if (task->isCancelled()) {
        failed = true;
        error = {"SarvoHTTPClient", kErrorCancelled, "cancelled"};
    } else if (CURL* curl = curl_easy_init()) {
        Transfer transfer{task.get(), &m_stopping, std::string()};
        curl_slist* headers = nullptr;
        for (const auto& h : r.headers) headers = curl_slist_append(headers, (h.first + ": " + h.second).c_str());
        curl_easy_setopt(curl, CURLOPT_URL, r.url.c_str());
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(r.timeout * 1000));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        if (r.basicAuth) {
            curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
            curl_easy_setopt(curl, CURLOPT_USERNAME, r.user.c_str());
            curl_easy_setopt(curl, CURLOPT_PASSWORD, r.password.c_str());
        }
        if (r.method == "POST" || r.method == "PUT" || r.method == "DELETE") {
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
            curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, r.body.c_str());
            if (r.method != "POST") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, r.method.c_str());
        }
        const CURLcode rc = curl_easy_perform(curl);
        if (rc != CURLE_OK) {
            failed = true;
            if (rc == CURLE_ABORTED_BY_CALLBACK) {
                error = {"SarvoHTTPClient", kErrorCancelled, "cancelled"};
            } else {
                error = {"curl", static_cast<long>(rc), curl_easy_strerror(rc)};
            }
        } else {
            char* type = nullptr;
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
            curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
            response.contentType = mediaType(type);
            response.body = std::move(transfer.body);
            const auto& ok = r.acceptableContentTypes;
            if (response.status < 200 || response.status > 299) {
                failed = true;
                error = {"SarvoHTTPClient", kErrorBadStatus,
                         "Request failed: status " + std::to_string(response.status)};
            } else if (!ok.empty() && std::find(ok.begin(), ok.end(), response.contentType) == ok.end()) {
                failed = true;
                error = {"SarvoHTTPClient", kErrorUnacceptableContentType,
                         "Request failed: unacceptable content-type: " + response.contentType};
            }
        }
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
    } else {
        failed = true;
        error = {"curl", static_cast<long>(CURLE_FAILED_INIT), "cannot start a transfer"};
    }

    SarvoMainQueue::sharedInstance()->post([task, failed, error, response]() {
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
}
