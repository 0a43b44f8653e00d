// Asynchronous HTTP requests for the statistics and redeem requests, over the platform's HTTP
// transport. A reply over the transport's size limit is refused (an error, no data). Each
// request may carry work that runs off the main thread once its answer is in (parsing); its
// completion is then handed back to the main thread, where the director's scheduler delivers it
// on the next frame. Requests are never retried or queued across launches. Main thread for
// everything but the preparing work.
#ifndef TAMBER_PUBLIC_HTTPCLIENT_H
#define TAMBER_PUBLIC_HTTPCLIENT_H

#include <functional>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "foundation/VXObject.h"
#include "platform/linux/VXHttpTransport.h"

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
        std::string error;  // set when the connection failed or the answer was refused
    };
    typedef std::function<void(const Response&)> Completion;
    /** Runs on a worker thread with the response before the completion runs. */
    typedef std::function<void(const Response&)> Prepare;

    /** Seconds a request may take before it counts as failed, unless set otherwise. */
    static const long kTimeoutSeconds = 15;

    static HttpClient* shared();
    /** Aborts the requests in flight and drops their completions. */
    static void purgeShared();

    /** Starts the request; `prepare` (may be empty) runs off the main thread when the answer is
     *  in, then `completion` (may be empty) on the main thread. */
    void send(const Request& request, Completion completion, Prepare prepare = nullptr);
    /** Runs the completions of the requests that have finished; the frame tick calls it. */
    void deliverFinished();
    /** Requests sent whose completion has not run yet. */
    size_t pendingCount() const { return m_jobs.size(); }

    /** Seconds a request may take from now on (at most kTimeoutSeconds by default). */
    void setTimeout(double seconds) { m_timeout = seconds; }
    double timeout() const { return m_timeout; }

    ~HttpClient() override;

private:
    struct Job;

    HttpClient();
    void tick(float dt);
    void abortAll();
    void stopTicking();

    std::list<std::shared_ptr<Job>> m_jobs;  // main thread
    vexa::VXScheduler* m_scheduler = nullptr;  // retained while it delivers for us
    double m_timeout = kTimeoutSeconds;
    vexa::VXHttpTransport m_transport;
};

#endif  // TAMBER_PUBLIC_HTTPCLIENT_H
