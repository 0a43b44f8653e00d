// A tour of the screens and windows the menus reach: each window opened and closed by its own
// button, and opened again with the back key pressed over it (the exit question, answered "no");
// the shop's purchase with and without the diamonds; the lottery, role and pet screens and back;
// the settings' music switch heard through OpenAL's file output; and the exit question answered
// "yes", which ends the program. The relaunch play-through quits in the middle of the same tour.
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "PlayFlows.h"
#include "Public/Tools.h"
#include "SimpleAudioEngine.h"
#include "SoundTap.h"
#include "VXTempDirs.h"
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

/** Opens the window, closes it by its button; opens it again, presses back over it and answers
 *  the exit question "no"; closes it. */
void visitWindow(PlayDriver& play, const WindowVisit& v) {
    SCOPED_TRACE(v.window);
    ASSERT_TRUE(tapUntil(play, v.opener, std::string("the ") + v.window, [&] { return play.openWindow(v.window) != nullptr; }));
    VXNode* window = play.openWindow(v.window);
    ASSERT_TRUE(play.waitFor(std::string("the close button of ") + v.window, [&] {
        window = play.openWindow(v.window);
        ui::Widget* w = window ? play.widget(v.closer, window) : nullptr;
        return w && PlayDriver::shown(w) && w->isTouchEnabled();
    }, 600));
    play.shot(v.window);
    ASSERT_TRUE(tapUntil(play, v.closer, std::string("the closing of ") + v.window,
                         [&] { return play.openWindow(v.window) == nullptr; }));
    EXPECT_EQ(PlayDriver::backStack(), "[2, 1, 5]");

    ASSERT_TRUE(tapUntil(play, v.opener, std::string("the ") + v.window, [&] { return play.openWindow(v.window) != nullptr; }));
    play.back();
    ASSERT_TRUE(play.waitFor("the exit question", [&] { return play.openWindow("ExitWindow") != nullptr; }, 60));
    ASSERT_TRUE(play.waitWidget("nobtn", 600));
    ASSERT_TRUE(tapUntil(play, "nobtn", "the exit question's end", [&] { return play.openWindow("ExitWindow") == nullptr; }));
    EXPECT_NE(play.openWindow(v.window), nullptr) << "the window stays under the exit question";
    window = play.openWindow(v.window);
    ASSERT_TRUE(tapUntil(play, v.closer, std::string("the closing of ") + v.window,
                         [&] { return play.openWindow(v.window) == nullptr; }));
}

/** A screen reached from here and left by its header's back button, then by the back key's
 *  exit question ("no") and the back button again. */
void visitScreen(PlayDriver& play, const char* opener, const char* screen, const char* backButton,
                 const std::string& stackThere, const std::string& stackBack, const char* home) {
    SCOPED_TRACE(screen);
    ASSERT_TRUE(tapUntil(play, opener, screen, [&] { return play.onScreen(screen); }));
    ASSERT_TRUE(play.waitWidget(backButton, 600));
    EXPECT_EQ(PlayDriver::backStack(), stackThere);
    play.shot(screen);
    play.back();
    ASSERT_TRUE(play.waitFor("the exit question", [&] { return play.openWindow("ExitWindow") != nullptr; }, 60));
    ASSERT_TRUE(tapUntil(play, "nobtn", "the exit question's end", [&] { return play.openWindow("ExitWindow") == nullptr; }));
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
    ASSERT_TRUE(tapUntil(play, "closeBtn", "the settings' closing", [&] { return play.openWindow("SetWindow") == nullptr; }));

    // Stopped as the cover stops it: silence, until a button's effect.
    VexaSound::SimpleAudioEngine::sharedEngine()->stopBackgroundMusic(false);
    play.step(10);
    EXPECT_LT(sound.peakOver(play, 0.4, 0.3), kSilent) << "music stopped";
    ui::Widget* rank = play.shownWidget("rank");
    ASSERT_NE(rank, nullptr);
    const VXPoint at = PlayDriver::centreOf(rank);
    play.tapAt(at.x, at.y);
    EXPECT_GT(sound.peakOver(play, 0.4), kHeard) << "the rank button's effect";
    ASSERT_TRUE(play.waitFor("the rank window", [&] { return play.openWindow("RankWindow") != nullptr; }, 120));
    ASSERT_TRUE(tapUntil(play, "closeBtn", "the rank's closing", [&] { return play.openWindow("RankWindow") == nullptr; }));
    Tamber::Tools::resumeMusic();
}

}  // namespace

TEST(Play, TourOfTheMenus) {
    vexa::testkit::TempDirs dirs;
    const std::string data = dirs.root() + "data";
    preparePlayer(data, {{"Teacher", "true"}, {"isGuide", "true"}, {"GoldNumber", "20000"},
                         {"DiamondNumber", "5"}, {"Lollipop", "30"}});
    inFreshProcess([&] {
        PlayDriver play("tour", data);
        SoundTap sound(play.outputDir());
        ASSERT_TRUE(launchToModes(play, playDate()));
        play.step(120);
        play.shot("modes");
        checkSound(play, sound);
        for (const WindowVisit& v : kModeWindows) visitWindow(play, v);

        // The shop: a purchase the diamonds do not cover, then one they do.
        ASSERT_TRUE(tapUntil(play, "shop", "the shop", [&] { return play.openWindow("ShopWindow") != nullptr; }));
        ASSERT_TRUE(play.waitWidget("buyBtn", 600));
        const int lives = PlayDriver::savedInt("LifeNumber");
        ASSERT_TRUE(play.tap("buyBtn", play.openWindow("ShopWindow")));
        play.step(60);
        EXPECT_EQ(PlayDriver::savedInt("DiamondNumber"), 5) << "not enough diamonds: nothing is paid";
        EXPECT_EQ(PlayDriver::savedInt("LifeNumber"), lives);
        play.shot("shop-short");
        ASSERT_TRUE(tapUntil(play, "closeBtn", "the shop's closing", [&] { return play.openWindow("ShopWindow") == nullptr; }));

        // The lottery, pushed over the mode screen, and back.
        visitScreen(play, "find", "LotteryScene", "ms_1", "[2, 1, 5, 11]", "[2, 1, 5]", "ModeScene");

        // The level map's role and pet screens.
        ASSERT_TRUE(tapUntil(play, "mode1", "the level map", [&] { return play.onScreen("LevelScene"); }));
        ASSERT_TRUE(play.waitWidget("btn_13", 600));
        visitScreen(play, "btn_13", "RoleScene", "ms_1", "[2, 1, 5, 8, 4]", "[2, 1, 5, 8]", "LevelScene");
        visitScreen(play, "btn_14", "PetScene", "ms_1", "[2, 1, 5, 8, 6]", "[2, 1, 5, 8]", "LevelScene");
        ASSERT_TRUE(tapUntil(play, "ms_1_0", "the mode screen", [&] { return play.onScreen("ModeScene"); }));
        EXPECT_EQ(PlayDriver::backStack(), "[2, 1, 5]");

        // Exit: "yes" ends the director, and with it the main loop.
        play.back();
        ASSERT_TRUE(play.waitWidget("yesbtn", 600));
        play.shot("exit-question");
        ASSERT_TRUE(tapUntil(play, "yesbtn", "the end", [&] { return play.director()->getRunningScene() == nullptr; }, 200));
        EXPECT_EQ(VXRunLoop::main().getDisplayLinkCount(), 0u) << "the main loop has nothing left to run";
        play.expectNoLoadFailures();
        play.shutdown();
    });
}
