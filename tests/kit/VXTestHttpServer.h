// An HTTP/1.1 server on 127.0.0.1 for tests, on a port of its own: records every request
// (method, path with query, headers, body) and answers with the reply a handler makes, or
// misbehaves the way a bad network does (see Mode). Each connection is served on a thread of its
// own and closed after one reply, so a connection left hanging does not hold up the next.
#ifndef VEXA_TESTS_KIT_VXTESTHTTPSERVER_H
#define VEXA_TESTS_KIT_VXTESTHTTPSERVER_H

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vexa {
namespace testkit {

struct TestHttpRequest {
    std::string method;
    std::string path;  // path and query, as sent
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

struct TestHttpReply {
    int status = 200;
    std::string contentType = "text/html";  // no header when empty
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;  // more header fields
};

class TestHttpServer {
public:
    enum Mode {
        kAnswer,           // the handler's reply
        kRefuse,           // nothing listens on the port: connections are refused
        kSilent,           // accepts and reads the request, never answers
        kTrickle,          // the handler's reply, one byte a second
        kGarbage,          // bytes that are no HTTP, then closes
        kTruncated,        // announces the handler's body (or 64 bytes) and sends half of it
        kHugeBody,         // a body of kHugeBytes with its length announced
        kHugeStream,       // a body of kHugeBytes without a length, ended by closing
        kServerError,      // 500 with a page
        kNotFound,         // 404 with a page
        kRedirect,         // 302 to "/moved" followed by the request's path
        kCloseMidHeaders,  // part of the status line and headers, then closes
    };
    static const size_t kHugeBytes = 10 * 1024 * 1024;
    /** Every mode, for tables of cases. */
    static const std::vector<Mode>& allModes();
    static const char* modeName(Mode mode);

    TestHttpServer();
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    int port() const { return m_port; }
    /** "127.0.0.1:<port>". */
    std::string address() const;
    /** "http://127.0.0.1:<port>". */
    std::string base() const;

    /** From the next connection on; kRefuse closes the port before this returns, and leaving it
     *  opens the same port again. */
    void setMode(Mode mode);
    void setHandler(std::function<TestHttpReply(const TestHttpRequest&)> handler);
    /** A handler answering every request with `body` and `status`. */
    void setReply(const std::string& body, int status = 200);

    /** Requests received so far, in order (those of every mode). */
    std::vector<TestHttpRequest> requests();
    size_t count();
    /** Requests for exactly `path` so far. */
    std::vector<TestHttpRequest> requestsFor(const std::string& path);
    /** Huge replies (kHugeBody, kHugeStream) that have ended, the client having read them or
     *  closed; and the most body bytes any of them got out. */
    size_t hugeRepliesEnded();
    size_t hugeBytesSent();
    /** What a client that refuses a huge reply lets the server send at the most: little of a
     *  body whose length is announced; without a length it reads up to its own limit (a few
     *  megabytes) before it can refuse, and the sockets hold some more. */
    static size_t unreadBound(Mode mode) { return mode == kHugeBody ? kHugeBytes / 2 : kHugeBytes; }

private:
    void listenLoop();
    void serve(int fd);
    bool readRequest(int fd, TestHttpRequest* request);
    bool sendAll(int fd, const std::string& bytes);
    bool sendHuge(int fd, bool announceLength);
    void waitForClose(int fd);
    std::string replyFor(const TestHttpRequest& request, Mode mode);
    TestHttpReply handlerReply(const TestHttpRequest& request);

    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_listener;

    std::mutex m_mutex;
    std::condition_variable m_listenChanged;
    int m_listen = -1;  // -1 while refusing
    Mode m_mode = kAnswer;
    std::vector<std::thread> m_connections;
    std::vector<TestHttpRequest> m_requests;
    std::function<TestHttpReply(const TestHttpRequest&)> m_handler;
    size_t m_hugeSent = 0;
    size_t m_hugeEnded = 0;
};

/** A port on 127.0.0.1 that refuses connections (bound, then closed). */
int closedPort();

}  // namespace testkit
}  // namespace vexa

#endif  // VEXA_TESTS_KIT_VXTESTHTTPSERVER_H
