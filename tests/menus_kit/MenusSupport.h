// Shared fixture for the menu screens and pop-up windows.
//
// MenusTest (gtest fixture, built on the run core's RunTest): a headless director at the
// 800 × 480 design size stepped by a manual clock, a temporary bundle and data folder, a fresh
// preferences store, and the menus' globals reset (back stack, mShowExit, nCalc, the life
// countdown, the online time). Usage:
//
//   class MyTest : public menustest::MenusTest {};
//   TEST_F(MyTest, Something) {
//       putLayout("moshi.ExportJson",
//                 {button("ms_1", 0, 40, 440), image("ms_3", 0, 300, 440, {atlas("number"), button("ms_btn")})},
//                 {"moshi_in", "moshi_test"});
//       putImage("mode_bg.png");
//       putFrames("sheet", {"moshi/ms_18.png"});         // frames now in the sprite-frame cache
//       Tamber::ModeScene* mode = runLayer<Tamber::ModeScene>(Tamber::ModeScene::createScene());
//       frame(60);                                       // one second of frames
//       tap(widget("ms_1"));                             // a real touch: down and up at its centre
//       sendTap(widget("ms_1"));                         // or the widget's own listener path
//   }
//
// Layouts: putLayout writes "Interface/<file>" with the widgets under a root panel "root" of
// 800 × 480, plus, for each UI animation, a marker panel "mark_<animation>" that the animation
// moves to (1, 1); played(...) tells whether it ran. Anim{name, frames} makes an animation that
// lasts `frames` × 0.1 s (0: it ends on the first frame). Widgets default to 20 × 20 points at
// their position (centre; panels anchor at the bottom left); buttons, images and check boxes
// take touches, other kinds do not unless `touch` says so. Digit labels (LabelAtlas) use an
// 11-cell atlas "0123456789:" so countdowns show. Every layout written is unregistered from the
// UI action manager in TearDown, before the director ends, so no animation outlives its widgets.
//
// Other tests' own widget descriptions can still share the file format: LayoutFiles.h writes a
// layout from any widget type given its options (layoutJsonOf), and frameSheetPng /
// frameSheetPlist / showsFrame / playedIn serve fixtures that are not a MenusTest.
#ifndef TAMBER_TESTS_MENUS_KIT_MENUSSUPPORT_H
#define TAMBER_TESTS_MENUS_KIT_MENUSSUPPORT_H

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../game_run/RunSupport.h"
#include "LayoutFiles.h"
#include "Public/BaseScene.h"
#include "Public/GlobalValues.h"
#include "Public/Tools.h"
#include "VXFileBytes.h"
#include "VXPixels.h"
#include "VexaExtensions.h"
#include "vexa.h"

namespace menustest {

/** A widget of a layout file. `tag` < 0 writes no tag (the reader then gives 0); `touch` < 0
 *  picks by kind; `extra` is appended to the options as raw JSON ("\"visible\":false"). */
struct W {
    std::string cls;
    std::string name;
    std::vector<W> children;
    int tag = -1;
    float x = 0, y = 0;
    float width = 20, height = 20;
    int touch = -1;
    std::string extra;
};

inline W widgetOf(const char* cls, const std::string& name, int tag, float x, float y, std::vector<W> children) {
    W w;
    w.cls = cls;
    w.name = name;
    w.tag = tag;
    w.x = x;
    w.y = y;
    w.children = std::move(children);
    return w;
}
inline W button(const std::string& name, int tag = -1, float x = 0, float y = 0, std::vector<W> children = {}) {
    return widgetOf("Button", name, tag, x, y, std::move(children));
}
inline W image(const std::string& name, int tag = -1, float x = 0, float y = 0, std::vector<W> children = {}) {
    return widgetOf("ImageView", name, tag, x, y, std::move(children));
}
inline W label(const std::string& name, float x = 0, float y = 0) { return widgetOf("Label", name, -1, x, y, {}); }
inline W atlas(const std::string& name, float x = 0, float y = 0) {
    return widgetOf("LabelAtlas", name, -1, x, y, {});
}
inline W bar(const std::string& name, float x = 0, float y = 0) { return widgetOf("LoadingBar", name, -1, x, y, {}); }
inline W checkBox(const std::string& name, int tag = -1, float x = 0, float y = 0) {
    return widgetOf("CheckBox", name, tag, x, y, {});
}
inline W panel(const std::string& name, float x = 0, float y = 0, std::vector<W> children = {}) {
    return widgetOf("Panel", name, -1, x, y, std::move(children));
}
inline W scrollView(const std::string& name, float x = 0, float y = 0, std::vector<W> children = {}) {
    W w = widgetOf("ScrollView", name, -1, x, y, std::move(children));
    w.width = 200;
    w.height = 100;
    w.extra = "\"innerWidth\":400,\"innerHeight\":100,\"direction\":2";
    return w;
}
inline W listView(const std::string& name, float x = 0, float y = 0, std::vector<W> children = {}) {
    W w = widgetOf("ListView", name, -1, x, y, std::move(children));
    w.width = 200;
    w.height = 100;
    w.extra = "\"innerWidth\":200,\"innerHeight\":100,\"direction\":1";
    return w;
}

/** The options of a kit widget (see W). */
inline std::string widgetOptions(const W& w, int actionTag) {
    const bool container = w.cls == "Panel" || w.cls == "ScrollView" || w.cls == "ListView" || w.cls == "PageView";
    const bool touch = w.touch >= 0 ? w.touch != 0 : (w.cls == "Button" || w.cls == "ImageView" || w.cls == "CheckBox");
    std::string o = "\"name\":\"" + w.name + "\",\"width\":" + std::to_string(w.width) +
                    ",\"height\":" + std::to_string(w.height) + ",\"x\":" + std::to_string(w.x) +
                    ",\"y\":" + std::to_string(w.y) + ",\"actiontag\":" + std::to_string(actionTag) +
                    ",\"touchAble\":" + (touch ? "true" : "false") + ",\"ignoreSize\":false";
    if (w.tag >= 0) o += ",\"tag\":" + std::to_string(w.tag);
    if (container) o += ",\"anchorPointX\":0,\"anchorPointY\":0";
    if (w.cls == "LoadingBar") o += ",\"textureData\":{\"path\":\"bar.png\",\"resourceType\":0},\"percent\":0";
    if (w.cls == "LabelAtlas") o += "," + digitAtlasOptions();
    if (w.cls == "Label") o += ",\"text\":\"\",\"fontSize\":12";
    if (!w.extra.empty()) o += "," + w.extra;
    return o;
}

inline std::string widgetJson(const W& w, int* actionTag) { return widgetTreeJson(w, actionTag, widgetOptions); }

/** The text of a layout file (see the top of this file). */
inline std::string layoutJson(const std::vector<W>& widgets, const std::vector<Anim>& animations) {
    W root = panel("root", 0, 0, widgets);
    root.width = 800;
    root.height = 480;
    for (const Anim& a : animations) root.children.push_back(panel("mark_" + a.name));
    return layoutJsonOf(root, animations, widgetOptions);
}

/** A frame of a test sprite sheet: name, size in pixels, colour 0xRRGGBBAA. */
struct SheetFrame {
    std::string name;
    int w = 8, h = 8;
    uint32_t rgba = 0xffffffffu;
};

/** The image of a sheet: the frames side by side in a row, each its own colour; with no frames,
 *  one cell `empty`. */
inline std::string frameSheetPng(const std::vector<SheetFrame>& frames, const SheetFrame& empty = {}) {
    int width = 0, height = 1;
    std::vector<std::pair<int, uint32_t>> columns;  // right edge of each frame, its colour
    for (const SheetFrame& f : frames) {
        width += f.w;
        if (f.h > height) height = f.h;
        columns.push_back({width, f.rgba});
    }
    if (frames.empty()) {
        width = empty.w;
        height = empty.h;
    }
    const uint32_t blank = frames.empty() ? empty.rgba : 0u;
    return vexa::testkit::encodePngOf(width, height, [&](int px, int) {
        for (const auto& c : columns) {
            if (px < c.first) return c.second;
        }
        return blank;
    });
}

/** The plist of a sheet "<sheet>.png" laid out as frameSheetPng lays it out. */
inline std::string frameSheetPlist(const std::string& sheet, const std::vector<SheetFrame>& frames) {
    std::string dict;
    int x = 0;
    for (const SheetFrame& f : frames) {
        const std::string size = "{" + std::to_string(f.w) + "," + std::to_string(f.h) + "}";
        dict += "<key>" + f.name + "</key><dict><key>frame</key><string>{{" + std::to_string(x) + ",0}," + size +
                "}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>" +
                "<key>sourceSize</key><string>" + size + "</string></dict>";
        x += f.w;
    }
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>" + dict +
           "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key>"
           "<string>" +
           sheet.substr(sheet.rfind('/') + 1) + ".png</string></dict></dict></plist>\n";
}

/** The image widget shows the cached sprite frame of that name. */
inline bool showsFrame(vexa::ui::Widget* image, const std::string& frame) {
    vexa::VXSpriteFrame* f = vexa::VXSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(frame.c_str());
    auto* sprite = image ? dynamic_cast<vexa::VXSprite*>(image->getVirtualRenderer()) : nullptr;
    return f && sprite && sprite->isFrameDisplayed(f);
}


class MenusTest : public runtest::RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        resetGlobals();
        // The menus' effects play only while "isSound" is on; keep the audio quiet.
        prefs()->setBoolForKey("isSound", false);
        prefs()->setBoolForKey("isMusic", false);
    }
    void TearDown() override {
        view->cancelAllTouches();  // touch slots are process-wide
        // Layouts register their animations by file name: drop them, so that no later test finds them.
        for (const std::string& file : layouts) {
            vexa::extension::ActionManager::shareManager()->initWithDictionary(file.c_str(), rapidjson::Value(), nullptr);
        }
        layouts.clear();
        resetGlobals();
        RunTest::TearDown();
    }

    static void resetGlobals() {
        Tamber::Tools::mSceneTagVec.clear();
        mShowExit = false;
        nCalc = 0;
        mLifeTime = 180;
        mCurLifeTime = 180;
        g_OnLineTime = 0;
        g_eGameSelectedMode = 2;
        freeGoldLabel = nullptr;
    }

    // Files

    /** Writes "Interface/<file>" (bare file name) and the images its widgets use; the file's
     *  animations are unregistered in TearDown. */
    void putLayout(const std::string& file, const std::vector<W>& widgets, const std::vector<Anim>& animations = {}) {
        put("Interface/" + file, layoutJson(widgets, animations));
        put("Interface/bar.png", vexa::testkit::encodePng(20, 4, vexa::testkit::rgbaPixels(80, 0, 255, 0)));
        put("Interface/digits.png", vexa::testkit::encodePng(44, 8, vexa::testkit::rgbaPixels(352, 255, 255, 255)));
        trackLayout(file);
    }
    /** Unregisters a layout that the test did not write (read by the code from elsewhere). */
    void trackLayout(const std::string& file) { layouts.insert(file); }

    /** A w × h PNG of one colour in the bundle. */
    void putImage(const std::string& name, int w = 8, int h = 8, uint8_t r = 255, uint8_t g = 255, uint8_t b = 255,
                  uint8_t a = 255) {
        put(name, vexa::testkit::encodePng(w, h, vexa::testkit::rgbaPixels(static_cast<size_t>(w) * h, r, g, b, a)));
    }

    /** Writes "Interface/<file>" from layout text (the digit image beside it); its animations
     *  are unregistered in TearDown. */
    void putLayoutText(const std::string& file, const std::string& text) {
        put("Interface/" + file, text);
        put("Interface/digits.png", vexa::testkit::encodePng(44, 8, vexa::testkit::rgbaPixels(352, 255, 255, 255)));
        trackLayout(file);
    }

    /** A sheet "<sheet>.plist" / "<sheet>.png" of w × h frames side by side, one colour, loaded
     *  into the sprite-frame cache. */
    void putFrames(const std::string& sheet, const std::vector<std::string>& names, int w = 8, int h = 8,
                   uint8_t r = 255, uint8_t g = 255, uint8_t b = 255, uint8_t a = 255) {
        const uint32_t rgba = (uint32_t(r) << 24) | (uint32_t(g) << 16) | (uint32_t(b) << 8) | uint32_t(a);
        std::vector<SheetFrame> frames;
        for (const std::string& name : names) frames.push_back({name, w, h, rgba});
        putFrameSheet(sheet, frames, {"", w, h, rgba});
    }
    /** A sheet "<sheet>.plist" / "<sheet>.png" of the frames side by side in a row, each its own
     *  size and colour, loaded into the sprite-frame cache. An empty sheet's image is one cell,
     *  `empty`. */
    void putFrameSheet(const std::string& sheet, const std::vector<SheetFrame>& frames, const SheetFrame& empty = {}) {
        put(sheet + ".png", frameSheetPng(frames, empty));
        put(sheet + ".plist", frameSheetPlist(sheet, frames));
        vexa::VXSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile((sheet + ".plist").c_str());
    }

    // Saved values

    static int savedInt(const char* key) { return prefs()->getIntegerForKey(key, 0); }
    static bool savedBool(const char* key) { return prefs()->getBoolForKey(key, false); }

    // Director

    /** Runs `scene` (first scene, or a replacement) and steps one frame so it has entered. */
    vexa::VXScene* runScene(vexa::VXScene* scene) {
        if (!scene) return nullptr;
        if (director()->getRunningScene()) {
            director()->replaceScene(scene);
        } else {
            director()->runWithScene(scene);
        }
        frame();
        return director()->getRunningScene();
    }
    /** runScene, then the first child of the running scene as T (the screen's layer). */
    template <class T>
    T* runLayer(vexa::VXScene* scene) {
        runScene(scene);
        return runningLayer<T>();
    }
    /** The first child of the running scene that is a T, or null. */
    template <class T>
    static T* runningLayer() {
        vexa::VXScene* scene = director()->getRunningScene();
        vexa::VXArray* children = scene ? scene->getChildren() : nullptr;
        for (unsigned int i = 0; children && i < children->count(); ++i) {
            if (T* t = dynamic_cast<T*>(static_cast<vexa::VXObject*>(children->objectAtIndex(i)))) return t;
        }
        return nullptr;
    }
    /** The children of `node` that are T, in order. */
    template <class T>
    static std::vector<T*> childrenOf(vexa::VXNode* node) {
        std::vector<T*> found;
        vexa::VXArray* children = node ? node->getChildren() : nullptr;
        for (unsigned int i = 0; children && i < children->count(); ++i) {
            if (T* t = dynamic_cast<T*>(static_cast<vexa::VXObject*>(children->objectAtIndex(i)))) found.push_back(t);
        }
        return found;
    }
    /** The last child of `node` that is a T, or null. */
    template <class T>
    static T* lastChildOf(vexa::VXNode* node) {
        std::vector<T*> found = childrenOf<T>(node);
        return found.empty() ? nullptr : found.back();
    }
    template <class T>
    static int countChildren(vexa::VXNode* node) {
        return static_cast<int>(childrenOf<T>(node).size());
    }
    /** A running scene holding a bare screen layer (Tamber::BaseScene, index 13, no layout):
     *  a host for windows tested on their own. */
    Tamber::BaseScene* runHostScene() {
        vexa::VXScene* scene = vexa::VXScene::create();
        Tamber::BaseScene* layer = new Tamber::BaseScene();
        if (!layer->init()) {
            delete layer;
            return nullptr;
        }
        layer->autorelease();
        scene->addChild(layer);
        runScene(scene);
        return layer;
    }
    void seconds(float s) { frame(static_cast<int>(s * 60.0f + 0.5f)); }

    // Widgets

    /** The first widget named `name` in any widget tree under `root` (the running scene by
     *  default), searched depth first; null when none. */
    static vexa::ui::Widget* widget(const std::string& name, vexa::VXNode* root = nullptr) {
        if (!root) root = director()->getRunningScene();
        if (!root) return nullptr;
        if (vexa::ui::Widget* w = dynamic_cast<vexa::ui::Widget*>(root)) {
            if (name == w->getName()) return w;
        }
        // A widget lists its widget children apart from its plain nodes; plain nodes hold no
        // layouts, so its widget children are enough.
        vexa::VXArray* children = root->getChildren();
        for (unsigned int i = 0; children && i < children->count(); ++i) {
            vexa::VXNode* child = dynamic_cast<vexa::VXNode*>(static_cast<vexa::VXObject*>(children->objectAtIndex(i)));
            if (vexa::ui::Widget* found = child ? widget(name, child) : nullptr) return found;
        }
        return nullptr;
    }
    template <class T>
    static T* widgetAs(const std::string& name, vexa::VXNode* root = nullptr) {
        return dynamic_cast<T*>(widget(name, root));
    }
    /** The text of a digit label or text label ("<missing>" for none). */
    static std::string textOf(vexa::ui::Widget* w) {
        if (auto* a = dynamic_cast<vexa::ui::LabelAtlas*>(w)) return a->getStringValue();
        if (auto* l = dynamic_cast<vexa::ui::Label*>(w)) return l->getStringValue();
        return "<missing>";
    }
    static std::string textOf(const std::string& name, vexa::VXNode* root = nullptr) {
        return textOf(widget(name, root));
    }
    /** The animation's marker was moved by it (it started playing). */
    static bool played(const std::string& animation, vexa::VXNode* root = nullptr) {
        vexa::ui::Widget* mark = widget("mark_" + animation, root);
        return mark && mark->getPositionX() == 1.0f && mark->getPositionY() == 1.0f;
    }
    /** The same, for an animation of one widget tree. */
    static bool played(vexa::ui::TouchGroup* group, const std::string& animation) {
        return playedIn(group, animation);
    }
    /** The text of a digit label ("<missing>" for none or another kind). */
    static std::string atlasText(vexa::ui::Widget* w) {
        auto* a = dynamic_cast<vexa::ui::LabelAtlas*>(w);
        return a ? a->getStringValue() : std::string("<missing>");
    }
    /** The image widget shows the cached sprite frame of that name. */
    static bool shows(vexa::ui::Widget* image, const std::string& frame) { return showsFrame(image, frame); }
    /** The centre of a widget in window (GL) coordinates. */
    static vexa::VXPoint centreOf(vexa::ui::Widget* w) {
        // A widget's node space has its origin at the anchor point.
        const vexa::VXSize size = w->getSize();
        const vexa::VXPoint anchor = w->getAnchorPoint();
        return w->convertToWorldSpace(
            vexa::VXPoint(size.width * (0.5f - anchor.x), size.height * (0.5f - anchor.y)));
    }

    // Touches

    /** A real touch through the GL view and the touch dispatcher (see RunTest::touchDown): down
     *  at (x, y), up at (upX, upY) (the same point by default), moving there first when they
     *  differ. */
    void tapAt(float x, float y) { tapAt(x, y, x, y); }
    void tapAt(float x, float y, float upX, float upY) {
        touchDown(x, y);
        if (upX != x || upY != y) touchMove(upX, upY);
        touchUp(upX, upY);
    }
    /** A real tap at the widget's centre; false (and no touch) for a null widget. */
    bool tap(vexa::ui::Widget* w) {
        if (!w) return false;
        const vexa::VXPoint p = centreOf(w);
        tapAt(p.x, p.y);
        return true;
    }
    /** Down on the widget, up outside it (the listener sees 0 then 3). */
    bool tapAndSlideOff(vexa::ui::Widget* w) {
        if (!w) return false;
        const vexa::VXPoint p = centreOf(w);
        tapAt(p.x, p.y, p.x + 300.0f > 790.0f ? p.x - 300.0f : p.x + 300.0f, p.y);
        return true;
    }
    /** The widget's own touch path without the dispatcher: began then ended at its centre, so
     *  its listener gets 0 then 2 (when the widget is enabled and takes touches). */
    static bool sendTap(vexa::ui::Widget* w) {
        if (!w) return false;
        const vexa::VXPoint p = centreOf(w);
        const vexa::VXPoint screen = vexa::VXDirector::sharedDirector()->convertToUI(p);
        vexa::VXTouch* touch = new vexa::VXTouch();
        touch->setTouchInfo(7, screen.x, screen.y);
        if (w->onTouchBegan(touch, nullptr)) w->onTouchEnded(touch, nullptr);
        touch->release();
        return true;
    }
    /** The back key, as the platform sends it. */
    static bool backKey() {
        return director()->getKeypadDispatcher()->dispatchKeypadMSG(vexa::kTypeBackClicked);
    }

    // Drawing

    /** Draws one frame and reads the window back. */
    vexa::testkit::Frame drawAndRead() {
        frame();
        return vexa::testkit::readFrame();
    }

    std::set<std::string> layouts;
};

}  // namespace menustest

#endif  // TAMBER_TESTS_MENUS_KIT_MENUSSUPPORT_H
