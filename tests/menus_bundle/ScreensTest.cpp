// Every menu screen built over the generated layouts and art: nothing the screen looks up is
// missing, and the screen draws its placeholders (a known button in its role colour).
#include "MenusBundleSupport.h"

#include <functional>

#include "Cover/CoverScene.h"
#include "Game/SettlementScene.h"
#include "Level/LevelScene.h"
#include "Lottery/LotteryScene.h"
#include "Matching/MatchingScene.h"
#include "Mode/ModeScene.h"
#include "Pet/PetScene.h"
#include "Ready/ReadyScene.h"
#include "Role/RoleScene.h"
#include "World/WorldScene.h"

namespace bundletest {

namespace {

using vexa::testkit::RGBA;

struct Screen {
    const char* name;
    std::function<vexa::VXScene*()> make;
    int x, y;  // a pixel inside a known widget, off its caption
    RGBA colour;
};

void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }

const RGBA kBackOrange{0xE0, 0x7B, 0x39, 255};

class ScreensTest : public MenusBundleTest, public ::testing::WithParamInterface<Screen> {};

TEST_P(ScreensTest, LoadsEverythingAndDraws) {
    // No guide: its veil would darken the screen.
    prefs()->setBoolForKey("Teacher", true);
    // Nor the daily sign-in over the cover (today's reward is taken) or the carnival over the
    // mode screen (its seven days are over).
    prefs()->setIntegerForKey("CurDays", Tamber::Tools::getApplicationRunDay());
    prefs()->setIntegerForKey("CarnivalDays", 7);
    const Screen& s = GetParam();
    ASSERT_NE(runScene(s.make()), nullptr);
    seconds(1);
    const vexa::testkit::Frame shot = drawAndRead();
    shot.save(std::string("screen_") + s.name);  // for a look at the placeholders
    EXPECT_TRUE(nothingMissing());
    EXPECT_TRUE(drawnWithColours(shot, 16, std::string("screen_") + s.name));
    EXPECT_TRUE(vexa::testkit::pixelNear(shot, s.x, s.y, s.colour, 40)) << "see screen_" << s.name << ".png in the test output";
}

INSTANTIATE_TEST_SUITE_P(
    Menus, ScreensTest,
    ::testing::Values(
        Screen{"mode", [] { return Tamber::ModeScene::createScene(); }, 11, 445, kBackOrange},
        Screen{"level", [] { return Tamber::LevelScene::createScene(); }, 11, 445, kBackOrange},
        Screen{"ready", [] { return Tamber::ReadyScene::createScene(); }, 11, 445, kBackOrange},
        Screen{"role", [] { return Tamber::RoleScene::createScene(); }, 11, 445, kBackOrange},
        Screen{"pet", [] { return Tamber::PetScene::createScene(); }, 11, 445, kBackOrange},
        Screen{"lottery", [] { return Tamber::LotteryScene::createScene(); }, 11, 445, kBackOrange},
        Screen{"world", [] { return Tamber::WorldScene::createScene(); }, 11, 445, kBackOrange},
        // The matching screen's rival card (grey) and the cover's start prompt (green).
        Screen{"matching", [] { return Tamber::MatchingScene::createScene(Enumerate::kGoodsGold, 1000); }, 520, 300,
               RGBA{0xDF, 0xE2, 0xE2, 255}},
        Screen{"cover", [] { return Tamber::CoverScene::createScene(); }, 275, 70, RGBA{0x2E, 0xB8, 0x5C, 255}},
        // The result screen's continue button (green).
        Screen{"settlement", [] { return SettlementScene::createScene(); }, 212, 45, RGBA{0x3F, 0xA3, 0x4D, 255}}),
    [](const ::testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace bundletest
