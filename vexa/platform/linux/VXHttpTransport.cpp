/*
 * Runs HTTP transfers on detached worker threads that share one State with the transport through a
 * shared_ptr. start queues a Job, and addWorkersLocked starts threads for jobs no idle worker will
 * take. Each worker in workerLoop takes jobs in order while fewer than maxWorkers run, and perform
 * drives one libcurl easy handle inside its own multi handle, so cancel can wake its poll. Reply
 * bytes pass through collect into a capped Sink, and a job's finish is run by its worker, by the
 * destructor while still queued, or by the caller when no thread can start.
 */
#include "platform/linux/VXHttpTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <system_error>
#include <thread>
#include <new>

#include "platform/VXCommon.h"
#include "support/VXJsonReader.h"

NS_VX_BEGIN

// A reply is read as JSON within a budget sized for the longest one.
static_assert(VXHttpTransport::kDefaultMaxReplyBytes <= VXJsonReader::kLargestReply, "replies outgrow the JSON budget");

namespace {

// Ids start at 1 and are shared by every transport in the process.
std::atomic<size_t> g_nextTransferId{1};
std::once_flag g_curlInit;

// The reply's bytes in pieces of a fixed size, joined once at the end: a growing reply is never
// copied to ever larger buffers, and one refused on the way is dropped without ever being whole.
struct Sink {
    // A 150 KiB reply, for example, is held as pieces of 64, 64 and 22 KiB.
    static const size_t kPiece = 64 * 1024;
    std::vector<std::string> pieces;
    size_t size = 0;
    size_t limit = 0;
    bool tooLarge = false;
    bool outOfMemory = false;

    std::string join() {
        std::string body;
        body.reserve(size);
        for (const std::string& piece : pieces) body += piece;
        pieces.clear();
        return body;
    }
};

size_t collect(char* data, size_t size, size_t count, void* user) {
    Sink* sink = static_cast<Sink*>(user);
    const size_t bytes = size * count;
    // size never passes limit, since it grows only by accepted chunks, so limit - size cannot
    // wrap: with a 4 MiB limit and 10 bytes of room, a 16-byte chunk is refused. perform reads
    // this refusal from tooLarge rather than from libcurl's error code.
    if (bytes > sink->limit - sink->size) {
        sink->tooLarge = true;
        return 0;  // libcurl ends the transfer
    }
    // Nothing may unwind through libcurl: a piece that cannot be had ends the transfer too.
    try {
        for (size_t done = 0; done < bytes;) {
            if (sink->pieces.empty() || sink->pieces.back().size() == Sink::kPiece) {
                sink->pieces.emplace_back();
                sink->pieces.back().reserve(Sink::kPiece);
            }
            std::string& piece = sink->pieces.back();
            const size_t n = std::min(bytes - done, Sink::kPiece - piece.size());
            piece.append(data + done, n);
            done += n;
        }
    } catch (const std::bad_alloc&) {
        sink->outOfMemory = true;
        return 0;
    }
    sink->size += bytes;
    return bytes;
}

// Keeps the type before any ';', drops spaces and lowers it: "Text/HTML; charset=UTF-8" gives
// "text/html", and a null header gives "".
std::string mediaType(const char* contentType) {
    std::string type = contentType ? contentType : "";
    type = type.substr(0, type.find(';'));
    type.erase(std::remove_if(type.begin(), type.end(), [](unsigned char c) { return std::isspace(c); }), type.end());
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
    return type;
}

}  // namespace

void VXHttpTransport::Transfer::cancel() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cancelled = true;
    // m_multi is set only while perform polls, so a cancel then interrupts curl_multi_poll at once
    // instead of after its one-second wait.
    if (m_multi) curl_multi_wakeup(static_cast<CURLM*>(m_multi));
}

bool VXHttpTransport::Transfer::isCancelled() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cancelled;
}

VXHttpTransport::VXHttpTransport(int maxConcurrent) : m_state(std::make_shared<State>()) {
    m_state->maxWorkers = std::max(1, maxConcurrent);
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

VXHttpTransport::~VXHttpTransport() {
    std::deque<Job> left;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->stopping = true;
        for (const std::shared_ptr<Transfer>& t : m_state->running) t->cancel();
        left.swap(m_state->queue);
    }
    m_state->wake.notify_all();
    for (Job& job : left) {
        Response response;
        response.outcome = kCancelled;
        response.error = "cancelled";
        if (job.finish) job.finish(response);
    }
    // A cancelled transfer ends within a poll; a `finish` still decoding past the grace is left
    // to end on its own.
    std::unique_lock<std::mutex> lock(m_state->mutex);
    State* state = m_state.get();
    if (!state->ended.wait_for(lock, std::chrono::milliseconds(kEndGraceMs), [state] { return state->workers == 0; })) {
        VXLog("HTTP: %d transfer%s still finishing at the end; not waited for", state->workers,
              state->workers == 1 ? "" : "s");
    }
}

void VXHttpTransport::setMaxConcurrent(int count) {
    std::deque<Job> stranded;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        // Lowering the limit stops no worker: extra ones stay waiting in workerLoop until fewer
        // than maxWorkers transfers run; a raised limit may free several idle workers, hence
        // notify_all.
        m_state->maxWorkers = std::max(1, count);
        addWorkersLocked(m_state, &stranded);
    }
    m_state->wake.notify_all();
    failStranded(stranded);
}

void VXHttpTransport::addWorkersLocked(const std::shared_ptr<State>& state, std::deque<Job>* stranded) {
    // A woken worker counts as idle until it takes its job, and a job counts as queued until it
    // is taken: each queued job beyond the idle and starting workers needs a worker of its own,
    // or it waits behind a transfer that may stall for its whole time-out.
    while (!state->stopping && static_cast<int>(state->queue.size()) > state->idle + state->starting &&
           state->workers < state->maxWorkers) {
        // Example: 3 queued, 1 idle, 0 starting, 2 workers and a limit of 5 start two threads,
        // leaving 4 workers and idle plus starting at 3, which covers the queue.
        try {
            // The thread holds its own copy of the shared_ptr, so State lives as long as any
            // worker; it blocks on the mutex the caller holds, so its --starting always follows
            // the ++ below.
            std::thread([state] { workerLoop(state); }).detach();
        } catch (const std::system_error& e) {
            // No thread now (the system's limit, or no memory for a stack): the jobs wait for a
            // worker there is, or fail when there is none.
            if (!state->startFailureLogged) VXLog("HTTP: cannot start a worker thread (%s)", e.what());
            state->startFailureLogged = true;
            // While other workers are alive the jobs stay queued for them; only with none are they
            // all handed back to fail.
            if (state->workers == 0) stranded->swap(state->queue);
            return;
        }
        ++state->starting;
        ++state->workers;
    }
}

void VXHttpTransport::failStranded(std::deque<Job>& stranded) {
    for (Job& job : stranded) {
        Response response;
        response.outcome = kFailed;
        response.error = "no thread to carry the transfer";
        if (job.finish) job.finish(response);
    }
}

size_t VXHttpTransport::activeCount() {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    // A job counts here from start until its worker erases it from running, which happens after
    // its finish has returned.
    return m_state->queue.size() + m_state->running.size();
}

std::shared_ptr<VXHttpTransport::Transfer> VXHttpTransport::start(Request request, Finish finish) {
    std::shared_ptr<Transfer> transfer(new Transfer(g_nextTransferId.fetch_add(1)));
    std::deque<Job> stranded;
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->queue.push_back(Job{std::move(request), std::move(finish), transfer});
        addWorkersLocked(m_state, &stranded);
    }
    // A stranded job's finish runs on this thread before start returns.
    m_state->wake.notify_one();
    failStranded(stranded);
    return transfer;
}

void VXHttpTransport::workerLoop(const std::shared_ptr<State>& state) {
    std::unique_lock<std::mutex> lock(state->mutex);
    --state->starting;
    for (;;) {
        ++state->idle;
        // The running-size test keeps a lowered limit in force; stopping ends the loop even with
        // jobs queued, which the destructor has already taken out.
        state->wake.wait(lock, [&state] {
            return state->stopping ||
                   (!state->queue.empty() && static_cast<int>(state->running.size()) < state->maxWorkers);
        });
        --state->idle;
        if (state->stopping) break;
        Job job = std::move(state->queue.front());
        state->queue.pop_front();
        const std::shared_ptr<Transfer> transfer = job.transfer;
        state->running.push_back(transfer);
        lock.unlock();
        perform(job);
        job = Job();  // what `finish` holds goes before the transfer counts as done
        lock.lock();
        state->running.erase(std::find(state->running.begin(), state->running.end(), transfer));
    }
    --state->workers;
    state->ended.notify_all();
}

void VXHttpTransport::perform(Job& job) {
    const Request& r = job.request;
    Response response;
    Sink sink;
    sink.limit = r.maxReplyBytes;
    // Wrapping the easy handle in a multi handle lets the loop below poll with a timeout and be
    // woken by cancel.
    CURL* curl = curl_easy_init();
    CURLM* multi = curl ? curl_multi_init() : nullptr;
    if (!multi) {
        response.error = "cannot start a transfer";
        response.errorCode = CURLE_FAILED_INIT;
    } else {
        curl_slist* headers = nullptr;
        for (const auto& h : r.headers) headers = curl_slist_append(headers, (h.first + ": " + h.second).c_str());
        // A positive timeout under a millisecond, such as 0.0004 s, would truncate to 0, which
        // libcurl takes as no limit, so it is raised to 1 ms; 0 or a negative timeout gives 0.
        const long timeoutMs = r.timeout > 0 ? std::max(1L, static_cast<long>(r.timeout * 1000)) : 0L;
        curl_easy_setopt(curl, CURLOPT_URL, r.url.c_str());
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
        // A declared length over the limit is refused before any body arrives, as
        // CURLE_FILESIZE_EXCEEDED.
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxReplyBytes));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
        if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
        if (r.basicAuth) {
            curl_easy_setopt(curl, CURLOPT_HTTPAUTH, CURLAUTH_BASIC);
            curl_easy_setopt(curl, CURLOPT_USERNAME, r.user.c_str());
            curl_easy_setopt(curl, CURLOPT_PASSWORD, r.password.c_str());
        }
        // Any other method, lower-case ones included, is sent as a plain GET without the body.
        if (r.method == "POST" || r.method == "PUT" || r.method == "DELETE") {
            // The size is set before COPYPOSTFIELDS so libcurl copies exactly the body's bytes,
            // NUL bytes included.
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
            curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, r.body.c_str());
            if (r.method != "POST") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, r.method.c_str());
        }
        curl_multi_add_handle(multi, curl);
        {
            std::lock_guard<std::mutex> lock(job.transfer->m_mutex);
            job.transfer->m_multi = multi;
        }
        bool cancelled = false;
        CURLcode rc = CURLE_OK;
        for (;;) {
            // Checked before every step, so a transfer cancelled early ends before
            // curl_multi_perform is called.
            if (job.transfer->isCancelled()) {
                cancelled = true;
                break;
            }
            int running = 0;
            if (curl_multi_perform(multi, &running) != CURLM_OK) {
                rc = CURLE_FAILED_INIT;
                break;
            }
            if (running == 0) {
                int left = 0;
                while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                    if (msg->msg == CURLMSG_DONE) rc = msg->data.result;
                }
                break;
            }
            // Waits up to a second for socket activity; curl_multi_wakeup from cancel ends the
            // wait early.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        {
            std::lock_guard<std::mutex> lock(job.transfer->m_mutex);
            // Cleared under the transfer's mutex before the handle is freed, so a later cancel
            // never wakes a freed handle.
            job.transfer->m_multi = nullptr;
        }
        if (cancelled) {
            response.outcome = kCancelled;
            response.error = "cancelled";
        } else if (sink.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
            response.outcome = kTooLarge;
            response.error = "reply too large";
            // The query carries the device's identifiers: the address alone names the server.
            const std::string where = r.url.substr(0, r.url.find('?'));
            VXLog("HTTP: the reply from %s is over %zu bytes and was refused", where.c_str(), r.maxReplyBytes);
        } else if (rc != CURLE_OK && !sink.outOfMemory) {
            response.errorCode = static_cast<long>(rc);
            response.error = curl_easy_strerror(rc);
        } else {
            // Nothing a reply does can end the worker: a body that finds no memory is refused.
            try {
                if (sink.outOfMemory) throw std::bad_alloc();
                char* type = nullptr;
                // Any HTTP status, 404 or 500 included, counts as kAnswered.
                curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
                curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
                response.contentType = mediaType(type);
                response.body = sink.join();
                response.outcome = kAnswered;
            } catch (const std::bad_alloc&) {
                const std::string where = r.url.substr(0, r.url.find('?'));
                VXLog("HTTP: no memory for the reply from %s (%zu bytes received); refused", where.c_str(), sink.size);
                sink.pieces.clear();
                // Resetting drops a status or content type already filled in, leaving the outcome
                // kFailed.
                response = Response();
                response.errorCode = CURLE_OUT_OF_MEMORY;
                response.error = "out of memory";
            }
        }
        curl_multi_remove_handle(multi, curl);
        curl_slist_free_all(headers);
    }
    if (multi) curl_multi_cleanup(multi);
    if (curl) curl_easy_cleanup(curl);
    if (job.finish) job.finish(response);
}

NS_VX_END
