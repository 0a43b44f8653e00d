// Editor UI animations on widgets of a running scene: a headless director stepped 1/60 s per
// frame, a touch group whose root holds the animated widgets, layout animation text registered
// with the process-wide manager, and a completion callback target that counts its calls.
#ifndef VEXA_TESTS_UI_ANIMATION_UIANIMATIONSUPPORT_H
#define VEXA_TESTS_UI_ANIMATION_UIANIMATIONSUPPORT_H

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "../layers/LayersSupport.h"
#include "VexaExtensions.h"

namespace vexa {
namespace uianimtest {

using extension::ActionManager;
using extension::ActionNode;
using extension::ActionObject;
using ui::Widget;

/** Target of completion callbacks: counts the calls and runs an optional hook in each. */
class Finisher : public VXObject {
public:
    static Finisher* make() {
        Finisher* f = new Finisher();
        f->autorelease();
        return f;
    }
    void done() {
        calls++;
        if (hook) hook();
    }
    void other() { otherCalls++; }
    /** A fresh autoreleased callback to done() (or other()). */
    VXCallFunc* callback() { return VXCallFunc::create(this, callfunc_selector(Finisher::done)); }
    VXCallFunc* otherCallback() { return VXCallFunc::create(this, callfunc_selector(Finisher::other)); }

    int calls = 0;
    int otherCalls = 0;
    std::function<void()> hook;
};

/** The "animation" object of a layout file, parsed from text; null when `text` is empty. */
inline rapidjson::Document parse(const std::string& text) {
    rapidjson::Document doc;
    if (text.empty()) {
        doc.SetNull();
    } else {
        doc.Parse(text.c_str());
        EXPECT_FALSE(doc.HasParseError()) << text;
    }
    return doc;
}

class UiAnimationTest : public layerstest::LayersTest {
protected:
    void SetUp() override {
        LayersTest::SetUp();
        VXScene* scene = VXScene::create();
        group = ui::TouchGroup::create();
        scene->addChild(group);
        root = Widget::create();
        root->setName("tree");
        root->setActionTag(-100);
        group->addWidget(root);
        run(scene);
        finisher = Finisher::make();
        finisher->retain();
    }
    void TearDown() override {
        // This test's animations stay registered under its own file names; its widgets go.
        finisher->release();
        LayersTest::TearDown();
    }

    static ActionManager* manager() { return ActionManager::shareManager(); }

    /** A plain widget under the tree's root with this action tag, at (x, y). */
    Widget* widget(int actionTag, float x = 0, float y = 0) {
        Widget* w = Widget::create();
        w->setActionTag(actionTag);
        w->setPosition(VXPoint(x, y));
        root->addChild(w);
        return w;
    }

    /** A file name of this test's own, so that tests never share a list. */
    std::string file(const char* suffix = "") const {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return std::string(info->test_suite_name()) + "." + info->name() + suffix + ".ExportJson";
    }

    /** Registers `animation` (the text of an "animation" object) under `path` for the tree. */
    void load(const std::string& path, const std::string& animation, VXObject* tree = nullptr) {
        rapidjson::Document doc = parse(animation);
        manager()->initWithDictionary(path.c_str(), doc, tree ? tree : root);
    }

    /** Registers one animation named "a" and returns it. */
    ActionObject* loadOne(const std::string& action) {
        load(file(), "{\"actionlist\":[" + action + "]}");
        ActionObject* a = manager()->getActionByName(file().c_str(), "a");
        EXPECT_NE(a, nullptr);
        return a;
    }

    void frames(int n) {
        for (int i = 0; i < n; i++) frame();
    }
    /** Plays and steps the starting frame (in which every action takes time 0) and then
     *  `seconds` more at 60 frames per second. */
    void playFor(ActionObject* a, float seconds) {
        a->play();
        frame();
        frames(static_cast<int>(std::lround(seconds * 60)));
    }

    ui::TouchGroup* group = nullptr;
    Widget* root = nullptr;
    Finisher* finisher = nullptr;
};

/** An animation entry: name, unit time, loop flag and the node objects' text. */
inline std::string action(const std::string& name, const std::string& nodes, float unitTime = 0.1f,
                          bool loop = false) {
    return "{\"name\":\"" + name + "\",\"unittime\":" + std::to_string(unitTime) + ",\"loop\":" +
           (loop ? "true" : "false") + ",\"actionnodelist\":[" + nodes + "]}";
}

/** A node entry: the widget's action tag and the frame objects' text. */
inline std::string node(int actionTag, const std::string& frames) {
    return "{\"ActionTag\":" + std::to_string(actionTag) + ",\"actionframelist\":[" + frames + "]}";
}

/** A frame object: index, the keys' text (e.g. "\"positionx\":1,\"positiony\":2") and tween. */
inline std::string key(int frameId, const std::string& values, int tween = 0) {
    return "{\"frameid\":" + std::to_string(frameId) + ",\"tweenType\":" + std::to_string(tween) + "," + values + "}";
}

inline std::string pos(float x, float y) {
    return "\"positionx\":" + std::to_string(x) + ",\"positiony\":" + std::to_string(y);
}

}  // namespace uianimtest
}  // namespace vexa

#endif  // VEXA_TESTS_UI_ANIMATION_UIANIMATIONSUPPORT_H
