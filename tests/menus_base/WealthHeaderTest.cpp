// The wealth header: amounts shown from the saved values, change operations driven by nCalc, the
// one-second free-life countdown.
#include "ProbeScene.h"

namespace menustest {
namespace {

class WealthHeaderTest : public MenusTest {
protected:
    // Writes the layout that holds the header widgets and resets the frame count, so every toTick
    // call in a test counts from this build; index 5 is the screen index used unless a test passes
    // another.
    ProbeScene* headerScene(int index = 5) {
        putLayout("probe.ExportJson", headerWidgets());
        stepped = 0;
        return runLayer<ProbeScene>(ProbeScene::createScene(index, "probe.ExportJson", true));
    }
    /** Steps to just after the k-th one-second tick since the screen was built (frame times
     *  add up in floats, so a tick may land a frame late). */
    void toTick(int k) {
        // A tick lands every 60 frames, and the extra 2 frames absorb a late tick; for example k=1
        // steps 62 frames and k=2 steps 60 more, so k must grow between calls on one screen.
        const int target = 60 * k + 2;
        frame(target - stepped);
        stepped = target;
    }
    // Frames stepped since the screen was built; only toTick advances it, and headerScene or a
    // test that builds a new screen resets it.
    int stepped = 0;
    // Each amount is the text of the child named "number" under the given header image.
    static std::string amount(const char* image) {
        return textOf(widget("number", widget(image)));
    }
};

// After setup the header buttons come back in the order 113, 114, 111, 112, each with touch turned
// off.
TEST_F(WealthHeaderTest, SetupTagsTheHeaderButtonsWithTouchOff) {
    ProbeScene* scene = headerScene();
    ASSERT_NE(scene, nullptr);
    std::vector<int> tags;
    for (vexa::ui::Button* b : scene->getButtonVec()) {
        tags.push_back(b->getTag());
        EXPECT_FALSE(b->isTouchEnabled());
    }
    EXPECT_EQ(tags, (std::vector<int>{113, 114, 111, 112}));
    EXPECT_EQ(widget("ms_btn", widget("ms_5"))->getTag(), 0) << "the diamonds button is not wired";
}

TEST_F(WealthHeaderTest, ShowsTheSavedAmounts) {
    // The amounts are saved before the screen is built, because the header reads them only while
    // it is built.
    prefs()->setIntegerForKey("LifeNumber", 30);
    prefs()->setIntegerForKey("GoldNumber", 1250);
    headerScene();
    EXPECT_EQ(amount("ms_3"), "30");
    EXPECT_EQ(amount("ms_4"), "1250");
    // DiamondNumber is never set here, so ms_5 shows the default of 0.
    EXPECT_EQ(amount("ms_5"), "0") << "a key never written reads 0";
}

// Member-function pointers let one loop drive all three change methods against their keys and
// images.
TEST_F(WealthHeaderTest, ChangeOperationsAddNCalcWithoutBounds) {
    ProbeScene* scene = headerScene();
    struct Case {
        const char* key;
        const char* image;
        void (Tamber::BaseScene::*change)();
        int before, delta, after;
    };
    // Each row holds before + delta = after, so 25 - 10 = 15 and 1 - 2 = -1; the header shows a
    // negative life count as it is.
    const Case cases[] = {
        {"GoldNumber", "ms_4", &Tamber::BaseScene::changeGoldNumber, 25, -10, 15},
        {"LifeNumber", "ms_3", &Tamber::BaseScene::changeLifeNumber, 1, -2, -1},  // no lower bound
        {"DiamondNumber", "ms_5", &Tamber::BaseScene::changeDiamondNumber, 7, 300, 307},
    };
    for (const Case& c : cases) {
        prefs()->setIntegerForKey(c.key, c.before);
        // The change methods read the delta from the global nCalc and not from an argument.
        nCalc = c.delta;
        (scene->*c.change)();
        EXPECT_EQ(prefs()->getIntegerForKey(c.key, 0), c.after) << c.key;
        EXPECT_EQ(amount(c.image), std::to_string(c.after)) << c.key;
        EXPECT_EQ(nCalc, c.delta) << "nCalc is left as it was";
    }
}

// The label format is minutes, a colon, then two-digit seconds, so 180 shows as "3:00".
TEST_F(WealthHeaderTest, CountdownShowsMinutesAndSecondsEachSecond) {
    mCurLifeTime = 180;
    headerScene();
    EXPECT_EQ(textOf("AtlasLabel_7"), "3:00") << "shown once before the first tick";
    frame(58);
    EXPECT_EQ(mCurLifeTime, 180) << "no tick before a second has passed";
    toTick(1);
    // On each tick the label shows the current value first and then the counter drops, so the
    // label runs one second behind mCurLifeTime.
    EXPECT_EQ(textOf("AtlasLabel_7"), "3:00") << "the tick shows, then counts down";
    EXPECT_EQ(mCurLifeTime, 179);
    toTick(2);
    EXPECT_EQ(textOf("AtlasLabel_7"), "2:59");
    // Setting the counter between ticks takes effect on the next tick; 59 shows as "0:59", with
    // minutes not padded.
    mCurLifeTime = 59;
    toTick(3);
    EXPECT_EQ(textOf("AtlasLabel_7"), "0:59");
}

// Traced from 1: tick 1 shows "0:01" and drops to 0, tick 2 shows "0:00", grants a life through
// nCalc=1 and resets the counter to 180, and tick 3 shows "3:00".
TEST_F(WealthHeaderTest, AFreeLifeArrivesOnTheTickAfterZero) {
    prefs()->setIntegerForKey("LifeNumber", 500);  // no upper limit either
    mCurLifeTime = 1;
    headerScene();
    toTick(1);
    EXPECT_EQ(textOf("AtlasLabel_7"), "0:01");
    toTick(2);
    EXPECT_EQ(textOf("AtlasLabel_7"), "0:00");
    EXPECT_EQ(prefs()->getIntegerForKey("LifeNumber", 0), 501);
    EXPECT_EQ(amount("ms_3"), "501");
    EXPECT_EQ(nCalc, 1);
    EXPECT_EQ(mCurLifeTime, 180);
    toTick(3);
    EXPECT_EQ(textOf("AtlasLabel_7"), "3:00");
}

// mCurLifeTime outlives the screen: 95 minus 5 ticks is 90, and the next screen shows that as
// "1:30" as soon as it is built.
TEST_F(WealthHeaderTest, CountdownCarriesOverToTheNextScreen) {
    mCurLifeTime = 95;
    headerScene(5);
    toTick(5);
    EXPECT_EQ(mCurLifeTime, 90);
    runScene(ProbeScene::createScene(6, "probe.ExportJson", true));
    // runScene bypasses headerScene, so the frame count must be reset by hand for the new screen.
    stepped = 0;
    EXPECT_EQ(textOf("AtlasLabel_7"), "1:30");
    toTick(1);
    EXPECT_EQ(textOf("AtlasLabel_7"), "1:30");
    EXPECT_EQ(mCurLifeTime, 89);
}

// The online time is written only to a label handed in through setOnlineTimeLabel; 125 seconds
// shows as "02:05", with minutes padded here, unlike the life countdown.
TEST_F(WealthHeaderTest, OnlineTimeLabelOnlyWhereSet) {
    putLayout("probe.ExportJson", [] {
        std::vector<W> w = headerWidgets();
        w.push_back(label("Label_7", 400, 300));
        return w;
    }());
    ProbeScene* scene = runLayer<ProbeScene>(ProbeScene::createScene(5, "probe.ExportJson", true));
    g_OnLineTime = 125;
    toTick(1);
    EXPECT_EQ(textOf("Label_7"), "") << "not the mode screen's header";
    scene->setOnlineTimeLabel(widgetAs<vexa::ui::Label>("Label_7"));
    toTick(2);
    EXPECT_EQ(textOf("Label_7"), "02:05");
}

// While another scene is pushed, 180 frames leave the counter alone; after the pop, 62 frames give
// exactly one tick.
TEST_F(WealthHeaderTest, TheTimerStopsWhileTheScreenIsNotRunning) {
    mCurLifeTime = 100;
    headerScene();
    director()->pushScene(ProbeScene::createScene(2));
    frame(180);
    EXPECT_EQ(mCurLifeTime, 100);
    director()->popScene();
    frame(62);
    EXPECT_EQ(mCurLifeTime, 99);
}

}  // namespace
}  // namespace menustest
