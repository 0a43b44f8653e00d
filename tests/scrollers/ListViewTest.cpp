// The list view on a running scene: items laid out in line by gravity and margin at the next
// drawing, what refreshes a list and what does not, the two directions, the item events of
// touches on items (also when a drag took them over), removal, and cloning.
#include <gtest/gtest.h>

#include "ScrollersSupport.h"

using namespace vexa;
using namespace vexa::ui;
using namespace vexa::scrollerstest;

namespace {

using Events = std::vector<int>;
using Log = std::vector<std::string>;

/** A plain widget of w x h, anchored at its centre, named, taking no touches. */
Widget* item(const char* name, float w, float h) {
    Widget* widget = widgetAt(name, 0, 0, w, h);
    widget->setTouchEnabled(false);
    return widget;
}

LinearLayoutParameter* linear(Widget* widget) {
    return dynamic_cast<LinearLayoutParameter*>(widget->getLayoutParameter(LAYOUT_PARAMETER_LINEAR));
}

::testing::AssertionResult marginIs(Widget* widget, const Margin& m) {
    const Margin got = linear(widget)->getMargin();
    if (got.left == m.left && got.top == m.top && got.right == m.right && got.bottom == m.bottom) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << widget->getName() << ": " << got.left << ", " << got.top << ", "
                                         << got.right << ", " << got.bottom;
}

class ListViewTest : public ScrollersTest {
protected:
    /** A list of w x h with its lower left corner at (100, 100), on the scene, listened to. */
    ListView* makeList(float w, float h, SCROLLVIEW_DIR dir = SCROLLVIEW_DIR_VERTICAL) {
        ListView* list = ListView::create();
        list->setDirection(dir);
        list->setSize(VXSize(w, h));
        list->setPosition(VXPoint(100, 100));
        list->addEventListenerListView(viewEvents, listvieweventselector(ViewEvents::onList));
        group->addWidget(list);
        return list;
    }
    /** Where a widget's centre is on the screen. */
    static VXPoint centre(Widget* w) { return w->convertToWorldSpace(VXPointZero); }
};

TEST_F(ListViewTest, ANewListIsVerticalAndFillsItselfAtItsFirstDrawing) {
    ListView* list = ListView::create();
    EXPECT_EQ(list->getDescription(), "ListView");
    EXPECT_EQ(list->getDirection(), SCROLLVIEW_DIR_VERTICAL);
    EXPECT_EQ(list->getLayoutType(), LAYOUT_LINEAR_VERTICAL);
    EXPECT_EQ(list->getItems()->count(), 0u);
    EXPECT_EQ(list->getSelectedItemIndex(), 0);
    EXPECT_EQ(list->getIndex(nullptr), -1);

    list = makeList(200, 100);
    frame();
    EXPECT_TRUE(nearSize(list->getInnerContainerSize(), VXSize(200, 100)));

    // Only the two line directions are taken; the arrangement follows.
    list->setDirection(SCROLLVIEW_DIR_NONE);
    list->setDirection(SCROLLVIEW_DIR_BOTH);
    EXPECT_EQ(list->getDirection(), SCROLLVIEW_DIR_VERTICAL);
    EXPECT_EQ(list->getLayoutType(), LAYOUT_LINEAR_VERTICAL);
    list->setDirection(SCROLLVIEW_DIR_HORIZONTAL);
    EXPECT_EQ(list->getDirection(), SCROLLVIEW_DIR_HORIZONTAL);
    EXPECT_EQ(list->getLayoutType(), LAYOUT_LINEAR_HORIZONTAL);
}

TEST_F(ListViewTest, VerticalItemsStackFromTheTopWithTheirGravityAndMargin) {
    struct Case {
        ListViewGravity gravity;
        LinearGravity given;
        float centreX[3];  // in the inner container's space; the items are 40, 60 and 100 wide
    };
    const Case cases[] = {
        {LISTVIEW_GRAVITY_LEFT, LINEAR_GRAVITY_LEFT, {20, 30, 50}},
        {LISTVIEW_GRAVITY_RIGHT, LINEAR_GRAVITY_RIGHT, {180, 170, 150}},
        {LISTVIEW_GRAVITY_CENTER_HORIZONTAL, LINEAR_GRAVITY_CENTER_HORIZONTAL, {100, 100, 100}},
        // A gravity of the other direction gives nothing: a new parameter's none, at the left.
        {LISTVIEW_GRAVITY_BOTTOM, LINEAR_GRAVITY_NONE, {20, 30, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gravity);
        ListView* list = makeList(200, 100);
        list->setGravity(c.gravity);
        list->setItemsMargin(10);
        Widget* items[] = {item("a", 40, 40), item("b", 60, 50), item("c", 100, 60)};
        for (Widget* w : items) list->pushBackCustomItem(w);
        EXPECT_TRUE(nearSize(list->getInnerContainerSize(), VXSize(200, 100)));  // at the next drawing
        frame();

        // 40 + 50 + 60 + 2 x 10: the content's top edge at the list's top.
        EXPECT_TRUE(nearSize(list->getInnerContainerSize(), VXSize(200, 170)));
        EXPECT_TRUE(nearPoint(list->getInnerContainer()->getPosition(), VXPoint(0, -70)));
        const float tops[] = {170, 120, 60};
        for (int i = 0; i < 3; i++) {
            SCOPED_TRACE(i);
            EXPECT_EQ(items[i]->getZOrder(), i);
            EXPECT_EQ(list->getIndex(items[i]), i);
            EXPECT_EQ(linear(items[i])->getGravity(), c.given);
            EXPECT_NEAR(items[i]->getTopInParent(), tops[i], 1e-3);
            EXPECT_NEAR(items[i]->getPosition().x, c.centreX[i], 1e-3);
        }
        EXPECT_TRUE(marginIs(items[0], Margin()));
        EXPECT_TRUE(marginIs(items[1], Margin(0, 10, 0, 0)));
        EXPECT_TRUE(marginIs(items[2], Margin(0, 10, 0, 0)));
        list->removeFromParent();
    }
}

TEST_F(ListViewTest, HorizontalItemsLineUpFromTheLeft) {
    struct Case {
        ListViewGravity gravity;
        float centreY;  // the items are 30 high in a list 100 high
    };
    const Case cases[] = {
        {LISTVIEW_GRAVITY_TOP, 85},
        {LISTVIEW_GRAVITY_BOTTOM, 15},
        {LISTVIEW_GRAVITY_CENTER_VERTICAL, 50},
        {LISTVIEW_GRAVITY_RIGHT, 85},  // a vertical gravity: at the top
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gravity);
        ListView* list = makeList(200, 100, SCROLLVIEW_DIR_HORIZONTAL);
        list->setGravity(c.gravity);
        list->setItemsMargin(10);
        Widget* items[] = {item("a", 60, 30), item("b", 70, 30), item("c", 80, 30)};
        for (Widget* w : items) list->pushBackCustomItem(w);
        frame();
        EXPECT_TRUE(nearSize(list->getInnerContainerSize(), VXSize(230, 100)));
        EXPECT_TRUE(nearPoint(list->getInnerContainer()->getPosition(), VXPoint(0, 0)));
        const float lefts[] = {0, 70, 150};
        for (int i = 0; i < 3; i++) {
            EXPECT_NEAR(items[i]->getLeftInParent(), lefts[i], 1e-3) << i;
            EXPECT_NEAR(items[i]->getPosition().y, c.centreY, 1e-3) << i;
        }
        EXPECT_TRUE(marginIs(items[0], Margin()));
        EXPECT_TRUE(marginIs(items[2], Margin(10, 0, 0, 0)));
        list->removeFromParent();
    }
}

TEST_F(ListViewTest, WhatRefreshesTheList) {
    ListView* list = makeList(200, 100);
    list->setItemsMargin(30);
    Widget* a = item("a", 40, 40);
    Widget* b = item("b", 40, 40);
    list->pushBackCustomItem(a);
    list->pushBackCustomItem(b);
    frame();
    EXPECT_TRUE(marginIs(a, Margin()));  // the first item never gets the gap
    EXPECT_TRUE(marginIs(b, Margin(0, 30, 0, 0)));
    EXPECT_TRUE(nearSize(list->getInnerContainerSize(), VXSize(200, 110)));

    // An unchanged gravity or margin does not refresh: a parameter changed by hand stays.
    linear(b)->setGravity(LINEAR_GRAVITY_RIGHT);
    list->setGravity(LISTVIEW_GRAVITY_CENTER_HORIZONTAL);
    list->setItemsMargin(30);
    frame();
    EXPECT_EQ(linear(b)->getGravity(), LINEAR_GRAVITY_RIGHT);

    // A new margin does, at the next drawing.
    list->setItemsMargin(5);
    EXPECT_TRUE(marginIs(b, Margin(0, 30, 0, 0)));
    frame();
    EXPECT_TRUE(marginIs(b, Margin(0, 5, 0, 0)));
    EXPECT_EQ(linear(b)->getGravity(), LINEAR_GRAVITY_CENTER_HORIZONTAL);
    EXPECT_TRUE(nearSize(list->getInnerContainerSize(), VXSize(200, 100)));

    // So does a size change; refreshView works at once.
    list->setSize(VXSize(150, 60));
    frame();
    EXPECT_TRUE(nearSize(list->getInnerContainerSize(), VXSize(150, 85)));
    EXPECT_NEAR(a->getPosition().x, 75, 1e-3);
    a->setSize(VXSize(40, 100));
    list->refreshView();
    EXPECT_TRUE(nearSize(list->getInnerContainerSize(), VXSize(150, 145)));
}

TEST_F(ListViewTest, TouchesOnItemsRaiseTheItemEvents) {
    // Items 200 x 40 from the top of a list 200 x 200 at (100, 100): the third spans y 180..220
    // on the screen; a button sits at its centre.
    ListView* list = makeList(200, 200);
    Widget* items[] = {item("i0", 200, 40), item("i1", 200, 40), item("i2", 200, 40)};
    for (Widget* w : items) list->pushBackCustomItem(w);
    Widget* button = widgetAt("b", 0, 0, 100, 30);
    recorder->listen(button);
    items[2]->addChild(button);
    Widget* stray = widgetAt("x", 0, 0, 100, 30);  // a child that is not an item
    recorder->listen(stray);
    list->addChild(stray, 10);
    frame();
    const VXPoint onButton = centre(button);
    EXPECT_TRUE(nearPoint(onButton, VXPoint(200, 200)));

    struct Case {
        const char* name;
        VXPoint at;
        std::vector<VXPoint> steps;
        Events atDown, atLift;
        int selected;
    };
    const Case cases[] = {
        {"tap", onButton, {}, {0}, {1}, 2},
        // Taken over for a drag, the lift still ends the item's touch; moves raise nothing.
        {"drag", onButton, {{0, -8}, {0, -8}}, {0}, {1}, 2},
        {"not an item", centre(stray), {}, {0}, {1}, -1},
        // The list's own background raises no item event.
        {"background", VXPoint(110, 290), {}, {}, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drag(c.at, c.steps);
        EXPECT_EQ(takeEvents(), c.atDown);
        lift();
        EXPECT_EQ(takeEvents(), c.atLift);
        EXPECT_EQ(list->getSelectedItemIndex(), c.selected);
        frames(30);
    }
    EXPECT_EQ(events(), (Log{"b:0", "b:2", "b:0", "b:1", "b:1", "b:3", "x:0", "x:2"}));
}

TEST_F(ListViewTest, AListListenerThatDropsTheListIsSafe) {
    ListView* list = makeList(200, 200);
    Widget* only = item("i0", 200, 40);
    list->pushBackCustomItem(only);
    Widget* button = widgetAt("b", 0, 0, 100, 30);
    recorder->listen(button);
    only->addChild(button);
    button->retain();
    frame();
    viewEvents->then = [](Widget* sender) { sender->removeFromParent(); };
    drag(centre(button), {});
    lift();
    EXPECT_EQ(takeEvents(), Events{0});
    EXPECT_EQ(events(), (Log{"b:0", "b:2"}));
    frames(2);
    button->release();
}

TEST_F(ListViewTest, RemovedItemsStayInTheListAndNewItemsMustBeFree) {
    ListView* list = makeList(200, 50);
    Widget* items[] = {item("a", 50, 40), item("b", 50, 40), item("c", 50, 40)};
    for (Widget* w : items) list->pushBackCustomItem(w);
    frame();
    EXPECT_TRUE(nearSize(list->getInnerContainerSize(), VXSize(200, 120)));

    // Out of the inner container, not out of the list: its place and size remain.
    list->removeChild(items[1]);
    EXPECT_EQ(items[1]->getParent(), nullptr);
    EXPECT_EQ(list->getItems()->count(), 3u);
    EXPECT_EQ(list->getIndex(items[1]), 1);
    EXPECT_EQ(list->getChildrenCount(), 2u);
    list->setItemsMargin(1);
    frame();
    EXPECT_TRUE(nearSize(list->getInnerContainerSize(), VXSize(200, 122)));
    EXPECT_NEAR(items[2]->getTopInParent(), 122 - 40 - 1, 1e-3);  // arranged after the first

    // Null is ignored; a widget that already has a parent is refused (it would stand in the
    // list without standing in the inner container).
    list->pushBackCustomItem(nullptr);
    list->pushBackCustomItem(items[0]);
    Widget* elsewhere = item("d", 50, 40);
    group->addWidget(elsewhere);
    list->pushBackCustomItem(elsewhere);
    EXPECT_EQ(list->getItems()->count(), 3u);
    EXPECT_EQ(list->getIndex(elsewhere), -1);
    EXPECT_EQ(elsewhere->getWidgetParent(), group->getWidgetByName("default"));
}

TEST_F(ListViewTest, ACloneHoldsClonesOfTheItemsAndTheSameModel) {
    ListView* model = makeList(200, 100, SCROLLVIEW_DIR_HORIZONTAL);
    Widget* template_ = item("template", 10, 10);
    model->setItemModel(template_);
    model->setItemModel(nullptr);  // ignored
    model->setGravity(LISTVIEW_GRAVITY_BOTTOM);
    model->setItemsMargin(7);
    model->setBounceEnabled(true);
    for (const char* name : {"a", "b", "c"}) model->pushBackCustomItem(item(name, 80, 30));
    model->addChild(item("stray", 10, 10));

    ListView* copy = dynamic_cast<ListView*>(model->clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getDirection(), SCROLLVIEW_DIR_HORIZONTAL);
    EXPECT_EQ(copy->getLayoutType(), LAYOUT_LINEAR_HORIZONTAL);
    EXPECT_TRUE(copy->isBounceEnabled());
    ASSERT_EQ(copy->getItems()->count(), 3u);
    EXPECT_EQ(copy->getChildrenCount(), 3u);  // the stray child is not cloned
    for (unsigned int i = 0; i < 3; i++) {
        Widget* original = static_cast<Widget*>(model->getItems()->objectAtIndex(i));
        Widget* cloned = static_cast<Widget*>(copy->getItems()->objectAtIndex(i));
        EXPECT_NE(cloned, original);
        EXPECT_STREQ(cloned->getName(), original->getName());
    }
    EXPECT_EQ(template_->retainCount(), 3u);  // the pool's, the model list's and the copy's

    group->addWidget(copy);
    frame();
    Widget* last = static_cast<Widget*>(copy->getItems()->objectAtIndex(2));
    EXPECT_NEAR(last->getLeftInParent(), 2 * (80 + 7), 1e-3);
    EXPECT_NEAR(last->getBottomInParent(), 0, 1e-3);
}

}  // namespace
