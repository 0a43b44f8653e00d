// The per-frame cost of batched drawing: refilling and drawing an atlas, drawing it unchanged,
// the built-in uniforms of an unchanged transform, and making a texture from an image.
// Runs headless on Mesa; GL timings include the driver's software rasteriser.
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchSupport.h"
#include "foundation/VXAutoreleasePool.h"
#include "platform/VXImage.h"
#include "shaders/VXGLProgram.h"
#include "shaders/VXShaderCache.h"
#include "shaders/vxGLStateCache.h"
#include "textures/VXTextureAtlas.h"

using namespace vexa;

namespace {

// Writes n white 16 x 16 quads, 40 to a row on a 20-unit grid shifted right by offset; quad 41
// with offset 0 sits at (20, 20). Texture coordinates stay zero from the value-initialisation.
void fillQuads(VXTextureAtlas* atlas, unsigned n, float offset) {
    for (unsigned i = 0; i < n; ++i) {
        vxV3F_C4B_T2F_Quad q = {};
        const float x = float(i % 40) * 20 + offset, y = float(i / 40) * 20;
        q.bl.vertices = {x, y, 0};
        q.br.vertices = {x + 16, y, 0};
        q.tl.vertices = {x, y + 16, 0};
        q.tr.vertices = {x + 16, y + 16, 0};
        q.bl.colors = q.br.colors = q.tl.colors = q.tr.colors = {255, 255, 255, 255};
        atlas->updateQuad(&q, i);
    }
}

// Holds an atlas of exactly n quads, where n is the benchmark argument. When changeEveryFrame is
// set, offset steps by 0.25 up to 4 and then wraps to 0, so the quads are rewritten at 17
// positions in turn.
void drawAtlas(benchmark::State& state, bool changeEveryFrame) {
    if (!bench::surface()) {
        state.SkipWithError("no GL context");
        return;
    }
    const unsigned n = static_cast<unsigned>(state.range(0));
    VXTexture2D* texture = bench::whiteTexture(1, 1);
    VXTextureAtlas* atlas = new VXTextureAtlas();
    atlas->initWithTexture(texture, n);
    fillQuads(atlas, n, 0);
    VXGLProgram* program = VXShaderCache::sharedShaderCache()->programForKey(kVXShader_PositionTextureColor);
    float offset = 0;
    for (auto _ : state) {
        if (changeEveryFrame) fillQuads(atlas, n, offset = offset >= 4 ? 0 : offset + 0.25f);
        // The program, its built-in uniforms and the blend function are set on every iteration, so
        // both modes time the same state changes around drawQuads.
        program->use();
        program->setUniformsForBuiltins();
        vxGLBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        atlas->drawQuads();
        // glFinish waits until the GL work is done, so the time includes the driver's rasterising
        // and not only the queuing of commands.
        glFinish();
    }
    // Throughput is counted in quads: iterations times n.
    state.SetItemsProcessed(state.iterations() * n);
    atlas->release();
    texture->release();
}

void AtlasRefillAndDraw(benchmark::State& state) { drawAtlas(state, true); }
void AtlasDrawUnchanged(benchmark::State& state) { drawAtlas(state, false); }

void BuiltinUniformsUnchanged(benchmark::State& state) {
    if (!bench::surface()) {
        state.SkipWithError("no GL context");
        return;
    }
    VXGLProgram* program = VXShaderCache::sharedShaderCache()->programForKey(kVXShader_PositionTextureColor);
    // The program is put in use once, before the loop, so each iteration times only
    // setUniformsForBuiltins with the transform unchanged.
    program->use();
    for (auto _ : state) program->setUniformsForBuiltins();
}

void TextureFromImage(benchmark::State& state) {
    if (!bench::surface()) {
        state.SkipWithError("no GL context");
        return;
    }
    const int size = 512;
    std::vector<unsigned char> rgba(static_cast<size_t>(size) * size * 4);
    // The byte pattern i * 31 is cut to 8 bits, which gives varied pixels with no image file.
    for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<unsigned char>(i * 31);
    VXImage* image = new VXImage();
    image->initWithImageData(rgba.data(), static_cast<long>(rgba.size()), VXImage::kFmtRawData, size, size);
    const VXTexture2DPixelFormat format = static_cast<VXTexture2DPixelFormat>(state.range(0));
    // The argument is cast to a pixel format and made the default, so
    // initPremultipliedATextureWithImage converts to it on every iteration.
    VXTexture2D::setDefaultAlphaPixelFormat(format);
    for (auto _ : state) {
        VXTexture2D* texture = new VXTexture2D();
        texture->initPremultipliedATextureWithImage(image, size, size);
        texture->release();
    }
    // Puts the default back to RGBA8888, so the format chosen here does not carry into later
    // benchmarks in the same process.
    VXTexture2D::setDefaultAlphaPixelFormat(kVXTexture2DPixelFormat_RGBA8888);
    state.SetItemsProcessed(state.iterations() * size * size);
    image->release();
}

}  // namespace

// With 1000 quads the atlas fills 25 rows of 40; with 100 it fills two and a half rows.
BENCHMARK(AtlasRefillAndDraw)->Arg(100)->Arg(1000);
BENCHMARK(AtlasDrawUnchanged)->Arg(100)->Arg(1000);
BENCHMARK(BuiltinUniformsUnchanged);
BENCHMARK(TextureFromImage)
    ->Arg(kVXTexture2DPixelFormat_RGBA8888)
    ->Arg(kVXTexture2DPixelFormat_RGBA4444)
    ->Arg(kVXTexture2DPixelFormat_RGB565);
