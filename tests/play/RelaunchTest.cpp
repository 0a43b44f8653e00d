// Quit in the middle of the tour and launch again the next day: what was saved before the quit
// is there after, read by the screens; the daily life top-up and the sign-in streak go by the
// launch's (injected) date.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "PlayFlows.h"
#include "VXTempDirs.h"

using namespace playtest;
using namespace vexa;

namespace {

const char* const kKeys[] = {"GoldNumber",   "DiamondNumber", "LifeNumber", "PetLevel_1", "FightPetIndex",
                             "Lollipop",     "ReceiveDays",   "CurDays",    "Level1StarNum", "MissionComplateNum"};
const char* const kFlags[] = {"Control", "Teacher", "isGuide", "Level2Active", "2024_5_10_life"};

}  // namespace

TEST(Play, QuitAndRelaunchKeepsTheSavedState) {
    vexa::testkit::TempDirs dirs;
    const std::string data = dirs.root() + "data";
    const std::string before = dirs.root() + "before.txt";
    // Written, not played for (the test is about what a relaunch keeps): the guides seen, gold and
    // diamonds to spend, and few lives left, so that the launch tops them up for the day.
    preparePlayer(data, {{"Teacher", "true"}, {"isGuide", "true"}, {"GoldNumber", "3000"},
                         {"DiamondNumber", "100"}, {"LifeNumber", "10"}});
    inFreshProcess([&] {
        PlayDriver play("relaunch-first", data);
        ASSERT_TRUE(launchToModes(play, playDate()));
        EXPECT_EQ(PlayDriver::savedInt("LifeNumber"), 18) << "topped up for the day";
        EXPECT_TRUE(PlayDriver::savedBool("2024_5_10_life")) << "the top-up's day is the launch's date";
        play.step(60);
        play.shot("modes");

        // Lives bought with diamonds in the shop.
        ASSERT_TRUE(tapUntil(play, "shop", "the shop", [&] { return play.openWindow("ShopWindow") != nullptr; }));
        ASSERT_TRUE(play.waitWidget("buyBtn", 600));
        const int diamonds = PlayDriver::savedInt("DiamondNumber");
        // The second box: 3 lives for 10 diamonds (the first is a video's).
        ASSERT_TRUE(play.tap("buyBtn", play.widget("Box2", play.openWindow("ShopWindow"))));
        EXPECT_EQ(PlayDriver::savedInt("DiamondNumber"), diamonds - 10);
        EXPECT_EQ(PlayDriver::savedInt("LifeNumber"), 21);
        play.shot("shop-bought");
        ASSERT_TRUE(tapUntil(play, "closeBtn", "the shop's closing", [&] { return play.openWindow("ShopWindow") == nullptr; }, 900, "ShopWindow"));

        // The left-handed controls chosen in the settings.
        ASSERT_TRUE(tapUntil(play, "ms_2", "the settings", [&] { return play.openWindow("SetWindow") != nullptr; }));
        ASSERT_TRUE(play.waitWidget("btn_Operation", 600));
        ASSERT_TRUE(play.tap("btn_Operation"));
        EXPECT_FALSE(PlayDriver::savedBool("Control"));
        play.shot("settings-left-handed");
        ASSERT_TRUE(tapUntil(play, "closeBtn", "the settings' closing", [&] { return play.openWindow("SetWindow") == nullptr; }, 900, "SetWindow"));

        std::ofstream out(before);
        for (const char* key : kKeys) out << key << " " << PlayDriver::savedInt(key) << "\n";
        for (const char* key : kFlags) out << key << " " << PlayDriver::savedBool(key) << "\n";
        out.close();

        play.back();
        ASSERT_TRUE(play.waitWidget("yesbtn", 600));
        ASSERT_TRUE(tapUntil(play, "yesbtn", "the end", [&] { return play.director()->getRunningScene() == nullptr; }, 200));
        play.shutdown();
    });

    inFreshProcess([&] {
        PlayDriver play("relaunch-second", data);
        ASSERT_TRUE(play.launch(localTime(2024, 5, 11, 10, 0)));
        ASSERT_TRUE(play.waitScene("CoverScene", 4000));
        std::ifstream in(before);
        std::string key;
        int value = 0;
        int read = 0;
        while (in >> key >> value) {
            ++read;
            if (key == "CurDays" || key == "ReceiveDays") continue;  // the new day's sign-in moves them
            const bool flag = std::find(std::begin(kFlags), std::end(kFlags), key) != std::end(kFlags);
            EXPECT_EQ(flag ? int(PlayDriver::savedBool(key.c_str())) : PlayDriver::savedInt(key.c_str()), value) << key;
        }
        EXPECT_EQ(read, 15);
        // A new day: the sign-in window again, the streak one day longer.
        ASSERT_TRUE(play.waitNode("DailyWindow", 600));
        ASSERT_TRUE(play.waitWidget("btn_lingqu", 600));
        play.shot("next-day");
        EXPECT_FALSE(PlayDriver::savedBool("2024_5_11_life")) << "enough lives: no top-up";
        ASSERT_TRUE(signInAndEnterModes(play, 2));
        // The mode screen shows the saved amounts.
        ui::Widget* gold = play.widget("ms_4");
        ui::LabelAtlas* shownGold = dynamic_cast<ui::LabelAtlas*>(gold ? play.widget("number", gold) : nullptr);
        ASSERT_NE(shownGold, nullptr);
        EXPECT_EQ(std::string(shownGold->getStringValue()), std::to_string(PlayDriver::savedInt("GoldNumber")));
        play.shot("modes-after-relaunch");
        play.expectNoLoadFailures();
    });
}
