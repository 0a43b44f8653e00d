// Emission, birth, simulation, position types and life cycle of an emitter, with scripted draws.
#include <gtest/gtest.h>

#include <cmath>

#include "ParticleTestSupport.h"
#include "VXScheduler.h"

using namespace vexa;
using namespace particletest;

namespace {

// Tolerance for values built by division and by sine and cosine.
const float kEps = 1e-4f;

// Each delta is a change per second, found by dividing by the particle's life; these are the
// values a zero life could make infinite or undefined.
void expectFinite(const sVXParticle& p) {
    const float values[] = {p.deltaColor.r, p.deltaColor.g, p.deltaColor.b, p.deltaColor.a,
                            p.deltaSize,    p.deltaRotation, p.deltaRadius};
    for (float v : values) EXPECT_TRUE(std::isfinite(v)) << v;
}

}  // namespace

TEST_F(ParticleTest, DrawsScaleTheGeneratorToMinusOneToOne) {
    const struct {
        int value;
        float r;
    } cases[] = {{0, -1.0f}, {1 << 30, 0.0f}, {1 << 29, -0.5f}, {2147483647, 1.0f}};
    // The cases show a linear map from [0, 2147483647] onto [-1, 1], with 2^30 at 0 and 2^29 at
    // -0.5.
    for (const auto& c : cases) {
        // Each case starts from an empty script so the call reads the single value pushed for it.
        Script::reset();
        Script::current().values.push_back(c.value);
        EXPECT_EQ(VXParticleSystem::randomMinus1To1(), c.r) << c.value;
    }
}

TEST_F(ParticleTest, DefaultsAfterInitialisation) {
    RecordingSystem* s = RecordingSystem::make(5);
    EXPECT_EQ(s->getTotalParticles(), 5u);
    EXPECT_EQ(s->getParticleCount(), 0u);
    EXPECT_TRUE(s->isActive());
    // 1 and 771 are GL_ONE and GL_ONE_MINUS_SRC_ALPHA, the pair used before any texture.
    EXPECT_EQ(s->getBlendFunc().src, 1u);
    EXPECT_EQ(s->getBlendFunc().dst, 771u);
    EXPECT_EQ(s->getEmitterMode(), kVXParticleModeGravity);
    EXPECT_EQ(s->getPositionType(), kVXPositionTypeFree);
    EXPECT_FALSE(s->isAutoRemoveOnFinish());
    EXPECT_EQ(s->getDuration(), 0.0f);

    // Scheduled every frame with priority 1, paused until the node runs.
    s->setEmissionRate(10);
    s->setDuration(kVXParticleDurationInfinity);
    s->setLife(1);
    VXScheduler* scheduler = VXDirector::sharedDirector()->getScheduler();
    // Before onEnter the system does not emit on a scheduler step.
    scheduler->update(0.25f);
    EXPECT_EQ(s->getParticleCount(), 0u);
    s->onEnter();
    scheduler->update(0.25f);
    // At 10 per second, 0.25 seconds is 2.5 births' worth, of which two whole particles are born.
    EXPECT_EQ(s->getParticleCount(), 2u);
    // Balances onEnter so the system leaves the scheduler before the next test.
    s->onExit();
}

TEST_F(ParticleTest, EmissionCounterCarriesTheRemainder) {
    RecordingSystem* s = RecordingSystem::make(100);
    s->setEmissionRate(10);
    s->setDuration(kVXParticleDurationInfinity);
    s->setLife(10);

    s->update(0.25f);
    EXPECT_EQ(s->getParticleCount(), 2u);
    // Two births use 0.2 of the 0.25 seconds; the 0.05 left over is carried into the next update.
    EXPECT_NEAR(s->emitCounter(), 0.05f, kEps);
    s->update(0.06f);  // 0.11 > 0.1
    EXPECT_EQ(s->getParticleCount(), 3u);

    // A full system stops counting: nothing is saved up for later.
    RecordingSystem* full = RecordingSystem::make(2);
    full->setEmissionRate(10);
    full->setDuration(kVXParticleDurationInfinity);
    full->setLife(10);
    full->update(1.0f);
    EXPECT_EQ(full->getParticleCount(), 2u);
    const float counter = full->emitCounter();
    full->update(1.0f);
    // While the system is full the counter does not grow, so no burst of births follows when
    // particles die.
    EXPECT_EQ(full->emitCounter(), counter);
    EXPECT_FALSE(full->addParticle());
}

TEST_F(ParticleTest, FiniteDurationStopsAtTheFirstUpdatePastIt) {
    RecordingSystem* s = RecordingSystem::make(100);
    s->setEmissionRate(1);
    s->setLife(100);
    s->setDuration(2);
    for (int i = 0; i < 4; ++i) s->update(0.5f);  // elapsed 2: not yet past
    EXPECT_TRUE(s->isActive());
    s->update(0.7f);
    EXPECT_FALSE(s->isActive());
    // The stopping update leaves elapsed at the duration, not at 2.7, and clears the emission
    // counter.
    EXPECT_EQ(s->elapsed(), 2.0f);
    EXPECT_EQ(s->emitCounter(), 0.0f);
    const unsigned int count = s->getParticleCount();
    s->update(5);
    // With life 100 nothing dies, and an inactive system births nothing, so the count stays put.
    EXPECT_EQ(s->getParticleCount(), count);

    // Restarting makes it emit again and kills what lives at the next update.
    s->resetSystem();
    EXPECT_TRUE(s->isActive());
    EXPECT_EQ(s->elapsed(), 0.0f);
    s->setEmissionRate(0);
    // With emission at zero the update only kills, so the count of zero shows that resetSystem
    // ended every old particle.
    s->update(0.01f);
    EXPECT_EQ(s->getParticleCount(), 0u);
}

TEST_F(ParticleTest, BirthDrawsInTheFixedOrder) {
    // Every mean is 10 × its draw's position and every variance 1, so each property shows
    // which draw it took.
    RecordingSystem* s = RecordingSystem::make(1);
    s->setLife(10);
    s->setLifeVar(1);
    s->setSourcePosition(VXPoint(20, 30));
    s->setPosVar(VXPoint(1, 1));
    s->setStartColor(vxc4f(0.5f, 0.5f, 0.5f, 0.5f));
    s->setStartColorVar(vxc4f(0.1f, 0.1f, 0.1f, 0.1f));
    s->setEndColor(vxc4f(0.5f, 0.5f, 0.5f, 0.5f));
    s->setEndColorVar(vxc4f(0.1f, 0.1f, 0.1f, 0.1f));
    s->setStartSize(60);
    s->setStartSizeVar(1);
    s->setEndSize(70);
    s->setEndSizeVar(1);
    s->setStartSpin(80);
    s->setStartSpinVar(1);
    s->setEndSpin(90);
    s->setEndSpinVar(1);
    s->setAngle(90);
    s->setAngleVar(90);
    s->setSpeed(100);
    s->setSpeedVar(1);
    s->setRadialAccel(110);
    s->setRadialAccelVar(1);
    s->setTangentialAccel(120);
    s->setTangentialAccelVar(1);

    //          life  x     y     sr    sg   sb    sa    er   eg   eb   ea    size  end   spin0 spin1 angle speed rad tan
    Script::push({1.0f, 0.5f, -0.5f, 0.1f, 0.2f, 0.3f, 0.4f, -.1f, -.2f, -.3f, -.4f, 0.5f, -0.5f, 0.25f, -.25f, -1.0f, 0.5f, 1.0f, -1.0f});
    ASSERT_TRUE(s->addParticle());
    EXPECT_EQ(Script::current().calls, 19);
    const sVXParticle& p = *s->particle(0);
    EXPECT_FLOAT_EQ(p.timeToLive, 11);
    EXPECT_FLOAT_EQ(p.pos.x, 20.5f);
    EXPECT_FLOAT_EQ(p.pos.y, 29.5f);
    EXPECT_NEAR(p.color.r, 0.51f, kEps);
    EXPECT_NEAR(p.color.g, 0.52f, kEps);
    EXPECT_NEAR(p.color.b, 0.53f, kEps);
    EXPECT_NEAR(p.color.a, 0.54f, kEps);
    // Deltas spread the start-to-end change over the 11 seconds of life.
    EXPECT_NEAR(p.deltaColor.r, (0.49f - 0.51f) / 11, kEps);
    EXPECT_NEAR(p.deltaColor.a, (0.46f - 0.54f) / 11, kEps);
    EXPECT_FLOAT_EQ(p.size, 60.5f);
    EXPECT_FLOAT_EQ(p.deltaSize, (69.5f - 60.5f) / 11);
    EXPECT_FLOAT_EQ(p.rotation, 80.25f);
    EXPECT_FLOAT_EQ(p.deltaRotation, (89.75f - 80.25f) / 11);
    // Angle 90 - 90 = 0 degrees: straight right at speed 100.5.
    EXPECT_NEAR(p.dir.x, 100.5f, kEps);
    EXPECT_NEAR(p.dir.y, 0, kEps);
    EXPECT_FLOAT_EQ(p.radialAccel, 111);
    EXPECT_FLOAT_EQ(p.tangentialAccel, 119);
}

TEST_F(ParticleTest, ColoursAndSizesAreClampedAtBirth) {
    RecordingSystem* s = RecordingSystem::make(1);
    s->setLife(1);
    s->setStartColor(vxc4f(0.9f, 0.1f, 0.5f, 1));
    s->setStartColorVar(vxc4f(0.5f, 0.5f, 0, 0));
    s->setStartSize(2);
    s->setStartSizeVar(5);
    s->setEndSize(kVXParticleStartSizeEqualToEndSize);
    // Red 0.9 + 0.5 × 1 = 1.4 is clamped to 1, green 0.1 - 0.5 = -0.4 to 0, and size 2 + 5 × -1 =
    // -3 to 0.
    Script::push({0, 0, 0, 1.0f, -1.0f, 0, 0, 0, 0, 0, 0, -1.0f});
    s->addParticle();
    const sVXParticle& p = *s->particle(0);
    EXPECT_EQ(p.color.r, 1.0f);
    EXPECT_EQ(p.color.g, 0.0f);
    EXPECT_EQ(p.size, 0.0f);
}

TEST_F(ParticleTest, EndSizeMinusOneKeepsTheSizeWithOneDrawFewer) {
    RecordingSystem* s = RecordingSystem::make(1);
    s->setLife(1);
    s->setStartSize(12);
    s->setEndSize(kVXParticleStartSizeEqualToEndSize);
    s->setEndSizeVar(5);
    s->addParticle();
    // Nineteen draws less the end size draw: the end size variance is never drawn when the end
    // size is -1.
    EXPECT_EQ(Script::current().calls, 18);
    s->update(0.5f);
    EXPECT_EQ(s->particle(0)->size, 12.0f);
    EXPECT_EQ(s->particle(0)->deltaSize, 0.0f);
}

TEST_F(ParticleTest, RotationFollowsTheDirectionWhenAsked) {
    RecordingSystem* s = RecordingSystem::make(1);
    s->setLife(1);
    s->setSpeed(10);
    s->setAngle(90);
    s->setStartSpin(45);
    s->setRotationIsDir(true);
    s->addParticle();
    // The start spin of 45 is replaced by the direction's angle, negated: a direction of 90
    // degrees gives -90.
    EXPECT_NEAR(s->particle(0)->rotation, -90.0f, kEps);
}

TEST_F(ParticleTest, RadiusModeCirclesAndShrinksLinearly) {
    RecordingSystem* s = RecordingSystem::make(1);
    s->setEmitterMode(kVXParticleModeRadius);
    s->setLife(1);
    s->setAngle(0);
    s->setStartRadius(100);
    s->setEndRadius(20);
    s->setRotatePerSecond(90);
    s->setPositionType(kVXPositionTypeGrouped);
    s->addParticle();
    EXPECT_EQ(Script::current().calls, 19);  // the end radius draw is always made

    // The radius falls by (20 - 100) / 1 = -80 per second, so 100 - 40 = 60 after half a second,
    // and the angle grows by 90 degrees per second, giving 45 degrees (π/4 radians).
    s->update(0.5f);
    const sVXParticle& p = *s->particle(0);
    EXPECT_NEAR(p.radius, 60.0f, kEps);
    EXPECT_NEAR(p.angle, 3.14159265f / 4, kEps);
    // The particle sits on the circle of that radius around the emitter.
    EXPECT_NEAR(std::sqrt(p.pos.x * p.pos.x + p.pos.y * p.pos.y), 60.0f, 1e-3f);
    // The x coordinate is the negated cosine of the angle times the radius.
    EXPECT_NEAR(p.pos.x, -std::cos(3.14159265f / 4) * 60, 1e-3f);

    // An end radius of -1 keeps the start radius (and still makes its draw).
    RecordingSystem* fixed = RecordingSystem::make(1);
    fixed->setEmitterMode(kVXParticleModeRadius);
    fixed->setLife(1);
    fixed->setStartRadius(50);
    fixed->setEndRadius(kVXParticleStartRadiusEqualToEndRadius);
    // Clears the script so the call count covers only this birth.
    Script::reset();
    fixed->addParticle();
    EXPECT_EQ(Script::current().calls, 19);
    fixed->update(0.5f);
    EXPECT_EQ(fixed->particle(0)->radius, 50.0f);
}

TEST_F(ParticleTest, GravityModeAccelerations) {
    RecordingSystem* s = RecordingSystem::make(2);
    s->setLife(10);
    s->setRadialAccel(100);
    s->setTangentialAccel(50);
    s->setPositionType(kVXPositionTypeGrouped);
    // At the emitter's exact origin no radial or tangential push.
    s->addParticle();
    // One to the right of it: radial pushes right, tangential up.
    s->setSourcePosition(VXPoint(10, 0));
    // With the default speed of 0 the direction starts at zero, so all motion comes from the
    // accelerations.
    s->addParticle();
    s->update(0.1f);
    EXPECT_EQ(s->particle(0)->pos.x, 0.0f);
    EXPECT_EQ(s->particle(0)->pos.y, 0.0f);
    // Radial 100 along (1, 0) and tangential 50 along (0, 1), over 0.1 seconds, add (10, 5) to the
    // direction; moving by that direction for 0.1 seconds gives (11, 0.5).
    EXPECT_NEAR(s->particle(1)->dir.x, 10.0f, kEps);
    EXPECT_NEAR(s->particle(1)->dir.y, 5.0f, kEps);
    EXPECT_NEAR(s->particle(1)->pos.x, 11.0f, kEps);
    EXPECT_NEAR(s->particle(1)->pos.y, 0.5f, kEps);

    // Gravity adds on top.
    s->setGravity(VXPoint(0, -100));
    s->update(0.1f);
    // The particle at the origin still gets no radial or tangential push, so its direction comes
    // from gravity alone: -100 × 0.1 = -10.
    EXPECT_NEAR(s->particle(0)->dir.y, -10.0f, kEps);
}

TEST_F(ParticleTest, ColourSizeAndSpinChangeLinearly) {
    RecordingSystem* s = RecordingSystem::make(1);
    s->setLife(2);
    s->setStartColor(vxc4f(1, 0, 0, 1));
    s->setEndColor(vxc4f(0, 1, 0, 0));
    s->setStartSize(10);
    s->setEndSize(30);
    s->setStartSpin(0);
    s->setEndSpin(180);
    s->addParticle();
    // One second is half the life of 2, so each property is halfway between its start and end.
    s->update(1.0f);
    const sVXParticle& p = *s->particle(0);
    EXPECT_NEAR(p.color.r, 0.5f, kEps);
    EXPECT_NEAR(p.color.g, 0.5f, kEps);
    EXPECT_NEAR(p.color.a, 0.5f, kEps);
    EXPECT_NEAR(p.size, 20.0f, kEps);
    EXPECT_NEAR(p.rotation, 90.0f, kEps);
    EXPECT_NEAR(p.timeToLive, 1.0f, kEps);
}

TEST_F(ParticleTest, PositionTypesDecideWhatParticlesFollow) {
    const struct {
        tVXPositionType type;
        // Drawing x after the node moved +50 and after the parent then moved +30.
        float afterNodeMove;
        float afterParentMove;
    } cases[] = {
        {kVXPositionTypeFree, -50, -80},     // keeps its place in the world
        {kVXPositionTypeRelative, -50, -50},  // keeps its place in the parent
        {kVXPositionTypeGrouped, 0, 0},      // moves with the node
    };
    for (const auto& c : cases) {
        VXNode* parent = VXNode::create();
        RecordingSystem* s = RecordingSystem::make(1);
        parent->addChild(s);
        s->setPosition(VXPoint(100, 100));
        s->setPositionType(c.type);
        s->setLife(10);
        s->addParticle();

        // Cleared so only the drawing positions recorded by the next update are checked.
        s->positions.clear();
        s->setPosition(VXPoint(150, 100));
        s->update(0);
        ASSERT_EQ(s->positions.size(), 1u);
        EXPECT_NEAR(s->positions[0].x, c.afterNodeMove, kEps) << c.type;
        EXPECT_NEAR(s->positions[0].y, 0, kEps) << c.type;

        s->positions.clear();
        parent->setPosition(VXPoint(30, 0));
        s->update(0);
        ASSERT_EQ(s->positions.size(), 1u);
        EXPECT_NEAR(s->positions[0].x, c.afterParentMove, kEps) << c.type;
    }
}

TEST_F(ParticleTest, InvisibleEmitterEmitsButParticlesStandStill) {
    RecordingSystem* s = RecordingSystem::make(10);
    s->setEmissionRate(10);
    s->setDuration(kVXParticleDurationInfinity);
    s->setLife(1);
    s->setSpeed(100);
    s->setVisible(false);

    s->update(0.25f);
    EXPECT_EQ(s->getParticleCount(), 2u);
    EXPECT_NEAR(s->elapsed(), 0.25f, kEps);
    EXPECT_EQ(s->particleIndex(), 0u);  // nothing to draw
    EXPECT_TRUE(s->positions.empty());
    // The post step still runs while the system is invisible, though nothing is drawn or
    // positioned.
    EXPECT_EQ(s->postSteps, 1);

    s->update(0.5f);
    // After 0.75 seconds the first particle still has its full life and its start position:
    // invisible particles do not age or move.
    EXPECT_EQ(s->particle(0)->timeToLive, 1.0f);
    EXPECT_EQ(s->particle(0)->pos.x, 0.0f);
    // The 0.05 carried over plus 0.5 seconds at 10 per second is 5.5 births' worth: five more,
    // seven in all.
    EXPECT_EQ(s->getParticleCount(), 7u);

    s->setVisible(true);
    s->update(0.0f);
    // Once visible, even an update without time fills the index with all live particles.
    EXPECT_EQ(s->particleIndex(), 7u);
}

TEST_F(ParticleTest, DeadParticlesAreReplacedByTheLastLiveOne) {
    RecordingSystem* s = RecordingSystem::make(3);
    s->setLife(1);
    s->setEndSize(kVXParticleStartSizeEqualToEndSize);
    s->setStartSize(1);
    s->addParticle();
    s->setStartSize(2);
    s->addParticle();
    s->setStartSize(3);
    s->addParticle();
    s->particle(0)->timeToLive = 0.05f;  // dies in the next update
    s->update(0.1f);
    EXPECT_EQ(s->getParticleCount(), 2u);
    EXPECT_EQ(s->particleIndex(), 2u);
    // Slot 0 receives the last live particle, size 3, and is aged in the same pass: 1 - 0.1 = 0.9.
    EXPECT_EQ(s->particle(0)->size, 3.0f);  // moved in and processed in the same update
    EXPECT_NEAR(s->particle(0)->timeToLive, 0.9f, kEps);
    // Only the last particle moves, so slot 1 keeps the size 2 particle.
    EXPECT_EQ(s->particle(1)->size, 2.0f);
}

TEST_F(ParticleTest, ZeroLifeLeavesNoInfiniteOrUndefinedValues) {
    for (int mode : {kVXParticleModeGravity, kVXParticleModeRadius}) {
        RecordingSystem* s = RecordingSystem::make(1);
        s->setEmitterMode(mode);
        s->setStartColor(vxc4f(1, 1, 1, 1));
        s->setStartSize(10);
        s->setEndSize(20);
        s->setEndSpin(90);
        s->setStartRadius(10);
        s->setEndRadius(0);
        s->addParticle();
        // No life is set, so the particle is born with none left.
        EXPECT_EQ(s->particle(0)->timeToLive, 0.0f);
        expectFinite(*s->particle(0));
        // Dies at the next update, even one without time.
        s->updateWithNoTime();
        EXPECT_EQ(s->getParticleCount(), 0u);
        // Nothing is recorded: the particle dies before its drawing position is taken.
        EXPECT_TRUE(s->positions.empty());
    }
}

TEST_F(ParticleTest, AutoRemoveLeavesTheParentWhenTheLastParticleDies) {
    VXNode* parent = VXNode::create();
    RecordingSystem* s = RecordingSystem::make(1);
    parent->addChild(s);
    s->setAutoRemoveOnFinish(true);
    s->setLife(0.1f);
    s->addParticle();
    s->update(0.05f);
    EXPECT_EQ(s->getParent(), parent);
    // The second update takes the total to 0.15, past the 0.1 life, so the last particle dies and
    // the system removes itself.
    s->update(0.1f);
    EXPECT_EQ(s->getParent(), nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_EQ(s->postSteps, 1);  // the update that removed it ended at once
}

TEST_F(ParticleTest, SelfRemovalKeepsTheSystemAliveUntilItsUpdateReturns) {
    // Only the parent and the update schedule hold the system, and the update runs outside a
    // scheduler step, so unscheduling and removal drop both references inside the update. Under
    // the address sanitizer any use after free would fail this test.
    VXNode* parent = new VXNode();
    parent->init();
    RecordingSystem* s = new RecordingSystem();
    s->initWithTotalParticles(1);
    parent->addChild(s);
    // From here the parent's reference and the update schedule are the only holders besides the
    // pool.
    s->release();
    s->setAutoRemoveOnFinish(true);
    s->setLife(0.1f);
    s->addParticle();

    s->update(1.0f);
    EXPECT_EQ(s->getParent(), nullptr);
    // Only a pool reference remains, so draining the pool frees the system.
    EXPECT_EQ(s->retainCount(), 1u);  // the current autorelease pool's, until it drains
    parent->release();
}

TEST_F(ParticleTest, AutoRemoveWithoutParentOnlyUnschedules) {
    RecordingSystem* s = RecordingSystem::make(1);
    s->onEnter();
    s->setAutoRemoveOnFinish(true);
    s->setLife(0.1f);
    s->addParticle();
    s->update(1.0f);
    EXPECT_EQ(s->getParticleCount(), 0u);
    // No longer scheduled: a scheduler step does not emit.
    s->setEmissionRate(100);
    // Rate 100 would birth a particle on any scheduled step, so a count of zero shows the system
    // was unscheduled.
    VXDirector::sharedDirector()->getScheduler()->update(1.0f);
    EXPECT_EQ(s->getParticleCount(), 0u);
    // Balances onEnter so the system leaves the scheduler before the next test.
    s->onExit();
}

TEST_F(ParticleTest, CapacityInUseNeverPassesTheAllocation) {
    RecordingSystem* s = RecordingSystem::make(4);
    s->setTotalParticles(2);
    EXPECT_EQ(s->getTotalParticles(), 2u);
    s->setTotalParticles(1000);
    // A request above the four allocated slots is capped at four; setTotalParticles in this test
    // never grows the allocation.
    EXPECT_EQ(s->getTotalParticles(), 4u);
}
