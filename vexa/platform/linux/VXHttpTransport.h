// Linux stand-in for the phone's asynchronous HTTP: transfers over libcurl on worker threads, at
// most `maxConcurrent` at once (the others wait in order of starting; below the limit no request
// waits for a busy worker, so one stalled server holds up no other request). A reply larger
// than its request's limit is refused while it arrives, never buffered whole: refused at once
// when its declared length is over the limit, else when the bytes received pass it. When a transfer
// ends, its `finish` runs once on the worker that carried it, whatever the outcome: the place
// to decode and parse a reply before the owner hands the result to its main thread. Cancelling
// ends a running transfer at once.
// Limits: no cookies, no redirects followed, no content decoding (a compressed body stays as it
// came), http and https only, proxies only through libcurl's environment variables.
// Thread-safe. Dependencies: libcurl.
#ifndef VEXA_PLATFORM_LINUX_VXHTTPTRANSPORT_H
#define VEXA_PLATFORM_LINUX_VXHTTPTRANSPORT_H

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

class VXHttpTransport {
public:
    /** A few megabytes: far more than any reply of the game's servers. */
    static const size_t kDefaultMaxReplyBytes = 4 * 1024 * 1024;

    struct Request {
        std::string method = "GET";  // GET, POST, PUT or DELETE; all but GET send `body`
        std::string url;
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        bool basicAuth = false;
        std::string user;
        std::string password;  // never logged
        double timeout = 60;   // seconds for the whole exchange, connecting included; 0: none
        size_t maxReplyBytes = kDefaultMaxReplyBytes;
    };

    enum Outcome {
        kAnswered,   // a reply came, whatever its status
        kFailed,     // no reply: connection, time-out, protocol
        kCancelled,  // cancelled, or the transport ended first
        kTooLarge    // the reply was over the request's limit
    };

    struct Response {
        Outcome outcome = kFailed;
        long status = 0;          // the HTTP status when answered
        std::string contentType;  // the media type, lower case, without parameters
        std::string body;         // the reply's bytes when answered
        long errorCode = 0;       // libcurl's code when failed
        std::string error;        // readable, for every outcome but kAnswered
    };

    /** Runs on the transfer's worker thread with the response, which it may change. */
    typedef std::function<void(Response&)> Finish;

    /** The handle of one transfer. */
    class Transfer {
    public:
        /** Ends the transfer (any thread); its `finish` then sees kCancelled. */
        void cancel();
        bool isCancelled() const;
        /** A number unique to this transfer in the process. */
        size_t id() const { return m_id; }

    private:
        friend class VXHttpTransport;
        explicit Transfer(size_t id) : m_id(id) {}
        const size_t m_id;
        mutable std::mutex m_mutex;
        bool m_cancelled = false;
        void* m_multi = nullptr;  // the running transfer's libcurl multi handle, to wake it
    };

    explicit VXHttpTransport(int maxConcurrent = 5);
    /** Cancels every transfer, waits for the workers and runs the `finish` of those that were
     *  still waiting (kCancelled). */
    ~VXHttpTransport();
    VXHttpTransport(const VXHttpTransport&) = delete;
    VXHttpTransport& operator=(const VXHttpTransport&) = delete;

    /** Queues the request and returns at once. */
    std::shared_ptr<Transfer> start(Request request, Finish finish);
    void setMaxConcurrent(int count);
    /** Transfers started whose `finish` has not run yet. */
    size_t activeCount();

private:
    struct Job {
        Request request;
        Finish finish;
        std::shared_ptr<Transfer> transfer;
    };

    /** Starts workers for the queued jobs no idle worker will take; under m_mutex. */
    void addWorkersLocked();
    void workerLoop();
    static void perform(Job& job);

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_queue;
    std::vector<std::thread> m_workers;
    std::vector<std::shared_ptr<Transfer>> m_running;
    int m_maxWorkers;
    int m_idle = 0;      // workers waiting for a job, woken or not
    int m_starting = 0;  // workers made whose thread has not begun to wait yet
    bool m_stopping = false;
};

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_VXHTTPTRANSPORT_H
