// Interpolation curves and the property modifiers, and faders driven frame by frame by the
// director under a stepped clock.
#include <AL/al.h>

#include "AudioTestSupport.h"
#include "VXManualClock.h"
#include "VXTestGL.h"
#include "vexa.h"

using namespace audiotest;

namespace {

// Expected values follow the curves' formulas: linear is start plus t times the span, so 2 +
// (-0.5)(4 - 2) = 1 shows t is not clamped below 0, while t = 1.5 gives the end; smoothstep at
// 0.25 is 3(0.0625) - 2(0.015625) = 0.15625.
TEST(FloatInterpolator, CurvesMatchTheirFormulas) {
    struct Case {
        int type;
        float start;
        float end;
        float t;
        float expected;
    };
    const Case cases[] = {
        {InterpolationLinear, 0.0f, 1.0f, 0.25f, 0.25f},
        {InterpolationLinear, 0.0f, 1.0f, 1.0f, 1.0f},
        {InterpolationLinear, 0.0f, 1.0f, 1.5f, 1.0f},
        {InterpolationLinear, 2.0f, 4.0f, -0.5f, 1.0f},  // not clamped below 0
        {InterpolationSmoothStep, 0.0f, 1.0f, 0.5f, 0.5f},
        {InterpolationSmoothStep, 0.0f, 1.0f, 0.25f, 0.15625f},
        {InterpolationExponential, 0.0f, 1.0f, 0.0f, 0.0f},
        {InterpolationExponential, 0.0f, 1.0f, 0.5f, 0.03125f - 0.001f},
        {InterpolationExponential, 1.0f, 0.0f, 0.5f, 0.03125f},
        {InterpolationExponential, 1.0f, 0.0f, 0.0f, 1.0f},
        {7, 0.3f, 0.9f, 0.5f, 0.0f},
        {7, 0.3f, 0.9f, 1.0f, 0.9f},
    };
    for (const Case& c : cases) {
        VSFloatInterpolator* curve = new VSFloatInterpolator(c.type, c.start, c.end);
        EXPECT_NEAR(curve->interpolate(c.t), c.expected, 1e-6f) << c.type << " at " << c.t;
        curve->release();
    }
    // A NaN t is expected to give the end value, as a t past 1 does.
    VSFloatInterpolator curve(InterpolationLinear, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(curve.interpolate(std::nanf("")), 1.0f);
}

class FaderTest : public GLTest {
protected:
    // Buffer 0 is 88200 bytes of 16-bit mono at 44100 Hz, so 44100 samples or one second of
    // silence. The pool pushed last is popped first in TearDown, before the engine is released.
    void SetUp() override {
        GLTest::SetUp();
        engine = new VSSoundEngine();
        ASSERT_TRUE(engine->functioning());
        const std::vector<char> pcm = silence(88200);
        ASSERT_TRUE(engine->loadBufferFromData(0, pcm.data(), AL_FORMAT_MONO16, 88200, 44100));
        vexa::VXPoolManager::sharedPoolManager()->push();
    }
    void TearDown() override {
        vexa::VXPoolManager::sharedPoolManager()->pop();
        engine->release();
        GLTest::TearDown();
    }

    VSSoundEngine* engine = nullptr;
};

// Moves a modifier by the time the director's frames give it, as an owner would.
class Driver : public vexa::VXObject {
public:
    Driver(VSPropertyModifier* modifier, float duration) : m_modifier(modifier), m_duration(duration) {}
    // Elapsed time over duration passes 1 once the duration is over; the modifiers are expected to
    // hold the end value there, as the pitch bender test checks at 3.0.
    void update(float dt) override {
        m_elapsed += dt;
        m_modifier->modify(m_elapsed / m_duration);
    }

private:
    VSPropertyModifier* m_modifier;
    float m_duration;
    float m_elapsed = 0.0f;
};

// The first mainLoop runs before the driver is scheduled, so its frame is not counted. Fifteen
// frames making 0.25 s means each frame is a sixtieth of a second: 0.25 / 0.5 gives t = 0.5, so
// the gain is 1 + 0.5(0 - 1) = 0.5; after thirty frames t = 1, the gain is 0, and the stop flag
// stops the source.
TEST_F(FaderTest, AGainFaderReachesItsTargetOverSteppedFramesAndStopsTheSound) {
    VSSoundSource* source = engine->soundSourceForSound(0, 0);
    ASSERT_NE(source, nullptr);
    source->setLooping(true);
    ASSERT_TRUE(source->play());
    VSSoundSourceFader* fader = new VSSoundSourceFader(source, InterpolationLinear, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(fader->endValue(), 0.0f);
    fader->setStopTargetWhenComplete(true);

    vexa::testkit::ManualClock clock;
    vexa::VXDirector* director = vexa::VXDirector::sharedDirector();
    director->runWithScene(vexa::VXScene::create());
    clock.advanceFrame();
    director->mainLoop();  // the first frame starts the clock
    Driver* driver = new Driver(fader, 0.5f);
    director->getScheduler()->scheduleUpdateForTarget(driver, 0, false);
    for (int frame = 1; frame <= 15; ++frame) {
        clock.advanceFrame();
        director->mainLoop();
    }
    EXPECT_NEAR(source->gain(), 0.5f, 1e-4f) << "half way after 0.25 s";
    EXPECT_TRUE(source->isPlaying());
    for (int frame = 16; frame <= 30; ++frame) {
        clock.advanceFrame();
        director->mainLoop();
    }
    EXPECT_FLOAT_EQ(source->gain(), 0.0f);
    EXPECT_FALSE(source->isPlaying()) << "stopped at the end";

    // The driver leaves the scheduler before its release, so no later frame updates it; the last
    // mainLoop lets the director act on end().
    director->getScheduler()->unscheduleAllForTarget(driver);
    director->end();
    director->mainLoop();
    driver->release();
    fader->release();
}

// Panner: -1 + 0.75(2) = 0.5. Bender: smoothstep at 0.5 is 0.5, so 1 + 0.5 = 1.5, and t = 3 holds
// at 2. Master: 1 + 0.5(0.2 - 1) = 0.6.
TEST_F(FaderTest, EachModifierMovesItsOwnProperty) {
    VSSoundSource* source = engine->soundSourceForSound(0, 0);
    source->setLooping(true);
    source->play();

    VSSoundSourcePanner* panner = new VSSoundSourcePanner(source, InterpolationLinear, -1.0f, 1.0f);
    panner->modify(0.75f);
    EXPECT_FLOAT_EQ(source->pan(), 0.5f);
    VSSoundSourcePitchBender* bender = new VSSoundSourcePitchBender(source, InterpolationSmoothStep, 1.0f, 2.0f);
    bender->modify(0.5f);
    EXPECT_FLOAT_EQ(source->pitch(), 1.5f);
    bender->modify(3.0f);
    EXPECT_FLOAT_EQ(source->pitch(), 2.0f);
    EXPECT_TRUE(source->isPlaying()) << "without the flag the target keeps playing";

    VSSoundEngineFader* master = new VSSoundEngineFader(engine, InterpolationLinear, 1.0f, 0.2f);
    master->modify(0.5f);
    EXPECT_FLOAT_EQ(engine->masterGain(), 0.6f);
    master->setEndValue(0.0f);
    master->setStopTargetWhenComplete(true);
    master->modify(1.0f);
    EXPECT_FLOAT_EQ(engine->masterGain(), 0.0f);
    // Stopping the engine's master fader at its end stops this source, which plays on the engine.
    EXPECT_FALSE(source->isPlaying());

    // Changing the curve or its ends later.
    master->setInterpolationType(InterpolationExponential);
    EXPECT_EQ(master->interpolationType(), InterpolationExponential);
    master->setStartValue(0.0f);
    master->setEndValue(1.0f);
    master->modify(0.5f);
    EXPECT_NEAR(engine->masterGain(), 0.03125f - 0.001f, 1e-6f);

    // The plain modifier writes no property and stops nothing even with the flag, so the source
    // keeps the retains counted below: the pool and the panner, bender and base, but not the
    // engine's fader.
    VSPropertyModifier* base = new VSPropertyModifier(source, InterpolationLinear, 0.0f, 1.0f);
    base->setStopTargetWhenComplete(true);
    base->modify(1.0f);  // nothing to write, nothing to stop
    EXPECT_EQ(source->retainCount(), 4u) << "the pool's reference, and one per modifier of the source";

    base->release();
    master->release();
    bender->release();
    panner->release();
}

TEST_F(FaderTest, AMusicFaderFadesTheChannelAndPausesIt) {
    TempDirs dirs;
    ASSERT_TRUE(writeSound(dirs.bundle() + "theme.wav", kWav16, 1, 8000, 16000));
    VSLongAudioSource* channel = new VSLongAudioSource();
    channel->load(dirs.bundle() + "theme.wav");
    channel->setNumberOfLoops(-1);
    channel->play();
    VSLongAudioSourceFader* fader = new VSLongAudioSourceFader(channel, InterpolationLinear, 1.0f, 0.0f);
    fader->setStopTargetWhenComplete(true);
    // Frame 30 gives t = 0.5 and volume 0.5 on the channel and its player alike; frame 60 gives t
    // = 1, where the flag pauses the channel rather than leaving it playing.
    for (int frame = 0; frame <= 60; ++frame) {
        fader->modify(frame / 60.0f);
        if (frame == 30) {
            EXPECT_FLOAT_EQ(channel->volume(), 0.5f);
            EXPECT_FLOAT_EQ(channel->audioSourcePlayer()->volume(), 0.5f);
        }
    }
    EXPECT_FLOAT_EQ(channel->volume(), 0.0f);
    EXPECT_TRUE(channel->paused());
    EXPECT_FALSE(channel->isPlaying());
    fader->release();
    channel->release();
}

}  // namespace
