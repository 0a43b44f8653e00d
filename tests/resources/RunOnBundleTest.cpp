// Runs on the generated bundle, in-process: in every mode the intro hands over to the run, the
// run goes on for some hundred frames with its power-ups, pet and big form, nothing it opens is
// missing, and the frame it draws is a picture (saved to the test output folder to look at).
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

#include "../game_run/RunSupport.h"
#include "BundleSupport.h"
#include "Game/StartGame.h"
#include "VXPixels.h"
#include "platform/VXFileUtils.h"
#include "platform/linux/VXLaunchOptions.h"

using namespace vexa;

namespace {

// Lines of the log that report something the bundle lacks.
std::string complaints(const std::string& log) {
    static const char* const kMarks[] = {"missing", "could not be read", "cannot load", "error!", "not registered",
                                         "not loaded", "not available", "no movement named", "Assert failed", "refused"};
    std::istringstream lines(log);
    std::string line, found;
    while (std::getline(lines, line)) {
        for (const char* mark : kMarks) {
            if (line.find(mark) != std::string::npos) {
                found += "  " + line + "\n";
                break;
            }
        }
    }
    return found;
}

// Share of the frame's pixels clearly off its most common colour.
double variety(const testkit::Frame& frame) {
    std::map<uint32_t, size_t> counts;
    const size_t pixels = frame.rgba.size() / 4;
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = &frame.rgba[i * 4];
        ++counts[uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]];
    }
    uint32_t main = 0;
    size_t most = 0;
    for (const auto& c : counts)
        if (c.second > most) main = c.first, most = c.second;
    size_t off = 0;
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = &frame.rgba[i * 4];
        if (std::abs(int(p[0]) - int(main >> 16 & 255)) + std::abs(int(p[1]) - int(main >> 8 & 255)) +
                std::abs(int(p[2]) - int(main & 255)) > 48)
            ++off;
    }
    return pixels ? static_cast<double>(off) / pixels : 0;
}

class RunOnBundleTest : public runtest::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        VXLaunchOptions::shared().bundleDir = bundletest::shared().root();
        VXFileUtils::purgeFileUtils();
    }
};

TEST_F(RunOnBundleTest, EveryModeStartsDrawsAndFindsItsFiles) {
    const bundletest::Generated& generated = bundletest::shared();
    if (!generated.emptyFamilies.empty()) {
        std::string names;
        for (const std::string& name : generated.emptyFamilies) names += " " + name;
        GTEST_SKIP() << "the generator writes nothing yet for:" << names << "; a run needs the whole bundle";
    }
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
        EXPECT_EQ(complaints(log), "") << "the run's log names files or names it lacks";
        EXPECT_GT(variety(shot), 0.2) << "the run's frame is (nearly) one colour: " << saved;
    }
}

}  // namespace
