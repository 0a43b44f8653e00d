// The touch group: who is offered a new touch first, what it claims, the shared selected list
// with several fingers, its life in and out of the running scene, and the widget searches.
#include <gtest/gtest.h>

#include "WidgetsSupport.h"

using namespace vexa;
using namespace vexa::ui;
using namespace vexa::widgetstest;

namespace {

using Log = std::vector<std::string>;

// A layer below the group that notes every touch it is offered (and claims it).
class FallbackLayer : public VXLayer {
public:
    static FallbackLayer* make() {
        FallbackLayer* l = new FallbackLayer();
        l->init();
        l->setTouchMode(kVXTouchesOneByOne);
        l->setTouchPriority(10);
        l->setTouchEnabled(true);
        l->autorelease();
        return l;
    }
    bool vxTouchBegan(VXTouch*, VXEvent*) override {
        offered++;
        return true;
    }
    int offered = 0;
};

// Closes its window (removes the widget from its tree) on one event type.
class Closer : public VXObject {
public:
    explicit Closer(TouchEventType on) : closeOn(on) {}
    void onTouch(VXObject* sender, TouchEventType type) {
        Widget* w = static_cast<Widget*>(sender);
        if (type == closeOn) {
            w->removeFromParent();
            lastName = w->getName();  // still alive: the group holds it until the handler returns
        }
    }
    TouchEventType closeOn;
    std::string lastName;
};

class TouchGroupTest : public WidgetsTest {
protected:
    Widget* listened(Widget* w) {
        recorder->listen(w);
        return w;
    }
};

TEST_F(TouchGroupTest, NewGroupHasADefaultRootAndClaimsNothingOnItsOwn) {
    TouchGroup* fresh = TouchGroup::create();
    Widget* root = fresh->getWidgetByName("default");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getParent(), fresh);
    EXPECT_FALSE(root->isTouchEnabled());
    EXPECT_TRUE(layerstest::nearSize(fresh->getContentSize(), VXSize(800, 480)));

    FallbackLayer* below = FallbackLayer::make();
    scene->addChild(below);
    tap(1, 400, 240);
    EXPECT_EQ(below->offered, 1);  // not claimed by the group: handed on
}

TEST_F(TouchGroupTest, TheWidgetDrawnOnTopTakesTheTouch) {
    struct Case {
        const char* name;
        int zFirst, zSecond;
        const char* expected;
    };
    const Case cases[] = {
        {"equal z-order: added later", 0, 0, "second:0"},
        {"higher z-order", 3, 1, "first:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        group->clear();
        recorder->events.clear();
        Widget* first = listened(widgetAt("first", 400, 240, 100, 100));
        Widget* second = listened(widgetAt("second", 420, 240, 100, 100));
        first->setZOrder(c.zFirst);
        second->setZOrder(c.zSecond);
        group->addWidget(first);
        group->addWidget(second);
        frame();  // drawing sorts the children
        down(1, 410, 240);
        EXPECT_EQ(events(), (Log{c.expected}));
        up(1, 410, 240);
    }
}

TEST_F(TouchGroupTest, ChildrenAreOfferedTheTouchBeforeTheirContainer) {
    Layout* panel = layoutAt(300, 200, 200, 100);
    panel->setName("panel");
    listened(panel);
    Widget* button = listened(widgetAt("button", 50, 50, 40, 40));
    panel->addChild(button);
    group->addWidget(panel);

    tap(1, 350, 250);
    EXPECT_EQ(events(), (Log{"button:0", "button:2"}));
    recorder->events.clear();
    tap(1, 450, 250);  // on the panel, beside the button
    EXPECT_EQ(events(), (Log{"panel:0", "panel:2"}));

    // A disabled container does not stop the descent: its child's own flags decide.
    recorder->events.clear();
    panel->setEnabled(false);
    button->setEnabled(true);
    tap(1, 350, 250);
    EXPECT_EQ(events(), (Log{"button:0", "button:2"}));
}

TEST_F(TouchGroupTest, SecondFingerSharesTheSelectedList) {
    FallbackLayer* below = FallbackLayer::make();
    scene->addChild(below);
    Widget* button = listened(widgetAt("button", 100, 100, 50, 50));
    group->addWidget(button);

    down(1, 100, 100);
    down(2, 700, 400);  // hits nothing, yet is claimed while the button is selected
    EXPECT_EQ(below->offered, 0);
    move(2, 110, 100);  // the second finger's move goes to the button
    up(2, 110, 100);    // and its lift ends the button's touch
    EXPECT_EQ(events(), (Log{"button:0", "button:1", "button:2"}));
    up(1, 100, 100);  // finds the list empty
    EXPECT_EQ(events().size(), 3u);

    recorder->events.clear();
    down(1, 100, 100);
    down(2, 700, 400);
    move(2, 700, 300);
    up(2, 700, 300);  // the finger left the button: 3
    EXPECT_EQ(events(), (Log{"button:0", "button:1", "button:3"}));
    up(1, 100, 100);
}

TEST_F(TouchGroupTest, WidgetClosingItsWindowInsideItsListenerStaysAliveUntilTheHandlerReturns) {
    for (TouchEventType on : {TOUCH_EVENT_BEGAN, TOUCH_EVENT_ENDED}) {
        SCOPED_TRACE(on);
        Closer closer(on);
        Layout* window = layoutAt(0, 0, 800, 480);
        Widget* close = widgetAt("close", 400, 240, 80, 40);
        close->setTouchEnabled(true);
        close->addTouchEventListener(&closer, toucheventselector(Closer::onTouch));
        window->addChild(close);
        group->addWidget(window);
        frame();  // the autorelease pool lets go: the window holds the only reference

        tap(1, 400, 240);
        EXPECT_EQ(closer.lastName, "close");
        EXPECT_EQ(window->getChildrenCount(), 0u);
        group->clear();
    }
}

TEST_F(TouchGroupTest, GroupOutsideTheRunningSceneGetsNoTouches) {
    group->addWidget(listened(widgetAt("button", 400, 240, 100, 100)));
    group->retain();
    group->removeFromParent();
    tap(1, 400, 240);
    EXPECT_TRUE(events().empty());
    scene->addChild(group);
    group->release();
    tap(1, 400, 240);
    EXPECT_EQ(events(), (Log{"button:0", "button:2"}));

    // Turning the group's touch off reaches none of its widgets.
    recorder->events.clear();
    group->setTouchEnabled(false);
    tap(1, 400, 240);
    EXPECT_TRUE(events().empty());
}

TEST_F(TouchGroupTest, ClearEmptiesTheRootWhichStaysUsable) {
    group->addWidget(widgetAt("a", 0, 0, 1, 1));
    group->addWidget(widgetAt("b", 0, 0, 1, 1));
    Widget* root = group->getWidgetByName("default");
    group->clear();
    EXPECT_EQ(root->getChildrenCount(), 0u);
    EXPECT_EQ(group->getWidgetByName("default"), root);
    group->addWidget(widgetAt("c", 0, 0, 1, 1));
    EXPECT_NE(group->getWidgetByName("c"), nullptr);
    EXPECT_EQ(group->getWidgetByName("a"), nullptr);
}

TEST_F(TouchGroupTest, NameAndActionTagSearchesArePreOrder) {
    // root ─ a(tag 1) ─ dup(tag 2)
    //      └ dup(tag 3)
    Widget* a = widgetAt("a", 0, 0, 1, 1);
    a->setActionTag(1);
    Widget* deepDup = widgetAt("dup", 0, 0, 1, 1);
    deepDup->setActionTag(2);
    a->addChild(deepDup);
    Widget* shallowDup = widgetAt("dup", 0, 0, 1, 1);
    shallowDup->setActionTag(2);
    group->addWidget(a);
    group->addWidget(shallowDup);

    EXPECT_EQ(group->getWidgetByName("dup"), deepDup);  // an earlier child's subtree first
    EXPECT_EQ(group->getWidgetByName("nobody"), nullptr);
    EXPECT_EQ(group->getWidgetByName(nullptr), nullptr);
    Widget* root = group->getWidgetByName("default");
    EXPECT_EQ(UIHelper::seekActionWidgetByActionTag(root, 2), deepDup);
    EXPECT_EQ(UIHelper::seekActionWidgetByActionTag(root, 1), a);
    EXPECT_EQ(UIHelper::seekActionWidgetByActionTag(root, 0), root);  // the root's own tag is 0
    EXPECT_EQ(UIHelper::seekActionWidgetByActionTag(root, 42), nullptr);
    EXPECT_EQ(UIHelper::seekWidgetByName(nullptr, "a"), nullptr);
}

TEST_F(TouchGroupTest, RelativeNameSearchLooksAtDirectChildrenOnly) {
    Widget* parent = Widget::create();
    Widget* child = Widget::create();
    Widget* grandchild = Widget::create();
    RelativeLayoutParameter* childParameter = RelativeLayoutParameter::create();
    childParameter->setRelativeName("kid");
    child->setLayoutParameter(childParameter);
    RelativeLayoutParameter* deepParameter = RelativeLayoutParameter::create();
    deepParameter->setRelativeName("deep");
    grandchild->setLayoutParameter(deepParameter);
    child->addChild(grandchild);
    parent->addChild(child);
    parent->setLayoutParameter(RelativeLayoutParameter::create());

    EXPECT_EQ(UIHelper::seekWidgetByRelativeName(parent, "kid"), child);
    EXPECT_EQ(UIHelper::seekWidgetByRelativeName(parent, "deep"), nullptr);
    EXPECT_EQ(UIHelper::seekWidgetByRelativeName(parent, ""), nullptr);  // the root is not searched
    EXPECT_EQ(UIHelper::seekWidgetByRelativeName(nullptr, "kid"), nullptr);
}

}  // namespace
