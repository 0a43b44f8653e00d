// What sprites cost per sprite and frame, apart from filling pixels (the sprites are drawn 4 × 4):
// recomputing moved batched quads, a batch's whole frame (move, quads, upload, one draw), and
// plain sprites' frame (move, transform, one draw call each). Runs headless on Mesa.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/linux/VXGLSurface.h"
#include "vexa.h"

using namespace vexa;

namespace {

VXGLSurface* surface() {
    static VXGLSurface* s = [] {
        VXSurfaceConfig config;
        config.headless = true;
        config.resizable = false;
        std::string error;
        VXGLSurface* made = VXGLSurface::create(config, &error);
        if (made) {
            made->makeCurrent();
            glBindFramebuffer(GL_FRAMEBUFFER, made->getDefaultFramebuffer());
            glViewport(0, 0, made->getWidth(), made->getHeight());
            vmMat4 ortho;
            vmMat4OrthographicProjection(&ortho, 0, float(made->getWidth()), 0, float(made->getHeight()), -1024, 1024);
            vmGLMatrixMode(VM_GL_PROJECTION);
            vmGLLoadIdentity();
            vmGLMultMatrix(&ortho);
            vmGLMatrixMode(VM_GL_MODELVIEW);
            vmGLLoadIdentity();
        } else {
            std::fprintf(stderr, "no GL context: %s\n", error.c_str());
        }
        return made;
    }();
    return s;
}

// N small sprites of one texture under `parent` (a batch of that texture, or a plain node).
struct Scene {
    VXTexture2D* texture = nullptr;
    VXNode* root = nullptr;
    VXSpriteBatchNode* batch = nullptr;
    std::vector<VXSprite*> sprites;

    Scene(int n, bool batched) {
        VXAutoreleasePool* pool = new VXAutoreleasePool();
        const std::vector<unsigned char> white(32 * 32 * 4, 255);
        texture = new VXTexture2D();
        texture->initWithData(white.data(), kVXTexture2DPixelFormat_RGBA8888, 32, 32, VXSize(32, 32));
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
    if (!surface()) return state.SkipWithError("no GL context");
    Scene scene(static_cast<int>(state.range(0)), true);
    float offset = 0;
    for (auto _ : state) {
        scene.move(offset = offset >= 3 ? 0 : offset + 0.5f);
        scene.batch->updateTransform();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void frame(benchmark::State& state, bool batched) {
    if (!surface()) return state.SkipWithError("no GL context");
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
