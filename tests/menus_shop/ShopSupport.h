// The shop, settings, rank and page windows over a running scene: a headless director stepped by
// hand, a fresh preferences store, and layout files written by the tests. Every animation a
// layout names gets a marker panel that the animation moves to (1, 1), so a test can tell which
// animations played.
#ifndef TAMBER_TESTS_MENUS_SHOP_SHOPSUPPORT_H
#define TAMBER_TESTS_MENUS_SHOP_SHOPSUPPORT_H

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Public/AdBridge.h"
#include "Public/GlobalValues.h"
#include "Studio/Action/ActionManager.h"
#include "VXBundleGLTest.h"
#include "VXDirector.h"
#include "VXFileBytes.h"
#include "VXManualClock.h"
#include "VexaExtensions.h"
#include "platform/VXEGLViewProtocol.h"
#include "sprite_nodes/VXSpriteFrameCache.h"
#include "support/user_default/VXUserDefault.h"
#include "vexa.h"

namespace shoptest {

class HeadlessView : public vexa::VXEGLViewProtocol {
public:
    void end() override { delete this; }
    bool isOpenGLReady() override { return true; }
    void swapBuffers() override {}
    void setIMEKeyboardState(bool) override {}
};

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

inline std::string widgetText(const W& w, int* actionTag) {
    char geometry[160];
    std::snprintf(geometry, sizeof(geometry), "\"x\":%g,\"y\":%g,\"width\":%g,\"height\":%g", w.x, w.y, w.size,
                  w.size);
    std::string text = "{\"classname\":\"" + w.cls + "\",\"options\":{\"name\":\"" + w.name + "\"," + geometry +
                       ",\"actiontag\":" + std::to_string((*actionTag)++) +
                       ",\"touchAble\":" + (w.touch ? "true" : "false") +
                       ",\"ignoreSize\":false,\"anchorPointX\":0,\"anchorPointY\":0";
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

/** A layout file with `widgets` under a root panel that takes no touches, and a marker panel per
 *  animation. */
inline std::string layoutFile(const std::vector<W>& widgets, const std::vector<std::string>& animations) {
    int tag = 1;
    W root{"Panel", "root", widgets};
    root.touch = false;
    for (const std::string& a : animations) root.children.push_back({"Panel", "mark_" + a, {}, 0, 0, 4, false});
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

class WindowTest : public vexa::testkit::BundleGLTest {
protected:
    void SetUp() override {
        BundleGLTest::SetUp();
        vexa::VXUserDefault::purgeSharedUserDefault();
        clock = new vexa::testkit::ManualClock(startSeconds());
        view = new HeadlessView();
        view->setFrameSize(800, 480);
        director()->setOpenGLView(view);
        view->setDesignResolutionSize(800, 480, vexa::kResolutionExactFit);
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
        director()->end();
        director()->mainLoop();
        for (const std::string& file : layoutsWritten) {
            vexa::extension::ActionManager::shareManager()->initWithDictionary(file.c_str(), rapidjson::Value(),
                                                                              nullptr);
        }
        delete clock;
        vexa::VXUserDefault::purgeSharedUserDefault();
        BundleGLTest::TearDown();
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

    static vexa::VXDirector* director() { return vexa::VXDirector::sharedDirector(); }
    static vexa::VXUserDefault* prefs() { return vexa::VXUserDefault::sharedUserDefault(); }
    static int savedInt(const char* key) { return prefs()->getIntegerForKey(key, 0); }

    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            clock->advanceFrame();
            director()->mainLoop();
        }
    }

    /** Writes "Interface/<file>" and remembers its animations for the tear-down. */
    void putLayout(const std::string& file, const std::vector<W>& widgets, const std::vector<std::string>& animations) {
        put("Interface/" + file, layoutFile(widgets, animations));
        layoutsWritten.push_back(file);
    }

    /** A sprite sheet whose frames, one per name, are 2 × 2 cells of one picture. */
    void putFrames(const std::vector<std::string>& names) {
        std::string frames;
        for (size_t i = 0; i < names.size(); ++i) {
            frames += "<key>" + names[i] + "</key><dict><key>frame</key><string>{{" + std::to_string(2 * i) +
                      ",0},{2,2}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                      "<key>sourceSize</key><string>{2,2}</string></dict>";
        }
        const int width = static_cast<int>(2 * names.size());
        put("frames.png", vexa::testkit::encodePng(width, 2, vexa::testkit::rgbaPixels(width * 2, 90, 90, 90)));
        put("frames.plist",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
                "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>");
        vexa::VXSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("frames.plist");
    }

    /** The image widget shows the sprite frame of that name. */
    static bool showsFrame(vexa::ui::Widget* image, const char* name) {
        vexa::VXSpriteFrame* frame = vexa::VXSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name);
        auto* sprite = image ? dynamic_cast<vexa::VXSprite*>(image->getVirtualRenderer()) : nullptr;
        return frame && sprite && sprite->isFrameDisplayed(frame);
    }

    /** The marker of a named animation was moved by it. */
    static bool played(vexa::ui::TouchGroup* group, const std::string& animation) {
        vexa::ui::Widget* mark = group->getWidgetByName(("mark_" + animation).c_str());
        return mark && mark->getPositionX() == 1.0f && mark->getPositionY() == 1.0f;
    }

    static unsigned childCount(vexa::VXNode* node) {
        return node && node->getChildren() ? node->getChildren()->count() : 0;
    }

    // One finger at a time, in design coordinates (y up).
    void down(float x, float y) {
        int ids[] = {1};
        float xs[] = {x}, ys[] = {480 - y};
        view->handleTouchesBegin(1, ids, xs, ys);
    }
    void move(float x, float y) {
        int ids[] = {1};
        float xs[] = {x}, ys[] = {480 - y};
        view->handleTouchesMove(1, ids, xs, ys);
    }
    void up(float x, float y) {
        int ids[] = {1};
        float xs[] = {x}, ys[] = {480 - y};
        view->handleTouchesEnd(1, ids, xs, ys);
    }
    /** Pressed at one point, slid to another and lifted there. */
    void slide(float x0, float y0, float x1, float y1) {
        down(x0, y0);
        move(x1, y1);
        up(x1, y1);
    }
    void tap(float x, float y) {
        down(x, y);
        up(x, y);
    }

    vexa::testkit::ManualClock* clock = nullptr;
    HeadlessView* view = nullptr;
    vexa::VXScene* scene = nullptr;
    HostLayer* host = nullptr;
    std::vector<std::string> layoutsWritten;
};

}  // namespace shoptest

#endif  // TAMBER_TESTS_MENUS_SHOP_SHOPSUPPORT_H
