// A tiny HTTP/1.1 server on 127.0.0.1 for the ad client's tests: one thread, one connection at
// a time, every request recorded, every reply made by a handler the test sets.
#ifndef VEXA_TESTS_SARVO_SARVOTESTSERVER_H
#define VEXA_TESTS_SARVO_SARVOTESTSERVER_H

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sarvotest {

struct HttpRequest {
    std::string method;
    std::string path;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

struct HttpReply {
    int status = 200;
    std::string contentType = "text/html";
    std::string body;
};

class TestServer {
public:
    TestServer();
    ~TestServer();

    /** "http://127.0.0.1:<port>". */
    std::string base() const;
    int port() const { return m_port; }

    void setHandler(std::function<HttpReply(const HttpRequest&)> handler);
    /** Requests received so far, in order. */
    std::vector<HttpRequest> requests();
    size_t count();
    /** Requests for `path` so far. */
    std::vector<HttpRequest> requestsFor(const std::string& path);

private:
    void loop();
    void serve(int fd);

    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<HttpRequest> m_requests;
    std::function<HttpReply(const HttpRequest&)> m_handler;
};

/** A port on 127.0.0.1 that refuses connections (bound, then closed). */
int closedPort();

}  // namespace sarvotest

#endif  // VEXA_TESTS_SARVO_SARVOTESTSERVER_H
