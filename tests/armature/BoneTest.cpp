// The bone tree: world transforms through parents, data versions, the game's own offsets,
// z-order, colour, and taking bones apart.
#include <gtest/gtest.h>

#include "ArmatureSupport.h"

using namespace armaturetest;

namespace {

class BoneTest : public ArmatureTest {};

}  // namespace

TEST_F(BoneTest, ChildrenArePlacedThroughTheirParents) {
    ArmatureDef& d = def("tree");
    d.bone("root", "", 100, 0, {"red.png"});
    d.bone("arm", "root", 50, 0, {"green.png"});
    d.bone("hand", "arm", 10, 0, {"blue.png"});
    // A quarter turn clockwise of the root: the x axis points down.
    d.track(d.movement("pose", 10), "root", {Key(0).rotate(kPi / 2)});
    d.add();

    VXArmature* armature = VXArmature::create("tree");
    ASSERT_NE(armature, nullptr);
    VXBone* root = armature->getBone("root");
    VXBone* arm = armature->getBone("arm");
    VXBone* hand = armature->getBone("hand");
    EXPECT_EQ(arm->getParentBone(), root);
    EXPECT_EQ(hand->getParentBone(), arm);

    EXPECT_TRUE(near(origin(root), VXPoint(100, 0)));
    EXPECT_TRUE(near(origin(arm), VXPoint(100, -50)));
    EXPECT_TRUE(near(origin(hand), VXPoint(100, -60)));

    // The game's own node position offsets the bone along its parent's axes from the next
    // recomputation on; setting it does not itself mark the bone.
    hand->setPosition(VXPoint(10, 0));
    step(armature);
    EXPECT_TRUE(near(origin(hand), VXPoint(100, -60)));
    hand->setTransformDirty(true);
    step(armature);
    EXPECT_TRUE(near(origin(hand), VXPoint(100, -70)));

    // The world transform reaches the scene through the armature.
    armature->setPosition(VXPoint(400, 240));
    const VXAffineTransform world = hand->nodeToWorldTransform();
    EXPECT_TRUE(near(VXPoint(world.tx, world.ty), VXPoint(500, 170)));
}

TEST_F(BoneTest, KeyFramesAreRelativeToTheRestPoseFromVersion03) {
    struct Case {
        float version;
        float expectedX;
    } cases[] = {{0.25f, 5}, {0.3f, 35}, {1.0f, 35}};
    for (const Case& c : cases) {
        ArmatureDef& d = def("versioned", c.version);
        d.bone("b", "", 30, 0, {"red.png"});
        d.track(d.movement("m", 10), "b", {Key(0).at(5, 0)});
        d.add();
        VXArmature* armature = VXArmature::create("versioned");
        VXBone* bone = armature->getBone("b");
        EXPECT_TRUE(near(origin(bone), VXPoint(c.expectedX, 0))) << "version " << c.version;
        // A rest scale of 1 and a key-frame scale of 1 give 1, not 2.
        EXPECT_FLOAT_EQ(bone->getWorldInfo()->scaleX, 1) << "version " << c.version;
        defs.clear();
    }
}

TEST_F(BoneTest, AChildKeepsItsPlaceUnderAMovingParent) {
    // The child's track holds one key frame, so its tween stops writing after the transition
    // while the parent keeps moving and recomputes the child every frame: the rest offset
    // must be applied once, not once per frame.
    ArmatureDef& d = def("drift");
    d.bone("parent", "", 0, 0, {"red.png"});
    d.bone("child", "parent", 20, 0, {"green.png"});
    VXMovementData* move = d.movement("move", 10, 0, 10, true);
    d.track(move, "parent", {Key(0).at(0, 0), Key(9).at(90, 0)});
    d.track(move, "child", {Key(0)});
    d.add();

    VXArmature* armature = VXArmature::create("drift");
    armature->getAnimation()->play("move");
    VXBone* parent = armature->getBone("parent");
    VXBone* child = armature->getBone("child");
    for (int i = 0; i < 25; ++i) {
        step(armature);
        EXPECT_NEAR(origin(child).x - origin(parent).x, 20, 1e-3f) << "frame " << i + 1;
    }
    EXPECT_TRUE(parent->getTween()->getIsPlaying());
    EXPECT_TRUE(child->getTween()->getIsComplete());
}

TEST_F(BoneTest, ZOrderFollowsKeyFramesOnTopOfTheRestOrder) {
    ArmatureDef& d = def("layers");
    d.bone("back", "", 0, 0, {"red.png"}, 3);
    d.bone("front", "", 0, 0, {"green.png"}, 4);
    d.track(d.movement("swap", 10), "back", {Key(0).z(2)});
    d.add();

    VXArmature* armature = VXArmature::create("layers");
    VXBone* back = armature->getBone("back");
    VXBone* front = armature->getBone("front");
    // Building copies the first key frame without reaching it: the rest order holds until a
    // movement plays.
    EXPECT_EQ(back->getZOrder(), 3);
    armature->getAnimation()->play("swap");
    EXPECT_EQ(back->getZOrder(), 5);
    EXPECT_EQ(front->getZOrder(), 4);
    armature->sortAllChildren();
    EXPECT_EQ(armature->getChildren()->objectAtIndex(0), front);

    // The same value again does not reorder the bone.
    const unsigned arrival = back->getOrderOfArrival();
    back->setZOrder(5);
    EXPECT_EQ(back->getOrderOfArrival(), arrival);
    back->setZOrder(1);
    EXPECT_NE(back->getOrderOfArrival(), arrival);
}

TEST_F(BoneTest, ArmatureColourTimesKeyFrameColourReachesTheDisplay) {
    ArmatureDef& d = def("tinted");
    d.bone("b", "", 0, 0, {"white.png"});
    d.track(d.movement("m", 10), "b", {Key(0).colour(255, 255, 0, 255)});
    d.add();

    VXArmature* armature = VXArmature::create("tinted");
    armature->getAnimation()->play("m");
    armature->setOpacity(200);
    armature->setColor(vxc3(128, 128, 128));

    VXSkin* skin = static_cast<VXSkin*>(armature->getBone("b")->getDisplayRenderNode());
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->getColor().r, 128);
    EXPECT_EQ(skin->getColor().g, 0);
    EXPECT_EQ(skin->getColor().b, 128);
    EXPECT_EQ(skin->getOpacity(), 200);
}

TEST_F(BoneTest, TakingBonesApart) {
    ArmatureDef& d = def("apart");
    d.bone("root", "", 0, 0, {"red.png"});
    d.bone("a", "root", 10, 0, {"green.png"});
    d.bone("b", "a", 10, 0, {"blue.png"});
    VXMovementData* m = d.movement("m", 10);
    for (const char* name : {"root", "a", "b"}) d.track(m, name, {Key(0)});
    d.add();

    VXArmature* armature = VXArmature::create("apart");
    VXBone* root = armature->getBone("root");
    VXBone* a = armature->getBone("a");
    VXBone* b = armature->getBone("b");
    ASSERT_NE(b->getDisplayRenderNode(), nullptr);

    // A bone that is not a child is left alone.
    root->removeChildBone(b, true);
    EXPECT_EQ(b->getParentBone(), a);

    root->removeChildBone(a, true);
    EXPECT_EQ(a->getParentBone(), nullptr);
    EXPECT_EQ(b->getParentBone(), nullptr);
    EXPECT_EQ(a->getDisplayRenderNode(), nullptr);
    EXPECT_EQ(b->getDisplayRenderNode(), nullptr);
    EXPECT_EQ(a->getChildrenCount(), 0u);
}

TEST_F(BoneTest, ClearingTheNestedArmatureClearsItsParentBone) {
    ArmatureDef& inner = def("inner");
    inner.bone("i", "", 0, 0, {"red.png"});
    inner.track(inner.movement("idle", 10), "i", {Key(0)});
    inner.add();
    ArmatureDef& outer = def("outer");
    outer.bone("holder", "", 0, 0, {armatureDisplay("inner")});
    outer.track(outer.movement("m", 10), "holder", {Key(0)});
    outer.add();

    VXArmature* armature = VXArmature::create("outer");
    VXBone* holder = armature->getBone("holder");
    VXArmature* nested = holder->getChildArmature();
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->getParentBone(), holder);
    holder->setChildArmature(nullptr);
    EXPECT_EQ(nested->getParentBone(), nullptr);
}

TEST_F(BoneTest, AReleasedBoneLeavesNoLinkInItsChildren) {
    ArmatureDef& d = def("orphans");
    d.bone("p", "", 0, 0, {"red.png"});
    d.bone("c", "p", 5, 0, {"green.png"});
    d.track(d.movement("m", 10, 0, 10, true), "p", {Key(0), Key(5).at(10, 0)});
    d.add();

    VXArmature* armature = keep(VXArmature::create("orphans"));
    armature->getAnimation()->play("m");
    VXBone* p = armature->getBone("p");
    VXBone* c = armature->getBone("c");
    // The parent goes (its own subtree stays attached to it); the child is still the
    // armature's and must not point at the freed parent.
    armature->removeBone(p, false);
    EXPECT_EQ(c->getParentBone(), nullptr);
    step(armature, 3);
    armature->changeBoneParent(c, "");
    step(armature, 3);
    EXPECT_EQ(armature->getBone("c"), c);
}
