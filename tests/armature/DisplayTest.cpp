// A bone's displays: switching by index, the force flag, visibility, colour, collider
// detectors, nested armatures, and the hit test.
#include <gtest/gtest.h>

#include "ArmatureSupport.h"

using namespace armaturetest;

namespace {

// Each test builds the "shows" armature through make(), then drives a bone's display manager
// directly and checks which node becomes current, which flags change and what the node inherits.
class DisplayTest : public ArmatureTest {
protected:
    /** Bone "b" with red, green and yellow, bone "bare" with no display; "m" shows b's red. */
    VXArmature* make() {
        ArmatureDef& d = def("shows");
        d.bone("b", "", 0, 0, {"red.png", "green.png", "yellow.png"});
        d.bone("bare", "", 0, 0);
        // Movement "m" is the first added; "green" loops over 10 frames and shows index 1 from its
        // first key frame, which the force-flag test plays against.
        VXMovementData* m = d.movement("m", 10);
        d.track(m, "b", {Key(0).show(0)});
        d.track(m, "bare", {Key(0).show(-1)});
        d.track(d.movement("green", 10, 0, 10, true), "b", {Key(0).show(1)});
        d.add();
        return keep(VXArmature::create("shows"));
    }

    // Dereferences the decorative display without a check, so the index must exist: 0 to 2 for
    // "b", none for "bare".
    static VXNode* slot(VXBone* bone, int index) {
        return bone->getDisplayManager()->getDecorativeDisplayByIndex(index)->getDisplay();
    }
};

}  // namespace

TEST_F(DisplayTest, ABoneWithoutDisplaysShowsNothing) {
    VXArmature* armature = make();
    VXDisplayManager* displays = armature->getBone("bare")->getDisplayManager();
    EXPECT_EQ(displays->getDecorativeDisplayByIndex(0), nullptr);
    EXPECT_EQ(displays->getDisplayRenderNode(), nullptr);
    // VX_DISPLAY_MAX stands for "no render node", the same value a bone reports after hiding its
    // display.
    EXPECT_EQ(displays->getDisplayRenderNodeType(), VX_DISPLAY_MAX);
    EXPECT_EQ(displays->getCurrentDecorativeDisplay(), nullptr);
    EXPECT_TRUE(nearRect(displays->getBoundingBox(), VXRect(0, 0, 0, 0)));
    EXPECT_EQ(armature->getBone("bare")->getColliderBodyList(), nullptr);
}

TEST_F(DisplayTest, SwitchingByIndex) {
    VXArmature* armature = make();
    VXBone* bone = armature->getBone("b");
    VXDisplayManager* displays = bone->getDisplayManager();
    // The later checks compare against slot nodes, so creation must already have made red, index
    // 0, current.
    ASSERT_EQ(bone->getDisplayRenderNode(), slot(bone, 0));
    EXPECT_EQ(bone->getDisplayRenderNodeType(), VX_DISPLAY_SPRITE);

    // The current index again changes only the force flag.
    displays->changeDisplayWithIndex(0, true);
    // The flag is stored even when the index does not change.
    EXPECT_TRUE(displays->getForceChangeDisplay());
    EXPECT_EQ(bone->getDisplayRenderNode(), slot(bone, 0));

    bone->changeDisplayWithIndex(2, false);
    EXPECT_EQ(bone->getDisplayRenderNode(), slot(bone, 2));
    // A change with force false clears the flag again, so key frames can drive this bone once
    // more.
    EXPECT_FALSE(displays->getForceChangeDisplay());

    // An index beyond the list is refused; nothing else changes.
    bone->changeDisplayWithIndex(3, false);
    EXPECT_EQ(bone->getDisplayRenderNode(), slot(bone, 2));

    // Hiding takes the node off (its slot keeps it for later).
    VXNode* yellow = slot(bone, 2);
    const unsigned references = yellow->retainCount();
    bone->changeDisplayWithIndex(-1, false);
    EXPECT_EQ(bone->getDisplayRenderNode(), nullptr);
    EXPECT_EQ(bone->getDisplayRenderNodeType(), VX_DISPLAY_MAX);
    EXPECT_EQ(yellow->retainCount(), references - 1);
    // Hiding when nothing is shown is a no-op and must not release the node a second time.
    bone->changeDisplayWithIndex(-1, false);
    EXPECT_EQ(bone->getDisplayRenderNode(), nullptr);
    bone->changeDisplayWithIndex(2, false);
    EXPECT_EQ(bone->getDisplayRenderNode(), yellow);
}

TEST_F(DisplayTest, ForcedDisplaysIgnoreKeyFrames) {
    VXArmature* armature = make();
    VXBone* bone = armature->getBone("b");
    bone->changeDisplayWithIndex(2, true);
    armature->getAnimation()->play("green");
    // Twelve steps run past the end of the 10-frame loop, so key frame 0 of "green" is met again
    // and is still ignored.
    step(armature, 12);
    EXPECT_EQ(bone->getDisplayRenderNode(), slot(bone, 2));

    bone->changeDisplayWithIndex(2, false);
    // After unforcing, play applies key frame 0 at once, with no step, so index 1 is current
    // straight away.
    armature->getAnimation()->play("green");
    EXPECT_EQ(bone->getDisplayRenderNode(), slot(bone, 1));
}

TEST_F(DisplayTest, VisibilityAndColourGoToTheNodeThatBecomesCurrent) {
    VXArmature* armature = make();
    VXBone* bone = armature->getBone("b");
    VXDisplayManager* displays = bone->getDisplayManager();

    // Ignored while nothing is shown.
    bone->changeDisplayWithIndex(-1, false);
    displays->setVisible(false);
    // With no render node the visibility request is dropped rather than stored, so the next
    // display shows as visible.
    EXPECT_TRUE(displays->isVisible());
    bone->changeDisplayWithIndex(1, false);
    EXPECT_TRUE(slot(bone, 1)->isVisible());

    // From here, visibility on the manager and colour and opacity on the armature must be copied
    // onto the node that a later switch makes current.
    displays->setVisible(false);
    EXPECT_FALSE(slot(bone, 1)->isVisible());
    armature->setColor(vxc3(100, 150, 200));
    armature->setOpacity(120);
    bone->changeDisplayWithIndex(2, false);
    VXSprite* yellow = static_cast<VXSprite*>(slot(bone, 2));
    EXPECT_FALSE(yellow->isVisible());
    EXPECT_EQ(yellow->getColor().r, 100);
    EXPECT_EQ(yellow->getColor().g, 150);
    EXPECT_EQ(yellow->getColor().b, 200);
    EXPECT_EQ(yellow->getOpacity(), 120);
}

TEST_F(DisplayTest, OnlyTheCurrentDisplaysDetectorIsActive) {
    // Contours are given for red (three points) and green (four points); yellow has none, so its
    // slot gets no detector.
    TextureDef red("red", 0.5f, 0.5f, {{VXPoint(0, 0), VXPoint(4, 0), VXPoint(0, 4)}});
    TextureDef green("green", 0.5f, 0.5f, {{VXPoint(0, 0), VXPoint(2, 2), VXPoint(2, 0), VXPoint(0, 2)}});
    VXArmature* armature = make();
    VXBone* bone = armature->getBone("b");
    VXDisplayManager* displays = bone->getDisplayManager();
    VXColliderDetector* redDetector = displays->getDecorativeDisplayByIndex(0)->getColliderDetector();
    VXColliderDetector* greenDetector = displays->getDecorativeDisplayByIndex(1)->getColliderDetector();
    ASSERT_NE(redDetector, nullptr);
    ASSERT_NE(greenDetector, nullptr);
    EXPECT_EQ(displays->getDecorativeDisplayByIndex(2)->getColliderDetector(), nullptr);  // no contours

    EXPECT_TRUE(redDetector->getActive());
    EXPECT_FALSE(greenDetector->getActive());
    // The bone hands out the body list of whichever detector is active, never one of its own.
    EXPECT_EQ(bone->getColliderBodyList(), redDetector->getColliderBodyList());
    bone->changeDisplayWithIndex(1, false);
    EXPECT_FALSE(redDetector->getActive());
    EXPECT_TRUE(greenDetector->getActive());
    bone->changeDisplayWithIndex(2, false);
    EXPECT_FALSE(greenDetector->getActive());
    // Switching to a display without a detector leaves no active detector and no bodies.
    EXPECT_EQ(bone->getColliderBodyList(), nullptr);
}

TEST_F(DisplayTest, ANestedArmatureIsLinkedWhileItIsShown) {
    ArmatureDef& inner = def("innerShow");
    inner.bone("i", "", 0, 0, {"red.png"});
    inner.track(inner.movement("idle", 10), "i", {Key(0)});
    inner.add();
    ArmatureDef& d = def("outerShow");
    // The second display is a whole armature, built at once and kept in slot 1.
    d.bone("b", "", 0, 0, {"green.png", armatureDisplay("innerShow")});
    d.track(d.movement("m", 10), "b", {Key(0)});
    d.add();

    VXArmature* armature = keep(VXArmature::create("outerShow"));
    VXBone* bone = armature->getBone("b");
    VXArmature* nested = static_cast<VXArmature*>(slot(bone, 1));
    ASSERT_NE(nested, nullptr);
    // The nested armature exists but is not linked while green, index 0, is shown.
    EXPECT_EQ(bone->getChildArmature(), nullptr);

    bone->changeDisplayWithIndex(1, false);
    EXPECT_EQ(bone->getChildArmature(), nested);
    EXPECT_EQ(nested->getParentBone(), bone);
    EXPECT_EQ(bone->getDisplayRenderNodeType(), VX_DISPLAY_ARMATURE);
    // Its bones now hang under the outer bone.
    EXPECT_EQ(nested->getBone("i")->getArmature(), nested);

    bone->changeDisplayWithIndex(0, false);
    EXPECT_EQ(bone->getChildArmature(), nullptr);
    EXPECT_EQ(nested->getParentBone(), nullptr);
}

TEST_F(DisplayTest, NewBoneDataRebuildsTheDisplaysOfALiveBone) {
    VXArmature* armature = make();
    VXBone* bone = armature->getBone("b");
    ASSERT_NE(bone->getDisplayRenderNode(), nullptr);

    VXBoneData* data = new VXBoneData();
    data->init();
    data->name = "b";
    VXSpriteDisplayData* blue = new VXSpriteDisplayData();
    blue->displayName = "blue.png";
    data->addDisplayData(blue);
    blue->release();
    bone->setBoneData(data);
    data->release();
    // Draining the pool frees the autoreleased old slots, so the checks below see the rebuilt list
    // only.
    VXPoolManager::sharedPoolManager()->pop();  // the old slots go now

    // The node shown from the old list was taken off with it.
    EXPECT_EQ(bone->getDisplayRenderNode(), nullptr);
    // The new data holds a single display, so only index 0 exists now.
    EXPECT_EQ(bone->getDisplayManager()->getDecorativeDisplayByIndex(1), nullptr);
    bone->changeDisplayWithIndex(0, false);
    ASSERT_NE(bone->getDisplayRenderNode(), nullptr);
    EXPECT_EQ(static_cast<VXSkin*>(bone->getDisplayRenderNode())->getDisplayName(), "blue.png");
    // Stepping checks that the rebuilt bone still updates under its movement.
    step(armature, 2);
}

// containPoint tests only a child of tag 0 of the current node, using that child's box.
TEST_F(DisplayTest, HitTestUsesTheChildOfTagZero) {
    VXArmature* armature = make();
    VXBone* bone = armature->getBone("b");
    VXDisplayManager* displays = bone->getDisplayManager();
    // A skin has no children: never hit.
    EXPECT_FALSE(displays->containPoint(0, 0));

    // The red square lies from -8 to 8 about the armature's origin.
    VXSprite* skin = static_cast<VXSprite*>(bone->getDisplayRenderNode());
    VXNode* area = VXNode::create();
    area->setContentSize(VXSize(16, 16));
    // Z-order 0, tag 0: the tag is what makes this node the hit area.
    skin->addChild(area, 0, 0);
    EXPECT_TRUE(displays->containPoint(0, 0));
    // With the skin's anchor at its centre, the 16 × 16 area spans −8 to 8, and both edges count
    // as inside.
    EXPECT_TRUE(displays->containPoint(-8, -8));
    EXPECT_TRUE(displays->containPoint(8, 8));
    // Half a point past the right edge already misses.
    EXPECT_FALSE(displays->containPoint(8.5f, 0));

    displays->setVisible(false);
    // A hidden display is never hit, even where its area lies.
    EXPECT_FALSE(displays->containPoint(0, 0));
    displays->setVisible(true);
    bone->changeDisplayWithIndex(-1, false);
    // Once the display is hidden there is no current node, so nothing is hit.
    EXPECT_FALSE(displays->containPoint(0, 0));
}
