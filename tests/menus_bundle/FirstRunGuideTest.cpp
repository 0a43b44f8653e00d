// The first launch's guide walked through the generated layouts with real touches: each step
// opens a hole over one widget and swallows every touch elsewhere, so the walk reaches the level
// run only if every guided widget lies under its hole.
#include "MenusBundleSupport.h"

#include "Level/LevelScene.h"
#include "Mode/ModeScene.h"
#include "Pet/PetScene.h"
#include "Role/RoleScene.h"
#include "Windows/SetWindow.h"

namespace bundletest {

namespace {

class FirstRunGuideTest : public MenusBundleTest {
protected:
    int step() { return savedInt("TeacherStep"); }

    /** Taps the widget through the touch dispatcher and lets the next screen fly in. */
    void tapAndSettle(const std::string& name) {
        ASSERT_TRUE(tap(widget(name))) << name << " is not on the screen";
        seconds(1);
    }
};

TEST_F(FirstRunGuideTest, EveryGuidedWidgetLiesUnderItsHole) {
    runScene(Tamber::ModeScene::createScene());
    seconds(1);
    ASSERT_EQ(step(), 2) << "the mode screen's entrance did not end";

    // A touch outside the hole is swallowed: the settings button does nothing.
    tap(widget("ms_2"));
    frame(5);
    EXPECT_EQ(countChildren<Tamber::SetWindow>(runningLayer<Tamber::ModeScene>()), 0);

    const struct {
        const char* widget;
        int stepAfter;  // the saved step once the tap's screen showed its hole
        const char* where;
    } walk[] = {
        {"mode1", 3, "level map"},  {"btn_14", 4, "pets"},     {"selectBtn", 5, "pets"},
        {"ms_1", 6, "level map"},   {"btn_13", 7, "heroes"},   {"upgradeButton", 8, "heroes"},
        {"ms_1", 9, "level map"},
    };
    for (const auto& s : walk) {
        SCOPED_TRACE(s.widget);
        tapAndSettle(s.widget);
        EXPECT_EQ(step(), s.stepAfter) << "after tapping " << s.widget << " on the way to the " << s.where;
    }
    EXPECT_NE(runningLayer<Tamber::LevelScene>(), nullptr);
    EXPECT_TRUE(savedBool("Teacher")) << "the last hole (the first level) was not shown";

    // The last hole is over the first level, which starts a run for two lives.
    tap(widget("Level_1"));
    seconds(1);  // the fade into the run ends
    EXPECT_EQ(savedInt("LifeNumber"), 28);
    EXPECT_TRUE(nothingMissing());
}

}  // namespace

}  // namespace bundletest
