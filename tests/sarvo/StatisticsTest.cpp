// Show counts batched in the preferences store, clicks sent at once, the close flush.
#include <gtest/gtest.h>

#include "SarvoSupport.h"

using namespace sarvotest;

namespace {

// The id text is spliced into the JSON unquoted, so callers pick its type: adWithId("5") gives a
// numeric ad_id and adWithId("\"5\"") a string one, and layout_type is 1 for every record built
// here.
SarvoAdRecord adWithId(const std::string& idJson) {
    auto doc = SarvoJSON::parse("{\"ad_id\":" + idJson + ",\"layout_type\":1}");
    return doc;
}

// "ad_id:event_type:count" of each entry of a JSON array.
std::vector<std::string> entries(const rapidjson::Value& array) {
    // A non-array yields an empty list, and every field goes through stringForKey, so a numeric id
    // and a string id print the same.
    std::vector<std::string> out;
    if (!array.IsArray()) return out;
    for (const auto& e : array.GetArray()) {
        out.push_back(SarvoJSON::stringForKey(e, "ad_id") + ":" + SarvoJSON::stringForKey(e, "event_type") + ":" +
                      SarvoJSON::stringForKey(e, "count"));
    }
    return out;
}

}  // namespace

class SarvoStatisticsTest : public SarvoTest {
protected:
    std::vector<std::string> pending() {
        // No stored value, a null result from loadStored or a stored value that is not an array
        // all read as nothing pending.
        auto doc = SarvoJSON::loadStored(SarvoADStatistics::kPendingKey);
        return doc ? entries(*doc) : std::vector<std::string>{};
    }
    /** The envelopes of the "/rep.php" requests received, once `n` have arrived. */
    std::vector<std::shared_ptr<rapidjson::Document>> reports(size_t n) {
        // With n of 0 the wait ends at once, and the extra 0.05 s pump lets any request that was
        // about to arrive show up, so callers can check exact counts and emptiness.
        EXPECT_TRUE(pumpUntil([&] { return server.requestsFor("/rep.php").size() >= n; }));
        pumpFor(0.05);
        std::vector<std::shared_ptr<rapidjson::Document>> out;
        for (const HttpRequest& r : server.requestsFor("/rep.php")) out.push_back(envelopeOf(r));
        return out;
    }
};

// Ten shows stay in the store as one entry counting 10, and the eleventh sends all 11 at once and
// has removed the stored key by the time the call returns.
TEST_F(SarvoStatisticsTest, TheEleventhShowSendsTheBatch) {
    const SarvoAdRecord ad = adWithId("\"42\"");
    for (int i = 0; i < 10; ++i) SarvoADStatistics::showADData(ad);
    EXPECT_EQ(pending(), (std::vector<std::string>{"42:1:10"}));
    EXPECT_TRUE(reports(0).empty());
    SarvoADStatistics::showADData(ad);
    EXPECT_FALSE(hasKey(SarvoADStatistics::kPendingKey));
    auto sent = reports(1);
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_TRUE(sent[0]);
    EXPECT_EQ(entries((*sent[0])["statData"]), (std::vector<std::string>{"42:1:11"}));
    EXPECT_FALSE(sent[0]->HasMember("isClose"));
    EXPECT_EQ(SarvoJSON::stringForKey(*sent[0], "sdkVersion"), "112");  // with the common parameters
}

// The numeric 5 and the string "5" merge into one entry. The loop shows ids 10, 11, 12, 10, 11,
// 12, 10, giving counts 3, 2 and 2, so with the first three there are 10 shows in 5 entries and
// the show of 99 is the eleventh, which sends the batch whatever its id.
TEST_F(SarvoStatisticsTest, ShowsMergeInFirstCountedOrderAndAnyAdCompletesABatch) {
    SarvoADStatistics::showADData(adWithId("5"));
    SarvoADStatistics::showADData(adWithId("7"));
    SarvoADStatistics::showADData(adWithId("\"5\""));
    EXPECT_EQ(pending(), (std::vector<std::string>{"5:1:2", "7:1:1"}));
    for (int i = 0; i < 7; ++i) SarvoADStatistics::showADData(adWithId(std::to_string(10 + i % 3)));
    EXPECT_EQ(pending().size(), 5u);
    SarvoADStatistics::showADData(adWithId("99"));
    auto sent = reports(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(entries((*sent[0])["statData"]),
              (std::vector<std::string>{"5:1:2", "7:1:1", "10:1:3", "11:1:2", "12:1:2", "99:1:1"}));
    // An ad without an id counts as 0.
    SarvoADStatistics::showADData(SarvoJSON::parse("{\"layout_type\":1}"));
    // The sent batch left nothing pending, so the show without an id starts a new list on its own.
    EXPECT_EQ(pending(), (std::vector<std::string>{"0:1:1"}));
}

TEST_F(SarvoStatisticsTest, CloseFlushSendsPendingShowsMarked) {
    // A null record is the close flush, and with nothing pending it sends no request.
    SarvoADStatistics::showADData(nullptr);
    pumpFor(0.1);
    EXPECT_TRUE(server.requestsFor("/rep.php").empty());
    for (int i = 0; i < 3; ++i) SarvoADStatistics::showADData(adWithId("8"));
    SarvoADStatistics::showADData(nullptr);
    // The key is gone as soon as the flush returns, and the request that follows carries isClose
    // set to "1".
    EXPECT_FALSE(hasKey(SarvoADStatistics::kPendingKey));
    auto sent = reports(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(SarvoJSON::stringForKey(*sent[0], "isClose"), "1");
    EXPECT_EQ(entries((*sent[0])["statData"]), (std::vector<std::string>{"8:1:3"}));
}

TEST_F(SarvoStatisticsTest, ClickGoesAtOnceAndLeavesPendingShowsAlone) {
    SarvoADStatistics::showADData(adWithId("3"));
    // A click is sent on its own with event type 2 and count 1, and it neither joins nor flushes
    // the pending show of the same ad.
    SarvoADStatistics::clickADData(adWithId("3"));
    auto sent = reports(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(entries((*sent[0])["statData"]), (std::vector<std::string>{"3:2:1"}));
    EXPECT_EQ(pending(), (std::vector<std::string>{"3:1:1"}));
}

TEST_F(SarvoStatisticsTest, PendingShowsSurviveARestartAndDamageIsDropped) {
    SarvoADStatistics::showADData(adWithId("4"));
    // Purging drops the in-memory preferences so the next read comes from storage, as after a
    // restart, and the count carries on to 2.
    vexa::VXUserDefault::purgeSharedUserDefault();
    SarvoADStatistics::showADData(adWithId("4"));
    EXPECT_EQ(pending(), (std::vector<std::string>{"4:1:2"}));

    // Not JSON: nothing was pending.
    SarvoJSON::store(SarvoADStatistics::kPendingKey, "{{{");
    SarvoADStatistics::showADData(adWithId("6"));
    EXPECT_EQ(pending(), (std::vector<std::string>{"6:1:1"}));
    // JSON of the wrong shape: dropped with the show being handled.
    for (const char* bad : {"{\"a\":1}", "[1,2]", "[{\"ad_id\":1,\"count\":null}]"}) {
        SarvoJSON::store(SarvoADStatistics::kPendingKey, bad);
        SarvoADStatistics::showADData(adWithId("6"));
        EXPECT_FALSE(hasKey(SarvoADStatistics::kPendingKey)) << bad;
    }
    // None of the damaged cases led to a report request.
    pumpFor(0.1);
    EXPECT_TRUE(server.requestsFor("/rep.php").empty());
}
