// The level map and ready screens over the menus' shared fixture (headless director, manual
// clock, globals reset), with layout files written by the tests (every widget the screens look
// up, placed apart so real taps reach them, and a marker panel per UI animation that the
// animation moves to (1, 1)), one sprite sheet of distinctly coloured frames for every frame
// the screens show, and the effect skeleton registered in memory.
#ifndef TAMBER_TESTS_MENUS_LEVEL_LEVELSUPPORT_H
#define TAMBER_TESTS_MENUS_LEVEL_LEVELSUPPORT_H

#include <string>
#include <vector>

#include "../menus_kit/MenusSupport.h"
#include "Game/StartGame.h"
#include "Public/AdBridge.h"
#include "Public/GlobalValues.h"
#include "Public/Tools.h"
#include "VXFileBytes.h"
#include "VXPixels.h"
#include "VexaExtensions.h"
#include "vexa.h"

namespace leveltest {

using namespace vexa;
using namespace vexa::ui;

/** A widget of a layout file: class, name, extra options (JSON members), children. */
struct W {
    std::string cls;
    std::string name;
    std::string opts;
    std::vector<W> children;
};

inline std::string widgetOptions(const W& w, int actionTag) {
    std::string text = "\"name\":\"" + w.name + "\",\"actiontag\":" + std::to_string(actionTag);
    // Touch stays off unless the screen switches it on, as the screens do for what they use.
    if (w.opts.find("touchAble") == std::string::npos) text += ",\"touchAble\":false";
    if (w.opts.find("\"width\"") == std::string::npos) text += ",\"width\":20,\"height\":20";
    // Laid-out size, also for buttons and images without pictures, so they can be hit.
    if (w.opts.find("ignoreSize") == std::string::npos) text += ",\"ignoreSize\":false";
    // Containers draw no colour of their own, so pixel tests see what lies under them.
    if ((w.cls == "Panel" || w.cls == "ScrollView") && w.opts.find("colorType") == std::string::npos)
        text += ",\"colorType\":0";
    if (w.cls == "LabelAtlas") {
        text += ",\"charMapFileData\":{\"path\":\"digits.png\",\"resourceType\":0},\"itemWidth\":4,"
                "\"itemHeight\":8,\"startCharMap\":\"0\"";
        if (w.opts.find("stringValue") == std::string::npos) text += ",\"stringValue\":\"\"";
    }
    if (!w.opts.empty()) text += "," + w.opts;
    return text;
}

/** A layout file holding `widgets` under an 800 × 480 root panel, and one marker panel
 *  ("mark_" + name) per animation, which that animation moves to (1, 1) on its only frame. */
inline std::string layoutFile(const std::vector<W>& widgets, const std::vector<std::string>& animations) {
    W root{"Panel", "root", "\"width\":800,\"height\":480", widgets};
    for (const std::string& a : animations) root.children.push_back({"Panel", "mark_" + a, "", {}});
    return menustest::layoutJsonOf(root, menustest::anims(animations), widgetOptions);
}

inline std::string at(float x, float y) {
    return "\"x\":" + std::to_string(x) + ",\"y\":" + std::to_string(y);
}

/** The header: three amount images with "number" and "ms_btn", back, settings, countdown. */
inline std::vector<W> headerWidgets() {
    auto amount = [](const char* name, float x) {
        return W{"ImageView", name, at(x, 460), {{"LabelAtlas", "number", "", {}}, {"Button", "ms_btn", at(30, 10), {}}}};
    };
    return {amount("ms_3_0", 100), amount("ms_4_0", 200), amount("ms_5_0", 300), {"Button", "ms_1_0", at(30, 460), {}},
            {"Button", "ms_2_0", at(770, 460), {}}, {"LabelAtlas", "AtlasLabel_7", at(400, 440), {}}};
}

/** One colour per frame of the sheet, 20 × 20 points each, in a row. */
struct FrameColour {
    const char* name;
    uint32_t rgba;
};
inline const std::vector<FrameColour>& sheetFrames() {
    static const std::vector<FrameColour> frames = {
        {"xuanguan/levelBox.png", 0xff0000ff}, {"levelLock", 0x0000ffff}, {"xuanguan/star.png", 0xffff00ff},
        {"grayStar", 0x808080ff},              {"lifeIcon", 0x00ff00ff},  {"role1", 0x100000ff},
        {"role2", 0x200000ff},                 {"role3", 0x300000ff},     {"role4", 0x400000ff},
        {"role5", 0x500000ff},                 {"propsName_1", 0x000010ff}, {"propsName_2", 0x000020ff},
        {"propsName_3", 0x000030ff},           {"propsName_4", 0x000040ff}};
    return frames;
}

class MenuTest : public menustest::MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        Tamber::Tools::mSceneTagVec.assign({Enumerate::kScreenLoading, Enumerate::kScreenCover, Enumerate::kScreenMode});
        put("digits.png", testkit::encodePng(40, 8, testkit::rgbaPixels(320, 255, 255, 255)));
        put("Interface/digits.png", testkit::encodePng(40, 8, testkit::rgbaPixels(320, 255, 255, 255)));
        writeSheet();
        SelectPerson = 1;
        prefs()->setBoolForKey("Teacher", true);  // most tests do without the tutorial veil
    }
    void TearDown() override {
        releaseAdCallbacks();
        // Layouts register their animations by file name; drop them with their widgets.
        for (const char* file : {"xuanguan.ExportJson", "zhanqianbuji.ExportJson"}) trackLayout(file);
        extension::VXArmatureDataManager::sharedArmatureDataManager()->removeArmatureData("goumaidaojutexiao");
        extension::VXArmatureDataManager::sharedArmatureDataManager()->removeAnimationData("goumaidaojutexiao");
        MenusTest::TearDown();
        Tamber::Tools::mLevelInfoVec.clear();
    }

    /** The sprite sheet of every frame the screens show, loaded into the frame cache. */
    void writeSheet() {
        std::vector<menustest::SheetFrame> frames;
        for (const FrameColour& f : sheetFrames()) frames.push_back({f.name, 20, 20, f.rgba});
        putFrameSheet("menus", frames);
    }

    /** The effect skeleton with its two movements, registered without a file. */
    static void registerEffectSkeleton() {
        using namespace vexa::extension;
        VXArmatureData* armature = VXArmatureData::create();
        armature->name = "goumaidaojutexiao";
        VXAnimationData* animation = VXAnimationData::create();
        animation->name = "goumaidaojutexiao";
        for (const char* name : {"goumaidaoju", "kaishiyouxi"}) {
            VXMovementData* movement = new VXMovementData();
            movement->name = name;
            movement->duration = 10;
            movement->loop = false;
            animation->addMovement(movement);
            movement->release();
        }
        VXArmatureDataManager* manager = VXArmatureDataManager::sharedArmatureDataManager();
        manager->addArmatureData("goumaidaojutexiao", armature);
        manager->addAnimationData("goumaidaojutexiao", animation);
    }

    /** Runs `scene` as the first scene and steps until its entry animation has ended. */
    void show(VXScene* scene, int frames = 10) {
        ASSERT_NE(scene, nullptr);
        director()->runWithScene(scene);
        frame(frames);
    }
    static VXScene* running() { return director()->getRunningScene(); }
    static std::string childText(TouchGroup* group, const char* parent, const char* child) {
        Widget* p = group ? group->getWidgetByName(parent) : nullptr;
        return atlasText(p ? p->getChildByName(child) : nullptr);
    }

    /** A finished touch handed to a screen's handler as the widget would. */
    template <class Scene>
    static void press(Scene* scene, void (Scene::*handler)(VXObject*, TouchEventType), Widget* w) {
        ASSERT_NE(w, nullptr);
        (scene->*handler)(w, TOUCH_EVENT_ENDED);
    }

    /** A real tap on a shortcut replaces the running scene at once (no transition) by one whose
     *  screen is a T. */
    template <class T>
    void expectTapReplacesWith(Widget* shortcut) {
        VXScene* before = running();
        tap(shortcut);
        frame();
        EXPECT_NE(running(), before);
        EXPECT_EQ(dynamic_cast<VXTransitionScene*>(running()), nullptr) << "no transition";
        EXPECT_NE(runningLayer<T>(), nullptr);
    }

    /** The scene a fade in progress leads to, or the running scene. */
    static VXScene* incoming() {
        VXScene* s = running();
        if (auto* fade = dynamic_cast<VXTransitionScene*>(s)) return fade->getInScene();
        return s;
    }
    static StartGame* startedRun() {
        VXScene* s = incoming();
        VXArray* children = s ? s->getChildren() : nullptr;
        return children && children->count() ? dynamic_cast<StartGame*>(static_cast<VXObject*>(children->objectAtIndex(0)))
                                             : nullptr;
    }
};

}  // namespace leveltest

#endif  // TAMBER_TESTS_MENUS_LEVEL_LEVELSUPPORT_H
