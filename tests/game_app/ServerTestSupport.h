// Tests against the local server: a fake platform, a fresh saved state and the statistics
// server set to the local one; HTTP completions are delivered by hand.
#ifndef TAMBER_TESTS_GAME_APP_SERVERTESTSUPPORT_H
#define TAMBER_TESTS_GAME_APP_SERVERTESTSUPPORT_H

#include <chrono>
#include <thread>

#include "FakePlatform.h"
#include "GameAppSupport.h"
#include "VXTestHttpServer.h"
#include "Public/HttpClient.h"
#include "Public/StatUtils.h"

namespace tambertest {

class ServerTest : public SavedStateTest {
protected:
    void SetUp() override {
        SavedStateTest::SetUp();
        StatUtils::setServerAddress(server.address());
    }
    void TearDown() override {
        HttpClient::purgeShared();
        StatUtils::setServerAddress("");
        SavedStateTest::TearDown();
    }

    /** Delivers completions until none is pending (false after 30 s, a bound for a hang only). */
    static bool drain() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (HttpClient::shared()->pendingCount() > 0) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            HttpClient::shared()->deliverFinished();
        }
        return true;
    }

    vexa::testkit::TestHttpServer server;
    FakePlatform platform;
};

}  // namespace tambertest

#endif  // TAMBER_TESTS_GAME_APP_SERVERTESTSUPPORT_H
