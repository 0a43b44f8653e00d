// The characters screen over a headless director: a fresh preferences store, the character keys
// of a first run, sprite frames of known colours and sizes in a sheet written at run time, and
// the screen's layout file with every widget it looks up and a marker per UI animation.
#ifndef TAMBER_TESTS_MENUS_ROLE_ROLESUPPORT_H
#define TAMBER_TESTS_MENUS_ROLE_ROLESUPPORT_H

#include <cstdio>
#include <string>
#include <vector>

#include "../menus_kit/MenusSupport.h"
#include "Public/GlobalValues.h"
#include "Public/Tools.h"
#include "Role/Role.h"
#include "Role/RoleIcon.h"
#include "Role/RoleScene.h"
#include "VXPixels.h"
#include "VexaExtensions.h"
#include "vexa.h"

namespace roletest {


/** A frame of the test sheet: name, size, colour 0xRRGGBBAA. */
using FrameSpec = menustest::SheetFrame;

// First-run values of the five characters.
const int kFirstAttributes[5][6] = {
    {50, 30, 50, 10, 20, 0}, {50, 35, 50, 10, 60, 3}, {55, 30, 50, 10, 55, 3},
    {50, 40, 50, 10, 50, 3}, {50, 30, 55, 15, 50, 3},
};
const int kFirstGrowths[5][5] = {
    {2, 2, 2, 2, 2}, {2, 2, 3, 2, 1}, {2, 3, 1, 2, 2}, {3, 2, 2, 1, 2}, {2, 1, 2, 3, 2},
};
const int kFirstMaxLevels[5] = {40, 50, 50, 60, 60};
const int kFirstUpgradeIndex[5] = {4, 5, 1, 2, 3};

// Colours of the characters' pictures on screen.
const uint32_t kRoleColours[5] = {0xff0000ff, 0x00ff00ff, 0x0000ffff, 0xffff00ff, 0x00ffffff};

/** The screen's layout: the header along the top, the arrows beside the carousel, the
 *  information panel on the right, the new-character panel over everything (touch on). */
inline std::string roleLayout() {
    using namespace menustest;
    std::vector<menustest::W> info;
    for (int k = 1; k <= 5; ++k) info.push_back(bar("Progress" + std::to_string(k), 40, 280 - 20 * k));
    for (int k = 1; k <= 7; ++k) {
        info.push_back(atlas("pointL" + std::to_string(k), 200, 280 - 20 * k));
        info.push_back(atlas("pointR" + std::to_string(k), 240, 280 - 20 * k));
    }
    info.push_back(button("upgradeButton", -1, 50, 40, {image("Image_100", -1, 5, 5), atlas("AtlasLabel_85", 15, 5)}));
    info.push_back(button("unLockBtn", -1, 150, 40, {label("unLockPrice", 5, 5)}));
    info.push_back(button("btn_chuji", -1, 250, 40));
    info.push_back(image("btn_15", -1, 250, 120));
    menustest::W panelImage = image("InfoPanel", -1, 600, 240, info);
    panelImage.width = 300;
    panelImage.height = 300;
    menustest::W newRole = panel("Panel_12", 0, 0, {image("Image_null", -1, 400, 240)});
    newRole.width = 800;
    newRole.height = 480;
    newRole.touch = 1;
    auto header = [](const std::string& name, float x, bool shop) {
        std::vector<menustest::W> children = {atlas("number", 5, 5)};
        if (shop) children.push_back(button("ms_btn", -1, 15, 10));
        return image(name, -1, x, 455, children);
    };
    return layoutJson({header("ms_3", 450, true), header("ms_4", 530, true), header("ms_5", 610, false),
                       button("ms_1", -1, 770, 455), button("ms_2", -1, 700, 455), atlas("AtlasLabel_7", 400, 455),
                       image("btn_13", -1, 380, 200), image("btn_14", -1, 25, 200), panelImage, newRole},
                      {"role_up_in", "role_up_test", menustest::Anim("gongxihuode_in", 3), "gongxihuode_test"});
}

class RoleTest : public menustest::MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        trackLayout("renwushengji.ExportJson");
        trackLayout("set.ExportJson");
    }
    void TearDown() override {
        MenusTest::TearDown();
        SelectPerson = 1;
    }

    static std::string key(const char* format, int a) {
        char text[48];
        std::snprintf(text, sizeof text, format, a);
        return text;
    }
    static std::string key(const char* format, int a, int b) {
        char text[48];
        std::snprintf(text, sizeof text, format, a, b);
        return text;
    }
    static int savedInt(const std::string& k) { return prefs()->getIntegerForKey(k.c_str(), 0); }
    static bool savedBool(const std::string& k) { return prefs()->getBoolForKey(k.c_str(), false); }
    static void setInt(const std::string& k, int v) { prefs()->setIntegerForKey(k.c_str(), v); }

    /** The character keys as a first run writes them; the tutorial finished. */
    static void firstRunCharacters() {
        for (int c = 1; c <= 5; ++c) {
            prefs()->setBoolForKey(key("BuyPerson_%d", c).c_str(), c == 1);
            setInt(key("PetLevel_%d", c), 1);
            setInt(key("PetMaxLevel_%d", c), kFirstMaxLevels[c - 1]);
            setInt(key("Pet%dUpgradeIndex", c), kFirstUpgradeIndex[c - 1]);
            for (int a = 1; a <= 6; ++a) {
                setInt(key("Pet%d_Attribute_%d", c, a), kFirstAttributes[c - 1][a - 1]);
                setInt(key("Pet%d_BaseAttribute_%d", c, a), kFirstAttributes[c - 1][a - 1]);
            }
            for (int g = 1; g <= 5; ++g) setInt(key("Pet%d_Growth_%d", c, g), kFirstGrowths[c - 1][g - 1]);
            setInt(key("AppearCount%d", c), 0);
        }
        setInt("TotalAppearCount", 0);
        setInt("roleIndex", 1);
        prefs()->setBoolForKey("Teacher", true);
    }

    /** The frames the screen names, with sizes that tell them apart. */
    void putScreenFrames() {
        std::vector<FrameSpec> frames;
        for (int s = 1; s <= 5; ++s) {
            frames.push_back({key("role%d", s), 40, 60, kRoleColours[s - 1]});
            frames.push_back({key("roleIcon%d", s), 10 + s, 10, 0x808080ff});
            frames.push_back({key("personName_%d", s), 20 + s, 8, 0x404040ff});
            frames.push_back({key("showRole%d", s), 30 + s, 8, 0x404040ff});
        }
        for (int q = 1; q <= 3; ++q) frames.push_back({key("quality%d", q), 4 + q, 4, 0x404040ff});
        for (int k = 0; k <= 9; ++k) {
            frames.push_back({key("skill%d", k), 5, 5 + k, 0x404040ff});
            frames.push_back({key("skill%d0", k), 6, 5 + k, 0x404040ff});
        }
        for (const char* name : {"nameBox", "personLevel", "mask", "fightIcon"}) frames.push_back({name, 12, 8, 0x202020ff});
        frames.push_back({"goldIcon", 6, 6, 0x202020ff});
        frames.push_back({"diamondIcon", 9, 9, 0x202020ff});
        frames.push_back({"unLock1", 12, 12, 0x202020ff});
        frames.push_back({"role_up/unLock.png", 14, 14, 0x202020ff});
        putFrameSheet("rolesheet", frames);
        // Level figures '/' to '9' in 11 × 21 cells; the name box's shine mask; the floor disc.
        put("roleNumber.png", vexa::testkit::encodePng(121, 21, vexa::testkit::rgbaPixels(121 * 21, 200, 200, 200)));
        put("boxmask.png", vexa::testkit::encodePng(30, 10, vexa::testkit::rgbaPixels(300, 255, 255, 255)));
        put("zhen.png", vexa::testkit::encodePng(10, 10, vexa::testkit::rgbaPixels(100, 16, 16, 16)));
    }

    void putScreenLayout() {
        putLayout("renwushengji.ExportJson", {});  // the images the layout's widgets use
        put("Interface/renwushengji.ExportJson", roleLayout());
    }

    /** Frames, layout and first-run characters; the screen built, run and entered. The entry
     *  animation ends on a later frame. */
    Tamber::RoleScene* openScreen(bool withResources = true) {
        if (withResources) {
            putScreenFrames();
            putScreenLayout();
        }
        vexa::VXScene* scene = Tamber::RoleScene::createScene();
        Tamber::RoleScene* layer = static_cast<Tamber::RoleScene*>(scene->getChildren()->objectAtIndex(0));
        if (director()->getRunningScene())
            director()->replaceScene(scene);
        else
            director()->runWithScene(scene);
        frame();
        return layer;
    }

    static std::vector<int> roleStyles(Tamber::RoleScene* s) {
        std::vector<int> styles;
        vexa::VXArray* a = s->getRoleArray();
        for (unsigned i = 0; i < a->count(); ++i)
            styles.push_back(static_cast<Tamber::Role*>(a->objectAtIndex(i))->getPersonStyle());
        return styles;
    }
    static std::vector<int> iconStyles(Tamber::RoleScene* s) {
        std::vector<int> styles;
        vexa::VXArray* a = s->getRoleIconArray();
        for (unsigned i = 0; i < a->count(); ++i)
            styles.push_back(static_cast<Tamber::RoleIcon*>(a->objectAtIndex(i))->getCurStyle());
        return styles;
    }
    using MenusTest::played;
    using MenusTest::widget;
    static vexa::ui::Widget* widget(Tamber::RoleScene* s, const char* name) {
        return s->getTouchGroup()->getWidgetByName(name);
    }
    static std::string atlas(Tamber::RoleScene* s, const char* name) { return atlasText(widget(s, name)); }
    static bool played(Tamber::RoleScene* s, const std::string& animation) {
        return menustest::playedIn(s->getTouchGroup(), animation);
    }
    /** A finished tap on a widget, as its listener sees it. */
    static void tapWidget(Tamber::RoleScene* s, const char* name, bool image = false) {
        vexa::ui::Widget* w = widget(s, name);
        ASSERT_NE(w, nullptr) << name;
        if (image)
            s->imageTouchCallBack(w, vexa::ui::TOUCH_EVENT_ENDED);
        else
            s->buttonTouchCallBack(w, vexa::ui::TOUCH_EVENT_ENDED);
    }
};

}  // namespace roletest

#endif  // TAMBER_TESTS_MENUS_ROLE_ROLESUPPORT_H
