// The ad server's list reply: unscrambled as the request's success does, and its plain text
// through the SDK's reply handling (configuration, the stored lists, the picture prefetch).
// Inputs whose list names a web address for a picture are not run: the prefetch would go to
// the network, and the fuzzer must never send anything.
#include "FuzzEnv.h"
#include "SarvoAdSDK.h"
#include "Tools/PublicExtensions.h"
#include "Tools/SarvoJSON.h"
#include "Tools/SarvoMainQueue.h"
#include "Tools/SarvoURLOpener.h"

namespace {

bool namesWebPicture(const std::string& text) {
    std::shared_ptr<rapidjson::Document> doc = SarvoJSON::parse(text);
    if (!doc || !doc->IsObject()) return false;
    auto list = doc->FindMember("data");
    if (list == doc->MemberEnd() || !list->value.IsArray()) return false;
    for (const rapidjson::Value& ad : list->value.GetArray()) {
        if (ad.IsObject() && SarvoURLOpener::isWebAddress(SarvoJSON::stringForKey(ad, "picture_url"))) return true;
    }
    return false;
}

}  // namespace

VX_FUZZ_RUN(ad_reply) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    PublicExtensions::decrypt(text);
    if (namesWebPicture(text)) return 0;
    SarvoAdSDK::processingResponseData(text);
    // The failed prefetches report on the main queue; each drops its ads and tries the next.
    for (int round = 0; round < 64 && SarvoMainQueue::sharedInstance()->drain() > 0; ++round) {
    }
    return 0;
}

VX_FUZZ_SEEDS(ad_reply) {
    seeds->push_back({"list.json",
                      R"({"state":"success","config":{"bannerAdSizeW":320,"bannerAdSizeH":50,"interCutAdSizeW":300,)"
                      R"("interCutAdSizeH":250,"autoScrollTime":"5"},"data":[{"id":"1","layout_type":1,)"
                      R"("picture_url":"pic/a.png","link":"market://a","title":"A"},{"id":2,"layout_type":"2",)"
                      R"("picture_url":"b.png"},{"layout_type":3}]})"});
    seeds->push_back({"config-only.json", R"({"state":"success","config":{"bannerAdSizeW":0,"bannerAdSizeH":-1,)"
                                          R"("interCutAdSizeW":1,"interCutAdSizeH":1,"autoScrollTime":200}})"});
    seeds->push_back({"scrambled", PublicExtensions::encrypt(R"({"state":"success","data":[]})")});
}
