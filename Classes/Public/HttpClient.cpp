#include "Public/HttpClient.h"

#include <curl/curl.h>

#include "VXDirector.h"
#include "VXScheduler.h"
#include "platform/VXCommon.h"

using namespace vexa;

namespace {

HttpClient* s_shared = nullptr;

size_t appendBody(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

int checkAbort(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(flag)->load() ? 1 : 0;
}

}  // namespace

HttpClient* HttpClient::shared() {
    if (!s_shared) {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        s_shared = new HttpClient();
    }
    return s_shared;
}

void HttpClient::purgeShared() {
    if (!s_shared) return;
    HttpClient* client = s_shared;
    s_shared = nullptr;
    client->abortAll();
    client->stopTicking();
    client->release();
}

HttpClient::HttpClient() {}

HttpClient::~HttpClient() {
    abortAll();
    stopTicking();
}

void HttpClient::abortAll() {
    m_abort = true;
    for (Job* job : m_jobs) {
        if (job->worker.joinable()) job->worker.join();
        delete job;
    }
    m_jobs.clear();
    m_abort = false;
}

void HttpClient::send(const Request& request, Completion completion) {
    Job* job = new Job();
    job->request = request;
    job->completion = std::move(completion);
    m_jobs.push_back(job);
    job->worker = std::thread(&HttpClient::perform, this, job);
    // Delivery rides on the frames of the current director; scheduling again only renews the
    // interval.
    VXScheduler* scheduler = VXDirector::sharedDirector()->getScheduler();
    if (scheduler != m_scheduler) {
        stopTicking();
        scheduler->retain();
        m_scheduler = scheduler;
    }
    m_scheduler->scheduleSelector(schedule_selector(HttpClient::tick), this, 0, false);
}

void HttpClient::perform(Job* job) {
    Response response;
    CURL* curl = curl_easy_init();
    if (!curl) {
        response.error = "cannot start a request";
    } else {
        curl_slist* headers = nullptr;
        for (const std::string& header : job->request.headers) headers = curl_slist_append(headers, header.c_str());
        curl_easy_setopt(curl, CURLOPT_URL, job->request.url.c_str());
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kTimeoutSeconds);
        curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTimeoutSeconds);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &response.data);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkAbort);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &m_abort);
        if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        if (job->request.method == "POST") {
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, job->request.body.data());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(job->request.body.size()));
        }
        const CURLcode result = curl_easy_perform(curl);
        if (result != CURLE_OK) {
            response.error = curl_easy_strerror(result);
            response.data.clear();
        } else {
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
        }
        curl_slist_free_all(headers);
        curl_easy_cleanup(curl);
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    job->response = std::move(response);
    job->finished = true;
}

void HttpClient::deliverFinished() {
    std::vector<Job*> done;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_jobs.begin(); it != m_jobs.end();) {
            if ((*it)->finished) {
                done.push_back(*it);
                it = m_jobs.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (Job* job : done) {
        job->worker.join();
        // A completion may send the next request; the job is already off the list.
        if (job->completion) job->completion(job->response);
        delete job;
    }
}

void HttpClient::tick(float) {
    // Keep this object alive through the delivery: a completion could purge it.
    retain();
    deliverFinished();
    if (m_jobs.empty()) stopTicking();
    release();
}

void HttpClient::stopTicking() {
    if (!m_scheduler) return;
    // Kept alive by our reference even when its director has been purged since.
    VXScheduler* scheduler = m_scheduler;
    m_scheduler = nullptr;
    scheduler->unscheduleSelector(schedule_selector(HttpClient::tick), this);
    scheduler->release();
}
