// The controls on a running scene of the headless director, over a temporary bundle: images and
// sprite sheets written by the tests, a recorder for every kind of widget listener, and the
// widget's renderers found among its node children.
#ifndef VEXA_TESTS_CONTROLS_CONTROLSSUPPORT_H
#define VEXA_TESTS_CONTROLS_CONTROLSSUPPORT_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "../widgets/WidgetsSupport.h"
#include "VXBundle.h"
#include "VXFileBytes.h"
#include "VXPixels.h"

namespace vexa {
namespace controlstest {

using Log = std::vector<std::string>;
using testkit::RGBA;
using extension::VXScale9Sprite;

const RGBA kBlack{0, 0, 0, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255};

/** A w x h PNG of one colour, 0xRRGGBBAA. */
inline std::string solidPng(int w, int h, uint32_t colour) {
    return testkit::encodePngOf(w, h, [=](int, int) { return colour; });
}

/** A PNG whose left half is `left` and right half `right`: shows which end of a cut image is
 *  drawn, and whether it is mirrored. */
inline std::string halvesPng(int w, int h, uint32_t left, uint32_t right) {
    return testkit::encodePngOf(w, h, [=](int x, int) { return x < w / 2 ? left : right; });
}

/** Records every listener call as "<sender name>:<kind><event>": t touch, c check box,
 *  s slider, f text field. */
class Recorder : public VXObject {
public:
    static Recorder* make() {
        Recorder* r = new Recorder();
        r->autorelease();
        return r;
    }
    void onTouch(VXObject* sender, ui::TouchEventType type) { note(sender, "t", type); }
    void onCheck(VXObject* sender, ui::CheckBoxEventType type) { note(sender, "c", type); }
    void onSlide(VXObject* sender, ui::SliderEventType type) { note(sender, "s", type); }
    void onText(VXObject* sender, ui::TextFieldEventType type) { note(sender, "f", type); }
    Log events;

private:
    void note(VXObject* sender, const char* kind, int type) {
        events.push_back(std::string(static_cast<ui::Widget*>(sender)->getName()) + ":" + kind + std::to_string(type));
    }
};

/** The widget's node children of exactly class T, in order of arrival: its renderers. */
template <class T>
std::vector<T*> renderersOf(VXNode* widget) {
    std::vector<std::pair<unsigned, T*>> found;
    VXArray* children = widget->VXNode::getChildren();
    for (unsigned int i = 0; children && i < children->count(); i++) {
        VXNode* node = static_cast<VXNode*>(children->objectAtIndex(i));
        if (typeid(*node) == typeid(T)) found.emplace_back(node->getOrderOfArrival(), static_cast<T*>(node));
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<T*> result;
    for (auto& f : found) result.push_back(f.second);
    return result;
}

inline bool sameColour(const vxColor3B& a, const vxColor3B& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

/** A running scene with a touch group, over a bundle of the test's own files. */
class ControlsTest : public widgetstest::WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        listener = Recorder::make();
        listener->retain();
    }
    void TearDown() override {
        listener->release();
        WidgetsTest::TearDown();
    }

    void put(const std::string& name, const std::string& bytes) { dirs.writeBundle(name, bytes); }
    /** A w x h image of one colour in the bundle. */
    void image(const std::string& name, int w, int h, uint32_t colour = 0xffffffff) {
        put(name, solidPng(w, h, colour));
    }
    /** "sheet.png" (64 x 64, the given colour) with one frame per (name, rectangle), loaded into
     *  the sprite-frame cache. */
    void sheet(const std::vector<std::pair<std::string, VXRect>>& frames, uint32_t colour = 0xffffffff) {
        put("sheet.png", solidPng(64, 64, colour));
        std::string plist =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>";
        for (const auto& f : frames) {
            const VXRect& r = f.second;
            const std::string size = std::to_string(int(r.size.width)) + "," + std::to_string(int(r.size.height));
            plist += "<key>" + f.first + "</key><dict><key>frame</key><string>{{" + std::to_string(int(r.origin.x)) +
                     "," + std::to_string(int(r.origin.y)) + "},{" + size +
                     "}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                     "<key>sourceSize</key><string>{" +
                     size + "}</string></dict>";
        }
        plist += "</dict><key>metadata</key><dict><key>format</key><integer>2</integer></dict></dict></plist>";
        put("sheet.plist", plist);
        VXSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile("sheet.plist");
    }
    /** Draws one frame of the director and reads it back. */
    testkit::Frame draw() {
        frame();
        return testkit::readFrame();
    }

    testkit::BundleDirs dirs;
    Recorder* listener = nullptr;
};

}  // namespace controlstest
}  // namespace vexa

#endif  // VEXA_TESTS_CONTROLS_CONTROLSSUPPORT_H
