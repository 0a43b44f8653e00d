// The animate action on a sprite in the running scene: frame order over loops, restoring the
// original frame, frames added after the action was made, and targets that are not sprites.
#include <string>

#include "ActionTestSupport.h"

using namespace actiontest;

namespace {

class AnimateTest : public ActionTest {
protected:
    void SetUp() override {
        ActionTest::SetUp();
        const std::string white(32 * 8 * 4, '\xff');
        texture = keep(new VXTexture2D());
        texture->release();
        ASSERT_TRUE(texture->initWithData(white.data(), kVXTexture2DPixelFormat_RGBA8888, 32, 8, VXSize(32, 8)));
        for (int i = 0; i < 4; ++i) {
            pictures[i] = keep(VXSpriteFrame::createWithTexture(texture, VXRect(i * 8.f, 0, 8, 8), false, VXPointZero,
                                                              VXSize(8, 8)));
        }
        sprite = VXSprite::createWithSpriteFrame(pictures[kOriginal]);
        scene->addChild(sprite);
    }

    // Frames A, B, C of one unit each, a quarter second per unit.
    VXAnimation* abc(unsigned loops, bool restore) {
        VXAnimation* animation = VXAnimation::create();
        for (int i = 0; i < 3; ++i) animation->addSpriteFrame(pictures[i]);
        animation->setDelayPerUnit(0.25f);
        animation->setLoops(loops);
        animation->setRestoreOriginalFrame(restore);
        return animation;
    }

    // The letter of the frame the sprite shows.
    char shown() {
        for (int i = 0; i < 4; ++i) {
            if (sprite->isFrameDisplayed(pictures[i])) return "ABCO"[i];
        }
        return '?';
    }

    // Played to its end and stopped by the manager (stopping clears the target).
    static bool finished(VXAction* action) { return action->isDone() && action->getTarget() == nullptr; }

    static constexpr int kOriginal = 3;
    VXTexture2D* texture = nullptr;
    VXSpriteFrame* pictures[4] = {};
    VXSprite* sprite = nullptr;
};

TEST_F(AnimateTest, FramesPlayInOrderInEveryLoop) {
    struct Case {
        const char* what;
        bool reversed;
        const char* expected;
    };
    // Sampled halfway through each frame: the first update comes at 0 (its delta is dropped),
    // the next at an eighth of a second, then every quarter second to the end.
    const Case cases[] = {{"forward", false, "AABCABCC"}, {"reversed", true, "CCBACBAA"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sprite->setDisplayFrame(pictures[kOriginal]);
        VXAnimate* animate = VXAnimate::create(abc(2, false));
        ASSERT_NE(animate, nullptr);
        EXPECT_FLOAT_EQ(animate->getDuration(), 1.5f);
        VXAction* action = keep(c.reversed ? animate->reverse() : animate);
        sprite->runAction(action);
        std::string seen;
        frame(0.125);
        seen += shown();
        frame(0.125);
        seen += shown();
        for (int i = 0; i < 6; ++i) {
            frame(0.25);
            seen += shown();
        }
        EXPECT_EQ(seen, c.expected);
        EXPECT_TRUE(finished(action));
    }
}

TEST_F(AnimateTest, TheOriginalFrameComesBackOnStopButNotOnRemoval) {
    // Played to the end: the manager stops it, which restores.
    VXAction* played = keep(sprite->runAction(VXAnimate::create(abc(1, true))));
    frame(0.125);
    EXPECT_EQ(shown(), 'A');
    frames(3, 0.25);
    EXPECT_TRUE(finished(played));
    EXPECT_EQ(shown(), 'O');

    // Removed midway (by action or all at once): no stop, so the frame stays.
    for (bool all : {false, true}) {
        VXAction* action = sprite->runAction(VXAnimate::create(abc(1, true)));
        frame(0.125);
        frame(0.25);
        EXPECT_EQ(shown(), 'B');
        if (all) {
            sprite->stopAllActions();
        } else {
            sprite->stopAction(action);
        }
        frame(0.25);
        EXPECT_EQ(shown(), 'B') << (all ? "stopAllActions" : "stopAction");
        sprite->setDisplayFrame(pictures[kOriginal]);
    }

    // Without the flag the last frame stays.
    sprite->runAction(VXAnimate::create(abc(1, false)));
    frames(5, 0.25);
    EXPECT_EQ(shown(), 'C');
}

TEST_F(AnimateTest, FramesAddedAfterTheActionWasMadeAreNeverShown) {
    VXAnimation* animation = VXAnimation::create();
    animation->addSpriteFrame(pictures[0]);
    animation->addSpriteFrame(pictures[1]);
    animation->setDelayPerUnit(0.25f);
    VXAnimate* animate = keep(VXAnimate::create(animation));
    animation->addSpriteFrame(pictures[2]);  // past the action's table of split times
    sprite->runAction(animate);
    std::string seen;
    frame(0.125);
    seen += shown();
    for (int i = 0; i < 3; ++i) {
        frame(0.25);
        seen += shown();
    }
    EXPECT_EQ(seen, "ABBB");
    EXPECT_TRUE(finished(animate));
}

TEST_F(AnimateTest, ATargetThatIsNoSpriteIsLeftAlone) {
    TrackedNode* node = addNode();
    VXAnimate* animate = keep(VXAnimate::create(abc(2, true)));
    node->runAction(animate);
    frames(8, 0.25);
    EXPECT_TRUE(finished(animate));
    EXPECT_EQ(shown(), 'O');
}

}  // namespace
