// Per-frame costs of the scheduler step, the touch dispatch and the matrix stack.
#include <benchmark/benchmark.h>

#include <vector>

#include "vexa.h"

using namespace vexa;

namespace {

class Ticker : public VXObject {
public:
    void update(float dt) override { m_sum += dt; }
    void tick(float dt) { m_sum += dt; }
    float m_sum = 0;
};

class Claimer : public VXObject, public VXTouchDelegate {
public:
    bool vxTouchBegan(VXTouch*, VXEvent*) override { return false; }
};

}  // namespace

// One frame with `n` per-frame updates spread over the three priorities and `n` timers.
static void SchedulerFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    VXScheduler* scheduler = new VXScheduler();
    std::vector<Ticker*> targets;
    for (int i = 0; i < n; ++i) {
        Ticker* t = new Ticker();
        scheduler->scheduleUpdateForTarget(t, (i % 3) - 1, false);
        scheduler->scheduleSelector(schedule_selector(Ticker::tick), t, 0, false);
        targets.push_back(t);
    }
    for (auto _ : state) scheduler->update(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * n * 2);
    scheduler->release();
    for (Ticker* t : targets) t->release();
}
BENCHMARK(SchedulerFrame)->Arg(50)->Arg(500);

// A touch offered to `n` targeted handlers that all refuse it, plus one standard handler.
static void TouchDispatchBegan(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    VXPoolManager::sharedPoolManager()->push();
    VXTouchDispatcher* dispatcher = new VXTouchDispatcher();
    dispatcher->init();
    std::vector<Claimer*> clients;
    for (int i = 0; i < n; ++i) {
        clients.push_back(new Claimer());
        dispatcher->addTargetedDelegate(clients.back(), i, false);
    }
    clients.push_back(new Claimer());
    dispatcher->addStandardDelegate(clients.back(), 0);
    VXTouch* touch = new VXTouch();
    VXSet* touches = new VXSet();
    touches->addObject(touch);
    for (auto _ : state) dispatcher->touchesBegan(touches, nullptr);
    touches->release();
    touch->release();
    dispatcher->release();
    VXPoolManager::purgePoolManager();
    for (Claimer* c : clients) c->release();
}
BENCHMARK(TouchDispatchBegan)->Arg(16);

// What a node visit costs the matrix stack: push, multiply a transform, pop.
static void MatrixPushMultPop(benchmark::State& state) {
    vmMat4 transform;
    vmMat4Translation(&transform, 3, 4, 0);
    vmGLLoadIdentity();
    for (auto _ : state) {
        vmGLPushMatrix();
        vmGLMultMatrix(&transform);
        vmGLPopMatrix();
    }
    vmGLFreeAll();
}
BENCHMARK(MatrixPushMultPop);

static void MatrixInverse(benchmark::State& state) {
    vmMat4 m = {{2, 1, 0, 0.5f, -1, 3, 2, 0, 0, 1, 4, -2, 1, 0, -1, 5}}, out;
    for (auto _ : state) benchmark::DoNotOptimize(vmMat4Inverse(&out, &m));
}
BENCHMARK(MatrixInverse);
