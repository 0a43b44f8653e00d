// Keyframe tracks of one animated widget: what each kind of frame builds, how tracks are timed
// and run side by side, easing by tween type, and putting a widget at a moment of the timeline.
#include <gtest/gtest.h>

#include "UiAnimationSupport.h"

using namespace vexa;
using namespace vexa::extension;
using namespace vexa::uianimtest;
using layerstest::nearPoint;

namespace {

// Uses the shared loading and frame-stepping helpers unchanged.
class Keyframes : public UiAnimationTest {};

// Builds the three color keys as a JSON fragment to splice into a key object.
std::string color(int r, int g, int b) {
    return "\"colorr\":" + std::to_string(r) + ",\"colorg\":" + std::to_string(g) + ",\"colorb\":" + std::to_string(b);
}

}  // namespace

TEST_F(Keyframes, PositionTrackAppliesItsFirstFrameAtOnceThenMovesFrameToFrame) {
    Widget* w = widget(7, 400, 400);
    // Frame indices 0, 10 and 30, at 0.1 s each, put the keyframes at 0, 1.0 and 3.0 s.
    ActionObject* a = loadOne(action("a", node(7, key(0, pos(0, 0)) + "," + key(10, pos(100, 0)) + "," +
                                                    key(30, pos(100, 200)))));
    a->play();
    EXPECT_TRUE(nearPoint(w->getPosition(), VXPoint(0, 0)));  // time 0 at once, before any frame
    frame();
    frames(30);
    // 30 frames reach the midpoint of the 1.0 s first segment, so these tests count 30 frames as
    // half a second.
    EXPECT_TRUE(nearPoint(w->getPosition(), VXPoint(50, 0), 0.01f));
    frames(30);
    EXPECT_TRUE(nearPoint(w->getPosition(), VXPoint(100, 0), 0.01f));  // frame 10 after 1.0 s
    frames(60);
    EXPECT_TRUE(nearPoint(w->getPosition(), VXPoint(100, 100), 0.01f));  // halfway over 2.0 s
    frames(60);
    EXPECT_TRUE(nearPoint(w->getPosition(), VXPoint(100, 200), 0.01f));
    // Further frames leave the widget at the last keyframe.
    frames(10);
    EXPECT_TRUE(nearPoint(w->getPosition(), VXPoint(100, 200)));
}

TEST_F(Keyframes, EveryTrackStartsAtTimeZeroWhateverItsFirstIndex) {
    Widget* w = widget(3, 0, 0);
    // Scale keyed at 5 and 15, position at 0 and 10: both take 1.0 s from the start.
    ActionObject* a = loadOne(action(
        "a", node(3, key(5, "\"scalex\":1,\"scaley\":1") + "," + key(15, "\"scalex\":3,\"scaley\":2") + "," +
                         key(0, pos(0, 0)) + "," + key(10, pos(60, 0)))));
    playFor(a, 0.5f);
    // Halfway through 1.0 s: scale x from 1 to 3 gives 2, scale y from 1 to 2 gives 1.5, and x
    // from 0 to 60 gives 30.
    EXPECT_NEAR(w->getScaleX(), 2.0f, 1e-3);
    EXPECT_NEAR(w->getScaleY(), 1.5f, 1e-3);
    EXPECT_NEAR(w->getPositionX(), 30.0f, 1e-2);
    frames(30);
    EXPECT_NEAR(w->getScaleX(), 3.0f, 1e-4);
    EXPECT_NEAR(w->getScaleY(), 2.0f, 1e-4);
    EXPECT_NEAR(w->getPositionX(), 60.0f, 1e-3);
}

TEST_F(Keyframes, EachKindReachesItsValue) {
    Widget* w = widget(1, 0, 0);
    w->setOpacity(10);
    w->setColor(vxc3(0, 0, 0));
    ActionObject* a = loadOne(action(
        "a", node(1, key(0, "\"rotation\":0,\"opacity\":255,\"scalex\":1,\"scaley\":1," + color(255, 255, 255)) +
                         "," + key(10, "\"rotation\":90,\"opacity\":55,\"scalex\":0.5,\"scaley\":4," + color(55, 155, 5)))));
    a->play();  // time 0 first: the keyframe values replace the widget's own
    EXPECT_EQ(w->getOpacity(), 255);
    EXPECT_EQ(w->getColor().g, 255);
    frame();
    frames(30);
    // Midpoints after half a second: rotation 0 to 90 gives 45, opacity 255 to 55 gives 155, scale
    // y 1 to 4 gives 2.5, and red 255 to 55 gives 155.
    EXPECT_NEAR(w->getRotation(), 45.0f, 0.1f);
    EXPECT_NEAR(w->getOpacity(), 155, 1);
    EXPECT_NEAR(w->getScaleY(), 2.5f, 1e-3);
    EXPECT_NEAR(w->getColor().r, 155, 1);
    frames(30);
    EXPECT_FLOAT_EQ(w->getRotation(), 90.0f);
    EXPECT_EQ(w->getOpacity(), 55);
    EXPECT_FLOAT_EQ(w->getScaleX(), 0.5f);
    EXPECT_FLOAT_EQ(w->getScaleY(), 4.0f);
    EXPECT_EQ(w->getColor().r, 55);
    EXPECT_EQ(w->getColor().g, 155);
    EXPECT_EQ(w->getColor().b, 5);
}

TEST_F(Keyframes, OneFrameObjectMakesOneFramePerKindItKeys) {
    ActionObject* a = loadOne(action(
        "a", node(1, "{\"frameid\":4,\"tweenType\":-1,\"tweenParameter\":[0,0.5,null,1],\"positionx\":5,"
                     "\"rotation\":30,\"opacity\":300,\"colorr\":300,\"scalex\":2}")));
    ActionNode* n = static_cast<ActionNode*>(a->getActionNodeList()->objectAtIndex(0));
    // One frame per track; the loop also checks that each frame reports its own track as its type
    // and shares the object's frameid and easing.
    const int expectCounts[kKeyframeMax] = {1, 1, 1, 1, 1};
    for (int track = 0; track < kKeyframeMax; track++) {
        ASSERT_EQ(n->getFrames(track)->count(), static_cast<unsigned>(expectCounts[track]));
        ActionFrame* f = static_cast<ActionFrame*>(n->getFrames(track)->objectAtIndex(0));
        EXPECT_EQ(f->getFrameType(), track);
        EXPECT_EQ(f->getFrameIndex(), 4);
        EXPECT_EQ(f->getEasingType(), -1);
        // The null in tweenParameter reads as 0.
        EXPECT_EQ(f->getEasingParameter(), std::vector<float>({0, 0.5f, 0, 1}));
    }
    ActionMoveFrame* move = static_cast<ActionMoveFrame*>(n->getFrames(kKeyframeMove)->objectAtIndex(0));
    EXPECT_TRUE(nearPoint(move->getPosition(), VXPoint(5, 0)));  // "positiony" missing reads 0
    ActionScaleFrame* scale = static_cast<ActionScaleFrame*>(n->getFrames(kKeyframeScale)->objectAtIndex(0));
    EXPECT_FLOAT_EQ(scale->getScaleX(), 2);
    EXPECT_FLOAT_EQ(scale->getScaleY(), 0);  // "scaley" missing reads 0, not 1
    ActionTintFrame* tint = static_cast<ActionTintFrame*>(n->getFrames(kKeyframeTint)->objectAtIndex(0));
    EXPECT_EQ(tint->getColor().r, 44);  // low eight bits
    EXPECT_EQ(tint->getColor().g, 0);   // "colorr" alone tints to (r, 0, 0)
    EXPECT_EQ(tint->getColor().b, 0);
    EXPECT_EQ(n->getFirstFrameIndex(), 4);
    EXPECT_EQ(n->getLastFrameIndex(), 4);
    // Track numbers outside 0 to kKeyframeMax − 1 give null.
    EXPECT_EQ(n->getFrames(-1), nullptr);
    EXPECT_EQ(n->getFrames(kKeyframeMax), nullptr);
}

TEST_F(Keyframes, RotationTurnsThroughTheWholeSignedDifference) {
    Widget* w = widget(2);
    ActionObject* a = loadOne(action("a", node(2, key(0, "\"rotation\":0") + "," + key(10, "\"rotation\":350") + "," +
                                                    key(20, "\"rotation\":10"))));
    playFor(a, 0.5f);
    // From 0 to 350, half a second in, gives 175.
    EXPECT_NEAR(w->getRotation(), 175.0f, 0.1f);
    frames(30);
    EXPECT_NEAR(w->getRotation(), 350.0f, 0.01f);
    frames(30);
    // The turn from 350 to 10 goes back by 340 degrees instead of forward by 20, so its midpoint
    // is 180, not 0.
    EXPECT_NEAR(w->getRotation(), 180.0f, 0.1f);
    frames(30);
    EXPECT_NEAR(w->getRotation(), 10.0f, 0.01f);
}

TEST_F(Keyframes, OpacityKeepsItsLowEightBits) {
    Widget* w = widget(2);
    ActionObject* a = loadOne(action("a", node(2, key(0, "\"opacity\":300"))));
    a->play();
    // 300 − 256 = 44.
    EXPECT_EQ(w->getOpacity(), 44);
    // The largest ints become a float just past the int range: converted without overflow.
    ActionFadeFrame big;
    big.setOpacity(2147483647);
    EXPECT_NE(big.getAction(1.0f), nullptr);
    big.setOpacity(-1);
    // The setter stores −1 as given; the cut to eight bits happens when the opacity reaches a
    // widget.
    EXPECT_EQ(big.getOpacity(), -1);
}

TEST_F(Keyframes, TweenTypeChoosesTheEase) {
    // Builds a one-second move action for a tween type; the frame has no position set, so only the
    // class of the action matters here.
    auto easeOf = [](int type, std::vector<float> parameters = {}) {
        ActionMoveFrame f;
        f.setEasingType(type);
        f.setEasingParameter(parameters);
        return f.getAction(1.0f);
    };
    // Type 0, type 31 and values outside the table all give a plain VXMoveTo with no ease.
    for (int plain : {0, 31, -2, 1000}) {
        SCOPED_TRACE(plain);
        EXPECT_NE(dynamic_cast<VXMoveTo*>(easeOf(plain)), nullptr);
    }
    const struct {
        int type;
        std::function<bool(VXActionInterval*)> is;
    } table[] = {
        {1, [](VXActionInterval* a) { return dynamic_cast<VXEaseSineIn*>(a) != nullptr; }},
        {3, [](VXActionInterval* a) { return dynamic_cast<VXEaseSineInOut*>(a) != nullptr; }},
        {4, [](VXActionInterval* a) { return dynamic_cast<VXEaseQuadraticActionIn*>(a) != nullptr; }},
        {9, [](VXActionInterval* a) { return dynamic_cast<VXEaseCubicActionInOut*>(a) != nullptr; }},
        {10, [](VXActionInterval* a) { return dynamic_cast<VXEaseQuarticActionIn*>(a) != nullptr; }},
        {11, [](VXActionInterval* a) { return dynamic_cast<VXEaseQuarticActionOut*>(a) != nullptr; }},
        {12, [](VXActionInterval* a) { return dynamic_cast<VXEaseQuarticActionInOut*>(a) != nullptr; }},
        {15, [](VXActionInterval* a) { return dynamic_cast<VXEaseQuinticActionInOut*>(a) != nullptr; }},
        {16, [](VXActionInterval* a) { return dynamic_cast<VXEaseExponentialIn*>(a) != nullptr; }},
        {18, [](VXActionInterval* a) { return dynamic_cast<VXEaseExponentialInOut*>(a) != nullptr; }},
        {20, [](VXActionInterval* a) { return dynamic_cast<VXEaseCircleActionOut*>(a) != nullptr; }},
        {22, [](VXActionInterval* a) {
             // Tween type 22 also fixes the elastic period at 0.3.
             auto* e = dynamic_cast<VXEaseElasticIn*>(a);
             return e && e->getPeriod() == 0.3f;
         }},
        {24, [](VXActionInterval* a) { return dynamic_cast<VXEaseElasticInOut*>(a) != nullptr; }},
        {25, [](VXActionInterval* a) { return dynamic_cast<VXEaseBackIn*>(a) != nullptr; }},
        {27, [](VXActionInterval* a) { return dynamic_cast<VXEaseBackInOut*>(a) != nullptr; }},
        {28, [](VXActionInterval* a) { return dynamic_cast<VXEaseBounceIn*>(a) != nullptr; }},
        {30, [](VXActionInterval* a) { return dynamic_cast<VXEaseBounceInOut*>(a) != nullptr; }},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.type);
        VXActionInterval* eased = easeOf(row.type);
        EXPECT_TRUE(row.is(eased));
        // Every eased type wraps the VXMoveTo that the frame built.
        EXPECT_NE(dynamic_cast<VXMoveTo*>(static_cast<VXActionEase*>(eased)->getInnerAction()), nullptr);
    }

    ActionFrame base;
    // The base frame kind builds no action, and no easing for a null action.
    EXPECT_EQ(base.getAction(1.0f), nullptr);
    EXPECT_EQ(base.getEasingAction(nullptr), nullptr);
}

TEST_F(Keyframes, CustomCurveTakesTheFrameParameters) {
    Widget* w = widget(5, 0, 0);
    // (0, 0, 1, 1): 3t² − 2t³, so a quarter of the way in time is 15.625 % of the way.
    ActionObject* a = loadOne(action(
        "a", node(5, key(0, pos(0, 0)) + "," +
                         "{\"frameid\":10,\"tweenType\":-1,\"tweenParameter\":[0,0,1,1]," + pos(200, 0) + "}")));
    // 0.25 s is a quarter of the 1.0 s segment to frame 10: 3·0.0625 − 2·0.015625 = 0.15625, or
    // 31.25 of the 200 units.
    playFor(a, 0.25f);
    EXPECT_NEAR(w->getPositionX(), 200 * 0.15625f, 0.05f);

    // Fewer than four values: the missing ones come from the straight line, so none at all
    // is linear motion and two give (0.5, 0.5, 2/3, 1).
    ActionMoveFrame f;
    f.setEasingType(-1);
    f.setPosition(VXPoint(300, 0));
    VXEaseBezierAction* linear = dynamic_cast<VXEaseBezierAction*>(f.getAction(1.0f));
    ASSERT_NE(linear, nullptr);
    Widget* probe = widget(99, 0, 0);
    linear->startWithTarget(probe);
    linear->update(0.4f);
    // With no parameters the curve is linear, and 0.4 of 300 is 120.
    EXPECT_NEAR(probe->getPositionX(), 120.0f, 1e-3);
    f.setEasingParameter({0.5f, 0.5f});
    probe->setPosition(VXPoint(0, 0));
    VXActionInterval* partial = f.getAction(1.0f);
    partial->startWithTarget(probe);
    partial->update(0.0f);
    // The first control value 0.5 is the curve's value at t = 0, so the widget is at 150 of 300 at
    // once.
    EXPECT_NEAR(probe->getPositionX(), 150.0f, 1e-3);
}

TEST_F(Keyframes, TimelinePutsTheWidgetAtAMoment) {
    Widget* w = widget(4, 400, 400);
    w->setOpacity(0);
    ActionObject* a = loadOne(action(
        "a", node(4, key(4, pos(40, 0)) + "," + key(14, pos(140, 100), 4) + "," + key(0, "\"opacity\":100") +
                         "," + key(10, "\"opacity\":200"))));
    // Before a track's first keyframe, the track shows that keyframe.
    a->updateToFrameByTime(0);
    // The position track starts at frame 4, yet at time 0 it already shows (40, 0); opacity shows
    // its frame-0 value of 100.
    EXPECT_TRUE(nearPoint(w->getPosition(), VXPoint(40, 0)));
    EXPECT_EQ(w->getOpacity(), 100);
    // Inside a segment: the eased point of it (tween 4 is t²).
    a->updateToFrameByTime(0.9f);
    // 0.9 s is halfway from 0.4 s to 1.4 s, and t² turns that into 0.25, giving (40 + 25, 0 + 25);
    // opacity is 0.9 of the way from 100 to 200, which is 190.
    EXPECT_TRUE(nearPoint(w->getPosition(), VXPoint(40 + 100 * 0.25f, 25), 1e-3f));
    EXPECT_NEAR(w->getOpacity(), 190, 1);
    // After the last keyframe a track leaves the widget alone.
    w->setOpacity(7);
    a->updateToFrameByTime(5.0f);
    // At 5.0 s both tracks are over: opacity keeps the 7 set above, and the position stays where
    // the previous call put it.
    EXPECT_EQ(w->getOpacity(), 7);
    EXPECT_TRUE(nearPoint(w->getPosition(), VXPoint(65, 25), 1e-3f));
    // Exactly on a keyframe.
    a->updateToFrameByTime(static_cast<float>(14) * 0.1f);
    EXPECT_TRUE(nearPoint(w->getPosition(), VXPoint(140, 100)));
    // Nothing was left running on the widget.
    frames(3);
    EXPECT_TRUE(nearPoint(w->getPosition(), VXPoint(140, 100)));
}

TEST_F(Keyframes, NodesWithoutWidgetOrFramesDoNothingAndCountAsDone) {
    Widget* w = widget(1, 10, 10);
    // Tag 404 matches no widget, tag 1 has no frames, and {} has neither.
    ActionObject* a = loadOne(action("a", node(404, key(0, pos(0, 0)) + "," + key(10, pos(90, 90))) + "," +
                                              node(1, "") + "," + "{}"));
    ASSERT_EQ(a->getActionNodeList()->count(), 3u);
    for (unsigned i = 0; i < 3; i++) {
        ActionNode* n = static_cast<ActionNode*>(a->getActionNodeList()->objectAtIndex(i));
        // Such nodes count as done at once and build no action.
        EXPECT_TRUE(n->isActionDoneOnce());
        EXPECT_EQ(n->refreshActionProperty(), nullptr);
    }
    EXPECT_EQ(static_cast<ActionNode*>(a->getActionNodeList()->objectAtIndex(0))->getActionNode(), nullptr);
    EXPECT_EQ(static_cast<ActionNode*>(a->getActionNodeList()->objectAtIndex(1))->getActionNode(), w);
    a->play();
    a->updateToFrameByTime(0.5f);
    frames(3);
    // Neither play nor the timeline moved the widget from where it was created.
    EXPECT_TRUE(nearPoint(w->getPosition(), VXPoint(10, 10)));
}

TEST_F(Keyframes, FramesOutOfOrderJumpInsteadOfRunningBackwards) {
    Widget* w = widget(6, 0, 0);
    // Keys 10, 0, 0, 20: the steps back from 10 to 0, and from 0 to 0, take no time.
    ActionObject* a = loadOne(action("a", node(6, key(10, pos(10, 0)) + "," + key(0, pos(20, 0)) + "," +
                                                    key(0, pos(30, 0)) + "," + key(20, pos(50, 0)))));
    a->play(finisher->callback());
    frame();
    frames(1);
    EXPECT_NEAR(w->getPositionX(), 30.0f, 0.5f);  // the frames out of order were passed at once
    frames(60);
    // The remaining segment runs from index 0 at x 30 to index 20 at x 50, which is 2.0 s, so one
    // second in gives 40.
    EXPECT_NEAR(w->getPositionX(), 40.0f, 0.5f);
    frames(61);
    EXPECT_NEAR(w->getPositionX(), 50.0f, 1e-3f);
    // 122 frames after play pass the 2.0 s end, and the callback ran exactly once.
    EXPECT_EQ(finisher->calls, 1);
}

TEST_F(Keyframes, WideIndicesAndGarbageValuesAreHarmless) {
    Widget* w = widget(8, 0, 0);
    // Frame indices at both ends of the int range, values of the wrong JSON types, a node whose
    // frame list is a number, and entries that are an array or null.
    ActionObject* a = loadOne(action(
        "a", node(8, key(-2147483647 - 1, pos(0, 0)) + "," + key(2147483647, pos(1, 1)) + "," +
                         "{\"frameid\":\"x\",\"tweenType\":[1],\"tweenParameter\":{\"a\":1},\"positionx\":\"?\","
                         "\"opacity\":2.5,\"colorr\":true,\"rotation\":null}") +
                  "," + "{\"ActionTag\":\"8\",\"actionframelist\":5}" + "," + "[1,2]" + "," + "null"));
    ASSERT_NE(a, nullptr);
    a->play();
    frames(3);
    // Times far past the end and before the start.
    a->updateToFrameByTime(1e30f);
    a->updateToFrameByTime(-1.0f);
    a->stop();
    // Reaching this line is the check; the position is only printed, not compared.
    SUCCEED() << w->getPositionX();
}
