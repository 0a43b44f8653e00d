// The armature node: building from registered data, the bone tree's edits, bounding box,
// offset and anchor, and drawing every bone's display in one pass with quads batched per
// texture, read back from the headless surface.
#include <gtest/gtest.h>

#include "ArmatureSupport.h"
#include "VXGLSpy.h"

using namespace armaturetest;

namespace {

// Pure colours of the test textures, plus black for the cleared background, where no display is
// drawn.
const RGBA kRed{255, 0, 0, 255};
const RGBA kGreen{0, 255, 0, 255};
const RGBA kBlue{0, 0, 255, 255};
const RGBA kYellow{255, 255, 0, 255};
const RGBA kBlack{0, 0, 0, 255};

// Adds draw, which renders the node once and counts its indexed draw calls.
class ArmatureNodeTest : public ArmatureTest {
protected:
    /** Draws the armature and counts the batches (indexed draw calls) it took. */
    Frame draw(VXNode* node, int* batches) {
        // The spy is scoped to this call, so only the DrawElements calls made by renderNode are
        // counted.
        GLSpy spy;
        Frame frame = renderNode(node);
        *batches = spy.count("DrawElements");
        return frame;
    }
};

}  // namespace

TEST_F(ArmatureNodeTest, BuiltShowingTheFirstKeyFrameOfTheFirstMovement) {
    ArmatureDef& d = def("pair");
    // Bone a has two displays, blue at index 0 and red at index 1. The first movement's key shows
    // index 1, so red is what is drawn.
    d.bone("a", "", 0, 0, {"blue.png", "red.png"});
    d.bone("b", "", 40, 20, {"green.png"});
    VXMovementData* first = d.movement("first", 10);
    d.track(first, "a", {Key(0).show(1)});
    d.track(first, "b", {Key(0)});
    // The second movement would show blue 50 points to the left. It is never played, so the frame
    // shows nothing there.
    d.track(d.movement("second", 10), "a", {Key(0).show(0).at(-50, 0)});
    d.add();

    VXArmature* armature = keep(VXArmature::create("pair"));
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getName(), "pair");
    EXPECT_EQ(armature->getChildrenCount(), 2u);
    EXPECT_EQ(armature->getBone("nope"), nullptr);
    // Content: the displays' box from (-8, -8) to (48, 28); the anchor marks the bones' origin.
    EXPECT_TRUE(near(VXPoint(armature->getContentSize().width, armature->getContentSize().height), VXPoint(56, 36)));
    // An anchor of 8/56 by 8/36 places the bones' origin at the node's position, not at the box's
    // corner.
    EXPECT_TRUE(near(armature->getAnchorPoint(), VXPoint(8.0f / 56, 8.0f / 36)));

    armature->setPosition(VXPoint(400, 240));
    // Position (400, 240) minus the 8-point offset gives a box starting at (392, 232).
    EXPECT_TRUE(nearRect(armature->boundingBox(), VXRect(392, 232, 56, 36)));
    int batches = 0;
    Frame frame = draw(armature, &batches);
    // Both displays go out in a single indexed draw.
    EXPECT_EQ(batches, 1);
    EXPECT_TRUE(regionNear(frame, 393, 233, 14, 14, kRed));
    EXPECT_TRUE(regionNear(frame, 433, 253, 14, 14, kGreen));
    // These pixels lie between red's right edge at 408 and green's left edge at 432, so they must
    // be background.
    EXPECT_TRUE(pixelNear(frame, 420, 240, kBlack));
    EXPECT_TRUE(pixelNear(frame, 410, 240, kBlack));
}

TEST_F(ArmatureNodeTest, ParentsAreMadeFirstAndEachBoneOnce) {
    ArmatureDef& d = def("order");
    // Children are defined before their parents. The build must still create each parent first.
    d.bone("hand", "arm", 5, 0);
    d.bone("arm", "body", 5, 0);
    d.bone("body", "", 5, 0);
    d.bone("leg", "body", 0, -5);
    d.add();
    VXArmature* armature = keep(VXArmature::create("order"));
    EXPECT_EQ(armature->getChildrenCount(), 4u);
    EXPECT_EQ(armature->getBoneDic()->count(), 4u);
    EXPECT_EQ(armature->getBone("hand")->getParentBone(), armature->getBone("arm"));
    EXPECT_EQ(armature->getBone("arm")->getParentBone(), armature->getBone("body"));
    EXPECT_EQ(armature->getBone("leg")->getParentBone(), armature->getBone("body"));
    // The hand's origin adds body 5, arm 5 and hand 5, giving (15, 0).
    EXPECT_TRUE(near(origin(armature->getBone("hand")), VXPoint(15, 0)));
}

TEST_F(ArmatureNodeTest, BadBoneTreesAreBuiltWithoutEndlessWalks) {
    ArmatureDef& d = def("knot");
    d.bone("x", "y", 1, 0, {"red.png"});
    d.bone("y", "x", 2, 0, {"green.png"});
    d.bone("z", "ghost", 3, 0, {"blue.png"});  // a parent that does not exist: a top bone
    d.add();
    VXArmature* armature = keep(VXArmature::create("knot"));
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getBoneDic()->count(), 3u);
    EXPECT_EQ(armature->getBone("z")->getParentBone(), nullptr);
    // Bones whose parents lead back to themselves become top bones.
    EXPECT_EQ(armature->getBone("x")->getParentBone(), nullptr);
    EXPECT_EQ(armature->getBone("y")->getParentBone(), nullptr);
    // Two updates over the broken tree must finish, with no endless walk up the parents.
    step(armature, 2);
}

TEST_F(ArmatureNodeTest, NamelessArmaturesRegisterEmptyData) {
    VXArmature* armature = keep(VXArmature::create(""));
    ASSERT_NE(armature, nullptr);
    // An empty name falls back to "new_armature", and empty data is registered under that name.
    EXPECT_EQ(armature->getName(), "new_armature");
    VXArmatureDataManager* manager = VXArmatureDataManager::sharedArmatureDataManager();
    VXArmatureData* data = manager->getArmatureData("new_armature");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(armature->getArmatureData(), data);
    EXPECT_EQ(data->boneDataDic.count(), 0u);
    EXPECT_EQ(armature->getAnimation()->getAnimationData(), manager->getAnimationData("new_armature"));
    EXPECT_EQ(armature->getChildrenCount(), 0u);
    EXPECT_EQ(armature->getAnimation()->getMovementCount(), 0);

    // A bare VXArmature that only has init called also takes the default name.
    VXArmature* plain = new VXArmature();
    EXPECT_TRUE(plain->init());
    EXPECT_EQ(plain->getName(), "new_armature");
    plain->release();

    // Removes the registered defaults, so later tests do not find them.
    manager->removeArmatureData("new_armature");
    manager->removeAnimationData("new_armature");
    // A name with nothing registered cannot be built.
    EXPECT_EQ(VXArmature::create("unregistered"), nullptr);
}

TEST_F(ArmatureNodeTest, EditingTheBoneTree) {
    ArmatureDef& d = def("edit");
    d.bone("root", "", 10, 0, {"red.png"});
    d.bone("a", "root", 10, 0, {"green.png"});
    d.bone("b", "a", 10, 0, {"blue.png"});
    VXMovementData* m = d.movement("m", 10, 0, 10, true);
    d.track(m, "root", {Key(0), Key(5).at(0, 50)});
    d.track(m, "a", {Key(0)});
    d.track(m, "b", {Key(0)});
    d.add();
    VXArmature* armature = keep(VXArmature::create("edit"));
    VXBone* root = armature->getBone("root");
    VXBone* a = armature->getBone("a");
    VXBone* b = armature->getBone("b");

    // Under its own subtree: refused.
    armature->changeBoneParent(root, "b");
    // Refused: root keeps no parent, and b keeps a.
    EXPECT_EQ(root->getParentBone(), nullptr);
    EXPECT_EQ(b->getParentBone(), a);

    // Moving b under root also takes it out of a's children.
    armature->changeBoneParent(b, "root");
    EXPECT_EQ(b->getParentBone(), root);
    EXPECT_EQ(a->getChildrenCount(), 0u);
    // Still 30, from root 10 + a 10 + b 10. After marking b dirty and stepping, it becomes 20,
    // from root 10 + b 10.
    EXPECT_TRUE(near(origin(b), VXPoint(30, 0)));  // not recomputed yet
    b->setTransformDirty(true);
    step(armature);
    EXPECT_TRUE(near(origin(b), VXPoint(20, 0)));

    // Detached without a new parent it is in neither list and no longer updated.
    armature->getAnimation()->play("m");
    armature->changeBoneParent(b, nullptr);
    // While m plays, root rises, but the detached b stays where it was.
    step(armature, 3);
    EXPECT_TRUE(near(origin(b), VXPoint(20, 0)));
    EXPECT_GT(origin(root).y, 0);

    // Once a is removed, the armature neither finds it by name nor holds it as a child. The later
    // steps must run without it.
    armature->removeBone(a, false);
    EXPECT_EQ(armature->getBone("a"), nullptr);
    EXPECT_FALSE(armature->getChildren()->containsObject(a));
    step(armature, 3);
}

TEST_F(ArmatureNodeTest, BoundingBoxSkipsEmptyDisplays) {
    ArmatureDef& d = def("boxes");
    d.bone("a", "", 0, 0, {"red.png"});
    d.bone("empty", "", 100, 100, {""});
    d.add();
    VXArmature* armature = keep(VXArmature::create("boxes"));
    // Both bones switch to display 0 before the box is measured.
    armature->getBone("a")->changeDisplayWithIndex(0, false);
    armature->getBone("empty")->changeDisplayWithIndex(0, false);
    armature->setPosition(VXPoint(50, 60));
    armature->setAnchorPoint(VXPoint(0, 0));
    // Only a's 16-point display counts, centred at (50, 60), which gives a box from (42, 52). The
    // empty display at (100, 100) adds nothing.
    EXPECT_TRUE(nearRect(armature->boundingBox(), VXRect(42, 52, 16, 16)));

    ArmatureDef& none = def("bare");
    none.bone("a", "", 0, 0);
    none.add();
    VXArmature* bare = keep(VXArmature::create("bare"));
    bare->setPosition(VXPoint(10, 20));
    // With no display, the box has zero size at the node's position.
    EXPECT_TRUE(nearRect(bare->boundingBox(), VXRect(10, 20, 0, 0)));
}

TEST_F(ArmatureNodeTest, MovingTheArmatureMovesEveryDisplayOnce) {
    ArmatureDef& d = def("mover");
    d.bone("a", "", 0, 0, {"red.png"});
    d.track(d.movement("m", 10), "a", {Key(0)});
    d.add();
    VXArmature* armature = keep(VXArmature::create("mover"));
    // Computing the node transform and then stepping leaves the armature transform clean.
    armature->nodeToParentTransform();
    step(armature);
    EXPECT_FALSE(armature->getArmatureTransformDirty());

    armature->setPosition(VXPoint(200, 100));
    // Setting the position alone does not dirty the armature transform.
    EXPECT_FALSE(armature->getArmatureTransformDirty());
    int batches = 0;
    Frame frame = draw(armature, &batches);  // drawing recomputes the node transform
    // The draw recomputes the node transform, which sets the flag. The next step clears it.
    EXPECT_TRUE(armature->getArmatureTransformDirty());
    EXPECT_TRUE(pixelNear(frame, 200, 100, kRed));
    step(armature);
    EXPECT_FALSE(armature->getArmatureTransformDirty());
}

TEST_F(ArmatureNodeTest, SkinsOfOneTextureAreDrawnInOneBatch) {
    ArmatureDef& d = def("batch");
    // The last argument gives each bone a draw order of 0, 1 and 2, left to right.
    d.bone("a", "", -20, 0, {"red.png"}, 0);
    d.bone("m", "", 0, 0, {"green.png"}, 1);
    d.bone("c", "", 20, 0, {"blue.png", "yellow.png"}, 2);
    VXMovementData* plain = d.movement("plain", 10);
    d.track(plain, "a", {Key(0)});
    d.track(plain, "m", {Key(0)});
    d.track(plain, "c", {Key(0)});
    VXMovementData* special = d.movement("special", 10);
    d.track(special, "a", {Key(0)});
    d.track(special, "m", {Key(0).blend(GL_SRC_ALPHA, GL_ONE)});
    d.track(special, "c", {Key(0)});
    VXMovementData* mixed = d.movement("mixed", 10);
    d.track(mixed, "a", {Key(0)});
    d.track(mixed, "m", {Key(0)});
    d.track(mixed, "c", {Key(0).show(1)});
    d.add();

    VXArmature* armature = keep(VXArmature::create("batch"));
    armature->setPosition(VXPoint(400, 240));

    struct Case {
        const char* movement;
        int batches;
        RGBA right;
    } cases[] = {{"plain", 1, kBlue}, {"special", 3, kBlue}, {"mixed", 2, kYellow}};
    for (const Case& c : cases) {
        armature->getAnimation()->play(c.movement);
        int batches = 0;
        Frame frame = draw(armature, &batches);
        EXPECT_EQ(batches, c.batches) << c.movement;
        // Each 12-pixel probe sits inside a square: 374 = 400 - 20 - 6, and the other probes
        // follow the same pattern.
        EXPECT_TRUE(regionNear(frame, 374, 234, 12, 12, kRed)) << c.movement;
        EXPECT_TRUE(regionNear(frame, 394, 234, 12, 12, kGreen)) << c.movement;
        EXPECT_TRUE(regionNear(frame, 414, 234, 12, 12, c.right)) << c.movement;
        // Nothing is drawn at (400, 260), above the squares.
        EXPECT_TRUE(pixelNear(frame, 400, 260, kBlack)) << c.movement;
    }
    // After "mixed", m's destination blend is back to one-minus-source-alpha, while its blend
    // dirty flag is still set.
    EXPECT_TRUE(armature->getBone("m")->isBlendDirty());
    EXPECT_EQ(armature->getBone("m")->getBlendFunc().dst, static_cast<unsigned>(GL_ONE_MINUS_SRC_ALPHA));

    // Atlases start small and grow as the bones need.
    VXTextureAtlas* atlas = static_cast<VXSkin*>(armature->getBone("a")->getDisplayRenderNode())->getTextureAtlas();
    // A capacity of 4 is the atlas's starting size, since three bones did not need more.
    EXPECT_EQ(atlas->getCapacity(), 4u);
}

TEST_F(ArmatureNodeTest, FullAtlasesDouble) {
    ArmatureDef& d = def("crowd");
    VXMovementData* m = d.movement("m", 10);
    // Nine bones from x = -80 to 80 in steps of 20. All use white.png, in draw order 0 to 8.
    for (int i = 0; i < 9; ++i) {
        const std::string name = "b" + std::to_string(i);
        d.bone(name, "", float(i * 20 - 80), 0, {"white.png"}, i);
        d.track(m, name, {Key(0)});
    }
    d.add();
    VXArmature* armature = keep(VXArmature::create("crowd"));
    armature->setPosition(VXPoint(400, 240));
    int batches = 0;
    Frame frame = draw(armature, &batches);
    EXPECT_EQ(batches, 1);
    for (int i = 0; i < 9; ++i) {
        // Bone i is drawn at 400 - 80 + 20i = 320 + 20i.
        EXPECT_TRUE(pixelNear(frame, 320 + i * 20, 240, RGBA{255, 255, 255, 255})) << i;
    }
    VXTextureAtlas* atlas = static_cast<VXSkin*>(armature->getBone("b0")->getDisplayRenderNode())->getTextureAtlas();
    // Nine quads outgrew 4 and then 8, so doubling twice gives 16.
    EXPECT_EQ(atlas->getCapacity(), 16u);
    EXPECT_EQ(atlas->getTotalQuads(), 0u);  // emptied after drawing, kept for the next frame
}

TEST_F(ArmatureNodeTest, OtherNodesEndTheBatchAndTheStateIsRestored) {
    // A 2x2 white texture for the particles.
    put("spark.png", encodePng(2, 2, rgbaPixels(4, 255, 255, 255)));
    put("spark.plist",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>maxParticles</key><integer>20</integer><key>duration</key><real>-1</real>"
        "<key>emitterType</key><integer>0</integer><key>particleLifespan</key><real>5</real>"
        "<key>startParticleSize</key><real>4</real><key>finishParticleSize</key><real>-1</real>"
        "<key>startColorBlue</key><real>1</real><key>startColorAlpha</key><real>1</real>"
        "<key>finishColorBlue</key><real>1</real><key>finishColorAlpha</key><real>1</real>"
        "<key>blendFuncSource</key><integer>770</integer><key>blendFuncDestination</key><integer>1</integer>"
        "<key>textureFileName</key><string>spark.png</string></dict></plist>\n");

    ArmatureDef& d = def("mixedNodes");
    d.bone("a", "", -30, 0, {"red.png"}, 0);
    // The particle bone sits 60 points above the armature's origin, between the red and green
    // bones in draw order.
    d.bone("p", "", 0, 60, {particleDisplay("spark.plist")}, 1);
    d.bone("c", "", 30, 0, {"green.png"}, 2);
    VXMovementData* m = d.movement("m", 10);
    for (const char* name : {"a", "p", "c"}) d.track(m, name, {Key(0)});
    d.add();
    VXArmature* armature = keep(VXArmature::create("mixedNodes"));
    armature->setPosition(VXPoint(400, 240));
    // Thirty steps let the system emit particles before the frame is drawn.
    step(armature, 30);

    int batches = 0;
    Frame frame = draw(armature, &batches);
    EXPECT_EQ(batches, 3);  // red, the particles, green
    EXPECT_TRUE(regionNear(frame, 364, 234, 12, 12, kRed));
    EXPECT_TRUE(regionNear(frame, 424, 234, 12, 12, kGreen));
    // The blue particles at (400, 300), which is 240 + 60, within a tolerance of 8.
    EXPECT_TRUE(pixelNear(frame, 400, 300, RGBA{0, 0, 255, 255}, 8));

    // A node the game adds is drawn among the bones in child order, also ending a batch.
    VXSprite* marker = VXSprite::createWithSpriteFrameName("yellow.png");
    marker->setPosition(VXPoint(0, -40));
    // The marker is added with z 5, after the bones' orders, so it is drawn last.
    armature->addChild(marker, 5);
    frame = draw(armature, &batches);
    EXPECT_EQ(batches, 3);
    // The marker at (0, -40) is drawn at (400, 200). The probe is 6 pixels in from that point.
    EXPECT_TRUE(regionNear(frame, 394, 194, 12, 12, kYellow));
}

TEST_F(ArmatureNodeTest, NestedArmaturesDrawIntoTheOuterBatches) {
    ArmatureDef& guest = def("guest");
    guest.bone("g", "", 0, 0, {"red.png"});
    guest.bone("g2", "g", 0, 20, {"green.png"});
    VXMovementData* idle = guest.movement("idle", 10);
    guest.track(idle, "g", {Key(0)});
    guest.track(idle, "g2", {Key(0)});
    guest.add();
    ArmatureDef& host = def("host");
    host.bone("h", "", 30, 0, {armatureDisplay("guest")});
    host.bone("k", "", -30, 0, {"blue.png"});
    VXMovementData* m = host.movement("m", 10);
    host.track(m, "h", {Key(0)});
    host.track(m, "k", {Key(0)});
    host.add();

    VXArmature* armature = keep(VXArmature::create("host"));
    armature->setPosition(VXPoint(400, 240));
    VXArmature* nested = armature->getBone("h")->getChildArmature();
    ASSERT_NE(nested, nullptr);
    // Its visibility is not consulted: it is drawn through its bone.
    nested->setVisible(false);
    // One step brings the nested armature up to date before drawing.
    step(armature);
    int batches = 0;
    Frame frame = draw(armature, &batches);
    // The outer bones and the nested armature's bones share a single indexed draw.
    EXPECT_EQ(batches, 1);
    // The nested armature's red is at (430, 240), and its green is 20 above, at (430, 260).
    EXPECT_TRUE(regionNear(frame, 424, 234, 12, 12, kRed));
    EXPECT_TRUE(regionNear(frame, 424, 254, 12, 12, kGreen));
    EXPECT_TRUE(regionNear(frame, 364, 234, 12, 12, kBlue));

    // The outer bone carries its nested armature along.
    armature->getBone("h")->setPosition(VXPoint(0, -100));
    armature->getBone("h")->setTransformDirty(true);
    step(armature);
    frame = draw(armature, &batches);
    EXPECT_TRUE(regionNear(frame, 424, 134, 12, 12, kRed));

    // drawContour is only checked for not raising a fatal test failure.
    EXPECT_NO_FATAL_FAILURE(armature->drawContour());
}
