// Arranging a layout's children: absolute, vertical and horizontal lines with gravity and
// margins, every relative alignment, references placed out of order or in a cycle, and the
// arrangement waiting for the next draw.
#include <gtest/gtest.h>

#include "../widgets/WidgetsSupport.h"

using namespace vexa;
using namespace vexa::ui;
using namespace vexa::widgetstest;
using layerstest::nearPoint;

namespace {

// Each test builds its layouts through these helpers and calls frame() to draw once. The
// assertions read positions afterwards, because children are arranged at the draw, as
// ArrangementWaitsForTheNextDraw shows.
class ArrangementTest : public WidgetsTest {
protected:
    /** A running layout of size (w, h) and type `type`. */
    Layout* running(LayoutType type, float w, float h) {
        Layout* layout = layoutAt(0, 0, w, h);
        layout->setLayoutType(type);
        // Joining the scene lets frame() draw the layout, and drawing is when its children get
        // arranged.
        scene->addChild(layout);
        return layout;
    }
    /** A child of size (w, h) with the anchor given, added to `layout`. */
    Widget* child(Layout* layout, float w, float h, VXPoint anchor = VXPoint(0.5f, 0.5f)) {
        // Every child starts at (7, 7), which none of the arranged results below equals, so a
        // child still there was never moved.
        Widget* c = widgetAt("child", 7, 7, w, h);
        c->setAnchorPoint(anchor);
        layout->addChild(c);
        return c;
    }
    // dynamic_cast yields null when the child holds no parameter of that kind. Children added to a
    // linear or relative layout are given one, as the last test checks, so the tests use these
    // without a null check.
    static LinearLayoutParameter* linear(Widget* w) {
        return dynamic_cast<LinearLayoutParameter*>(w->getLayoutParameter(LAYOUT_PARAMETER_LINEAR));
    }
    static RelativeLayoutParameter* relative(Widget* w) {
        return dynamic_cast<RelativeLayoutParameter*>(w->getLayoutParameter(LAYOUT_PARAMETER_RELATIVE));
    }
};

// An absolute layout ignores both a linear gravity with margins and a relative centring, so after
// a draw the child is still at its starting (7, 7).
TEST_F(ArrangementTest, AbsoluteLayoutNeverMovesItsChildren) {
    Layout* layout = running(LAYOUT_ABSOLUTE, 200, 200);
    Widget* c = child(layout, 20, 20);
    LinearLayoutParameter* p = LinearLayoutParameter::create();
    p->setGravity(LINEAR_GRAVITY_RIGHT);
    p->setMargin(Margin(9, 9, 9, 9));
    c->setLayoutParameter(p);
    RelativeLayoutParameter* r = RelativeLayoutParameter::create();
    r->setAlign(RELATIVE_CENTER_IN_PARENT);
    c->setLayoutParameter(r);
    frame();
    EXPECT_TRUE(nearPoint(c->getPosition(), VXPoint(7, 7)));
}

TEST_F(ArrangementTest, VerticalLineFromTheTopWithGravity) {
    Layout* layout = running(LAYOUT_LINEAR_VERTICAL, 100, 200);
    Widget* a = child(layout, 40, 30);
    Widget* b = child(layout, 40, 40);
    Widget* c = child(layout, 40, 50);
    linear(b)->setGravity(LINEAR_GRAVITY_CENTER_HORIZONTAL);
    linear(c)->setGravity(LINEAR_GRAVITY_RIGHT);
    frame();
    // The layout is 100 × 200 and the anchors are (0.5, 0.5), so children stack down from the top
    // edge 200. a (40 × 30) has its centre at 200 − 15 = 185 and x 20 for its left edge. b starts
    // at 170, centre 150, and is centred at x 50. c starts at 130, centre 105, and right gravity
    // puts x at 100 − 20 = 80.
    EXPECT_TRUE(nearPoint(a->getPosition(), VXPoint(20, 185)));
    EXPECT_TRUE(nearPoint(b->getPosition(), VXPoint(50, 150)));
    EXPECT_TRUE(nearPoint(c->getPosition(), VXPoint(80, 105)));

    // Gravities of the other axis keep the left edge; margins push down and in.
    for (LinearGravity g : {LINEAR_GRAVITY_BOTTOM, LINEAR_GRAVITY_CENTER_VERTICAL, LINEAR_GRAVITY_TOP}) {
        linear(a)->setGravity(g);
        // Margins are left, top, right, bottom, so a's x becomes 3 + 20 = 23 and its y 200 − 4 −
        // 15 = 181. b then starts at 200 − 4 − 30 − 6 = 160, so its centre is at 140.
        linear(a)->setMargin(Margin(3, 4, 0, 6));
        layout->setLayoutType(LAYOUT_LINEAR_VERTICAL);  // marks it dirty
        frame();
        EXPECT_TRUE(nearPoint(a->getPosition(), VXPoint(23, 181))) << g;
        EXPECT_TRUE(nearPoint(b->getPosition(), VXPoint(50, 140))) << g;  // below a's margin
    }
}

TEST_F(ArrangementTest, HorizontalLineFromTheLeftWithGravity) {
    Layout* layout = running(LAYOUT_LINEAR_HORIZONTAL, 200, 100);
    Widget* a = child(layout, 20, 10, VXPoint(0, 0));
    Widget* b = child(layout, 30, 10, VXPoint(0, 0));
    linear(a)->setMargin(Margin(5, 0, 10, 0));
    linear(b)->setMargin(Margin(5, 0, 10, 0));
    frame();
    // With anchor (0, 0), a sits at its left margin 5 and its bottom at 100 − 10 = 90. b follows
    // a's width, a's right margin and its own left margin: 5 + 20 + 10 + 5 = 40.
    EXPECT_TRUE(nearPoint(a->getPosition(), VXPoint(5, 90)));
    EXPECT_TRUE(nearPoint(b->getPosition(), VXPoint(40, 90)));

    struct Case {
        LinearGravity gravity;
        float y;
    };
    // Bottom gravity drops b to y 0, and centre-vertical puts it at (100 − 10) / 2 = 45. Gravities
    // of the horizontal axis, and none, leave it at the top, 90.
    const Case cases[] = {{LINEAR_GRAVITY_BOTTOM, 0},          {LINEAR_GRAVITY_CENTER_VERTICAL, 45},
                          {LINEAR_GRAVITY_RIGHT, 90},          {LINEAR_GRAVITY_CENTER_HORIZONTAL, 90},
                          {LINEAR_GRAVITY_NONE, 90}};
    for (const Case& c : cases) {
        linear(b)->setGravity(c.gravity);
        layout->setLayoutType(LAYOUT_LINEAR_HORIZONTAL);
        frame();
        EXPECT_TRUE(nearPoint(b->getPosition(), VXPoint(40, c.y))) << c.gravity;
    }
}

TEST_F(ArrangementTest, EveryRelativeAlignment) {
    // Layout 200 x 100; the reference (40 x 20) sits in the centre: edges 80, 120, 40, 60. The
    // child is 20 x 10 with anchor (0.25, 0.5) and margin (1, 2, 3, 4).
    struct Case {
        int align;
        float x, y;
    };
    // Each entry follows from the reference edges plus the child's anchor offsets, 5 = 0.25 × 20
    // across and 5 = 0.5 × 10 up. For example, (10, 86, 69) has x = 80 + 1 + 5 and y = 60 + 4 + 5,
    // just above the reference with left edges matched. (12, 102, 69) has x = 120 − 3 − 20 + 5,
    // with right edges matched. The value 99, outside the list, leaves the child at (0, 0).
    const Case cases[] = {
        {0, 6, 93},    {1, 6, 93},    {2, 95, 93},   {3, 182, 93},  {4, 6, 50},    {5, 95, 50},
        {6, 182, 50},  {7, 6, 9},     {8, 95, 9},    {9, 182, 9},   {10, 86, 69},  {11, 95, 69},
        {12, 102, 69}, {13, 62, 53},  {14, 62, 50},  {15, 62, 49},  {16, 126, 53}, {17, 126, 50},
        {18, 126, 49}, {19, 86, 33},  {20, 95, 33},  {21, 102, 33}, {99, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        Layout* layout = running(LAYOUT_RELATIVE, 200, 100);
        Widget* reference = child(layout, 40, 20);
        relative(reference)->setAlign(RELATIVE_CENTER_IN_PARENT);
        relative(reference)->setRelativeName("ref");
        Widget* w = child(layout, 20, 10, VXPoint(0.25f, 0.5f));
        relative(w)->setAlign(static_cast<RelativeAlign>(c.align));
        relative(w)->setRelativeToWidgetName("ref");
        relative(w)->setMargin(Margin(1, 2, 3, 4));
        frame();
        EXPECT_TRUE(nearPoint(reference->getPosition(), VXPoint(100, 50)));
        EXPECT_TRUE(nearPoint(w->getPosition(), VXPoint(c.x, c.y)));
        // Taking the layout off the scene keeps the next case's frame from drawing and arranging
        // this one as well.
        layout->removeFromParent();
    }
}

TEST_F(ArrangementTest, ReferenceLaterInTheArrayIsPlacedFirst) {
    Layout* layout = running(LAYOUT_RELATIVE, 200, 200);
    Widget* b = child(layout, 30, 10);
    Widget* a = child(layout, 40, 20);
    relative(a)->setRelativeName("A");
    relative(a)->setAlign(RELATIVE_ALIGN_PARENT_LEFT_BOTTOM);
    relative(a)->setMargin(Margin(10, 0, 0, 5));  // left edge 10, top edge 25
    relative(b)->setAlign(RELATIVE_LOCATION_ABOVE_LEFTALIGN);
    relative(b)->setRelativeToWidgetName("A");
    relative(b)->setMargin(Margin(1, 0, 0, 2));
    frame();
    // b comes first among the children yet names A, so A is placed first: x 30 = margin 10 + half
    // of 40, and y 15 = margin 5 + half of 20. b then starts from A's top edge 25: x 26 = 10 + 1 +
    // 15 and y 32 = 25 + 2 + 5.
    EXPECT_TRUE(nearPoint(a->getPosition(), VXPoint(30, 15)));
    EXPECT_TRUE(nearPoint(b->getPosition(), VXPoint(26, 32)));
}

TEST_F(ArrangementTest, MissingReferenceCountsFromTheOrigin) {
    Layout* layout = running(LAYOUT_RELATIVE, 200, 200);
    Widget* w = child(layout, 20, 20, VXPoint(0, 0));
    // With no widget named "nobody", only the margins move it: x is the left margin 4, and y is
    // the top margin 3 below zero.
    relative(w)->setAlign(RELATIVE_LOCATION_RIGHT_OF_TOPALIGN);
    relative(w)->setRelativeToWidgetName("nobody");
    relative(w)->setMargin(Margin(4, 3, 0, 0));
    frame();
    EXPECT_TRUE(nearPoint(w->getPosition(), VXPoint(4, -3)));
}

TEST_F(ArrangementTest, ReferencesInACycleStillFinish) {
    Layout* layout = running(LAYOUT_RELATIVE, 200, 200);
    Widget* a = child(layout, 20, 20, VXPoint(0, 0));
    Widget* b = child(layout, 20, 20, VXPoint(0, 0));
    Widget* self = child(layout, 10, 10, VXPoint(0, 0));
    relative(a)->setRelativeName("a");
    relative(a)->setRelativeToWidgetName("b");
    relative(a)->setAlign(RELATIVE_LOCATION_ABOVE_LEFTALIGN);
    relative(b)->setRelativeName("b");
    relative(b)->setRelativeToWidgetName("a");
    relative(b)->setAlign(RELATIVE_LOCATION_RIGHT_OF_BOTTOMALIGN);
    // A widget naming itself ends at (0, −5), moved only by its top margin of 5, like the missing
    // reference above.
    relative(self)->setRelativeName("self");
    relative(self)->setRelativeToWidgetName("self");
    relative(self)->setAlign(RELATIVE_LOCATION_BELOW_LEFTALIGN);
    relative(self)->setMargin(Margin(0, 5, 0, 0));
    frame();
    // a waits first, so it is placed as if b were missing; b then goes right of a.
    EXPECT_TRUE(nearPoint(a->getPosition(), VXPoint(0, 0)));
    EXPECT_TRUE(nearPoint(b->getPosition(), VXPoint(20, 0)));
    EXPECT_TRUE(nearPoint(self->getPosition(), VXPoint(0, -5)));
}

TEST_F(ArrangementTest, ArrangementWaitsForTheNextDraw) {
    Layout* layout = running(LAYOUT_LINEAR_VERTICAL, 100, 100);
    Widget* w = child(layout, 20, 20, VXPoint(0, 0));
    EXPECT_TRUE(nearPoint(w->getPosition(), VXPoint(7, 7)));  // not yet
    frame();
    // With anchor (0, 0), y 80 = layout height 100 − child height 20.
    EXPECT_TRUE(nearPoint(w->getPosition(), VXPoint(0, 80)));

    // A clean layout leaves a moved child alone, at a call and at the next draw.
    w->setPosition(VXPoint(50, 50));
    layout->doLayout();
    frame();
    EXPECT_TRUE(nearPoint(w->getPosition(), VXPoint(50, 50)));

    // A size change arranges again at the next draw.
    layout->setSize(VXSize(100, 150));
    EXPECT_TRUE(nearPoint(w->getPosition(), VXPoint(50, 50)));
    frame();
    // The new height moves the child to 150 − 20 = 130.
    EXPECT_TRUE(nearPoint(w->getPosition(), VXPoint(0, 130)));
}

TEST_F(ArrangementTest, LayoutTypeSuppliesTheParameterAChildLacks) {
    // This layout never joins the scene, so the parameters below are supplied by setLayoutType and
    // addChild themselves, with no draw.
    Layout* layout = layoutAt(0, 0, 100, 100);
    Widget* plain = Widget::create();
    Widget* kept = Widget::create();
    LinearLayoutParameter* own = LinearLayoutParameter::create();
    own->setGravity(LINEAR_GRAVITY_RIGHT);
    kept->setLayoutParameter(own);
    layout->addChild(plain);
    layout->addChild(kept);
    EXPECT_EQ(plain->getLayoutParameter(LAYOUT_PARAMETER_LINEAR), nullptr);  // absolute: none given

    layout->setLayoutType(LAYOUT_LINEAR_HORIZONTAL);
    ASSERT_NE(linear(plain), nullptr);
    EXPECT_EQ(linear(plain)->getGravity(), LINEAR_GRAVITY_NONE);
    // A child that already carries a linear parameter keeps that same object.
    EXPECT_EQ(linear(kept), own);

    layout->setLayoutType(LAYOUT_RELATIVE);
    EXPECT_NE(relative(plain), nullptr);
    Widget* late = Widget::create();
    layout->addChild(late);  // supplied on adding too
    EXPECT_NE(relative(late), nullptr);
}

}  // namespace
