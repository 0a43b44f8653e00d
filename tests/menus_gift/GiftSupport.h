// The gift windows on the menus fixture: their layouts, with widgets placed so that real taps
// reach them, the frames they show, and a mode screen (header only) to open them on.
#ifndef TAMBER_TESTS_MENUS_GIFT_GIFTSUPPORT_H
#define TAMBER_TESTS_MENUS_GIFT_GIFTSUPPORT_H

#include <string>
#include <vector>

#include "../menus_kit/MenusSupport.h"
#include "Mode/ModeScene.h"
#include "Public/GlobalValues.h"
#include "Public/Tools.h"
#include "VXFileBytes.h"
#include "VexaExtensions.h"
#include "vexa.h"

namespace gifttest {

using menustest::W;

/** A widget at (x, y) of the kit's kind `cls`; buttons take touches, nothing else does. */
inline W node(const char* cls, const std::string& name, float x, float y, std::vector<W> children = {}) {
    W w = menustest::widgetOf(cls, name, -1, x, y, std::move(children));
    w.touch = std::string(cls) == "Button" ? 1 : 0;
    return w;
}

/** The frames the windows show. */
inline std::vector<std::string> sheetFrames() {
    std::vector<std::string> frames = {"online/ol (1).png", "online/ol (16).png", "online/ol (17).png"};
    for (int d = 1; d <= 7; ++d) frames.push_back("Carnival/Carnival" + std::to_string(d) + ".png");
    return frames;
}

/** The online-time window: four cards across the window, each with its button 40 points below
 *  the card's centre, the hidden time label and the close button at the top right. */
inline std::vector<W> onLineWidgets() {
    std::vector<W> widgets;
    widgets.push_back(node("Label", "Label_6", 400, 420));
    for (int r = 1; r <= 4; ++r) {
        W card = node("ImageView", "card" + std::to_string(r), 160.0f * r, 240, {node("Button", "btn", 0, -40)});
        card.width = 100;
        card.height = 150;
        widgets.push_back(card);
    }
    widgets.push_back(node("Button", "closeBtn", 760, 440));
    return widgets;
}

/** The carnival: the calendar box (centre (400, 240)) with seven cards (each with a mask), the
 *  receive button at (400, 90) and the close button at (730, 420), and the result panel over
 *  the whole window in front of the box (behind it with `panelFirst`), hidden and touch-less. */
inline std::vector<W> carnivalWidgets(bool panelFirst = false) {
    W box = node("ImageView", "Box", 400, 240);
    box.width = 700;
    box.height = 400;
    for (int d = 1; d <= 7; ++d) {
        box.children.push_back(node("ImageView", "d" + std::to_string(d), -300.0f + 90 * d, 50,
                                    {node("ImageView", "mask", 0, 0)}));
    }
    box.children.push_back(node("Button", "btn", 0, -150));
    box.children.push_back(node("Button", "closeBtn", 330, 180));
    W panel = node("Panel", "Panel_20", 0, 0,
                   {node("ImageView", "Image_22", 400, 240), node("ImageView", "Image_25", 400, 240)});
    panel.width = 800;
    panel.height = 480;
    panel.extra = "\"visible\":false";
    return panelFirst ? std::vector<W>{panel, box} : std::vector<W>{box, panel};
}

/** The lollipop exchange with `offers` list items (six in the game); the close button at
 *  (730, 420) and the result panel over the whole window. */
inline std::vector<W> lollipopWidgets(int offers = 6) {
    W list = menustest::listView("ListView_4", -200, -150);
    list.touch = 0;
    list.width = 300;
    list.height = 300;
    for (int i = 0; i < offers; ++i) {
        W item = node("ImageView", "item" + std::to_string(i), 0, 0, {node("Button", "Btn", 0, 0)});
        item.width = 300;
        item.height = 40;
        list.children.push_back(item);
    }
    W box = node("ImageView", "Box", 400, 240,
                 {list, node("Button", "Button_41", 330, 180), node("LabelAtlas", "num", 100, 180)});
    box.width = 700;
    box.height = 400;
    W panel = node("Panel", "Panel_19", 0, 0);
    panel.width = 800;
    panel.height = 480;
    panel.touch = 1;
    return {box, panel, node("ImageView", "Image_20", 400, 240), node("ImageView", "Image_21", 400, 240)};
}

/** The mode screen's layout, reduced to its header. */
inline std::vector<W> modeWidgets() {
    std::vector<W> widgets;
    float x = 100;
    for (const char* image : {"ms_3", "ms_4", "ms_5"}) {
        widgets.push_back(
            node("ImageView", image, x, 450, {node("LabelAtlas", "number", 0, 0), node("Button", "ms_btn", 30, 0)}));
        x += 150;
    }
    widgets.push_back(node("Button", "ms_1", 20, 450));
    widgets.push_back(node("Button", "ms_2", 780, 20));
    widgets.push_back(node("LabelAtlas", "AtlasLabel_7", 600, 450));
    widgets.push_back(node("Label", "Label_7", 600, 420));
    return widgets;
}

class GiftTest : public menustest::MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        g_bReceiveCarnival = true;
        Tamber::Tools::g_bShowCarnival = false;
        prefs()->setBoolForKey("Teacher", true);
        putLayout("onLineWindow.ExportJson", onLineWidgets(), {"show_In"});
        putLayout("Carnival.ExportJson", carnivalWidgets(), {"showIn"});
        putLayout("Lollipop.ExportJson", lollipopWidgets(), {"showIn"});
        putLayout("moshi.ExportJson", modeWidgets(), {"moshi_in"});
        for (int i = 1; i <= 6; ++i) putImage("icon_" + std::to_string(i) + ".png", 2, 2, static_cast<uint8_t>(40 * i));
        putFrames("gift", sheetFrames(), 4, 4);
        putImage("mode_bg.png");
    }
    void TearDown() override {
        g_bReceiveCarnival = true;
        Tamber::Tools::g_bShowCarnival = false;
        MenusTest::TearDown();
    }

    /** A mode screen, running in its own scene, with its entry done. */
    Tamber::ModeScene* runMode() {
        vexa::VXScene* scene = vexa::VXScene::create();
        Tamber::ModeScene* mode = Tamber::ModeScene::create();
        scene->addChild(mode);
        runScene(scene);
        return mode;
    }
    /** A plain running layer (a screen without a header) to open windows on. */
    vexa::VXLayer* runPlain() {
        vexa::VXScene* scene = vexa::VXScene::create();
        vexa::VXLayer* layer = new vexa::VXLayer();
        layer->init();
        layer->autorelease();
        scene->addChild(layer);
        runScene(scene);
        return layer;
    }
    /** Runs the scene until the screen's entry has ended. */
    void runScene(vexa::VXScene* scene) {
        MenusTest::runScene(scene);
        frame(9);
    }

    static bool showsFile(vexa::ui::Widget* widget, const std::string& file) {
        vexa::VXSprite* sprite = widget ? dynamic_cast<vexa::VXSprite*>(widget->getVirtualRenderer()) : nullptr;
        vexa::VXTexture2D* texture = vexa::VXTextureCache::sharedTextureCache()->addImage(file.c_str());
        return sprite && texture && sprite->getTexture() == texture;
    }
    /** The header amount shown in the mode screen: "ms_3" lives, "ms_4" gold, "ms_5" diamonds. */
    static std::string header(Tamber::ModeScene* mode, const char* image) {
        vexa::ui::Widget* w = mode->findWidget(image);
        return atlasText(w ? w->getChildByName("number") : nullptr);
    }
};

}  // namespace gifttest

#endif  // TAMBER_TESTS_MENUS_GIFT_GIFTSUPPORT_H
