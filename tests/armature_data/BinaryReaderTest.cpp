// Where the binary skeleton form reads differently from the JSON form: objects read by position,
// the content scale applying from where it is stored, booleans as "1", and damaged documents.
#include "SkeletonSupport.h"

using namespace armtest;

namespace {

// The document holds two "armature_data" keys with "content_scale" stored between them, and the
// binary form reads them in that stored order. The first armature's bone x of 10 is read before
// the scale exists and stays 10, while the second's is read after it and becomes 10 × 2 = 20.
TEST_F(SkeletonFileTest, BinaryContentScaleAppliesOnlyAfterItIsStored) {
    load("late.csb",
         CsbWriter::fromJson("{\"armature_data\": [{\"__type\": \"A\", \"version\": 1.0, \"name\": \"late\", "
                             "\"bone_data\": [{\"name\": \"b\", \"x\": 10}]}], \"content_scale\": 2, "
                             "\"armature_data\": [{\"__type\": \"A\", \"version\": 1.0, \"name\": \"late2\", "
                             "\"bone_data\": [{\"name\": \"b\", \"x\": 10}]}]}"));
    ASSERT_NE(bone("late", "b"), nullptr);
    EXPECT_FLOAT_EQ(bone("late", "b")->x, 10.0f);
    ASSERT_NE(bone("late2", "b"), nullptr);
    EXPECT_FLOAT_EQ(bone("late2", "b")->x, 20.0f);
}

TEST_F(SkeletonFileTest, BinaryArmatureIsReadByPosition) {
    // Child 1 is the version, child 2 the name, child 3 the bones, whatever their keys.
    load("position.csb",
         CsbWriter::fromJson("{\"armature_data\": [{\"name\": \"ignored\", \"v\": \"1.1\", \"n\": \"position\", "
                             "\"bones\": [{\"name\": \"b\", \"color\": {\"a\": 1, \"r\": 2, \"g\": 3, \"b\": 4}}]}]}"));
    VXArmatureData* data = armature("position");
    ASSERT_NE(data, nullptr);
    // "v" holds the string "1.1" rather than a number, yet it is read as the version because it is
    // child 1.
    EXPECT_FLOAT_EQ(data->dataVersion, 1.1f);
    VXBoneData* b = data->getBoneData("b");
    ASSERT_NE(b, nullptr);
    // The colour object under the bone sets useColor, and its four values land in a, r, g, b in
    // order, giving 1, 2, 3, 4.
    EXPECT_TRUE(b->useColor);
    EXPECT_EQ(b->a, 1);
    EXPECT_EQ(b->r, 2);
    EXPECT_EQ(b->g, 3);
    EXPECT_EQ(b->b, 4);

    // An armature with too few children keeps the record's defaults.
    load("short.csb", CsbWriter::fromJson("{\"armature_data\": [{\"only\": 1}]}"));
    VXArmatureData* shortData = armature("");
    ASSERT_NE(shortData, nullptr);
    // The single child sits where the version would be, but it is not read: dataVersion keeps its
    // default 0.1 and no bones are added.
    EXPECT_FLOAT_EQ(shortData->dataVersion, 0.1f);
    EXPECT_EQ(shortData->boneDataDic.count(), 0u);
}

// In the "lp" field, the strings "0" and "true" both give false, and only "1" gives true. A null
// leaves the record's default in place, so "nulls" keeps loop true, scale 1 and duration 0.
TEST_F(SkeletonFileTest, BinaryBooleansAreTrueOnlyForOne) {
    load("bools.csb",
         CsbWriter::fromJson(
             "{\"armature_data\": [{\"_\": 0, \"version\": 1.0, \"name\": \"bools\"}], \"animation_data\": [{\"name\": "
             "\"bools\", \"mov_data\": [{\"name\": \"zero\", \"lp\": \"0\"}, {\"name\": \"word\", \"lp\": \"true\"}, "
             "{\"name\": \"one\", \"lp\": \"1\"}, {\"name\": \"nulls\", \"lp\": null, \"sc\": null, \"dr\": null}, "
             "{\"name\": \"frames\", \"mov_bone_data\": [{\"name\": \"b\", \"frame_data\": ["
             "{\"tweenFrame\": \"0\"}, {\"tweenFrame\": \"1\"}, {\"tweenFrame\": null}, {\"tweenFrame\": "
             "false}]}]}]}]}"));
    VXAnimationData* anim = animation("bools");
    ASSERT_NE(anim, nullptr);
    EXPECT_FALSE(anim->getMovement("zero")->loop);
    EXPECT_FALSE(anim->getMovement("word")->loop);
    EXPECT_TRUE(anim->getMovement("one")->loop);
    EXPECT_TRUE(anim->getMovement("nulls")->loop);
    EXPECT_FLOAT_EQ(anim->getMovement("nulls")->scale, 1.0f);
    EXPECT_EQ(anim->getMovement("nulls")->duration, 0);

    VXMovementBoneData* frames = track("bools", "frames", "b");
    ASSERT_NE(frames, nullptr);
    // The tweenFrame cases match the movement flags: "0" and JSON false give false, "1" gives
    // true, and null keeps the default true.
    EXPECT_FALSE(frameAt(frames, 0)->isTween);
    EXPECT_TRUE(frameAt(frames, 1)->isTween);
    EXPECT_TRUE(frameAt(frames, 2)->isTween);
    EXPECT_FALSE(frameAt(frames, 3)->isTween);
}

TEST_F(SkeletonFileTest, BinaryDefaultsWhereTheJsonFormDiffers) {
    load("bindefaults.csb",
         CsbWriter::fromJson(
             "{\"armature_data\": [{\"_\": 0, \"version\": 1.0, \"name\": \"bindefaults\", \"bone_data\": [{\"name\": "
             "\"b\", \"display_data\": [{\"name\": \"dropped.png\", \"kind\": 0}, {\"name\": \"kept.png\", "
             "\"displayType\": 0}]}]}], \"animation_data\": [{\"name\": \"bindefaults\", \"mov_data\": [{\"name\": "
             "\"scaled\", \"sc\": 3}]}], \"texture_data\": [{\"name\": \"bindefaults.png\", \"width\": 8}, {\"name\": "
             "\"contours.png\", \"contour_data\": [{\"vertex\": [{\"x\": 1, \"y\": 2}, {\"x\": 3, \"y\": 4}], "
             "\"vertex\": [{\"x\": 9, \"y\": 9}]}]}]}"));

    // A display whose child 1 is not its type is left out; the bone keeps its other displays.
    VXBoneData* b = bone("bindefaults", "b");
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->displayDataList.count(), 1u);
    EXPECT_EQ(displayAt(b, 0)->displayName, "kept.png");

    // A scale of 3 is kept even though the movement has no "dr" child.
    EXPECT_FLOAT_EQ(animation("bindefaults")->getMovement("scaled")->scale, 3.0f);  // read without "dr"

    VXTextureData* tex = texture("bindefaults.png");
    ASSERT_NE(tex, nullptr);
    // A texture with no pivot children keeps the 0.5 defaults, and height stays 0.
    EXPECT_FLOAT_EQ(tex->pivotX, 0.5f);
    EXPECT_FLOAT_EQ(tex->pivotY, 0.5f);
    EXPECT_FLOAT_EQ(tex->width, 8.0f);
    EXPECT_FLOAT_EQ(tex->height, 0.0f);

    // Only the first vertex array of a contour is read, in reverse order.
    VXTextureData* contours = texture("contours.png");
    ASSERT_NE(contours, nullptr);
    ASSERT_EQ(contours->contourDataList.count(), 1u);
    VXContourData* contour = static_cast<VXContourData*>(contours->contourDataList.objectAtIndex(0));
    ASSERT_EQ(contour->vertexList.count(), 2u);
    // The second "vertex" array, with (9, 9), is skipped, so two vertices remain. Read in reverse,
    // the first entry is (3, 4), so its x is 3.
    EXPECT_FLOAT_EQ(static_cast<VXContourVertex2*>(contour->vertexList.objectAtIndex(0))->x, 3.0f);
}

// Version 0.5 is below 1.1, so colour is taken from the record's children in the older layout.
TEST_F(SkeletonFileTest, BinaryColourBelowVersion11ComesFromTheFirstChildWithChildren) {
    load(
        "oldcolor.csb",
        CsbWriter::fromJson("{\"armature_data\": [{\"_\": 0, \"version\": 0.5, \"name\": \"oldcolor\", \"bone_data\": ["
                            "{\"c\": {\"a\": 9, \"r\": 8, \"g\": 7, \"b\": 6}, \"name\": \"four\"},"
                            "{\"c\": [1, 2], \"name\": \"two\"},"
                            "{\"name\": \"none\", \"color\": {\"a\": 1, \"r\": 1, \"g\": 1, \"b\": 1}}]}]}"));
    VXBoneData* four = bone("oldcolor", "four");
    ASSERT_NE(four, nullptr);
    EXPECT_TRUE(four->useColor);
    EXPECT_EQ(four->a, 9);
    EXPECT_EQ(four->b, 6);
    VXBoneData* two = bone("oldcolor", "two");
    ASSERT_NE(two, nullptr);
    // "c" here is a two-entry array: useColor is still set, but a keeps its default 255.
    EXPECT_TRUE(two->useColor);  // set even without a four-value object
    EXPECT_EQ(two->a, 255);
    VXBoneData* none = bone("oldcolor", "none");
    ASSERT_NE(none, nullptr);
    // "name" comes first and the colour object second, so at this version the later colour object
    // is not read and useColor stays false.
    EXPECT_FALSE(none->useColor);
}

TEST_F(SkeletonFileTest, DamagedBinaryDocumentsRegisterNothing) {
    const std::string whole = CsbWriter::fromJson(
        "{\"armature_data\": [{\"_\": 0, \"version\": 1.0, \"name\": \"damaged\", \"bone_data\": [{\"name\": "
        "\"b\"}]}]}");
    std::string pointsOutside = whole;
    // Four bytes at offset 80 are overwritten with the little-endian value 1 << 30.
    pointsOutside.replace(80, 4, le32(1u << 30));  // node table far beyond the body
    // The four cases are a cut to the first 40 bytes, the last 8 bytes dropped, the overwritten
    // offset, and a top-level array instead of an object. Each one must leave "damaged"
    // unregistered.
    const std::string cases[] = {whole.substr(0, 40), whole.substr(0, whole.size() - 8), pointsOutside,
                                 CsbWriter::fromJson("[1, 2]")};
    int n = 0;
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(n);
        // Each case loads under its own file name, built from n, and SCOPED_TRACE reports the
        // index of a failing case.
        load("damaged" + std::to_string(n++) + ".csb", bytes);
        EXPECT_EQ(armature("damaged"), nullptr);
    }

    // The same document whole, stored or compressed, reads.
    load("whole.csb", whole);
    EXPECT_NE(bone("damaged", "b"), nullptr);
}

}  // namespace
