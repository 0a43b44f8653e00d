// The redeem-code exchange: page, input alert, request, reply handling and crediting.
#include <rapidjson/document.h>

#include <functional>

#include "Public/PayUtils.h"
#include "Public/WebViewController.h"
#include "ServerTestSupport.h"
#include "actions/VXActionInstant.h"

using namespace tambertest;
using namespace vexa;
using Tamber::Tools;

namespace {

class Counter : public VXObject {
public:
    void hit() { ++hits; }
    int hits = 0;
};

class RedeemTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        // The counter is kept alive until TearDown, after the pool holding callbacks that target
        // it is popped.
        counter = new Counter();
        // Kept by the exchange as the mode screen's credit operation.
        Tools::getActivitiesPrize(VXCallFunc::create(counter, callfunc_selector(Counter::hit)), nullptr);
    }
    void TearDown() override {
        ServerTest::TearDown();
        VXPoolManager::sharedPoolManager()->pop();  // the autoreleased callbacks
        counter->release();
    }

    /** Opens the input from the page's link and presses "兑换" with the code. */
    void exchange(const std::string& code) {
        // false means the web view does not load the link; the code input alert is shown instead,
        // and its button order fixes that index 1 below is the exchange button.
        EXPECT_FALSE(WebViewController::shouldStartLoad("objc://openExchangeWindow"));
        const PlatformServices::Alert& input = platform.alerts.back();
        EXPECT_EQ(input.title, "请输入兑换码");
        EXPECT_TRUE(input.textField);
        ASSERT_EQ(input.buttons, (std::vector<std::string>{"取消", "兑换"}));
        platform.press(1, code);
    }

    // A reference into platform.alerts: read it before anything adds another alert.
    const PlatformServices::Alert& lastAlert() { return platform.alerts.back(); }

    Counter* counter = nullptr;
};

}  // namespace

TEST_F(RedeemTest, PageAddressAndLinkToTheInput) {
    ASSERT_EQ(platform.pages.size(), 1u);
    EXPECT_EQ(platform.pages[0], "http://" + server.address() + "/source/duihuan/index.php?uuid=6F9619FF-8B86-D011-"
                                 "B42D-00C04FC964FF&os_version=12.1&game_version=1.0.7&device_name=Test%20Phone%203&"
                                 "game=qorlim.appstore&channel=09671940&appid=162621430");
    const struct {
        const char* url;
        bool loads;
    } links[] = {
        {"objc://openExchangeWindow", false},
        {"objc://openExchangeWindow://more", false},
        {"objc://openExchangeWindowX", true},
        {"objc://other", true},
        {"http://host/objc://openExchangeWindow", true},
        {"openExchangeWindow", true},
    };
    // Only the exact link, or the link followed by "://", is taken over; each one taken over adds
    // one alert and each one loaded adds none.
    for (const auto& link : links) {
        const size_t alertsBefore = platform.alerts.size();
        EXPECT_EQ(WebViewController::shouldStartLoad(link.url), link.loads) << link.url;
        EXPECT_EQ(platform.alerts.size(), alertsBefore + (link.loads ? 0 : 1)) << link.url;
    }
}

TEST_F(RedeemTest, AcceptedCodeCreditsTheAwardsOnce) {
    server.setReply(R"({"status":"1","code":"0210|0305","note":"恭喜"})");
    const std::string code = "12\" }, \"appid\": \"x&y=1";
    exchange(code);
    EXPECT_EQ(platform.log.back(), "progress 兑换中");
    ASSERT_TRUE(drain());

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path.substr(0, 13), "/randNum.php?");
    // The query after "/randNum.php?" is exactly the common statistics query.
    EXPECT_EQ(requests[0].path.substr(13), StatUtils::commonQuery());
    EXPECT_EQ(requests[0].headers.at("content-type"), "application/json");
    // The typed text stays inside its JSON string, whatever quotes or separators it holds.
    rapidjson::Document body;
    body.Parse(requests[0].body.c_str());
    ASSERT_TRUE(body.IsObject()) << requests[0].body;
    EXPECT_EQ(std::string(body["awardCode"].GetString()), code);
    EXPECT_EQ(std::string(body["appid"].GetString()), "162621430");
    EXPECT_EQ(std::string(body["channel"].GetString()), "09671940");
    // Three members only: quotes and separators in the code added no key of their own.
    EXPECT_EQ(body.MemberCount(), 3u);

    EXPECT_EQ(Tools::mActivitiesType, (std::vector<int>{1, 2})) << "10 gold, 5 diamonds";
    EXPECT_EQ(Tools::priceNumber, (std::vector<int>{10, 5}));
    EXPECT_EQ(counter->hits, 1);
    EXPECT_EQ(lastAlert().title, "兑换成功");
    EXPECT_EQ(lastAlert().message, "恭喜");
    EXPECT_EQ(platform.log.back(), "progress hidden");

    // A second exchange from the same page fills the lists but credits nothing.
    server.setReply(R"({"status":"1","code":"0620","note":"again"})");
    exchange("777");
    ASSERT_TRUE(drain());
    EXPECT_EQ(Tools::mActivitiesType, (std::vector<int>{5}));
    EXPECT_EQ(counter->hits, 1);
}

TEST_F(RedeemTest, EmptyCodeOrCancelSendsNothing) {
    exchange("");
    // Cancel is pressed with a code as well, which must still send nothing.
    PayUtils::getInstance()->alertClickedButton("取消", "123");
    EXPECT_EQ(HttpClient::shared()->pendingCount(), 0u);
    // No progress line at all: the progress display was never shown for an empty code or a cancel.
    for (const std::string& line : platform.log) EXPECT_EQ(line.find("progress"), std::string::npos) << line;
}

// Drives handleExchangeReply directly with a reply body and an error text; non-JSON, a non-object,
// or cut-off JSON fails with an empty message, an empty body with no error reads as a data error,
// any error text as a failed connection, an unknown status shows nothing, a numeric status 1 is
// accepted, malformed award parts are skipped, and an oversized amount is held at 2147483647.
TEST_F(RedeemTest, Replies) {
    const struct {
        const char* data;
        const char* error;
        const char* title;  // "" when no alert is shown
        const char* message;
        std::vector<int> kinds;
        std::vector<int> amounts;
        int credits;
    } cases[] = {
        {R"({"status":"0"})", "", "兑换失败", "兑换码无效", {}, {}, 0},
        {"<html>busy</html>", "", "兑换失败", "", {}, {}, 0},
        {R"(["status","1"])", "", "兑换失败", "", {}, {}, 0},
        {R"({"status":"1","code":"0210")", "", "兑换失败", "", {}, {}, 0},
        {"", "", "提示", "数据错误", {}, {}, 0},
        {"", "Couldn't connect to server", "提示", "连接服务器失败", {}, {}, 0},
        {R"({"status":"2"})", "", "", "", {}, {}, 0},
        {R"({"status":"1","code":"015|0620","note":"n"})", "", "兑换成功", "n", {5}, {20}, 1},
        {R"({"status":1,"code":"0399|x|07|0450","note":"n"})", "", "兑换成功", "n", {2, 5}, {99, 50}, 1},
        {R"({"status":"1","code":"02abc|0399999999999","note":"n"})", "", "兑换成功", "n", {1, 2}, {0, 2147483647}, 1},
    };
    for (const auto& c : cases) {
        // Each case refills the tables and registers a fresh credit, so each can credit at most
        // once.
        resetGameTables();
        counter->hits = 0;
        VXCallFunc* credit = VXCallFunc::create(counter, callfunc_selector(Counter::hit));
        Tools::getActivitiesPrize(credit, nullptr);
        platform.alerts.clear();
        // Shown, then the log cleared, so the last line must be the handler hiding it in every
        // case.
        PayUtils::showHub("兑换中");
        platform.log.clear();

        PayUtils::getInstance()->handleExchangeReply(c.data, c.error);
        if (*c.title) {
            ASSERT_EQ(platform.alerts.size(), 1u) << c.data;
            EXPECT_EQ(platform.alerts[0].title, c.title) << c.data;
            EXPECT_EQ(platform.alerts[0].message, c.message) << c.data;
        } else {
            EXPECT_TRUE(platform.alerts.empty()) << c.data;
        }
        EXPECT_EQ(Tools::mActivitiesType, c.kinds) << c.data;
        EXPECT_EQ(Tools::priceNumber, c.amounts) << c.data;
        EXPECT_EQ(counter->hits, c.credits) << c.data;
        ASSERT_FALSE(platform.log.empty());
        EXPECT_EQ(platform.log.back(), "progress hidden") << c.data;
    }
}

TEST_F(RedeemTest, RepliesAreReadOnTheWorkerAndLoggedBySizeAndStatusOnly) {
    // Read on the HTTP client's worker thread, whose stack (a thread's default) a recursive
    // reader would overflow long before 200,000 levels.
    const std::string brackets = std::string(200000, '[');
    // The accepted reply is 55 bytes long and the refused one 28, the sizes the log lines below
    // expect.
    const std::string accepted = R"({"status":"1","code":"0210|0305","note":"private note"})";
    const struct {
        std::string reply;
        const char* title;
        const char* logged;  // a line the log must hold
    } cases[] = {
        {brackets, "兑换失败", "nested deeper than 1024 levels"},
        {"{\"status\":" + [] {
             std::string objects;
             for (int i = 0; i < 2000; ++i) objects += "{\"a\":";
             return objects;
         }(), "兑换失败", "nested deeper than 1024 levels"},
        {accepted, "兑换成功", "Vexa: resultDict = 55 bytes, status \"1\"\n"},
        {R"({"status":"0","code":"0210"})", "兑换失败", "Vexa: resultDict = 28 bytes, status \"0\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply.substr(0, 40));
        server.setReply(c.reply);
        testing::internal::CaptureStdout();
        exchange("1234");
        const bool drained = drain();
        // Capture ends before the drain result is asserted, so a failed drain still leaves stdout
        // uncaptured for later tests.
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(drained);
        EXPECT_EQ(lastAlert().title, c.title);
        EXPECT_NE(out.find(c.logged), std::string::npos) << out;
        if (std::string(c.logged).find("nested") != std::string::npos) {
            // Only refused replies name the address and say they were not read.
            EXPECT_NE(out.find("PayUtils: the redeem reply from http://" + server.address() + "/randNum.php: not read: "),
                      std::string::npos)
                << out;
        }
        // Codes and notes are the player's own: the log holds neither.
        EXPECT_EQ(out.find("private note"), std::string::npos) << out;
        // Checked in every case, refused ones included: the award string reaches no log line.
        EXPECT_EQ(out.find("0210"), std::string::npos) << out;
    }
}

TEST_F(RedeemTest, ConnectionFailureEndsWithTheAlertAndNoCredit) {
    // A closed port refuses the connection, the same path as an unreachable server.
    StatUtils::setServerAddress("127.0.0.1:" + std::to_string(vexa::testkit::closedPort()));
    exchange("1234");
    ASSERT_TRUE(drain());
    EXPECT_EQ(lastAlert().title, "提示");
    EXPECT_EQ(lastAlert().message, "连接服务器失败");
    EXPECT_EQ(counter->hits, 0);
    EXPECT_EQ(platform.log.back(), "progress hidden");
}

TEST_F(RedeemTest, WithoutAServerEveryWayInEndsWithTheConnectionAlert) {
    // With no server address both ways in stop before any page or request: one alert with a single
    // button and no text field, and no progress display.
    StatUtils::setServerAddress("");
    const struct {
        const char* way;
        std::function<void()> press;
    } ways[] = {
        {"the redeem button", [] { Tools::getActivitiesPrize(nullptr, nullptr); }},
        {"the code input's exchange button", [] { PayUtils::getInstance()->alertClickedButton("兑换", "1234"); }},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        platform.alerts.clear();
        platform.pages.clear();
        platform.log.clear();
        w.press();
        ASSERT_EQ(platform.alerts.size(), 1u) << "the player is told";
        EXPECT_EQ(platform.alerts[0].title, "提示");
        EXPECT_EQ(platform.alerts[0].message, "连接服务器失败");
        EXPECT_EQ(platform.alerts[0].buttons, std::vector<std::string>{"确定"});
        EXPECT_FALSE(platform.alerts[0].textField);
        EXPECT_TRUE(platform.pages.empty());
        for (const std::string& line : platform.log) EXPECT_EQ(line.find("progress"), std::string::npos) << line;
        EXPECT_EQ(HttpClient::shared()->pendingCount(), 0u);
        EXPECT_EQ(counter->hits, 0);
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST(RedeemAwards, ParsingTheAwardsString) {
    const struct {
        const char* code;
        std::vector<int> kinds;
        std::vector<int> amounts;
    } cases[] = {
        {"0210|0305", {1, 2}, {10, 5}},
        {"015|0620", {5}, {20}},
        {"0410|0630|0520|0350|02100", {5, 5, 3, 2, 1}, {10, 30, 20, 50, 100}},
        {"", {}, {}},
        {"|||0", {}, {}},
        {"99100|0a5|02", {1}, {0}},
    };
    // The expected lists are the awards in the string's order; an empty string or separators only
    // give none, and parts that do not read as an award are skipped.
    for (const auto& c : cases) {
        std::vector<int> kinds, amounts;
        for (const PayUtils::Award& a : PayUtils::parseAwards(c.code)) {
            kinds.push_back(a.kind);
            amounts.push_back(a.amount);
        }
        EXPECT_EQ(kinds, c.kinds) << c.code;
        EXPECT_EQ(amounts, c.amounts) << c.code;
    }
}

TEST_F(RedeemTest, ReplyOverTheLimitIsRefusedAsAFailedConnection) {
    using vexa::testkit::TestHttpServer;
    for (TestHttpServer::Mode mode : {TestHttpServer::kHugeBody, TestHttpServer::kHugeStream}) {
        // Read before the mode changes, so the wait below counts only this exchange's reply.
        const size_t ended = server.hugeRepliesEnded();
        server.setMode(mode);
        exchange("1234");
        ASSERT_TRUE(drain());
        EXPECT_EQ(lastAlert().title, "提示") << TestHttpServer::modeName(mode);
        EXPECT_EQ(lastAlert().message, "连接服务器失败") << TestHttpServer::modeName(mode);
        EXPECT_EQ(counter->hits, 0);
        // The client hung up before the end: the reply was never held whole. (The deadline bounds a
        // hang only.)
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (server.hugeRepliesEnded() == ended && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        ASSERT_EQ(server.hugeRepliesEnded(), ended + 1);
        // Fewer bytes sent than the mode's bound shows the client stopped reading early rather
        // than taking the whole reply.
        EXPECT_LT(server.hugeBytesSent(), TestHttpServer::unreadBound(mode)) << TestHttpServer::modeName(mode);
    }
}
