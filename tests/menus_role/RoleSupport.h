// The characters screen over a headless director: a fresh preferences store, the character keys
// of a first run, sprite frames of known colours and sizes in a sheet written at run time, and
// the screen's layout file with every widget it looks up and a marker per UI animation.
#ifndef TAMBER_TESTS_MENUS_ROLE_ROLESUPPORT_H
#define TAMBER_TESTS_MENUS_ROLE_ROLESUPPORT_H

#include <cstdio>
#include <string>
#include <vector>

#include "../game_side/SideSupport.h"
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

using sidetest::W;

/** A frame of the test sheet: name, size, colour 0xRRGGBBAA. */
struct FrameSpec {
    std::string name;
    int w, h;
    uint32_t colour;
};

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

inline std::string roleLayout() {
    std::vector<W> info;
    for (int k = 1; k <= 5; ++k) info.push_back({"LoadingBar", "Progress" + std::to_string(k), {}});
    for (int k = 1; k <= 7; ++k) {
        info.push_back({"LabelAtlas", "pointL" + std::to_string(k), {}});
        info.push_back({"LabelAtlas", "pointR" + std::to_string(k), {}});
    }
    info.push_back({"Button", "upgradeButton", {{"ImageView", "Image_100", {}}, {"LabelAtlas", "AtlasLabel_85", {}}}});
    info.push_back({"Button", "unLockBtn", {{"Label", "unLockPrice", {}}}});
    info.push_back({"Button", "btn_chuji", {}});
    info.push_back({"ImageView", "btn_15", {}});
    auto header = [](const std::string& name, bool shop) {
        W image{"ImageView", name, {{"LabelAtlas", "number", {}}}};
        if (shop) image.children.push_back({"Button", "ms_btn", {}});
        return image;
    };
    return sidetest::layoutFile({header("ms_3", true),
                                 header("ms_4", true),
                                 header("ms_5", false),
                                 {"Button", "ms_1", {}},
                                 {"Button", "ms_2", {}},
                                 {"LabelAtlas", "AtlasLabel_7", {}},
                                 {"ImageView", "btn_13", {}},
                                 {"ImageView", "btn_14", {}},
                                 {"Panel", "Panel_12", {{"ImageView", "Image_null", {}}}},
                                 {"ImageView", "InfoPanel", info}},
                                {"role_up_in", "role_up_test", "gongxihuode_in", "gongxihuode_test"});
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

    /** Writes one sheet holding the frames (side by side in a row) and loads it. */
    void putFrameSheet(const std::vector<FrameSpec>& frames, const std::string& sheet = "rolesheet") {
        int width = 0, height = 1;
        for (const FrameSpec& f : frames) {
            width += f.w;
            if (f.h > height) height = f.h;
        }
        std::string dict;
        int x = 0;
        std::vector<std::pair<int, uint32_t>> columns;
        for (const FrameSpec& f : frames) {
            char rect[96];
            std::snprintf(rect, sizeof rect, "{{%d,0},{%d,%d}}", x, f.w, f.h);
            char size[48];
            std::snprintf(size, sizeof size, "{%d,%d}", f.w, f.h);
            dict += "<key>" + f.name + "</key><dict><key>frame</key><string>" + rect +
                    "</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                    "<key>sourceSize</key><string>" +
                    size + "</string></dict>";
            x += f.w;
            columns.push_back({x, f.colour});
        }
        put(sheet + ".png", vexa::testkit::encodePngOf(width, height, [&](int px, int) {
                for (const auto& c : columns) {
                    if (px < c.first) return c.second;
                }
                return 0u;
            }));
        put(sheet + ".plist",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" + dict +
                "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>");
        vexa::VXSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile((sheet + ".plist").c_str());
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
        putFrameSheet(frames);
        // Level figures '/' to '9' in 11 × 21 cells; the name box's shine mask; the floor disc.
        put("roleNumber.png", vexa::testkit::encodePng(121, 21, vexa::testkit::rgbaPixels(121 * 21, 200, 200, 200)));
        put("boxmask.png", vexa::testkit::encodePng(30, 10, vexa::testkit::rgbaPixels(300, 255, 255, 255)));
        put("zhen.png", vexa::testkit::encodePng(10, 10, vexa::testkit::rgbaPixels(100, 16, 16, 16)));
    }

    void putScreenLayout() { putLayoutText("Interface/renwushengji.ExportJson", roleLayout()); }
    void putLayoutText(const std::string& path, const std::string& text) {
        put(path, text);
        const std::string folder = path.substr(0, path.rfind('/') + 1);
        put(folder + "bar.png", vexa::testkit::encodePng(20, 4, vexa::testkit::rgbaPixels(80, 0, 255, 0)));
        put(folder + "digits.png", vexa::testkit::encodePng(40, 8, vexa::testkit::rgbaPixels(320, 255, 255, 255)));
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
    static std::string atlas(Tamber::RoleScene* s, const char* name) {
        auto* label = dynamic_cast<vexa::ui::LabelAtlas*>(widget(s, name));
        return label ? label->getStringValue() : std::string("<missing>");
    }
    static bool played(Tamber::RoleScene* s, const std::string& animation) {
        vexa::ui::Widget* mark = widget(s, ("mark_" + animation).c_str());
        return mark && mark->getPositionX() == 1.0f && mark->getPositionY() == 1.0f;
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
    // One finger, in design coordinates (y up).
    void down(float x, float y) {
        int ids[] = {1};
        float xs[] = {x}, ys[] = {480 - y};
        view->handleTouchesBegin(1, ids, xs, ys);
    }
    void up(float x, float y) {
        int ids[] = {1};
        float xs[] = {x}, ys[] = {480 - y};
        view->handleTouchesEnd(1, ids, xs, ys);
    }
};

}  // namespace roletest

#endif  // TAMBER_TESTS_MENUS_ROLE_ROLESUPPORT_H
