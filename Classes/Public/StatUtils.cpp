/*
 * Builds and sends the statistics server's report addresses: setServerAddress normalises a base
 * into s_serverBase, startUrl and passUrl append a percent-escaped query to it, and start and pass
 * send the result with a callback that only logs. An empty s_serverBase makes both addresses
 * empty, and sendAndForget then logs and sends nothing. pass also turns its status and stars into
 * the analytics SDK's level events, with or without a server.
 */
#include "Public/StatUtils.h"

#include "Public/HttpClient.h"
#include "Public/PlatformServices.h"
#include "Public/SarvoBridge.h"
#include "platform/VXCommon.h"
#include "support/vxURLEscape.h"

using vexa::VXLog;

namespace {

std::string s_serverBase;

const char* const kGame = "qorlim.appstore";

// Pairs are joined with '&'; only the value is escaped, the key is written as given.
void appendPair(std::string* query, const char* key, const std::string& value) {
    if (!query->empty()) *query += '&';
    *query += key;
    *query += '=';
    *query += vexa::vxPercentEscape(value);
}

// The label is copied into a std::string for the callback because the reply arrives after this
// call returns; only failures and a successful launch report are logged.
void sendAndForget(const std::string& url, const char* what) {
    if (url.empty()) {
        VXLog("StatUtils: no statistics server set; %s not sent", what);
        return;
    }
    HttpClient::Request request;
    request.url = url;
    const std::string name = what;
    HttpClient::shared()->send(request, [name](const HttpClient::Response& response) {
        if (!response.error.empty()) {
            VXLog("StatUtils %s: %s", name.c_str(), response.error.c_str());
        } else if (name == "start") {
            VXLog("StatUtils start");
        }
    });
}

}  // namespace

void StatUtils::setServerAddress(const std::string& address) {
    if (address.empty()) {
        s_serverBase.clear();
        return;
    }
    std::string base = address;
    if (base.find("://") == std::string::npos) base = "http://" + base;
    while (!base.empty() && base.back() == '/') base.pop_back();
    // A port after the host part, if any.
    const size_t hostStart = base.find("://") + 3;
    if (base.find(':', hostStart) == std::string::npos) base += ":" + std::to_string(kDefaultPort);
    s_serverBase = base;
}

std::string StatUtils::serverBase() { return s_serverBase; }

std::string StatUtils::commonQuery() {
    PlatformServices* device = PlatformServices::shared();
    std::string query;
    appendPair(&query, "uuid", device->advertisingIdentifier());
    appendPair(&query, "os_version", device->systemVersion());
    appendPair(&query, "game_version", getClientVersion());
    appendPair(&query, "device_name", device->deviceModel());
    appendPair(&query, "game", kGame);
    appendPair(&query, "channel", kSarvoChannel);
    appendPair(&query, "appid", kSarvoAppId);
    return query;
}

std::string StatUtils::startUrl() {
    if (s_serverBase.empty()) return "";
    return s_serverBase + "/start.php?" + commonQuery();
}

std::string StatUtils::passUrl(const std::map<std::string, std::string>& info) {
    if (s_serverBase.empty()) return "";
    std::string query;
    appendPair(&query, "uuid", PlatformServices::shared()->advertisingIdentifier());
    // A missing entry becomes an empty value, so a partial map still yields an address; star_num
    // is sent under the key "star".
    appendPair(&query, "pass_level", getNotNullString(info, "pass_level"));
    appendPair(&query, "status", getNotNullString(info, "status"));
    appendPair(&query, "star", getNotNullString(info, "star_num"));
    appendPair(&query, "game", kGame);
    appendPair(&query, "channel", kSarvoChannel);
    appendPair(&query, "appid", kSarvoAppId);
    return s_serverBase + "/pass.php?" + query;
}

void StatUtils::start(void*) {
    const std::string url = startUrl();
    VXLog("url is %s", url.c_str());
    sendAndForget(url, "start");
}

void StatUtils::pass(const std::map<std::string, std::string>& info) {
    const std::string url = passUrl(info);
    VXLog("url is %s", url.c_str());
    sendAndForget(url, "pass");

    const std::string level = getNotNullString(info, "pass_level");
    const std::string status = getNotNullString(info, "status");
    PlatformServices* analytics = PlatformServices::shared();
    // Any status other than "0" or "1", including a missing one, gives no analytics event, though
    // the server request above is still sent.
    if (status == "0") {
        analytics->analyticsLevelStarted(level);
    } else if (status == "1") {
        if (getNotNullString(info, "star_num") == "0") {
            analytics->analyticsLevelFailed(level);
        } else {
            analytics->analyticsLevelFinished(level);
        }
    }
}

std::string StatUtils::getClientVersion() { return PlatformServices::shared()->bundleVersion(); }

std::string StatUtils::getNotNullString(const std::map<std::string, std::string>& info, const std::string& key) {
    auto found = info.find(key);
    return found == info.end() ? std::string() : found->second;
}

std::string StatUtils::getTextString(const std::string& text) {
    VXLog("text is:%s", text.c_str());
    return text;
}

// Example: pass(false, 12, 0) sends status "1" with star "0", which the analytics side counts as a
// failed level 12.
void pass(bool isEnter, int level, int star) {
    VXLog("isEnter:%d, isLevel:%d, star:%d", isEnter ? 1 : 0, level, star);
    std::map<std::string, std::string> info;
    info["pass_level"] = std::to_string(level);
    info["status"] = isEnter ? "0" : "1";
    info["star_num"] = std::to_string(star);
    StatUtils::pass(info);
}
