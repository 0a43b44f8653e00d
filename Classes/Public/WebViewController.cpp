#include "Public/WebViewController.h"

#include "Public/PayUtils.h"
#include "support/vxURLEscape.h"

bool WebViewController::shouldStartLoad(const std::string& absoluteUrl) {
    // The parts around the first and second "://".
    const size_t first = absoluteUrl.find("://");
    if (first == std::string::npos) return true;
    const size_t restStart = first + 3;
    const size_t second = absoluteUrl.find("://", restStart);
    const std::string scheme = absoluteUrl.substr(0, first);
    const std::string rest = absoluteUrl.substr(restStart, second == std::string::npos ? std::string::npos : second - restStart);
    if (scheme == "objc" && rest == "openExchangeWindow") {
        showPayUtilsExchangeWindow();
        return false;
    }
    return true;
}

std::string WebViewController::urlEncodeUsingEncoding(const std::string& src) { return vexa::vxPercentEscape(src); }
