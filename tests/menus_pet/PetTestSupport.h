// The pets, versus lobby and matching screens and the versus results windows, on the shared menus
// fixture, with layout files written by the tests: every widget the code looks up, a marker
// panel per named UI animation (moved to (1, 1) when it plays), and a sprite sheet holding the
// frames the screens load by name.
#ifndef TAMBER_TESTS_MENUS_PET_PETTESTSUPPORT_H
#define TAMBER_TESTS_MENUS_PET_PETTESTSUPPORT_H

#include <algorithm>
#include <string>
#include <vector>

#include "../menus_kit/MenusSupport.h"
#include "Public/Tools.h"
#include "VXFileBytes.h"
#include "VXPixels.h"
#include "VexaExtensions.h"
#include "vexa.h"

namespace pettest {

/** A widget of a layout file. Without a size it has no area (ImageView without an image). */
struct W {
    std::string cls;
    std::string name;
    std::vector<W> children;
    float x = 0, y = 0, w = 0, h = 0;
    bool touchable = true;
};

inline W at(W w, float x, float y, float width = 40, float height = 40) {
    w.x = x;
    w.y = y;
    w.w = width;
    w.h = height;
    return w;
}

inline std::string widgetText(const W& w, int* actionTag) {
    std::string text = "{\"classname\":\"" + w.cls + "\",\"options\":{\"name\":\"" + w.name +
                       "\",\"actiontag\":" + std::to_string((*actionTag)++) +
                       ",\"touchAble\":" + (w.touchable ? "true" : "false") + ",\"x\":" + std::to_string(w.x) +
                       ",\"y\":" + std::to_string(w.y);
    if (w.w > 0) text += ",\"ignoreSize\":false,\"width\":" + std::to_string(w.w) + ",\"height\":" + std::to_string(w.h);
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

/** A layout holding `widgets` under a root panel, with one marker per animation. Animations end
 *  on their first frame, except those in `slow`, which last 5 s. */
inline std::string layoutFile(const std::vector<W>& widgets, const std::vector<std::string>& animations,
                              const std::vector<std::string>& slow = {}) {
    int tag = 1;
    W root{"Panel", "root", widgets};
    for (const std::string& a : animations) root.children.push_back({"Panel", "mark_" + a, {}});
    std::string tree = widgetText(root, &tag);
    int markerTag = tag - static_cast<int>(animations.size());
    std::string list;
    for (size_t i = 0; i < animations.size(); ++i) {
        if (i) list += ",";
        list += "{\"name\":\"" + animations[i] + "\",\"unittime\":0.1,\"loop\":false,\"actionnodelist\":[{\"ActionTag\":" +
                std::to_string(markerTag + static_cast<int>(i)) +
                ",\"actionframelist\":[{\"frameid\":0,\"tweenType\":0,\"positionx\":1,\"positiony\":1}" +
                (std::find(slow.begin(), slow.end(), animations[i]) != slow.end()
                     ? std::string(",{\"frameid\":50,\"tweenType\":0,\"positionx\":1,\"positiony\":1}")
                     : std::string()) +
                "]}]}";
    }
    return "{\"version\":\"1.6.0.0\",\"designWidth\":800,\"designHeight\":480,\"widgetTree\":" + tree +
           ",\"animation\":{\"actionlist\":[" + list + "]}}";
}

/** A header image: its amount label and shop button. */
inline W headerImage(const std::string& name) {
    return {"ImageView", name, {{"LabelAtlas", "number", {}}, {"Button", "ms_btn", {}}}};
}

/** The pets screen: cards at x = 100, 250, 400, 550 (y 300), 40 points square. */
inline std::string petLayout(const std::vector<std::string>& slow = {}) {
    W holder{"ImageView", "PetPanel", {}};
    for (int n = 1; n <= 4; ++n) {
        W card{"ImageView", "Pet" + std::to_string(n), {}};
        card.children.push_back({"ImageView", "Show", {}});
        if (n < 4) {
            card.children.push_back({"ImageView", "Mask", {}});
            card.children.push_back({"ImageView", "Select", {}});
        }
        holder.children.push_back(at(card, 100.0f + 150.0f * (n - 1), 300));
    }
    for (int n = 1; n <= 4; ++n) {
        W panel{"Panel", "PetInfo" + std::to_string(n), {}};
        {
            panel.children.push_back(at({"Button", "buyBtn", {}}, 100, 100));
            panel.children.push_back(at({"Button", "selectBtn", {}}, 200, 100));
            panel.children.push_back(at({"Button", "unSelectBtn", {}}, 300, 100));
        }
        holder.children.push_back(panel);
    }
    W bought = at({"Panel", "Panel_24", {}}, 0, 0, 800, 480);
    bought.children.push_back({"ImageView", "Image_8_0", {}, 400, 240});
    return layoutFile({headerImage("ms_3"), headerImage("ms_4"), headerImage("ms_5"), {"Button", "ms_1", {}},
                       {"Button", "ms_2", {}}, {"LabelAtlas", "AtlasLabel_7", {}}, holder, bought},
                      {"pet_in", "pet_test", "gongxihuode_in", "gongxihuode_test"}, slow);
}

/** The versus lobby: stakes at x = 100, 250, 400, 550 (y 200); the results button at (700, 400). */
inline std::string worldLayout(const std::vector<std::string>& slow = {}) {
    W info{"ImageView", "worldInfo", {}};
    for (int n = 1; n <= 4; ++n) {
        W panel{"ImageView", "buy_panel" + std::to_string(n), {at({"Button", "buyBtn_1", {}}, 100.0f + 150.0f * (n - 1), 200)}};
        info.children.push_back(panel);
    }
    W results{"ImageView", "Image_18", {at({"Button", "Button_36", {}}, 700, 400)}};
    return layoutFile({headerImage("ms_3_0"), headerImage("ms_4_0"), headerImage("ms_5_0"), {"Button", "ms_1_0", {}},
                       {"Button", "ms_2_0", {}}, {"LabelAtlas", "AtlasLabel_7", {}}, info, results},
                      {"word_in", "word_test"}, slow);
}

inline std::string matchingLayout(const std::vector<std::string>& slow = {}) {
    return layoutFile({{"ImageView", "Role", {}}, {"ImageView", "type", {}}, {"LabelAtlas", "num", {}}},
                      {"pk_Matchingstar_in", "pk_Matchingstar_test"}, slow);
}

/** The results list (800 × 400 at the origin) with `rows` rows of 800 × 60, all named "row"; each
 *  row's result button lies at (300, 30) inside it. */
inline std::string resultsListLayout(int rows) {
    W list = at({"ListView", "resultList", {}}, 0, 0, 800, 400);
    for (int i = 0; i < rows; ++i) {
        list.children.push_back(at({"ImageView",
                                    "row",
                                    {{"ImageView", "head", {}},
                                     {"Label", "name", {}},
                                     {"ImageView", "type", {}},
                                     {"LabelAtlas", "num", {}},
                                     at({"Button", "result", {}}, 300, 30),
                                     {"ImageView", "wait", {}}}},
                                   0, 0, 800, 60));
    }
    W panel{"ImageView", "panel", {at({"Button", "closeBtn", {}}, 700, 440), list}};
    return layoutFile({panel}, {"pk_xinxi_in"});
}

inline std::string resultLayout() {
    return layoutFile({at({"Button", "btn_confirm", {}}, 400, 100), {"ImageView", "btn_6", {{"LabelAtlas", "AtlasLabel", {}}}}},
                      {"pk_win", "pk_lost", "pk_win_test"});
}

class MenusPetTest : public menustest::MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        putLayoutText("pet.ExportJson", petLayout());
        putLayoutText("word.ExportJson", worldLayout());
        putLayoutText("pk_Matchingstar.ExportJson", matchingLayout());
        putLayoutText("pk_xinxi.ExportJson", resultsListLayout(6));
        putLayoutText("pk_win_lost.ExportJson", resultLayout());
        putPictureFrames();
        // Read by the header's windows when a test opens them.
        trackLayout("Supply.ExportJson");
        trackLayout("set.ExportJson");
        Tamber::Tools::mSceneTagVec = {Enumerate::kScreenLoading, Enumerate::kScreenCover};
        savedResults = Tamber::Tools::mPKResultVec;
        Tamber::Tools::mPKResultVec = {
            {true, Enumerate::kPlayerStyleLunt, "Ana", true, Enumerate::kGoodsGold, 800, 1000},
            {false, Enumerate::kPlayerStyleHero, "Bo", false, Enumerate::kGoodsDiamonds, 20, 0},
            {true, Enumerate::kPlayerStyleMerrow, "Cy", false, Enumerate::kGoodsDiamonds, 200, 200},
            {true, Enumerate::kPlayerStyleTobbeck, "Di", true, Enumerate::kGoodsGold, 1300, 3500},
            {false, Enumerate::kPlayerStyleVorrimax, "Ed", false, Enumerate::kGoodsGold, 800, 0},
            {true, Enumerate::kPlayerStyleHero, "Fa", true, Enumerate::kGoodsDiamonds, 20, 30},
        };
        prefs()->setBoolForKey("Teacher", true);
        prefs()->setBoolForKey("Pet1", true);
        g_eGameSelectedMode = 3;
    }
    void TearDown() override {
        MenusTest::TearDown();
        Tamber::Tools::mPKResultVec = savedResults;
    }

    /** Writes "Interface/<file>" from layout text; its animations are unregistered in TearDown. */
    void putLayoutText(const std::string& file, const std::string& text) {
        put("Interface/" + file, text);
        put("Interface/digits.png", vexa::testkit::encodePng(44, 8, vexa::testkit::rgbaPixels(352, 255, 255, 255)));
        trackLayout(file);
    }

    /** A sheet of 8 × 8 frames; "showPet20" is red, "showPet19" green, the others blue. */
    void putPictureFrames() {
        std::vector<std::string> names = {"goldIcon", "diamondIcon", "showPet19", "showPet20"};
        for (int i = 1; i <= 5; ++i) {
            names.push_back("role" + std::to_string(i));
            names.push_back("head" + std::to_string(i));
        }
        put("frames.png", vexa::testkit::encodePngOf(8 * static_cast<int>(names.size()), 8, [&](int x, int) -> uint32_t {
                const std::string& n = names[static_cast<size_t>(x / 8)];
                if (n == "showPet20") return 0xff0000ffu;
                if (n == "showPet19") return 0x00ff00ffu;
                return 0x0000ffffu;
            }));
        std::string plist =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>";
        for (size_t i = 0; i < names.size(); ++i) {
            plist += "<key>" + names[i] + "</key><dict><key>frame</key><string>{{" + std::to_string(8 * i) +
                     ",0},{8,8}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                     "<key>sourceSize</key><string>{8,8}</string></dict>";
        }
        plist += "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>";
        put("frames.plist", plist);
        vexa::VXSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("frames.plist");
    }

    /** Runs `scene` (or replaces the running one) and steps frames until it is entered. */
    void show(vexa::VXScene* scene) {
        if (director()->getRunningScene()) {
            director()->replaceScene(scene);
        } else {
            director()->runWithScene(scene);
        }
        frame(3);
    }
    /** The last child of `node` that is a T, or null. */
    template <class T>
    static T* lastChildOf(vexa::VXNode* node) {
        vexa::VXArray* children = node ? node->getChildren() : nullptr;
        for (int i = children ? static_cast<int>(children->count()) - 1 : -1; i >= 0; --i) {
            if (T* t = dynamic_cast<T*>(static_cast<vexa::VXObject*>(children->objectAtIndex(static_cast<unsigned>(i)))))
                return t;
        }
        return nullptr;
    }
    template <class T>
    static int countChildren(vexa::VXNode* node) {
        int n = 0;
        vexa::VXArray* children = node ? node->getChildren() : nullptr;
        for (unsigned i = 0; children && i < children->count(); ++i) {
            if (dynamic_cast<T*>(static_cast<vexa::VXObject*>(children->objectAtIndex(i)))) ++n;
        }
        return n;
    }

    /** One finger down and up at a design point (y up). */
    void tap(float x, float y) {
        int ids[] = {1};
        float xs[] = {x}, ys[] = {480 - y};
        view->handleTouchesBegin(1, ids, xs, ys);
        view->handleTouchesEnd(1, ids, xs, ys);
        frame();
    }
    void touchDown(float x, float y) {
        int ids[] = {1};
        float xs[] = {x}, ys[] = {480 - y};
        view->handleTouchesBegin(1, ids, xs, ys);
    }
    void touchMove(float x, float y) {
        int ids[] = {1};
        float xs[] = {x}, ys[] = {480 - y};
        view->handleTouchesMove(1, ids, xs, ys);
    }
    void touchUp(float x, float y) {
        int ids[] = {1};
        float xs[] = {x}, ys[] = {480 - y};
        view->handleTouchesEnd(1, ids, xs, ys);
    }

    static bool played(vexa::ui::TouchGroup* group, const std::string& animation) {
        vexa::ui::Widget* mark = group ? group->getWidgetByName(("mark_" + animation).c_str()) : nullptr;
        return mark && mark->getPositionX() == 1.0f && mark->getPositionY() == 1.0f;
    }
    static std::string atlasText(vexa::ui::Widget* w) {
        vexa::ui::LabelAtlas* label = dynamic_cast<vexa::ui::LabelAtlas*>(w);
        return label ? label->getStringValue() : std::string("<missing>");
    }
    /** The image shows the named frame of the cache. */
    static bool showsFrame(vexa::ui::Widget* image, const char* frameName) {
        vexa::VXSprite* sprite = dynamic_cast<vexa::VXSprite*>(image ? image->getVirtualRenderer() : nullptr);
        vexa::VXSpriteFrame* f = vexa::VXSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frameName);
        return sprite && f && sprite->isFrameDisplayed(f);
    }
    static int savedInt(const char* key) { return prefs()->getIntegerForKey(key, 0); }
    static bool savedBool(const char* key) { return prefs()->getBoolForKey(key, false); }

    std::vector<Structure::PKResult> savedResults;
};

}  // namespace pettest

#endif  // TAMBER_TESTS_MENUS_PET_PETTESTSUPPORT_H
