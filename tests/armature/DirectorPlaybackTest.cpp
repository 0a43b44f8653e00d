// An armature in a running scene, updated by the scheduler and drawn by the director, with
// frames stepped 1/60 s apart by the manual clock; also built from a skeleton file and its
// sprite sheet, read at once or on the loading thread.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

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
        TearDownFiles();
        clock.reset();
    }

    void frame(int count = 1) {
        for (int i = 0; i < count; ++i) {
            clock->advanceFrame();
            VXDirector::sharedDirector()->mainLoop();
        }
    }

    /**
     * Writes the skeleton file `stem`.ExportJson of the armature `stem` and its sheet
     * `stem`0.png / .plist (a red and a green 16 × 16 frame). Bone "body" shows the red
     * frame at the origin, its child "arm" the green one 30 points along it. Movements: "walk"
     * (looping, 30 frames, body from x 0 to 60) and "turn" (body turned a quarter clockwise).
     */
    void writeSkeleton(const std::string& stem) {
        const std::string red = stem + "_red", green = stem + "_green";
        std::string pixels;
        for (int row = 0; row < 16; ++row) pixels += rgbaPixels(16, 255, 0, 0) + rgbaPixels(16, 0, 255, 0);
        put(stem + "0.png", encodePng(32, 16, pixels));
        auto frameEntry = [](const std::string& name, int x) {
            return "<key>" + name + ".png</key><dict><key>frame</key><string>{{" + std::to_string(x) +
                   ",0},{16,16}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                   "<key>sourceSize</key><string>{16,16}</string></dict>";
        };
        put(stem + "0.plist",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" +
                frameEntry(red, 0) + frameEntry(green, 16) +
                "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>");

        auto display = [](const std::string& image) {
            return "[{\"name\": \"" + image + ".png\", \"displayType\": 0, \"skin_data\": [{\"x\": 0, \"y\": 0}]}]";
        };
        auto texture = [](const std::string& image) {
            return "{\"name\": \"" + image + "\", \"width\": 16, \"height\": 16, \"pX\": 0.5, \"pY\": 0.5}";
        };
        put(stem + ".ExportJson",
            "{\"armature_data\": [{\"name\": \"" + stem + "\", \"version\": 1.0, \"bone_data\": ["
            "{\"name\": \"body\", \"parent\": \"\", \"z\": 0, \"display_data\": " + display(red) + "},"
            "{\"name\": \"arm\", \"parent\": \"body\", \"x\": 30, \"z\": 1, \"display_data\": " + display(green) +
            "}]}],"
            "\"animation_data\": [{\"name\": \"" + stem + "\", \"mov_data\": ["
            "{\"name\": \"walk\", \"dr\": 31, \"to\": 0, \"drTW\": 30, \"lp\": true, \"mov_bone_data\": ["
            "{\"name\": \"body\", \"frame_data\": [{\"fi\": 0, \"x\": 0}, {\"fi\": 30, \"x\": 60}]},"
            "{\"name\": \"arm\", \"frame_data\": [{\"fi\": 0}]}]},"
            "{\"name\": \"turn\", \"dr\": 2, \"to\": 0, \"drTW\": 2, \"lp\": false, \"mov_bone_data\": ["
            "{\"name\": \"body\", \"frame_data\": [{\"fi\": 0, \"kX\": 1.5707964, \"kY\": -1.5707964}]},"
            "{\"name\": \"arm\", \"frame_data\": [{\"fi\": 0}]}]}]}],"
            "\"texture_data\": [" + texture(red) + ", " + texture(green) + "],"
            "\"config_file_path\": [\"" + stem + "0.png\"]}");
        files.push_back(stem + ".ExportJson");
    }

    /** A scene holding `armature` at (400, 240), run by the director. */
    void show(VXArmature* armature) {
        VXScene* scene = VXScene::create();
        armature->setPosition(VXPoint(400, 240));
        scene->addChild(armature);
        VXDirector::sharedDirector()->runWithScene(scene);
    }

    /** Whether a red square is centred on (x, y) and a green one on (gx, gy), in the frame. */
    static ::testing::AssertionResult squares(const Frame& f, int x, int y, int gx, int gy) {
        ::testing::AssertionResult red = regionNear(f, x - 6, y - 6, 12, 12, RGBA{255, 0, 0, 255});
        if (!red) return red;
        return regionNear(f, gx - 6, gy - 6, 12, 12, RGBA{0, 255, 0, 255});
    }

    void TearDownFiles() {
        for (const std::string& file : files) {
            VXArmatureDataManager::sharedArmatureDataManager()->removeArmatureFileInfo(file.c_str());
        }
        files.clear();
    }

    std::unique_ptr<ManualClock> clock;
    std::vector<std::string> files;
};

/** Counts the progress reports of an asynchronous load. */
class LoadProgress : public VXObject {
public:
    void onProgress(float percent) { values.push_back(percent); }
    std::vector<float> values;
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

TEST_F(DirectorPlaybackTest, ASkeletonFileAndItsSheetDrawTheArmature) {
    writeSkeleton("hero");
    VXArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfo("hero.ExportJson");
    VXArmature* armature = VXArmature::create("hero");
    ASSERT_NE(armature, nullptr);
    // The content box holds both squares; the anchor marks the bones' origin inside it.
    EXPECT_TRUE(near(VXPoint(armature->getContentSize().width, armature->getContentSize().height), VXPoint(46, 16)));
    EXPECT_TRUE(near(armature->getAnchorPoint(), VXPoint(8.0f / 46, 0.5f)));

    show(armature);
    frame();
    EXPECT_TRUE(squares(readFrame(), 400, 240, 430, 240));

    EventRecorder events;
    events.listen(armature);
    armature->getAnimation()->play("walk");
    EXPECT_EQ(events.take(), std::vector<std::string>({"start walk"}));
    frame(15);  // 15 editor frames: the body is halfway, 30 points on
    EXPECT_TRUE(squares(readFrame(), 430, 240, 460, 240));
    // The director's clock counts whole microseconds, so 30 of its frames may add up to a
    // hair under 30 editor frames: the pass then ends one frame later.
    frame(15);
    if (events.log.empty()) frame();
    EXPECT_EQ(events.take(), std::vector<std::string>({"loop walk"}));

    // Turned a quarter clockwise, the body carries its arm below it.
    armature->getAnimation()->play("turn");
    EXPECT_EQ(events.take(), std::vector<std::string>({"start turn"}));
    frame();
    EXPECT_TRUE(squares(readFrame(), 400, 240, 400, 210));
    frame(3);
    EXPECT_EQ(events.take(), std::vector<std::string>({"complete turn"}));
    EXPECT_TRUE(squares(readFrame(), 400, 240, 400, 210));
}

TEST_F(DirectorPlaybackTest, ASkeletonReadOnTheLoadingThreadPlaysOnceItCompletes) {
    writeSkeleton("late");
    VXDirector::sharedDirector()->runWithScene(VXScene::create());
    frame();
    LoadProgress* progress = new LoadProgress();
    VXArmatureDataManager::sharedArmatureDataManager()->addArmatureFileInfoAsync("late.ExportJson", progress,
                                                                  schedule_selector(LoadProgress::onProgress));
    for (int i = 0; i < 2000 && progress->values.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        frame();
    }
    ASSERT_EQ(progress->values, std::vector<float>({1.0f}));
    progress->release();

    VXArmature* armature = VXArmature::create("late");
    ASSERT_NE(armature, nullptr);
    armature->setPosition(VXPoint(300, 100));
    VXDirector::sharedDirector()->getRunningScene()->addChild(armature);
    armature->getAnimation()->playWithIndex(0);
    frame(16);
    EXPECT_TRUE(squares(readFrame(), 330, 100, 360, 100));
}

namespace {

/** A game object that shows an armature and leaves the scene when its movement completes. */
class Owner : public VXNode {
public:
    void onMovement(VXArmature*, MovementEventType type, const char*) {
        if (type == MOVEMENT_COMPLETE) removeFromParentAndCleanup(true);
    }
};

}  // namespace

TEST_F(DirectorPlaybackTest, AnOwnerMayLeaveTheSceneFromItsArmaturesListener) {
    ArmatureDef& d = def("dying");
    d.bone("b", "", 0, 0, {"red.png"});
    d.track(d.movement("die", 5, 0, 5, false), "b", {Key(0), Key(4).at(40, 0)});
    d.add();

    VXScene* scene = VXScene::create();
    Owner* owner = new Owner();
    owner->init();
    scene->addChild(owner);
    owner->release();
    VXArmature* armature = VXArmature::create("dying");
    owner->addChild(armature);
    armature->getAnimation()->setMovementEventCallFunc(owner, movementEvent_selector(Owner::onMovement));
    armature->getAnimation()->play("die");
    VXDirector::sharedDirector()->runWithScene(scene);
    frame(8);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    frame(2);
}
