// Menu scenes over a headless director stepped one 1/60 s frame at a time, with layout files
// written by the tests: every widget the scenes look up by name, and for each named UI animation a
// marker widget that the animation moves to (1, 1), so a test can tell which animations played.
#ifndef TAMBER_TESTS_MENUS_FRONT_FRONTSUPPORT_H
#define TAMBER_TESTS_MENUS_FRONT_FRONTSUPPORT_H

#include <string>
#include <vector>

#include "../game_run/RunSupport.h"
#include "Public/AdBridge.h"
#include "Public/GlobalValues.h"
#include "Public/Tools.h"
#include "VXFileBytes.h"
#include "VexaExtensions.h"
#include "vexa.h"

namespace fronttest {

/** A widget of a layout file: class, name, children, position. */
struct W {
    std::string cls;
    std::string name;
    std::vector<W> children;
    float x = 0;
    float y = 0;
};

/** A named UI animation and its length in frames of 0.1 s. */
struct Anim {
    std::string name;
    int frames = 0;
};

inline std::string number(float v) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", v);
    return text;
}

inline std::string widgetText(const W& w, int* actionTag) {
    std::string text = "{\"classname\":\"" + w.cls + "\",\"options\":{\"name\":\"" + w.name +
                       "\",\"width\":20,\"height\":20,\"x\":" + number(w.x) + ",\"y\":" + number(w.y) +
                       ",\"actiontag\":" + std::to_string((*actionTag)++) + ",\"touchAble\":false";
    if (w.cls == "LabelAtlas") {
        text += ",\"charMapFileData\":{\"path\":\"digits.png\",\"resourceType\":0},\"itemWidth\":4,"
                "\"itemHeight\":8,\"startCharMap\":\"0\",\"stringValue\":\"\"";
    }
    text += "}";
    if (!w.children.empty()) {
        text += ",\"children\":[";
        for (size_t i = 0; i < w.children.size(); ++i) {
            if (i) text += ",";
            text += widgetText(w.children[i], actionTag);
        }
        text += "]";
    }
    return text + "}";
}

/** A layout file holding `widgets` under a root panel, and one marker panel ("mark_" + name) per
 *  animation, which that animation moves to (1, 1) on its first frame and keeps there for its
 *  length. */
inline std::string layoutFile(const std::vector<W>& widgets, const std::vector<Anim>& animations) {
    int tag = 1;
    W root{"Panel", "root", widgets};
    for (const Anim& a : animations) root.children.push_back({"Panel", "mark_" + a.name, {}});
    std::string tree = widgetText(root, &tag);
    int markerTag = tag - static_cast<int>(animations.size());
    std::string list;
    for (size_t i = 0; i < animations.size(); ++i) {
        if (i) list += ",";
        std::string frames = "{\"frameid\":0,\"tweenType\":0,\"positionx\":1,\"positiony\":1}";
        if (animations[i].frames > 0)
            frames += ",{\"frameid\":" + std::to_string(animations[i].frames) +
                      ",\"tweenType\":0,\"positionx\":1,\"positiony\":1}";
        list += "{\"name\":\"" + animations[i].name + "\",\"unittime\":0.1,\"loop\":false,\"actionnodelist\":[{\"ActionTag\":" +
                std::to_string(markerTag + static_cast<int>(i)) + ",\"actionframelist\":[" + frames + "]}]}";
    }
    return "{\"version\":\"1.6.0.0\",\"designWidth\":800,\"designHeight\":480,\"widgetTree\":" + tree +
           ",\"animation\":{\"actionlist\":[" + list + "]}}";
}

/** The wealth header's widgets under the names of the mode and lottery layouts. */
inline std::vector<W> headerWidgets() {
    return {{"ImageView", "ms_3", {{"LabelAtlas", "number", {}}, {"Button", "ms_btn", {}}}},
            {"ImageView", "ms_4", {{"LabelAtlas", "number", {}}, {"Button", "ms_btn", {}}}},
            {"ImageView", "ms_5", {{"LabelAtlas", "number", {}}}},
            {"Button", "ms_1", {}},
            {"Button", "ms_2", {}},
            {"LabelAtlas", "AtlasLabel_7", {}}};
}

class FrontTest : public runtest::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        resetMenuState();
        put("Interface/digits.png", vexa::testkit::encodePng(40, 8, vexa::testkit::rgbaPixels(320, 255, 255, 255)));
    }
    void TearDown() override {
        view->cancelAllTouches();
        director()->end();
        director()->mainLoop();
        // Layouts register their animations by file name; drop them with their widgets.
        for (const char* file : {"fengmian.ExportJson", "moshi.ExportJson", "Lottery.ExportJson"})
            vexa::extension::ActionManager::shareManager()->initWithDictionary(file, rapidjson::Value(), nullptr);
        resetMenuState();
        RunTest::TearDown();
    }

    static void resetMenuState() {
        using Tamber::Tools;
        Tools::mSceneTagVec.clear();
        Tools::mLevelInfoVec.clear();
        for (int n = 1; n <= 51; ++n) Tools::mLevelInfoVec.push_back(Structure::LevelInfo(n, n == 1, 0, 4, 0));
        Tools::mActivitiesType.clear();
        Tools::priceNumber.clear();
        Tools::musicRecordName = "nothing";
        VX_SAFE_RELEASE_NULL(Tools::mPayFunSucceed);
        VX_SAFE_RELEASE_NULL(Tools::mPayFunFailed);
        Tools::g_bShowCarnival = true;
        g_bReceiveCarnival = true;
        mShowExit = false;
        nCalc = 0;
        mLifeTime = 180;
        mCurLifeTime = 180;
        g_OnLineTime = 0;
        g_eGameSelectedMode = 2;
        freeGoldLabel = nullptr;
        releaseAdCallbacks();
    }

    /** Runs `scene` as the director's first scene and draws the frame that enters it. */
    void run(vexa::VXScene* scene) {
        director()->runWithScene(scene);
        frame();
    }
    /** Frames for `seconds` of the manual clock. */
    void seconds(float s) { frame(static_cast<int>(s * 60.0f + 0.5f)); }

    /** The first child of the running scene as T (the scene's layer), or null. */
    template <class T>
    static T* runningLayer() {
        vexa::VXScene* scene = director()->getRunningScene();
        if (!scene || scene->getChildrenCount() == 0) return nullptr;
        return dynamic_cast<T*>(static_cast<vexa::VXObject*>(scene->getChildren()->objectAtIndex(0)));
    }
    static void setStack(const std::vector<int>& screens) {
        Tamber::Tools::mSceneTagVec.clear();
        for (int s : screens) Tamber::Tools::mSceneTagVec.push_back(static_cast<Enumerate::ScreenIndex>(s));
    }
    static std::vector<int> stack() {
        return std::vector<int>(Tamber::Tools::mSceneTagVec.begin(), Tamber::Tools::mSceneTagVec.end());
    }

    /** The marker of a named animation was moved by it. */
    static bool played(vexa::ui::TouchGroup* group, const std::string& animation) {
        vexa::ui::Widget* mark = group ? group->getWidgetByName(("mark_" + animation).c_str()) : nullptr;
        return mark && mark->getPositionX() == 1.0f && mark->getPositionY() == 1.0f;
    }
    static std::string atlasText(vexa::ui::Widget* w) {
        auto* atlas = dynamic_cast<vexa::ui::LabelAtlas*>(w);
        return atlas ? atlas->getStringValue() : std::string("<missing>");
    }
    static std::string labelText(vexa::ui::Widget* w) {
        auto* label = dynamic_cast<vexa::ui::Label*>(w);
        return label ? label->getStringValue() : std::string("<missing>");
    }
    static int savedInt(const char* key) { return prefs()->getIntegerForKey(key, 0); }

    // One finger, in design coordinates (y up).
    void tap(float x, float y) {
        int ids[] = {1};
        float xs[] = {x}, ys[] = {480 - y};
        view->handleTouchesBegin(1, ids, xs, ys);
        view->handleTouchesEnd(1, ids, xs, ys);
    }
};

}  // namespace fronttest

#endif  // TAMBER_TESTS_MENUS_FRONT_FRONTSUPPORT_H
