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

inline std::string widgetOptions(const W& w, int actionTag) {
    std::string text = "\"name\":\"" + w.name + "\",\"actiontag\":" + std::to_string(actionTag) +
                       ",\"touchAble\":" + (w.touchable ? "true" : "false") + ",\"x\":" + std::to_string(w.x) +
                       ",\"y\":" + std::to_string(w.y);
    if (w.w > 0) text += ",\"ignoreSize\":false,\"width\":" + std::to_string(w.w) + ",\"height\":" + std::to_string(w.h);
    if (w.cls == "LabelAtlas") text += "," + menustest::digitAtlasOptions();
    return text;
}

/** A layout holding `widgets` under a root panel, with one marker per animation. Animations end
 *  on their first frame, except those in `slow`, which last 5 s. */
inline std::string layoutFile(const std::vector<W>& widgets, const std::vector<std::string>& animations,
                              const std::vector<std::string>& slow = {}) {
    W root{"Panel", "root", widgets};
    std::vector<menustest::Anim> anims;
    for (const std::string& a : animations) {
        root.children.push_back({"Panel", "mark_" + a, {}});
        anims.emplace_back(a, std::find(slow.begin(), slow.end(), a) != slow.end() ? 50 : 0);
    }
    return menustest::layoutJsonOf(root, anims, widgetOptions);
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

    /** A sheet of 8 × 8 frames; "showPet20" is red, "showPet19" green, the others blue. */
    void putPictureFrames() {
        std::vector<menustest::SheetFrame> frames;
        std::vector<std::string> names = {"goldIcon", "diamondIcon", "showPet19", "showPet20"};
        for (int i = 1; i <= 5; ++i) {
            names.push_back("role" + std::to_string(i));
            names.push_back("head" + std::to_string(i));
        }
        for (const std::string& n : names) {
            frames.push_back({n, 8, 8, n == "showPet20" ? 0xff0000ffu : n == "showPet19" ? 0x00ff00ffu : 0x0000ffffu});
        }
        putFrameSheet("frames", frames);
    }

    /** Runs `scene` (or replaces the running one) and steps frames until it is entered. */
    void show(vexa::VXScene* scene) {
        runScene(scene);
        frame(2);
    }
    /** One finger down and up at a design point (y up), then a frame. */
    void tap(float x, float y) {
        tapAt(x, y);
        frame();
    }

    std::vector<Structure::PKResult> savedResults;
};

}  // namespace pettest

#endif  // TAMBER_TESTS_MENUS_PET_PETTESTSUPPORT_H
