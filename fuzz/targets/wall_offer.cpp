// The offer wall's reply as the game takes it: decoded on a worker's stack (ReplyFuzz.h), then
// read into its records on the main thread.
#include "ReplyFuzz.h"
#include "WallOffer/WallOfferModel.h"
#include "sarvo/SarvoSupport.h"

VX_FUZZ_RUN(wall_offer) {
    const vexa::fuzz::DecodedReply reply = vexa::fuzz::decodeReply(data, size, "the offer-wall reply");
    for (const rapidjson::Document* doc : {reply.scrambled.plainJson.get(), reply.plain.get()}) {
        std::vector<std::shared_ptr<WallOfferModel>> records;
        WallOfferModel::parseReply(doc, &records);
    }
    return 0;
}

VX_FUZZ_SEEDS(wall_offer) {
    const std::string reply =
        R"({"WallList":{"PointList":[{"ad_id":"7","ad_subject":"Game","icon_path":"i.png","install_count":"120",)"
        R"("has_finish":0,"after_sign":"1","today_sign":2,"step_remark_list":["a"],"StepLogList":[{"s":1}],)"
        R"("download_url":"http://x/","urlschemes":"g://"},{"ad_id":8,"install_count":5}]}})";
    seeds->push_back({"plain.json", reply});
    seeds->push_back({"scrambled", sarvotest::serverScramble(reply)});
    const std::string deep = R"({"WallList":{"PointList":[{"ad_id":"7","StepLogList":)" + std::string(200000, '[');
    seeds->push_back({"deep.json", deep});
    seeds->push_back({"deep-scrambled", sarvotest::serverScramble(deep)});
}
