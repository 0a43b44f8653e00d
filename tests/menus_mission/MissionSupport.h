// The mission and sign-in windows over the shared menus fixture, with the clock at noon UTC (so
// game days move by whole days), the game's mission table, the windows' sprite frames, and their
// layouts with every widget they look up, placed apart so that real touches can hit them.
#ifndef TAMBER_TESTS_MENUS_MISSION_MISSIONSUPPORT_H
#define TAMBER_TESTS_MENUS_MISSION_MISSIONSUPPORT_H

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "../menus_kit/MenusSupport.h"
#include "AppDelegate.h"
#include "Mode/ModeScene.h"

namespace missiontest {

using menustest::Anim;
using menustest::W;
using namespace menustest;

/** Noon UTC of 10 March 2015, game day 69. */
const long long kNoon = 1425988800;
const int kToday = 69;

class MissionFixture : public menustest::MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
        delete clock;
        clock = new vexa::testkit::ManualClock(kNoon);
        Tamber::Tools::mNormalMissionVec.clear();
        AppDelegate::initMissions();
        g_nDailyTaskMaxCount = 1;
        g_FreeTurnCount = 0;
        srand(7);

        std::vector<std::string> frames;
        for (int i = 1; i <= 25; ++i) frames.push_back("MissionDescribe" + std::to_string(i));
        for (int i = 1; i <= 5; ++i) frames.push_back("MissionPrize" + std::to_string(i));
        for (int i = 1; i <= 9; ++i) frames.push_back("denglujiangli/day" + std::to_string(i) + ".png");
        putFrames("windows", frames, 2, 2);

        // The mission panel's children sit around its centre.
        W missionPanel = image("meiri_panel", -1, 400, 240,
                               {button("btn4", -1, 100, -100), button("closeBtn", -1, 150, 150), image("btn1", -1, -100, 100),
                                atlas("AtlasLabel_1", -150, 0), atlas("AtlasLabel_2", -90, 0),
                                bar("ProgressBar_72", 0, 0), image("btn2", -1, -60, -100), image("btn3", -1, 0, -100),
                                image("btn6", -1, -150, 150, {atlas("AtlasLabel")}), image("btn7", -1, -90, 150)});
        missionPanel.touch = 0;
        putLayout("meiri.ExportJson", {missionPanel}, {"meiri_in"});

        // Nine cards in a row, the receive button below them and the result panel laid over the
        // button, as the game's layout has it.
        W calendar = image("denglu_panel", -1, 400, 240);
        calendar.touch = 0;
        for (int d = 1; d <= 9; ++d) {
            W card = image("day" + std::to_string(d), -1, -320 + 80.0f * (d - 1), 100,
                           {image("Image_11"), image("Image_10")});
            card.touch = 0;
            calendar.children.push_back(card);
        }
        calendar.children.push_back(button("btn_lingqu", -1, 0, -150));
        W prize = image("Image_8_0", -1, 20, 20);
        prize.touch = 0;
        W result = panel("Panel_106", 380, 70, {prize});
        result.width = 40;
        result.height = 40;
        result.touch = 1;
        putLayout("denglujiangli.ExportJson", {calendar, result},
                  {"denglujiangli_in", Anim("gongxihuode_in", 5), "gongxihuode_test"});
    }
    void TearDown() override {
        Tamber::Tools::mNormalMissionVec.clear();
        Tamber::Tools::mLevelInfoVec.clear();
        g_nDailyTaskMaxCount = 1;
        g_FreeTurnCount = 0;
        MenusTest::TearDown();
    }

    /** A running screen layer with no layout: the host of windows tested on their own. */
    vexa::VXLayer* runHost() { return runHostScene(); }
    /** A running mode scene (tutorial done) whose layout holds the wealth header only. */
    Tamber::ModeScene* runModeScene() {
        prefs()->setBoolForKey("Teacher", true);
        putLayout("moshi.ExportJson", {image("ms_3", -1, 100, 450, {atlas("number")}),
                                       image("ms_4", -1, 300, 450, {atlas("number")}),
                                       image("ms_5", -1, 500, 450, {atlas("number")})});
        return runLayer<Tamber::ModeScene>(Tamber::ModeScene::createScene());
    }
    /** Moves the game's day by whole days (the time of day stays noon). */
    void advanceDays(int days) { clock->advance(86400.0 * days); }
};

}  // namespace missiontest

#endif  // TAMBER_TESTS_MENUS_MISSION_MISSIONSUPPORT_H
