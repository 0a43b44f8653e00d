// The armature records: defaults, copying and the tween difference, containers by name.
#include <gtest/gtest.h>

#include <cmath>

#include "VexaExtensions.h"

using namespace vexa;
using namespace vexa::extension;

namespace {

// kPi is held as a float so that the radian comparisons below work in float precision.
const float kPi = static_cast<float>(M_PI);

TEST(ArmatureDataModel, NewRecordsHoldTheirDefaults) {
    VXFrameData* frame = new VXFrameData();
    EXPECT_EQ(frame->duration, 1);
    EXPECT_TRUE(frame->isTween);
    EXPECT_EQ(frame->displayIndex, 0);
    EXPECT_EQ(frame->tweenEasing, TWEEN_LINEAR);
    EXPECT_EQ(frame->easingParamCount, 0);
    EXPECT_EQ(frame->easingParams, nullptr);
    EXPECT_EQ(frame->blendFunc.src, 1u);
    EXPECT_EQ(frame->blendFunc.dst, 771u);
    EXPECT_EQ(frame->scaleX, 1.0f);
    EXPECT_EQ(frame->a, 255);
    EXPECT_FALSE(frame->useColor);
    frame->release();

    VXMovementData* movement = new VXMovementData();
    EXPECT_TRUE(movement->loop);
    EXPECT_EQ(movement->scale, 1.0f);
    movement->release();

    VXTextureData* texture = new VXTextureData();
    EXPECT_EQ(texture->pivotX, 0.5f);
    EXPECT_EQ(texture->pivotY, 0.5f);
    texture->release();

    VXArmatureData* armature = VXArmatureData::create();
    ASSERT_NE(armature, nullptr);
    // Records made with create() also start from their defaults, here a dataVersion of 0.1.
    EXPECT_FLOAT_EQ(armature->dataVersion, 0.1f);

    VXDisplayData* display = new VXDisplayData();
    // The base display record has no kind and reports VX_DISPLAY_MAX. Each subclass sets its own
    // type when it is constructed.
    EXPECT_EQ(display->displayType, VX_DISPLAY_MAX);
    display->release();
    VXSpriteDisplayData sprite;
    VXArmatureDisplayData nested;
    VXParticleDisplayData particles;
    EXPECT_EQ(sprite.displayType, VX_DISPLAY_SPRITE);
    EXPECT_EQ(nested.displayType, VX_DISPLAY_ARMATURE);
    EXPECT_EQ(particles.displayType, VX_DISPLAY_PARTICLE);
}

// The raw difference is -3 - 3 = -6. With the limit, a difference beyond π is wrapped by a whole
// turn, giving -6 + 2π ≈ 0.283. Without the limit, -6 stays as it is.
TEST(ArmatureDataModel, SubtractTakesSkewsTheShorterWayOnlyWhenLimited) {
    VXBaseData from, to, between;
    from.skewX = 3.0f;
    to.skewX = -3.0f;
    between.subtract(&from, &to, true);
    EXPECT_NEAR(between.skewX, -6.0f + 2 * kPi, 1e-5f);
    between.subtract(&from, &to, false);
    EXPECT_FLOAT_EQ(between.skewX, -6.0f);

    from.skewX = 0;
    from.skewY = -3.0f;
    to.skewY = 3.0f;  // +6 goes round the other way
    between.subtract(&from, &to, true);
    // Here the difference is 3 - (-3) = 6, which is above π, so one turn is subtracted: 6 - 2π ≈
    // -0.283.
    EXPECT_NEAR(between.skewY, 6.0f - 2 * kPi, 1e-5f);
}

TEST(ArmatureDataModel, SubtractAddsWholeTurnsOfTheTarget) {
    VXBaseData from, to, between;
    from.x = 1;
    to.x = 4;
    to.scaleY = 3;
    to.tweenRotate = 1;
    to.zOrder = 9;
    between.zOrder = 2;
    // The differences are x 4 - 1 = 3 and scaleY 3 - 1 = 2, since scaleY starts at 1. A
    // tweenRotate of 1 adds one full turn, +2π to skewX and -2π to skewY.
    between.subtract(&from, &to, true);
    EXPECT_FLOAT_EQ(between.x, 3.0f);
    EXPECT_FLOAT_EQ(between.scaleY, 2.0f);
    EXPECT_NEAR(between.skewX, 2 * kPi, 1e-5f);
    EXPECT_NEAR(between.skewY, -2 * kPi, 1e-5f);
    EXPECT_EQ(between.zOrder, 2);  // z-order and tween rotation are not differences
    EXPECT_EQ(between.tweenRotate, 0.0f);
}

// When none of the three records uses colour, useColor stays false and the channels stay 0, as in
// 255 - 255 = 0.
TEST(ArmatureDataModel, SubtractCarriesColourWhenAnyOfTheThreeUsesIt) {
    VXBaseData from, to, between;
    between.subtract(&from, &to, false);
    EXPECT_FALSE(between.useColor);
    EXPECT_EQ(between.a, 0);
    EXPECT_EQ(between.r, 0);

    from.useColor = true;
    from.a = 200;
    from.g = 55;
    to.a = 100;
    between.subtract(&from, &to, false);
    EXPECT_TRUE(between.useColor);
    // The channel differences are to minus from: a is 100 - 200 = -100, g is 255 - 55 = 200, and r
    // is 255 - 255 = 0.
    EXPECT_EQ(between.a, -100);
    EXPECT_EQ(between.g, 200);
    EXPECT_EQ(between.r, 0);

    from.useColor = false;  // the record's own flag alone is enough
    between.subtract(&from, &to, false);
    EXPECT_TRUE(between.useColor);
    EXPECT_EQ(between.a, -100);
}

TEST(ArmatureDataModel, ColourAccessorsUseTheLowByteAndLeaveTheFlag) {
    VXBaseData data;
    data.a = 300;
    data.r = -1;
    vxColor4B c = data.getColor();
    // Only the low byte is kept: 300 - 256 = 44, and -1 becomes 255.
    EXPECT_EQ(c.a, 44);
    EXPECT_EQ(c.r, 255);
    data.setColor(vxc4(1, 2, 3, 4));
    EXPECT_EQ(data.r, 1);
    EXPECT_EQ(data.g, 2);
    EXPECT_EQ(data.b, 3);
    EXPECT_EQ(data.a, 4);
    // setColor writes the four channels but leaves useColor at false.
    EXPECT_FALSE(data.useColor);
}

TEST(ArmatureDataModel, FrameCopyTakesEasingButNotEventsAndFollowsTheParameterCount) {
    VXFrameData source;
    source.x = 5;
    source.duration = 7;
    source.displayIndex = 2;
    source.tweenEasing = TWEEN_CUSTOM;
    source.easingParamCount = 2;
    source.easingParams = new float[2]{0.25f, 0.75f};
    source.blendFunc = {770, 1};
    source.isTween = false;
    source.frameIndex = 11;
    source.event = "hit";
    source.sound = "boom";

    VXFrameData copy;
    copy.copy(&source);
    EXPECT_EQ(copy.x, 5.0f);
    EXPECT_EQ(copy.duration, 7);
    EXPECT_EQ(copy.displayIndex, 2);
    EXPECT_EQ(copy.tweenEasing, TWEEN_CUSTOM);
    ASSERT_NE(copy.easingParams, nullptr);
    // The easing parameters are copied into a new array of easingParamCount entries rather than
    // sharing the source pointer.
    EXPECT_NE(copy.easingParams, source.easingParams);
    EXPECT_EQ(copy.easingParams[1], 0.75f);
    EXPECT_EQ(copy.blendFunc.src, 770u);
    EXPECT_FALSE(copy.isTween);
    // frameIndex, event and sound are not copied, so the copy keeps its defaults instead of 11,
    // "hit" and "boom".
    EXPECT_EQ(copy.frameIndex, 0);
    EXPECT_EQ(copy.event, "");
    EXPECT_EQ(copy.sound, "");

    // Parameters the count does not announce are not copied, and the old ones are freed.
    VXFrameData uncounted;
    uncounted.easingParams = new float[1]{9.0f};
    copy.copy(&uncounted);
    EXPECT_EQ(copy.easingParams, nullptr);
    EXPECT_EQ(copy.easingParamCount, 0);

    // From a plain record only the transform and colour come over.
    VXBaseData plain;
    plain.y = 3;
    plain.useColor = true;
    copy.duration = 4;
    copy.copy(&plain);
    EXPECT_EQ(copy.y, 3.0f);
    EXPECT_TRUE(copy.useColor);
    // A plain VXBaseData has no duration, so the copy's 4 is left untouched.
    EXPECT_EQ(copy.duration, 4);
}

TEST(ArmatureDataModel, SpriteDisplayCopyTakesTheSkin) {
    VXSpriteDisplayData source;
    source.displayName = "arm.png";
    source.skinData.x = 12;
    VXSpriteDisplayData copy;
    copy.copy(&source);
    EXPECT_EQ(copy.displayName, "arm.png");
    EXPECT_EQ(copy.skinData.x, 12.0f);

    VXArmatureDisplayData nested;
    nested.displayName = "horse";
    copy.copy(&nested);
    // Copying from an armature display takes its type, but the sprite's own skinData (x 12) stays
    // as it was.
    EXPECT_EQ(copy.displayType, VX_DISPLAY_ARMATURE);
    EXPECT_EQ(copy.skinData.x, 12.0f);
}

TEST(ArmatureDataModel, ContainersKeepRecordsByName) {
    VXAnimationData* animation = new VXAnimationData();
    VXMovementData* first = new VXMovementData();
    first->name = "run";
    VXMovementData* second = new VXMovementData();
    second->name = "run";
    animation->addMovement(first);
    animation->addMovement(second);
    first->release();
    second->release();
    // A second movement with the same name replaces the first in the lookup, so the count is 1 and
    // "run" finds second. movementNames still appends on every add and lists "run" twice.
    EXPECT_EQ(animation->getMovementCount(), 1);
    EXPECT_EQ(animation->getMovement("run"), second);
    EXPECT_EQ(animation->getMovement("jump"), nullptr);
    EXPECT_EQ(animation->movementNames, (std::vector<std::string>{"run", "run"}));
    animation->release();

    VXMovementBoneData* track = new VXMovementBoneData();
    track->init();
    VXFrameData* frame = new VXFrameData();
    track->addFrameData(frame);
    frame->release();
    EXPECT_EQ(track->getFrameData(0), frame);
    EXPECT_EQ(track->getFrameData(1), nullptr);
    // Indices past either end of the frame list give nullptr rather than a frame.
    EXPECT_EQ(track->getFrameData(-1), nullptr);
    track->release();

    VXContourData* contour = new VXContourData();
    contour->init();
    VXPoint p(1, 2);
    contour->addVertex(&p);
    ASSERT_EQ(contour->vertexList.count(), 1u);
    VXContourVertex2* v = static_cast<VXContourVertex2*>(contour->vertexList.objectAtIndex(0));
    EXPECT_EQ(v->x, 1.0f);
    EXPECT_EQ(v->y, 2.0f);
    // addVertex builds a new vertex from the point, and the vertex list holds its only reference.
    EXPECT_EQ(v->retainCount(), 1u);
    contour->release();
}

}  // namespace
