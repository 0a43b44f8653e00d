// The Linux stand-ins of the phone services: nothing is granted without a test hook, the
// scripted redeem code walks the whole exchange, and window focus drives activation.
#include <SDL2/SDL.h>
#include <rapidjson/document.h>

#include "../sarvo/SarvoSupport.h"
#include "AppController.h"
#include "LinuxPlatformServices.h"
#include "Public/PayUtils.h"
#include "Public/SarvoBridge.h"
#include "ServerTestSupport.h"
#include "VXDirector.h"
#include "platform/linux/VXAlertDialog.h"
#include "platform/linux/VXRunLoop.h"

using namespace tambertest;
using namespace vexa;
using Tamber::Tools;

namespace {

// Counts calls of hit(); every callback made by credit() targets it, so hits is the number of
// rewards the code under test gave.
class Counter : public VXObject {
public:
    void hit() { ++hits; }
    int hits = 0;
};

// The Linux services with the service choice scripted.
class ScriptedLinuxServices : public LinuxPlatformServices {
public:
    // Installing in the constructor and removing in the destructor ties the scripted services to
    // the test's scope, so each test declares one before anything reaches PlatformServices.
    ScriptedLinuxServices() { PlatformServices::install(this); }
    ~ScriptedLinuxServices() override { PlatformServices::install(nullptr); }
    // Ignores its bounds and returns draw, so a test picks where a random service choice lands by
    // setting draw before the call.
    int uniformRandom(int, int) override { return draw; }
    int draw = 1;
};

class LinuxStandInTest : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        // A pool of this test's own: the callbacks credit() makes are released by the pop in
        // TearDown.
        VXPoolManager::sharedPoolManager()->push();
        counter = new Counter();
    }
    void TearDown() override {
        // Closes any dialog the test opened, such as the code input, so none is left showing for
        // the next test.
        VXAlertDialog::dismissAll();
        ServerTest::TearDown();
        VXPoolManager::sharedPoolManager()->pop();
        // Released after the pool pop, so the counter outlives the pooled callbacks that target
        // it.
        counter->release();
    }
    // Each call makes a new callback, so every attempt in a test has its own credit operation.
    VXCallFunc* credit() { return VXCallFunc::create(counter, callfunc_selector(Counter::hit)); }

    Counter* counter = nullptr;
};

}  // namespace

TEST_F(LinuxStandInTest, NoAdvertisementIsGrantedWithoutTheHook) {
    ScriptedLinuxServices services;
    EXPECT_FALSE(services.isInterstitialReady(PlatformServices::kPlacementInterstitial));
    // Two draws, each followed by a dismissal from the root view controller, so a credit that
    // waited for an ad to close would have been given by now; hits must still be 0.
    for (int draw : {2, 9}) {
        services.draw = draw;
        showVedioAd(0, credit(), nullptr);
        RootViewController::instance()->interstitialDidDismiss();
    }
    EXPECT_EQ(counter->hits, 0);

    // Only with the grant hook on does a rewarded video credit, and then only for the draw that
    // picks the video service.
    services.setGrantRewardedVideos(true);
    services.draw = 3;  // the video service
    showVedioAd(0, credit(), nullptr);
    EXPECT_EQ(counter->hits, 1);
    services.draw = 8;  // the display service has nothing even then
    showVedioAd(0, credit(), nullptr);
    EXPECT_EQ(counter->hits, 1);
}

TEST_F(LinuxStandInTest, ScriptedRedeemCodeWalksTheExchange) {
    ScriptedLinuxServices services;
    server.setReply(R"({"status":"1","code":"0288","note":"ok"})");
    // The ampersand, space and quotes test that the scripted code reaches the request body as the
    // exact JSON string.
    services.setScriptedRedeemCode("A&B \"7\"");
    Tools::getActivitiesPrize(credit(), nullptr);
    ASSERT_TRUE(drain());
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    rapidjson::Document body;
    body.Parse(requests[0].body.c_str());
    ASSERT_TRUE(body.IsObject());
    EXPECT_STREQ(body["awardCode"].GetString(), "A&B \"7\"");
    // The reply's code "0288" is expected to give the single amount 88.
    EXPECT_EQ(Tools::priceNumber, std::vector<int>{88});
    EXPECT_EQ(counter->hits, 1);
}

TEST_F(LinuxStandInTest, WithoutAScriptedCodeTheInputWaitsForThePlayer) {
    ScriptedLinuxServices services;
    // An empty scripted code counts as none: the player's input opens instead, and nothing is
    // sent.
    services.setScriptedRedeemCode("");
    Tools::getActivitiesPrize(credit(), nullptr);
    VXAlertDialog* input = VXAlertDialog::current();
    ASSERT_NE(input, nullptr) << "the page cannot be shown: its code input opens";
    EXPECT_EQ(input->alert().title, "请输入兑换码");
    EXPECT_TRUE(input->alert().digitsField);
    EXPECT_EQ(HttpClient::shared()->pendingCount(), 0u);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(LinuxStandInTest, WindowFocusDrivesActivation) {
    // SDL_PushEvent needs the events subsystem; the run loop's refresh is what takes the pushed
    // window events to the controller.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    VXDirector* director = VXDirector::sharedDirector();
    {
        AppController controller;
        controller.didFinishLaunching();
        auto windowEvent = [](Uint8 kind) {
            SDL_Event event{};
            event.type = SDL_WINDOWEVENT;
            event.window.event = kind;
            SDL_PushEvent(&event);
        };
        windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        VXRunLoop::main().runRefreshes(1);
        EXPECT_TRUE(director->isPaused()) << "resigning active pauses the director";
        windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        VXRunLoop::main().runRefreshes(1);
        EXPECT_FALSE(director->isPaused());
        // Gaining focus while active changes nothing.
        director->pause();
        windowEvent(SDL_WINDOWEVENT_RESTORED);
        VXRunLoop::main().runRefreshes(1);
        EXPECT_TRUE(director->isPaused());
        // Resumed so the shared director is not left paused for later tests.
        director->resume();
        controller.applicationWillTerminate();
        // Terminating clears the root view controller instance, which later tests would otherwise
        // find.
        EXPECT_EQ(rootViewCtrlinstance, nullptr);
    }
    // Puts the run loop back out of stepped mode and flushes unread events before the subsystem
    // quits, so later tests start from an empty queue.
    VXRunLoop::main().setStepped(false);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

TEST_F(LinuxStandInTest, AdRequestsCarryTheProgramsNameAndVersion) {
    sarvoSetServer(server.base());
    // Earlier launches here may have found the default server unreachable.
    ASSERT_TRUE(sarvotest::pumpUntil([] { return !SarvoReachability::sharedInstance()->isChecking(); }));
    SarvoReachability::sharedInstance()->reportStatus(SarvoReachability::kReachableViaWiFi);
    {
        AppController controller;
        controller.didFinishLaunching();
        // The launch starts the ad client, whose list request goes out at once.
        ASSERT_TRUE(sarvotest::pumpUntil([&] { return !server.requestsFor("/ga.php").empty(); }));
        auto params = sarvotest::envelopeOf(server.requestsFor("/ga.php")[0]);
        ASSERT_TRUE(params);
        const std::string version = controller.services().bundleVersion();
        EXPECT_FALSE(version.empty());
        EXPECT_EQ(SarvoJSON::stringForKey(*params, "appName"), LinuxPlatformServices::kProgramName);
        EXPECT_EQ(SarvoJSON::stringForKey(*params, "appVersion"), version);
        // The same version as the game's own launch report.
        ASSERT_TRUE(drain());
        const auto launches = server.requestsFor("/start.php?" + StatUtils::commonQuery());
        ASSERT_EQ(launches.size(), 1u);
        // The ampersands on both sides match the whole game_version value, so a version that
        // merely starts or ends the same does not pass.
        EXPECT_NE(launches[0].path.find("&game_version=" + version + "&"), std::string::npos) << launches[0].path;
        controller.applicationWillTerminate();
    }
    SarvoRequestManager::sharedInstance()->cancelAllRequests();
    // The default server and an empty application are restored so no later test sends to this
    // test's server.
    sarvoSetServer(SarvoRequestConfig::kDefaultBaseUrl);
    sarvoSetApplication("", "");
}
