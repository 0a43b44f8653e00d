// The actions that change a node: rotation, position (straight, jumping, Bezier), scale,
// blinking, opacity, colour, progress.
#include "ActionTestSupport.h"

using namespace actiontest;

namespace {

// Adds nothing to the shared fixture, which supplies addNode, frame and frames.
class NodeActionTest : public ActionTest {};

// Allows 0.001 per coordinate, which absorbs float drift from summed frame steps. Each axis fails
// with its own message.
void expectPoint(const VXPoint& got, float x, float y) {
    EXPECT_NEAR(got.x, x, 1e-3) << "x";
    EXPECT_NEAR(got.y, y, 1e-3) << "y";
}

// The first frame after runAction moves the action by no time, so afterFirstUpdate shows the start
// after folding. 720 and 400 fold by whole turns to 0 and 40, while 350 and -350 are left alone.
TEST_F(NodeActionTest, RotateToFoldsTheStartAndTurnsTheShorterWay) {
    struct Case {
        float start, destination;
        float afterFirstUpdate, atEnd;
    };
    // 350 to 10: 10 - 350 = -340 is below -180, so 360 is added, giving +20. The node ends at 370,
    // so the end value itself is never folded. For -90 to 180, the difference 270 becomes -90,
    // ending at -180.
    const Case cases[] = {
        {350, 10, 350, 370},    // +20, past 360
        {-350, 10, -350, -350}, // already there
        {720, 90, 0, 90},       // snaps to 0 first
        {400, 0, 40, 0},
        {0, 180, 0, 180},       // ±180 is not folded
        {0, -180, 0, -180},
        {-90, 180, -90, -180},  // 270 becomes −90
    };
    // Every case gets a node of its own, so no case starts from an angle left by an earlier one.
    for (const Case& c : cases) {
        VXNode* node = addNode();
        node->setRotation(c.start);
        node->runAction(VXRotateTo::create(1, c.destination));
        frame(0.5);
        EXPECT_FLOAT_EQ(node->getRotationX(), c.afterFirstUpdate) << c.start << " to " << c.destination;
        frames(2, 0.5);
        EXPECT_FLOAT_EQ(node->getRotationX(), c.atEnd) << c.start << " to " << c.destination;
        // RotateTo drives both axes to the same value, though only the X angle was compared after
        // the first update.
        EXPECT_FLOAT_EQ(node->getRotationY(), c.atEnd) << c.start << " to " << c.destination;
    }
}

// Each axis moves by its own delta from its own start. X goes 30 + 90 → 75 halfway and 120 at the
// end. Y goes -10 + 20 → 0 halfway and 10 at the end.
TEST_F(NodeActionTest, RotateByTurnsEachAxisFromItsStart) {
    VXNode* node = addNode();
    node->setRotationX(30);
    node->setRotationY(-10);
    node->runAction(VXRotateBy::create(1, 90, 20));
    frames(2, 0.5);
    EXPECT_FLOAT_EQ(node->getRotationX(), 75);
    EXPECT_FLOAT_EQ(node->getRotationY(), 0);
    frame(0.5);
    EXPECT_FLOAT_EQ(node->getRotationX(), 120);
    EXPECT_FLOAT_EQ(node->getRotationY(), 10);
}

// Each MoveBy adds only its own progress since the last frame, so two running at once sum. At half
// time, 10 + 50 = 60 and 10 + 25 = 35.
TEST_F(NodeActionTest, SimultaneousMovesAddUp) {
    VXNode* node = addNode();
    node->setPosition(VXPoint(10, 10));
    node->runAction(VXMoveBy::create(1, VXPoint(100, 0)));
    node->runAction(VXMoveBy::create(1, VXPoint(0, 50)));
    frames(2, 0.5);
    expectPoint(node->getPosition(), 60, 35);
    frame(0.5);
    expectPoint(node->getPosition(), 110, 60);
}

// The end lands at the target plus the game's push: (100, 100) + (7, -3) = (107, 97). The move
// carries the push along rather than overwriting it.
TEST_F(NodeActionTest, AMoveToKeepsWhatTheGameAddsMeanwhile) {
    VXNode* node = addNode();
    node->runAction(VXMoveTo::create(1, VXPoint(100, 100)));
    frames(2, 0.5);
    expectPoint(node->getPosition(), 50, 50);
    node->setPosition(VXPoint(57, 47));  // the game pushes the node by (7, −3)
    frame(0.5);
    expectPoint(node->getPosition(), 107, 97);
}

// The expected heights fit a straight rise of 20·t plus 40·4f(1 - f), where f is how far through
// the current jump the node is. One jump gives 30 at t = 1/4 and 40 at t = 1/2. With two jumps, t
// = 1/4 is a peak and t = 1/2 a touchdown. Zero jumps leave only the straight line.
TEST_F(NodeActionTest, JumpsArcAboveTheStraightPath) {
    struct Case {
        unsigned int jumps;
        float yAtQuarter, yAtHalf;
    };
    // Height 40 over a move of (100, 20): each jump is a parabola peaking mid-jump.
    for (const Case& c : {Case{1, 30 + 5, 40 + 10}, Case{2, 40 + 5, 0 + 10}, Case{0, 5, 10}}) {
        VXNode* node = addNode();
        node->runAction(VXJumpBy::create(1, VXPoint(100, 20), 40, c.jumps));
        // The first frame counts no time, so two quarter-second frames reach only t = 1/4.
        frames(2, 0.25);
        expectPoint(node->getPosition(), 25, c.yAtQuarter);
        frame(0.25);
        expectPoint(node->getPosition(), 50, c.yAtHalf);
        frames(2, 0.25);
        expectPoint(node->getPosition(), 100, 20);
    }
}

// The relative and absolute configs differ only by the start point (10, 20), so both nodes must
// trace the same cubic path.
TEST_F(NodeActionTest, BezierCurvesRelativeAndAbsoluteFollowTheSamePath) {
    vxBezierConfig relative;
    relative.endPosition = VXPoint(100, 0);
    relative.controlPoint_1 = VXPoint(0, 100);
    relative.controlPoint_2 = VXPoint(100, 100);
    vxBezierConfig absolute;
    absolute.endPosition = VXPoint(110, 20);
    absolute.controlPoint_1 = VXPoint(10, 120);
    absolute.controlPoint_2 = VXPoint(110, 120);

    VXNode* by = addNode();
    VXNode* to = addNode();
    by->setPosition(VXPoint(10, 20));
    to->setPosition(VXPoint(10, 20));
    by->runAction(VXBezierBy::create(1, relative));
    to->runAction(VXBezierTo::create(1, absolute));
    frames(2, 0.5);
    // At t = 1/2 a cubic weighs its points 1/8, 3/8, 3/8, 1/8. The relative curve gives x = 37.5 +
    // 12.5 = 50 and y = 37.5 + 37.5 = 75, plus the start (10, 20).
    expectPoint(by->getPosition(), 60, 95);
    expectPoint(to->getPosition(), 60, 95);
    frame(0.5);
    expectPoint(by->getPosition(), 110, 20);
    expectPoint(to->getPosition(), 110, 20);
}

TEST_F(NodeActionTest, ScaleToAndScaleBy) {
    VXNode* to = addNode();
    to->runAction(VXScaleTo::create(1, 2, 3));
    VXNode* by = addNode();
    by->setScale(3);
    // Restarted by the repeat, the scale-by multiplies the scale it finds then.
    by->runAction(VXRepeat::create(VXScaleBy::create(0.5f, 2), 2));
    // ScaleTo interpolates from 1 to its targets, giving 1.5 and 2 halfway. The scale-by has by
    // then finished its first pass at 3 × 2 = 6.
    frames(2, 0.5);
    EXPECT_FLOAT_EQ(to->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(to->getScaleY(), 2);
    frame(0.5);
    EXPECT_FLOAT_EQ(to->getScaleX(), 2);
    EXPECT_FLOAT_EQ(to->getScaleY(), 3);
    // The second pass doubles the 6 it found, ending at 12 on both axes.
    EXPECT_FLOAT_EQ(by->getScaleX(), 12);
    EXPECT_FLOAT_EQ(by->getScaleY(), 12);
}

// With 2 blinks in 1 s, each slice is 0.5 s. The node shows only when it is strictly past the
// middle of a slice, so t = 0.25 and t = 0.75, exactly at a middle, stay hidden, while 0.375 and
// 0.875 show.
TEST_F(NodeActionTest, BlinkHidesTheFirstHalfOfEachSliceAndRestoresOnStop) {
    VXNode* node = addNode();
    node->runAction(VXBlink::create(1, 2));
    std::vector<bool> seen;
    for (int i = 0; i < 8; ++i) {
        frame(0.125);
        seen.push_back(node->isVisible());
    }
    EXPECT_EQ(seen, (std::vector<bool>{false, false, false, true, false, false, false, true}));
    // Hiding the node by hand makes the next check prove that the stop, not an update, made it
    // visible.
    node->setVisible(false);
    frame(0.125);  // done: the last update is skipped and the stop restores the start
    EXPECT_TRUE(node->isVisible());

    // The blink pattern ignores the start state, so a hidden node also shows at t = 0.375. Only
    // the stop brings back its hidden start.
    VXNode* hidden = addNode();
    hidden->setVisible(false);
    hidden->runAction(VXBlink::create(1, 2));
    frames(4, 0.125);
    EXPECT_TRUE(hidden->isVisible());
    frames(5, 0.125);
    EXPECT_FALSE(hidden->isVisible());
}

// With no slices, the node stays hidden for the whole second. The stop at the end alone shows it
// again.
TEST_F(NodeActionTest, ZeroBlinksHideUntilTheEnd) {
    VXNode* node = addNode();
    node->runAction(VXBlink::create(1, 0));
    for (int i = 0; i < 8; ++i) {
        frame(0.125);
        EXPECT_FALSE(node->isVisible()) << "frame " << i;
    }
    frame(0.125);
    EXPECT_TRUE(node->isVisible());
}

// Unlike a blink that runs to its end, one taken off with stopAction leaves the node hidden, as
// its last update left it.
TEST_F(NodeActionTest, ARemovedBlinkLeavesTheVisibilityAsItWas) {
    VXNode* node = addNode();
    VXAction* blink = node->runAction(VXBlink::create(1, 2));
    frames(2, 0.125);
    ASSERT_FALSE(node->isVisible());
    node->stopAction(blink);
    frame(0.125);
    EXPECT_FALSE(node->isVisible());
}

TEST_F(NodeActionTest, FadesTruncateTowardZero) {
    struct Case {
        const char* name;
        VXFiniteTimeAction* action;
        unsigned char start, atHalf, atEnd;
    };
    const Case cases[] = {
        {"fade-to 0", VXFadeTo::create(1, 0), 255, 127, 0},
        {"fade-to 255", VXFadeTo::create(1, 255), 0, 127, 255},
        {"fade-to 100", VXFadeTo::create(1, 100), 201, 150, 100},
        {"fade-in", VXFadeIn::create(1), 30, 127, 255},
        {"fade-out", VXFadeOut::create(1), 30, 127, 0},
    };
    std::vector<VXNodeRGBA*> nodes;
    for (const Case& c : cases) {
        VXNodeRGBA* node = addNode();
        node->setOpacity(c.start);
        node->runAction(c.action);
        nodes.push_back(node);
    }
    frames(2, 0.5);
    for (size_t i = 0; i < nodes.size(); ++i) EXPECT_EQ(nodes[i]->getOpacity(), cases[i].atHalf) << cases[i].name;
    frame(0.5);
    for (size_t i = 0; i < nodes.size(); ++i) EXPECT_EQ(nodes[i]->getOpacity(), cases[i].atEnd) << cases[i].name;
}

// startWithTarget alone sets the target, so update can be driven by hand with no manager or
// frames.
TEST_F(NodeActionTest, OvershootingEasesSaturateOpacityInsteadOfWrapping) {
    VXNodeRGBA* node = addNode();
    VXActionInterval* over = VXEaseBackOut::create(VXFadeIn::create(1));
    over->startWithTarget(node);
    over->update(0.5f);  // eased time 1.0877: 277 would wrap to 21
    EXPECT_EQ(node->getOpacity(), 255);
    VXActionInterval* under = VXEaseBackIn::create(VXFadeIn::create(1));
    under->startWithTarget(node);
    // 255 × -0.064 is about -16, which clamps to 0 rather than wrapping round.
    under->update(0.25f);  // eased time −0.064
    EXPECT_EQ(node->getOpacity(), 0);
}

// Channels move independently and are cut like opacity. 0 → 255 and 255 → 0 both give 127 from
// 127.5, and 0 → 100 gives 50.
TEST_F(NodeActionTest, TintMovesEachChannel) {
    VXNodeRGBA* node = addNode();
    node->setColor(vxc3(0, 255, 0));
    node->runAction(VXTintTo::create(1, 255, 0, 100));
    frames(2, 0.5);
    const vxColor3B mid = node->getColor();
    EXPECT_EQ(mid.r, 127);
    EXPECT_EQ(mid.g, 127);
    EXPECT_EQ(mid.b, 50);
    frame(0.5);
    const vxColor3B end = node->getColor();
    EXPECT_EQ(end.r, 255);
    EXPECT_EQ(end.g, 0);
    EXPECT_EQ(end.b, 100);
}

// Three half-second frames give 1 s of time after the zero-time first frame, so every action must
// have finished and dropped its target, though none had anything to change.
TEST_F(NodeActionTest, ColourAndProgressActionsLeaveOtherNodesAlone) {
    // A plain node has no colour or opacity and is not a progress timer.
    VXNode* plain = VXNode::create();
    scene->addChild(plain);
    // The array keeps the actions alive after the manager lets go of them, so their targets can
    // still be read.
    VXArray* actions = keep(VXArray::create(VXFadeIn::create(1), VXFadeOut::create(1), VXFadeTo::create(1, 9),
                                            VXTintTo::create(1, 1, 2, 3), VXProgressTo::create(1, 50), nullptr));
    for (unsigned int i = 0; i < actions->count(); ++i) plain->runAction(static_cast<VXAction*>(actions->objectAtIndex(i)));
    frames(3, 0.5);
    for (unsigned int i = 0; i < actions->count(); ++i) {
        EXPECT_EQ(static_cast<VXAction*>(actions->objectAtIndex(i))->getTarget(), nullptr) << "finished " << i;
    }
}

// None of these has been started. Update and stop on a target-less action must change nothing, and
// the test passes by reaching its end.
TEST_F(NodeActionTest, ActionsWithoutATargetDoNothing) {
    VXArray* actions = VXArray::create(VXRotateTo::create(1, 5), VXRotateBy::create(1, 5), VXMoveBy::create(1, VXPoint(1, 1)),
                                       VXJumpBy::create(1, VXPoint(1, 1), 2, 1), VXScaleTo::create(1, 2),
                                       VXBlink::create(1, 3), VXFadeIn::create(1), VXTintTo::create(1, 1, 2, 3),
                                       VXProgressTo::create(1, 5), nullptr);
    for (unsigned int i = 0; i < actions->count(); ++i) {
        VXActionInterval* a = static_cast<VXActionInterval*>(actions->objectAtIndex(i));
        a->update(0.5f);
        a->stop();
    }
}

// With no animation, create returns null rather than an action.
TEST_F(NodeActionTest, AnimateNeedsAnAnimation) {
    EXPECT_EQ(VXAnimate::create(nullptr), nullptr);
}

}  // namespace
