// Display nodes made from display data: skins and their names, skin data and versions, quads,
// collider detectors, particle and nested-armature displays.
#include <gtest/gtest.h>

#include "ArmatureSupport.h"

using namespace armaturetest;

namespace {

// Fixture that builds one-bone armatures from a list of displays, and reads back the skin that a
// bone holds at a given display index.
class SkinTest : public ArmatureTest {
protected:
    /** An armature "s" (data version `version`) with one bone "b" resting at (7, 0) whose
     *  displays are `displays`, showing the first. */
    VXArmature* make(std::vector<Display> displays, float version = 0.3f) {
        // Registers definition "s". From version 0.3 skin data is read from each display; below
        // 0.3 it is copied from the bone's rest values.
        ArmatureDef& d = def("s", version);
        d.bone("b", "", 7, 0, std::move(displays));
        d.track(d.movement("m", 10), "b", {Key(0)});
        // create("s") below builds the armature from this definition by name, so the definition is
        // added first.
        d.add();
        return keep(VXArmature::create("s"));
    }

    static VXSkin* skinAt(VXBone* bone, int index) {
        VXDecorativeDisplay* slot = bone->getDisplayManager()->getDecorativeDisplayByIndex(index);
        // Gives null when the index has no slot. The static_cast of a null display is also null,
        // so an index whose display built no node also gives null.
        return slot ? static_cast<VXSkin*>(slot->getDisplay()) : nullptr;
    }
};

// Copies the body's calculated (transformed) vertices into points, so whole lists can be compared
// with == or near.
std::vector<VXPoint> vertices(ColliderBody* body) {
    std::vector<VXPoint> out;
    VXObject* object = nullptr;
    VXARRAY_FOREACH(body->getCalculatedVertexList(), object) {
        const VXContourVertex2* v = static_cast<VXContourVertex2*>(object);
        out.emplace_back(v->x, v->y);
    }
    return out;
}

::testing::AssertionResult verticesNear(ColliderBody* body, const std::vector<VXPoint>& expected) {
    const std::vector<VXPoint> actual = vertices(body);
    // The counts are checked first, so the loop below never indexes past either list.
    if (actual.size() != expected.size()) {
        return ::testing::AssertionFailure() << actual.size() << " vertices, " << expected.size() << " expected";
    }
    for (size_t i = 0; i < actual.size(); ++i) {
        ::testing::AssertionResult r = near(actual[i], expected[i]);
        // Reports the first vertex that differs, tagged with its index.
        if (!r) return r << " at vertex " << i;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST_F(SkinTest, DisplayNamesLoseTheirExtension) {
    // An 8 × 8 solid texture registered as frame "a.png", so display "a.b/c" finds a frame.
    VXTexture2D* texture = solidTexture(8, 8, 9, 9, 9);
    addFrames(texture, {{"a.png", VXRect(0, 0, 8, 8)}});
    // Texture data named "red" with anchor (0.25, 0.75). Displays that resolve to "red.png" take
    // their anchor from it.
    TextureDef red("red", 0.25f, 0.75f);

    // The name is cut at its first dot and ".png" is appended. So "red", "red.png" and "red.jpg"
    // all become "red.png", and "a.b/c" becomes "a.png".
    VXArmature* armature = make({"red.png", "red", "red.jpg", "a.b/c", "missing.png"});
    VXBone* bone = armature->getBone("b");
    for (int i = 0; i < 3; ++i) {
        VXSkin* skin = skinAt(bone, i);
        ASSERT_NE(skin, nullptr) << i;
        EXPECT_EQ(skin->getDisplayName(), "red.png") << i;
        EXPECT_TRUE(near(skin->getAnchorPoint(), VXPoint(0.25f, 0.75f))) << i;  // texture data "red"
    }
    ASSERT_NE(skinAt(bone, 3), nullptr);
    EXPECT_EQ(skinAt(bone, 3)->getDisplayName(), "a.png");
    EXPECT_TRUE(near(skinAt(bone, 3)->getAnchorPoint(), VXPoint(0.5f, 0.5f)));  // no texture data
    // A frame the cache does not hold gives no node; that index shows nothing.
    EXPECT_EQ(skinAt(bone, 4), nullptr);
    // Switching to the empty slot leaves the bone with no render node, and the node type reads
    // VX_DISPLAY_MAX.
    bone->changeDisplayWithIndex(4, false);
    EXPECT_EQ(bone->getDisplayRenderNode(), nullptr);
    EXPECT_EQ(bone->getDisplayRenderNodeType(), VX_DISPLAY_MAX);
}

TEST_F(SkinTest, AnEmptyNameGivesAnEmptySkinThatStillBelongsToItsBone) {
    VXBaseData offset;
    offset.x = 3;
    Display empty("");
    // The skin offset x = 3 is kept as skin data even though no frame stands behind the empty
    // name.
    empty.skin = &offset;
    VXArmature* armature = make({empty});
    VXSkin* skin = skinAt(armature->getBone("b"), 0);
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->getDisplayName(), "");
    EXPECT_EQ(skin->getBone(), armature->getBone("b"));
    EXPECT_NE(skin->getTextureAtlas(), nullptr);
    EXPECT_FLOAT_EQ(skin->getSkinData().x, 3);
    // The box sits at the bone's x of 7 plus the skin offset of 3, so x = 10. Width and height are
    // zero because the skin has no frame.
    EXPECT_TRUE(nearRect(armature->getBone("b")->getDisplayManager()->getBoundingBox(), VXRect(10, 0, 0, 0)));
}

TEST_F(SkinTest, SkinDataComesFromTheDisplayFromVersion03) {
    VXBaseData offset;
    offset.x = 3;
    offset.skewX = 0.5f;
    offset.skewY = -0.25f;
    offset.scaleX = 2;
    Display red("red.png");
    red.skin = &offset;

    // At version 0.3 the display's own offset applies: x = 3 and scaleX = 2. The skews become
    // rotations in degrees at 57.29578 per radian, with skewY's sign flipped, so −0.25 gives
    // +14.32.
    VXSkin* recent = skinAt(make({red}, 0.3f)->getBone("b"), 0);
    EXPECT_FLOAT_EQ(recent->getSkinData().x, 3);
    EXPECT_FLOAT_EQ(recent->getPositionX(), 3);
    EXPECT_FLOAT_EQ(recent->getScaleX(), 2);
    EXPECT_FLOAT_EQ(recent->getRotationX(), 0.5f * 57.29578f);
    EXPECT_FLOAT_EQ(recent->getRotationY(), 0.25f * 57.29578f);
    // Empties the fixture's definitions so that "s" can be defined again, now with version 0.25.
    defs.clear();

    VXSkin* old = skinAt(make({red}, 0.25f)->getBone("b"), 0);
    EXPECT_FLOAT_EQ(old->getSkinData().x, 7);  // the bone's own rest values
    EXPECT_FLOAT_EQ(old->getPositionX(), 7);
    EXPECT_FLOAT_EQ(old->getScaleX(), 1);
}

TEST_F(SkinTest, QuadsAreAppendedInArmatureSpace) {
    VXArmature* armature = make({"red.png"});
    VXSkin* skin = skinAt(armature->getBone("b"), 0);
    VXTextureAtlas* atlas = skin->getTextureAtlas();
    ASSERT_NE(atlas, nullptr);
    // Clears the atlas so the counts below reflect only this skin's quads.
    atlas->removeAllQuads();

    // Each updateTransform appends a quad rather than replacing one, so the count goes from 1 to
    // 2.
    skin->updateTransform();
    ASSERT_EQ(atlas->getTotalQuads(), 1u);
    // 16 × 16 about the bone at (7, 0).
    const vxV3F_C4B_T2F_Quad& q = atlas->getQuads()[0];
    // The 16 × 16 frame, centred on (7, 0), spans x from 7 − 8 = −1 to 15 and y from −8 to 8.
    EXPECT_FLOAT_EQ(q.bl.vertices.x, -1);
    EXPECT_FLOAT_EQ(q.bl.vertices.y, -8);
    EXPECT_FLOAT_EQ(q.tr.vertices.x, 15);
    EXPECT_FLOAT_EQ(q.tr.vertices.y, 8);

    // An invisible skin still takes its place, collapsed to the origin.
    skin->setVisible(false);
    skin->updateTransform();
    ASSERT_EQ(atlas->getTotalQuads(), 2u);
    const vxV3F_C4B_T2F_Quad& hidden = atlas->getQuads()[1];
    for (const vxV3F_C4B_T2F* v : {&hidden.bl, &hidden.br, &hidden.tl, &hidden.tr}) {
        EXPECT_EQ(v->vertices.x, 0);
        EXPECT_EQ(v->vertices.y, 0);
    }

    // The world transform goes through the armature.
    armature->setPosition(VXPoint(100, 50));
    const VXAffineTransform world = skin->nodeToWorldTransform();
    // The world translation is the skin's bottom-left corner (−1, −8) plus the armature's (100,
    // 50), which gives (99, 42).
    EXPECT_TRUE(near(VXPoint(world.tx, world.ty), VXPoint(99, 42)));
}

TEST_F(SkinTest, DisplaysAndContoursMoveOnlyWhenTheBoneOrArmatureMoved) {
    // Texture data "red" with a centred anchor and one triangular contour, which the bone turns
    // into one collider body.
    TextureDef red("red", 0.5f, 0.5f, {{VXPoint(0, 0), VXPoint(4, 0), VXPoint(0, 4)}});
    VXArmature* armature = make({"red.png"});
    VXBone* bone = armature->getBone("b");
    VXSkin* skin = skinAt(bone, 0);
    VXArray* bodies = bone->getColliderBodyList();
    ASSERT_NE(bodies, nullptr);
    ASSERT_EQ(bodies->count(), 1u);
    ColliderBody* body = static_cast<ColliderBody*>(bodies->objectAtIndex(0));
    // Relative to the pivot, which sits on the bone at (7, 0).
    EXPECT_TRUE(verticesNear(body, {VXPoint(7, 0), VXPoint(11, 0), VXPoint(7, 4)}));

    // Moving the bone's node does not mark it: nothing moves.
    bone->setPosition(VXPoint(0, 10));
    step(armature);
    // The skin's parent transform still holds y = 0 − 8 from the rest pose.
    EXPECT_FLOAT_EQ(skin->nodeToParentTransform().ty, -8);
    EXPECT_TRUE(near(vertices(body)[0], VXPoint(7, 0)));

    // Once the bone is marked dirty, the node's (0, 10) is added to the rest (7, 0). The skin's ty
    // becomes 10 − 8 = 2 and the first vertex moves to (7, 10).
    bone->setTransformDirty(true);
    step(armature);
    EXPECT_FLOAT_EQ(skin->nodeToParentTransform().ty, 2);
    EXPECT_TRUE(near(vertices(body)[0], VXPoint(7, 10)));

    // Away and back: the vertices stay as they were until the bone moves again.
    bone->changeDisplayWithIndex(-1, false);
    bone->setPosition(VXPoint(0, 20));
    bone->setTransformDirty(true);
    step(armature);
    bone->changeDisplayWithIndex(0, false);
    // Switching back does not recompute, so the body keeps the vertices from its last update at y
    // = 10.
    EXPECT_TRUE(near(vertices(body)[0], VXPoint(7, 10)));
    bone->setTransformDirty(true);
    step(armature);
    EXPECT_TRUE(near(vertices(body)[0], VXPoint(7, 20)));
}

TEST_F(SkinTest, DetectorsKeepTheContourVertices) {
    VXContourData* contour = new VXContourData();
    contour->init();
    for (VXPoint p : {VXPoint(1, 2), VXPoint(3, 4), VXPoint(5, 6)}) contour->addVertex(&p);

    // A detector created with no bone.
    VXColliderDetector* detector = VXColliderDetector::create(nullptr);
    detector->addContourDataList(nullptr);
    EXPECT_EQ(detector->getColliderBodyList()->count(), 0u);
    detector->addContourData(contour);
    contour->release();
    ColliderBody* body = static_cast<ColliderBody*>(detector->getColliderBodyList()->objectAtIndex(0));
    // A new body has one calculated vertex per contour vertex, all at (0, 0) until the first
    // active update.
    EXPECT_EQ(vertices(body), std::vector<VXPoint>(3, VXPoint(0, 0)));

    VXAffineTransform identity = VXAffineTransformMakeIdentity();
    detector->updateTransform(identity);  // inactive: nothing
    EXPECT_EQ(vertices(body), std::vector<VXPoint>(3, VXPoint(0, 0)));
    // Only an active detector transforms its bodies.
    detector->setActive(true);
    detector->updateTransform(identity);
    EXPECT_EQ(vertices(body), std::vector<VXPoint>({VXPoint(1, 2), VXPoint(3, 4), VXPoint(5, 6)}));
    // Each update starts again from the contour.
    VXAffineTransform shift = VXAffineTransformMake(1, 0, 0, 1, 10, 0);
    detector->updateTransform(shift);
    detector->updateTransform(shift);
    // Shifted twice, the first vertex is at 1 + 10 = 11, not 21.
    EXPECT_EQ(vertices(body)[0], VXPoint(11, 2));
    // helpPoint is left holding the last vertex that was mapped: (5, 6) shifted by 10 gives (15,
    // 6).
    EXPECT_EQ(helpPoint, VXPoint(15, 6));

    // A contour that grew after its body was made moves only the vertices the body has.
    VXPoint extra(7, 8);
    body->getContourData()->addVertex(&extra);
    detector->updateTransform(identity);
    // The body keeps three calculated vertices; the fourth contour vertex gets none.
    EXPECT_EQ(vertices(body).size(), 3u);
}

TEST_F(SkinTest, AnArmatureCannotShowItself) {
    // Display 1 names the armature "s" itself.
    VXArmature* armature = make({"red.png", armatureDisplay("s")});
    // Such a display builds no node, and switching to it creates no child armature.
    EXPECT_EQ(skinAt(armature->getBone("b"), 1), nullptr);
    armature->getBone("b")->changeDisplayWithIndex(1, false);
    EXPECT_EQ(armature->getBone("b")->getChildArmature(), nullptr);
}

TEST_F(SkinTest, ParticleDisplaysFollowPositionAndScaleButNotRotation) {
    // Files for the particle loader: a 2 × 2 white texture and a description that names it.
    put("spark.png", encodePng(2, 2, rgbaPixels(4, 255, 255, 255)));
    put("spark.plist",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>maxParticles</key><integer>10</integer><key>duration</key><real>-1</real>"
        "<key>emitterType</key><integer>0</integer><key>particleLifespan</key><real>1</real>"
        "<key>startParticleSize</key><real>4</real><key>finishParticleSize</key><real>-1</real>"
        "<key>startColorAlpha</key><real>1</real><key>finishColorAlpha</key><real>1</real>"
        "<key>blendFuncSource</key><integer>1</integer><key>blendFuncDestination</key><integer>771</integer>"
        "<key>textureFileName</key><string>spark.png</string></dict></plist>\n");

    ArmatureDef& d = def("sparks");
    // Display 1 names a description that was never put, so it does not load.
    d.bone("b", "", 0, 0, {particleDisplay("spark.plist"), particleDisplay("gone.plist")});
    // The key moves the bone to (30, 40), scales it by (2, 3) and turns it a quarter turn.
    d.track(d.movement("m", 10), "b", {Key(0).at(30, 40).scale(2, 3).rotate(kPi / 2)});
    d.add();
    VXArmature* armature = keep(VXArmature::create("sparks"));
    VXBone* bone = armature->getBone("b");
    ASSERT_EQ(bone->getDisplayRenderNodeType(), VX_DISPLAY_PARTICLE);
    // The first display is a particle system, and its parent is the armature rather than the bone.
    VXParticleSystem* system = static_cast<VXParticleSystem*>(bone->getDisplayRenderNode());
    EXPECT_EQ(system->getParent(), armature);
    EXPECT_EQ(armature->getChildrenCount(), 1u);  // a parent link only

    // One step applies the key. Position and scale reach the system, but the quarter-turn rotation
    // does not.
    step(armature);
    EXPECT_TRUE(near(system->getPosition(), VXPoint(30, 40)));
    EXPECT_FLOAT_EQ(system->getScaleX(), 2);
    EXPECT_FLOAT_EQ(system->getScaleY(), 3);
    EXPECT_FLOAT_EQ(system->getRotationX(), 0);

    // A description that does not load leaves its slot empty.
    EXPECT_EQ(bone->getDisplayManager()->getDecorativeDisplayByIndex(1)->getDisplay(), nullptr);

    // A system that outlives its armature, or its bone's removal, keeps no link to it.
    VXArmature* other = VXArmature::create("sparks");
    other->retain();
    // Popping the pool drains the autorelease of `other`, so the retain above is its only
    // reference.
    VXPoolManager::sharedPoolManager()->pop();
    VXNode* survivor = other->getBone("b")->getDisplayRenderNode();
    // Retaining the system keeps it alive after its armature is released, so its parent can still
    // be checked.
    survivor->retain();
    other->release();
    EXPECT_EQ(survivor->getParent(), nullptr);
    survivor->release();
    // Removing the bone also clears the first system's parent.
    armature->removeBone(bone, false);
    EXPECT_EQ(system->getParent(), nullptr);
}
