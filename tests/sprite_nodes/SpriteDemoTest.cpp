// The desktop shell's sprite scene: it builds from nothing but code and runs on the director.
#include "../../proj.linux/SpriteDemo.h"
#include "SpriteTestSupport.h"
#include "VXManualClock.h"

using namespace spritetest;

namespace {

class SpriteDemoTest : public SpriteTest {};

TEST_F(SpriteDemoTest, TheDemoSceneRunsAndShowsItsSprites) {
    ManualClock clock;
    VXDirector* director = VXDirector::sharedDirector();
    director->runWithScene(tamber::createSpriteDemoScene(VXSize(kSurfaceWidth, kSurfaceHeight)));
    setPixelProjection();
    for (int frame = 0; frame < 120; ++frame) {
        clock.advanceFrame();
        director->mainLoop();
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "frame " << frame;
    }
    // The backdrop shows in a corner; sprites cover a good part of the rest.
    Frame frame = readFrame();
    int sprites = 0;
    for (int y = 0; y < kSurfaceHeight; y += 8) {
        for (int x = 0; x < kSurfaceWidth; x += 8) {
            const RGBA c = frame.at(x, y);
            if (c.r > 40 || c.g > 40) ++sprites;
        }
    }
    EXPECT_GT(sprites, 300) << "of " << (kSurfaceWidth / 8) * (kSurfaceHeight / 8) << " samples";
    director->end();
    director->mainLoop();
}

}  // namespace
