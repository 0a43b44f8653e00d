// Runs on the generated bundle, in-process: in every mode the intro hands over to the run, the
// run goes on for some hundred frames with its power-ups, pet and big form, nothing it opens is
// missing, and the frame it draws is a picture (saved to the test output folder to look at).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../game_run/RunSupport.h"
#include "BundleSupport.h"
#include "Game/StartGame.h"
#include "Studio/Action/ActionManager.h"
#include "VXPixels.h"
#include "platform/VXFileUtils.h"
#include "platform/linux/VXLaunchOptions.h"

using namespace vexa;

namespace {

class RunOnBundleTest : public runtest::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        VXLaunchOptions::shared().bundleDir = bundletest::shared().root();
        VXFileUtils::purgeFileUtils();
    }
    void TearDown() override {
        // The run's layouts register their animations by file name, bound to widgets that go
        // with the run: drop them, so no later test finds them.
        for (const resgen::WrittenFile& f : bundletest::shared().bundle->files()) {
            if (f.kind != resgen::FileKind::Layout) continue;
            const std::string name = f.path.substr(f.path.rfind('/') + 1);
            extension::ActionManager::shareManager()->initWithDictionary(name.c_str(), rapidjson::Value(), nullptr);
        }
        RunTest::TearDown();
    }
};

TEST_F(RunOnBundleTest, EveryModeStartsDrawsAndFindsItsFiles) {
    // Until every family writes its files the run logs the missing ones; the rest is checked.
    const bool whole = bundletest::shared().emptyFamilies.empty();
    if (!whole) std::printf("[ NOTE     ] the bundle is not whole yet: missing files are not checked\n");
    struct Mode {
        const char* name;
        Enumerate::GameModel model;
        Enumerate::PlayerType runner;
        int pet;  // 0: none
    };
    const Mode modes[] = {
        {"level", Enumerate::kGameModelLevel, Enumerate::PlayerType(0), 0},
        {"advance", Enumerate::kGameModelAdvance, Enumerate::PlayerType(1), 2},
        {"standard", Enumerate::kGameModelStandard, Enumerate::PlayerType(4), 1},
        {"versus", Enumerate::kGameModelWorld, Enumerate::PlayerType(3), 4},
    };
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.name);
        prefs()->setIntegerForKey("FightPetIndex", mode.pet);
        ::testing::internal::CaptureStdout();
        VXScene* intro = StartGame::createScene(Structure::GameInfo(mode.runner, mode.model, 1));
        if (director()->getRunningScene())
            director()->replaceScene(intro);
        else
            director()->runWithScene(intro);
        GameScene* run = nullptr;
        for (int f = 0; f < 240 && !run; ++f) {
            frame();
            run = dynamic_cast<GameScene*>(director()->getRunningScene());
        }
        frame(60);  // the fade into the run
        Player* p = runner();
        if (run && p) {
            // The effects the run shows over the runner, and its big form.
            p->doInProtect();
            p->doMagnet(1);
            p->doBalkBow(1);
            frame(30);
            p->doBig(2);
            frame(30);
            p->doJump();
            frame(10);
            p->doJump();
            frame(40);
            p->doFly(1);
        }
        frame(200);
        const testkit::Frame shot = testkit::readFrame();
        const std::string saved = shot.save(std::string("RunOnBundle.") + mode.name);
        const std::string log = ::testing::internal::GetCapturedStdout();
        ASSERT_NE(run, nullptr) << "the intro never handed over to the run";
        // Besides files: armatures, movements and frames the run asks for, and items its batches refuse.
        if (whole) {
            EXPECT_EQ(bundletest::complaints(log, {"is not available", "no sprite frame", "no movement named",
                                                   "Assert failed", "refused"}),
                      "")
                << "the run's log names files or names it lacks";
        }
        EXPECT_GT(bundletest::shareOffTheMainColour(shot.rgba.data(), shot.rgba.size() / 4, 4), 0.2)
            << "the run's frame is (nearly) one colour: " << saved;
    }
}

}  // namespace
