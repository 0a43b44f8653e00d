// The offer wall's reply, plain and as it comes scrambled, read into its records.
#include "FuzzEnv.h"
#include "Tools/PublicExtensions.h"
#include "WallOffer/WallOfferModel.h"

VX_FUZZ_RUN(wall_offer) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::shared_ptr<WallOfferModel>> records;
    WallOfferModel::parseReply(text, &records);
    if (std::optional<std::string> plain = PublicExtensions::decrypt(text)) {
        records.clear();
        WallOfferModel::parseReply(*plain, &records);
    }
    return 0;
}

VX_FUZZ_SEEDS(wall_offer) {
    const std::string reply =
        R"({"WallList":{"PointList":[{"ad_id":"7","ad_subject":"Game","icon_path":"i.png","install_count":"120",)"
        R"("has_finish":0,"after_sign":"1","today_sign":2,"step_remark_list":["a"],"StepLogList":[{"s":1}],)"
        R"("download_url":"http://x/","urlschemes":"g://"},{"ad_id":8,"install_count":5}]}})";
    seeds->push_back({"plain.json", reply});
    seeds->push_back({"scrambled", PublicExtensions::encrypt(reply)});
}
