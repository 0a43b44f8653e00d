// The scroll view on a running scene, driven by fingers through a touch group and stepped at
// 1/60 s: sizes of the inner container, children kept in it, drags clamped at the ends with
// their events, bounces back from past an end, glides after a flick, the take-over of a child's
// touch past 5 points, scrolling to a horizontal percentage, and cloning.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ScrollersSupport.h"

using namespace vexa;
using namespace vexa::ui;
using namespace vexa::scrollerstest;

namespace {

using Events = std::vector<int>;
using Log = std::vector<std::string>;

class ScrollViewTest : public ScrollersTest {
protected:
    /** A view of w x h with its lower left corner at (100, 100), listened to by viewEvents. */
    ScrollView* makeView(SCROLLVIEW_DIR dir, const VXSize& content, float w = 300, float h = 200) {
        ScrollView* view = ScrollView::create();
        view->setDirection(dir);
        view->setSize(VXSize(w, h));
        view->setPosition(VXPoint(100, 100));
        view->setInnerContainerSize(content);
        view->addEventListenerScrollView(viewEvents, scrollvieweventselector(ViewEvents::onScroll));
        group->addWidget(view);
        takeEvents();
        return view;
    }
    static VXPoint at(ScrollView* view) { return view->getInnerContainer()->getPosition(); }
};

TEST_F(ScrollViewTest, DefaultsAndTheInnerContainersSize) {
    ScrollView* view = ScrollView::create();
    EXPECT_EQ(view->getDescription(), "ScrollView");
    EXPECT_EQ(view->getDirection(), SCROLLVIEW_DIR_VERTICAL);
    EXPECT_FALSE(view->isBounceEnabled());
    EXPECT_TRUE(view->isInertiaScrollEnabled());
    EXPECT_TRUE(view->isTouchEnabled());
    EXPECT_TRUE(view->isClippingEnabled());
    EXPECT_EQ(view->getWidgetType(), 1);
    Layout* inner = view->getInnerContainer();
    EXPECT_FALSE(inner->isTouchEnabled());
    EXPECT_EQ(inner->getParent(), view);
    EXPECT_EQ(inner->getZOrder(), 1);
    EXPECT_EQ(inner->getTag(), 1);

    // Never smaller than the view; the content's top edge at the view's top.
    view->setSize(VXSize(300, 200));
    EXPECT_TRUE(nearSize(view->getInnerContainerSize(), VXSize(300, 200)));
    EXPECT_TRUE(nearPoint(inner->getPosition(), VXPoint(0, 0)));
    view->setInnerContainerSize(VXSize(100, 100));
    EXPECT_TRUE(nearSize(view->getInnerContainerSize(), VXSize(300, 200)));
    view->setInnerContainerSize(VXSize(300, 500));
    EXPECT_TRUE(nearPoint(inner->getPosition(), VXPoint(0, -300)));

    // Growing the content is a scroll step that keeps the top edge, told like one.
    view->addEventListenerScrollView(viewEvents, scrollvieweventselector(ViewEvents::onScroll));
    view->setInnerContainerSize(VXSize(300, 600));
    EXPECT_TRUE(nearPoint(inner->getPosition(), VXPoint(0, -400)));
    EXPECT_EQ(takeEvents(), (Events{4, 0}));
    view->setInnerContainerSize(VXSize(300, 500));
    EXPECT_TRUE(nearPoint(inner->getPosition(), VXPoint(0, -300)));

    // Sized before the view: the view's size change puts the top edge at the top.
    ScrollView* late = ScrollView::create();
    late->setInnerContainerSize(VXSize(300, 500));
    late->setSize(VXSize(300, 200));
    EXPECT_TRUE(nearSize(late->getInnerContainerSize(), VXSize(300, 500)));
    EXPECT_TRUE(nearPoint(late->getInnerContainer()->getPosition(), VXPoint(0, -300)));

    // Growing keeps the top edge; a horizontal view keeps a showing right edge when it shrinks.
    view->setInnerContainerSize(VXSize(300, 700));
    EXPECT_TRUE(nearPoint(inner->getPosition(), VXPoint(0, -500)));
    ScrollView* wide = ScrollView::create();
    wide->setDirection(SCROLLVIEW_DIR_HORIZONTAL);
    wide->setSize(VXSize(300, 200));
    wide->setInnerContainerSize(VXSize(1000, 200));
    wide->getInnerContainer()->setPosition(VXPoint(-700, 0));  // the right end shows
    wide->setInnerContainerSize(VXSize(800, 200));
    EXPECT_TRUE(nearPoint(wide->getInnerContainer()->getPosition(), VXPoint(-500, 0)));
}

TEST_F(ScrollViewTest, ChildrenAndPlainNodesLiveInTheInnerContainer) {
    ScrollView* view = ScrollView::create();
    view->setSize(VXSize(300, 200));
    view->setInnerContainerSize(VXSize(300, 600));
    Layout* inner = view->getInnerContainer();

    Widget* a = widgetAt("a", 50, 50, 20, 20);
    a->setTag(7);
    view->addChild(a);
    EXPECT_EQ(a->getParent(), inner);
    EXPECT_EQ(view->getChildren(), inner->getChildren());
    EXPECT_EQ(view->getChildrenCount(), 1u);
    EXPECT_EQ(view->getChildByName("a"), a);
    EXPECT_EQ(view->getChildByTag(7), a);

    VXNode* plain = VXNode::create();
    view->addNode(plain, 0, 3);
    EXPECT_EQ(plain->getParent(), inner);
    EXPECT_EQ(view->getNodeByTag(3), plain);
    EXPECT_EQ(view->getNodes()->count(), 1u);
    view->removeNodeByTag(3);
    EXPECT_EQ(plain->getParent(), nullptr);
    EXPECT_EQ(inner->getNodes()->count(), 0u);

    // Percentages refer to the view's visible size, not to the content's.
    Widget* half = Widget::create();
    half->setName("half");
    half->ignoreContentAdaptWithSize(false);
    half->setSizeType(SIZE_PERCENT);
    half->setSizePercent(VXPoint(0.5f, 0.5f));
    view->addChild(half);
    group->addWidget(view);
    EXPECT_TRUE(nearSize(half->getSize(), VXSize(150, 100)));
    EXPECT_EQ(group->getWidgetByName("half"), half);

    view->removeChild(a);
    EXPECT_EQ(a->getParent(), nullptr);
    view->removeAllChildren();
    EXPECT_EQ(view->getChildrenCount(), 0u);
    EXPECT_EQ(inner->getParent(), view);  // the container itself cannot be removed
    view->removeChild(inner);
    EXPECT_EQ(inner->getParent(), view);
}

TEST_F(ScrollViewTest, DragsStopAtTheEndsWithoutBouncing) {
    ScrollView* view = makeView(SCROLLVIEW_DIR_VERTICAL, VXSize(300, 500));
    view->setInertiaScrollEnabled(false);
    struct Step {
        float dy;
        float y;  // the inner container's after the move
        Events events;
    };
    const Step steps[] = {
        {-30, -300, {4, 0}},  // at the top: down moves nothing
        {-10, -300, {4, 0}},
        {100, -200, {4}},
        {250, 0, {4, 1}},  // stopped with the bottom edge on the view's bottom
        {10, 0, {4, 1}},
        {-40, -40, {4}},
    };
    VXPoint finger(250, 110);
    down(1, finger.x, finger.y);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.dy);
        finger.y += step.dy;
        move(1, finger.x, finger.y);
        EXPECT_TRUE(nearPoint(at(view), VXPoint(0, step.y)));
        EXPECT_EQ(takeEvents(), step.events);
    }
    up(1, finger.x, finger.y);
    frames(5);
    EXPECT_TRUE(nearPoint(at(view), VXPoint(0, -40)));
    EXPECT_EQ(takeEvents(), Events{});

    // Without a direction nothing scrolls and nothing is told.
    view->setDirection(SCROLLVIEW_DIR_NONE);
    drag(VXPoint(250, 150), {{0, 50}, {30, -80}});
    lift();
    frames(3);
    EXPECT_TRUE(nearPoint(at(view), VXPoint(0, -40)));
    EXPECT_EQ(takeEvents(), Events{});
}

TEST_F(ScrollViewTest, BouncingLetsTheContentPastAnEndAndBringsItBackIn200ms) {
    struct Case {
        const char* name;
        SCROLLVIEW_DIR dir;
        VXSize content;
        VXPoint from;
        std::vector<VXPoint> steps;
        VXPoint held;       // where the drag leaves the content
        Events atRelease;   // edges out of bounds, in the order bottom, top, right, left
        Events atArrival;   // the bounce events
        VXPoint rest;
    };
    const Case cases[] = {
        {"bottom", SCROLLVIEW_DIR_VERTICAL, VXSize(300, 500), VXPoint(250, 105), {{0, 200}, {0, 170}},
         VXPoint(0, 200.0f / 3), {1}, {6}, VXPoint(0, 0)},
        {"top", SCROLLVIEW_DIR_VERTICAL, VXSize(300, 500), VXPoint(250, 295), {{0, -100}},
         VXPoint(0, -300 - 200.0f / 3), {0}, {5}, VXPoint(0, -300)},
        {"right", SCROLLVIEW_DIR_HORIZONTAL, VXSize(500, 200), VXPoint(395, 200), {{-200, 0}, {-150, 0}},
         VXPoint(-300, 0), {3}, {8}, VXPoint(-200, 0)},
        {"left", SCROLLVIEW_DIR_HORIZONTAL, VXSize(500, 200), VXPoint(105, 200), {{150, 0}},
         VXPoint(100, 0), {2}, {7}, VXPoint(0, 0)},
        // Both axes out at once: the corner comes back along a straight line.
        {"bottom right", SCROLLVIEW_DIR_BOTH, VXSize(500, 400), VXPoint(390, 105), {{-150, 150}, {-150, 150}},
         VXPoint(-300, 200.0f / 3), {1, 3}, {8, 6}, VXPoint(-200, 0)},
        {"top left", SCROLLVIEW_DIR_BOTH, VXSize(500, 400), VXPoint(110, 295), {{150, -150}},
         VXPoint(100, -200 - 200.0f / 3), {0, 2}, {7, 5}, VXPoint(0, -200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollView* view = makeView(c.dir, c.content);
        view->setBounceEnabled(true);
        drag(c.from, c.steps);
        EXPECT_TRUE(nearPoint(at(view), c.held));
        takeEvents();
        lift();
        EXPECT_EQ(takeEvents(), c.atRelease);

        // Linear: each frame covers a twelfth of the way.
        const VXPoint way = c.rest - c.held;
        frames(6);
        EXPECT_TRUE(nearPoint(at(view), c.held + way * 0.5f, 0.05f));
        frames(5);
        EXPECT_TRUE(nearPoint(at(view), c.held + way * (11.0f / 12.0f), 0.05f));
        EXPECT_EQ(takeEvents(), Events{});
        frames(3);
        EXPECT_TRUE(nearPoint(at(view), c.rest, 0.01f));
        Events arrival = takeEvents();
        std::sort(arrival.begin(), arrival.end());
        Events expected = c.atArrival;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(arrival, expected);
        frames(2);
        EXPECT_EQ(takeEvents(), Events{});
        view->removeFromParent();
    }
}

TEST_F(ScrollViewTest, AFlickGlidesAtMost1000PointsPerSecondAndSlowsBy1000PerSecond) {
    struct Case {
        const char* name;
        bool inertia;
        int framesPressed;
        float dy;
        float firstStep;  // the glide's first frame
        float glide;      // the whole glide
    };
    const Case cases[] = {
        // 50 points in one frame would be 3000 per second: capped at 1000, it glides 500 in 1 s.
        {"fast", true, 1, 50, (1000 - 1000 / 120.0f) / 60, 500},
        // 20 points in 3 frames: 400 per second, 80 points in 0.4 s.
        {"slow", true, 3, 20, (400 - 1000 / 120.0f) / 60, 80},
        // Released in the frame it went down: no glide.
        {"instant", true, 0, 20, 0, 0},
        {"inertia off", false, 1, 50, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollView* view = makeView(SCROLLVIEW_DIR_VERTICAL, VXSize(300, 3000));
        view->setInertiaScrollEnabled(c.inertia);
        down(1, 250, 110);
        frames(c.framesPressed);
        move(1, 250, 110 + c.dy);
        up(1, 250, 110 + c.dy);
        const float released = at(view).y;
        EXPECT_NEAR(released, -2800 + c.dy, 1e-3);
        frame();
        EXPECT_NEAR(at(view).y - released, c.firstStep, 0.01);
        frames(70);
        EXPECT_NEAR(at(view).y - released, c.glide, 0.3);
        const float end = at(view).y;
        frames(3);
        EXPECT_EQ(at(view).y, end);
        view->removeFromParent();
    }

    // The speed falls by 1000 / 60 points per second each frame: the steps by 1000 / 3600.
    ScrollView* view = makeView(SCROLLVIEW_DIR_VERTICAL, VXSize(300, 3000));
    down(1, 250, 110);
    frame();
    move(1, 250, 160);
    up(1, 250, 160);
    std::vector<float> steps;
    for (int i = 0; i < 30; i++) {
        const float before = at(view).y;
        frame();
        steps.push_back(at(view).y - before);
    }
    EXPECT_NEAR(steps[0] - steps[1], 1000 / 3600.0, 0.01);
    EXPECT_NEAR(steps[28] - steps[29], 1000 / 3600.0, 0.01);
    EXPECT_NEAR(steps[29], (1000 - 1000 * 29.5f / 60) / 60, 0.01);
}

TEST_F(ScrollViewTest, AGlideStoppedPastAnEndBouncesBack) {
    ScrollView* view = makeView(SCROLLVIEW_DIR_VERTICAL, VXSize(300, 500));
    view->setBounceEnabled(true);
    down(1, 250, 110);
    frame();
    move(1, 250, 210);
    up(1, 250, 210);
    // 1000 points per second would carry 500 points; the bounce limit, a third of the view
    // past the bottom end, stops the glide first, and the content springs back.
    frames(60);
    EXPECT_NEAR(at(view).y, 0, 0.01);
    Events edges;
    for (int e : takeEvents()) {
        if (e != SCROLLVIEW_EVENT_SCROLLING) edges.push_back(e);
    }
    EXPECT_EQ(edges, (Events{1, 1, 6}));  // the stopped step, the check at its end, the arrival
}

TEST_F(ScrollViewTest, APressStopsAGlideOrABounceWhereItIs) {
    ScrollView* view = makeView(SCROLLVIEW_DIR_VERTICAL, VXSize(300, 3000));
    down(1, 250, 110);
    frame();
    move(1, 250, 160);
    up(1, 250, 160);
    frames(10);
    down(1, 250, 200);
    const float held = at(view).y;
    frames(10);
    EXPECT_EQ(at(view).y, held);
    up(1, 250, 200);  // a press that never moved starts no glide
    frames(5);
    EXPECT_EQ(at(view).y, held);
    view->removeFromParent();

    view = makeView(SCROLLVIEW_DIR_VERTICAL, VXSize(300, 500));
    view->setBounceEnabled(true);
    drag(VXPoint(250, 105), {{0, 200}, {0, 170}});
    lift();
    frames(4);
    const float bouncing = at(view).y;
    EXPECT_GT(bouncing, 1.0f);
    takeEvents();
    down(1, 250, 200);
    frames(5);
    EXPECT_EQ(at(view).y, bouncing);
    // The lift checks the edges again and springs back from there, over another 0.2 s.
    up(1, 250, 200);
    EXPECT_EQ(takeEvents(), Events{1});
    frames(14);
    EXPECT_NEAR(at(view).y, 0, 0.01);
    EXPECT_EQ(takeEvents(), Events{6});

    // A cancelled touch releases the same way.
    drag(VXPoint(250, 105), {{0, 200}, {0, 170}});
    takeEvents();
    cancel(1, last.x, last.y);
    EXPECT_EQ(takeEvents(), Events{1});
    frames(14);
    EXPECT_NEAR(at(view).y, 0, 0.01);
}

TEST_F(ScrollViewTest, AChildsTouchIsTakenOverOnceItTravelsMoreThan5Points) {
    struct Case {
        const char* name;
        SCROLLVIEW_DIR dir;
        std::vector<VXPoint> steps;
        VXPoint moved;  // how far the content went
        Log events;     // the child's
        Log looks;
    };
    const Case cases[] = {
        {"5 points", SCROLLVIEW_DIR_VERTICAL, {{0, 5}}, VXPoint(0, 0), {"b:0", "b:1", "b:2"}, {"b:pressed", "b:normal"}},
        {"6 points", SCROLLVIEW_DIR_VERTICAL, {{0, 6}}, VXPoint(0, 6), {"b:0", "b:1", "b:3"}, {"b:pressed", "b:normal"}},
        // The first move past the threshold scrolls the whole way from the press.
        {"3 then 3", SCROLLVIEW_DIR_VERTICAL, {{0, 3}, {0, 3}}, VXPoint(0, 6), {"b:0", "b:1", "b:1", "b:3"},
         {"b:pressed", "b:normal"}},
        {"and on", SCROLLVIEW_DIR_VERTICAL, {{0, 6}, {0, 10}}, VXPoint(0, 16), {"b:0", "b:1", "b:1", "b:3"},
         {"b:pressed", "b:normal", "b:pressed", "b:normal"}},
        // The distance is measured in both axes, the scroll along the view's own.
        {"diagonal", SCROLLVIEW_DIR_VERTICAL, {{4, 4}}, VXPoint(0, 4), {"b:0", "b:1", "b:3"}, {"b:pressed", "b:normal"}},
        {"sideways", SCROLLVIEW_DIR_HORIZONTAL, {{-6, 0}}, VXPoint(-6, 0), {"b:0", "b:1", "b:3"},
         {"b:pressed", "b:normal"}},
        // Back within 5 points of the press the view lets go again: the lift is a tap.
        {"back", SCROLLVIEW_DIR_VERTICAL, {{0, 6}, {0, -4}}, VXPoint(0, 6), {"b:0", "b:1", "b:1", "b:2"},
         {"b:pressed", "b:normal", "b:pressed", "b:normal"}},
    };
    Log looks;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollView* view = makeView(c.dir, VXSize(600, 500));
        ProbeWidget* button = ProbeWidget::make("b", &looks);
        button->ignoreContentAdaptWithSize(false);
        button->setSize(VXSize(100, 60));
        button->setPosition(VXPoint(150, 400));  // on screen: x 200..300, y 170..230
        recorder->listen(button);
        view->addChild(button);
        looks.clear();
        recorder->events.clear();
        const VXPoint start = at(view);

        drag(VXPoint(250, 200), c.steps);
        EXPECT_TRUE(nearPoint(at(view) - start, c.moved));
        lift();
        EXPECT_EQ(events(), c.events);
        EXPECT_EQ(looks, c.looks);
        view->removeFromParent();
    }
}

TEST_F(ScrollViewTest, ScrollingToAHorizontalPercentage) {
    struct Case {
        const char* name;
        float percent, time;
        bool attenuated;
        int frames;
        float x;         // the inner container's after that many frames
        float tolerance;
    };
    // A view 400 wide over content 1000 wide: percent 100 puts x at -600.
    const Case cases[] = {
        {"jump", 50, 0, false, 1, -300, 1e-3f},
        {"jump, attenuated", 50, 0, true, 1, -300, 1e-3f},
        {"right end", 100, 0, true, 1, -600, 1e-3f},
        {"left end", 0, 0, false, 1, 0, 1e-3f},
        {"steady, half way", 50, 0.5f, false, 15, -150, 0.5f},
        {"steady", 50, 0.5f, false, 31, -300, 1e-3f},
        {"easing, half the time", 50, 0.5f, true, 15, -225, 0.5f},
        // The speed reaches 0 on the last frame, which then does not move: a third of a point short.
        {"easing", 50, 0.5f, true, 31, -300, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScrollView* view = makeView(SCROLLVIEW_DIR_HORIZONTAL, VXSize(1000, 200), 400, 200);
        view->scrollToPercentHorizontal(c.percent, c.time, c.attenuated);
        EXPECT_TRUE(nearPoint(at(view), VXPoint(0, 0)));  // nothing before the next update
        frames(c.frames);
        EXPECT_TRUE(std::isfinite(at(view).x));
        EXPECT_TRUE(nearPoint(at(view), VXPoint(c.x, 0), c.tolerance));
        if (c.frames > 1 && c.x == -300) {
            takeEvents();
            frames(2);
            EXPECT_EQ(takeEvents(), Events{});  // over
        }
        view->removeFromParent();
    }

    // Landing on an end is a step stopped by the edge.
    ScrollView* view = makeView(SCROLLVIEW_DIR_HORIZONTAL, VXSize(1000, 200), 400, 200);
    view->scrollToPercentHorizontal(100, 0, false);
    frames(2);
    EXPECT_EQ(takeEvents(), (Events{4, 3}));
    // Nothing to travel: the scroll ends at its first update without moving.
    view->scrollToPercentHorizontal(100, 1, true);
    frames(2);
    EXPECT_EQ(takeEvents(), Events{});
    view->scrollToPercentHorizontal(100, 1, false);
    frames(2);
    EXPECT_EQ(takeEvents(), (Events{4, 3}));
    EXPECT_TRUE(nearPoint(at(view), VXPoint(-600, 0)));
    // A press stops it.
    view->scrollToPercentHorizontal(0, 1, false);
    frames(6);
    down(1, 300, 200);
    const float held = at(view).x;
    EXPECT_NEAR(held, -600 + 6 * 10, 0.5);
    frames(3);
    EXPECT_EQ(at(view).x, held);
    up(1, 300, 200);
}

TEST_F(ScrollViewTest, AListenerThatDropsTheViewMidDragIsSafe) {
    ScrollView* view = makeView(SCROLLVIEW_DIR_VERTICAL, VXSize(300, 500));
    Widget* button = widgetAt("b", 150, 400, 100, 60);
    recorder->listen(button);
    view->addChild(button);
    button->retain();
    frame();  // the view's only owners are its parent and the scheduler
    // The window closes itself at the first scroll step, inside the child's move.
    viewEvents->then = [](Widget* sender) { sender->removeFromParent(); };
    drag(VXPoint(250, 200), {{0, 10}, {0, 10}});
    lift();
    EXPECT_EQ(events(), (Log{"b:0", "b:1", "b:1", "b:3"}));
    EXPECT_EQ(button->getParent(), nullptr);
    frames(2);
    button->release();
}

TEST_F(ScrollViewTest, ACloneCopiesTheSettingsAndTheContentButNotTheListener) {
    ScrollView* model = makeView(SCROLLVIEW_DIR_HORIZONTAL, VXSize(1000, 200));
    model->setBounceEnabled(true);
    model->setInertiaScrollEnabled(false);
    model->addChild(widgetAt("a", 50, 50, 20, 20));
    model->addChild(widgetAt("b", 500, 50, 20, 20));

    ScrollView* copy = dynamic_cast<ScrollView*>(model->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getDirection(), SCROLLVIEW_DIR_HORIZONTAL);
    EXPECT_TRUE(copy->isBounceEnabled());
    EXPECT_FALSE(copy->isInertiaScrollEnabled());
    EXPECT_TRUE(nearSize(copy->getInnerContainerSize(), VXSize(1000, 200)));
    ASSERT_EQ(copy->getChildrenCount(), 2u);
    EXPECT_STREQ(static_cast<Widget*>(copy->getChildren()->objectAtIndex(1))->getName(), "b");
    EXPECT_EQ(static_cast<Widget*>(copy->getChildren()->objectAtIndex(1))->getParent(), copy->getInnerContainer());

    copy->setPosition(VXPoint(100, 300));
    group->addWidget(copy);
    takeEvents();
    drag(VXPoint(300, 400), {{-50, 0}});
    lift();
    EXPECT_TRUE(nearPoint(at(copy), VXPoint(-50, 0)));
    EXPECT_EQ(takeEvents(), Events{});
}

}  // namespace
