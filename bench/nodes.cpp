// What every frame pays for the node tree and the actions: visiting (with transforms), sorting
// after a re-order, and stepping the action manager (with idle actions and with real moves).
#include <benchmark/benchmark.h>

#include "vexa.h"

using namespace vexa;

namespace {

// Never finishes; does the least an action can do.
class IdleAction : public VXAction {
public:
    void step(float dt) override { benchmark::DoNotOptimize(dt); }
    bool isDone() override { return false; }
};

// A root with `width` children, each with `width` children: width² + width + 1 nodes.
VXNode* makeTree(int width) {
    VXNode* root = new VXNode();
    for (int i = 0; i < width; ++i) {
        VXNode* child = VXNode::create();
        child->setPosition(VXPoint(i, i * 2.0f));
        child->setRotation(i * 3.0f);
        for (int j = 0; j < width; ++j) {
            VXNode* leaf = VXNode::create();
            leaf->setPosition(VXPoint(j, 1));
            leaf->setScale(1.5f);
            child->addChild(leaf, j % 3);
        }
        root->addChild(child, i % 5);
    }
    return root;
}

void shutDown() {
    VXDirector::sharedDirector()->end();
    VXDirector::sharedDirector()->mainLoop();
}

}  // namespace

static void VisitTree(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    VXNode* root = makeTree(width);
    for (auto _ : state) {
        root->visit();
    }
    state.SetItemsProcessed(state.iterations() * (width * width + width + 1));
    root->release();
    shutDown();
}
BENCHMARK(VisitTree)->Arg(10)->Arg(32);

static void VisitAfterMovingEveryNode(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0));
    VXNode* root = makeTree(width);
    float x = 0;
    for (auto _ : state) {
        x += 1;
        VXObject* child = nullptr;
        VXARRAY_FOREACH(root->getChildren(), child) { static_cast<VXNode*>(child)->setPositionX(x); }
        root->visit();
    }
    state.SetItemsProcessed(state.iterations() * (width * width + width + 1));
    root->release();
    shutDown();
}
BENCHMARK(VisitAfterMovingEveryNode)->Arg(32);

static void SortAfterReorder(benchmark::State& state) {
    VXNode* root = new VXNode();
    for (int i = 0; i < 256; ++i) root->addChild(VXNode::create(), i % 7);
    root->sortAllChildren();
    VXNode* first = static_cast<VXNode*>(root->getChildren()->objectAtIndex(0));
    for (auto _ : state) {
        first->setZOrder(first->getZOrder());
        root->sortAllChildren();
    }
    root->release();
    shutDown();
}
BENCHMARK(SortAfterReorder);

static void StepActions(benchmark::State& state) {
    const int targets = static_cast<int>(state.range(0));
    VXActionManager* manager = new VXActionManager();
    for (int i = 0; i < targets; ++i) {
        VXNode* node = VXNode::create();
        for (int j = 0; j < 3; ++j) {
            IdleAction* action = new IdleAction();
            manager->addAction(action, node, false);
            action->release();
        }
    }
    for (auto _ : state) {
        manager->update(1.0f / 60);
    }
    state.SetItemsProcessed(state.iterations() * targets * 3);
    manager->release();
    shutDown();
}
BENCHMARK(StepActions)->Arg(100)->Arg(1000);

// N nodes, each moved by its own endless move: the manager's step plus the action's update and
// the node's position setter.
static void StepMoveActions(benchmark::State& state) {
    const int targets = static_cast<int>(state.range(0));
    VXActionManager* manager = new VXActionManager();
    for (int i = 0; i < targets; ++i) {
        VXNode* node = VXNode::create();
        manager->addAction(VXMoveBy::create(1e9f, VXPoint(float(i % 7), 1)), node, false);
    }
    for (auto _ : state) {
        manager->update(1.0f / 60);
    }
    state.SetItemsProcessed(state.iterations() * targets);
    manager->release();
    shutDown();
}
BENCHMARK(StepMoveActions)->Arg(100)->Arg(1000)->Arg(10000);
