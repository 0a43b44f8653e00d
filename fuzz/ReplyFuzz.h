// The ad server's replies for the ad client's targets: decoded on a thread with the transport
// worker's stack, as the game decodes them (unscrambled, read as JSON), and read as the plain text
// a reply unscrambles to as well, so that the fuzzer's own JSON reaches the handling.
#ifndef VEXA_FUZZ_REPLYFUZZ_H
#define VEXA_FUZZ_REPLYFUZZ_H

#include <memory>
#include <string>

#include "FuzzEnv.h"
#include "SarvoNetwork/SarvoBaseRequest.h"
#include "SarvoNetwork/SarvoRequestManager.h"
#include "SarvoNetwork/SarvoResponseObject.h"
#include "Tools/SarvoJSON.h"

namespace vexa {
namespace fuzz {

struct DecodedReply {
    SarvoResponseObject scrambled;  // plainJson: the body unscrambled and read
    std::shared_ptr<rapidjson::Document> plain;  // the body read as it stands
};

inline DecodedReply decodeReply(const uint8_t* data, size_t size, const std::string& what) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    DecodedReply reply;
    FuzzEnv::onWorkerStack([&] {
        SarvoError error;
        SarvoRequestManager::decodeReply(SarvoResponseSerializerTypeHTTP, true, body, &reply.scrambled, &error);
        reply.plain = SarvoJSON::parse(body, "fuzz: " + what + " as plain text");
    });
    return reply;
}

}  // namespace fuzz
}  // namespace vexa

#endif  // VEXA_FUZZ_REPLYFUZZ_H
