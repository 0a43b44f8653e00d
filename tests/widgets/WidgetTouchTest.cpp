// Touches on one widget through a touch group: what hits, the events 0 to 3 in each finger
// path, the pressed look following the finger, ancestors told of the states, and clipping
// containers that hide part of a widget from touches.
#include <gtest/gtest.h>

#include "WidgetsSupport.h"

using namespace vexa;
using namespace vexa::ui;
using namespace vexa::widgetstest;

namespace {

using Log = std::vector<std::string>;

// Records the states its descendants report, then lets the report climb on.
class InfoWidget : public Widget {
public:
    static InfoWidget* make(const char* name, Log* log) {
        InfoWidget* w = new InfoWidget(log);
        w->init();
        w->setName(name);
        w->autorelease();
        return w;
    }
    void checkChildInfo(int state, Widget* sender, const VXPoint& point) override {
        m_log->push_back(std::string(getName()) + ":" + sender->getName() + ":" + std::to_string(state) + "@" +
                         std::to_string(static_cast<int>(point.x)));
        Widget::checkChildInfo(state, sender, point);
    }

private:
    explicit InfoWidget(Log* log) : m_log(log) {}
    Log* m_log;
};

class WidgetTouchTest : public WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        button = ProbeWidget::make("w", &looks);
        button->ignoreContentAdaptWithSize(false);
        button->setSize(VXSize(100, 50));
        button->setPosition(VXPoint(400, 240));  // spans x 350..450, y 215..265
        recorder->listen(button);
        group->addWidget(button);
        looks.clear();
    }
    Log looks;
    ProbeWidget* button = nullptr;
};

TEST_F(WidgetTouchTest, EveryEdgeBelongsToTheWidget) {
    // Exact points: a finger's location passes through the view's conversion, which is not.
    const VXPoint inside[] = {{350, 215}, {450, 265}, {350, 265}, {450, 215}, {400, 215}, {350, 240}};
    for (const VXPoint& p : inside) EXPECT_TRUE(button->hitTest(p)) << p.x << ", " << p.y;
    const VXPoint outside[] = {{349.99f, 240}, {450.01f, 240}, {400, 214.99f}, {400, 265.01f}};
    for (const VXPoint& p : outside) EXPECT_FALSE(button->hitTest(p)) << p.x << ", " << p.y;

    // Rotation and scale are the node's: the rectangle turns with it.
    button->setRotation(90);
    EXPECT_TRUE(button->hitTest(VXPoint(400, 285)));
    EXPECT_FALSE(button->hitTest(VXPoint(440, 240)));
    button->setRotation(0);

    tap(1, 352, 217);
    tap(1, 348, 240);
    EXPECT_EQ(events(), (Log{"w:0", "w:2"}));
}

TEST_F(WidgetTouchTest, FingerPathsAndTheirEvents) {
    struct Step {
        char kind;  // d down, m move, u up, c cancel
        float x, y;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        Log events;
        Log looks;
    };
    const Case cases[] = {
        {"leave and lift outside", {{'d', 400, 240}, {'m', 500, 240}, {'u', 500, 240}},
         {"w:0", "w:1", "w:3"}, {"w:pressed", "w:normal"}},
        {"leave and come back", {{'d', 400, 240}, {'m', 500, 240}, {'m', 410, 240}, {'u', 410, 240}},
         {"w:0", "w:1", "w:1", "w:2"}, {"w:pressed", "w:normal", "w:pressed", "w:normal"}},
        {"tap", {{'d', 400, 240}, {'u', 400, 240}}, {"w:0", "w:2"}, {"w:pressed", "w:normal"}},
        // The lift point is not tested: the focus the last move (or the touch-down) left decides.
        {"lift outside without a move", {{'d', 400, 240}, {'u', 600, 100}}, {"w:0", "w:2"}, {"w:pressed", "w:normal"}},
        {"move inside", {{'d', 400, 240}, {'m', 420, 250}, {'u', 420, 250}},
         {"w:0", "w:1", "w:2"}, {"w:pressed", "w:normal"}},
        {"cancel over the widget", {{'d', 400, 240}, {'c', 400, 240}}, {"w:0", "w:3"}, {"w:pressed", "w:normal"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder->events.clear();
        looks.clear();
        for (const Step& s : c.steps) {
            switch (s.kind) {
                case 'd': down(1, s.x, s.y); break;
                case 'm': move(1, s.x, s.y); break;
                case 'u': up(1, s.x, s.y); break;
                case 'c': cancel(1, s.x, s.y); break;
            }
        }
        EXPECT_EQ(events(), c.events);
        EXPECT_EQ(looks, c.looks);
        EXPECT_FALSE(button->isFocused());
    }
}

TEST_F(WidgetTouchTest, DisabledOrTouchlessWidgetsRefuseButInvisibleOnesTakeTouches) {
    button->setEnabled(false);
    tap(1, 400, 240);
    EXPECT_TRUE(events().empty());
    EXPECT_TRUE(looks.empty());

    button->setEnabled(true);
    button->setTouchEnabled(false);
    tap(1, 400, 240);
    EXPECT_TRUE(events().empty());

    button->setTouchEnabled(true);
    button->setVisible(false);
    tap(1, 400, 240);
    EXPECT_EQ(events(), (Log{"w:0", "w:2"}));
    EXPECT_TRUE(layerstest::nearPoint(button->getTouchStartPos(), VXPoint(400, 240), 0.1f));
}

TEST_F(WidgetTouchTest, WidgetWithoutBrightnessShowsTheDisabledLookYetSendsEvents) {
    button->setBright(false);
    looks.clear();
    down(1, 400, 240);
    move(1, 500, 240);
    move(1, 400, 240);
    up(1, 400, 240);
    EXPECT_EQ(events(), (Log{"w:0", "w:1", "w:1", "w:2"}));
    EXPECT_EQ(looks, (Log{"w:disabled", "w:disabled", "w:disabled", "w:disabled"}));
}

TEST_F(WidgetTouchTest, OnlyTheLastListenerHearsAndNoneWithoutOne) {
    EventRecorder* second = EventRecorder::make();
    second->listen(button);
    tap(1, 400, 240);
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(second->events, (Log{"w:0", "w:2"}));

    button->addTouchEventListener(nullptr, nullptr);
    tap(1, 400, 240);
    EXPECT_EQ(second->events.size(), 2u);
    EXPECT_EQ(looks, (Log{"w:pressed", "w:normal", "w:pressed", "w:normal"}));  // the look still follows
}

TEST_F(WidgetTouchTest, AncestorsAreToldOfBeganMovedAndEndedButNotCancelled) {
    Log info;
    InfoWidget* outer = InfoWidget::make("outer", &info);
    InfoWidget* inner = InfoWidget::make("inner", &info);
    Widget* leaf = widgetAt("leaf", 100, 100, 40, 40);
    recorder->listen(leaf);
    inner->addChild(leaf);
    outer->addChild(inner);
    group->addWidget(outer);

    down(1, 100, 100);
    move(1, 300, 100);
    up(1, 300, 100);
    EXPECT_EQ(info, (Log{"inner:leaf:0@100", "outer:leaf:0@100", "inner:leaf:1@300", "outer:leaf:1@300",
                         "inner:leaf:2@300", "outer:leaf:2@300"}));
    EXPECT_EQ(events(), (Log{"leaf:0", "leaf:1", "leaf:3"}));

    info.clear();
    down(1, 100, 100);
    cancel(1, 100, 100);
    EXPECT_EQ(info, (Log{"inner:leaf:0@100", "outer:leaf:0@100"}));
}

TEST_F(WidgetTouchTest, ClippingContainersHideTheOutsideOfTheirChildren) {
    for (LayoutClippingType type : {LAYOUT_CLIPPING_STENCIL, LAYOUT_CLIPPING_SCISSOR}) {
        SCOPED_TRACE(type);
        group->clear();
        recorder->events.clear();
        // Outer spans x 0..300, inner x 100..500 (both y 0..300): only x 100..300 is in both.
        Layout* outer = layoutAt(0, 0, 300, 300);
        outer->setClippingType(type);
        outer->setClippingEnabled(true);
        Layout* inner = layoutAt(100, 0, 400, 300);
        inner->setClippingType(type);
        outer->addChild(inner);
        Widget* wide = widgetAt("wide", 200, 150, 400, 100);  // x 100..500 on the screen
        recorder->listen(wide);
        inner->addChild(wide);
        group->addWidget(outer);

        tap(1, 350, 150);  // outside the outer clip: refused
        EXPECT_TRUE(events().empty());
        tap(1, 250, 150);
        EXPECT_EQ(events(), (Log{"wide:0", "wide:2"}));

        // Nested: with the inner one clipping as well, the point must lie in both.
        inner->setClippingEnabled(true);
        inner->setPosition(VXPoint(200, 0));  // x 200..600; the child now spans 200..600
        recorder->events.clear();
        tap(1, 150, 150);  // in the outer only, and outside the child anyway
        tap(1, 280, 150);  // in both
        tap(1, 320, 150);  // in the inner only
        EXPECT_EQ(events(), (Log{"wide:0", "wide:2"}));
    }
}

}  // namespace
