// The HTTP transport's workers: requests started together run side by side up to the limit, so
// a quick request never waits behind one whose server stalls.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "VXTestHttpServer.h"
#include "platform/linux/VXHttpTransport.h"

using vexa::VXHttpTransport;
using vexa::testkit::TestHttpReply;
using vexa::testkit::TestHttpRequest;
using vexa::testkit::TestHttpServer;

namespace {

using Clock = std::chrono::steady_clock;

// How long a stalled request holds its worker unless the test lets it go: a transport that
// serialised a quick request behind it would take at least this long to answer the quick one.
const std::chrono::seconds kStall(3);

// "/stall" answers only when released (or after kStall); anything else answers at once. Counts
// the requests being served at the same moment.
class StallingServer {
public:
    StallingServer() {
        server.setHandler([this](const TestHttpRequest& r) {
            TestHttpReply reply;
            reply.body = "ok";
            std::unique_lock<std::mutex> lock(mutex);
            ++serving;
            mostAtOnce = std::max(mostAtOnce, serving);
            if (r.path == "/stall") changed.wait_for(lock, kStall, [this] { return released; });
            --serving;
            return reply;
        });
    }
    ~StallingServer() { release(); }

    void release() {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        changed.notify_all();
    }
    int most() {
        std::lock_guard<std::mutex> lock(mutex);
        return mostAtOnce;
    }

    TestHttpServer server;

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    int serving = 0;
    int mostAtOnce = 0;
};

// Starts a GET of `path`; the future holds the outcome when the request's `finish` has run.
std::future<VXHttpTransport::Response> get(VXHttpTransport& transport, StallingServer& s, const std::string& path) {
    auto done = std::make_shared<std::promise<VXHttpTransport::Response>>();
    VXHttpTransport::Request request;
    request.url = s.server.base() + path;
    request.timeout = 10;
    transport.start(std::move(request), [done](VXHttpTransport::Response& r) { done->set_value(r); });
    return done->get_future();
}

}  // namespace

TEST(HttpTransport, QuickRequestBesideStalledOnesIsNotHeldUp) {
    const struct {
        const char* name;
        int warmUps;  // requests run to their end first, leaving as many idle workers
        int stalled;  // stalled requests started just before the quick one
    } cases[] = {
        {"fresh transport", 0, 1},
        {"one idle worker", 1, 1},
        {"two idle workers, three stalled", 2, 3},
        {"four stalled, one idle worker", 1, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StallingServer s;
        VXHttpTransport transport(5);
        std::vector<std::future<VXHttpTransport::Response>> warm;
        for (int i = 0; i < c.warmUps; ++i) warm.push_back(get(transport, s, "/warm"));
        for (auto& w : warm) ASSERT_EQ(w.get().outcome, VXHttpTransport::kAnswered);

        std::vector<std::future<VXHttpTransport::Response>> stalled;
        for (int i = 0; i < c.stalled; ++i) stalled.push_back(get(transport, s, "/stall"));
        const Clock::time_point started = Clock::now();
        auto quick = get(transport, s, "/quick");
        // Well under the stall: a generous bound for a loaded machine, far from a serialised run.
        ASSERT_EQ(quick.wait_for(std::chrono::seconds(1)), std::future_status::ready)
            << "the quick request waited behind a stalled one";
        const VXHttpTransport::Response answer = quick.get();
        EXPECT_EQ(answer.outcome, VXHttpTransport::kAnswered);
        EXPECT_EQ(answer.body, "ok");
        EXPECT_LT(Clock::now() - started, kStall);

        s.release();
        for (auto& f : stalled) EXPECT_EQ(f.get().outcome, VXHttpTransport::kAnswered);
    }
}

TEST(HttpTransport, NoMoreThanTheLimitRunAtOnce) {
    StallingServer s;
    VXHttpTransport transport(2);
    auto first = get(transport, s, "/stall");
    auto second = get(transport, s, "/stall");
    auto third = get(transport, s, "/quick");
    // Both workers hold a stalled transfer: the third waits its turn.
    EXPECT_EQ(third.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    EXPECT_EQ(transport.activeCount(), 3u);

    // A raised limit lets the waiting one run at once.
    transport.setMaxConcurrent(3);
    ASSERT_EQ(third.wait_for(std::chrono::seconds(1)), std::future_status::ready);
    EXPECT_EQ(third.get().outcome, VXHttpTransport::kAnswered);
    s.release();
    EXPECT_EQ(first.get().outcome, VXHttpTransport::kAnswered);
    EXPECT_EQ(second.get().outcome, VXHttpTransport::kAnswered);
    EXPECT_EQ(s.most(), 3);
}

TEST(HttpTransport, AReplyRefusedAsTooLargeIsLoggedWithoutTheQuery) {
    // Queries carry the device's identifiers; the log names the server and path only.
    TestHttpServer server;
    server.setHandler([](const TestHttpRequest&) {
        TestHttpReply reply;
        reply.body = std::string(4096, 'x');
        return reply;
    });
    VXHttpTransport transport(1);
    auto done = std::make_shared<std::promise<VXHttpTransport::Response>>();
    VXHttpTransport::Request request;
    request.url = server.base() + "/list?idfa=DEVICE-ID-123&code=42";
    request.timeout = 10;
    request.maxReplyBytes = 1024;
    testing::internal::CaptureStdout();
    transport.start(std::move(request), [done](VXHttpTransport::Response& r) { done->set_value(r); });
    const VXHttpTransport::Response answer = done->get_future().get();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(answer.outcome, VXHttpTransport::kTooLarge);
    EXPECT_NE(log.find(server.base() + "/list is over 1024 bytes"), std::string::npos) << log;
    EXPECT_EQ(log.find("DEVICE-ID-123"), std::string::npos) << log;
}
