// Linux stand-in for the phone's asynchronous HTTP: transfers over libcurl on worker threads, at
// most `maxConcurrent` at once (the others wait in order of starting; below the limit no request
// waits for a busy worker, so one stalled server holds up no other request). A reply larger
// than its request's limit is refused while it arrives, never buffered whole: refused at once
// when its declared length is over the limit, else when the bytes received pass it. When a transfer
// ends, its `finish` runs once on the worker that carried it, whatever the outcome: the place
// to decode and parse a reply before the owner hands the result to its main thread (a transfer
// that finds no thread to carry it fails at once, its `finish` run by the caller). Cancelling
// ends a running transfer at once. Ending the transport cancels every transfer and waits for its
// workers only briefly: one still busy in a `finish` then is left to end on its own, holding
// what it uses, so that the program's exit waits for no download or decode.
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

    /** How long ending the transport waits for its workers. */
    static constexpr int kEndGraceMs = 1000;

    explicit VXHttpTransport(int maxConcurrent = 5);
    /** Cancels every transfer, runs the `finish` of those that were still waiting (kCancelled)
     *  and waits at most kEndGraceMs for the workers to end; a worker still busy then (in a
     *  `finish`) is not waited for. */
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
    /** What the workers share with the transport; a worker holds it until it ends, so one left
     *  running after the transport is gone touches nothing freed. */
    struct State {
        std::mutex mutex;
        std::condition_variable wake;
        std::condition_variable ended;  // a worker ended
        std::deque<Job> queue;
        std::vector<std::shared_ptr<Transfer>> running;
        int maxWorkers = 1;
        int workers = 0;   // started and not ended
        int idle = 0;      // workers waiting for a job, woken or not
        int starting = 0;  // workers made whose thread has not begun to wait yet
        bool stopping = false;
        bool startFailureLogged = false;
    };

    /** Starts workers for the queued jobs no idle worker will take; under the state's mutex.
     *  When no thread can be started and no worker is left, the queued jobs go to `stranded`. */
    static void addWorkersLocked(const std::shared_ptr<State>& state, std::deque<Job>* stranded);
    /** Runs the `finish` of jobs no worker will carry (kFailed). */
    static void failStranded(std::deque<Job>& stranded);
    static void workerLoop(const std::shared_ptr<State>& state);
    static void perform(Job& job);

    std::shared_ptr<State> m_state;
};

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_VXHTTPTRANSPORT_H
