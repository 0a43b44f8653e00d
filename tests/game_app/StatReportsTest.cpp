// Launch and level reports to the statistics server and the analytics level events.
#include <algorithm>

#include "ServerTestSupport.h"

using namespace tambertest;

namespace {

const char* const kCommonQuery =
    "uuid=6F9619FF-8B86-D011-B42D-00C04FC964FF&os_version=12.1&game_version=1.0.7&device_name=Test%20Phone%203"
    "&game=qorlim.appstore&channel=09671940&appid=162621430";

bool logged(const FakePlatform& p, const std::string& line) {
    return std::find(p.log.begin(), p.log.end(), line) != p.log.end();
}

}  // namespace

// Start reports with a single GET to /start.php carrying the whole shared query; drain() has to
// deliver its completion before server.requests() can be read.
TEST_F(ServerTest, LaunchReport) {
    StatUtils::start(nullptr);
    ASSERT_TRUE(drain());
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, std::string("/start.php?") + kCommonQuery);
}

// The enter flag picks the status, and the star count picks the event. For example, pass(false, 7,
// 2) gives status=1&star=2 and "level.finished 7", while a leave with 0 stars is "level.failed".
TEST_F(ServerTest, LevelReportsAndAnalyticsEvents) {
    const struct {
        bool enter;
        int level, star;
        const char* query;
        const char* event;
    } cases[] = {
        {true, 12, 0, "pass_level=12&status=0&star=0", "level.started 12"},
        {false, 12, 0, "pass_level=12&status=1&star=0", "level.failed 12"},
        {false, 7, 2, "pass_level=7&status=1&star=2", "level.finished 7"},
    };
    // The platform log is cleared on each pass so that each case sees only its own event, but the
    // server's requests build up from one case to the next.
    for (const auto& c : cases) {
        platform.log.clear();
        pass(c.enter, c.level, c.star);
        ASSERT_TRUE(drain());
        EXPECT_EQ(platform.log, std::vector<std::string>{c.event});
        // Pass reports carry only uuid from the shared query, then the level fields, then game,
        // channel and appid; os_version, game_version and device_name are left out.
        EXPECT_EQ(server.requests().back().path,
                  std::string("/pass.php?uuid=6F9619FF-8B86-D011-B42D-00C04FC964FF&") + c.query +
                      "&game=qorlim.appstore&channel=09671940&appid=162621430");
    }
    EXPECT_EQ(server.requests().size(), 3u);
}

// Entries missing from the map are still sent, as empty values in their usual places. A status
// other than 0 or 1 is sent as given but logs no event.
TEST_F(ServerTest, MissingEntriesAndUnknownStatus) {
    StatUtils::pass({{"status", "5"}});
    ASSERT_TRUE(drain());
    EXPECT_TRUE(platform.log.empty()) << "no analytics event for another status";
    EXPECT_EQ(server.requests().at(0).path,
              "/pass.php?uuid=6F9619FF-8B86-D011-B42D-00C04FC964FF&pass_level=&status=5&star="
              "&game=qorlim.appstore&channel=09671940&appid=162621430");
}

// drain() returning true shows that the failed request still completes, and a pending count of 0
// shows that it is not queued again.
TEST_F(ServerTest, WithoutNetworkTheGameGoesOn) {
    // A port nothing listens on: the request fails, is not retried, and the events still go out.
    StatUtils::setServerAddress("127.0.0.1:" + std::to_string(vexa::testkit::closedPort()));
    StatUtils::start(nullptr);
    pass(false, 3, 1);
    ASSERT_TRUE(drain());
    EXPECT_TRUE(logged(platform, "level.finished 3"));
    EXPECT_EQ(HttpClient::shared()->pendingCount(), 0u);
}

// With no address set, nothing is queued, so there is nothing to drain.
TEST_F(ServerTest, NoServerSetSendsNothing) {
    StatUtils::setServerAddress("");
    StatUtils::start(nullptr);
    pass(true, 1, 0);
    EXPECT_EQ(HttpClient::shared()->pendingCount(), 0u);
    EXPECT_TRUE(logged(platform, "level.started 1"));
    EXPECT_TRUE(server.requests().empty());
}

TEST(StatUtilsAddress, ServerAddressForms) {
    const struct {
        const char* in;
        const char* base;
    } cases[] = {
        {"10.0.0.5", "http://10.0.0.5:6866"},
        {"10.0.0.5:8080", "http://10.0.0.5:8080"},
        {"http://10.0.0.5/", "http://10.0.0.5:6866"},
        {"http://stats.example:6866", "http://stats.example:6866"},
        {"", ""},
    };
    for (const auto& c : cases) {
        StatUtils::setServerAddress(c.in);
        EXPECT_EQ(StatUtils::serverBase(), c.base) << c.in;
    }
}
