// The per-frame cost of particles: 10 emitters of 200 live particles each, simulated (with
// their quads written and uploaded), and simulated and drawn.
// Runs headless on Mesa; drawing times include the driver's software rasteriser.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchSupport.h"
#include "foundation/VXAutoreleasePool.h"
#include "particle_nodes/VXParticleSystemQuad.h"
#include "shaders/vxGLStateCache.h"

using namespace vexa;

namespace {

const int kEmitters = 10;
const unsigned kParticles = 200;

/** Emitters that stay full: long lives, births far faster than deaths, every simulation path
 *  in use (gravity, radial and tangential pushes, spin, colour and size changes). */
std::vector<VXParticleSystemQuad*> makeEmitters(VXTexture2D* texture) {
    std::vector<VXParticleSystemQuad*> emitters;
    for (int i = 0; i < kEmitters; ++i) {
        VXParticleSystemQuad* e = new VXParticleSystemQuad();
        e->initWithTotalParticles(kParticles);
        e->setTexture(texture);
        e->setDuration(kVXParticleDurationInfinity);
        e->setEmissionRate(1e6f);
        e->setLife(1e6f);
        e->setSourcePosition(VXPoint(80.0f * i + 40, 240));
        e->setPosVar(VXPoint(20, 20));
        e->setAngle(90);
        e->setAngleVar(180);
        e->setSpeed(0.5f);
        e->setSpeedVar(0.5f);
        e->setGravity(VXPoint(0, -0.01f));
        e->setRadialAccel(0.01f);
        e->setTangentialAccel(0.01f);
        e->setStartSize(8);
        e->setStartSizeVar(4);
        e->setEndSize(4);
        e->setStartSpin(0);
        e->setEndSpin(360);
        e->setStartColor(vxc4f(1, 0.5f, 0.2f, 1));
        e->setEndColor(vxc4f(0.2f, 0.5f, 1, 0.5f));
        e->update(1.0f / 60);  // fills it
        emitters.push_back(e);
    }
    return emitters;
}

void runFrames(benchmark::State& state, bool draw) {
    if (!bench::surface()) {
        state.SkipWithError("no GL context");
        return;
    }
    VXTexture2D* texture = bench::whiteTexture(1, 1);
    std::vector<VXParticleSystemQuad*> emitters = makeEmitters(texture);
    vxGLInvalidateStateCache();

    for (auto _ : state) {
        for (VXParticleSystemQuad* e : emitters) e->update(1.0f / 60);
        if (draw) {
            glClear(GL_COLOR_BUFFER_BIT);
            for (VXParticleSystemQuad* e : emitters) e->visit();
        }
        glFinish();
    }
    state.counters["particles"] = static_cast<double>(emitters[0]->getParticleCount()) * kEmitters;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kEmitters * kParticles);

    for (VXParticleSystemQuad* e : emitters) e->release();
    texture->release();
    VXPoolManager::sharedPoolManager()->pop();
}

void BM_ParticlesSimulateAndUpload(benchmark::State& state) { runFrames(state, false); }
void BM_ParticlesSimulateAndDraw(benchmark::State& state) { runFrames(state, true); }

}  // namespace

BENCHMARK(BM_ParticlesSimulateAndUpload)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticlesSimulateAndDraw)->Unit(benchmark::kMicrosecond);
