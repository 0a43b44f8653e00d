// The request layer against a local server: the envelope on the wire, addresses, failures,
// stopping, the unreachable network, and the reply cache.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <cstdlib>
#include <ctime>

#include "SarvoNetwork/SarvoADDataRequest.h"
#include "SarvoNetwork/SarvoHTTPClient.h"
#include "SarvoNetwork/SarvoRequest.h"
#include "SarvoSupport.h"
#include "VXThreadRefusal.h"
#include "support/VXJsonReader.h"

using namespace sarvotest;

namespace {

// Counts both outcomes of one request and keeps the last error and reply bytes; done() turns true
// once either callback has fired, so a pump can wait on it whichever way the request ends.
struct Outcome {
    int successes = 0;
    int failures = 0;
    SarvoError error;
    std::string reply;
    bool done() const { return successes + failures > 0; }
};

// Each callback captures the raw `out` pointer, so the Outcome must outlive the request's answer,
// or the request must be stopped first; every test here pumps until done or stops the request
// before `out` goes out of scope.
void startWith(const std::shared_ptr<SarvoBaseRequest>& request, Outcome* out) {
    request->startRequestWithCompletionBlockWithSuccess(
        [out](const std::shared_ptr<SarvoBaseRequest>&, const SarvoResponseObject& reply) {
            ++out->successes;
            out->reply = reply.bytes;
        },
        [out](const std::shared_ptr<SarvoBaseRequest>&, const SarvoError& error) {
            ++out->failures;
            out->error = error;
        });
}

// Sets the base and the path freely; the address cases show that an empty base falls back to the
// configured server and that a path holding a full address replaces the base.
class PathRequest : public SarvoRequest {
public:
    PathRequest(std::string base, std::string path) : m_base(std::move(base)), m_path(std::move(path)) {}
    std::string baseUrl() const override { return m_base; }
    std::string requestUrl() const override { return m_path; }
    std::string m_base, m_path;
};

// A request class with the reply cache switched on.
class CachedRequest : public SarvoRequest {
public:
    // Turns the reply cache on for both reading and writing, which SarvoADDataRequest leaves off
    // by default.
    explicit CachedRequest(std::string extra = "") : m_extra(std::move(extra)) {
        shouldIgnoreCache = false;
        shouldCacheResponse = true;
    }
    std::string requestUrl() const override { return "/cached.php"; }
    // A reply younger than 60 seconds answers from the cache file; the fresh-cache test ages that
    // file to 61 seconds to go past this.
    long cacheTimeInSeconds() const override { return 60; }
    // The extra member changes the parameters sent but not the cache key, which is how two
    // CachedRequests with different extras end up sharing one file.
    Parameters requestParameters() override {
        return envelope([this](rapidjson::Document& p) {
            p.AddMember("extra", rapidjson::Value(m_extra.c_str(), p.GetAllocator()), p.GetAllocator());
            return true;
        });
    }
    std::string m_extra;
};

// A request whose encoder, method and parameters a test chooses.
class ShapedRequest : public SarvoRequest {
public:
    // By the encoder table below, encoder 0 form-encodes and 1 writes JSON; methods 0, 1 and 2 are
    // sent as GET, POST and PUT.
    ShapedRequest(int serializer, int method, std::string paramsJson)
        : m_serializer(serializer), m_method(method), m_params(std::move(paramsJson)) {}
    std::string requestUrl() const override { return "/shaped.php"; }
    int requestSerializerType() const override { return m_serializer; }
    int requestMethod() const override { return m_method; }
    Parameters requestParameters() override { return SarvoJSON::parse(m_params); }
    int m_serializer, m_method;
    std::string m_params;
};

class Observer : public SarvoRequestDelegate {
public:
    // Records "error" or "ok" for each delegate call, so the order of the callback and the
    // delegate can be checked against one list.
    void requestDidFinished(const std::shared_ptr<SarvoBaseRequest>&, const std::shared_ptr<SarvoError>& error) override {
        calls.push_back(error ? "error" : "ok");
    }
    std::vector<std::string> calls;
};

}  // namespace

class SarvoRequestTest : public SarvoTest {};

TEST_F(SarvoRequestTest, DataRequestSendsOnlyTheScrambledCommonParameters) {
    SarvoConfig::sharedInstance()->mAppId = "162621430";
    SarvoConfig::sharedInstance()->mChannel = "09671940";
    SarvoDevice::sharedInstance()->setBundleIdentifier("com.example.tamber");
    SarvoDevice::sharedInstance()->setBundleVersion("27");
    server.setHandler([](const HttpRequest&) { return scrambledReply("{}"); });
    Outcome out;
    startWith(std::make_shared<SarvoADDataRequest>(), &out);
    ASSERT_TRUE(pumpUntil([&] { return out.done(); }));
    EXPECT_EQ(out.successes, 1);
    EXPECT_EQ(out.reply, serverScramble("{}"));

    ASSERT_EQ(server.count(), 1u);
    HttpRequest r = server.requests()[0];
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/ga.php");
    // The expected header is "Basic " followed by the base64 of "1024:1024".
    EXPECT_EQ(r.headers["authorization"], "Basic " + PublicExtensions::base64Encode("1024:1024"));
    // The first 33 characters are exactly "application/x-www-form-urlencoded", so a charset or
    // other suffix after it does not fail the check.
    EXPECT_EQ(r.headers["content-type"].substr(0, 33), "application/x-www-form-urlencoded");
    const auto fields = formFields(r.body);
    // The whole envelope travels in the single form field "data"; envelopeOf unscrambles it for
    // the checks that follow.
    ASSERT_EQ(fields.size(), 1u);
    ASSERT_TRUE(fields.count("data"));
    auto params = envelopeOf(r);
    ASSERT_TRUE(params && params->IsObject());
    // Twelve members: the nine with fixed values below, deviceID, systemVersion and systemModel.
    EXPECT_EQ(params->MemberCount(), 12u);
    const std::map<std::string, std::string> expected = {
        {"appid", "162621430"}, {"appkey", ""},     {"channel", "09671940"}, {"appName", "com.example.tamber"},
        {"appVersion", "27"},   {"net_type", "1"},  {"screenSize", "480*320"}, {"screensScale", "1"},
        {"sdkVersion", "112"}};
    for (const auto& e : expected) EXPECT_EQ(SarvoJSON::stringForKey(*params, e.first.c_str()), e.second) << e.first;
    // The device ID varies from run to run, so only its length of 36 characters is checked.
    EXPECT_EQ(SarvoJSON::stringForKey(*params, "deviceID").size(), 36u);
    for (const char* key : {"systemVersion", "systemModel"}) EXPECT_TRUE((*params)[key].IsString()) << key;
    SarvoDevice::sharedInstance()->setBundleIdentifier("");
    SarvoDevice::sharedInstance()->setBundleVersion("");
}

TEST_F(SarvoRequestTest, BeforeTheFirstReportRequestsGoOutWithNetTypeZero) {
    // With the status still unknown, the envelope's net_type is "0", where the reachable case in
    // the first test sends "1".
    SarvoReachability::sharedInstance()->reportStatus(SarvoReachability::kUnknown);
    EXPECT_EQ(SarvoRequestManager::sharedInstance()->reachabilityStatus, SarvoNetworkStatusUnknown);
    Outcome out;
    startWith(std::make_shared<SarvoADDataRequest>(), &out);
    ASSERT_TRUE(pumpUntil([&] { return out.done(); }));
    EXPECT_EQ(out.successes, 1);
    EXPECT_EQ(SarvoJSON::stringForKey(*envelopeOf(server.requests().at(0)), "net_type"), "0");
}

TEST_F(SarvoRequestTest, UnreachableNetworkFailsAtOnceWithoutTraffic) {
    SarvoReachability::sharedInstance()->reportStatus(SarvoReachability::kNotReachable);
    EXPECT_EQ(SarvoRequestManager::sharedInstance()->reachabilityStatus, SarvoNetworkStatusNotReachable);
    Outcome out;
    startWith(std::make_shared<SarvoADDataRequest>(), &out);
    // The failure comes synchronously, inside startWith, and no request is left registered as
    // running.
    EXPECT_EQ(out.failures, 1);  // before start returned
    EXPECT_EQ(out.error.code, 208);
    EXPECT_EQ(out.error.domain, "网络不可用");
    EXPECT_EQ(SarvoRequestManager::sharedInstance()->runningRequestCount(), 0u);
    // The monitor looks again; the local server is there, so the network comes back.
    ASSERT_TRUE(pumpUntil([] { return SarvoReachability::sharedInstance()->isReachable(); }));
    EXPECT_EQ(SarvoRequestManager::sharedInstance()->reachabilityStatus, SarvoNetworkStatusWiFi);
    EXPECT_EQ(server.count(), 0u);
}

// A network check whose thread cannot be started (a player at the process limit) keeps the status
// it had and is not left marked running: the next recheck checks.
TEST_F(SarvoRequestTest, ANetworkCheckWithoutAThreadLeavesTheNextOneToRun) {
    SarvoReachability* reachability = SarvoReachability::sharedInstance();
    // Waits for any earlier check to finish, so the refused thread below belongs to
    // startMonitoring's own check and not to one already running.
    ASSERT_TRUE(pumpUntil([&] { return !reachability->isChecking(); }));
    reachability->reportStatus(SarvoReachability::kNotReachable);
    const std::string url = SarvoRequestConfig::sharedInstance()->baseUrl();
    {
        // Thread creation is refused only while this guard is in scope.
        vexa::testkit::ThreadRefusal noThreads;
        reachability->startMonitoring(url);
    }
    // The failed start must clear the checking flag; if it stayed set, recheck would take a check
    // as already running and the network would never come back.
    EXPECT_FALSE(reachability->isChecking());
    EXPECT_EQ(reachability->status(), SarvoReachability::kNotReachable);
    reachability->recheck();
    ASSERT_TRUE(pumpUntil([&] { return reachability->isReachable(); }));
}

TEST_F(SarvoRequestTest, AddressesJoinBaseAndPathOrTakeAFullAddress) {
    SarvoRequestManager* manager = SarvoRequestManager::sharedInstance();
    const struct {
        const char* base;
        const char* path;
        std::string expected;
    } cases[] = {{"", "/ga.php", server.base() + "/ga.php"},
                 {"http://own.example", "/x.php", "http://own.example/x.php"},
                 {"http://own.example", "y.php", "http://own.exampley.php"},
                 {"", "https://full.example/z", "https://full.example/z"}};
    for (const auto& c : cases) {
        EXPECT_EQ(manager->configRequestUrl(PathRequest(c.base, c.path)), c.expected) << c.path;
    }
    Outcome out;
    // A full address in the path wins over the base, so the request reaches the local server at
    // /absolute.
    startWith(std::make_shared<PathRequest>("http://unused.invalid", server.base() + "/absolute"), &out);
    ASSERT_TRUE(pumpUntil([&] { return out.done(); }));
    EXPECT_EQ(server.requests().at(0).path, "/absolute");
}

TEST_F(SarvoRequestTest, BadStatusAndUnacceptableContentTypeFail) {
    const struct {
        int status;
        const char* type;
        long code;
    } cases[] = {{500, "text/html", SarvoHTTPClient::kErrorBadStatus},
                 {404, "application/json", SarvoHTTPClient::kErrorBadStatus},
                 {200, "image/png", SarvoHTTPClient::kErrorUnacceptableContentType},
                 {200, "text/json; charset=utf-8", 0}};
    for (const auto& c : cases) {
        // `c` is captured by reference; this is sound only because each iteration waits for its
        // reply before the next case replaces the handler.
        server.setHandler([&c](const HttpRequest&) {
            HttpReply reply;
            reply.status = c.status;
            reply.contentType = c.type;
            return reply;
        });
        Outcome out;
        startWith(std::make_shared<SarvoADDataRequest>(), &out);
        ASSERT_TRUE(pumpUntil([&] { return out.done(); }));
        EXPECT_EQ(out.failures, c.code ? 1 : 0) << c.status << " " << c.type;
        if (c.code) {
            EXPECT_EQ(out.error.code, c.code);
        }
    }
    Outcome refused;
    // A port with nothing listening makes the connection fail, which must still reach the failure
    // callback.
    startWith(std::make_shared<PathRequest>("http://127.0.0.1:" + std::to_string(closedPort()), "/ga.php"), &refused);
    ASSERT_TRUE(pumpUntil([&] { return refused.done(); }));
    EXPECT_EQ(refused.failures, 1);
}

TEST_F(SarvoRequestTest, StoppedRequestCallsNothingAndDelegateFollowsCallback) {
    server.setHandler([](const HttpRequest&) {
        // The delay keeps the reply from arriving before stop() is called on the next lines.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        return scrambledReply("{}");
    });
    Outcome stopped;
    auto request = std::make_shared<SarvoADDataRequest>();
    startWith(request, &stopped);
    EXPECT_EQ(SarvoRequestManager::sharedInstance()->runningRequestCount(), 1u);
    request->stop();
    EXPECT_EQ(SarvoRequestManager::sharedInstance()->runningRequestCount(), 0u);
    // Waits well past the 100 ms reply so that a late callback would have had time to fire.
    pumpFor(0.4);
    EXPECT_FALSE(stopped.done());

    auto observer = std::make_shared<Observer>();
    auto watched = std::make_shared<SarvoADDataRequest>();
    watched->delegate = observer;
    Outcome out;
    // The success callback pushes "callback" onto the observer's own list, putting the callback
    // and the delegate call into one order.
    watched->startRequestWithCompletionBlockWithSuccess(
        [&](const std::shared_ptr<SarvoBaseRequest>&, const SarvoResponseObject&) {
            observer->calls.push_back("callback");
            ++out.successes;
        },
        nullptr);
    ASSERT_TRUE(pumpUntil([&] { return observer->calls.size() == 2; }));
    // The completion callback runs before the delegate hears of the end.
    EXPECT_EQ(observer->calls, (std::vector<std::string>{"callback", "ok"}));
    // The success block is cleared once the request finishes.
    EXPECT_FALSE(watched->successCompletionBlock);
}

TEST_F(SarvoRequestTest, DefaultRequestsNeverTouchTheCache) {
    SarvoRequestDataCache* cache = SarvoRequestDataCache::sharedInstance();
    auto request = std::make_shared<SarvoADDataRequest>();
    SarvoResponseObject old;
    old.kind = SarvoResponseObject::kBytes;
    old.bytes = "stale";
    // A stale entry under the data request's own key would be returned if the default request read
    // the cache; the last check also shows that the fresh reply was not written over it.
    cache->setObject(old, request->cacheFileName());
    server.setHandler([](const HttpRequest&) { return scrambledReply("{}"); });
    Outcome out;
    startWith(request, &out);
    ASSERT_TRUE(pumpUntil([&] { return out.done(); }));
    EXPECT_EQ(out.reply, serverScramble("{}"));
    EXPECT_EQ(server.count(), 1u);
    SarvoResponseObject still;
    ASSERT_TRUE(cache->objectForKey(request->cacheFileName(), &still));
    EXPECT_EQ(still.bytes, "stale");
}

TEST_F(SarvoRequestTest, CachedReplyAnswersWhileFreshAndSharesOneKey) {
    server.setHandler([](const HttpRequest&) { return scrambledReply("{\"n\":1}"); });
    Outcome first;
    startWith(std::make_shared<CachedRequest>("a"), &first);
    ASSERT_TRUE(pumpUntil([&] { return first.done(); }));
    ASSERT_EQ(server.count(), 1u);

    // Different parameters, same key: answered from the file, before start returns.
    Outcome second;
    auto other = std::make_shared<CachedRequest>("b");
    startWith(other, &second);
    // The answer from the cache file arrives synchronously, before start returns, and no second
    // request reaches the server.
    EXPECT_EQ(second.successes, 1);
    EXPECT_EQ(second.reply, serverScramble("{\"n\":1}"));
    EXPECT_EQ(server.count(), 1u);
    // The key holds the method and the path but none of the parameters, which is why "a" and "b"
    // share it.
    EXPECT_EQ(other->cacheFileName(), "method_1_host__url:/cached.php");

    // Older than the lifetime: back to the network.
    const std::string path = SarvoRequestDataCache::sharedInstance()->pathFromFileName(other->cacheFileName());
    struct utimbuf times;
    // Sixty-one seconds back is one second past the 60-second lifetime, so the file no longer
    // counts as fresh.
    times.actime = times.modtime = std::time(nullptr) - 61;
    ASSERT_EQ(::utime(path.c_str(), &times), 0);
    Outcome third;
    startWith(std::make_shared<CachedRequest>(), &third);
    // A stale entry is not answered at once; the answer only comes by pumping, after the network
    // replies.
    EXPECT_FALSE(third.done());
    ASSERT_TRUE(pumpUntil([&] { return third.done(); }));
    EXPECT_EQ(server.count(), 2u);
}

TEST_F(SarvoRequestTest, PlainFileWhereTheCacheFolderBelongsIsMovedAside) {
    const std::string path = dirs.write("caches/Elsewhere", "not a folder");
    // Setting the base path onto a plain file moves that file aside to ".damaged" and creates a
    // folder in its place.
    SarvoRequestDataCache::sharedInstance()->setCacheBasePath(path);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(vexa::testkit::TempDirs::read(path + ".damaged"), "not a folder") << "kept, not removed";
    // The new folder is marked with a CACHEDIR.TAG file whose first 43 characters are the standard
    // signature line.
    EXPECT_EQ(vexa::testkit::TempDirs::read(path + "/CACHEDIR.TAG").substr(0, 43),
              "Signature: 8a477f597d28d172789f06886806bc55");
    EXPECT_EQ(SarvoRequestDataCache::sharedInstance()->md5String("").value_or("<none>"), "<none>");
}

TEST_F(SarvoRequestTest, EncodersAndMethodsShapeTheRequest) {
    const struct {
        int serializer, method;
        const char* params;
        bool sent;
        const char* httpMethod;
        const char* path;
        const char* body;
        const char* type;
    } cases[] = {
        {1, 1, R"({"a":"1 2"})", true, "POST", "/shaped.php", R"({"a":"1 2"})", "application/json"},
        {0, 0, R"({"b":"x/y","a":"1 2"})", true, "GET", "/shaped.php?a=1%202&b=x%2Fy", "", ""},
        {0, 2, R"({"a":[1]})", true, "PUT", "/shaped.php", "a=%5B1%5D", "application/x-www-form-urlencoded"},
        {1, 1, R"([1,2])", false, "", "", "", ""},  // JSON encoder, parameters no object: abandoned
        {0, 7, R"({})", false, "", "", "", ""},     // no such method: no task
    };
    for (const auto& c : cases) {
        const size_t before = server.count();
        Outcome out;
        startWith(std::make_shared<ShapedRequest>(c.serializer, c.method, c.params), &out);
        // Unsent cases must produce neither a callback nor traffic, and must leave no request
        // running.
        if (!c.sent) {
            pumpFor(0.2);
            EXPECT_FALSE(out.done()) << c.params;
            EXPECT_EQ(server.count(), before) << c.params;
            EXPECT_EQ(SarvoRequestManager::sharedInstance()->runningRequestCount(), 0u);
            continue;
        }
        ASSERT_TRUE(pumpUntil([&] { return out.done(); })) << c.params;
        HttpRequest r = server.requests().back();
        EXPECT_EQ(r.method, c.httpMethod);
        EXPECT_EQ(r.path, c.path);
        EXPECT_EQ(r.body, c.body);
        // An empty expected type compares an empty prefix, so the GET row leaves the content-type
        // header unchecked.
        EXPECT_EQ(r.headers["content-type"].substr(0, std::string(c.type).size()), c.type);
    }
}

TEST_F(SarvoRequestTest, RepliesOverTheLimitFailAndAreNotReadToTheEnd) {
    size_t ended = 0;
    // Both server modes send a reply past the client's size limit, and each must fail with
    // kErrorReplyTooLarge.
    for (TestServer::Mode mode : {TestServer::kHugeBody, TestServer::kHugeStream}) {
        server.setMode(mode);
        Outcome out;
        startWith(std::make_shared<SarvoADDataRequest>(), &out);
        ASSERT_TRUE(pumpUntil([&] { return out.done(); })) << TestServer::modeName(mode);
        EXPECT_EQ(out.failures, 1) << TestServer::modeName(mode);
        EXPECT_EQ(out.error.code, SarvoHTTPClient::kErrorReplyTooLarge) << TestServer::modeName(mode);
        // The client hung up before the end: the reply was never held whole.
        ASSERT_TRUE(pumpUntil([&] { return server.hugeRepliesEnded() > ended; }));
        ended = server.hugeRepliesEnded();
        // Fewer bytes were sent than the mode's bound, showing the client stopped reading early
        // instead of taking the reply whole.
        EXPECT_LT(server.hugeBytesSent(), TestServer::unreadBound(mode)) << TestServer::modeName(mode);
    }
}

namespace {

// A request whose reply is read as JSON.
class JsonRequest : public SarvoRequest {
public:
    std::string requestUrl() const override { return "/list.php"; }
    int responseSerializerType() const override { return SarvoResponseSerializerTypeJSON; }
};

// The system's memory as the JSON reader sees it: none for a block over 16 KiB.
void* noLargeBlocks(void* block, size_t size) { return size > 16 * 1024 ? nullptr : std::realloc(block, size); }

}  // namespace

TEST_F(SarvoRequestTest, RunningOutOfMemoryRefusesTheReplyWithALineAndTheQueueGoesOn) {
    // A list whose parse takes more than the reader may, or than the system gives: the reply is
    // refused with the reader's line, and the client, the queue and the next reply go on.
    std::string list = "[";
    // 32768 entries of "0," plus the opening bracket come to 65537 bytes, with the last comma
    // turned into the closing bracket; that figure appears in the budget line below.
    for (int i = 0; i < 32 * 1024; ++i) list += "0,";
    list.back() = ']';
    server.setReply(list);
    const struct {
        const char* name;
        size_t budget;
        vexa::VXJsonReader::Reallocate reallocate;
        const char* line;
    } cases[] = {
        {"over the budget", 640 * 1024, nullptr, "/list.php: not read: 65537 bytes of JSON would take 1025 KiB, more than the 640 KiB a parse may take"},
        {"no memory", vexa::VXJsonReader::kBudgetBytes, noLargeBlocks, "/list.php: not read: no memory left for its parse"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case lowers the budget to 640 KiB, under the 1025 KiB this parse would take;
        // the second keeps the default budget but starves the allocator.
        vexa::VXJsonReader::setBudget(c.budget);
        vexa::VXJsonReader::setReallocate(c.reallocate);
        Outcome out;
        bool laterWorkRan = false;
        testing::internal::CaptureStdout();
        startWith(std::make_shared<JsonRequest>(), &out);
        const bool answered = pumpUntil([&] { return out.done(); });
        // Posting and draining work after the failed parse shows that the main queue still runs.
        SarvoMainQueue::sharedInstance()->post([&] { laterWorkRan = true; });
        SarvoMainQueue::sharedInstance()->drain();
        const std::string log = testing::internal::GetCapturedStdout();
        // The budget and the allocator are restored before the ASSERTs, so a failing case cannot
        // leave later tests with a lowered budget or a failing allocator.
        vexa::VXJsonReader::setBudget(vexa::VXJsonReader::kBudgetBytes);
        vexa::VXJsonReader::setReallocate(nullptr);
        ASSERT_TRUE(answered);
        EXPECT_EQ(out.failures, 1);
        // Both refusals end as error 3840, the same as a reply that is not JSON.
        EXPECT_EQ(out.error.code, 3840) << "the reply is not JSON";
        EXPECT_NE(log.find(c.line), std::string::npos) << log;
        EXPECT_TRUE(laterWorkRan);
    }
    // With the defaults back, the same 65537-byte reply reads, and its bytes come back unchanged.
    Outcome out;
    startWith(std::make_shared<JsonRequest>(), &out);
    ASSERT_TRUE(pumpUntil([&] { return out.done(); }));
    EXPECT_EQ(out.successes, 1) << "within the budget the same reply reads";
    EXPECT_EQ(out.reply, list);
}
