// A tour of the screens and windows the menus reach: each window opened, tapped on a blank point
// of its panel (which must not reach the screen under it), closed by its own button, and opened
// again with the back key pressed over it (the exit question, answered "no"); the redeem button
// without a statistics server; the shop's purchase with and without the diamonds; the lottery,
// role and pet screens and back; the settings' music switch heard through OpenAL's file output;
// redeem codes against a local server whose awards lie at the int range's ends; and the exit
// question answered "yes", which ends the program. The relaunch play-through quits
// in the middle of the same tour.
#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "PlayFlows.h"
#include "Public/GlobalValues.h"
#include "Public/StatUtils.h"
#include "Public/Tools.h"
#include "SimpleAudioEngine.h"
#include "SoundTap.h"
#include "VXTempDirs.h"
#include "VXTestHttpServer.h"
#include "platform/linux/VXAlertDialog.h"
#include "platform/linux/VXRunLoop.h"

using namespace playtest;
using namespace vexa;

namespace {

struct WindowVisit {
    const char* opener;  // widget of the mode screen
    const char* window;  // class of the window it opens
    const char* closer;  // the window's own close button
};

const WindowVisit kModeWindows[] = {
    {"rank", "RankWindow", "closeBtn"},           {"Button_87", "MissionWindow", "closeBtn"},
    {"Button_22", "OnLineWindow", "closeBtn"},    {"CarnivalBtn", "CarnivalWindow", "closeBtn"},
    {"LollipopBtn", "LollipopWindow", "Button_41"}, {"shop", "ShopWindow", "closeBtn"},
    {"ms_2", "SetWindow", "closeBtn"},
};

// Windows only glanced at: opened, tapped on their blank, closed.
const WindowVisit kModeGlances[] = {
    {"checkin", "DailyWindow", "btn_lingqu"},
    {"Button_4", "ComplaintsWindow", "closeBtn"},
    {"vip", "VipGiftWindow", "closeBtn_0"},
};

/** Taps `button` inside the open window of class `window`. */
bool tapIn(PlayDriver& play, const char* window, const char* button) {
    VXNode* open = play.openWindow(window);
    if (!open) {
        ADD_FAILURE() << "no open " << window << "\n" << play.state();
        return false;
    }
    return play.tap(button, open);
}

/** Closes the open window of class `window` with its button `closer`. */
bool closeWith(PlayDriver& play, const char* window, const char* closer) {
    return tapUntil(play, closer, std::string("the closing of ") + window,
                    [&] { return play.openWindow(window) == nullptr; }, 900, window);
}

/** Opens the window, taps its blank, closes it by its button. */
void glanceAtWindow(PlayDriver& play, const WindowVisit& v) {
    SCOPED_TRACE(v.window);
    ASSERT_TRUE(tapUntil(play, v.opener, std::string("the ") + v.window, [&] { return play.openWindow(v.window) != nullptr; }));
    ASSERT_TRUE(play.waitFor(std::string("the close button of ") + v.window, [&] {
        VXNode* window = play.openWindow(v.window);
        ui::Widget* w = window ? play.widget(v.closer, window) : nullptr;
        return w && PlayDriver::shown(w) && w->isTouchEnabled();
    }, 600));
    ASSERT_TRUE(tapBlankOfWindow(play, v.window));
    ASSERT_TRUE(closeWith(play, v.window, v.closer));
    EXPECT_EQ(PlayDriver::backStack(), "[2, 1, 5]");
}

/** Glances at the window; opens it again, presses back over it and answers the exit question
 *  "no"; closes it. */
void visitWindow(PlayDriver& play, const WindowVisit& v) {
    ASSERT_NO_FATAL_FAILURE(glanceAtWindow(play, v));
    SCOPED_TRACE(v.window);
    ASSERT_TRUE(tapUntil(play, v.opener, std::string("the ") + v.window, [&] { return play.openWindow(v.window) != nullptr; }));
    play.back();
    ASSERT_TRUE(play.waitFor("the exit question", [&] { return play.openWindow("ExitWindow") != nullptr; }, 60));
    ASSERT_TRUE(play.waitWidget("nobtn", 600));
    ASSERT_TRUE(closeWith(play, "ExitWindow", "nobtn"));
    EXPECT_NE(play.openWindow(v.window), nullptr) << "the window stays under the exit question";
    ASSERT_TRUE(closeWith(play, v.window, v.closer));
}

/** A screen reached from here, `there` done on it, then the back key's exit question answered
 *  "no" and the screen left by its header's back button. */
void visitScreen(PlayDriver& play, const char* opener, const char* screen, const char* backButton,
                 const std::string& stackThere, const std::string& stackBack, const char* home,
                 const std::function<void()>& there = nullptr) {
    SCOPED_TRACE(screen);
    ASSERT_TRUE(tapUntil(play, opener, screen, [&] { return play.onScreen(screen); }));
    ASSERT_TRUE(play.waitWidget(backButton, 600));
    EXPECT_EQ(PlayDriver::backStack(), stackThere);
    play.shot(screen);
    if (there) there();
    play.back();
    ASSERT_TRUE(play.waitFor("the exit question", [&] { return play.openWindow("ExitWindow") != nullptr; }, 60));
    ASSERT_TRUE(closeWith(play, "ExitWindow", "nobtn"));
    EXPECT_TRUE(play.onScreen(screen));
    ASSERT_TRUE(tapUntil(play, backButton, home, [&] { return play.onScreen(home); }));
    EXPECT_EQ(PlayDriver::backStack(), stackBack);
    EXPECT_EQ(play.director()->getScenesStackCount(), 1u) << "no screen is left behind under the running one";
}

const double kHeard = 0.01;    // a placeholder tone is far louder
const double kSilent = 0.001;  // what is left of a stopped source

/** The mode screen's music and a button's effect reach the output; the settings' switch and a
 *  stopped music leave it silent. */
void checkSound(PlayDriver& play, SoundTap& sound) {
    EXPECT_GT(sound.peakOver(play, 0.5), kHeard) << "the mode screen's music (" << sound.devices() << " devices)";

    ASSERT_TRUE(tapUntil(play, "ms_2", "the settings", [&] { return play.openWindow("SetWindow") != nullptr; }));
    ASSERT_TRUE(play.waitWidget("btn_Sound", 600));
    ASSERT_TRUE(play.tap("btn_Sound"));
    EXPECT_FALSE(PlayDriver::savedBool("isMusic"));
    play.step(10);
    EXPECT_LT(sound.peakOver(play, 0.4, 0.3), kSilent) << "music switched off in the settings";
    ASSERT_TRUE(play.tap("btn_Sound"));
    EXPECT_TRUE(PlayDriver::savedBool("isMusic"));
    EXPECT_GT(sound.peakOver(play, 0.5), kHeard) << "music switched on again";
    ASSERT_TRUE(closeWith(play, "SetWindow", "closeBtn"));

    // Stopped by a direct call, as the cover stops it (the test is about what reaches the output):
    // silence, until a button's effect.
    VexaSound::SimpleAudioEngine::sharedEngine()->stopBackgroundMusic(false);
    play.step(10);
    EXPECT_LT(sound.peakOver(play, 0.4, 0.3), kSilent) << "music stopped";
    ui::Widget* rank = play.shownWidget("rank");
    ASSERT_NE(rank, nullptr);
    const VXPoint at = PlayDriver::centreOf(rank);
    play.tapAt(at.x, at.y);
    EXPECT_GT(sound.peakOver(play, 0.4), kHeard) << "the rank button's effect";
    ASSERT_TRUE(play.waitFor("the rank window", [&] { return play.openWindow("RankWindow") != nullptr; }, 120));
    ASSERT_TRUE(closeWith(play, "RankWindow", "closeBtn"));
    // And started again by a direct call, for the rest of the tour.
    Tamber::Tools::resumeMusic();
}

}  // namespace

TEST(Play, TourOfTheMenus) {
    vexa::testkit::TempDirs dirs;
    const std::string data = dirs.root() + "data";
    // Written, not played for (the test is about the windows and screens): the guides seen, and
    // gold, diamonds and lollipops for the purchases.
    preparePlayer(data, {{"Teacher", "true"}, {"isGuide", "true"}, {"GoldNumber", "20000"},
                         {"DiamondNumber", "15"}, {"Lollipop", "30"}});
    inFreshProcess([&] {
        PlayDriver play("tour", data);
        SoundTap sound(play.outputDir());
        // The day after the first launch: the sign-in again, then the carnival's day.
        ASSERT_TRUE(launchToCover(play, localTime(2024, 5, 11, 10, 0)));
        ASSERT_TRUE(tapBlankOfWindow(play, "DailyWindow"));
        ASSERT_TRUE(signInAndEnterModes(play, 2));
        ASSERT_TRUE(play.waitFor("the carnival", [&] { return play.openWindow("CarnivalWindow") != nullptr; }, 600));
        ASSERT_TRUE(play.waitWidget("btn", 600));
        play.shot("carnival");
        ASSERT_TRUE(tapBlankOfWindow(play, "CarnivalWindow"));
        ASSERT_TRUE(tapIn(play, "CarnivalWindow", "btn"));
        EXPECT_EQ(PlayDriver::savedInt("Lollipop"), 33) << "the carnival's first day";
        EXPECT_EQ(PlayDriver::savedInt("CarnivalDays"), 1);
        ASSERT_TRUE(play.waitWidget("Panel_20", 600));
        ASSERT_TRUE(tapUntil(play, "Panel_20", "the carnival's closing",
                             [&] { return play.openWindow("CarnivalWindow") == nullptr; }));
        play.step(60);
        play.shot("modes");
        checkSound(play, sound);

        // CODE on a launch without a statistics server: the player is told it cannot be reached.
        ASSERT_TRUE(tapUntil(play, "huodong_btn", "the redeem answer", [] { return VXAlertDialog::current() != nullptr; }));
        EXPECT_EQ(VXAlertDialog::current()->alert().title, "提示");
        EXPECT_EQ(VXAlertDialog::current()->alert().message, "连接服务器失败");
        play.shot("redeem-without-server");
        ASSERT_TRUE(play.tapAlertButton(0));
        EXPECT_EQ(VXAlertDialog::current(), nullptr);
        EXPECT_TRUE(play.onScreen("ModeScene"));

        for (const WindowVisit& v : kModeWindows) visitWindow(play, v);
        for (const WindowVisit& v : kModeGlances) glanceAtWindow(play, v);

        // The lollipop exchange: 5 for a shield.
        ASSERT_TRUE(tapUntil(play, "LollipopBtn", "the lollipop shop", [&] { return play.openWindow("LollipopWindow") != nullptr; }));
        ASSERT_TRUE(play.waitWidget("Btn", 600));
        const int shields = PlayDriver::savedInt("Sheild");
        ASSERT_TRUE(tapIn(play, "LollipopWindow", "Btn"));
        EXPECT_EQ(PlayDriver::savedInt("Lollipop"), 28);
        EXPECT_EQ(PlayDriver::savedInt("Sheild"), shields + 1);
        play.shot("lollipop-swapped");
        ASSERT_TRUE(closeWith(play, "LollipopWindow", "Button_41"));

        // The online reward: five minutes online, counted forward here by writing the game's
        // online seconds (the test is about the reward, not the waiting).
        g_OnLineTime = 299;
        play.step(120);
        ASSERT_TRUE(tapUntil(play, "Button_22", "the online rewards", [&] { return play.openWindow("OnLineWindow") != nullptr; }));
        play.step(30);
        const int goldBefore = PlayDriver::savedInt("GoldNumber");
        ASSERT_TRUE(tapIn(play, "OnLineWindow", "btn"));
        play.step(30);
        EXPECT_EQ(PlayDriver::savedInt("GoldNumber"), goldBefore + 1000) << "the five minutes' reward";
        play.shot("online-reward");
        ASSERT_TRUE(closeWith(play, "OnLineWindow", "closeBtn"));

        // The shop: 20 lives for 60 diamonds is too dear, 3 for 10 is not.
        ASSERT_TRUE(tapUntil(play, "shop", "the shop", [&] { return play.openWindow("ShopWindow") != nullptr; }));
        ASSERT_TRUE(play.waitWidget("buyBtn", 600));
        const int lives = PlayDriver::savedInt("LifeNumber");
        ASSERT_TRUE(play.tap("buyBtn", play.widget("Box3", play.openWindow("ShopWindow"))));
        ASSERT_TRUE(play.waitFor("the shop's tip", [&] { return play.openWindow("TipWindow") != nullptr; }, 120));
        EXPECT_EQ(PlayDriver::savedInt("DiamondNumber"), 15) << "not enough diamonds: nothing is paid";
        EXPECT_EQ(PlayDriver::savedInt("LifeNumber"), lives);
        play.shot("shop-short");
        ASSERT_TRUE(tapBlankOfWindow(play, "TipWindow"));
        ASSERT_TRUE(closeWith(play, "TipWindow", "closeBtn"));
        ASSERT_TRUE(play.tap("buyBtn", play.widget("Box2", play.openWindow("ShopWindow"))));
        EXPECT_EQ(PlayDriver::savedInt("DiamondNumber"), 5);
        EXPECT_EQ(PlayDriver::savedInt("LifeNumber"), lives + 3);
        play.step(60);
        play.shot("shop-bought");
        ASSERT_TRUE(closeWith(play, "ShopWindow", "closeBtn"));

        // The lottery, pushed over the mode screen: a draw for gold, then back.
        visitScreen(play, "find", "LotteryScene", "ms_1", "[2, 1, 5, 11]", "[2, 1, 5]", "ModeScene", [&] {
            const int gold = PlayDriver::savedInt("GoldNumber");
            ASSERT_TRUE(play.tap("goldBtn"));
            EXPECT_LT(PlayDriver::savedInt("GoldNumber"), gold) << "the draw is paid";
            // The balls roll for 5 s, the prize shows half a second later.
            play.seconds(6.0f);
            play.shot("lottery-prize");
            ASSERT_TRUE(tapUntil(play, "Panel_87", "the prize's closing", [&] {
                ui::Widget* prize = play.widget("Panel_87");
                return prize && !PlayDriver::shown(prize);
            }));
        });

        // The level map's role and pet screens; the hero upgraded on the role screen.
        ASSERT_TRUE(tapUntil(play, "mode1", "the level map", [&] { return play.onScreen("LevelScene"); }));
        ASSERT_TRUE(play.waitWidget("btn_13", 600));
        visitScreen(play, "btn_13", "RoleScene", "ms_1", "[2, 1, 5, 8, 4]", "[2, 1, 5, 8]", "LevelScene", [&] {
            const int gold = PlayDriver::savedInt("GoldNumber");
            const int level = PlayDriver::savedInt("PetLevel_1");
            ASSERT_TRUE(play.tap("upgradeButton"));
            EXPECT_EQ(PlayDriver::savedInt("PetLevel_1"), level + 1);
            EXPECT_LT(PlayDriver::savedInt("GoldNumber"), gold);
        });
        visitScreen(play, "btn_14", "PetScene", "ms_1", "[2, 1, 5, 8, 6]", "[2, 1, 5, 8]", "LevelScene");
        ASSERT_TRUE(tapUntil(play, "ms_1_0", "the mode screen", [&] { return play.onScreen("ModeScene"); }));
        EXPECT_EQ(PlayDriver::backStack(), "[2, 1, 5]");

        // Redeem codes against a statistics server whose awards lie at the int range's ends: the
        // saved amounts stop at the range's ends instead of wrapping (the sanitizer stops the
        // play at any overflow), and a negative award takes from the balance as the game has it.
        testkit::TestHttpServer server;
        StatUtils::setServerAddress(server.address());
        const struct {
            const char* code;
            int gold, diamonds, shields, revives;
        } redeems[] = {
            {"022147483647|032147483647|052147483647|042147483647|062147483647", INT_MAX, INT_MAX, INT_MAX, INT_MAX},
            {"0210|0399999999999|051|0610", INT_MAX, INT_MAX, INT_MAX, INT_MAX},
            {"02-2147483648|03-5|05-2147483648|04-2147483648", -1, INT_MAX - 5, -1, -1},
            {"02-2147483648|03-99999999999|03-99999999999|05-2147483648|06-2147483648", INT_MIN, INT_MIN, INT_MIN,
             INT_MIN},
            {"02-1|0220", INT_MIN + 20, INT_MIN, INT_MIN, INT_MIN},
        };
        for (const auto& r : redeems) {
            SCOPED_TRACE(r.code);
            server.setReply(std::string(R"({"status":"1","code":")") + r.code + R"(","note":"x"})");
            ASSERT_TRUE(tapUntil(play, "huodong_btn", "the code input", [] { return VXAlertDialog::current() != nullptr; }));
            ASSERT_TRUE(VXAlertDialog::current()->alert().digitsField);
            play.type("1234");
            ASSERT_TRUE(play.tapAlertButton(1));
            ASSERT_TRUE(play.waitFor("the redeem's answer", [] {
                return VXAlertDialog::current() && VXAlertDialog::current()->alert().title == "兑换成功";
            }, 1800));
            EXPECT_EQ(PlayDriver::savedInt("GoldNumber"), r.gold);
            EXPECT_EQ(PlayDriver::savedInt("DiamondNumber"), r.diamonds);
            EXPECT_EQ(PlayDriver::savedInt("Sheild"), r.shields);
            EXPECT_EQ(PlayDriver::savedInt("DeadChange"), r.revives);
            ASSERT_TRUE(play.tapAlertButton(0));
            EXPECT_EQ(VXAlertDialog::current(), nullptr);
        }
        play.shot("redeemed-to-the-range");
        StatUtils::setServerAddress("");

        // Exit: "yes" ends the director, and with it the main loop.
        play.back();
        ASSERT_TRUE(play.waitWidget("yesbtn", 600));
        play.shot("exit-question");
        ASSERT_TRUE(tapBlankOfWindow(play, "ExitWindow"));
        ASSERT_TRUE(tapUntil(play, "yesbtn", "the end", [&] { return play.director()->getRunningScene() == nullptr; }, 200));
        EXPECT_EQ(VXRunLoop::main().getDisplayLinkCount(), 0u) << "the main loop has nothing left to run";
        // Nothing failed to load; the redeem page, which Linux cannot show, says so.
        for (const std::string& line : play.log().loadFailures()) {
            EXPECT_NE(line.find("cannot be shown on Linux; its code input opens instead"), std::string::npos) << line;
        }
        play.shutdown();
    });
}
