// The gift windows over a headless director: layout files written by the tests (widgets with
// positions and sizes, and one marker widget per UI animation that the animation moves to
// (1, 1)), a sprite sheet holding the frames the windows show, and a mode screen to open them on.
#ifndef TAMBER_TESTS_MENUS_GIFT_GIFTSUPPORT_H
#define TAMBER_TESTS_MENUS_GIFT_GIFTSUPPORT_H

#include <string>
#include <vector>

#include "../game_run/RunSupport.h"
#include "Mode/ModeScene.h"
#include "Public/GlobalValues.h"
#include "Public/Tools.h"
#include "VXFileBytes.h"
#include "VexaExtensions.h"
#include "vexa.h"

namespace gifttest {

/** A widget of a layout file: class, name, centre, size, whether it takes touches, extra
 *  option text (JSON members, each with a leading comma) and children. */
struct W {
    std::string cls;
    std::string name;
    float x = 0, y = 0, w = 20, h = 20;
    bool touch = false;
    std::string extra;
    std::vector<W> children;
};

inline W node(const std::string& cls, const std::string& name, float x, float y, std::vector<W> children = {}) {
    W w;
    w.cls = cls;
    w.name = name;
    w.x = x;
    w.y = y;
    w.touch = cls == "Button";
    w.children = std::move(children);
    return w;
}

inline std::string widgetText(const W& w, int* actionTag) {
    std::string text = "{\"classname\":\"" + w.cls + "\",\"options\":{\"name\":\"" + w.name +
                       "\",\"x\":" + std::to_string(w.x) + ",\"y\":" + std::to_string(w.y) +
                       ",\"width\":" + std::to_string(w.w) + ",\"height\":" + std::to_string(w.h) +
                       ",\"ignoreSize\":false,\"actiontag\":" + std::to_string((*actionTag)++) +
                       ",\"touchAble\":" + (w.touch ? "true" : "false");
    if (w.cls == "LabelAtlas") {
        text += ",\"charMapFileData\":{\"path\":\"digits.png\",\"resourceType\":0},\"itemWidth\":4,"
                "\"itemHeight\":8,\"startCharMap\":\"0\",\"stringValue\":\"\"";
    }
    text += w.extra + "}";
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

/** A layout file holding `widgets` under a touch-less 800 × 480 root panel, plus one marker panel
 *  ("mark_" + name) per animation, which that animation moves to (1, 1) on its first frame. */
inline std::string layoutFile(const std::vector<W>& widgets, const std::vector<std::string>& animations) {
    int tag = 1;
    W root = node("Panel", "root", 0, 0, widgets);
    root.w = 800;
    root.h = 480;
    for (const std::string& a : animations) root.children.push_back(node("Panel", "mark_" + a, 0, 0));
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

/** The frames of the sheet "gift.plist", each 4 × 4 pixels of its own colour. */
inline std::vector<std::string> sheetFrames() {
    std::vector<std::string> frames = {"online/ol (1).png", "online/ol (16).png", "online/ol (17).png"};
    for (int d = 1; d <= 7; ++d) frames.push_back("Carnival/Carnival" + std::to_string(d) + ".png");
    return frames;
}

/** The online-time window's layout: four cards across the window, each with its button, the
 *  hidden time label and the close button at the top right. */
inline std::string onLineLayout() {
    std::vector<W> widgets;
    widgets.push_back(node("Label", "Label_6", 400, 420));
    for (int r = 1; r <= 4; ++r) {
        W card = node("ImageView", "card" + std::to_string(r), 160.0f * r, 240, {node("Button", "btn", 0, -40)});
        card.w = 100;
        card.h = 150;
        widgets.push_back(card);
    }
    widgets.push_back(node("Button", "closeBtn", 760, 440));
    return layoutFile(widgets, {"show_In"});
}

/** The carnival's layout: the calendar box with seven cards (each with a mask), the receive
 *  and close buttons, and the result panel in front of the box (behind it with `panelFirst`),
 *  hidden and touch-less. */
inline std::string carnivalLayout(bool panelFirst = false) {
    W box = node("ImageView", "Box", 400, 240);
    box.w = 700;
    box.h = 400;
    for (int d = 1; d <= 7; ++d) {
        box.children.push_back(node("ImageView", "d" + std::to_string(d), -300.0f + 90 * d, 50,
                                    {node("ImageView", "mask", 0, 0)}));
    }
    box.children.push_back(node("Button", "btn", 0, -150));
    box.children.push_back(node("Button", "closeBtn", 330, 180));
    W panel = node("Panel", "Panel_20", 0, 0, {node("ImageView", "Image_22", 400, 240), node("ImageView", "Image_25", 400, 240)});
    panel.w = 800;
    panel.h = 480;
    panel.extra = ",\"visible\":false";
    return layoutFile(panelFirst ? std::vector<W>{panel, box} : std::vector<W>{box, panel}, {"showIn"});
}

/** The lollipop exchange's layout with `offers` list items (six in the game). */
inline std::string lollipopLayout(int offers = 6) {
    W list = node("ListView", "ListView_4", -200, -150);
    list.w = 300;
    list.h = 300;
    for (int i = 0; i < offers; ++i) {
        W item = node("ImageView", "item" + std::to_string(i), 0, 0, {node("Button", "Btn", 0, 0)});
        item.w = 300;
        item.h = 40;
        list.children.push_back(item);
    }
    W box = node("ImageView", "Box", 400, 240, {list, node("Button", "Button_41", 330, 180), node("LabelAtlas", "num", 100, 180)});
    box.w = 700;
    box.h = 400;
    W panel = node("Panel", "Panel_19", 0, 0);
    panel.w = 800;
    panel.h = 480;
    panel.touch = true;
    return layoutFile({box, panel, node("ImageView", "Image_20", 400, 240), node("ImageView", "Image_21", 400, 240)},
                      {"showIn"});
}

/** The mode screen's layout, reduced to its header. */
inline std::string modeLayout() {
    std::vector<W> widgets;
    float x = 100;
    for (const char* image : {"ms_3", "ms_4", "ms_5"}) {
        widgets.push_back(node("ImageView", image, x, 450, {node("LabelAtlas", "number", 0, 0), node("Button", "ms_btn", 30, 0)}));
        x += 150;
    }
    widgets.push_back(node("Button", "ms_1", 20, 450));
    widgets.push_back(node("Button", "ms_2", 780, 20));
    widgets.push_back(node("LabelAtlas", "AtlasLabel_7", 600, 450));
    widgets.push_back(node("Label", "Label_7", 600, 420));
    return layoutFile(widgets, {"moshi_in"});
}

class GiftTest : public runtest::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        putLayouts();
        resetGlobals();
        prefs()->setBoolForKey("Teacher", true);
        Tamber::Tools::mSceneTagVec.clear();
    }
    void TearDown() override {
        for (const char* file : {"onLineWindow.ExportJson", "Carnival.ExportJson", "Lollipop.ExportJson", "moshi.ExportJson"}) {
            vexa::extension::ActionManager::shareManager()->initWithDictionary(file, rapidjson::Value(), nullptr);
        }
        Tamber::Tools::mSceneTagVec.clear();
        resetGlobals();
        RunTest::TearDown();
    }

    static void resetGlobals() {
        g_OnLineTime = 0;
        g_bReceiveCarnival = true;
        Tamber::Tools::g_bShowCarnival = false;
        nCalc = 0;
    }

    void putLayouts() {
        put("Interface/onLineWindow.ExportJson", onLineLayout());
        put("Interface/Carnival.ExportJson", carnivalLayout());
        put("Interface/Lollipop.ExportJson", lollipopLayout());
        put("Interface/moshi.ExportJson", modeLayout());
        put("Interface/digits.png", vexa::testkit::encodePng(40, 8, vexa::testkit::rgbaPixels(320, 255, 255, 255)));
        for (int i = 1; i <= 6; ++i) {
            put("icon_" + std::to_string(i) + ".png",
                vexa::testkit::encodePng(2, 2, vexa::testkit::rgbaPixels(4, 40 * i, 0, 0)));
        }
        // One sheet with every frame the windows show, 4 × 4 pixels each, side by side.
        std::vector<std::string> frames = sheetFrames();
        std::string plist =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>";
        for (size_t i = 0; i < frames.size(); ++i) {
            plist += "<key>" + frames[i] + "</key><dict><key>frame</key><string>{{" + std::to_string(4 * i) +
                     ",0},{4,4}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                     "<key>sourceSize</key><string>{4,4}</string></dict>";
        }
        plist += "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>";
        put("gift.plist", plist);
        int width = static_cast<int>(4 * frames.size());
        put("gift.png", vexa::testkit::encodePngOf(width, 4, [](int x, int) {
                return (static_cast<uint32_t>(20 * (x / 4)) << 24) | 0x0064c8ffu;
            }));
    }
    static void loadSheet() { vexa::VXSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("gift.plist"); }

    /** A mode screen, running in its own scene, with its entry done. */
    Tamber::ModeScene* runMode() {
        loadSheet();
        vexa::VXScene* scene = vexa::VXScene::create();
        Tamber::ModeScene* mode = Tamber::ModeScene::create();
        scene->addChild(mode);
        runScene(scene);
        return mode;
    }
    /** A plain running layer (a screen without a header) to open windows on. */
    vexa::VXLayer* runPlain() {
        loadSheet();
        vexa::VXScene* scene = vexa::VXScene::create();
        vexa::VXLayer* layer = new vexa::VXLayer();
        layer->init();
        layer->autorelease();
        scene->addChild(layer);
        runScene(scene);
        return layer;
    }
    void runScene(vexa::VXScene* scene) {
        if (director()->getRunningScene())
            director()->replaceScene(scene);
        else
            director()->runWithScene(scene);
        frame(10);
    }

    /** A tap at (x, y) in design coordinates (origin bottom left): down, then up in place. */
    void tap(float x, float y) {
        touchDown(x, y);
        touchUp(x, y);
    }
    void touchDown(float x, float y) {
        int id = 1;
        float sy = 480 - y;
        view->handleTouchesBegin(1, &id, &x, &sy);
    }
    void touchMove(float x, float y) {
        int id = 1;
        float sy = 480 - y;
        view->handleTouchesMove(1, &id, &x, &sy);
    }
    void touchUp(float x, float y) {
        int id = 1;
        float sy = 480 - y;
        view->handleTouchesEnd(1, &id, &x, &sy);
    }

    static bool shows(vexa::ui::Widget* widget, const std::string& frame) {
        vexa::VXSprite* sprite = widget ? dynamic_cast<vexa::VXSprite*>(widget->getVirtualRenderer()) : nullptr;
        vexa::VXSpriteFrame* f = vexa::VXSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame.c_str());
        return sprite && f && sprite->isFrameDisplayed(f);
    }
    static bool showsFile(vexa::ui::Widget* widget, const std::string& file) {
        vexa::VXSprite* sprite = widget ? dynamic_cast<vexa::VXSprite*>(widget->getVirtualRenderer()) : nullptr;
        vexa::VXTexture2D* texture = vexa::VXTextureCache::sharedTextureCache()->addImage(file.c_str());
        return sprite && texture && sprite->getTexture() == texture;
    }
    static bool played(vexa::ui::TouchGroup* group, const std::string& animation) {
        vexa::ui::Widget* mark = group->getWidgetByName(("mark_" + animation).c_str());
        return mark && mark->getPositionX() == 1.0f && mark->getPositionY() == 1.0f;
    }
    static std::string atlasText(vexa::ui::Widget* w) {
        vexa::ui::LabelAtlas* atlas = dynamic_cast<vexa::ui::LabelAtlas*>(w);
        return atlas ? atlas->getStringValue() : std::string("<missing>");
    }
    /** The header amount shown in the mode screen: "ms_3" lives, "ms_4" gold, "ms_5" diamonds. */
    static std::string header(Tamber::ModeScene* mode, const char* image) {
        vexa::ui::Widget* w = mode->findWidget(image);
        return atlasText(w ? w->getChildByName("number") : nullptr);
    }
    static int savedInt(const char* key) { return prefs()->getIntegerForKey(key, 0); }
};

}  // namespace gifttest

#endif  // TAMBER_TESTS_MENUS_GIFT_GIFTSUPPORT_H
