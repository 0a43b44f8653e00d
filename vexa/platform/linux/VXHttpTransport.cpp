#include "platform/linux/VXHttpTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <new>

#include "platform/VXCommon.h"
#include "support/VXJsonReader.h"

NS_VX_BEGIN

// A reply is read as JSON within a budget sized for the longest one.
static_assert(VXHttpTransport::kDefaultMaxReplyBytes <= VXJsonReader::kLargestReply, "replies outgrow the JSON budget");

namespace {

std::atomic<size_t> g_nextTransferId{1};
std::once_flag g_curlInit;

// The reply's bytes in pieces of a fixed size, joined once at the end: a growing reply is never
// copied to ever larger buffers, and one refused on the way is dropped without ever being whole.
struct Sink {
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
    if (m_multi) curl_multi_wakeup(static_cast<CURLM*>(m_multi));
}

bool VXHttpTransport::Transfer::isCancelled() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cancelled;
}

VXHttpTransport::VXHttpTransport(int maxConcurrent) : m_maxWorkers(std::max(1, maxConcurrent)) {
    std::call_once(g_curlInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

VXHttpTransport::~VXHttpTransport() {
    std::deque<Job> left;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        for (const std::shared_ptr<Transfer>& t : m_running) t->cancel();
        left.swap(m_queue);
    }
    m_wake.notify_all();
    for (std::thread& t : m_workers) t.join();
    for (Job& job : left) {
        Response response;
        response.outcome = kCancelled;
        response.error = "cancelled";
        if (job.finish) job.finish(response);
    }
}

void VXHttpTransport::setMaxConcurrent(int count) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_maxWorkers = std::max(1, count);
        addWorkersLocked();
    }
    m_wake.notify_all();
}

void VXHttpTransport::addWorkersLocked() {
    // A woken worker counts as idle until it takes its job, and a job counts as queued until it
    // is taken: each queued job beyond the idle and starting workers needs a worker of its own,
    // or it waits behind a transfer that may stall for its whole time-out.
    while (!m_stopping && static_cast<int>(m_queue.size()) > m_idle + m_starting &&
           static_cast<int>(m_workers.size()) < m_maxWorkers) {
        ++m_starting;
        m_workers.emplace_back([this] { workerLoop(); });
    }
}

size_t VXHttpTransport::activeCount() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_queue.size() + m_running.size();
}

std::shared_ptr<VXHttpTransport::Transfer> VXHttpTransport::start(Request request, Finish finish) {
    std::shared_ptr<Transfer> transfer(new Transfer(g_nextTransferId.fetch_add(1)));
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(Job{std::move(request), std::move(finish), transfer});
        addWorkersLocked();
    }
    m_wake.notify_one();
    return transfer;
}

void VXHttpTransport::workerLoop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    --m_starting;
    for (;;) {
        ++m_idle;
        m_wake.wait(lock, [this] {
            return m_stopping || (!m_queue.empty() && static_cast<int>(m_running.size()) < m_maxWorkers);
        });
        --m_idle;
        if (m_stopping) return;
        Job job = std::move(m_queue.front());
        m_queue.pop_front();
        const std::shared_ptr<Transfer> transfer = job.transfer;
        m_running.push_back(transfer);
        lock.unlock();
        perform(job);
        job = Job();  // what `finish` holds goes before the transfer counts as done
        lock.lock();
        m_running.erase(std::find(m_running.begin(), m_running.end(), transfer));
    }
}

void VXHttpTransport::perform(Job& job) {
    const Request& r = job.request;
    Response response;
    Sink sink;
    sink.limit = r.maxReplyBytes;
    CURL* curl = curl_easy_init();
    CURLM* multi = curl ? curl_multi_init() : nullptr;
    if (!multi) {
        response.error = "cannot start a transfer";
        response.errorCode = CURLE_FAILED_INIT;
    } else {
        curl_slist* headers = nullptr;
        for (const auto& h : r.headers) headers = curl_slist_append(headers, (h.first + ": " + h.second).c_str());
        const long timeoutMs = r.timeout > 0 ? std::max(1L, static_cast<long>(r.timeout * 1000)) : 0L;
        curl_easy_setopt(curl, CURLOPT_URL, r.url.c_str());
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
        curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(r.maxReplyBytes));
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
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
        curl_multi_add_handle(multi, curl);
        {
            std::lock_guard<std::mutex> lock(job.transfer->m_mutex);
            job.transfer->m_multi = multi;
        }
        bool cancelled = false;
        CURLcode rc = CURLE_OK;
        for (;;) {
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
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        {
            std::lock_guard<std::mutex> lock(job.transfer->m_mutex);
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
                curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
                curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
                response.contentType = mediaType(type);
                response.body = sink.join();
                response.outcome = kAnswered;
            } catch (const std::bad_alloc&) {
                const std::string where = r.url.substr(0, r.url.find('?'));
                VXLog("HTTP: no memory for the reply from %s (%zu bytes received); refused", where.c_str(), sink.size);
                sink.pieces.clear();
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
