// The HTTP transport's workers: requests started together run side by side up to the limit, so
// a quick request never waits behind one whose server stalls. The stalled requests are held
// until the test lets them go, so each verdict is an order of events (the quick one answered
// while the others were still held), never a time that a busy machine could stretch.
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

// Waits for what must happen, bounding only a hang: the verdicts never depend on it.
const std::chrono::seconds kHang(30);

// "/stall" answers only when released (or after twice kHang); anything else answers at once. Counts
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
            if (r.path == "/stall") changed.wait_for(lock, 2 * kHang, [this] { return released; });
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
    bool isReleased() {
        std::lock_guard<std::mutex> lock(mutex);
        return released;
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
    request.timeout = static_cast<double>(4 * kHang.count());  // the server lets go first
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
        auto quick = get(transport, s, "/quick");
        // Answered while every stalled request is still held: it waited behind none of them.
        ASSERT_EQ(quick.wait_for(kHang), std::future_status::ready) << "the quick request waited behind a stalled one";
        EXPECT_FALSE(s.isReleased());
        for (auto& f : stalled) EXPECT_EQ(f.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
        const VXHttpTransport::Response answer = quick.get();
        EXPECT_EQ(answer.outcome, VXHttpTransport::kAnswered);
        EXPECT_EQ(answer.body, "ok");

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
    // Both workers hold a stalled transfer: the third waits its turn. (A transport that ran it
    // anyway would most likely answer within this time; one that does not passes whatever it.)
    EXPECT_EQ(third.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);
    EXPECT_EQ(transport.activeCount(), 3u);
    EXPECT_TRUE(s.server.requestsFor("/quick").empty());

    // A raised limit lets the waiting one run while the two are still held.
    transport.setMaxConcurrent(3);
    ASSERT_EQ(third.wait_for(kHang), std::future_status::ready);
    EXPECT_FALSE(s.isReleased());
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

// Ending the transport cancels a download at once and waits only briefly for a finish still
// decoding: the program's exit is held by neither. The finish left running ends later on state it
// holds (the sanitizer sees any use of what the transport freed).
TEST(HttpTransport, ItsEndWaitsForNoDownloadAndNoFinishStillDecoding) {
    StallingServer s;
    auto transport = std::make_unique<VXHttpTransport>(2);
    auto stalled = get(*transport, s, "/stall");
    auto entered = std::make_shared<std::promise<void>>();
    auto letGo = std::make_shared<std::promise<void>>();
    std::shared_future<void> letGoFuture = letGo->get_future().share();
    auto left = std::make_shared<std::promise<void>>();
    VXHttpTransport::Request request;
    request.url = s.server.base() + "/quick";
    transport->start(std::move(request), [entered, letGoFuture, left](VXHttpTransport::Response& r) {
        entered->set_value();
        letGoFuture.wait();  // a decode that takes as long as the test wants
        r.body.clear();
        left->set_value();
    });
    ASSERT_EQ(entered->get_future().wait_for(kHang), std::future_status::ready);

    testing::internal::CaptureStdout();
    auto ended = std::async(std::launch::async, [&transport] { transport.reset(); });
    const bool endedFirst = ended.wait_for(kHang) == std::future_status::ready;
    letGo->set_value();
    ended.get();
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(endedFirst) << "the end waited for the finish";
    EXPECT_EQ(stalled.get().outcome, VXHttpTransport::kCancelled) << "the download was not waited for either";
    EXPECT_FALSE(s.isReleased());
    EXPECT_NE(log.find("HTTP: 1 transfer still finishing at the end; not waited for"), std::string::npos) << log;
    EXPECT_EQ(left->get_future().wait_for(kHang), std::future_status::ready);
}
