/*
 * Strings the shared stretches of play together out of the driver's waits, taps and shots; each
 * returns false as soon as a wait runs out, so a caller can stop with ASSERT_TRUE. Saved values
 * are read through PlayDriver's accessors before and after a tap, to check what the tap changed.
 * preparePlayer runs a whole first launch in a child process and then writes values straight into
 * the store for the next launch to read. The menu guide is followed from a table of tap points,
 * each checked against the widget under it and the saved step it should lead to.
 */
#include "PlayFlows.h"

#include "Game/GameScene.h"
#include "Game/Player.h"
#include "Public/Tools.h"
#include "platform/linux/VXAlertDialog.h"
#include "support/user_default/VXUserDefault.h"

using namespace vexa;

namespace playtest {

int64_t playDate() { return localTime(2024, 5, 10, 10, 0); }

bool launchToCover(PlayDriver& play, int64_t date) {
    if (!play.launch(date)) return false;
    // The 30 frames give the loading screen something to draw, since shot expects a frame that is
    // not of one colour.
    play.step(30);
    play.shot("loading");
    if (!play.waitScene("CoverScene", 4000)) return false;
    // The daily window opens at the end of the cover's entrance.
    if (!play.waitNode("DailyWindow", 600)) return false;
    // Waiting for the button as well as the window means the shot and the caller's first tap find
    // it in place.
    if (!play.waitWidget("btn_lingqu", 600)) return false;
    play.shot("cover-daily");
    return true;
}

void preparePlayer(const std::string& data, const SavedValues& values) {
    // The lambda captures by reference; that holds because inFreshProcess runs the body in the
    // child before it returns.
    inFreshProcess([&] {
        PlayDriver play("prepare", data);
        ASSERT_TRUE(launchToCover(play, playDate()));
        ASSERT_TRUE(signInAndEnterModes(play));
        play.shutdown();
        // The store reopens over the same folder, as the next launch will read it.
        VXUserDefault* prefs = VXUserDefault::sharedUserDefault();
        for (const auto& v : values) {
            // Only the exact strings "true" and "false" become booleans. Anything else goes
            // through std::stoi, so {"GoldNumber", "3000"} is stored as the integer 3000, and text
            // that is not a number throws.
            if (v.second == "true" || v.second == "false")
                prefs->setBoolForKey(v.first.c_str(), v.second == "true");
            else
                prefs->setIntegerForKey(v.first.c_str(), std::stoi(v.second));
        }
        VXUserDefault::purgeSharedUserDefault();
    });
}

bool launchToModes(PlayDriver& play, int64_t date) {
    if (!play.launch(date)) return false;
    // No wait for DailyWindow here: the player prepared by preparePlayer has already signed in on
    // this date.
    if (!play.waitScene("CoverScene", 4000)) return false;
    // Signed in today already: the cover takes the tap once its entrance has played.
    return tapUntilScene(play, "ModeScene");
}

bool signInAndEnterModes(PlayDriver& play, int day) {
    // Read before the tap so the checks compare differences. With 3000 gold on day 1 the check
    // expects 4000; on day 2 gold is unchanged and Sprilt rises by 3.
    const int gold = PlayDriver::savedInt("GoldNumber");
    const int sprints = PlayDriver::savedInt("Sprilt");
    // The done test asks for Panel_106 to be shown and to take touches, so the next tapUntil on it
    // is not lost on a panel that is still entering.
    if (!tapUntil(play, "btn_lingqu", "the sign-in reward", [&] {
            ui::Widget* result = play.widget("Panel_106");
            return result && PlayDriver::shown(result) && result->isTouchEnabled();
        }))
        return false;
    EXPECT_EQ(PlayDriver::savedInt("ReceiveDays"), day);
    // The first two days of the streak: 1000 gold, then 3 sprints.
    EXPECT_EQ(PlayDriver::savedInt("GoldNumber"), gold + (day == 1 ? 1000 : 0));
    EXPECT_EQ(PlayDriver::savedInt("Sprilt"), sprints + (day == 2 ? 3 : 0));
    if (!play.waitWidget("Panel_106", 600)) return false;
    play.shot("daily-reward");
    if (!tapUntil(play, "Panel_106", "the sign-in window emptied", [&] {
            // A missing window and an empty one both count as closed.
            VXNode* window = play.findNode("DailyWindow");
            return !window || window->getChildrenCount() == 0;
        }))
        return false;
    // Any tap on the cover leads on.
    play.tapAt(400, 100);
    if (!play.waitScene("ModeScene", 120)) return false;
    // Compared as the driver prints the stack.
    EXPECT_EQ(PlayDriver::backStack(), "[2, 1, 5]");
    return true;
}

namespace {

// One step of the guide: the point where its hand points, in screen coordinates.
struct GuideTap {
    float x, y;
    const char* widget;  // what lies under the hand
    const char* screen;  // the screen after the tap
    int stepAfter;       // "TeacherStep" once the next screen has entered
};

// Order matters. Each stepAfter is one above the previous, starting from the 2 the mode screen
// sets. ms_1 appears twice because the guide goes back to the level map twice.
const GuideTap kGuide[] = {
    {632, 344, "mode1", "LevelScene", 3},     {405, 40, "btn_14", "PetScene", 4},
    {330, 220, "selectBtn", "PetScene", 5},   {37, 445, "ms_1", "LevelScene", 6},
    {282, 40, "btn_13", "RoleScene", 7},      {510, 139, "upgradeButton", "RoleScene", 8},
    {37, 445, "ms_1", "LevelScene", 9},
};

}  // namespace

bool followMenuGuide(PlayDriver& play, bool detailed) {
    // The guide's first step is set once the mode screen's entrance has played.
    if (!play.waitFor("the guide's first step", [] { return PlayDriver::savedInt("TeacherStep") == 2; }, 600))
        return false;
    if (!play.waitNode("OperationGuideLayer", 60)) return false;
    if (detailed) play.shot("guide-mode");
    for (const GuideTap& t : kGuide) {
        const int before = PlayDriver::savedInt("TeacherStep");
        if (detailed) {
            // The hand points at the widget the step is about.
            ui::Widget* under = play.widget(t.widget);
            EXPECT_NE(under, nullptr) << "no widget \"" << t.widget << "\" on " << play.sceneName();
            if (under) {
                const VXPoint c = PlayDriver::centreOf(under);
                const VXSize size = under->getSize();
                // The tap point must lie within half the widget's size, plus one, of its centre. A
                // widget 200 wide centred at x 640 passes for x 632, since 8 <= 101.
                EXPECT_LE(std::abs(c.x - t.x), size.width / 2 + 1) << t.widget << " lies at " << c.x << ", " << c.y;
                EXPECT_LE(std::abs(c.y - t.y), size.height / 2 + 1) << t.widget << " lies at " << c.x << ", " << c.y;
            }
        }
        play.tapAt(t.x, t.y);
        // One frame lets the tap be handled before the scene is checked.
        play.step(1);
        if (!play.waitScene(t.screen, 300)) return false;
        if (!play.waitFor(std::string("the guide's step after ") + t.widget,
                          [&] { return PlayDriver::savedInt("TeacherStep") >= t.stepAfter; }, 600))
            return false;
        if (detailed) {
            EXPECT_EQ(PlayDriver::savedInt("TeacherStep"), t.stepAfter) << "after " << t.widget << " (was " << before << ")";
            play.shot(std::string("guide-") + t.widget);
        }
    }
    // The guide's end is read from the saved "Teacher" flag.
    return play.waitFor("the guide's end", [] { return PlayDriver::savedBool("Teacher"); }, 300);
}

bool tapUntilScene(PlayDriver& play, const std::string& screen, float x, float y, int maxFrames) {
    // A thin wrapper, so flows and tests call one set of free functions over the driver.
    return play.tapUntilScene(screen, x, y, maxFrames);
}

bool tapUntil(PlayDriver& play, const std::string& widgetName, const std::string& what,
              const std::function<bool()>& done, int maxFrames, const std::string& within) {
    return play.tapUntil(widgetName, what, done, maxFrames, within);
}

bool tapBlankOfWindow(PlayDriver& play, const std::string& window) {
    // The window's entrance (a pop of its panel) settles first: the point is taken from where
    // its widgets lie.
    play.step(60);
    VXNode* open = play.openWindow(window);
    if (!open) {
        ADD_FAILURE() << "no open " << window << "\n" << play.state();
        return false;
    }
    VXPoint at;
    std::string under;
    if (!play.blankPointOf(open, &at, &under)) {
        ADD_FAILURE() << "the panel of " << window << " shows no blank point\n" << play.state();
        return false;
    }
    // Collects the type names, ending in "Window", of nodes that have children. A childless one is
    // left out, as an emptied sign-in window counts as closed. The predicate always returns false,
    // so findNodeIf visits the whole tree.
    const auto windows = [&] {
        std::string names;
        play.findNodeIf([&](VXNode* n) {
            const std::string type = PlayDriver::typeNameOf(n);
            if (n->getChildrenCount() > 0 && type.size() > 6 && type.compare(type.size() - 6, 6, "Window") == 0) {
                names += type + " ";
            }
            return false;
        });
        return names;
    };
    // Snapshots taken before the tap, so any change it causes shows up as a difference.
    const std::string screen = play.sceneName(), stack = PlayDriver::backStack(), before = windows();
    // Compared by pointer, so a dialog opened or replaced by the tap counts as a change.
    const VXAlertDialog* alert = VXAlertDialog::current();
    play.tapAt(at.x, at.y);
    play.step(60);  // long enough for a screen's transition or a window's opening to start
    const std::string where = window + " tapped at (" + std::to_string(static_cast<int>(at.x)) + ", " +
                              std::to_string(static_cast<int>(at.y)) + ")" + (under.empty() ? "" : ", over " + under);
    EXPECT_EQ(play.openWindow(window), open) << where << ": the window closed";
    EXPECT_EQ(play.sceneName(), screen) << where;
    EXPECT_EQ(PlayDriver::backStack(), stack) << where;
    EXPECT_EQ(windows(), before) << where;
    EXPECT_EQ(VXAlertDialog::current(), alert) << where;
    play.shot(window + "-blank-tap");
    // The result repeats three of the checks so a caller can stop; the back stack and the alert
    // are checked only as expectations.
    return play.openWindow(window) == open && play.sceneName() == screen && windows() == before;
}

bool passRunGuide(PlayDriver& play) {
    if (!play.waitScene("GameScene", 300)) return false;
    // While "isGuide" is unset, guide_button is tapped until it disappears, for up to 1200 frames.
    if (!PlayDriver::savedBool("isGuide")) {
        if (!tapUntil(play, "guide_button", "the end of the run's guide",
                      [&] { return play.widget("guide_button") == nullptr; }, 1200))
            return false;
    }
    Player* runner = Player::sharePlayer();
    // With no player yet, x is 0, and the wait passes only once a player exists beyond x 30.
    const float x = runner ? runner->getPositionX() : 0;
    return play.waitFor("the runner to move", [&] { return Player::sharePlayer() && Player::sharePlayer()->getPositionX() > x + 30; }, 600);
}

}  // namespace playtest
