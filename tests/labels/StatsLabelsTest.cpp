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

// The director's labels: 0 frames per second, 1 seconds per frame, 2 draw count.
struct DirectorStats : VXDirector {
    static VXLabelAtlas* label(int i) {
        VXLabelAtlas* VXDirector::*const fields[3] = {&DirectorStats::m_pFPSLabel, &DirectorStats::m_pSPFLabel,
                                                      &DirectorStats::m_pDrawsLabel};
        return sharedDirector()->*fields[i];
    }
};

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

TEST_F(StatsLabelsTest, TheLabelsAreDigitLabelsOverTheEmbeddedImage) {
    VXDirector* director = VXDirector::sharedDirector();
    director->setOpenGLView(new StatsView());  // a design height of 480 scales them by 1.5
    const char* texts[3] = {"00.0", "0.000", "000"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        VXLabelAtlas* label = DirectorStats::label(i);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->retainCount(), 1u);
        EXPECT_STREQ(label->getString(), texts[i]);
        EXPECT_EQ(label->getItemWidth(), 12u);
        EXPECT_EQ(label->getItemHeight(), 32u);
        EXPECT_TRUE(label->isIgnoreContentScaleFactor());
        EXPECT_EQ(label->getItemsPerRow(), 21u);
        EXPECT_FLOAT_EQ(label->getScale(), 1.5f);
    }
    // The texture went to the cache under its key, in RGBA4444, and the default format is back.
    VXTexture2D* digits = VXTextureCache::sharedTextureCache()->textureForKey("vx_fps_images");
    ASSERT_NE(digits, nullptr);
    EXPECT_EQ(digits->getPixelFormat(), kVXTexture2DPixelFormat_RGBA4444);
    EXPECT_EQ(VXTexture2D::defaultAlphaPixelFormat(), kVXTexture2DPixelFormat_RGBA8888);
    // "." is the first item: "0" is the third.
    VXLabelAtlas* draws = DirectorStats::label(2);
    const vxV3F_C4B_T2F_Quad& zero = draws->getTextureAtlas()->getQuads()[0];
    EXPECT_FLOAT_EQ(zero.tl.texCoords.u, 24.0f / 256);

    // The digits draw: white ink inside the "0" cell of the draw-count label.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    draws->setScale(1);
    draws->setPosition(VXPoint(10, 10));
    draws->visit();
    const Frame frame = readFrame();
    int ink = 0;
    for (int y = 10; y < 42; ++y) {
        for (int x = 10; x < 22; ++x) ink += frame.at(x, y).r > 200 ? 1 : 0;
    }
    EXPECT_GT(ink, 20);

    // A rebuild decodes the digits again rather than reusing the cached texture.
    digits->retain();
    director->createStatsLabel();
    EXPECT_NE(DirectorStats::label(2), nullptr);
    EXPECT_NE(VXTextureCache::sharedTextureCache()->textureForKey("vx_fps_images"), digits);
    digits->release();

    director->end();
    director->mainLoop();
}
