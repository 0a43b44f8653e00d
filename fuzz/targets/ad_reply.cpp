// The ad server's list reply as the game takes it: decoded on a worker's stack (ReplyFuzz.h), then
// handled on the main thread (the configuration, the stored lists, the picture prefetch). Replies
// whose list names a web address for a picture are not handled: the prefetch would go to the
// network, and the fuzzer must never send anything.
#include "ReplyFuzz.h"
#include "SarvoAdSDK.h"
#include "Tools/SarvoMainQueue.h"
#include "Tools/SarvoURLOpener.h"
#include "sarvo/SarvoSupport.h"

namespace {

bool namesWebPicture(const rapidjson::Document& doc) {
    if (!doc.IsObject()) return false;
    auto list = doc.FindMember("data");
    if (list == doc.MemberEnd() || !list->value.IsArray()) return false;
    for (const rapidjson::Value& ad : list->value.GetArray()) {
        if (ad.IsObject() && SarvoURLOpener::isWebAddress(SarvoJSON::stringForKey(ad, "picture_url"))) return true;
    }
    return false;
}

// More ads than a list keeps, small ones as the server may send them by the hundred thousand.
std::string longList(std::string (*ad)(size_t i)) {
    std::string text = R"({"state":"success","data":[)";
    for (size_t i = 0; i < SarvoAdSDK::kMaxAdsPerList + 100; ++i) text += (i ? "," : "") + ad(i);
    return text + "]}";
}

std::string deepList() {
    std::string text = R"({"state":"success","data":[{"ad_id":1,"layout_type":1,"picture_url":"a.png","extra":)";
    return text + std::string(200000, '[');
}

}  // namespace

VX_FUZZ_RUN(ad_reply) {
    const vexa::fuzz::DecodedReply reply = vexa::fuzz::decodeReply(data, size, "the ad reply");
    for (const rapidjson::Document* doc : {reply.scrambled.plainJson.get(), reply.plain.get()}) {
        if (!doc || namesWebPicture(*doc)) continue;
        SarvoAdSDK::processingResponseDocument(doc);
        // The failed prefetches report on the main queue; each drops its ads and tries the next,
        // one kept ad at a time at the most.
        for (size_t round = 0; round < SarvoAdSDK::kMaxAdsPerList + 2 && SarvoMainQueue::sharedInstance()->drain() > 0;
             ++round) {
        }
    }
    return 0;
}

VX_FUZZ_SEEDS(ad_reply) {
    const std::string list =
        R"({"state":"success","config":{"bannerAdSizeW":320,"bannerAdSizeH":50,"interCutAdSizeW":300,)"
        R"("interCutAdSizeH":250,"autoScrollTime":"5"},"data":[{"id":"1","layout_type":1,)"
        R"("picture_url":"pic/a.png","link":"market://a","title":"A"},{"id":2,"layout_type":"2",)"
        R"("picture_url":"b.png"},{"layout_type":3}]})";
    seeds->push_back({"list.json", list});
    seeds->push_back({"config-only.json", R"({"state":"success","config":{"bannerAdSizeW":0,"bannerAdSizeH":-1,)"
                                          R"("interCutAdSizeW":1,"interCutAdSizeH":1,"autoScrollTime":200}})"});
    seeds->push_back({"scrambled", sarvotest::serverScramble(list)});
    const std::string pictures =
        longList([](size_t i) { return R"({"picture_url":"u)" + std::to_string(i) + R"(","layout_type":1})"; });
    seeds->push_back({"long-list.json", pictures});
    seeds->push_back({"long-list-scrambled", sarvotest::serverScramble(pictures)});
    seeds->push_back({"long-list-of-one-member.json", longList([](size_t) { return std::string(R"({"a":0})"); })});
    // Nesting far past any stack a recursive reader could use, plain and as the server sends it.
    seeds->push_back({"deep.json", deepList()});
    seeds->push_back({"deep-scrambled", sarvotest::serverScramble(deepList())});
}
