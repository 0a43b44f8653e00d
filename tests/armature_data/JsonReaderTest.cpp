// The JSON skeleton form, and what the binary form decodes the same way: each shared test loads
// the same document once as ".ExportJson" and once as ".csb".
#include "SkeletonSupport.h"
#include "VXStackThread.h"

using namespace armtest;

namespace {

/** A one-bone armature `name` of the given version with the animation `name`, whose movement
 *  "run" has a track of bone "body" holding `frames`. */
std::string skeleton(const std::string& name, const std::string& version, const std::string& frames,
                     const std::string& boneKeys = "") {
    // The version is spliced in unquoted, so it is read as a JSON number, and any extra `boneKeys`
    // must begin with a comma because they land right after "y": 2 inside the bone object. The
    // track delay "dl" is fixed at 0.5 and the movement "dr" at 10, which some tests check
    // against.
    return "{\"armature_data\": [{\"__type\": \"ArmatureData\", \"version\": " + version + ", \"name\": \"" + name +
           "\", \"bone_data\": [{\"name\": \"body\", \"parent\": \"\", \"x\": 1, \"y\": 2" + boneKeys +
           "}]}], \"animation_data\": [{\"name\": \"" + name +
           "\", \"mov_data\": [{\"name\": \"run\", \"dr\": 10, \"mov_bone_data\": [{\"name\": \"body\", \"dl\": 0.5, "
           "\"frame_data\": [" +
           frames + "]}]}]}]}";
}

// Selects the encoding that a shared test feeds to the loader, so one expectation covers both
// decoders.
enum Form { kJsonForm, kBinaryForm };

// Each TEST_P below runs once per Form, and `named` gives each run its own file and armature
// names. Without that, registrations left by the JSON run could satisfy lookups in the binary run.
class BothForms : public SkeletonFileTest, public ::testing::WithParamInterface<Form> {
protected:
    /** `stem` made unique to the form. */
    std::string named(const std::string& stem) const { return stem + (GetParam() == kJsonForm ? "_json" : "_csb"); }

    /** Loads the JSON text in this test's form under `name` plus the form's extension. */
    void loadForm(const std::string& name, const std::string& text) {
        // The binary document is produced from the very same JSON text by CsbWriter::fromJson, so
        // any difference in results comes from the decoders alone.
        if (GetParam() == kJsonForm)
            load(name + ".ExportJson", text);
        else
            load(name + ".csb", CsbWriter::fromJson(text, true));
    }
};

// The name generator appends "Json" or "Binary" to each test name, so a failure report shows which
// decoder broke.
INSTANTIATE_TEST_SUITE_P(Forms, BothForms, ::testing::Values(kJsonForm, kBinaryForm),
                         [](const ::testing::TestParamInfo<Form>& info) {
                             return std::string(info.param == kJsonForm ? "Json" : "Binary");
                         });

// With content_scale 2, positions are doubled: bone x 10 gives 20 and y -3 gives -6, skin x 5
// gives 10 and y 4 gives 8, and frame x 7 gives 14 and y 8 gives 16. Scales, skews and all texture
// sizes and pivots come through unchanged.
TEST_P(BothForms, ContentScaleAppliesToBonesFramesAndSkinsButNotTextures) {
    const std::string name = named("scale");
    loadForm(name, "{\"content_scale\": 2, \"armature_data\": [{\"__type\": \"A\", \"version\": 1.0, \"name\": \"" +
                       name +
                       "\", \"bone_data\": [{\"name\": \"body\", \"x\": 10, \"y\": -3, \"cX\": 1.5, \"display_data\": "
                       "[{\"name\": \"arm.png\", \"displayType\": 0, \"skin_data\": [{\"x\": 5, \"y\": 4, \"cX\": 2, "
                       "\"cY\": 3, \"kX\": 0.5, \"kY\": -0.5}]}]}]}], \"animation_data\": [{\"name\": \"" +
                       name +
                       "\", \"mov_data\": [{\"name\": \"run\", \"dr\": 4, \"mov_bone_data\": [{\"name\": \"body\", "
                       "\"frame_data\": [{\"x\": 7, \"y\": 8, \"fi\": 0}]}]}]}], \"texture_data\": [{\"name\": \"" +
                       name + ".png\", \"width\": 20, \"height\": 10, \"pX\": 0.25, \"pY\": 0.75}]}");

    VXBoneData* body = bone(name, "body");
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->x, 20.0f);
    EXPECT_FLOAT_EQ(body->y, -6.0f);
    EXPECT_FLOAT_EQ(body->scaleX, 1.5f);
    VXSpriteDisplayData* skin = dynamic_cast<VXSpriteDisplayData*>(displayAt(body, 0));
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->displayName, "arm.png");
    EXPECT_FLOAT_EQ(skin->skinData.x, 10.0f);
    EXPECT_FLOAT_EQ(skin->skinData.y, 8.0f);
    EXPECT_FLOAT_EQ(skin->skinData.scaleX, 2.0f);
    EXPECT_FLOAT_EQ(skin->skinData.scaleY, 3.0f);
    EXPECT_FLOAT_EQ(skin->skinData.skewX, 0.5f);
    EXPECT_FLOAT_EQ(skin->skinData.skewY, -0.5f);

    VXFrameData* frame = frameAt(track(name, "run", "body"), 0);
    ASSERT_NE(frame, nullptr);
    EXPECT_FLOAT_EQ(frame->x, 14.0f);
    EXPECT_FLOAT_EQ(frame->y, 16.0f);

    VXTextureData* tex = texture(name + ".png");
    ASSERT_NE(tex, nullptr);
    EXPECT_FLOAT_EQ(tex->width, 20.0f);
    EXPECT_FLOAT_EQ(tex->height, 10.0f);
    EXPECT_FLOAT_EQ(tex->pivotX, 0.25f);
    EXPECT_FLOAT_EQ(tex->pivotY, 0.75f);
}

// Version 0.1 places frames by summing "dr": frame 0 starts at 0 and lasts 3, frame 1 starts at 3
// and lasts 2, and a closing frame is added at 3 + 2 = 5. That total of 5 is also the track
// duration.
TEST_P(BothForms, OldDataAccumulatesDurationsAndClosesEachTrack) {
    const std::string name = named("old");
    loadForm(name, skeleton(name, "0.1",
                            "{\"x\": 1, \"dr\": 3, \"fi\": 9, \"twE\": 4}, {\"x\": 2, \"dr\": 2, \"dI\": 1, "
                            "\"evt\": \"hit\", \"tweenFrame\": false, \"bd_src\": 770, \"bd_dst\": 1}"));
    VXMovementBoneData* body = track(name, "run", "body");
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->delay, 0.5f);
    EXPECT_FLOAT_EQ(body->duration, 5.0f);
    ASSERT_EQ(body->frameList.count(), 3u);
    EXPECT_EQ(frameAt(body, 0)->frameIndex, 0);  // old data does not read "fi"
    EXPECT_EQ(frameAt(body, 0)->duration, 3);
    EXPECT_EQ(frameAt(body, 0)->tweenEasing, TWEEN_QUAD_IN);
    EXPECT_EQ(frameAt(body, 1)->frameIndex, 3);
    EXPECT_EQ(frameAt(body, 1)->event, "hit");

    // The closing frame copies the last frame's values and duration. Only its index (the
    // accumulated 5) and its cleared event differ.
    VXFrameData* closing = frameAt(body, 2);
    EXPECT_EQ(closing->frameIndex, 5);
    EXPECT_FLOAT_EQ(closing->x, 2.0f);
    EXPECT_EQ(closing->duration, 2);
    EXPECT_EQ(closing->displayIndex, 1);
    EXPECT_FALSE(closing->isTween);
    EXPECT_EQ(closing->blendFunc.src, 770u);
    EXPECT_EQ(closing->blendFunc.dst, 1u);
    EXPECT_EQ(closing->event, "");  // a closing frame raises no event again
}

// From version 0.3 the frame index comes from "fi" and "dr" is ignored. Each frame therefore keeps
// the default duration of 1, no closing frame is added, and the track duration stays 0.
TEST_P(BothForms, DataFromVersion03CarriesFrameIndicesAndNoClosingFrame) {
    const std::string name = named("index");
    loadForm(name, skeleton(name, "0.3", "{\"fi\": 0, \"dr\": 7}, {\"fi\": 6}"));
    VXMovementBoneData* body = track(name, "run", "body");
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->frameList.count(), 2u);
    EXPECT_EQ(frameAt(body, 0)->duration, 1);  // "dr" is not read
    EXPECT_EQ(frameAt(body, 1)->frameIndex, 6);
    EXPECT_FLOAT_EQ(body->duration, 0.0f);
}

// Worked skew case for version 0.5, walking backwards from the last frame. For kX, frame 1's -3
// lies 6 from its successor's 3, more than pi, so it becomes -3 + 2pi ≈ 3.283. Frame 0's 3 is then
// only 0.283 from that new value and stays 3. For kY, frame 1's 0 lies 6 from 6 and becomes 2pi,
// and frame 0's 0 is then compared with 2pi and also becomes 2pi.
TEST_P(BothForms, SkewsOfDataBelowVersion1AreUnrolledFromTheLastFrameBack) {
    const std::string old = named("unroll"), current = named("kept");
    const std::string frames =
        "{\"fi\": 0, \"kX\": 3.0, \"kY\": 0}, {\"fi\": 1, \"kX\": -3.0, \"kY\": 0}, {\"fi\": 2, \"kX\": 3.0, \"kY\": "
        "6.0}";
    loadForm(old, skeleton(old, "0.5", frames));
    loadForm(current, skeleton(current, "1.0", frames));

    // From the last frame back, each predecessor more than pi away turns a whole turn towards
    // its successor, seeing the values already changed.
    VXMovementBoneData* unrolled = track(old, "run", "body");
    ASSERT_NE(unrolled, nullptr);
    EXPECT_NEAR(frameAt(unrolled, 2)->skewX, 3.0f, 1e-6f);
    EXPECT_NEAR(frameAt(unrolled, 1)->skewX, -3.0f + 2 * kPi, 1e-5f);
    EXPECT_NEAR(frameAt(unrolled, 0)->skewX, 3.0f, 1e-5f);
    EXPECT_NEAR(frameAt(unrolled, 1)->skewY, 2 * kPi, 1e-5f);
    EXPECT_NEAR(frameAt(unrolled, 0)->skewY, 2 * kPi, 1e-5f);

    // At version 1.0 the same frames keep their skews exactly as written.
    VXMovementBoneData* kept = track(current, "run", "body");
    ASSERT_NE(kept, nullptr);
    EXPECT_FLOAT_EQ(frameAt(kept, 0)->skewX, 3.0f);
    EXPECT_FLOAT_EQ(frameAt(kept, 1)->skewX, -3.0f);
}

// The same colour object sits on both the bone and the frame. Version 1.1 reads it, while version
// 1.0 ignores it and leaves the colour unused with alpha at 255.
TEST_P(BothForms, ColourComesFromTheColourObjectFromVersion11) {
    const std::string colored = named("colored"), plain = named("uncolored");
    const std::string color = ", \"color\": {\"a\": 128, \"r\": 10, \"g\": 20, \"b\": 30}";
    loadForm(colored, skeleton(colored, "1.1", "{\"fi\": 0" + color + "}", color));
    loadForm(plain, skeleton(plain, "1.0", "{\"fi\": 0" + color + "}", color));

    // Both bone and frame are checked through their common VXBaseData members, so a single loop
    // asserts the same colour on each.
    for (VXBaseData* node : {static_cast<VXBaseData*>(bone(colored, "body")),
                             static_cast<VXBaseData*>(frameAt(track(colored, "run", "body"), 0))}) {
        ASSERT_NE(node, nullptr);
        EXPECT_TRUE(node->useColor);
        EXPECT_EQ(node->a, 128);
        EXPECT_EQ(node->r, 10);
        EXPECT_EQ(node->g, 20);
        EXPECT_EQ(node->b, 30);
    }
    VXBoneData* body = bone(plain, "body");
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->useColor);
    EXPECT_EQ(body->a, 255);
}

TEST_P(BothForms, DisplaysByTypeAndParticlePathsUnderTheFileFolder) {
    const std::string name = named("displays");
    put("F/G/keep.txt", "");  // the folder of the skeleton file
    const std::string text = "{\"armature_data\": [{\"__type\": \"A\", \"version\": 1.0, \"name\": \"" + name +
                             "\", \"bone_data\": [{\"name\": \"body\", \"display_data\": ["
                             "{\"name\": \"arm.png\", \"displayType\": 0},"
                             "{\"name\": \"horse\", \"displayType\": 1},"
                             "{\"name\": \"\", \"displayType\": 2, \"plist\": \"fx/fire.plist\"},"
                             "{\"name\": \"odd.png\", \"displayType\": 5}]}]}]}";
    // The file is placed under F/G/ directly rather than through loadForm, because the particle
    // path below depends on the skeleton file's folder.
    if (GetParam() == kJsonForm)
        load("F/G/" + name + ".ExportJson", text);
    else
        load("F/G/" + name + ".csb", CsbWriter::fromJson(text));

    VXBoneData* body = bone(name, "body");
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->displayDataList.count(), 4u);
    EXPECT_NE(dynamic_cast<VXSpriteDisplayData*>(displayAt(body, 0)), nullptr);
    EXPECT_EQ(displayAt(body, 0)->displayName, "arm.png");
    EXPECT_NE(dynamic_cast<VXArmatureDisplayData*>(displayAt(body, 1)), nullptr);
    EXPECT_EQ(displayAt(body, 1)->displayType, VX_DISPLAY_ARMATURE);
    EXPECT_EQ(displayAt(body, 1)->displayName, "horse");
    EXPECT_NE(dynamic_cast<VXParticleDisplayData*>(displayAt(body, 2)), nullptr);
    // The particle display takes its "plist" path, "fx/fire.plist", prefixed with the skeleton
    // file's folder "F/G/". Its empty "name" is not used.
    EXPECT_EQ(displayAt(body, 2)->displayName, "F/G/fx/fire.plist");
    // An unknown type is a nameless sprite display keeping the type read.
    EXPECT_NE(dynamic_cast<VXSpriteDisplayData*>(displayAt(body, 3)), nullptr);
    EXPECT_EQ(displayAt(body, 3)->displayType, 5);
    EXPECT_EQ(displayAt(body, 3)->displayName, "");
}

// Vertices written as (1,2) then (3,4) come back as (3,4) then (1,2).
TEST_P(BothForms, ContourVerticesAreStoredInReverseOrder) {
    const std::string name = named("contour");
    loadForm(name, "{\"texture_data\": [{\"name\": \"" + name +
                       "\", \"contour_data\": [{\"vertex\": [{\"x\": 1, \"y\": 2}, {\"x\": 3, \"y\": 4}]}]}]}");
    VXTextureData* tex = texture(name);
    ASSERT_NE(tex, nullptr);
    ASSERT_EQ(tex->contourDataList.count(), 1u);
    VXContourData* contour = static_cast<VXContourData*>(tex->contourDataList.objectAtIndex(0));
    ASSERT_EQ(contour->vertexList.count(), 2u);
    VXContourVertex2* first = static_cast<VXContourVertex2*>(contour->vertexList.objectAtIndex(0));
    VXContourVertex2* second = static_cast<VXContourVertex2*>(contour->vertexList.objectAtIndex(1));
    EXPECT_FLOAT_EQ(first->x, 3.0f);
    EXPECT_FLOAT_EQ(first->y, 4.0f);
    EXPECT_FLOAT_EQ(second->x, 1.0f);
    EXPECT_FLOAT_EQ(second->y, 2.0f);
}

// "twE" 2 is stored as TWEEN_SINE_OUT. All three "twEP" values are stored, yet the recorded
// parameter count stays 0.
TEST_P(BothForms, EasingIsKeptAsReadWithItsParametersUncounted) {
    const std::string name = named("easing");
    loadForm(name, skeleton(name, "1.0", "{\"fi\": 0, \"twE\": 2, \"twEP\": [0.25, 0.5, 0.75]}"));
    VXFrameData* frame = frameAt(track(name, "run", "body"), 0);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->tweenEasing, TWEEN_SINE_OUT);  // the XML form alone maps 2 to 3
    ASSERT_NE(frame->easingParams, nullptr);
    EXPECT_FLOAT_EQ(frame->easingParams[2], 0.75f);
    EXPECT_EQ(frame->easingParamCount, 0);
}

// Animations are decoded with the version of the last armature read (0.1), even though the first
// armature keeps its own 0.5. The single frame with "dr" 6 therefore gets a closing frame, making
// 2 frames and a track duration of 6.
TEST_P(BothForms, TheLastArmatureVersionGovernsTheAnimations) {
    const std::string name = named("lastversion");
    loadForm(name, "{\"armature_data\": [{\"__type\": \"A\", \"version\": 0.5, \"name\": \"" + name +
                       "\"}, {\"__type\": \"A\", \"version\": 0.1, \"name\": \"" + name +
                       "_2\"}], \"animation_data\": [{\"name\": \"" + name +
                       "\", \"mov_data\": [{\"name\": \"run\", \"mov_bone_data\": [{\"name\": \"body\", "
                       "\"frame_data\": [{\"fi\": 4, \"dr\": 6}]}]}]}]}");
    EXPECT_FLOAT_EQ(armature(name)->dataVersion, 0.5f);
    VXMovementBoneData* body = track(name, "run", "body");
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->frameList.count(), 2u);  // read as version 0.1: durations and a closing frame
    EXPECT_FLOAT_EQ(body->duration, 6.0f);
}

// JSON only.

TEST_F(SkeletonFileTest, JsonDefaultsWhereTheBinaryFormDiffers) {
    // A JSON file with no "version" is read as 0.1, and a display with no "displayType" becomes a
    // sprite. Movement "sc" takes effect only alongside "dr": "scaled" keeps scale 1 and duration
    // 0, while "timed" gets scale 3 and loops by default. Pivots missing from a texture stay 0.
    load("jsondefaults.ExportJson",
         "{\"armature_data\": [{\"name\": \"jsondefaults\", \"bone_data\": [{\"name\": \"b\", \"display_data\": "
         "[{\"name\": \"untyped.png\"}]}]}], \"animation_data\": [{\"name\": \"jsondefaults\", \"mov_data\": "
         "[{\"name\": \"scaled\", \"sc\": 3}, {\"name\": \"timed\", \"sc\": 3, \"dr\": 9}]}],"
         "\"texture_data\": [{\"name\": \"jsondefaults.png\", \"width\": 8}]}");
    ASSERT_NE(armature("jsondefaults"), nullptr);
    EXPECT_FLOAT_EQ(armature("jsondefaults")->dataVersion, 0.1f);
    VXDisplayData* untyped = displayAt(bone("jsondefaults", "b"), 0);
    ASSERT_NE(untyped, nullptr);  // no display type: a sprite display
    EXPECT_EQ(untyped->displayType, VX_DISPLAY_SPRITE);
    EXPECT_EQ(untyped->displayName, "untyped.png");

    VXAnimationData* anim = animation("jsondefaults");
    ASSERT_NE(anim, nullptr);
    EXPECT_FLOAT_EQ(anim->getMovement("scaled")->scale, 1.0f);  // "sc" needs "dr"
    EXPECT_EQ(anim->getMovement("scaled")->duration, 0);
    EXPECT_FLOAT_EQ(anim->getMovement("timed")->scale, 3.0f);
    EXPECT_TRUE(anim->getMovement("timed")->loop);

    VXTextureData* tex = texture("jsondefaults.png");
    ASSERT_NE(tex, nullptr);
    EXPECT_FLOAT_EQ(tex->pivotX, 0.0f);  // not the record's 0.5
    EXPECT_FLOAT_EQ(tex->pivotY, 0.0f);
}

// At version 1.1 a colour object carrying only "a" fills each missing channel with 255.
TEST_F(SkeletonFileTest, PartialColourObjectFillsTheRestWith255) {
    load("partial.ExportJson",
         "{\"armature_data\": [{\"name\": \"partial\", \"version\": 1.1, \"bone_data\": [{\"name\": \"b\", "
         "\"color\": {\"a\": 128}}]}]}");
    VXBoneData* b = bone("partial", "b");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->useColor);
    EXPECT_EQ(b->a, 128);
    EXPECT_EQ(b->r, 255);
    EXPECT_EQ(b->g, 255);
    EXPECT_EQ(b->b, 255);
}

// The cases are a truncated document, a top-level array instead of an object, an empty file and a
// file that was never written. Each registers its path with zero armatures, and the path stays
// recorded, which the re-read check below depends on.
TEST_F(SkeletonFileTest, UnreadableJsonRegistersNothingAndStaysListed) {
    const struct {
        const char* file;
        const char* text;
    } cases[] = {
        {"broken.ExportJson", "{\"armature_data\": [{\"name\": \"broken\""},
        {"array.ExportJson", "[{\"armature_data\": [{\"name\": \"array\"}]}]"},
        {"empty.json", ""},
        {"missing.ExportJson", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The missing case has a null text, so nothing is written and the loader finds no file.
        if (c.text) put(c.file, c.text);
        // Noted before the add so that cleanup also covers paths that fail to load.
        loaded.note(c.file);
        registry()->addArmatureFileInfo(c.file);
        EXPECT_EQ(registry()->getRelativeData(c.file)->armatures.size(), 0u);
    }
    EXPECT_EQ(armature("broken"), nullptr);
    EXPECT_EQ(armature("array"), nullptr);

    // Fixed on disk, the file is still not read again until its registration is removed.
    put("broken.ExportJson", "{\"armature_data\": [{\"name\": \"broken\"}]}");
    // The path is already recorded, so the corrected file is not read and "broken" stays absent.
    // Only removing the registration lets the next add read it.
    registry()->addArmatureFileInfo("broken.ExportJson");
    EXPECT_EQ(armature("broken"), nullptr);
    registry()->removeArmatureFileInfo("broken.ExportJson");
    registry()->addArmatureFileInfo("broken.ExportJson");
    EXPECT_NE(armature("broken"), nullptr);
}

// Two kinds of deep nesting are tested: 200 KB of bare '[' and 100000 nested objects inside
// bone_data. Each must be refused with a logged line naming the file and must register no
// armatures.
TEST_F(SkeletonFileTest, DeepNestingIsRefusedWithALineNamingTheFileWhateverTheStack) {
    const std::string brackets(200 * 1024, '[');
    std::string objects = "{\"armature_data\": [{\"name\": \"deep\", \"bone_data\": ";
    for (int i = 0; i < 100000; ++i) objects += "{\"a\": ";
    const struct {
        const char* file;
        const std::string& text;
    } cases[] = {{"brackets.ExportJson", brackets}, {"objects.ExportJson", objects}};
    // The main thread's own stack, then one of 128 KB: the depth no longer matters.
    for (size_t stack : {size_t(0), size_t(128 * 1024)}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.file) + (stack ? " on a small stack" : " on the main thread"));
            // A path is read only once until its registration is removed, so removing it here lets
            // the second stack size actually parse the file again.
            registry()->removeArmatureFileInfo(c.file);
            // Stdout is captured so the refusal message can be searched for afterwards.
            testing::internal::CaptureStdout();
            if (stack) {
                EXPECT_TRUE(vexa::testkit::runOnStack(stack, [&] { load(c.file, c.text); }));
            } else {
                load(c.file, c.text);
            }
            const std::string out = testing::internal::GetCapturedStdout();
            EXPECT_EQ(registry()->getRelativeData(c.file)->armatures.size(), 0u);
            EXPECT_NE(out.find(std::string("Vexa: skeleton file \"") + c.file + "\": not read: JSON nested deeper than "),
                      std::string::npos)
                << out;
        }
    }
    EXPECT_EQ(armature("deep"), nullptr);
}

// Values of the wrong type fall back to defaults. A string content_scale and bone "x" give
// defaults, and a fractional "z" gives zOrder 0. An object where the "display_data" array belongs
// yields no displays, and the bone entries 17 and null produce no bone. An object "animation_data"
// registers no animation.
TEST_F(SkeletonFileTest, ValuesOfTheWrongTypeGiveTheirDefaults) {
    load("types.ExportJson",
         "{\"content_scale\": \"big\", \"armature_data\": [{\"name\": 7, \"version\": \"1.1\"},"
         "{\"name\": \"types\", \"version\": 1.1, \"bone_data\": [{\"name\": \"b\", \"x\": \"ten\", \"z\": 1.5,"
         " \"color\": [1, 2], \"display_data\": {\"displayType\": 0}}, 17, null,"
         " {\"name\": \"c\", \"display_data\": [{\"displayType\": \"2\", \"skin_data\": {\"x\": 5}}, 3]}]}],"
         "\"animation_data\": {\"name\": \"types\"}, \"texture_data\": [{\"contour_data\": [{\"vertex\": 5}]}],"
         "\"config_file_path\": [4]}");
    VXBoneData* b = bone("types", "b");
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(b->x, 0.0f);
    EXPECT_EQ(b->zOrder, 0);
    EXPECT_EQ(b->displayDataList.count(), 0u);
    // An array under "color" still marks the colour as used but leaves alpha at 255.
    EXPECT_TRUE(b->useColor);  // "color" is there, but holds no colour object
    EXPECT_EQ(b->a, 255);
    VXBoneData* c = bone("types", "c");
    ASSERT_NE(c, nullptr);
    // Bone "c" gets two displays: the numeric entry 3 still adds one. The first display's string
    // "displayType" falls back to a sprite, and its object "skin_data" leaves the skin x at 0.
    ASSERT_EQ(c->displayDataList.count(), 2u);
    EXPECT_EQ(displayAt(c, 0)->displayType, VX_DISPLAY_SPRITE);
    EXPECT_FLOAT_EQ(static_cast<VXSpriteDisplayData*>(displayAt(c, 0))->skinData.x, 0.0f);
    EXPECT_EQ(animation("types"), nullptr);
}

}  // namespace
