// What sprites cost per sprite and frame, apart from filling pixels (the sprites are drawn 4 × 4):
// recomputing moved batched quads, a batch's whole frame (move, quads, upload, one draw), and
// plain sprites' frame (move, transform, one draw call each). Runs headless on Mesa.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchSupport.h"
#include "vexa.h"

using namespace vexa;

namespace {

// N small sprites of one texture under `parent` (a batch of that texture, or a plain node).
struct Scene {
    VXTexture2D* texture = nullptr;
    VXNode* root = nullptr;
    VXSpriteBatchNode* batch = nullptr;
    std::vector<VXSprite*> sprites;

    Scene(int n, bool batched) {
        VXAutoreleasePool* pool = new VXAutoreleasePool();
        texture = bench::whiteTexture(32, 32);
        root = new VXNode();
        VXNode* parent = root;
        if (batched) {
            batch = VXSpriteBatchNode::createWithTexture(texture, static_cast<unsigned>(n));
            root->addChild(batch);
            parent = batch;
        }
        for (int i = 0; i < n; ++i) {
            VXSprite* sprite = VXSprite::createWithTexture(texture);
            sprite->setScale(0.125f);
            parent->addChild(sprite);
            sprites.push_back(sprite);
        }
        pool->release();
    }
    ~Scene() {
        root->release();
        texture->release();
    }
    void move(float offset) {
        for (size_t i = 0; i < sprites.size(); ++i) {
            sprites[i]->setPosition(VXPoint(float(i % 200) * 4 + offset, float(i / 200 % 120) * 4));
        }
    }
};

void BatchedQuadsRecomputed(benchmark::State& state) {
    if (!bench::surface()) return state.SkipWithError("no GL context");
    Scene scene(static_cast<int>(state.range(0)), true);
    float offset = 0;
    for (auto _ : state) {
        scene.move(offset = offset >= 3 ? 0 : offset + 0.5f);
        scene.batch->updateTransform();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void frame(benchmark::State& state, bool batched) {
    if (!bench::surface()) return state.SkipWithError("no GL context");
    Scene scene(static_cast<int>(state.range(0)), batched);
    float offset = 0;
    for (auto _ : state) {
        scene.move(offset = offset >= 3 ? 0 : offset + 0.5f);
        glClear(GL_COLOR_BUFFER_BIT);
        scene.root->visit();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BatchFrame(benchmark::State& state) { frame(state, true); }
void PlainSpritesFrame(benchmark::State& state) { frame(state, false); }

}  // namespace

BENCHMARK(BatchedQuadsRecomputed)->Arg(1000)->Arg(10000);
BENCHMARK(BatchFrame)->Arg(1000)->Arg(10000);
BENCHMARK(PlainSpritesFrame)->Arg(1000)->Arg(10000);
