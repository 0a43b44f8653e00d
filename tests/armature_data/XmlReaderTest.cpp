// The XML skeleton form: flipped y, degrees, blend types, colour transforms, pivots in pixels,
// and key frames made relative to the parent bone's key frame as they are read.
#include "SkeletonSupport.h"

using namespace armtest;

namespace {

/** A skeleton document of the given version around the three sections. */
std::string xml(const std::string& version, const std::string& armatures, const std::string& animations,
                const std::string& atlas = "") {
    // The version attribute is left out entirely when `version` is empty, which is how the
    // version-less cases are built; the TextureAtlas section is always written, possibly empty.
    return "<?xml version=\"1.0\"?><skeleton" + (version.empty() ? std::string() : " version=\"" + version + "\"") +
           "><armatures>" + armatures + "</armatures><animations>" + animations + "</animations><TextureAtlas>" +
           atlas + "</TextureAtlas></skeleton>";
}

/** Armature `name` with a root bone "root" and its child "arm". */
std::string twoBones(const std::string& name) {
    // Root has one display and no parent attribute; "arm" has three displays, one without
    // isArmature, one with isArmature="1" and one with isArmature="0", so each choice the reader
    // makes between display kinds appears once.
    return "<armature name=\"" + name +
           "\"><b name=\"root\" z=\"1\"><d name=\"root.png\"/></b><b name=\"arm\" parent=\"root\" z=\"2\">"
           "<d name=\"arm.png\"/><d name=\"horse\" isArmature=\"1\"/><d name=\"flat.png\" isArmature=\"0\"/></b>"
           "</armature>";
}

// Only armatures are given, so the file registers bones and displays without any animation.
TEST_F(SkeletonFileTest, XmlBonesAndDisplays) {
    load("xbones.xml", xml("", twoBones("xbones"), ""));
    VXBoneData* arm = bone("xbones", "arm");
    ASSERT_NE(arm, nullptr);
    EXPECT_EQ(arm->parentName, "root");
    EXPECT_EQ(arm->zOrder, 2);
    EXPECT_FLOAT_EQ(arm->x, 0.0f);  // bones carry no rest transform
    ASSERT_EQ(arm->displayDataList.count(), 3u);
    // A display without an isArmature attribute is read as a sprite.
    EXPECT_EQ(displayAt(arm, 0)->displayType, VX_DISPLAY_SPRITE);
    EXPECT_EQ(displayAt(arm, 0)->displayName, "arm.png");
    // The concrete class is checked with dynamic_cast: isArmature="1" gives an armature display,
    // while "0" at index 2 gives a sprite display like the default.
    EXPECT_NE(dynamic_cast<VXArmatureDisplayData*>(displayAt(arm, 1)), nullptr);
    EXPECT_EQ(displayAt(arm, 1)->displayName, "horse");
    EXPECT_NE(dynamic_cast<VXSpriteDisplayData*>(displayAt(arm, 2)), nullptr);
    // A bone without a parent attribute gets an empty parent name.
    EXPECT_EQ(bone("xbones", "root")->parentName, "");
}

TEST_F(SkeletonFileTest, XmlVersionChoosesThePositionAttributes) {
    // Each position is written twice, as vexa_x/vexa_y and as x/y, so the expected values show
    // which pair the version selects; kX 180 and kY 90 are degrees and cX is the x scale.
    const std::string frame = "<f vexa_x=\"5\" x=\"9\" vexa_y=\"6\" y=\"10\" kX=\"180\" kY=\"90\" cX=\"2\" dr=\"1\"/>";
    // Version "2.0" reads the vexa_ pair, giving (5, -6) after the y flip; "1.0" and no version
    // read x and y, giving (9, -10).
    const struct {
        const char* stem;
        const char* version;
        float x, y;
    } cases[] = {{"xv2", "2.0", 5, -6}, {"xv1", "1.0", 9, -10}, {"xvnone", "", 9, -10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stem);
        const std::string name = c.stem;
        // Every case uses its own stem for the file, the armature and the animation, so the three
        // registrations in one test cannot replace each other.
        load(name + ".xml", xml(c.version, "<armature name=\"" + name + "\"><b name=\"root\"/></armature>",
                                "<animation name=\"" + name + "\"><mov name=\"run\"><b name=\"root\">" + frame +
                                    "</b></mov></animation>"));
        VXFrameData* f = frameAt(track(name, "run", "root"), 0);
        ASSERT_NE(f, nullptr);
        EXPECT_FLOAT_EQ(f->x, c.x);
        EXPECT_FLOAT_EQ(f->y, c.y);
        // 180 degrees on the x skew gives π, while 90 degrees on the y skew comes out as -π/2.
        EXPECT_NEAR(f->skewX, kPi, 1e-5f);
        EXPECT_NEAR(f->skewY, -kPi / 2, 1e-5f);
        EXPECT_FLOAT_EQ(f->scaleX, 2.0f);
    }
}

TEST_F(SkeletonFileTest, XmlMovementAndTrackAttributes) {
    load("xmov.xml",
         xml("", "<armature name=\"xmov\"><b name=\"a\"/><b name=\"b\"/><b name=\"c\"/><b name=\"d\"/></armature>",
             "<animation name=\"xmov\">"
             "<mov name=\"nan\" dr=\"20\" to=\"6\" drTW=\"30\" lp=\"0\" twE=\"NaN\">"
             "<b name=\"a\" dl=\"1.25\" sc=\"2\"/><b name=\"b\" dl=\"0.5\"/><b name=\"c\" dl=\"0\"/>"
             "<b name=\"d\" dl=\"-0.5\"/><b name=\"a\" dl=\"3\"/></mov>"
             "<mov name=\"two\" twE=\"2\"/><mov name=\"seven\" lp=\"1\" twE=\"7\"/><mov name=\"none\"/>"
             "</animation>"));
    VXAnimationData* anim = animation("xmov");
    ASSERT_NE(anim, nullptr);
    VXMovementData* nan = anim->getMovement("nan");
    ASSERT_NE(nan, nullptr);
    EXPECT_EQ(nan->duration, 20);
    EXPECT_EQ(nan->durationTo, 6);
    EXPECT_EQ(nan->durationTween, 30);
    EXPECT_FALSE(nan->loop);
    // The text "NaN" for twE gives linear easing, the same result as a movement with no twE at
    // all.
    EXPECT_EQ(nan->tweenEasing, TWEEN_LINEAR);
    EXPECT_EQ(anim->getMovement("two")->tweenEasing, TWEEN_SINE_IN_OUT);
    EXPECT_EQ(anim->getMovement("seven")->tweenEasing, TWEEN_CUBIC_IN);
    EXPECT_TRUE(anim->getMovement("seven")->loop);
    EXPECT_EQ(anim->getMovement("none")->tweenEasing, TWEEN_LINEAR);
    // A movement without "lp" loops; only lp="0" turned looping off above.
    EXPECT_TRUE(anim->getMovement("none")->loop);

    // "dl" above 0 loses 1; the second "a" of the movement is skipped.
    EXPECT_FLOAT_EQ(nan->getMovementBoneData("a")->delay, 0.25f);
    // The first "a" keeps its scale 2 because the second "a", with dl 3, is not read.
    EXPECT_FLOAT_EQ(nan->getMovementBoneData("a")->scale, 2.0f);
    // "b" had dl 0.5, which is above 0, so 0.5 − 1 gives -0.5; "c" at 0 is not above 0 and stays
    // 0, and "d" at -0.5 is kept as written.
    EXPECT_FLOAT_EQ(nan->getMovementBoneData("b")->delay, -0.5f);
    EXPECT_FLOAT_EQ(nan->getMovementBoneData("c")->delay, 0.0f);
    EXPECT_FLOAT_EQ(nan->getMovementBoneData("d")->delay, -0.5f);
    // Five track elements but four distinct names give four tracks.
    EXPECT_EQ(nan->movementBoneDataDic.count(), 4u);
}

TEST_F(SkeletonFileTest, XmlKeyFrameAttributes) {
    load(
        "xframes.xml",
        xml("", "<armature name=\"xframes\"><b name=\"a\"/></armature>",
            "<animation name=\"xframes\"><mov name=\"m\"><b name=\"a\">"
            "<f dr=\"4\" bd=\"8\" twE=\"NaN\" mov=\"gallop\" evt=\"step\" sd=\"hoof\" sdE=\"echo\" tweenFrame=\"false\""
            " dI=\"2\" z=\"5\" twR=\"-1\" cY=\"0.5\"/>"
            "<f dr=\"6\" bd=\"3\" twE=\"2\"><colorTransform a=\"0\" aM=\"100\" r=\"10\" rM=\"50\" g=\"-20\" gM=\"0\""
            " b=\"5\" bM=\"200\"/></f>"
            "<f bd=\"5\"><colorTransform/></f><f bd=\"4\" kX=\"-170\"/></b></mov></animation>"));
    VXMovementBoneData* a = track("xframes", "m", "a");
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->frameList.count(), 5u);

    VXFrameData* first = frameAt(a, 0);
    // Blend code 8 on the first frame gives the pair 770 and 1; the later frames check codes 3, 5
    // and 4 the same way.
    EXPECT_EQ(first->blendFunc.src, 770u);
    EXPECT_EQ(first->blendFunc.dst, 1u);
    EXPECT_EQ(first->tweenEasing, TWEEN_LINEAR);
    EXPECT_EQ(first->movement, "gallop");
    EXPECT_EQ(first->event, "step");
    EXPECT_EQ(first->sound, "hoof");
    EXPECT_EQ(first->soundEffect, "echo");
    // tweenFrame="false" clears isTween; dI, z, twR and cY fill displayIndex, zOrder, tweenRotate
    // and scaleY.
    EXPECT_FALSE(first->isTween);
    EXPECT_EQ(first->displayIndex, 2);
    EXPECT_EQ(first->zOrder, 5);
    EXPECT_FLOAT_EQ(first->tweenRotate, -1.0f);
    EXPECT_FLOAT_EQ(first->scaleY, 0.5f);
    // A frame without a colorTransform element does not use colour.
    EXPECT_FALSE(first->useColor);

    VXFrameData* second = frameAt(a, 1);
    EXPECT_EQ(second->blendFunc.src, 774u);
    EXPECT_EQ(second->blendFunc.dst, 771u);
    EXPECT_EQ(second->tweenEasing, TWEEN_SINE_IN_OUT);
    EXPECT_TRUE(second->useColor);
    EXPECT_EQ(second->a, 255);  // 2.55 × 100 + 0
    EXPECT_EQ(second->r, 137);  // 2.55 × 50 + 10, toward zero
    EXPECT_EQ(second->g, -20);  // not clamped
    // Blue is 2.55 × 200 + 5 = 515, above 255 and kept as is.
    EXPECT_EQ(second->b, 515);

    VXFrameData* third = frameAt(a, 2);
    // The third frame's empty colorTransform still turns useColor on; its blend code 5 gives 1 and
    // 769.
    EXPECT_EQ(third->blendFunc.src, 1u);
    EXPECT_EQ(third->blendFunc.dst, 769u);
    EXPECT_TRUE(third->useColor);  // an empty transform leaves the colour whole
    EXPECT_EQ(third->a, 255);
    EXPECT_EQ(third->r, 255);

    EXPECT_EQ(frameAt(a, 3)->blendFunc.src, 1u);
    EXPECT_EQ(frameAt(a, 3)->blendFunc.dst, 771u);

    // Durations: 4, 6, then the default 1 twice; the closing frame repeats the last.
    EXPECT_EQ(frameAt(a, 0)->frameIndex, 0);
    EXPECT_EQ(frameAt(a, 1)->frameIndex, 4);
    // Start indices sum the earlier durations: 0, then 4, then 4 + 6 = 10, then 10 + 1 = 11.
    EXPECT_EQ(frameAt(a, 2)->frameIndex, 10);
    EXPECT_EQ(frameAt(a, 3)->frameIndex, 11);
    // The track duration is 4 + 6 + 1 + 1 = 12, the end of the last written frame.
    EXPECT_FLOAT_EQ(a->duration, 12.0f);
    // The fifth frame is not in the file; it sits at index 12, the track's end.
    EXPECT_EQ(frameAt(a, 4)->frameIndex, 12);
    EXPECT_NEAR(frameAt(a, 4)->skewX, frameAt(a, 3)->skewX, 1e-6f);
}

TEST_F(SkeletonFileTest, XmlSkewsAreAlwaysUnrolled) {
    load("xturn.xml", xml("2.0", "<armature name=\"xturn\"><b name=\"a\"/></armature>",
                          "<animation name=\"xturn\"><mov name=\"m\"><b name=\"a\"><f kX=\"170\"/><f kX=\"-170\"/>"
                          "</b></mov></animation>"));
    VXMovementBoneData* a = track("xturn", "m", "a");
    ASSERT_NE(a, nullptr);
    // 170 degrees is stored as 170° − 360° = -190°, so the two frames lie 20 degrees apart rather
    // than 340.
    EXPECT_NEAR(frameAt(a, 0)->skewX, 170 * kPi / 180 - 2 * kPi, 1e-5f);
    EXPECT_NEAR(frameAt(a, 1)->skewX, -170 * kPi / 180, 1e-5f);
}

TEST_F(SkeletonFileTest, XmlKeyFramesBecomeRelativeToTheParentFrameOfTheirTime) {
    // Parent spans [0, 5) at x 100 and [5, 10) at x 200; the child's frames start at 0, 3 and 7.
    const std::string animationXml =
        "<animation name=\"NAME\"><mov name=\"m\">"
        "<b name=\"arm\"><f dr=\"3\" x=\"110\" y=\"-4\"/><f dr=\"4\" x=\"150\"/>"
        "<f dr=\"3\" x=\"200\" y=\"-30\" kX=\"90\" kY=\"90\"/></b>"
        "<b name=\"root\"><f dr=\"5\" x=\"100\" y=\"-1\"/><f dr=\"5\" x=\"200\" kX=\"90\" kY=\"90\"/></b>"
        "</mov></animation>";
    std::string text = animationXml;
    // The placeholder NAME lets the same animation text serve two files under different animation
    // names.
    text.replace(text.find("NAME"), 4, "xrel");
    load("xrel.xml", xml("", twoBones("xrel"), text));

    VXMovementBoneData* arm = track("xrel", "m", "arm");
    ASSERT_NE(arm, nullptr);
    // Three written child frames plus the closing one make four.
    ASSERT_EQ(arm->frameList.count(), 4u);
    // Child x 110 at time 0 minus the parent's 100 for its span [0, 5) gives 10.
    EXPECT_NEAR(frameAt(arm, 0)->x, 10.0f, 1e-4f);
    EXPECT_NEAR(frameAt(arm, 0)->y, 3.0f, 1e-4f);  // y flipped in both: -(-4) − (-(-1))
    // The second child frame starts at 3, still within the parent's first span: 150 − 100 = 50.
    EXPECT_NEAR(frameAt(arm, 1)->x, 50.0f, 1e-4f);
    // The parent's first frame has no skew and unit scale, so the child's own identity values pass
    // through unchanged.
    EXPECT_NEAR(frameAt(arm, 0)->skewX, 0.0f, 1e-5f);
    EXPECT_NEAR(frameAt(arm, 0)->skewY, 0.0f, 1e-5f);
    EXPECT_NEAR(frameAt(arm, 0)->scaleX, 1.0f, 1e-5f);
    EXPECT_NEAR(frameAt(arm, 0)->scaleY, 1.0f, 1e-5f);
    // At frame 7 the parent, turned a quarter clockwise, stands at (200, 0): its x axis points
    // down, so the child's offset (0, 30) lies 30 against it; the two turns cancel.
    EXPECT_NEAR(frameAt(arm, 2)->x, -30.0f, 1e-3f);
    EXPECT_NEAR(frameAt(arm, 2)->y, 0.0f, 1e-3f);
    EXPECT_NEAR(frameAt(arm, 2)->skewX, 0.0f, 1e-5f);
    EXPECT_NEAR(frameAt(arm, 2)->skewY, 0.0f, 1e-5f);

    // The root keeps its values; so does a track in a file whose armature is unknown.
    EXPECT_FLOAT_EQ(frameAt(track("xrel", "m", "root"), 1)->x, 200.0f);
    text = animationXml;
    text.replace(text.find("NAME"), 4, "xorphan");
    load("xorphan.xml", xml("", "", text));
    // No armature "xorphan" is registered, so the track has no parent to subtract and 110 stays.
    EXPECT_FLOAT_EQ(frameAt(track("xorphan", "m", "arm"), 0)->x, 110.0f);
}

// The armature comes from a file registered before the file holding the animation, and the reader
// still uses it for the parent lookup.
TEST_F(SkeletonFileTest, XmlAnimationFindsAnArmatureOfAnEarlierFile) {
    load("xarm.xml", xml("", twoBones("xshared"), ""));
    load("xanim.xml", xml("", "",
                          "<animation name=\"xshared\"><mov name=\"m\"><b name=\"root\"><f dr=\"2\" x=\"4\"/></b>"
                          "<b name=\"arm\"><f dr=\"2\" x=\"5\"/></b><b name=\"ghost\"><f x=\"7\"/></b>"
                          "</mov></animation>"));
    // Child x 5 minus the root's 4 at the same time gives 1.
    EXPECT_NEAR(frameAt(track("xshared", "m", "arm"), 0)->x, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(frameAt(track("xshared", "m", "ghost"), 0)->x, 7.0f);  // no such bone: no parent
}

TEST_F(SkeletonFileTest, XmlSubTexturesAndContours) {
    load("xtex.xml",
         xml("", "", "",
             "<SubTexture name=\"one.png\" pX=\"10\" pY=\"30\" width=\"20\" height=\"40\">"
             "<con><con_vt x=\"1\" y=\"2\"/><con_vt x=\"3\" y=\"4\"/><con_vt y=\"5\"/></con><con/></SubTexture>"
             "<SubTexture name=\"nopivot.png\" width=\"20\" height=\"40\"/>"
             "<SubTexture name=\"nosize.png\" pX=\"10\" pY=\"30\"/>"));
    VXTextureData* one = texture("one.png");
    ASSERT_NE(one, nullptr);
    // pivotX is pX / width = 10 / 20 = 0.5; pivotY is measured from the other edge, 1 − 30 / 40 =
    // 0.25.
    EXPECT_FLOAT_EQ(one->pivotX, 0.5f);
    EXPECT_FLOAT_EQ(one->pivotY, 0.25f);
    EXPECT_FLOAT_EQ(one->width, 0.0f);  // the size serves only the pivot
    // The empty <con/> still counts as a second contour.
    ASSERT_EQ(one->contourDataList.count(), 2u);
    VXContourData* contour = static_cast<VXContourData*>(one->contourDataList.objectAtIndex(0));
    ASSERT_EQ(contour->vertexList.count(), 3u);
    // Vertex y values are negated, and the third vertex has no x, which reads as 0.
    const float expected[3][2] = {{1, -2}, {3, -4}, {0, -5}};
    for (unsigned int i = 0; i < 3; ++i) {
        VXContourVertex2* v = static_cast<VXContourVertex2*>(contour->vertexList.objectAtIndex(i));
        EXPECT_FLOAT_EQ(v->x, expected[i][0]);
        EXPECT_FLOAT_EQ(v->y, expected[i][1]);
    }

    // Without a pivot or a size the pivot stays centred.
    for (const char* name : {"nopivot.png", "nosize.png"}) {
        ASSERT_NE(texture(name), nullptr);
        EXPECT_FLOAT_EQ(texture(name)->pivotX, 0.5f);
        EXPECT_FLOAT_EQ(texture(name)->pivotY, 0.5f);
    }
}

TEST_F(SkeletonFileTest, XmlVersion2PivotAttributes) {
    load("xtex2.xml", xml("2.0", "", "",
                          "<SubTexture name=\"two.png\" vexa_pX=\"5\" vexa_pY=\"10\" pX=\"99\" pY=\"99\" width=\"20\""
                          " height=\"40\"/>"));
    ASSERT_NE(texture("two.png"), nullptr);
    // Version 2.0 takes vexa_pX and vexa_pY over pX and pY: 5 / 20 = 0.25 and 1 − 10 / 40 = 0.75.
    EXPECT_FLOAT_EQ(texture("two.png")->pivotX, 0.25f);
    EXPECT_FLOAT_EQ(texture("two.png")->pivotY, 0.75f);
}

TEST_F(SkeletonFileTest, MalformedXmlRegistersNothing) {
    const std::string whole = xml("", twoBones("xbad"), "");
    // The cases are half of a valid document, plain text, only the declaration, a document with a
    // NUL byte (the length 12 keeps the NUL and what follows it), and bones nested 200000 deep.
    const struct {
        const char* file;
        std::string text;
    } cases[] = {{"xbad1.xml", whole.substr(0, whole.size() / 2)},
                 {"xbad2.xml", "just text"},
                 {"xbad3.xml", "<?xml version=\"1.0\"?>"},
                 {"xbad4.xml", std::string("<a>\0<b/></a>", 12)},
                 // Refused by the parser at 100 levels, before any walk of the elements.
                 {"xbad5.xml", "<skeleton><armatures><armature name=\"xbad\">" + [] {
                      // The bone tags are never closed, so each one nests one level deeper.
                      std::string bones;
                      for (int i = 0; i < 200000; ++i) bones += "<b name=\"b\">";
                      return bones;
                  }()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        load(c.file, c.text);
        // Every case names the armature "xbad", so a partial registration from any of them would
        // show here.
        EXPECT_EQ(armature("xbad"), nullptr);
    }
}

}  // namespace
