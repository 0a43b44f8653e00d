// The mission and sign-in windows over a headless director: a fresh preferences store, a hand-
// stepped clock at noon UTC (so game days move by whole days), the game's mission table, and
// layout files written by the tests with every widget the windows look up, each placed apart so
// that real touches can hit it, plus a marker widget per UI animation that the animation moves.
#ifndef TAMBER_TESTS_MENUS_MISSION_MISSIONSUPPORT_H
#define TAMBER_TESTS_MENUS_MISSION_MISSIONSUPPORT_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "Mode/ModeScene.h"
#include "Public/GlobalValues.h"
#include "Public/Tools.h"
#include "VXBundleGLTest.h"
#include "VXDirector.h"
#include "VXFileBytes.h"
#include "VXManualClock.h"
#include "VexaExtensions.h"
#include "platform/VXEGLViewProtocol.h"
#include "support/user_default/VXUserDefault.h"
#include "vexa.h"

namespace missiontest {

class HeadlessView : public vexa::VXEGLViewProtocol {
public:
    void end() override { delete this; }
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
};

/** A widget of a layout file: class, name, position in its parent, children. */
struct W {
    std::string cls;
    std::string name;
    float x = 0;
    float y = 0;
    std::vector<W> children;
    bool touch = true;
};

inline std::string widgetText(const W& w, int* actionTag) {
    std::string text = "{\"classname\":\"" + w.cls + "\",\"options\":{\"name\":\"" + w.name +
                       "\",\"width\":40,\"height\":40,\"ignoreSize\":false,\"x\":" + std::to_string(w.x) +
                       ",\"y\":" + std::to_string(w.y) + ",\"actiontag\":" + std::to_string((*actionTag)++) +
                       ",\"touchAble\":" + (w.touch ? "true" : "false");
    if (w.cls == "LoadingBar") text += ",\"textureData\":{\"path\":\"bar.png\",\"resourceType\":0}";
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

/** A layout holding `widgets` under a touch-less root panel at the origin, and one marker panel
 *  ("mark_" + name) per animation, which that animation moves to (1, 1) on its first frame. */
inline std::string layoutFile(const std::vector<W>& widgets, const std::vector<std::string>& animations) {
    int tag = 1;
    W root{"Panel", "root", 0, 0, widgets, false};
    for (const std::string& a : animations) root.children.push_back({"Panel", "mark_" + a, 0, 0, {}, false});
    std::string tree = widgetText(root, &tag);
    int markerTag = tag - static_cast<int>(animations.size());
    std::string list;
    for (size_t i = 0; i < animations.size(); ++i) {
        if (i) list += ",";
        list += "{\"name\":\"" + animations[i] +
                "\",\"unittime\":0.1,\"loop\":false,\"actionnodelist\":[{\"ActionTag\":" +
                std::to_string(markerTag + static_cast<int>(i)) +
                ",\"actionframelist\":[{\"frameid\":0,\"tweenType\":0,\"positionx\":1,\"positiony\":1}]}]}";
    }
    return "{\"version\":\"1.6.0.0\",\"designWidth\":800,\"designHeight\":480,\"widgetTree\":" + tree +
           ",\"animation\":{\"actionlist\":[" + list + "]}}";
}

/** The mission window's layout; the panel's children sit on a 60-point grid inside it. */
inline std::string missionLayout() {
    return layoutFile({{"ImageView",
                        "meiri_panel",
                        400,
                        240,
                        {{"Button", "btn4", 100, -100, {}},
                         {"Button", "closeBtn", 150, 150, {}},
                         {"ImageView", "btn1", -100, 100, {}, false},
                         {"LabelAtlas", "AtlasLabel_1", -150, 0, {}, false},
                         {"LabelAtlas", "AtlasLabel_2", -90, 0, {}, false},
                         {"LoadingBar", "ProgressBar_72", 0, 0, {}, false},
                         {"ImageView", "btn2", -60, -100, {}, false},
                         {"ImageView", "btn3", 0, -100, {}, false},
                         {"ImageView", "btn6", -150, 150, {{"LabelAtlas", "AtlasLabel", 0, 0, {}, false}}, false},
                         {"ImageView", "btn7", -90, 150, {}, false}},
                        false}},
                      {"meiri_in"});
}

/** The sign-in window's layout: nine day cards in a row, the receive button below them and the
 *  result panel laid over the button, as the game's layout has it. */
inline std::string dailyLayout() {
    W panel{"ImageView", "denglu_panel", 400, 240, {}, false};
    for (int d = 1; d <= 9; ++d) {
        panel.children.push_back({"ImageView",
                                  "day" + std::to_string(d),
                                  -320 + 80.0f * (d - 1),
                                  100,
                                  {{"ImageView", "Image_11", 0, 0, {}, false}, {"ImageView", "Image_10", 0, 0, {}, false}},
                                  false});
    }
    panel.children.push_back({"Button", "btn_lingqu", 0, -150, {}});
    return layoutFile({panel, {"Panel", "Panel_106", 400, 90, {{"ImageView", "Image_8_0", 0, 0, {}, false}}, true}},
                      {"denglujiangli_in", "gongxihuode_in", "gongxihuode_test"});
}

/** The mode scene's header only: lives, gold and diamonds with their digit labels. */
inline std::string modeHeaderLayout() {
    auto amount = [](const char* name, float x) {
        return W{"ImageView", name, x, 450, {{"LabelAtlas", "number", 0, 0, {}, false}}, false};
    };
    return layoutFile({amount("ms_3", 100), amount("ms_4", 300), amount("ms_5", 500)}, {});
}

/** A sprite-sheet property list of 2 × 2 frames in a row. */
inline std::string sheetPlist(const std::vector<std::string>& frames) {
    std::string plist =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>";
    for (size_t i = 0; i < frames.size(); ++i) {
        plist += "<key>" + frames[i] + "</key><dict><key>frame</key><string>{{" + std::to_string(i * 2) +
                 ",0},{2,2}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                 "<key>sourceSize</key><string>{2,2}</string></dict>";
    }
    return plist + "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>";
}

/** Noon UTC of 10 March 2015, game day 69. */
const long long kNoon = 1425988800;
const int kToday = 69;

class MenusTest : public vexa::testkit::BundleGLTest {
protected:
    void SetUp() override {
        BundleGLTest::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
        vexa::VXUserDefault::purgeSharedUserDefault();
        clock = new vexa::testkit::ManualClock(kNoon);
        HeadlessView* view = new HeadlessView();
        view->setFrameSize(800, 480);
        director()->setOpenGLView(view);
        view->setDesignResolutionSize(800, 480, vexa::kResolutionExactFit);
        mView = view;
        Tamber::Tools::mNormalMissionVec.clear();
        AppDelegate::initMissions();
        Tamber::Tools::mSceneTagVec.clear();
        g_nDailyTaskMaxCount = 1;
        g_OnLineTime = 0;
        nCalc = 0;
        srand(7);

        const std::string sheet = [] {
            std::vector<std::string> names;
            for (int i = 1; i <= 25; ++i) names.push_back("MissionDescribe" + std::to_string(i));
            for (int i = 1; i <= 5; ++i) names.push_back("MissionPrize" + std::to_string(i));
            for (int i = 1; i <= 9; ++i) names.push_back("denglujiangli/day" + std::to_string(i) + ".png");
            return sheetPlist(names);
        }();
        put("frames.plist", sheet);
        put("frames.png", vexa::testkit::encodePng(80, 2, vexa::testkit::rgbaPixels(160, 200, 40, 40)));
        vexa::VXSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("frames.plist");
        putLayout("Interface/meiri.ExportJson", missionLayout());
        putLayout("Interface/denglujiangli.ExportJson", dailyLayout());
    }
    void TearDown() override {
        director()->end();
        director()->mainLoop();
        for (const char* file : {"meiri.ExportJson", "denglujiangli.ExportJson", "moshi.ExportJson"}) {
            vexa::extension::ActionManager::shareManager()->initWithDictionary(file, rapidjson::Value(), nullptr);
        }
        Tamber::Tools::mNormalMissionVec.clear();
        Tamber::Tools::mSceneTagVec.clear();
        Tamber::Tools::mLevelInfoVec.clear();
        g_nDailyTaskMaxCount = 1;
        g_OnLineTime = 0;
        nCalc = 0;
        delete clock;
        vexa::VXUserDefault::purgeSharedUserDefault();
        BundleGLTest::TearDown();
    }

    static vexa::VXDirector* director() { return vexa::VXDirector::sharedDirector(); }
    static vexa::VXUserDefault* prefs() { return vexa::VXUserDefault::sharedUserDefault(); }
    static int savedInt(const char* key) { return prefs()->getIntegerForKey(key, 0); }

    /** Writes a layout and the bar and digit images beside it. */
    void putLayout(const std::string& path, const std::string& text) {
        put(path, text);
        const std::string folder = path.substr(0, path.rfind('/') + 1);
        put(folder + "bar.png", vexa::testkit::encodePng(20, 4, vexa::testkit::rgbaPixels(80, 0, 255, 0)));
        put(folder + "digits.png", vexa::testkit::encodePng(40, 8, vexa::testkit::rgbaPixels(320, 255, 255, 255)));
    }

    /** A running scene holding a plain layer, the host of the windows under test. */
    vexa::VXLayer* runHost() {
        vexa::VXScene* scene = vexa::VXScene::create();
        vexa::VXLayer* layer = new vexa::VXLayer();
        layer->init();
        layer->autorelease();
        scene->addChild(layer);
        director()->runWithScene(scene);
        frame();
        return layer;
    }
    /** A running mode scene (tutorial done, header only), the one scene that opens the windows. */
    Tamber::ModeScene* runModeScene() {
        prefs()->setBoolForKey("Teacher", true);
        putLayout("Interface/moshi.ExportJson", modeHeaderLayout());
        Tamber::ModeScene* mode = Tamber::ModeScene::create();
        vexa::VXScene* scene = vexa::VXScene::create();
        scene->addChild(mode);
        director()->runWithScene(scene);
        frame();
        return mode;
    }
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            clock->advanceFrame();
            director()->mainLoop();
        }
    }
    /** Moves the game's day by whole days (time of day stays noon). */
    void advanceDays(int days) { clock->advance(86400.0 * days); }

    /** A tap through the GL view: pressed at (x, y), moved to and lifted at (upX, upY), design points with
     *  the origin at the bottom left. */
    void tap(float x, float y, float upX, float upY) {
        int id = 0;
        float xs[1] = {x}, ys[1] = {480 - y};
        mView->handleTouchesBegin(1, &id, xs, ys);
        xs[0] = upX;
        ys[0] = 480 - upY;
        if (upX != x || upY != y) mView->handleTouchesMove(1, &id, xs, ys);
        mView->handleTouchesEnd(1, &id, xs, ys);
    }
    void tap(float x, float y) { tap(x, y, x, y); }
    /** A widget's position in design points (its anchor point). */
    static vexa::VXPoint centre(vexa::VXNode* widget) {
        return widget && widget->getParent() ? widget->getParent()->convertToWorldSpace(widget->getPosition())
                                              : vexa::VXPoint(-1000, -1000);
    }

    /** The marker of a named animation was moved by it. */
    static bool played(vexa::ui::TouchGroup* group, const std::string& animation) {
        vexa::ui::Widget* mark = group->getWidgetByName(("mark_" + animation).c_str());
        return mark && mark->getPositionX() == 1.0f && mark->getPositionY() == 1.0f;
    }
    static std::string atlasText(vexa::ui::Widget* w) {
        vexa::ui::LabelAtlas* label = dynamic_cast<vexa::ui::LabelAtlas*>(w);
        return label ? std::string(label->getStringValue()) : std::string("<missing>");
    }
    /** The image shows the cached sprite frame `frame`. */
    static bool shows(vexa::ui::Widget* image, const std::string& frame) {
        vexa::VXSpriteFrame* f = vexa::VXSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame.c_str());
        vexa::VXSprite* sprite = image ? dynamic_cast<vexa::VXSprite*>(image->getVirtualRenderer()) : nullptr;
        return f && sprite && sprite->isFrameDisplayed(f);
    }

    vexa::testkit::ManualClock* clock = nullptr;
    vexa::VXEGLViewProtocol* mView = nullptr;
};

}  // namespace missiontest

#endif  // TAMBER_TESTS_MENUS_MISSION_MISSIONSUPPORT_H
