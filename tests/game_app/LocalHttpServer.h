// A one-thread HTTP/1.1 server on 127.0.0.1 for tests: records each request (method, target,
// headers, body) and answers every one with the reply set, closing the connection after it.
#ifndef TAMBER_TESTS_GAME_APP_LOCALHTTPSERVER_H
#define TAMBER_TESTS_GAME_APP_LOCALHTTPSERVER_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tambertest {

// The listening socket and port are fixed in the constructor; a thread accepts and handles one
// client at a time until the destructor, and the mutex guards the reply and recorded requests
// shared with the test thread.
class LocalHttpServer {
public:
    struct Received {
        std::string method;
        std::string target;  // path and query
        std::map<std::string, std::string> headers;  // names in lower case
        std::string body;
    };

    LocalHttpServer() {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the kernel choose a free port; getsockname then reads the chosen one back
        // for port() and address().
        address.sin_port = 0;
        ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(m_socket, 8);
        socklen_t length = sizeof(address);
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        // Started last, once the socket listens and m_port is set.
        m_thread = std::thread([this] { serve(); });
    }
    ~LocalHttpServer() {
        // serve polls with a 20 ms timeout, so it sees the flag within about that while idle, or
        // once a handle in progress ends (up to its 5 s deadline); joining before close keeps
        // serve from polling a closed descriptor.
        m_stop = true;
        m_thread.join();
        ::close(m_socket);
    }

    int port() const { return m_port; }
    std::string address() const { return "127.0.0.1:" + std::to_string(m_port); }

    // Takes effect for requests handled after the call, since handle copies both under the lock;
    // the reason phrase sent is "OK" whatever the status.
    void setReply(const std::string& body, int status = 200) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_reply = body;
        m_status = status;
    }
    // A copy, so the caller can read it while the server thread appends.
    std::vector<Received> requests() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }

private:
    void serve() {
        while (!m_stop) {
            pollfd p{m_socket, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const int client = ::accept(m_socket, nullptr, nullptr);
            if (client < 0) continue;
            handle(client);
            ::close(client);
        }
    }

    // Reads until the headers and Content-Length bytes of body have arrived, the peer closes, or 5
    // s pass; e.g. with the blank line at offset 100 and a length of 30, reading stops once 134
    // bytes are held.
    void handle(int client) {
        std::string data;
        char buffer[4096];
        size_t headerEnd = std::string::npos;
        size_t contentLength = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            const ssize_t n = ::recv(client, buffer, sizeof(buffer), 0);
            // Zero is the peer closing; the loop ends and what arrived is used, so a body cut
            // short is recorded short.
            if (n <= 0) break;
            data.append(buffer, static_cast<size_t>(n));
            if (headerEnd == std::string::npos) {
                headerEnd = data.find("\r\n\r\n");
                // The length is parsed only the first time the blank line is found.
                if (headerEnd != std::string::npos) contentLength = parseLength(data.substr(0, headerEnd));
            }
            if (headerEnd != std::string::npos && data.size() >= headerEnd + 4 + contentLength) break;
        }
        // A request whose headers never completed is neither recorded nor answered.
        if (headerEnd == std::string::npos) return;
        Received received;
        const std::string head = data.substr(0, headerEnd);
        const size_t lineEnd = head.find("\r\n");
        const std::string requestLine = head.substr(0, lineEnd);
        const size_t sp1 = requestLine.find(' ');
        // For "POST /x?a=1 HTTP/1.1" the method is "POST" and the target "/x?a=1"; without a
        // second space, sp2 is npos and the target runs to the end.
        const size_t sp2 = requestLine.find(' ', sp1 + 1);
        received.method = requestLine.substr(0, sp1);
        received.target = requestLine.substr(sp1 + 1, sp2 - sp1 - 1);
        // Header lines start after the request line's CRLF.
        size_t pos = lineEnd == std::string::npos ? head.size() : lineEnd + 2;
        while (pos < head.size()) {
            size_t end = head.find("\r\n", pos);
            if (end == std::string::npos) end = head.size();
            const std::string line = head.substr(pos, end - pos);
            const size_t colon = line.find(':');
            if (colon != std::string::npos) {
                std::string name = line.substr(0, colon);
                for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                size_t v = colon + 1;
                while (v < line.size() && line[v] == ' ') ++v;
                // Only leading spaces are stripped; a repeated header name keeps its last value.
                received.headers[name] = line.substr(v);
            }
            // For the last line end is head.size(), so pos passes the end and the loop stops.
            pos = end + 2;
        }
        // substr clamps, so a body shorter than Content-Length is kept as it arrived.
        received.body = data.substr(headerEnd + 4, contentLength);
        std::string reply;
        int status;
        {
            // The request is recorded and the reply read under one lock, so a setReply running at
            // the same time is seen whole or not at all.
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(received);
            reply = m_reply;
            status = m_status;
        }
        // Connection: close matches serve closing the socket after each request; MSG_NOSIGNAL
        // makes a client that already hung up give an error rather than SIGPIPE to the test
        // process.
        const std::string response = "HTTP/1.1 " + std::to_string(status) + " OK\r\nContent-Length: " +
                                     std::to_string(reply.size()) + "\r\nConnection: close\r\n\r\n" + reply;
        ::send(client, response.data(), response.size(), MSG_NOSIGNAL);
    }

    static size_t parseLength(const std::string& head) {
        std::string lower = head;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const size_t at = lower.find("content-length:");
        // The search is case-insensitive; 15 is the length of "content-length:", and atol skips
        // the spaces after it; no such header gives 0.
        return at == std::string::npos ? 0 : static_cast<size_t>(std::atol(lower.c_str() + at + 15));
    }

    int m_socket = -1;
    int m_port = 0;
    std::thread m_thread;
    // Atomic because the destructor's thread writes it while serve reads it.
    std::atomic<bool> m_stop{false};
    // Guards m_requests, m_reply and m_status.
    std::mutex m_mutex;
    std::vector<Received> m_requests;
    std::string m_reply;
    int m_status = 200;
};

}  // namespace tambertest

#endif  // TAMBER_TESTS_GAME_APP_LOCALHTTPSERVER_H
