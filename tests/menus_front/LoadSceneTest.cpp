// The loading screen without any resource: every skeleton, image and sound file is missing, the
// loading still runs through its phases in order and hands over to the cover exactly once.
#include <chrono>
#include <thread>

#include "Cover/CoverScene.h"
#include "FrontSupport.h"
#include "Load/LoadScene.h"

using namespace fronttest;
using namespace vexa;
using Tamber::LoadScene;

namespace {

// Fixture for the loading scene with every resource file missing.
class LoadSceneTest : public FrontTest {
protected:
    /** Frames (giving the skeleton loader's thread real time) until `done` or a bound. */
    template <class F>
    bool frameUntil(F done, int limit = 3000) {
        // Each round checks done first, then sleeps 1 ms so the loader's thread can make progress,
        // then advances one frame; done is checked once more after the last frame, so a condition
        // met on that frame still counts.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            frame();
        }
        return done();
    }
};

}  // namespace

// Creating the scene pushes the loading screen tag; the totals fit together, 5 music files plus 52
// sound files make the 57 counted resources, and the 20 skeleton files are counted apart from
// them.
TEST_F(LoadSceneTest, BuildsItsListsAndPushesTheLoadingScreen) {
    LoadScene* load = LoadScene::create();
    ASSERT_NE(load, nullptr);
    EXPECT_EQ(stack(), std::vector<int>({Enumerate::kScreenLoading}));
    EXPECT_EQ(load->getArmatureNum(), 20);
    EXPECT_EQ(load->getTotalResNum(), 57);
    ASSERT_EQ(load->getMusicFiles().size(), 5u);
    ASSERT_EQ(load->getSoundFiles().size(), 52u);
    EXPECT_STREQ(load->getArmatureFiles().front(), "armature/leveup.ExportJson");
    EXPECT_STREQ(load->getArmatureFiles().back(), "map/Arms/fly.ExportJson");
    EXPECT_STREQ(load->getMusicFiles().front(), "voice/music/modeLoopMusic.caf");
    EXPECT_STREQ(load->getSoundFiles().front(), "voice/sound/returnBtnSound.caf");
    EXPECT_STREQ(load->getSoundFiles().back(), "voice/sound/eatFlyGold.caf");
    // The progress bar exists before any frame, at 0 percent with no resource counted.
    ASSERT_NE(load->getProgressTimer(), nullptr) << "the bar exists even without its images";
    EXPECT_EQ(load->getProgressTimer()->getPercentage(), 0.0f);
    EXPECT_EQ(load->getLoadedResNum(), 0);
}

TEST_F(LoadSceneTest, WithEveryFileMissingLoadsInOrderAndEntersTheCoverOnce) {
    LoadScene* load = runLayer<LoadScene>(LoadScene::createScene());
    ASSERT_NE(load, nullptr);
    // The retain keeps the loader alive after the cover replaces it, so its counters can still be
    // read; it is released at the end of the test.
    load->retain();

    // Skeletons first: no sound is counted until the 20th answer.
    float lastPercent = 0;
    bool soundBeforeSkeletons = false;
    bool overHundred = false;
    // Runs every frame: it flags any counted resource while skeletons are still outstanding, and
    // the overHundred flag catches both a percentage above 100 and one lower than the last
    // frame's.
    auto watch = [&] {
        if (load->getLoadedArmatureNum() < load->getArmatureNum() && load->getLoadedResNum() > 0)
            soundBeforeSkeletons = true;
        const float p = load->getProgressTimer()->getPercentage();
        if (p > 100.0f || p < lastPercent) overHundred = true;
        lastPercent = p;
    };
    // Up to 3000 frames are allowed for all 20 skeleton answers to arrive.
    ASSERT_TRUE(frameUntil([&] {
        watch();
        return load->getLoadedArmatureNum() == 20;
    }));
    EXPECT_EQ(load->getLoadedArmatureNum(), 20);

    // Then one sound file per 0.1 s: 57 files take a little under 6 s.
    const int soundStart = load->getLoadedResNum();
    // At most one sound may already be counted on the frame that the last skeleton answered.
    EXPECT_LE(soundStart, 1);
    // Advances up to 60 frames, stopping early if the cover has taken over; the 5 to 12 bounds
    // below check the loading rate without tying it to one exact frame.
    for (int i = 0; i < 60 && runningLayer<LoadScene>() == load; ++i) {
        frame();
        watch();
    }
    EXPECT_GE(load->getLoadedResNum(), 5) << "about 6 files a second";
    EXPECT_LE(load->getLoadedResNum(), 12);
    // Up to 600 more frames for the cover to appear; the result is not asserted, because the
    // checks below fail on their own if the cover never came.
    frameUntil([&] {
        watch();
        return runningLayer<Tamber::CoverScene>() != nullptr;
    }, 600);
    EXPECT_FALSE(soundBeforeSkeletons);
    EXPECT_FALSE(overHundred);
    EXPECT_EQ(load->getLoadedResNum(), 57);
    EXPECT_EQ(load->getProgressTimer()->getPercentage(), 100.0f);

    Tamber::CoverScene* cover = runningLayer<Tamber::CoverScene>();
    ASSERT_NE(cover, nullptr);
    // The loader is no longer running once the cover has replaced it.
    EXPECT_FALSE(load->isRunning());
    // 30 more frames show the handover happens once: the same cover stays, and the stack holds
    // loading and cover only.
    frame(30);
    EXPECT_EQ(runningLayer<Tamber::CoverScene>(), cover) << "the cover is entered once";
    EXPECT_EQ(stack(), std::vector<int>({Enumerate::kScreenLoading, Enumerate::kScreenCover}));
    load->release();
}

// With an exit window layout present, both back keys are handled, but only the first adds a child,
// so the window opens once and mShowExit is set.
TEST_F(LoadSceneTest, BackKeyOpensTheExitWindowOnce) {
    putLayout("exitWindow.ExportJson", {button("yesbtn", -1, 300, 200), button("nobtn", -1, 500, 200)}, {"showIn"});
    LoadScene* load = runLayer<LoadScene>(LoadScene::createScene());
    ASSERT_NE(load, nullptr);
    const unsigned before = load->getChildrenCount();
    EXPECT_TRUE(backKey());
    EXPECT_TRUE(backKey());
    EXPECT_TRUE(mShowExit);
    EXPECT_EQ(load->getChildrenCount(), before + 1);
}

// Both bar images are 200 by 20 points, the frame grey and the fill green; before any sound is
// counted, the point (400, 100) is black and (310, 220) shows the grey frame.
TEST_F(LoadSceneTest, TheBarFillsFromTheLeftOverTheBlackScreen) {
    putImage("load1.png", 200, 20, 90, 90, 90);  // the bar's frame, grey
    putImage("load2.png", 200, 20, 0, 255, 0);   // the bar, green
    LoadScene* load = runLayer<LoadScene>(LoadScene::createScene());
    ASSERT_NE(load, nullptr);
    testkit::Frame empty = drawAndRead();
    EXPECT_TRUE(testkit::pixelNear(empty, 400, 100, {0, 0, 0, 255}));
    EXPECT_TRUE(testkit::pixelNear(empty, 310, 220, {90, 90, 90, 255})) << "nothing filled before the sounds";

    ASSERT_TRUE(frameUntil([&] { return load->getLoadedResNum() >= 29; }));
    testkit::Frame half = drawAndRead();  // 29 of 57 files: a little over half of the 200 points
    // 29 of 57 is about 51 percent, roughly 102 of the 200 points, so x 305 and 395 fall in the
    // green fill and x 495 is still grey.
    EXPECT_TRUE(testkit::pixelNear(half, 305, 220, {0, 255, 0, 255}));
    EXPECT_TRUE(testkit::pixelNear(half, 395, 220, {0, 255, 0, 255}));
    EXPECT_TRUE(testkit::pixelNear(half, 495, 220, {90, 90, 90, 255}));
}
