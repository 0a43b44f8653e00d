// The redeem server's reply to an exchange as the game takes it: read on a thread with the
// transport worker's stack, then handed over on the main thread (the outcome shown, the awards
// credited); the awards text parsed on its own as well.
#include "FuzzEnv.h"
#include "Public/PayUtils.h"

VX_FUZZ_RUN(redeem_reply) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    PayUtils::ExchangeReply reply;
    vexa::fuzz::FuzzEnv::onWorkerStack([&] { reply = PayUtils::readExchangeReply(text, "", "fuzz"); });
    PayUtils::getInstance()->handleExchangeReply(reply);
    PayUtils::parseAwards(text);
    return 0;
}

VX_FUZZ_SEEDS(redeem_reply) {
    seeds->push_back({"accepted.json", R"({"status":"1","code":"01100|0250|0399999|x|07","note":"thanks"})"});
    seeds->push_back({"numbers.json", R"({"status":1,"code":12,"note":null})"});
    seeds->push_back({"refused.json", R"({"status":"0"})"});
    seeds->push_back({"deep.json", R"({"status":"1","note":)" + std::string(200000, '[')});
}
