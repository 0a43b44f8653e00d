/*
 * Serves HTTP on loopback from a listener thread that polls the socket and starts one thread per
 * accepted connection, running serve. serve reads one request, records it and takes the current
 * mode in a single lock of m_mutex, then answers or misbehaves as that mode says and closes.
 * m_mutex guards the mode, the listening socket, the records, the handler and the huge-reply
 * counters. setMode blocks until the listener has opened or closed the port to match. Every loop
 * wakes at least every kStepMs to see m_stop, which lets the destructor join the listener and then
 * each connection thread.
 */
#include "VXTestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace vexa {
namespace testkit {

namespace {

// Poll step: loops notice m_stop within about 20 ms.
const int kStepMs = 20;

// A *port of 0 lets the kernel choose, and getsockname writes the chosen port back. Passing a
// known port binds that same one again.
int listenOn(int* port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(*port));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 64) != 0) {
        ::close(fd);
        return -1;
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    *port = ntohs(addr.sin_port);
    return fd;
}

const char* reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 302: return "Found";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        // Statuses not listed get "X" as their reason phrase.
        default: return "X";
    }
}

// For status 200, the default content type and length 5 this gives "HTTP/1.1 200
// OK\r\nContent-Type: text/html\r\nContent-Length: 5\r\nConnection: close\r\n\r\n".
std::string head(const TestHttpReply& reply, bool announceLength, size_t length) {
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) + "\r\n";
    if (!reply.contentType.empty()) out += "Content-Type: " + reply.contentType + "\r\n";
    for (const auto& h : reply.headers) out += h.first + ": " + h.second + "\r\n";
    if (announceLength) out += "Content-Length: " + std::to_string(length) + "\r\n";
    return out + "Connection: close\r\n\r\n";
}

std::string lower(std::string text) {
    // Converting to unsigned char first keeps bytes above 127 out of tolerance's negative range.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

const std::vector<TestHttpServer::Mode>& TestHttpServer::allModes() {
    static const std::vector<Mode> modes = {kAnswer,    kRefuse,     kSilent,      kTrickle,  kGarbage,
                                            kTruncated, kHugeBody,   kHugeStream,  kServerError,
                                            kNotFound,  kRedirect,   kCloseMidHeaders};
    return modes;
}

const char* TestHttpServer::modeName(Mode mode) {
    switch (mode) {
        case kAnswer: return "answer";
        case kRefuse: return "refuse";
        case kSilent: return "silent";
        case kTrickle: return "a byte a second";
        case kGarbage: return "garbage";
        case kTruncated: return "truncated body";
        case kHugeBody: return "10 MB body";
        case kHugeStream: return "10 MB body without length";
        case kServerError: return "500";
        case kNotFound: return "404";
        case kRedirect: return "redirect";
        case kCloseMidHeaders: return "closed mid-headers";
    }
    return "?";
}

TestHttpServer::TestHttpServer() {
    // When this fails, the port stays 0 and listenLoop keeps retrying it every few milliseconds.
    m_listen = listenOn(&m_port);
    if (m_listen < 0) std::fprintf(stderr, "test server: cannot listen on 127.0.0.1\n");
    m_listener = std::thread([this] { listenLoop(); });
}

TestHttpServer::~TestHttpServer() {
    m_stop = true;
    // The listener is joined first so no thread is added to m_connections while they are joined.
    m_listener.join();
    // No new connection starts now.
    for (std::thread& t : m_connections) t.join();
    if (m_listen >= 0) ::close(m_listen);
}

std::string TestHttpServer::address() const { return "127.0.0.1:" + std::to_string(m_port); }

std::string TestHttpServer::base() const { return "http://" + address(); }

void TestHttpServer::setMode(Mode mode) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_mode = mode;
    const bool listening = mode != kRefuse;
    // The listener reacts within a step; a busy machine may keep it waiting for a processor.
    if (!m_listenChanged.wait_for(lock, std::chrono::seconds(30), [&] { return (m_listen >= 0) == listening; })) {
        std::fprintf(stderr, "test server: port %d could not be %s\n", m_port, listening ? "opened again" : "closed");
    }
}

void TestHttpServer::setHandler(std::function<TestHttpReply(const TestHttpRequest&)> handler) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_handler = std::move(handler);
}

void TestHttpServer::setReply(const std::string& body, int status) {
    setHandler([body, status](const TestHttpRequest&) {
        TestHttpReply reply;
        reply.status = status;
        reply.body = body;
        return reply;
    });
}

std::vector<TestHttpRequest> TestHttpServer::requests() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

size_t TestHttpServer::count() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests.size();
}

std::vector<TestHttpRequest> TestHttpServer::requestsFor(const std::string& path) {
    std::vector<TestHttpRequest> out;
    // requests() copies the records under the lock, so the filtering runs unlocked.
    for (const TestHttpRequest& r : requests()) {
        if (r.path == path) out.push_back(r);
    }
    return out;
}

size_t TestHttpServer::hugeRepliesEnded() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_hugeEnded;
}

size_t TestHttpServer::hugeBytesSent() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_hugeSent;
}

void TestHttpServer::listenLoop() {
    while (!m_stop) {
        int fd;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            const bool listening = m_mode != kRefuse;
            // The port is reopened with the saved m_port, so clients keep the same address across
            // kRefuse.
            if (listening && m_listen < 0) {
                m_listen = listenOn(&m_port);
                if (m_listen >= 0) m_listenChanged.notify_all();
            } else if (!listening && m_listen >= 0) {
                ::close(m_listen);
                m_listen = -1;
                m_listenChanged.notify_all();
            }
            // The descriptor is copied so that poll and accept run without the lock. Only this
            // thread closes the socket.
            fd = m_listen;
        }
        if (fd < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        pollfd p{fd, POLLIN, 0};
        // A 5 ms poll keeps both mode changes and m_stop noticed promptly.
        if (::poll(&p, 1, 5) <= 0) continue;
        const int client = ::accept(fd, nullptr, nullptr);
        if (client < 0) continue;
        // This lock lasts only to the end of the iteration.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_connections.emplace_back([this, client] { serve(client); });
    }
}

bool TestHttpServer::readRequest(int fd, TestHttpRequest* request) {
    std::string data;
    char buf[4096];
    size_t headerEnd = std::string::npos;
    size_t contentLength = 0;
    // A client on a busy machine may send its request slowly: only one that never ends is dropped.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Reading ends when the peer closes, the server stops, 30 seconds pass or the headers and
    // announced body have all arrived.
    while (!m_stop && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kStepMs) <= 0) continue;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        data.append(buf, static_cast<size_t>(n));
        if (headerEnd == std::string::npos) {
            headerEnd = data.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                const std::string lowerHead = lower(data.substr(0, headerEnd));
                const size_t at = lowerHead.find("content-length:");
                // 15 is the length of "content-length:"; strtoul skips the spaces after it. For
                // "Content-Length: 12" the body is 12 bytes.
                if (at != std::string::npos) contentLength = std::strtoul(lowerHead.c_str() + at + 15, nullptr, 10);
            }
        }
        if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + contentLength) break;
    }
    // Headers that never ended make the request count as unread, so serve neither records nor
    // answers it.
    if (headerEnd == std::string::npos) return false;
    const std::string headText = data.substr(0, headerEnd);
    const size_t lineEnd = headText.find("\r\n");
    const std::string first = headText.substr(0, lineEnd);
    const size_t s1 = first.find(' '), s2 = first.rfind(' ');
    request->method = first.substr(0, s1);
    // "GET /a?b=1 HTTP/1.1" has spaces at 3 and 10, giving path "/a?b=1". A line with one space
    // gives an empty path.
    request->path = s2 > s1 ? first.substr(s1 + 1, s2 - s1 - 1) : std::string();
    size_t pos = lineEnd == std::string::npos ? headText.size() : lineEnd + 2;
    while (pos < headText.size()) {
        size_t end = headText.find("\r\n", pos);
        if (end == std::string::npos) end = headText.size();
        const std::string line = headText.substr(pos, end - pos);
        const size_t colon = line.find(':');
        if (colon != std::string::npos) {
            const size_t value = line.find_first_not_of(' ', colon + 1);
            // Names are lowercased, values lose leading spaces, and a repeated name keeps its last
            // value.
            request->headers[lower(line.substr(0, colon))] = value == std::string::npos ? "" : line.substr(value);
        }
        pos = end + 2;
    }
    // substr clips, so a body shorter than announced is kept as it came.
    request->body = data.substr(headerEnd + 4, contentLength);
    return true;
}

bool TestHttpServer::sendAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        if (m_stop) return false;
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, kStepMs) <= 0) continue;
        // MSG_NOSIGNAL turns a send to a closed peer into an error instead of SIGPIPE.
        // MSG_DONTWAIT keeps send from blocking past the poll.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

bool TestHttpServer::sendHuge(int fd, bool announceLength) {
    // A small send buffer: what the client has not taken stays here, so the count tells how far
    // it read before it closed.
    int buffer = 64 * 1024;
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    const std::string chunk(64 * 1024, 'A');
    size_t sent = 0;
    // The head is that of a default reply, 200 with text/html, announcing kHugeBytes when asked
    // to.
    bool whole = sendAll(fd, head(TestHttpReply(), announceLength, kHugeBytes));
    while (whole && sent < kHugeBytes) {
        if (!sendAll(fd, chunk)) {
            whole = false;
            break;
        }
        // 64 KiB chunks, so a complete reply is 160 chunks. A chunk cut off by an error is not
        // counted.
        sent += chunk.size();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // The largest count over all huge replies is kept. Every huge reply adds to m_hugeEnded,
    // whether complete or not.
    m_hugeSent = std::max(m_hugeSent, sent);
    ++m_hugeEnded;
    return whole;
}

void TestHttpServer::waitForClose(int fd) {
    char buf[1024];
    while (!m_stop) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kStepMs) <= 0) continue;
        // Received bytes are discarded; only the peer closing or an error ends the wait.
        if (::recv(fd, buf, sizeof buf, 0) <= 0) return;
    }
}

std::string TestHttpServer::replyFor(const TestHttpRequest& request, Mode mode) {
    TestHttpReply reply;
    if (mode == kServerError || mode == kNotFound) {
        reply.status = mode == kServerError ? 500 : 404;
        reply.body = "<html><body>" + std::string(reason(reply.status)) + "</body></html>";
    } else if (mode == kRedirect) {
        reply.status = 302;
        // A request for "/a" is redirected to "/moved/a".
        reply.headers.emplace_back("Location", "/moved" + request.path);
    } else {
        reply = handlerReply(request);
    }
    return head(reply, true, reply.body.size()) + reply.body;
}

TestHttpReply TestHttpServer::handlerReply(const TestHttpRequest& request) {
    std::function<TestHttpReply(const TestHttpRequest&)> handler;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        handler = m_handler;
    }
    // The handler is copied under the lock and run outside it, so other connections and setters
    // are not held up meanwhile. With no handler the reply is 200 with an empty body.
    return handler ? handler(request) : TestHttpReply();
}

void TestHttpServer::serve(int fd) {
    TestHttpRequest request;
    if (!readRequest(fd, &request)) {
        ::close(fd);
        return;
    }
    Mode mode;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Every request that was read is recorded, whatever the mode.
        m_requests.push_back(request);
        mode = m_mode;
    }
    switch (mode) {
        case kSilent:
            waitForClose(fd);
            break;
        case kTrickle: {
            const std::string reply = replyFor(request, kAnswer);
            for (char c : reply) {
                if (!sendAll(fd, std::string(1, c))) break;
                // About one second between bytes, in 20 ms sleeps, so stopping still ends it
                // quickly.
                for (int waited = 0; waited < 1000 && !m_stop; waited += kStepMs) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(kStepMs));
                }
            }
            break;
        }
        case kGarbage: {
            std::string noise(4096, '\0');
            // A fixed seed with shift-and-xor steps gives the same 4096 bytes on every run.
            uint32_t x = 2463534242u;
            for (char& c : noise) {
                x ^= x << 13;
                x ^= x >> 17;
                x ^= x << 5;
                c = static_cast<char>(x);
            }
            noise[0] = '\x9c';  // no status line can start so
            sendAll(fd, noise);
            break;
        }
        case kTruncated: {
            const TestHttpReply reply = handlerReply(request);
            // An empty body becomes 64 bytes, so 64 are announced and 32 are sent.
            const std::string body = reply.body.empty() ? std::string(64, 'x') : reply.body;
            sendAll(fd, head(reply, true, body.size()) + body.substr(0, body.size() / 2));
            break;
        }
        case kHugeBody:
        case kHugeStream:
            sendHuge(fd, mode == kHugeBody);
            break;
        case kCloseMidHeaders:
            sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Type: text/ht");
            break;
        default:
            // kAnswer, kServerError, kNotFound and kRedirect arrive here. So does kRefuse when the
            // mode changed after this connection was accepted, and it is then answered by the
            // handler.
            sendAll(fd, replyFor(request, mode));
            break;
    }
    ::close(fd);
}

// Binds port 0 to get a free port number, then closes it. 0 is returned when binding fails.
int closedPort() {
    int port = 0;
    const int fd = listenOn(&port);
    if (fd >= 0) ::close(fd);
    return port;
}

}  // namespace testkit
}  // namespace vexa
