// Frame animations and the animation cache: totals and durations, deep copies, the cache's life.
#include "SpriteTestSupport.h"

using namespace spritetest;

namespace {

class AnimationTest : public SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        texture = solidTexture(32, 8);
    }
    VXSpriteFrame* frame(float x) {
        return VXSpriteFrame::createWithTexture(texture, VXRect(x, 0, 8, 8), false, VXPointZero, VXSize(8, 8));
    }
    VXAnimationFrame* animationFrame(float x, float delayUnits) {
        VXAnimationFrame* f = new VXAnimationFrame();
        f->setSpriteFrame(frame(x));
        f->setDelayUnits(delayUnits);
        f->autorelease();
        return f;
    }
    VXTexture2D* texture = nullptr;
};

VXAnimationFrame* frameAt(VXAnimation* animation, unsigned i) {
    return static_cast<VXAnimationFrame*>(animation->getFrames()->objectAtIndex(i));
}

// Three frames added with addSpriteFrame count one delay unit each, so the total is 3 units and
// the duration is 3 × 0.1 = 0.3 seconds. The third frame shows that such frames carry no user
// info.
TEST_F(AnimationTest, AddedSpriteFramesLastOneUnitEach) {
    VXAnimation* animation = VXAnimation::create();
    EXPECT_EQ(animation->getLoops(), 1u);
    EXPECT_FLOAT_EQ(animation->getDelayPerUnit(), 0);
    EXPECT_FALSE(animation->getRestoreOriginalFrame());
    ASSERT_NE(animation->getFrames(), nullptr);
    EXPECT_EQ(animation->getFrames()->count(), 0u);
    // The frames are cut at x = 0, 8 and 16, the first three of the four 8-pixel cells of the 32 ×
    // 8 texture.
    for (int i = 0; i < 3; ++i) animation->addSpriteFrame(frame(i * 8.f));
    animation->setDelayPerUnit(0.1f);
    EXPECT_FLOAT_EQ(animation->getTotalDelayUnits(), 3);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.3f);
    EXPECT_FLOAT_EQ(frameAt(animation, 2)->getDelayUnits(), 1);
    EXPECT_EQ(frameAt(animation, 2)->getUserInfo(), nullptr);
}

// The delay units are 1 + 2 + 1 = 4, and at 0.2 seconds per unit the duration is 0.8. If the two
// loops were counted, it would be 1.6.
TEST_F(AnimationTest, TheLoopCountStaysOutOfTheDuration) {
    VXArray* frames = VXArray::create(animationFrame(0, 1), animationFrame(8, 2), animationFrame(16, 1), nullptr);
    VXAnimation* animation = VXAnimation::create(frames, 0.2f, 2);
    EXPECT_FLOAT_EQ(animation->getTotalDelayUnits(), 4);
    EXPECT_FLOAT_EQ(animation->getDuration(), 0.8f);
    EXPECT_EQ(animation->getLoops(), 2u);

    // The animation holds copies: its frames (and their sprite frames) are other objects.
    ASSERT_EQ(animation->getFrames()->count(), 3u);
    for (unsigned i = 0; i < 3; ++i) {
        VXAnimationFrame* given = static_cast<VXAnimationFrame*>(frames->objectAtIndex(i));
        // The pointers are compared, not the values, so this fails if the animation stored the
        // caller's frame itself.
        EXPECT_NE(frameAt(animation, i), given);
        EXPECT_NE(frameAt(animation, i)->getSpriteFrame(), given->getSpriteFrame());
        EXPECT_TRUE(frameAt(animation, i)->getSpriteFrame()->getRect().equals(given->getSpriteFrame()->getRect()));
    }

    // Later changes to a frame reach neither the caller's frames nor the total.
    frameAt(animation, 0)->setDelayUnits(10);
    EXPECT_FLOAT_EQ(static_cast<VXAnimationFrame*>(frames->objectAtIndex(0))->getDelayUnits(), 1);
    // The total stays 4 after a frame changes to 10 units, so the frames' own units are not summed
    // again when the total is read.
    EXPECT_FLOAT_EQ(animation->getTotalDelayUnits(), 4);

    // Initialising again adds to the total rather than resetting it.
    animation->initWithAnimationFrames(frames, 0.2f, 2);
    // The same three frames go in a second time and add another 4 units: 4 + 4 = 8.
    EXPECT_FLOAT_EQ(animation->getTotalDelayUnits(), 8);

    // A null array counts as none.
    VXAnimation* empty = VXAnimation::create(nullptr, 0.5f, 3);
    EXPECT_EQ(empty->getFrames()->count(), 0u);
    empty->addSpriteFrame(frame(0));
    // One frame of one unit at 0.5 seconds per unit lasts 0.5 seconds. This shows a null array
    // left a usable, empty frame list.
    EXPECT_FLOAT_EQ(empty->getDuration(), 0.5f);
}

TEST_F(AnimationTest, ACopiedAnimationHoldsItsOwnFrames) {
    // The source has units 1 + 3 = 4, 0.25 seconds per unit, 4 loops and restoreOriginalFrame set,
    // so each field can be checked on the copy.
    VXAnimation* source = VXAnimation::create(VXArray::create(animationFrame(0, 1), animationFrame(8, 3), nullptr), 0.25f, 4);
    source->setRestoreOriginalFrame(true);
    VXAnimation* copy = static_cast<VXAnimation*>(source->copy()->autorelease());
    EXPECT_FLOAT_EQ(copy->getTotalDelayUnits(), 4);
    EXPECT_FLOAT_EQ(copy->getDelayPerUnit(), 0.25f);
    EXPECT_EQ(copy->getLoops(), 4u);
    EXPECT_TRUE(copy->getRestoreOriginalFrame());
    // The copy was autoreleased once and nothing else holds it, so its retain count is exactly 1.
    EXPECT_EQ(copy->retainCount(), 1u);

    // The source's second frame changes from 3 to 7 units. The copy still reads 3, so the copy's
    // frames are separate objects.
    frameAt(source, 1)->setDelayUnits(7);
    EXPECT_FLOAT_EQ(frameAt(copy, 1)->getDelayUnits(), 3);
    EXPECT_NE(frameAt(copy, 0), frameAt(source, 0));
    EXPECT_NE(frameAt(copy, 0)->getSpriteFrame(), frameAt(source, 0)->getSpriteFrame());
}

TEST_F(AnimationTest, ACopiedFrameCopiesItsSpriteFrameAndUserInfo) {
    VXAnimationFrame* original = animationFrame(8, 2.5f);
    VXDictionary* info = VXDictionary::create();
    info->setObject(VXString::create("step"), "sound");
    original->setUserInfo(info);
    original->setUserInfo(info);  // the same object again changes nothing
    // The count is 2: one from create, which the pool will drop, and one from the frame. If the
    // repeated setter retained again, it would read 3.
    EXPECT_EQ(info->retainCount(), 2u);

    VXAnimationFrame* copy = static_cast<VXAnimationFrame*>(original->copy()->autorelease());
    EXPECT_FLOAT_EQ(copy->getDelayUnits(), 2.5f);
    ASSERT_NE(copy->getSpriteFrame(), nullptr);
    EXPECT_NE(copy->getSpriteFrame(), original->getSpriteFrame());
    EXPECT_TRUE(copy->getSpriteFrame()->getRect().equals(VXRect(8, 0, 8, 8)));
    EXPECT_EQ(copy->getSpriteFrame()->getTexture(), texture);
    ASSERT_NE(copy->getUserInfo(), nullptr);
    // The copy gets its own dictionary, yet the key "sound" still maps to "step".
    EXPECT_NE(copy->getUserInfo(), info);
    // dynamic_cast gives null if the stored object is not a VXString, and the next line asserts it
    // is not null.
    VXString* sound = dynamic_cast<VXString*>(copy->getUserInfo()->objectForKey(std::string("sound")));
    ASSERT_NE(sound, nullptr);
    EXPECT_STREQ(sound->getCString(), "step");

    // Without user info the copy has none.
    EXPECT_EQ(static_cast<VXAnimationFrame*>(animationFrame(0, 1)->copy()->autorelease())->getUserInfo(), nullptr);
}

// The shared cache is a single instance. Lookups by unknown, empty or null names give null, and so
// does any name after the cache is purged.
TEST_F(AnimationTest, TheCacheIsEmptyUntilFilledAndPurgedWithTheDirector) {
    VXAnimationCache* cache = VXAnimationCache::sharedAnimationCache();
    EXPECT_EQ(cache, VXAnimationCache::sharedAnimationCache());
    for (const char* name : {"walk", "", "run"}) EXPECT_EQ(cache->animationByName(name), nullptr) << name;
    EXPECT_EQ(cache->animationByName(nullptr), nullptr);

    VXAnimation* walk = VXAnimation::create();
    cache->addAnimation(walk, "walk");
    // A null animation is not stored under "none", and a null name adds nothing. Both calls must
    // not crash.
    cache->addAnimation(nullptr, "none");
    cache->addAnimation(walk, nullptr);
    EXPECT_EQ(cache->animationByName("walk"), walk);
    EXPECT_EQ(cache->animationByName("none"), nullptr);
    cache->removeAnimationByName("walk");
    // Removing under a null name does nothing. The "walk" entry was already gone after the line
    // above.
    cache->removeAnimationByName(nullptr);
    EXPECT_EQ(cache->animationByName("walk"), nullptr);

    cache->addAnimation(walk, "walk");
    VXAnimationCache::purgeSharedAnimationCache();  // as the director's purge does
    // Asking for the shared cache again after the purge gives one that no longer holds "walk".
    EXPECT_EQ(VXAnimationCache::sharedAnimationCache()->animationByName("walk"), nullptr);
}

}  // namespace
