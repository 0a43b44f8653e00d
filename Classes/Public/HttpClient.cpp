#include "Public/HttpClient.h"

#include <mutex>

#include "VXDirector.h"
#include "VXScheduler.h"

using namespace vexa;

// Shared by the main thread and the worker that finishes the request.
struct HttpClient::Job {
    Completion completion;  // main thread
    std::shared_ptr<VXHttpTransport::Transfer> transfer;
    std::mutex mutex;
    Response response;      // guarded by `mutex` until `finished`
    bool finished = false;  // guarded by `mutex`
};

namespace {

HttpClient* s_shared = nullptr;

// Requests of a launch report, a level report and a redeem exchange at most run together.
const int kConcurrentRequests = 4;

}  // namespace

HttpClient* HttpClient::shared() {
    if (!s_shared) s_shared = new HttpClient();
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

HttpClient::HttpClient() : m_transport(kConcurrentRequests) {}

HttpClient::~HttpClient() {
    abortAll();
    stopTicking();
}

void HttpClient::abortAll() {
    for (const std::shared_ptr<Job>& job : m_jobs) job->transfer->cancel();
    m_jobs.clear();
}

void HttpClient::send(const Request& request, Completion completion, Prepare prepare) {
    VXHttpTransport::Request transfer;
    transfer.url = request.url;
    transfer.method = request.method;
    transfer.body = request.body;
    transfer.timeout = m_timeout;
    for (const std::string& header : request.headers) {
        const size_t colon = header.find(':');
        const size_t value = header.find_first_not_of(' ', colon == std::string::npos ? header.size() : colon + 1);
        transfer.headers.emplace_back(header.substr(0, colon), value == std::string::npos ? "" : header.substr(value));
    }
    auto job = std::make_shared<Job>();
    job->completion = std::move(completion);
    job->transfer = m_transport.start(std::move(transfer), [job, prepare](VXHttpTransport::Response& answer) {
        Response response;
        if (answer.outcome == VXHttpTransport::kAnswered) {
            response.status = answer.status;
            response.data = std::move(answer.body);
        } else {
            response.error = answer.error;
        }
        if (prepare) prepare(response);
        std::lock_guard<std::mutex> lock(job->mutex);
        job->response = std::move(response);
        job->finished = true;
    });
    m_jobs.push_back(job);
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

void HttpClient::deliverFinished() {
    std::vector<std::shared_ptr<Job>> done;
    for (auto it = m_jobs.begin(); it != m_jobs.end();) {
        bool finished;
        {
            std::lock_guard<std::mutex> lock((*it)->mutex);
            finished = (*it)->finished;
        }
        if (finished) {
            done.push_back(*it);
            it = m_jobs.erase(it);
        } else {
            ++it;
        }
    }
    // A completion may send the next request; the job is already off the list.
    for (const std::shared_ptr<Job>& job : done) {
        if (job->completion) job->completion(job->response);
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
