// The back button of every menu screen, pressed after each way into that screen: from the screen
// before it, and from the run's ends (the level result's and the settlement's characters
// buttons, the versus verdict, the pause board's quit). The screen that results must take the
// walk's next tap, or, at the end, open its settings window. Runs end at once (the runner's death
// is called): the runs themselves are the other play-throughs' subject, as are the result
// screens' continue buttons, which lead to the screen the pause's quit leads to, with the same
// back stack.
#include <map>
#include <utility>
#include <vector>

#include "Game/PauseBoard.h"
#include "Game/Player.h"
#include "PlayFlows.h"
#include "VXTempDirs.h"

using namespace playtest;
using namespace vexa;

namespace {

/** A back stack as PlayDriver::backStack shows it. */
std::string stackOf(std::initializer_list<int> entries) {
    std::string text = "[";
    for (int e : entries) text += (text.size() > 1 ? ", " : "") + std::to_string(e);
    return text + "]";
}

bool wideHeader(const std::string& screen) {
    return PlayDriver::sameType(screen, "LevelScene") || PlayDriver::sameType(screen, "ReadyScene") ||
           PlayDriver::sameType(screen, "WorldScene");
}
std::string backButton(const std::string& screen) { return wideHeader(screen) ? "ms_1_0" : "ms_1"; }
std::string settingsButton(const std::string& screen) { return wideHeader(screen) ? "ms_2_0" : "ms_2"; }

/** The screen takes taps: its settings window opens and closes, or the cover leads on. */
bool answers(PlayDriver& play) {
    const std::string screen = play.sceneName();
    if (PlayDriver::sameType(screen, "CoverScene")) return tapUntilScene(play, "ModeScene");
    if (!tapUntil(play, settingsButton(screen), "the settings over " + screen,
                  [&] { return play.openWindow("SetWindow") != nullptr; }))
        return false;
    if (!play.waitWidget("closeBtn", 600)) return false;
    return tapUntil(play, "closeBtn", "the settings' closing", [&] { return play.openWindow("SetWindow") == nullptr; },
                    900, "SetWindow");
}

/** Taps `opener` until `screen` runs with its back button live; the back stack is then `stack`. */
void enter(PlayDriver& play, const std::string& opener, const std::string& screen, const std::string& stack) {
    ASSERT_TRUE(tapUntil(play, opener, screen, [&] { return play.onScreen(screen); }));
    ASSERT_TRUE(play.waitWidget(backButton(screen), 600));
    EXPECT_EQ(PlayDriver::backStack(), stack) << screen << " by " << opener;
}

/** The back button of the running screen: `screen` follows with the back stack `stack`. */
void back(PlayDriver& play, const std::string& screen, const std::string& stack) {
    const std::string from = play.sceneName();
    SCOPED_TRACE("back from " + from);
    ASSERT_TRUE(play.waitWidget(backButton(from), 600));
    ASSERT_TRUE(play.tap(backButton(from)));
    ASSERT_TRUE(play.waitScene(screen, 120));
    if (!PlayDriver::sameType(screen, "CoverScene")) {
        ASSERT_TRUE(play.waitWidget(backButton(screen), 600));
    }
    EXPECT_EQ(PlayDriver::backStack(), stack);
}

/** Starts a run by tapping `start` (inside `panel` when given) and waits until the runner runs. */
void startRun(PlayDriver& play, const std::string& start, const std::string& panel = "", int frames = 600) {
    VXNode* within = panel.empty() ? nullptr : play.widget(panel);
    ASSERT_TRUE(play.waitWidget(start, 600));
    ASSERT_TRUE(play.tap(start, within));
    ASSERT_TRUE(play.waitScene("GameScene", frames));
    ASSERT_TRUE(passRunGuide(play));
}

/** The runner dies and the player closes the revive window. */
void dieAndGiveUp(PlayDriver& play) {
    Player::sharePlayer()->doDie();
    ASSERT_TRUE(play.waitNode("Revive", 600));
    ASSERT_TRUE(play.waitWidget("closeBtn", 600));
    ASSERT_TRUE(play.tap("closeBtn"));
}

/** The pause button, then the pause board's quit. */
void quitFromPause(PlayDriver& play, const std::string& screen) {
    ASSERT_TRUE(play.waitWidget("Pause", 600));
    ASSERT_TRUE(play.tap("Pause"));
    PauseBoard* board = nullptr;
    ASSERT_TRUE(play.waitFor("the pause board", [&] { return (board = play.find<PauseBoard>()) != nullptr; }, 60));
    VXNode* panel = board->getChildByTag(PauseBoard::kTagPanel);
    ASSERT_NE(panel, nullptr);
    VXNode* menu = static_cast<VXNode*>(panel->getChildren()->objectAtIndex(0));
    VXNode* leave = menu->getChildByTag(PauseBoard::kTagLeave);
    ASSERT_NE(leave, nullptr);
    const VXPoint at = leave->getParent()->convertToWorldSpace(leave->getPosition());
    play.tapAt(at.x, at.y);
    ASSERT_TRUE(play.waitScene(screen, 120));
}

/** Taps `button` of a result screen until `screen` runs. */
void leaveResult(PlayDriver& play, const std::string& button, const std::string& screen, const std::string& stack) {
    ASSERT_TRUE(play.waitWidget(button, 900));
    ASSERT_TRUE(tapUntil(play, button, screen, [&] { return play.onScreen(screen); }));
    ASSERT_TRUE(play.waitWidget(backButton(screen), 600));
    EXPECT_EQ(PlayDriver::backStack(), stack) << screen << " by " << button;
}

}  // namespace

TEST(Play, BackFromEveryScreenByEveryWayIn) {
    vexa::testkit::TempDirs dirs;
    const std::string data = dirs.root() + "data";
    // Played before: the guides done, every mode open, enough lives and gold for the runs.
    preparePlayer(data, {{"Teacher", "true"}, {"isGuide", "true"}, {"Level4Active", "true"},
                         {"LifeNumber", "60"}, {"GoldNumber", "20000"}});
    inFreshProcess([&] {
        PlayDriver play("back-walk", data);
        ASSERT_TRUE(launchToModes(play, playDate()));
        ASSERT_TRUE(play.waitWidget("ms_1", 600));

        // The mode screen: back to the cover; the lottery pushed over it.
        back(play, "CoverScene", "[2, 1]");
        ASSERT_TRUE(answers(play)) << "the cover leads on to the modes";
        ASSERT_TRUE(play.waitWidget("ms_1", 600));
        EXPECT_EQ(PlayDriver::backStack(), "[2, 1, 5]");
        enter(play, "find", "LotteryScene", "[2, 1, 5, 11]");
        back(play, "ModeScene", "[2, 1, 5]");

        // The level map and the ready screen: what they open; a run left by its result
        // screen's characters button; a run left by the pause's quit (an advance run for the
        // ready screen, entered by the other mode).
        const struct {
            const char* opener;
            const char* screen;
            int index;
            std::vector<std::pair<const char*, const char*>> opens;  // button, screen
            const char* start;
            const char* stronger;  // the characters button of the run's result screen
            const char* otherOpener;
        } homes[] = {
            {"mode1", "LevelScene", 8, {{"btn_13", "RoleScene"}, {"btn_14", "PetScene"}}, "Level_1", "btn_strong", "mode1"},
            {"mode2", "ReadyScene", 7, {{"btn_13", "RoleScene"}, {"btn_14", "PetScene"}, {"find_0", "LotteryScene"}},
             "btn_16", "BeStronger", "mode3"},
        };
        const std::map<std::string, int> indexOf = {{"RoleScene", 4}, {"PetScene", 6}, {"LotteryScene", 11}};
        for (const auto& home : homes) {
            SCOPED_TRACE(home.screen);
            const std::string there = stackOf({2, 1, 5, home.index});
            enter(play, home.opener, home.screen, there);
            for (const auto& opened : home.opens) {
                enter(play, opened.first, opened.second, stackOf({2, 1, 5, home.index, indexOf.at(opened.second)}));
                back(play, home.screen, there);
            }
            startRun(play, home.start);
            dieAndGiveUp(play);
            leaveResult(play, home.stronger, "RoleScene", stackOf({2, 1, 5, home.index, 4}));
            back(play, home.screen, there);
            back(play, "ModeScene", "[2, 1, 5]");
            enter(play, home.otherOpener, home.screen, there);
            startRun(play, home.start);
            quitFromPause(play, home.screen);
            back(play, "ModeScene", "[2, 1, 5]");
        }

        // The versus lobby.
        enter(play, "mode4", "WorldScene", "[2, 1, 5, 9]");
        back(play, "ModeScene", "[2, 1, 5]");
        enter(play, "mode4", "WorldScene", "[2, 1, 5, 9]");
        // A versus run given up: the verdict, the settlement, the characters screen. Its back
        // passes the matching screen (never rebuilt) for the lobby under it.
        startRun(play, "buyBtn_1", "buy_panel1", 20 * 60 + 120);
        EXPECT_EQ(PlayDriver::backStack(), "[2, 1, 5, 9, 3]");
        dieAndGiveUp(play);
        ASSERT_TRUE(play.waitWidget("btn_9", 900));
        ASSERT_TRUE(tapUntil(play, "btn_9", "the settlement", [&] { return play.onScreen("SettlementScene"); }));
        leaveResult(play, "BeStronger", "RoleScene", "[2, 1, 5, 9, 3, 4]");
        play.shot("role-after-versus");
        back(play, "WorldScene", "[2, 1, 5, 9]");
        play.shot("lobby-after-role");
        // The pause's quit back to the lobby, rebuilt over the matching screen: the first back
        // stays in the lobby, which takes the next one, to the modes.
        startRun(play, "buyBtn_1", "buy_panel1", 20 * 60 + 120);
        quitFromPause(play, "WorldScene");
        ASSERT_TRUE(play.waitWidget("ms_1_0", 600));
        EXPECT_EQ(PlayDriver::backStack(), "[2, 1, 5, 9, 3, 9]");
        back(play, "WorldScene", "[2, 1, 5, 9]");
        back(play, "ModeScene", "[2, 1, 5]");
        EXPECT_TRUE(answers(play));
        // The analytics' "level 1 failed" lines are not about files.
        for (const std::string& line : play.log().loadFailures()) {
            if (line.find("analytics:") == std::string::npos) ADD_FAILURE() << "a file failed to load: " << line;
        }
    });
}
