// The run's world objects, HUD and windows over a real run scene (the run core's fixture), with
// layout files written by the tests: every widget the code looks up by name, and for each named
// UI animation a marker widget that the animation moves to (1, 1), so a test can tell which
// animations were played.
#ifndef TAMBER_TESTS_GAME_SIDE_SIDESUPPORT_H
#define TAMBER_TESTS_GAME_SIDE_SIDESUPPORT_H

#include <string>
#include <vector>

#include "../game_run/RunSupport.h"
#include "../menus_kit/LayoutFiles.h"
#include "Game/GameUILayer.h"
#include "Game/Gift.h"
#include "Public/Tools.h"
#include "VXFileBytes.h"
#include "VexaExtensions.h"
#include "vexa.h"

namespace sidetest {

/** A widget of a layout file: class, name, children. */
struct W {
    std::string cls;
    std::string name;
    std::vector<W> children;
};

inline std::string widgetOptions(const W& w, int actionTag) {
    std::string text = "\"name\":\"" + w.name + "\",\"width\":20,\"height\":20,\"actiontag\":" +
                       std::to_string(actionTag) + ",\"touchAble\":true";
    // Bars and digit labels show values only once they have their images (see putLayout).
    if (w.cls == "LoadingBar") text += ",\"textureData\":{\"path\":\"bar.png\",\"resourceType\":0}";
    if (w.cls == "LabelAtlas") text += "," + menustest::digitAtlasOptions();
    return text;
}

/** A layout file holding `widgets` under a root panel, and one marker panel ("mark_" + name)
 *  per animation, which that animation moves to (1, 1) on its first frame. */
inline std::string layoutFile(const std::vector<W>& widgets, const std::vector<std::string>& animations) {
    W root{"Panel", "root", widgets};
    for (const std::string& a : animations) root.children.push_back({"Panel", "mark_" + a, {}});
    return menustest::layoutJsonOf(root, menustest::anims(animations), widgetOptions);
}

/** The HUD's layout with all its widgets and animations. */
inline std::string missionModeLayout() {
    std::vector<std::string> anims = {"NormalMode", "NormalMode_left", "AttackMode", "AttackMode_left", "Pro1",
                                      "Pro2",       "Pro3",            "pk0",        "pk1",             "pk2",
                                      "pk3",        "pk4",             "pk5",        "Task0",           "Task1",
                                      "Task2",      "Task3",           "Task4",      "pkfailed"};
    auto bar = [](int n, bool rate) {
        W b{"Panel", "ProgressBar" + std::to_string(n), {{"LoadingBar", "Pro", {}}}};
        if (rate) b.children.push_back({"LabelAtlas", "Rate", {}});
        return b;
    };
    return layoutFile({{"Button", "Jump", {}},
                       {"Button", "Attack", {}},
                       {"Button", "Slide", {}},
                       {"Button", "Pause", {}},
                       {"LabelAtlas", "distance", {}},
                       {"LabelAtlas", "show", {}},
                       {"Panel", "goal_panel", {{"LabelAtlas", "target", {}}}},
                       bar(1, true),
                       bar(2, true),
                       bar(3, false),
                       {"Panel", "world", {{"LabelAtlas", "pkpoints", {}}}}},
                      anims);
}

class SideTest : public runtest::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        put("map/road1/mapPass0.tmx", runtest::flatSegment());
        putSegments(runtest::flatSegment(), runtest::flatSegment());
    }
    void TearDown() override {
        // Layouts register their animations by file name: drop them, so that no later test finds them.
        for (const char* file : {"MissionMode.ExportJson", "fuhuo.ExportJson", "ZorvGift.ExportJson",
                                 "PassGift.ExportJson", "win.ExportJson", "pk_win_lost.ExportJson",
                                 "pk_Matchingend.ExportJson", "guoguanrenwu_2.ExportJson"}) {
            vexa::extension::ActionManager::shareManager()->initWithDictionary(file, rapidjson::Value(), nullptr);
        }
        isChangeIntoGold = false;
        isNormalModel = false;
        g_eTaskMode = 4;
        g_nTaskNum = 0;
        RunTest::TearDown();
    }

    static GameUILayer* hud() { return GameScene::shareUILayer(); }

    /** Writes a layout file and the bar and digit images in its folder. */
    void putLayout(const std::string& path, const std::string& text) {
        put(path, text);
        const std::string folder = path.substr(0, path.rfind('/') + 1);
        put(folder + "bar.png", vexa::testkit::encodePng(20, 4, vexa::testkit::rgbaPixels(80, 0, 255, 0)));
        put(folder + "digits.png", vexa::testkit::encodePng(40, 8, vexa::testkit::rgbaPixels(320, 255, 255, 255)));
    }
    static int savedInt(const char* key) { return prefs()->getIntegerForKey(key, 0); }

    /** The marker of a named animation was moved by it. */
    static bool played(vexa::ui::TouchGroup* group, const std::string& animation) {
        return menustest::playedIn(group, animation);
    }
    static std::string atlasText(vexa::ui::Widget* w) {
        return w ? static_cast<vexa::ui::LabelAtlas*>(w)->getStringValue() : std::string("<missing>");
    }

    /** Children of `node` that are gifts of `kind`. */
    static int giftsOf(vexa::VXNode* node, int kind) {
        int n = 0;
        vexa::VXArray* children = node ? node->getChildren() : nullptr;
        for (unsigned int i = 0; children && i < children->count(); ++i) {
            Gift* g = dynamic_cast<Gift*>(static_cast<vexa::VXObject*>(children->objectAtIndex(i)));
            if (g && g->getKind() == kind) ++n;
        }
        return n;
    }
};

}  // namespace sidetest

#endif  // TAMBER_TESTS_GAME_SIDE_SIDESUPPORT_H
