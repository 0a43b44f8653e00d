// Shared set-up of the ad client's tests: fresh temporary folders and preferences, the ad
// server played by a local test server, the client's process-wide settings reset, and the
// server's side of the scrambler.
#ifndef VEXA_TESTS_SARVO_SARVOSUPPORT_H
#define VEXA_TESTS_SARVO_SARVOSUPPORT_H

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "SarvoConfig.h"
#include "SarvoNetwork/SarvoADDataRequest.h"
#include "SarvoNetwork/SarvoADStatistics.h"
#include "SarvoNetwork/SarvoImageDownloader.h"
#include "SarvoNetwork/SarvoReachability.h"
#include "SarvoNetwork/SarvoRequestConfig.h"
#include "SarvoNetwork/SarvoRequestDataCache.h"
#include "SarvoNetwork/SarvoRequestManager.h"
#include "Tools/PublicExtensions.h"
#include "Tools/SarvoDevice.h"
#include "Tools/SarvoJSON.h"
#include "Tools/SarvoMainQueue.h"
#include "Tools/SarvoURLOpener.h"
#include "VXBundle.h"
#include "VXTestHttpServer.h"
#include "support/user_default/VXUserDefault.h"

namespace sarvotest {

using TestServer = vexa::testkit::TestHttpServer;
using HttpRequest = vexa::testkit::TestHttpRequest;
using HttpReply = vexa::testkit::TestHttpReply;
using vexa::testkit::closedPort;

inline uint8_t rotr(uint8_t b, unsigned n) {
    n &= 7;
    return n ? static_cast<uint8_t>((b >> n) | (b << (8 - n))) : b;
}

/** The server reading what the client scrambled: Base64, reverse, XOR, rotate back. */
inline std::string serverUnscramble(const std::string& text) {
    std::string bytes = PublicExtensions::base64Decode(text).value_or("");
    std::string out(bytes.rbegin(), bytes.rend());
    for (char& c : out) c = static_cast<char>(rotr(static_cast<uint8_t>(c) ^ PublicExtensions::kEncryptXor,
                                                   PublicExtensions::kEncryptRotation));
    return out;
}

/** The server scrambling a reply for the client's `decrypt`. */
inline std::string serverScramble(const std::string& text) {
    std::string bytes = text;
    for (char& c : bytes) c = static_cast<char>(rotr(static_cast<uint8_t>(c) ^ PublicExtensions::kDecryptXor,
                                                     PublicExtensions::kDecryptRotation));
    return PublicExtensions::base64Encode(std::string(bytes.rbegin(), bytes.rend()));
}

inline std::string urlDecode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            out += static_cast<char>(std::strtol(s.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += s[i] == '+' ? ' ' : s[i];
        }
    }
    return out;
}

/** The fields of a form body. */
inline std::map<std::string, std::string> formFields(const std::string& body) {
    std::map<std::string, std::string> fields;
    size_t pos = 0;
    while (pos <= body.size() && !body.empty()) {
        size_t amp = body.find('&', pos);
        if (amp == std::string::npos) amp = body.size();
        const std::string pair = body.substr(pos, amp - pos);
        const size_t eq = pair.find('=');
        fields[urlDecode(pair.substr(0, eq))] = eq == std::string::npos ? "" : urlDecode(pair.substr(eq + 1));
        pos = amp + 1;
    }
    return fields;
}

/** The JSON object a request carried in its "data" field (null when it has none). */
inline std::shared_ptr<rapidjson::Document> envelopeOf(const HttpRequest& request) {
    auto fields = formFields(request.body);
    if (!fields.count("data")) return nullptr;
    return SarvoJSON::parse(serverUnscramble(fields["data"]));
}

/** The ad list request with the reply cache switched on, as a request class may have it. */
class CachedListRequest : public SarvoADDataRequest {
public:
    CachedListRequest() {
        shouldIgnoreCache = false;
        shouldCacheResponse = true;
    }
    long cacheTimeInSeconds() const override { return 60; }
};

inline HttpReply scrambledReply(const std::string& json) {
    HttpReply reply;
    reply.body = serverScramble(json);
    return reply;
}

/** Runs the client's main queue until `done` holds or `seconds` of real time pass (a bound for a
 *  hang only: a busy machine may take long). */
inline bool pumpUntil(const std::function<bool()>& done, double seconds = 30) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        SarvoMainQueue::sharedInstance()->drain();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

/** Drains for `seconds` of real time (to see that nothing more happens). */
inline void pumpFor(double seconds) {
    pumpUntil([] { return false; }, seconds);
}

/** Fresh preferences in the current folders, the ad server at `server`, default settings,
 *  addresses opened into `opened` instead of a browser. */
inline void setUpClient(TestServer& server, std::vector<std::vector<std::string>>* opened,
                        const std::string& caches) {
    vexa::VXUserDefault::purgeSharedUserDefault();
    SarvoRequestConfig::sharedInstance()->setBaseUrl(server.base());
    SarvoRequestManager::sharedInstance();  // starts monitoring the first time
    pumpUntil([] { return !SarvoReachability::sharedInstance()->isChecking(); });
    SarvoReachability::sharedInstance()->reportStatus(SarvoReachability::kReachableViaWiFi);
    SarvoMainQueue::sharedInstance()->drain();
    SarvoRequestDataCache::sharedInstance()->setCacheBasePath(caches + "SarvoNetwork");
    SarvoImageDownloader::sharedInstance()->clearMemory();
    SarvoConfig* config = SarvoConfig::sharedInstance();
    config->mAppId = config->mAppKey = config->mChannel = "";
    config->mBannerAdSize = {480, 50};
    config->mInterCutAdSize = {280, 280};
    config->mAutoScrollTime = 10;
    SarvoDevice::sharedInstance()->setScreenSize(vexa::VXSize(480, 320));
    SarvoURLOpener::setLauncher([opened](const std::vector<std::string>& argv) {
        opened->push_back(argv);
        return true;
    });
}

inline void tearDownClient() {
    SarvoRequestManager::sharedInstance()->cancelAllRequests();
    pumpFor(0.02);
    SarvoURLOpener::setLauncher(nullptr);
    SarvoDevice::sharedInstance()->clearScreenSize();
    vexa::VXUserDefault::purgeSharedUserDefault();
}

inline bool hasKey(const char* key) { return SarvoJSON::hasStored(key); }

inline std::string stored(const char* key) {
    std::string bytes;
    vexa::VXUserDefault::sharedUserDefault()->getDataForKey(key, &bytes);
    return bytes;
}

/** Fresh folders and preferences, the ad server at a local test server, default settings. */
class SarvoTest : public vexa::testkit::BundleDirTest {
protected:
    void SetUp() override { setUpClient(server, &opened, dirs.caches()); }
    void TearDown() override { tearDownClient(); }

    TestServer server;
    std::vector<std::vector<std::string>> opened;
};

}  // namespace sarvotest

#endif  // VEXA_TESTS_SARVO_SARVOSUPPORT_H
