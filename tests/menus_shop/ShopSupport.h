// The shop, settings, rank and page windows over a running scene: a headless director stepped by
// hand, a fresh preferences store, and layout files written by the tests. Every animation a
// layout names gets a marker panel that the animation moves to (1, 1), so a test can tell which
// animations played.
#ifndef TAMBER_TESTS_MENUS_SHOP_SHOPSUPPORT_H
#define TAMBER_TESTS_MENUS_SHOP_SHOPSUPPORT_H

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "../game_run/RunSupport.h"
#include "../menus_kit/MenusSupport.h"
#include "Public/AdBridge.h"
#include "Public/GlobalValues.h"
#include "VXFileBytes.h"
#include "VexaExtensions.h"
#include "vexa.h"

namespace shoptest {

/** A widget of a layout file: class, name, children, position of its bottom-left corner in its
 *  parent, size (square), whether it takes touches. */
struct W {
    std::string cls;
    std::string name;
    std::vector<W> children = {};
    float x = 0, y = 0;
    float size = 20;
    bool touch = true;
};

inline std::string widgetOptions(const W& w, int actionTag) {
    char geometry[160];
    std::snprintf(geometry, sizeof(geometry), "\"x\":%g,\"y\":%g,\"width\":%g,\"height\":%g", w.x, w.y, w.size,
                  w.size);
    std::string text = "\"name\":\"" + w.name + "\"," + geometry + ",\"actiontag\":" + std::to_string(actionTag) +
                       ",\"touchAble\":" + (w.touch ? "true" : "false") +
                       ",\"ignoreSize\":false,\"anchorPointX\":0,\"anchorPointY\":0";
    if (w.cls == "LabelAtlas") text += "," + menustest::digitAtlasOptions();
    return text;
}

/** A layout file with `widgets` under a root panel that takes no touches, and a marker panel per
 *  animation. */
inline std::string layoutFile(const std::vector<W>& widgets, const std::vector<std::string>& animations) {
    W root{"Panel", "root", widgets};
    root.touch = false;
    for (const std::string& a : animations) root.children.push_back({"Panel", "mark_" + a, {}, 0, 0, 4, false});
    return menustest::layoutJsonOf(root, menustest::anims(animations), widgetOptions);
}

/** The screen under the windows: its change operations add nCalc to the saved amounts, as the
 *  wealth header does, and log each call. */
class HostLayer : public vexa::VXLayer {
public:
    static HostLayer* create() {
        HostLayer* layer = new HostLayer();
        layer->init();
        layer->autorelease();
        ++alive;
        return layer;
    }
    ~HostLayer() override { --alive; }
    void changeLifeNumber() { change("LifeNumber", "lives"); }
    void changeGoldNumber() { change("GoldNumber", "gold"); }
    void changeDiamondNumber() { change("DiamondNumber", "diamonds"); }

    std::vector<std::pair<std::string, int>> calls;
    static inline int alive = 0;

private:
    void change(const char* key, const char* what) {
        vexa::VXUserDefault* prefs = vexa::VXUserDefault::sharedUserDefault();
        prefs->setIntegerForKey(key, prefs->getIntegerForKey(key, 0) + nCalc);
        calls.emplace_back(what, nCalc);
    }
};

/** The windows' fixture: the run core's headless director with the clock at startSeconds(), a
 *  running scene holding a HostLayer, and no menu preference saved yet. */
class WindowTest : public runtest::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        delete clock;
        clock = new vexa::testkit::ManualClock(startSeconds());
        put("Interface/digits.png", vexa::testkit::encodePng(40, 8, vexa::testkit::rgbaPixels(320, 255, 255, 255)));
        scene = vexa::VXScene::create();
        host = HostLayer::create();
        scene->addChild(host);
        director()->runWithScene(scene);
        frame();
        nCalc = 0;
        freeGoldLabel = nullptr;
        mShowExit = false;
        g_OnLineTime = 0;
    }
    void TearDown() override {
        releaseAdCallbacks();
        freeGoldLabel = nullptr;
        host = nullptr;
        scene = nullptr;
        // Layouts register their animations by file name: drop them, so that no later test finds them.
        for (const std::string& file : layoutsWritten) {
            vexa::extension::ActionManager::shareManager()->initWithDictionary(file.c_str(), rapidjson::Value(),
                                                                              nullptr);
        }
        RunTest::TearDown();
    }

    /** Noon, 10 March 2026, in local time: far from a day's edges. */
    static int64_t startSeconds() {
        std::tm t{};
        t.tm_year = 126;
        t.tm_mon = 2;
        t.tm_mday = 10;
        t.tm_hour = 12;
        t.tm_isdst = -1;
        return static_cast<int64_t>(std::mktime(&t));
    }

    static int savedInt(const char* key) { return prefs()->getIntegerForKey(key, 0); }

    /** Writes "Interface/<file>" and remembers its animations for the tear-down. */
    void putLayout(const std::string& file, const std::vector<W>& widgets, const std::vector<std::string>& animations) {
        put("Interface/" + file, layoutFile(widgets, animations));
        layoutsWritten.push_back(file);
    }

    /** A sprite sheet "frames" whose frames, one per name, are 2 × 2 cells of one grey. */
    void putFrames(const std::vector<std::string>& names) {
        std::vector<menustest::SheetFrame> frames;
        for (const std::string& name : names) frames.push_back({name, 2, 2, 0x5a5a5affu});
        put("frames.png", menustest::frameSheetPng(frames));
        put("frames.plist", menustest::frameSheetPlist("frames", frames));
        vexa::VXSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("frames.plist");
    }

    /** The image widget shows the sprite frame of that name. */
    static bool showsFrame(vexa::ui::Widget* image, const char* name) { return menustest::showsFrame(image, name); }
    /** The marker of a named animation was moved by it. */
    static bool played(vexa::ui::TouchGroup* group, const std::string& animation) {
        return menustest::playedIn(group, animation);
    }

    static unsigned childCount(vexa::VXNode* node) {
        return node && node->getChildren() ? node->getChildren()->count() : 0;
    }

    /** Pressed at one point, slid to another and lifted there (one finger, design coordinates). */
    void slide(float x0, float y0, float x1, float y1) {
        touchDown(x0, y0);
        touchMove(x1, y1);
        touchUp(x1, y1);
    }
    void tap(float x, float y) {
        touchDown(x, y);
        touchUp(x, y);
    }

    vexa::VXScene* scene = nullptr;
    HostLayer* host = nullptr;
    std::vector<std::string> layoutsWritten;
};

}  // namespace shoptest

#endif  // TAMBER_TESTS_MENUS_SHOP_SHOPSUPPORT_H
