// Shared by the particle tests: scripted random draws and a system that records what it hands to
// its quads.
#ifndef VEXA_TESTS_PARTICLES_PARTICLETESTSUPPORT_H
#define VEXA_TESTS_PARTICLES_PARTICLETESTSUPPORT_H

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "VXDirector.h"
#include "VXTestGL.h"
#include "foundation/VXAutoreleasePool.h"
#include "particle_nodes/VXParticleSystem.h"

namespace particletest {

using namespace vexa;

/** The generator value that makes a draw of exactly `r` (from -1 to 1). */
inline int valueFor(float r) {
    const double v = (static_cast<double>(r) + 1.0) / 2.0 * 2147483648.0;
    return v >= 2147483647.0 ? 2147483647 : static_cast<int>(v);
}

/** Draws handed out in order; once they run out every draw is 0 (the mean value). */
struct Script {
    std::deque<int> values;
    int calls = 0;

    static Script& current() {
        static Script script;
        return script;
    }
    static int next() {
        Script& s = current();
        ++s.calls;
        if (s.values.empty()) return 1 << 30;
        const int v = s.values.front();
        s.values.pop_front();
        return v;
    }
    /** Queues draws of these R values. */
    static void push(std::initializer_list<float> rs) {
        for (float r : rs) current().values.push_back(valueFor(r));
    }
    static void reset() {
        current().values.clear();
        current().calls = 0;
    }
};

/** A bare emitter that records each drawing position and exposes its loop state. */
class RecordingSystem : public VXParticleSystem {
public:
    static RecordingSystem* make(unsigned int capacity) {
        RecordingSystem* s = new RecordingSystem();
        s->initWithTotalParticles(capacity);
        s->autorelease();
        return s;
    }
    void updateQuadWithParticle(sVXParticle*, const VXPoint& position) override { positions.push_back(position); }
    void postStep() override { ++postSteps; }

    float elapsed() const { return m_fElapsed; }
    float emitCounter() const { return m_fEmitCounter; }
    unsigned int particleIndex() const { return m_uParticleIdx; }
    sVXParticle* particle(unsigned int i) { return &m_pParticles[i]; }

    std::vector<VXPoint> positions;
    int postSteps = 0;
};

/** Installs the scripted generator and tears the engine down after each test. */
template <typename Base>
class WithScriptedDraws : public Base {
protected:
    void SetUp() override {
        Base::SetUp();
        Script::reset();
        VXParticleSystem::setRandomSource(&Script::next);
    }
    void TearDown() override {
        VXParticleSystem::setRandomSource(nullptr);
        VXPoolManager::sharedPoolManager()->pop();
        VXDirector::sharedDirector()->end();
        VXDirector::sharedDirector()->mainLoop();
        Base::TearDown();
    }
};

typedef WithScriptedDraws<::testing::Test> ParticleTest;
typedef WithScriptedDraws<testkit::GLTest> ParticleGLTest;

}  // namespace particletest

#endif  // VEXA_TESTS_PARTICLES_PARTICLETESTSUPPORT_H
