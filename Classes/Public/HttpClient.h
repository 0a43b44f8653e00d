// Asynchronous HTTP requests over libcurl for the statistics and redeem requests. Each request
// runs on a worker thread of its own; its completion is handed back to the main thread, where
// the director's scheduler delivers it on the next frame. Requests are never retried or queued
// across launches. Main thread for everything but the workers.
#ifndef TAMBER_PUBLIC_HTTPCLIENT_H
#define TAMBER_PUBLIC_HTTPCLIENT_H

#include <atomic>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/VXObject.h"

namespace vexa {
class VXScheduler;
}

class HttpClient : public vexa::VXObject {
public:
    struct Request {
        std::string url;
        std::string method = "GET";  // "GET" or "POST"
        std::vector<std::string> headers;  // "Name: value"
        std::string body;
    };
    struct Response {
        long status = 0;    // the HTTP status, 0 when no answer came
        std::string data;   // the answer's body
        std::string error;  // set when the connection failed
    };
    typedef std::function<void(const Response&)> Completion;

    /** Seconds a request may take before it counts as failed. */
    static const long kTimeoutSeconds = 15;

    static HttpClient* shared();
    /** Aborts the requests in flight, waits for their workers and drops their completions. */
    static void purgeShared();

    /** Starts the request; `completion` (may be empty) runs later on the main thread. */
    void send(const Request& request, Completion completion);
    /** Runs the completions of the requests that have finished; the frame tick calls it. */
    void deliverFinished();
    /** Requests sent whose completion has not run yet. */
    size_t pendingCount() const { return m_jobs.size(); }

    ~HttpClient() override;

private:
    struct Job {
        Request request;
        Completion completion;
        Response response;
        std::thread worker;
        bool finished = false;  // guarded by m_mutex
    };

    HttpClient();
    void perform(Job* job);
    void tick(float dt);
    void abortAll();
    void stopTicking();

    std::list<Job*> m_jobs;  // main thread
    vexa::VXScheduler* m_scheduler = nullptr;  // retained while it delivers for us
    std::mutex m_mutex;
    std::atomic<bool> m_abort{false};
};

#endif  // TAMBER_PUBLIC_HTTPCLIENT_H
