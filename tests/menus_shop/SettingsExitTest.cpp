// The settings switches and the exit question.
#include "ShopSupport.h"

#include "Public/Tools.h"
#include "Windows/ExitWindow.h"
#include "Windows/SetWindow.h"

using namespace vexa;
using namespace vexa::ui;
using shoptest::HostLayer;
using shoptest::W;

namespace {

// These widget positions are used both in the layouts and as touch targets, with taps landing 10
// points inside.
constexpr float kClose[2] = {400, 240};
constexpr float kSound[2] = {100, 300};
constexpr float kControl[2] = {200, 300};
constexpr float kYes[2] = {300, 240};
constexpr float kNo[2] = {500, 240};

class SettingsExitTest : public shoptest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // In this layout the settings close button's touch is off (its trailing false), and a
        // later test checks that the window turns it on. The about button Image_73 sits at
        // 600,100.
        putLayout("set.ExportJson",
                  {{"ImageView", "Image_22", {{"Button", "closeBtn", {}, kClose[0], kClose[1], 20, false}}, 0, 0, 20,
                    false},
                   {"Panel",
                    "SetPanel",
                    {{"Button", "Image_73", {}, 600, 100},
                     {"CheckBox", "btn_Sound", {}, kSound[0], kSound[1]},
                     {"CheckBox", "btn_Operation", {}, kControl[0], kControl[1]}},
                    0,
                    0,
                    20,
                    false},
                   {"Panel", "AboutPanel", {}, 0, 0, 20, false}},
                  {"set_in"});
        putLayout("exitWindow.ExportJson",
                  {{"Button", "yesbtn", {}, kYes[0], kYes[1]}, {"Button", "nobtn", {}, kNo[0], kNo[1]}}, {"showIn"});
    }
    Tamber::SetWindow* openSettings() {
        Tamber::SetWindow* window = Tamber::SetWindow::create();
        if (window) host->addChild(window);
        return window;
    }
    static CheckBox* box(TouchGroup* window, const char* name) {
        return dynamic_cast<CheckBox*>(window->getWidgetByName(name));
    }
};

TEST_F(SettingsExitTest, SwitchesShowTheSavedValues) {
    struct Case {
        int music, control;  // -1: never saved (the first case, on the fresh store)
        bool soundShown, controlShown;
    } cases[] = {{-1, -1, false, true}, {1, 0, true, false}, {0, 1, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.music) + "/" + std::to_string(c.control));
        // Values are written only when a case gives them, so the first case reads whatever the
        // fresh store holds.
        if (c.music >= 0) prefs()->setBoolForKey("isMusic", c.music == 1);
        if (c.control >= 0) prefs()->setBoolForKey("Control", c.control == 1);
        Tamber::SetWindow* window = openSettings();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(box(window, "btn_Sound")->getSelectedState(), c.soundShown);
        EXPECT_EQ(box(window, "btn_Operation")->getSelectedState(), c.controlShown);
        // The window is removed so the next case opens a new one on a host without the old window.
        window->removeFromParentAndCleanup(true);
    }
}

TEST_F(SettingsExitTest, SettingsOpenOnTheSwitchesWithTheAboutPageHidden) {
    Tamber::SetWindow* window = openSettings();
    ASSERT_NE(window, nullptr);
    Widget* about = window->getWidgetByName("Image_73");
    EXPECT_EQ(about->getTag(), Enumerate::kButtonAbout);
    EXPECT_FALSE(about->isVisible());
    // Enabling the settings panel afterwards enables the about button again; it has no listener,
    // so a tap where it lies opens nothing.
    tap(610, 110);
    EXPECT_TRUE(window->getWidgetByName("SetPanel")->isEnabled());
    EXPECT_FALSE(window->getWidgetByName("AboutPanel")->isEnabled());
    EXPECT_FALSE(window->isAboutShown());
    EXPECT_TRUE(window->getWidgetByName("closeBtn")->isTouchEnabled()) << "switched on whatever the layout says";
    frame();
    EXPECT_TRUE(played(window, "set_in"));
}

TEST_F(SettingsExitTest, SwitchesChangeTheSavedValuesAtOnce) {
    prefs()->setBoolForKey("isMusic", true);
    prefs()->setBoolForKey("isSound", true);
    prefs()->setBoolForKey("Control", true);
    Tamber::SetWindow* window = openSettings();
    ASSERT_NE(window, nullptr);

    // The first tap on the sound switch turns it off and writes false to both isMusic and isSound;
    // the second tap writes true to both.
    tap(kSound[0] + 10, kSound[1] + 10);
    EXPECT_FALSE(box(window, "btn_Sound")->getSelectedState());
    // The default passed is the opposite of the expected value, so a key that was never written
    // fails the check.
    EXPECT_FALSE(prefs()->getBoolForKey("isMusic", true));
    EXPECT_FALSE(prefs()->getBoolForKey("isSound", true)) << "music and effects go together";
    tap(kSound[0] + 10, kSound[1] + 10);
    EXPECT_TRUE(prefs()->getBoolForKey("isMusic", false));
    EXPECT_TRUE(prefs()->getBoolForKey("isSound", false));

    tap(kControl[0] + 10, kControl[1] + 10);
    EXPECT_FALSE(prefs()->getBoolForKey("Control", true));
    tap(kControl[0] + 10, kControl[1] + 10);
    EXPECT_TRUE(prefs()->getBoolForKey("Control", false));
}

TEST_F(SettingsExitTest, SettingsCloseByRemovalOnAFinishedTouch) {
    Tamber::SetWindow* window = openSettings();
    ASSERT_NE(window, nullptr);
    window->retain();
    // A touch lifted outside the close button leaves the window on the host.
    slide(kClose[0] + 10, kClose[1] + 10, kClose[0] + 200, kClose[1] + 100);
    EXPECT_EQ(window->getParent(), host);
    tap(kClose[0] + 10, kClose[1] + 10);
    EXPECT_EQ(window->getParent(), nullptr);
    EXPECT_FALSE(window->isTouchEnabled());
    EXPECT_EQ(childCount(host), 0u);
    window->release();
}

TEST_F(SettingsExitTest, NoEmptiesTheExitWindowAndLetsTheBackKeyAskAgain) {
    // The flag is set by hand here, because this window is created directly rather than from a
    // screen's back key.
    mShowExit = true;
    Tamber::ExitWindow* window = Tamber::ExitWindow::create();
    ASSERT_NE(window, nullptr);
    window->setTouchPriority(-128);
    host->addChild(window, 999999999);
    frame();
    EXPECT_TRUE(played(window, "showIn"));
    EXPECT_EQ(window->getWidgetByName("yesbtn")->getTag(), Enumerate::kButtonConfirm);
    EXPECT_EQ(window->getWidgetByName("nobtn")->getTag(), Enumerate::kButtonClose);

    // Lifting outside No changes nothing; only the finished tap clears the flag and empties the
    // window.
    slide(kNo[0] + 10, kNo[1] + 10, kNo[0] + 100, kNo[1] + 100);
    EXPECT_TRUE(mShowExit);
    tap(kNo[0] + 10, kNo[1] + 10);
    EXPECT_FALSE(mShowExit);
    EXPECT_EQ(childCount(window), 0u);
    EXPECT_EQ(window->getParent(), host) << "the emptied window stays in the scene";
    EXPECT_FALSE(window->isTouchEnabled());
    // Choosing No leaves runTime unwritten.
    EXPECT_EQ(savedInt("runTime"), 0);

    // With the emptied first window still in place, a second can be added, giving the host two
    // children.
    Tamber::ExitWindow* second = Tamber::ExitWindow::create();
    ASSERT_NE(second, nullptr);
    host->addChild(second, 999999999);
    EXPECT_EQ(childCount(host), 2u);
}

TEST_F(SettingsExitTest, YesSavesTheMomentAndEndsTheDirector) {
    Tamber::ExitWindow* window = Tamber::ExitWindow::create();
    ASSERT_NE(window, nullptr);
    host->addChild(window, 999999999);
    g_OnLineTime = 1234;
    // The expected reading is 10 days of 1440 minutes plus 12 hours plus 7 minutes, 15127 in all;
    // the advance of 7*60 accounts for the final 7.
    clock->advance(7 * 60);
    const int minutes = Tamber::Tools::getCurrentMinutes();
    EXPECT_EQ(minutes, 10 * 1440 + 12 * 60 + 7);
    // Yes writes the current minutes to runTime and the g_OnLineTime global to OnLineTime, and the
    // director ends only at the next frame.
    tap(kYes[0] + 10, kYes[1] + 10);
    EXPECT_EQ(savedInt("runTime"), minutes);
    EXPECT_EQ(savedInt("OnLineTime"), 1234);
    EXPECT_EQ(director()->getRunningScene(), scene) << "the director goes at the next frame";

    // The director's end frees the scene and host, so the fixture's pointers are cleared and
    // nothing left in the fixture points at them.
    host = nullptr;
    scene = nullptr;
    view = nullptr;  // the director's purge ends the view
    frame();
    EXPECT_EQ(HostLayer::alive, 0) << "no scene is left running";
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(savedInt("runTime"), minutes) << "the saved values outlive the director";
}

TEST_F(SettingsExitTest, UnreadableLayoutsGiveNoWindow) {
    // An empty file and a lone bracket are both unreadable, so both creates return null.
    put("Interface/set.ExportJson", "");
    put("Interface/exitWindow.ExportJson", "[");
    EXPECT_EQ(Tamber::SetWindow::create(), nullptr);
    EXPECT_EQ(Tamber::ExitWindow::create(), nullptr);
    // Present but empty: the windows open without their widgets.
    putLayout("set.ExportJson", {}, {});
    putLayout("exitWindow.ExportJson", {}, {});
    Tamber::SetWindow* settings = openSettings();
    ASSERT_NE(settings, nullptr);
    Tamber::ExitWindow* exitWindow = Tamber::ExitWindow::create();
    ASSERT_NE(exitWindow, nullptr);
    host->addChild(exitWindow);
    frame();
    // Both windows stay on the host after a frame, even without their widgets.
    EXPECT_EQ(childCount(host), 2u);
}

}  // namespace
