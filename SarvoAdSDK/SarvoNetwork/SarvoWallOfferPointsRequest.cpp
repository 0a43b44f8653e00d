/*
 * Builds the points-consumption parameters by adding "points" to the envelope's parameters as the
 * low 32 bits of mPoints in signed decimal text.
 */
#include "SarvoNetwork/SarvoWallOfferPointsRequest.h"

#include <string>

SarvoBaseRequest::Parameters SarvoWallOfferPointsRequest::requestParameters() {
    return envelope([this](rapidjson::Document& params) {
        // The server reads the value as a 32-bit number.
        const int32_t low = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(mPoints)));
        const std::string text = std::to_string(low);
        auto& a = params.GetAllocator();
        // Removing first means an existing "points" member is replaced, not duplicated.
        params.RemoveMember("points");
        params.AddMember("points", rapidjson::Value(text.c_str(), text.size(), a), a);
        return true;
    });
}
