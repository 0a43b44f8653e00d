// The widget base: defaults, own size against the parent's (absolute and percent, settled on
// entering the running scene), widget children beside plain nodes, drawing order, looks,
// layout parameters and cloning.
#include <gtest/gtest.h>

#include "WidgetsSupport.h"

using namespace vexa;
using namespace vexa::ui;
using namespace vexa::widgetstest;
using layerstest::nearPoint;
using layerstest::nearSize;

namespace {

using Log = std::vector<std::string>;

// Adds one helper to the shared fixture: it puts a layout straight onto the scene, which is
// already running, so widgets added under it are running the moment they join.
class WidgetTest : public WidgetsTest {
protected:
    /** A running layout of size (w, h) at the origin of the scene. */
    Layout* runningParent(float w, float h) {
        Layout* parent = layoutAt(0, 0, w, h);
        // The scene is already running when this runs, so the layout starts running here and
        // settles each child against its size as the child is added.
        scene->addChild(parent);
        return parent;
    }
};

// A fresh widget is its own virtual renderer and has no widget children and no widget parent.
// Touch starts off, while enabled and bright start on.
TEST_F(WidgetTest, NewWidgetDefaults) {
    Widget* w = Widget::create();
    EXPECT_STREQ(w->getName(), "default");
    EXPECT_EQ(w->getActionTag(), 0);
    EXPECT_EQ(w->getWidgetType(), 0);
    EXPECT_TRUE(nearPoint(w->getAnchorPoint(), VXPoint(0.5f, 0.5f)));
    EXPECT_TRUE(nearSize(w->getSize(), VXSize(0, 0)));
    EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(w->isBright());
    EXPECT_FALSE(w->isTouchEnabled());
    // While the custom size is ignored, getSize reports the renderer's size, so a plain widget
    // shows zero until a test turns this flag off.
    EXPECT_TRUE(w->isIgnoreContentAdaptWithSize());
    EXPECT_EQ(w->getColor().r, 255);
    EXPECT_EQ(w->getColor().g, 255);
    EXPECT_EQ(w->getColor().b, 255);
    EXPECT_EQ(w->getOpacity(), 255);
    EXPECT_EQ(w->getDescription(), "Widget");
    EXPECT_EQ(w->getVirtualRenderer(), w);
    EXPECT_EQ(w->getChildrenCount(), 0u);
    EXPECT_EQ(w->getWidgetParent(), nullptr);
}

TEST_F(WidgetTest, SizePercentIsComputedOnlyOnceRunning) {
    for (bool ignore : {false, true}) {
        SCOPED_TRACE(ignore ? "ignoring the custom size" : "custom size");
        ProbeWidget* w = ProbeWidget::make();
        // The renderer size differs from the custom size, so the two passes can show which of the
        // two getSize reports.
        w->setRendererSize(VXSize(10, 10));
        w->ignoreContentAdaptWithSize(ignore);
        w->setSize(VXSize(100, 50));
        EXPECT_TRUE(nearPoint(w->getSizePercent(), VXPoint(0, 0)));  // not running: only stored
        EXPECT_TRUE(nearSize(w->getSize(), ignore ? VXSize(10, 10) : VXSize(100, 50)));

        runningParent(200, 200)->addChild(w);
        // On entering the running parent, the stored custom size is divided by the parent's size:
        // 100/200 = 0.5 and 50/200 = 0.25. The custom size is used even when it is ignored, so
        // both passes expect the same percentage.
        EXPECT_TRUE(nearPoint(w->getSizePercent(), VXPoint(0.5f, 0.25f)));
        EXPECT_TRUE(nearSize(w->getCustomSize(), VXSize(100, 50)));

        // Running: setSize recomputes the percentage at once.
        w->setSize(VXSize(50, 100));
        // 50/200 = 0.25 and 100/200 = 0.5, with no frame and no re-adding needed.
        EXPECT_TRUE(nearPoint(w->getSizePercent(), VXPoint(0.25f, 0.5f)));
    }
}

TEST_F(WidgetTest, PercentSizeAgainstAParentOfZeroWidth) {
    for (bool ignore : {false, true}) {
        SCOPED_TRACE(ignore ? "ignoring the custom size" : "custom size");
        ProbeWidget* w = ProbeWidget::make();
        w->setRendererSize(VXSize(7, 9));
        w->ignoreContentAdaptWithSize(ignore);
        w->setSizeType(SIZE_PERCENT);
        w->setSizePercent(VXPoint(0.5f, 0.5f));
        runningParent(0, 300)->addChild(w);
        // The custom size is the percentage times the parent's size on each axis: 0.5*0 = 0 and
        // 0.5*300 = 150. A zero width gives zero rather than failing.
        EXPECT_TRUE(nearSize(w->getCustomSize(), VXSize(0, 150)));
        // With the custom size ignored, getSize keeps the renderer's 7 x 9 even though the
        // percentage was applied to the custom size.
        EXPECT_TRUE(nearSize(w->getSize(), ignore ? VXSize(7, 9) : VXSize(0, 150)));
    }
}

TEST_F(WidgetTest, AbsoluteSizeAndPositionInAParentOfZeroWidth) {
    Widget* w = widgetAt("w", 30, 60, 40, 75);
    // The height gives 75/300 = 0.25. The width would divide by zero, so that axis is left at 0.
    runningParent(0, 300)->addChild(w);
    EXPECT_TRUE(nearPoint(w->getSizePercent(), VXPoint(0, 0.25f)));  // each axis on its own
    EXPECT_TRUE(nearPoint(w->getPositionPercent(), VXPoint(0, 0)));  // both axes or none
    // The absolute position itself is untouched by the zero-width parent; only its percentage is
    // skipped.
    EXPECT_TRUE(nearPoint(w->getPosition(), VXPoint(30, 60)));
}

TEST_F(WidgetTest, PercentChildrenFollowTheirParentAtOnce) {
    Layout* parent = runningParent(200, 100);
    Widget* w = widgetAt("w", 0, 0, 1, 1);
    w->setSizeType(SIZE_PERCENT);
    w->setSizePercent(VXPoint(0.5f, 0.2f));
    w->setPositionType(POSITION_PERCENT);
    w->setPositionPercent(VXPoint(0.25f, 0.5f));
    parent->addChild(w);
    // Size 0.5*200 = 100 by 0.2*100 = 20 and position 0.25*200 = 50, 0.5*100 = 50 are applied as
    // soon as the child joins the running parent.
    EXPECT_TRUE(nearSize(w->getSize(), VXSize(100, 20)));
    EXPECT_TRUE(nearPoint(w->getPosition(), VXPoint(50, 50)));

    parent->setSize(VXSize(400, 300));
    // Resizing the parent recomputes the percent child at once: 0.5*400 = 200, 0.2*300 = 60, and
    // the position becomes 0.25*400 = 100, 0.5*300 = 150.
    EXPECT_TRUE(nearSize(w->getSize(), VXSize(200, 60)));
    EXPECT_TRUE(nearPoint(w->getPosition(), VXPoint(100, 150)));

    // Running inside a widget parent: a position sets the percentage, and the other way round.
    w->setPosition(VXPoint(40, 30));
    // The position (40, 30) in the 400 x 300 parent gives 40/400 = 0.1 and 30/300 = 0.1.
    EXPECT_TRUE(nearPoint(w->getPositionPercent(), VXPoint(0.1f, 0.1f)));
    w->setPositionPercent(VXPoint(0.5f, 1.0f));
    // 0.5*400 = 200 and 1.0*300 = 300.
    EXPECT_TRUE(nearPoint(w->getPosition(), VXPoint(200, 300)));

    // Outside the scene only the percentage is stored.
    Widget* loose = widgetAt("loose", 5, 6, 1, 1);
    // This layout is never added to the scene, so the child placed in it is not running.
    Layout* offstage = layoutAt(0, 0, 100, 100);
    offstage->addChild(loose);
    loose->setPositionPercent(VXPoint(0.5f, 0.5f));
    // The position stays where widgetAt put it; the 0.5 percentage of the 100 x 100 parent is not
    // applied yet.
    EXPECT_TRUE(nearPoint(loose->getPosition(), VXPoint(5, 6)));
}

TEST_F(WidgetTest, IgnoreSizeChoosesBetweenRendererAndCustomSize) {
    ProbeWidget* w = ProbeWidget::make();
    w->setRendererSize(VXSize(12, 8));
    w->ignoreContentAdaptWithSize(false);
    // Turning the flag off and back on leaves it on, so getSize shows the renderer's 12 x 8.
    w->ignoreContentAdaptWithSize(true);
    EXPECT_TRUE(nearSize(w->getSize(), VXSize(12, 8)));

    w->setSize(VXSize(100, 40));  // stored, not shown
    EXPECT_TRUE(nearSize(w->getCustomSize(), VXSize(100, 40)));
    EXPECT_TRUE(nearSize(w->getSize(), VXSize(12, 8)));

    const int changes = w->sizeChanges;
    w->ignoreContentAdaptWithSize(true);  // unchanged: no size change reported
    EXPECT_EQ(w->sizeChanges, changes);
    w->ignoreContentAdaptWithSize(false);
    // Turning the flag off is a real change, so onSizeChanged runs once and getSize switches to
    // the stored custom size.
    EXPECT_EQ(w->sizeChanges, changes + 1);
    EXPECT_TRUE(nearSize(w->getSize(), VXSize(100, 40)));
}

TEST_F(WidgetTest, EdgesInTheParent) {
    Widget* w = widgetAt("w", 100, 50, 40, 20);
    w->setAnchorPoint(VXPoint(0.25f, 0.5f));
    // With anchor x 0.25 and width 40, left is 100 - 0.25*40 = 90 and right is 90 + 40 = 130.
    // Anchor y 0.5 and height 20 give bottom 50 - 10 = 40 and top 60.
    EXPECT_FLOAT_EQ(w->getLeftInParent(), 90);
    EXPECT_FLOAT_EQ(w->getRightInParent(), 130);
    EXPECT_FLOAT_EQ(w->getBottomInParent(), 40);
    EXPECT_FLOAT_EQ(w->getTopInParent(), 60);
}

TEST_F(WidgetTest, WidgetChildrenBesidePlainNodes) {
    Widget* parent = Widget::create();
    Widget* a = widgetAt("a", 0, 0, 1, 1);
    a->setTag(7);
    Widget* b = widgetAt("b", 0, 0, 1, 1);
    parent->addChild(a);
    parent->addChild(b);
    VXNode* deco = VXNode::create();
    // The tag 7 matches widget a's tag, so the widget search and the plain-node search can be told
    // apart.
    parent->addNode(deco, 3, 7);
    VXNode* stray = VXNode::create();
    parent->addChild(stray);  // not a widget: kept as a plain node

    // Only the two widgets count as children; deco and stray both land in the plain node list.
    EXPECT_EQ(parent->getChildrenCount(), 2u);
    EXPECT_EQ(parent->getNodes()->count(), 2u);
    EXPECT_EQ(parent->getChildByTag(7), a);  // widgets only, though the plain node has tag 7 too
    EXPECT_EQ(parent->getNodeByTag(7), deco);
    EXPECT_EQ(parent->getChildByName("b"), b);
    EXPECT_EQ(parent->getChildByName("nobody"), nullptr);
    EXPECT_EQ(parent->getChildByName(nullptr), nullptr);
    EXPECT_EQ(a->getWidgetParent(), parent);
    EXPECT_EQ(deco->getParent(), parent);

    // removeAllChildren detaches the widgets only.
    parent->removeAllChildren();
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(deco->getParent(), parent);  // plain nodes stay
    EXPECT_EQ(parent->getNodes()->count(), 2u);

    parent->removeNodeByTag(7);
    EXPECT_EQ(deco->getParent(), nullptr);
    parent->removeChild(stray);  // a plain node removed as a child leaves the plain list too
    EXPECT_EQ(parent->getNodes()->count(), 0u);
}

TEST_F(WidgetTest, ChildWithAParentIsNotListedTwice) {
    Widget* first = Widget::create();
    Widget* second = Widget::create();
    Widget* child = Widget::create();
    first->addChild(child);
    second->addChild(child);  // refused by the node: it already has a parent
    EXPECT_EQ(second->getChildrenCount(), 0u);
    // The child keeps its first parent; adding it elsewhere does not move it.
    EXPECT_EQ(child->getWidgetParent(), first);
}

TEST_F(WidgetTest, WidgetChildrenFollowTheDrawingOrder) {
    Layout* parent = runningParent(100, 100);
    Widget* a = widgetAt("a", 0, 0, 1, 1);
    Widget* b = widgetAt("b", 0, 0, 1, 1);
    Widget* c = widgetAt("c", 0, 0, 1, 1);
    // a gets z-order 5, while b and c keep the default, which sorts below it.
    parent->addChild(a, 5);
    parent->addChild(b);
    parent->addChild(c);  // same z-order as b, added later
    // Children are sorted while drawing, so the array is in z order only after a frame.
    frame();
    VXArray* children = parent->getChildren();
    ASSERT_EQ(children->count(), 3u);
    // Lower z comes first, and among equal z the earlier-added b comes before c.
    EXPECT_EQ(children->objectAtIndex(0), b);
    EXPECT_EQ(children->objectAtIndex(1), c);
    EXPECT_EQ(children->objectAtIndex(2), a);

    b->setZOrder(9);
    frame();
    // Raising b to 9 moves it past a's 5 to the end after the next frame. The same array object is
    // read again, so it is sorted in place.
    EXPECT_EQ(children->objectAtIndex(2), b);
}

TEST_F(WidgetTest, EnabledPassesDownAndHidesTheSubtree) {
    Layout* outer = runningParent(200, 200);
    outer->setBackGroundColorType(LAYOUT_COLOR_SOLID);
    outer->setBackGroundColor(vxc3(0, 0, 255));
    Layout* inner = layoutAt(50, 50, 100, 100);
    inner->setBackGroundColorType(LAYOUT_COLOR_SOLID);
    inner->setBackGroundColor(vxc3(255, 0, 0));
    Widget* leaf = Widget::create();
    inner->addChild(leaf);
    outer->addChild(inner);

    frame();
    testkit::Frame f = testkit::readFrame();
    // Point (20, 20) lies only in outer and shows its blue background. Point (100, 100) lies in
    // inner, which spans 50..150, and shows red.
    EXPECT_TRUE(testkit::pixelNear(f, 20, 20, {0, 0, 255, 255}));
    EXPECT_TRUE(testkit::pixelNear(f, 100, 100, {255, 0, 0, 255}));

    // Disabling inner also disables its descendants, and the disabled subtree is not drawn.
    inner->setEnabled(false);
    frame();
    f = testkit::readFrame();
    EXPECT_TRUE(testkit::pixelNear(f, 100, 100, {0, 0, 255, 255}));  // inner and its children skipped
    EXPECT_FALSE(leaf->isEnabled());

    outer->setEnabled(false);
    frame();
    // With outer disabled, nothing is drawn at (20, 20), so the pixel reads opaque black instead
    // of outer's blue.
    EXPECT_TRUE(testkit::pixelNear(testkit::readFrame(), 20, 20, {0, 0, 0, 255}));
    // Re-enabling outer re-enables the whole subtree, including inner, which had been disabled on
    // its own.
    outer->setEnabled(true);
    EXPECT_TRUE(inner->isEnabled());
    EXPECT_TRUE(leaf->isEnabled());
}

TEST_F(WidgetTest, BrightAndFocusPickTheLook) {
    Log log;
    // The first entry carries the name default because init runs before make sets the name.
    ProbeWidget* w = ProbeWidget::make("w", &log);
    EXPECT_EQ(log, (Log{"default:normal"}));  // init shows the normal look
    log.clear();

    w->setBright(true);  // already normal: the normal look is shown again all the same
    EXPECT_EQ(log, (Log{"w:normal"}));
    w->setFocused(true);
    w->setFocused(true);  // unchanged: nothing
    w->setFocused(false);
    // Focus switches between the pressed and normal looks only when its value changes, so the
    // repeated true adds nothing.
    EXPECT_EQ(log, (Log{"w:normal", "w:pressed", "w:normal"}));

    log.clear();
    w->setBright(false);
    w->setFocused(true);
    w->setFocused(false);
    // While the widget is not bright, every focus change shows the disabled look, from false to
    // true as well as back.
    EXPECT_EQ(log, (Log{"w:disabled", "w:disabled", "w:disabled"}));

    log.clear();
    w->setBrightStyle(BRIGHT_HIGHLIGHT);
    // Setting the same style again logs nothing, unlike setBright, which shows its look again each
    // time.
    w->setBrightStyle(BRIGHT_HIGHLIGHT);
    w->setBrightStyle(BRIGHT_NONE);  // no look of its own
    EXPECT_EQ(log, (Log{"w:pressed"}));
}

TEST_F(WidgetTest, LayoutParametersOnePerKind) {
    Widget* w = Widget::create();
    LinearLayoutParameter* first = LinearLayoutParameter::create();
    LinearLayoutParameter* second = LinearLayoutParameter::create();
    RelativeLayoutParameter* relative = RelativeLayoutParameter::create();
    w->setLayoutParameter(first);
    w->setLayoutParameter(relative);
    w->setLayoutParameter(second);
    // Passing null leaves both stored parameters in place.
    w->setLayoutParameter(nullptr);
    // A parameter replaces only the earlier one of its own kind: second replaces first, and
    // relative is kept beside it.
    EXPECT_EQ(w->getLayoutParameter(LAYOUT_PARAMETER_LINEAR), second);
    EXPECT_EQ(w->getLayoutParameter(LAYOUT_PARAMETER_RELATIVE), relative);
    // No parameter is ever kept under the none kind.
    EXPECT_EQ(w->getLayoutParameter(LAYOUT_PARAMETER_NONE), nullptr);
}

TEST_F(WidgetTest, CloneCopiesTheWidgetSubtreeButNotListenerOrPlainNodes) {
    Log log;
    ProbeWidget* model = ProbeWidget::make("model", &log);
    model->ignoreContentAdaptWithSize(false);
    model->setSize(VXSize(60, 30));
    model->setTag(4);
    model->setActionTag(99);
    model->setPosition(VXPoint(10, 20));
    model->setAnchorPoint(VXPoint(0, 1));
    model->setScaleX(2);
    model->setRotation(30);
    model->setFlipX(true);
    model->setColor(vxc3(10, 20, 30));
    model->setOpacity(128);
    model->setSizeType(SIZE_PERCENT);
    model->setSizePercent(VXPoint(0.3f, 0.4f));
    model->setTouchEnabled(true);
    model->setBright(false);
    model->addTouchEventListener(recorder, toucheventselector(EventRecorder::onTouch));
    LinearLayoutParameter* parameter = LinearLayoutParameter::create();
    parameter->setGravity(LINEAR_GRAVITY_RIGHT);
    parameter->setMargin(Margin(1, 2, 3, 4));
    model->setLayoutParameter(parameter);
    model->addNode(VXNode::create());
    Widget* child = widgetAt("child", 1, 2, 3, 4);
    child->addChild(widgetAt("grandchild", 0, 0, 1, 1));
    model->addChild(child);

    Widget* copy = model->clone();
    // The clone is made through createCloneInstance, so it keeps the ProbeWidget type.
    ASSERT_NE(dynamic_cast<ProbeWidget*>(copy), nullptr);
    EXPECT_NE(copy, model);
    // createCloneInstance makes the copy with an empty name, so this name was copied over it
    // afterwards.
    EXPECT_STREQ(copy->getName(), "model");
    EXPECT_EQ(copy->getTag(), 4);
    EXPECT_EQ(copy->getActionTag(), 99);
    // The size type is percent, but the model never ran, so getSize still shows the custom 60 x
    // 30.
    EXPECT_TRUE(nearSize(copy->getSize(), VXSize(60, 30)));
    EXPECT_TRUE(nearPoint(copy->getPosition(), VXPoint(10, 20)));
    EXPECT_TRUE(nearPoint(copy->getAnchorPoint(), VXPoint(0, 1)));
    EXPECT_FLOAT_EQ(copy->getScaleX(), 2);
    EXPECT_FLOAT_EQ(copy->getRotation(), 30);
    EXPECT_TRUE(copy->isFlipX());
    EXPECT_EQ(copy->getColor().g, 20);
    EXPECT_EQ(copy->getOpacity(), 128);
    EXPECT_EQ(copy->getSizeType(), SIZE_PERCENT);
    EXPECT_TRUE(nearPoint(copy->getSizePercent(), VXPoint(0.3f, 0.4f)));
    EXPECT_TRUE(copy->isTouchEnabled());
    EXPECT_FALSE(copy->isBright());

    LinearLayoutParameter* copied =
        dynamic_cast<LinearLayoutParameter*>(copy->getLayoutParameter(LAYOUT_PARAMETER_LINEAR));
    ASSERT_NE(copied, nullptr);
    // The layout parameter is cloned as a separate object, not shared with the model.
    EXPECT_NE(copied, parameter);
    EXPECT_EQ(copied->getGravity(), LINEAR_GRAVITY_RIGHT);
    // The fourth Margin argument is read back as bottom.
    EXPECT_FLOAT_EQ(copied->getMargin().bottom, 4);

    // The plain node added with addNode is not copied.
    EXPECT_EQ(copy->getNodes()->count(), 0u);
    ASSERT_EQ(copy->getChildrenCount(), 1u);
    Widget* copiedChild = copy->getChildByName("child");
    ASSERT_NE(copiedChild, nullptr);
    EXPECT_NE(copiedChild, child);
    // Cloning goes all the way down: the grandchild is copied as well.
    EXPECT_NE(copiedChild->getChildByName("grandchild"), nullptr);

    // No listener: a touch on the copy reaches nobody.
    copy->setPosition(VXPoint(400, 240));
    copy->setAnchorPoint(VXPoint(0.5f, 0.5f));
    // Centring the copy, making its size absolute and turning brightness back on leave the missing
    // listener as the only reason a hit could go unreported.
    copy->setSizeType(SIZE_ABSOLUTE);
    copy->setBright(true);
    group->addWidget(copy);
    tap(1, 400, 240);
    EXPECT_TRUE(events().empty());
}

}  // namespace
