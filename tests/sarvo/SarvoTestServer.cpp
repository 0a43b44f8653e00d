/*
 * Serves HTTP for tests on a loopback port the kernel picks. The constructor binds the socket and
 * starts one thread whose loop polls it every 20 ms and handles each accepted connection to the
 * end before accepting the next. serve reads until the headers and the Content-Length body have
 * arrived, parses the request line and headers, records the request under the mutex, then runs a
 * copy of the handler and writes a reply with Connection: close. The mutex guards the recorded
 * requests and the handler, which the test thread and the server thread share.
 */
#include "SarvoTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

namespace sarvotest {

namespace {

// Port 0 lets the kernel choose a free port, and getsockname then reads which one it chose.
// Returns -1 and leaves *port unchanged when bind or listen fails.
int listenOn(int* port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        return -1;
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    *port = ntohs(addr.sin_port);
    return fd;
}

}  // namespace

// The port is bound and then released, so nothing is listening on it when it is returned.
int closedPort() {
    int port = 0;
    int fd = listenOn(&port);
    ::close(fd);
    return port;
}

TestServer::TestServer() {
    m_listen = listenOn(&m_port);
    // The thread starts only after m_listen and m_port are set, because loop reads m_listen
    // straight away.
    m_thread = std::thread([this] { loop(); });
}

TestServer::~TestServer() {
    m_stop = true;
    // Joining before closing keeps the server thread from polling a descriptor that has already
    // been closed; the loop sees m_stop within one 20 ms poll.
    m_thread.join();
    ::close(m_listen);
}

std::string TestServer::base() const { return "http://127.0.0.1:" + std::to_string(m_port); }

void TestServer::setHandler(std::function<HttpReply(const HttpRequest&)> handler) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_handler = std::move(handler);
}

std::vector<HttpRequest> TestServer::requests() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Returns a copy, so the caller can walk it while the server thread keeps appending.
    return m_requests;
}

size_t TestServer::count() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests.size();
}

std::vector<HttpRequest> TestServer::requestsFor(const std::string& path) {
    std::vector<HttpRequest> out;
    // requests() takes the lock once and copies, so the filter runs on a snapshot.
    for (const HttpRequest& r : requests()) {
        if (r.path == path) out.push_back(r);
    }
    return out;
}

void TestServer::loop() {
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        // The short timeout lets the loop check m_stop often; timeouts and poll errors both just
        // go round again.
        if (::poll(&p, 1, 20) <= 0) continue;
        const int fd = ::accept(m_listen, nullptr, nullptr);
        if (fd >= 0) serve(fd);
    }
}

void TestServer::serve(int fd) {
    std::string data;
    char buf[4096];
    size_t headerEnd = std::string::npos;
    size_t contentLength = 0;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        // Two seconds of silence or a closed connection ends the read. If the header end never
        // arrived, the connection is dropped and nothing is recorded.
        if (::poll(&p, 1, 2000) <= 0) break;
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) break;
        data.append(buf, static_cast<size_t>(n));
        if (headerEnd == std::string::npos) {
            headerEnd = data.find("\r\n\r\n");
            if (headerEnd != std::string::npos) {
                std::string lower = data.substr(0, headerEnd);
                std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
                const size_t cl = lower.find("content-length:");
                // 15 is the length of "content-length:", and strtoul skips the spaces after it, so
                // "Content-Length: 42" gives 42.
                if (cl != std::string::npos) contentLength = std::strtoul(lower.c_str() + cl + 15, nullptr, 10);
            }
        }
        // Reading stops once the headers, the 4-byte blank line and the body are in; with
        // headerEnd 100 and a length of 42, that is 146 bytes.
        if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + contentLength) break;
    }
    if (headerEnd == std::string::npos) {
        ::close(fd);
        return;
    }
    HttpRequest request;
    const std::string head = data.substr(0, headerEnd);
    size_t lineEnd = head.find("\r\n");
    const std::string first = head.substr(0, lineEnd);
    const size_t s1 = first.find(' '), s2 = first.rfind(' ');
    request.method = first.substr(0, s1);
    // The path is the text between the first and the last space, so "POST /ad/list HTTP/1.1" gives
    // "/ad/list".
    request.path = first.substr(s1 + 1, s2 - s1 - 1);
    size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
    while (pos < head.size()) {
        size_t end = head.find("\r\n", pos);
        if (end == std::string::npos) end = head.size();
        const std::string line = head.substr(pos, end - pos);
        const size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string name = line.substr(0, colon);
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
            std::string value = line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ') value.erase(0, 1);
            request.headers[name] = value;
        }
        pos = end + 2;
    }
    // substr clamps, so a body shorter than announced is kept as far as it arrived.
    request.body = data.substr(headerEnd + 4, contentLength);

    std::function<HttpReply(const HttpRequest&)> handler;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(request);
        // The handler is copied, then run outside the lock, so a slow handler does not block
        // requests() or setHandler on the test thread.
        handler = m_handler;
    }
    // With no handler set, the reply is the default: 200, text/html, empty body.
    const HttpReply reply = handler ? handler(request) : HttpReply();
    // The reason phrase is a fixed "X"; only the status code carries meaning.
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " X\r\n";
    if (!reply.contentType.empty()) out += "Content-Type: " + reply.contentType + "\r\n";
    out += "Content-Length: " + std::to_string(reply.body.size()) + "\r\nConnection: close\r\n\r\n" + reply.body;
    size_t sent = 0;
    while (sent < out.size()) {
        // MSG_NOSIGNAL stops a client that hung up from raising SIGPIPE, and the loop sends
        // whatever a partial write left over.
        const ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += static_cast<size_t>(n);
    }
    ::close(fd);
}

}  // namespace sarvotest
