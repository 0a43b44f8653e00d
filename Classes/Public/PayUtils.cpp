#include "Public/PayUtils.h"

#include "platform/VXCommon.h"

void showExchangeWindow() { PayUtils::showExchangeWindow(); }
void showExchangeInputWindow() { PayUtils::showExchangeInputWindow(); }
void showPayUtilsExchangeWindow() { PayUtils::showExchangeInputWindow(); }

PayUtils* PayUtils::getInstance() {
    static PayUtils instance;
    return &instance;
}

void PayUtils::showExchangeWindow() { vexa::VXLog("redeem page not available yet"); }
void PayUtils::showExchangeInputWindow() {}
void PayUtils::showHub(const std::string&) {}
void PayUtils::hideHub() {}
void PayUtils::alertClickedButton(const std::string&, const std::string&) {}
void PayUtils::handleExchangeReply(const std::string&, const std::string&) {}
std::vector<PayUtils::Award> PayUtils::parseAwards(const std::string&) { return {}; }
std::string PayUtils::exchangeBody(const std::string&) { return "{}"; }
void PayUtils::videoDidClose(const std::string&, bool) {}
