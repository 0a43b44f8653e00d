#include <gtest/gtest.h>

#include "VXManualClock.h"
#include "VXPixels.h"
#include "VXTestGL.h"
#include "vexa.h"

using namespace vexa;
using namespace vexa::testkit;

namespace {

class StatsView : public VXEGLViewProtocol {
public:
    StatsView() { setFrameSize(800, 480); }
    void end() override { delete this; }
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
};

// Bright pixels in the corner where the statistics sit (three rows of digits, 1.5 times 32
// pixels high at this design height).
int inkInCorner(const Frame& frame) {
    int ink = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 120; ++x) ink += frame.at(x, y).r > 128 ? 1 : 0;
    }
    return ink;
}

class StatsLabelsTest : public GLTest {};

}  // namespace

TEST_F(StatsLabelsTest, TheDirectorsStatisticsDrawWhenEnabled) {
    ManualClock clock;
    VXDirector* director = VXDirector::sharedDirector();
    director->setOpenGLView(new StatsView());
    director->runWithScene(VXScene::create());

    director->setDisplayStats(false);
    clock.advanceFrame();
    director->drawScene();
    EXPECT_EQ(inkInCorner(readFrame()), 0);

    director->setDisplayStats(true);
    for (int i = 0; i < 40; ++i) {
        clock.advanceFrame();
        director->drawScene();
    }
    const Frame frame = readFrame();
    EXPECT_GT(inkInCorner(frame), 100);
    // Nothing beyond the corner: the rest of the frame is the cleared scene.
    int elsewhere = 0;
    for (int y = 120; y < kSurfaceHeight; y += 3) {
        for (int x = 150; x < kSurfaceWidth; x += 3) elsewhere += frame.at(x, y).r > 128 ? 1 : 0;
    }
    EXPECT_EQ(elsewhere, 0);
    if (inkInCorner(frame) <= 100 || getenv("SAVE")) frame.save("StatsLabels");

    director->end();
    director->mainLoop();
}
