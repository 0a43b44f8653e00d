// An armature in a running scene, updated by the scheduler and drawn by the director, with
// frames stepped 1/60 s apart by the manual clock.
#include <gtest/gtest.h>

#include "ArmatureSupport.h"
#include "VXManualClock.h"

using namespace armaturetest;

namespace {

/** The platform half of a GL view: nothing to present, no keyboard. */
class HeadlessView : public VXEGLViewProtocol {
public:
    void end() override { delete this; }
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
};

class DirectorPlaybackTest : public ArmatureTest {
protected:
    void SetUp() override {
        ArmatureTest::SetUp();
        clock.reset(new ManualClock());
        HeadlessView* view = new HeadlessView();
        view->setFrameSize(800, 480);
        VXDirector::sharedDirector()->setOpenGLView(view);
        view->setDesignResolutionSize(800, 480, kResolutionExactFit);
        VXDirector::sharedDirector()->setProjection(kVXDirectorProjection2D);
    }
    void TearDown() override {
        ArmatureTest::TearDown();
        clock.reset();
    }

    void frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            clock->advanceFrame();
            VXDirector::sharedDirector()->mainLoop();
        }
    }

    std::unique_ptr<ManualClock> clock;
};

}  // namespace

TEST_F(DirectorPlaybackTest, TheSceneStepsAndDrawsTheArmature) {
    // The red square walks from x = -100 to 100 over 60 frames, then starts again.
    ArmatureDef& d = def("runner");
    d.bone("body", "", 0, 0, {"red.png"});
    d.bone("tail", "body", -20, 0, {"green.png"});
    VXMovementData* run = d.movement("run", 61, 0, 60, true);
    d.track(run, "body", {Key(0).at(-100, 0), Key(60).at(100, 0)});
    d.track(run, "tail", {Key(0)});
    d.add();

    VXScene* scene = VXScene::create();
    VXArmature* armature = VXArmature::create("runner");
    armature->setPosition(VXPoint(400, 240));
    scene->addChild(armature);
    EventRecorder events;
    events.listen(armature);
    armature->getAnimation()->play("run");
    EXPECT_EQ(events.take(), std::vector<std::string>({"start run"}));

    VXDirector::sharedDirector()->runWithScene(scene);
    frame();  // enters the scene; the armature is scheduled from here on
    const float startX = origin(armature->getBone("body")).x;
    frame(30);
    EXPECT_NEAR(origin(armature->getBone("body")).x - startX, 100, 1);
    Frame f = readFrame();
    const int bodyX = 400 + static_cast<int>(std::lround(origin(armature->getBone("body")).x));
    EXPECT_TRUE(regionNear(f, bodyX - 6, 234, 12, 12, RGBA{255, 0, 0, 255}));
    EXPECT_TRUE(regionNear(f, bodyX - 26, 234, 12, 12, RGBA{0, 255, 0, 255}));

    frame(95);  // about two passes and a bit
    std::vector<std::string> loops = events.take();
    EXPECT_EQ(loops, std::vector<std::string>({"loop run", "loop run"}));

    // Out of the scene it stops.
    const float stoppedX = origin(armature->getBone("body")).x;
    armature->retain();
    armature->removeFromParent();
    frame(10);
    EXPECT_EQ(origin(armature->getBone("body")).x, stoppedX);
    armature->release();
}
