/*
 * Builds the show and click reports. Each show takes the pending array out of the preferences
 * store and bumps or appends its ad's entry. It writes the array back or, once the earlier counts
 * add up past 9, sends it as one batch. Clicks skip the store and go out as a single entry at
 * once. requestParameters wraps whatever entries the request holds into the scrambled envelope
 * when it is started.
 */
#include "SarvoNetwork/SarvoADStatistics.h"

#include <string>

#include "platform/VXCommon.h"

const char* const SarvoADStatistics::kPendingKey = "sarvo_ad_show_data_stat";

namespace {

// Both key and text are copied into the document's allocator, so the caller's string may go away
// afterwards.
void setText(rapidjson::Value& object, const char* key, const std::string& text, rapidjson::Document::AllocatorType& a) {
    object.AddMember(rapidjson::Value(key, a), rapidjson::Value(text.c_str(), text.size(), a), a);
}

// Every field is sent as text: ad 7 shown 3 times becomes ad_id "7", event_type "1", count "3".
rapidjson::Value entry(int32_t adId, const char* eventType, int64_t count, rapidjson::Document::AllocatorType& a) {
    rapidjson::Value e(rapidjson::kObjectType);
    setText(e, "ad_id", std::to_string(adId), a);
    setText(e, "event_type", eventType, a);
    setText(e, "count", std::to_string(static_cast<int32_t>(count)), a);
    return e;
}

// A null record is reported as ad 0.
int32_t adIdOf(const SarvoAdRecord& ad) { return ad ? SarvoJSON::int32ForKey(*ad, "ad_id") : 0; }

}  // namespace

SarvoBaseRequest::Parameters SarvoADStatistics::requestParameters() {
    return envelope([this](rapidjson::Document& params) {
        auto& a = params.GetAllocator();
        if (isClose) setText(params, "isClose", "1", a);
        rapidjson::Value data(rapidjson::kArrayType);
        if (statArray) {
            // A statArray that is not an array makes envelope fall back to the plain common
            // parameters. Without any statArray, an empty statData array is sent.
            if (!statArray->IsArray()) return false;
            data.CopyFrom(*statArray, a);
        }
        params.AddMember("statData", data, a);
        return true;
    });
}

std::shared_ptr<rapidjson::Document> SarvoADStatistics::takePending(bool* valid) {
    *valid = true;
    // Removed before it is checked, so damaged data is dropped rather than kept. On a valid return
    // the caller must store or send the result, or those shows are lost.
    std::shared_ptr<rapidjson::Document> pending = SarvoJSON::loadStored(kPendingKey);
    SarvoJSON::removeStored(kPendingKey);
    if (!pending) return nullptr;  // absent, or not JSON: nothing pending
    if (!pending->IsArray()) {
        *valid = false;
        return nullptr;
    }
    for (const auto& e : pending->GetArray()) {
        int64_t count = 0;
        // Every entry must be an object with integer count and ad_id, or the whole pending list
        // counts as damaged.
        if (!e.IsObject() || !SarvoJSON::intForKey(e, "count", &count) || !SarvoJSON::intForKey(e, "ad_id", &count)) {
            *valid = false;
            return nullptr;
        }
    }
    return pending;
}

void SarvoADStatistics::showADData(const SarvoAdRecord& ad) {
    auto request = std::make_shared<SarvoADStatistics>();
    bool valid = true;
    std::shared_ptr<rapidjson::Document> pending = takePending(&valid);
    if (!valid) {
        vexa::VXLog("sarvo: the pending show statistics were damaged and are dropped");
        return;
    }
    if (!ad) {
        // A close with nothing pending sends no request.
        if (!pending || pending->Empty()) return;
        request->isClose = true;
        request->statArray = pending;
        send(request);
        return;
    }

    auto outgoing = std::make_shared<rapidjson::Document>();
    outgoing->SetArray();
    auto& a = outgoing->GetAllocator();
    const int32_t id = adIdOf(ad);
    int64_t newCount = 1;
    // The sum counts only the shows pending before this one.
    int64_t sum = 0;
    bool matched = false;
    rapidjson::SizeType matchIndex = 0;
    if (pending) {
        for (const auto& e : pending->GetArray()) {
            int64_t count = 0, entryId = 0;
            SarvoJSON::intForKey(e, "count", &count);
            SarvoJSON::intForKey(e, "ad_id", &entryId);
            sum += count;
            // Ids are compared as int32, and only the first entry with this ad's id is replaced; a
            // later duplicate is copied as it stands.
            if (!matched && static_cast<int32_t>(entryId) == id) {
                matched = true;
                matchIndex = outgoing->Size();
                newCount = count + 1;
                // A placeholder keeps the entry's position, so the order of the entries is
                // preserved.
                outgoing->PushBack(rapidjson::Value(rapidjson::kObjectType), a);  // filled below
            } else {
                rapidjson::Value copy;
                copy.CopyFrom(e, a);
                outgoing->PushBack(copy, a);
            }
        }
    }
    // Example: pending holds ad 7 with count 2; a show of ad 7 makes it 3, and a show of ad 9
    // appends ad 9 with count 1.
    rapidjson::Value fresh = entry(id, "1", newCount, a);
    if (matched) {
        (*outgoing)[matchIndex] = fresh;
    } else {
        outgoing->PushBack(fresh, a);
    }

    // With counts 4 and 6 pending (sum 10), the next show sends all eleven shows. Nothing is
    // written back, so the store stays empty after takePending.
    if (sum > 9) {
        request->statArray = outgoing;
        send(request);
    } else {
        SarvoJSON::store(kPendingKey, SarvoJSON::write(*outgoing));
    }
}

void SarvoADStatistics::clickADData(const SarvoAdRecord& ad) {
    auto request = std::make_shared<SarvoADStatistics>();
    request->statArray = std::make_shared<rapidjson::Document>();
    request->statArray->SetArray();
    request->statArray->PushBack(entry(adIdOf(ad), "2", 1, request->statArray->GetAllocator()),
                                 request->statArray->GetAllocator());
    send(request);
}

void SarvoADStatistics::installADData(const SarvoAdRecord&) {}

void SarvoADStatistics::send(const std::shared_ptr<SarvoADStatistics>& request) {
    request->startRequestWithCompletionBlockWithSuccess([](const std::shared_ptr<SarvoBaseRequest>&,
                                                           const SarvoResponseObject&) {},
                                                        [](const std::shared_ptr<SarvoBaseRequest>&, const SarvoError&) {});
}
