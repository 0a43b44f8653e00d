// Movement playback: the clock, start, complete and loop events, transitions, lists, speed,
// jumps, and listeners that start another movement while events are being delivered.
#include <gtest/gtest.h>

#include "ArmatureSupport.h"

using namespace armaturetest;

namespace {

typedef std::vector<std::string> Log;

class MovementTest : public ArmatureTest {
protected:
    /** Bone "b" (red, green) moving 10 points a frame from x = 0 at frame 0 to 300 at frame 30
     *  over 30 frames in movement "once" (played once, 6-frame transition) and "loop" (looping,
     *  no transition), and sitting still in "rest", the first movement. */
    VXArmature* walker() {
        ArmatureDef& d = def("walker");
        d.bone("b", "", 0, 0, {"red.png", "green.png"});
        d.track(d.movement("rest", 10), "b", {Key(0)});
        const std::vector<Key> walk = {Key(0), Key(30).at(300, 0)};
        d.track(d.movement("once", 31, 6, 30, false), "b", walk);
        d.track(d.movement("loop", 31, 0, 30, true), "b", walk);
        d.add();
        VXArmature* armature = keep(VXArmature::create("walker"));
        events.listen(armature);
        return armature;
    }

    float x(VXArmature* armature, const char* bone = "b") { return origin(armature->getBone(bone)).x; }

    EventRecorder events;
};

}  // namespace

TEST_F(MovementTest, ANewPlayerIsStill) {
    VXArmature* armature = walker();
    VXArmatureAnimation* player = armature->getAnimation();
    EXPECT_TRUE(player->getIsComplete());
    EXPECT_TRUE(player->getIsPause());
    EXPECT_FALSE(player->getIsPlaying());
    EXPECT_EQ(player->getLoopType(), LOOP_BACK);
    EXPECT_EQ(player->getProcessScale(), 1);
    EXPECT_EQ(player->getMovementCount(), 3);
    step(armature, 5);
    EXPECT_TRUE(events.take().empty());
}

TEST_F(MovementTest, PlayedOnceStartsAfterTheTransitionAndCompletesAtTheEnd) {
    VXArmature* armature = walker();
    armature->getAnimation()->play("once");
    EXPECT_TRUE(events.take().empty());
    step(armature, 5);
    EXPECT_TRUE(events.take().empty());
    step(armature);
    EXPECT_EQ(events.take(), Log({"start once"}));
    EXPECT_FLOAT_EQ(x(armature), 0);
    step(armature, 15);
    EXPECT_FLOAT_EQ(x(armature), 150);
    step(armature, 14);
    EXPECT_TRUE(events.take().empty());
    step(armature);
    EXPECT_EQ(events.take(), Log({"complete once"}));
    EXPECT_FLOAT_EQ(x(armature), 300);
    EXPECT_TRUE(armature->getAnimation()->getIsComplete());
    EXPECT_FALSE(armature->getAnimation()->getIsPlaying());

    step(armature, 20);
    EXPECT_TRUE(events.take().empty());
    EXPECT_FLOAT_EQ(x(armature), 300);
}

TEST_F(MovementTest, LoopingRaisesALoopEventPerPass) {
    VXArmature* armature = walker();
    // Without a transition the start comes out of the update that play runs.
    armature->getAnimation()->play("loop");
    EXPECT_EQ(events.take(), Log({"start loop"}));
    step(armature, 29);
    EXPECT_TRUE(events.take().empty());
    step(armature);
    EXPECT_EQ(events.take(), Log({"loop loop"}));
    step(armature, 60);
    EXPECT_EQ(events.take(), Log({"loop loop", "loop loop"}));
    step(armature, 10);
    EXPECT_FLOAT_EQ(x(armature), 100);  // wrapped to the start of the track
}

TEST_F(MovementTest, ATransitionThatOvershootsTheMovementRaisesNoStart) {
    ArmatureDef& d = def("short");
    d.bone("b", "", 0, 0, {"red.png"});
    d.track(d.movement("short", 3, 2, 3, false), "b", {Key(0), Key(2).at(20, 0)});
    d.add();
    VXArmature* armature = keep(VXArmature::create("short"));
    events.listen(armature);

    armature->getAnimation()->play("short");
    armature->update(6 * kFrame);
    EXPECT_TRUE(events.take().empty());
    step(armature);
    EXPECT_EQ(events.take(), Log({"complete short"}));
}

TEST_F(MovementTest, AMovementOfNoFramesOnlySetsTheFirstKeyFrame) {
    ArmatureDef& d = def("still");
    d.bone("b", "", 0, 0, {"red.png", "green.png"});
    d.track(d.movement("rest", 10), "b", {Key(0)});
    d.track(d.movement("still", 0), "b", {Key(0).at(40, 0).show(1)});
    d.add();
    VXArmature* armature = keep(VXArmature::create("still"));
    events.listen(armature);
    VXBone* bone = armature->getBone("b");
    VXNode* red = bone->getDisplayRenderNode();

    // With a transition: the display switches, the pose stays.
    armature->getAnimation()->play("still", 5);
    EXPECT_NE(bone->getDisplayRenderNode(), red);
    step(armature, 10);
    EXPECT_FLOAT_EQ(x(armature), 0);

    // Without one: the first key frame at once.
    armature->getAnimation()->play("still", 0);
    EXPECT_FLOAT_EQ(x(armature), 40);
    step(armature, 10);
    EXPECT_TRUE(events.take().empty());
}

TEST_F(MovementTest, AFrameLongerThanASecondIsDropped) {
    VXArmature* armature = walker();
    armature->getAnimation()->play("loop");
    events.take();
    step(armature, 5);
    armature->update(1.5f);
    EXPECT_FLOAT_EQ(x(armature), 50);
    EXPECT_TRUE(events.take().empty());
    armature->update(1.0f);  // 60 frames: two passes end in one clock step
    EXPECT_EQ(events.take(), Log({"loop loop"}));
}

TEST_F(MovementTest, BonesWithoutATrackDisappearUnlessTheyIgnoreMovements) {
    ArmatureDef& d = def("partial");
    d.bone("a", "", 0, 0, {"red.png"});
    d.bone("b", "", 0, 0, {"green.png"});
    d.bone("c", "", 0, 0, {"blue.png"});
    VXMovementData* all = d.movement("all", 11, 0, 10, true);
    for (const char* name : {"a", "b", "c"}) d.track(all, name, {Key(0), Key(10).at(100, 0)});
    d.track(d.movement("onlyA", 10), "a", {Key(0)});
    d.add();

    VXArmature* armature = keep(VXArmature::create("partial"));
    armature->getAnimation()->play("all");
    step(armature, 5);
    armature->getBone("c")->setIgnoreMovementBoneData(true);
    armature->getAnimation()->play("onlyA");

    VXBone* b = armature->getBone("b");
    VXBone* c = armature->getBone("c");
    EXPECT_EQ(b->getDisplayRenderNode(), nullptr);
    EXPECT_TRUE(b->getTween()->getIsComplete());
    ASSERT_NE(c->getDisplayRenderNode(), nullptr);
    EXPECT_FLOAT_EQ(origin(c).x, 50);
    step(armature, 5);
    EXPECT_FLOAT_EQ(origin(c).x, 50);  // its tween is left playing "all", but no longer stepped
}

TEST_F(MovementTest, AListenerThatPlaysServesTheRestOfTheQueueFirst) {
    // The last key frame of "a" carries an event, so the update that ends a pass queues a
    // frame event and a loop event; the frame listener starts "b", whose own update delivers
    // the loop event (and b's start) before the listener returns.
    ArmatureDef& d = def("relay");
    d.bone("b", "", 0, 0, {"red.png"});
    d.track(d.movement("a", 10, 0, 10, true), "b", {Key(0), Key(9).at(90, 0).event("tick")});
    d.track(d.movement("b", 10, 0, 10, true), "b", {Key(0).at(500, 0).event("bstart"), Key(9).at(590, 0)});
    d.add();
    VXArmature* armature = keep(VXArmature::create("relay"));
    events.listen(armature);
    armature->getAnimation()->play("a");
    events.take();

    float xInListener = 0;
    events.onFrameHook = [&](VXBone*, const char* name) {
        if (std::string(name) != "tick") return;
        armature->getAnimation()->play("b");
        xInListener = x(armature);
        events.log.push_back("listener returns");
    };
    step(armature, 10);
    EXPECT_EQ(events.take(), Log({"frame tick 9 9", "loop a", "start b", "listener returns"}));
    // The new movement's first pose is in place before the listener returns, and the key
    // frame reached inside the frame listener raised no event of its own.
    EXPECT_FLOAT_EQ(xInListener, 500);

    // A movement listener that plays at random on each loop, as the game's enemies do.
    events.onFrameHook = nullptr;
    events.onMovementHook = [&](VXArmature* a, MovementEventType type, const char*) {
        if (type == MOVEMENT_LOOP_COMPLETE) a->getAnimation()->playWithIndex(0);
    };
    step(armature, 10);
    EXPECT_EQ(events.take(), Log({"loop b", "start a"}));
    EXPECT_FLOAT_EQ(x(armature), 0);
}

TEST_F(MovementTest, SpeedScalesTheMovementItsTweensAndNestedArmatures) {
    ArmatureDef& inner = def("innerSpeed");
    inner.bone("i", "", 0, 0, {"red.png"});
    inner.track(inner.movement("idle", 10, 0, 10, true, TWEEN_LINEAR, 0.5f), "i", {Key(0), Key(9)});
    inner.add();
    ArmatureDef& d = def("fast");
    d.bone("b", "", 0, 0, {"red.png"});
    d.bone("holder", "", 0, 0, {armatureDisplay("innerSpeed")});
    VXMovementData* walk = d.movement("walk", 30, 0, 30, true, TWEEN_LINEAR, 1.5f);
    d.track(walk, "b", {Key(0), Key(29).at(290, 0)});
    d.track(walk, "holder", {Key(0)});
    d.add();

    VXArmature* armature = keep(VXArmature::create("fast"));
    VXArmatureAnimation* player = armature->getAnimation();
    player->play("walk");
    player->setSpeedScale(2);
    EXPECT_EQ(player->getSpeedScale(), 2);
    EXPECT_EQ(player->getAnimationScale(), 2);
    EXPECT_FLOAT_EQ(player->getProcessScale(), 3);
    EXPECT_FLOAT_EQ(armature->getBone("b")->getTween()->getProcessScale(), 3);
    VXArmatureAnimation* nested = armature->getBone("holder")->getChildArmature()->getAnimation();
    EXPECT_FLOAT_EQ(nested->getSpeedScale(), 3);

    step(armature, 5);  // 15 frames of 30
    EXPECT_FLOAT_EQ(x(armature), 145);

    // The same value again changes nothing.
    armature->getBone("b")->getTween()->setProcessScale(7);
    player->setAnimationScale(2);
    EXPECT_FLOAT_EQ(armature->getBone("b")->getTween()->getProcessScale(), 7);
}

TEST_F(MovementTest, MovementListsPlayEachEntryOnce) {
    ArmatureDef& d = def("lists");
    d.bone("b", "", 0, 0, {"red.png"});
    // Their own loop flags do not matter: the list plays each entry once.
    d.track(d.movement("a", 3, 5, 3, true), "b", {Key(0), Key(2)});
    d.track(d.movement("b", 3, 5, 3, true), "b", {Key(0), Key(2)});
    d.track(d.movement("c", 3, 5, 3, true), "b", {Key(0), Key(2)});
    d.add();
    VXArmature* armature = keep(VXArmature::create("lists"));
    events.listen(armature);

    armature->getAnimation()->playWithNames({"a", "b", "c"}, 0, true);
    EXPECT_EQ(events.take(), Log({"start a"}));
    step(armature, 9);
    EXPECT_EQ(events.take(), Log({"complete a", "start b", "complete b", "start c", "complete c", "start a"}));

    VXArray* indexes = VXArray::create();
    indexes->addObject(VXInteger::create(2));
    indexes->addObject(VXInteger::create(1));
    armature->getAnimation()->playWithIndexArray(indexes, 0, false);
    step(armature, 12);
    EXPECT_EQ(events.take(), Log({"start c", "complete c", "start b", "complete b"}));
    EXPECT_TRUE(armature->getAnimation()->getIsComplete());

    // An empty list plays nothing; a list with an index outside the movements is refused.
    armature->getAnimation()->playWithNames({}, 0, true);
    armature->getAnimation()->playWithIndexes({0, 7}, 0, true);
    step(armature, 6);
    EXPECT_TRUE(events.take().empty());
}

TEST_F(MovementTest, JumpingShowsTheFrameWithoutItsEvents) {
    ArmatureDef& d = def("jump");
    d.bone("b", "", 0, 0, {"red.png"});
    d.track(d.movement("m", 21, 0, 21, true), "b", {Key(0).event("first"), Key(20).at(200, 0)});
    d.add();
    VXArmature* armature = keep(VXArmature::create("jump"));
    events.listen(armature);
    armature->getAnimation()->play("m");
    events.take();

    armature->getAnimation()->gotoAndPause(10);
    EXPECT_FLOAT_EQ(x(armature), 100);
    step(armature, 5);
    EXPECT_FLOAT_EQ(x(armature), 100);
    EXPECT_TRUE(events.take().empty());

    // Outside the movement: ignored.
    armature->getAnimation()->gotoAndPlay(21);
    armature->getAnimation()->gotoAndPlay(-1);
    EXPECT_FLOAT_EQ(x(armature), 100);

    armature->getAnimation()->resume();
    step(armature);
    EXPECT_GT(x(armature), 100);
}

TEST_F(MovementTest, PauseResumeAndStop) {
    VXArmature* armature = walker();
    VXArmatureAnimation* player = armature->getAnimation();
    player->play("loop");
    step(armature, 3);
    player->pause();
    EXPECT_FALSE(player->getIsPlaying());
    step(armature, 3);
    EXPECT_FLOAT_EQ(x(armature), 30);
    player->resume();
    step(armature, 3);
    EXPECT_FLOAT_EQ(x(armature), 60);
    player->stop();
    EXPECT_TRUE(armature->getBone("b")->getTween()->getIsComplete());
    step(armature, 3);
    EXPECT_FLOAT_EQ(x(armature), 60);
}

TEST_F(MovementTest, ListenersAndRefusedRequests) {
    VXArmature* armature = walker();
    VXArmatureAnimation* player = armature->getAnimation();
    player->play("loop");
    events.take();

    // Names and indexes the animation does not hold change nothing; a bad index reports the
    // index check.
    player->play("nope");
    testing::internal::CaptureStdout();
    player->playWithIndex(3);
    player->playByIndex(-1);
    const std::string logged = testing::internal::GetCapturedStdout();
    EXPECT_NE(logged.find("(animationIndex > -1) && ((unsigned int)animationIndex < movName.size())"),
              std::string::npos)
        << logged;
    step(armature, 30);
    EXPECT_EQ(events.take(), Log({"loop loop"}));

    // By index, in the order the movements were added.
    player->playWithIndex(1);
    EXPECT_TRUE(events.take().empty());  // "once" starts after its transition
    step(armature, 6);
    EXPECT_EQ(events.take(), Log({"start once"}));

    // Without a listener nothing is queued, so setting one later delivers nothing old.
    player->setMovementEventCallFunc(&events, nullptr);
    step(armature, 30);
    events.listen(armature);
    step(armature);
    EXPECT_TRUE(events.take().empty());
}

TEST_F(MovementTest, TheClockCountsFractionsOfFramesWithoutRounding) {
    // A clock of whole microseconds gives frames of 16666 µs: each counts 0.99996 editor
    // frames, so 30 of them fall short of the 30-frame pass and the loop ends one frame late.
    VXArmature* armature = walker();
    VXArmatureAnimation* player = armature->getAnimation();
    player->play("loop");
    events.take();
    for (int i = 0; i < 30; ++i) armature->update(0.016666f);
    EXPECT_TRUE(events.take().empty());
    EXPECT_EQ(player->getCurrentFrameIndex(), 29);  // (31 − 1) × 0.99996, cut towards zero
    EXPECT_LT(x(armature), 300);
    EXPECT_GT(x(armature), 299.9f);
    armature->update(0.016666f);
    EXPECT_EQ(events.take(), Log({"loop loop"}));
    // On the step that wraps, the track's progress is not wrapped (only its frame count is):
    // the bone runs past the last key frame by the overshoot, then the next step finds the
    // first span again with the overshoot carried over.
    EXPECT_NEAR(x(armature), 309.99f, 0.01f);
    armature->update(0.016666f);
    EXPECT_NEAR(x(armature), 19.99f, 0.01f);
}
