// Key-frame tweens: blending and easing within spans, the quarter-sine transition, held and
// untouched spans, hidden displays, frame events of skipped key frames, nested movements.
#include <gtest/gtest.h>

#include <cmath>

#include "ArmatureSupport.h"

using namespace armaturetest;

namespace {

typedef std::vector<std::string> Log;

class TweenTest : public ArmatureTest {
protected:
    /** An armature "t" whose bone "b" (red, green) plays `keys` once over 10 frames of an
     *  11-frame movement "m" (the played time is then the number of frames stepped), with no
     *  transition; "rest" at x = 0 is its first movement. */
    VXArmature* single(const std::vector<Key>& keys, int movementEasing = TWEEN_LINEAR) {
        ArmatureDef& d = def("t");
        d.bone("b", "", 0, 0, {"red.png", "green.png"});
        d.track(d.movement("rest", 10), "b", {Key(0)});
        d.track(d.movement("m", 11, 0, 10, false, movementEasing), "b", keys);
        d.add();
        VXArmature* armature = keep(VXArmature::create("t"));
        events.listen(armature);
        armature->getAnimation()->play("m");
        return armature;
    }

    static float x(VXArmature* armature) { return origin(armature->getBone("b")).x; }

    EventRecorder events;
};

}  // namespace

TEST_F(TweenTest, SpansBlendWithTheirEasing) {
    const std::vector<float> sCurve = {0, 0, 0.3f, 0, 0.7f, 1, 1, 1};
    struct Case {
        const char* name;
        Key first;
        int movementEasing;
        float expected;  // x halfway from 0 to 100
    } cases[] = {
        {"linear", Key(0), TWEEN_LINEAR, 50},
        {"quad in", Key(0).ease(TWEEN_QUAD_IN), TWEEN_LINEAR, 25},
        {"sine in-out", Key(0).ease(TWEEN_SINE_IN_OUT), TWEEN_LINEAR, 50},
        {"back in", Key(0).ease(TWEEN_BACK_IN), TWEEN_LINEAR, 100 * VXTweenFunction::backEaseIn(0.5f)},
        {"the movement's easing under a linear key frame", Key(0), TWEEN_QUAD_IN, 25},
        {"the key frame's easing over the movement's", Key(0).ease(TWEEN_QUAD_OUT), TWEEN_QUAD_IN, 75},
        {"custom", Key(0).ease(TWEEN_CUSTOM, sCurve), TWEEN_LINEAR, 50},
        {"custom with too few parameters is linear", Key(0).ease(TWEEN_CUSTOM, {0, 1, 0, 1}), TWEEN_LINEAR, 50},
        {"elastic period from the key frame", Key(0).ease(TWEEN_ELASTIC_OUT, {0.6f}), TWEEN_LINEAR,
         100 * VXTweenFunction::elasticEaseOut(0.5f, std::vector<float>{0.6f}.data())},
    };
    for (const Case& c : cases) {
        VXArmature* armature = single({c.first, Key(10).at(100, 0)}, c.movementEasing);
        step(armature, 5);
        EXPECT_NEAR(x(armature), c.expected, 1e-3f) << c.name;
        step(armature, 5);
        EXPECT_NEAR(x(armature), 100, 1e-3f) << c.name;  // the last key frame is not eased
        defs.clear();
    }
}

TEST_F(TweenTest, TheTransitionEasesOnAQuarterSine) {
    ArmatureDef& d = def("t");
    d.bone("b", "", 0, 0, {"red.png"});
    d.track(d.movement("rest", 10), "b", {Key(0)});
    d.track(d.movement("go", 11, 10, 10, false), "b", {Key(0).at(100, 0), Key(10).at(200, 0)});
    d.add();
    VXArmature* armature = keep(VXArmature::create("t"));
    armature->getAnimation()->play("go");
    step(armature, 5);
    EXPECT_NEAR(origin(armature->getBone("b")).x, 100 * std::sin(kPi / 4), 1e-3f);
    step(armature, 5);
    EXPECT_NEAR(origin(armature->getBone("b")).x, 100, 1e-3f);
    step(armature, 5);
    EXPECT_NEAR(origin(armature->getBone("b")).x, 150, 1e-3f);
}

TEST_F(TweenTest, HeldAndUntouchedSpans) {
    // A key frame that does not tween holds its values until the next one.
    VXArmature* held = single({Key(0).hold(), Key(10).at(100, 0)});
    step(held, 5);
    EXPECT_FLOAT_EQ(x(held), 0);
    step(held, 5);
    EXPECT_FLOAT_EQ(x(held), 100);
    defs.clear();

    // A span whose first key frame eases "from movement" is not written at all.
    VXArmature* untouched = single({Key(0).at(50, 0).ease(TWEEN_FROM_MOVEMENT), Key(10).at(100, 0)});
    EXPECT_FLOAT_EQ(x(untouched), 50);
    step(untouched, 5);
    EXPECT_FLOAT_EQ(x(untouched), 50);
}

TEST_F(TweenTest, HiddenKeyFramesHoldTheValuesOfTheShownOnes) {
    ArmatureDef& d = def("t");
    d.bone("b", "", 0, 0, {"red.png", "green.png"});
    d.track(d.movement("m", 21, 0, 20, false), "b",
            {Key(0).show(0), Key(10).at(100, 0).show(-1), Key(20).at(200, 0).show(1)});
    d.add();
    VXArmature* armature = keep(VXArmature::create("t"));
    armature->getAnimation()->play("m");
    VXBone* bone = armature->getBone("b");
    VXDisplayManager* displays = bone->getDisplayManager();

    step(armature, 5);  // towards a hidden key frame: its own values held
    EXPECT_FLOAT_EQ(origin(bone).x, 0);
    EXPECT_EQ(bone->getDisplayRenderNode(), displays->getDecorativeDisplayByIndex(0)->getDisplay());
    step(armature, 10);  // hidden, already at the values it shows again with
    EXPECT_EQ(bone->getDisplayRenderNode(), nullptr);
    EXPECT_EQ(bone->getDisplayRenderNodeType(), VX_DISPLAY_MAX);
    EXPECT_FLOAT_EQ(origin(bone).x, 200);
    step(armature, 5);
    EXPECT_EQ(bone->getDisplayRenderNode(), displays->getDecorativeDisplayByIndex(1)->getDisplay());
    EXPECT_FLOAT_EQ(origin(bone).x, 200);
}

TEST_F(TweenTest, ALongStepRaisesTheEventsOfEveryKeyFramePassed) {
    VXArmature* armature = single(
        {Key(0), Key(2).event("e2"), Key(4).event("e4"), Key(6).event("e6"), Key(10).at(100, 0).event("end")});
    EXPECT_EQ(events.take(), Log({"start m"}));  // no transition: delivered before play returns
    step(armature);
    EXPECT_TRUE(events.take().empty());
    armature->update(6 * kFrame);
    EXPECT_EQ(events.take(), Log({"frame e2 2 7", "frame e4 4 7", "frame e6 6 7"}));
    EXPECT_FLOAT_EQ(x(armature), 25);  // a quarter of the span from 6 to 10
    step(armature, 3);
    EXPECT_EQ(events.take(), Log({"frame end 10 10", "complete m"}));
}

TEST_F(TweenTest, ColourTweensWithTheValues) {
    VXArmature* armature = single({Key(0).colour(255, 255, 255, 255), Key(10).colour(55, 255, 0, 100)});
    VXSprite* skin = static_cast<VXSprite*>(armature->getBone("b")->getDisplayRenderNode());
    step(armature, 5);
    EXPECT_EQ(skin->getOpacity(), 155);
    EXPECT_EQ(skin->getColor().r, 255);
    EXPECT_EQ(skin->getColor().g, 127);
    EXPECT_EQ(skin->getColor().b, 177);
}

TEST_F(TweenTest, ASingleKeyFrameIsReachedAtTheEndOfTheTransition) {
    ArmatureDef& d = def("t");
    d.bone("b", "", 0, 0, {"red.png"});
    d.track(d.movement("rest", 10), "b", {Key(0)});
    d.track(d.movement("pose", 10, 4, 10, false), "b", {Key(0).at(40, 0).event("posed")});
    d.add();
    VXArmature* armature = keep(VXArmature::create("t"));
    events.listen(armature);
    armature->getAnimation()->play("pose");
    VXBone* bone = armature->getBone("b");
    step(armature, 2);
    EXPECT_NEAR(origin(bone).x, 40 * std::sin(kPi / 4), 1e-3f);
    step(armature, 2);
    EXPECT_FLOAT_EQ(origin(bone).x, 40);
    EXPECT_TRUE(bone->getTween()->getIsComplete());
    step(armature, 20);
    EXPECT_FLOAT_EQ(origin(bone).x, 40);
    for (const std::string& entry : events.take()) EXPECT_EQ(entry.find("frame"), std::string::npos) << entry;
}

TEST_F(TweenTest, AKeyFrameStartsItsMovementOnTheNestedArmatureOnce) {
    ArmatureDef& horse = def("horse");
    horse.bone("h", "", 0, 0, {"red.png"});
    horse.track(horse.movement("stand", 10), "h", {Key(0)});
    horse.track(horse.movement("gallop", 10, 0, 10, true), "h", {Key(0), Key(9).at(9, 0)});
    horse.add();
    ArmatureDef& rider = def("rider");
    rider.bone("mount", "", 0, 0, {armatureDisplay("horse")});
    rider.track(rider.movement("ride", 11, 0, 10, false), "mount", {Key(0), Key(5).nested("gallop")});
    rider.add();

    VXArmature* armature = keep(VXArmature::create("rider"));
    VXArmature* nested = armature->getBone("mount")->getChildArmature();
    ASSERT_NE(nested, nullptr);
    events.listen(nested);
    armature->getAnimation()->play("ride");
    step(armature, 4);
    EXPECT_TRUE(events.take().empty());
    step(armature);
    EXPECT_EQ(events.take(), Log({"start gallop"}));
    // The last key frame is applied again on every later step, without restarting it.
    step(armature, 5);
    EXPECT_TRUE(events.take().empty());
    EXPECT_TRUE(armature->getAnimation()->getIsComplete());
}
