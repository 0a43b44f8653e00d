// Sprite throughput: N moving 32 × 32 sprites of one texture for F frames on an 800 × 480
// surface, drawn as plain sprites in a layer (one draw call each), as the same plain sprites with
// the quad batcher on (as the game draws them: one call per 16384), and as children of a batch
// node (one draw call per 16384). Same texture, motion, blending, surface and presentation as the
// peer programs, and the same output line: "<name> N F seconds fps".
//
// The surface is SDL's offscreen window, and each frame ends with SDL_GL_SwapWindow, as the peers'
// frames (and the engine's own window on a display) end. The engine's headless surfaces end a
// frame with glFlush instead, which on llvmpipe hands every frame to the rasteriser threads
// separately and costs about a fifth of the frame rate at 1,000 sprites; VEXA_HEADLESS_GL=egl
// measures the engine that way (see bench/README.md).
//
// Usage: bench_sprites [N] [F] [VARIANT[,VARIANT...]]   (defaults: 10000 300)
// VARIANT is plain, kept or batch. Without one, each of the three runs in a fresh process of its
// own, so that no variant inherits what another left in the process (GL driver state, heap, the
// batcher's tables); a comma list runs the named variants in that order in this one process, to
// show whether the order changes a figure.
#include <SDL2/SDL.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "vexa.h"

using namespace vexa;

namespace {

struct Bunny {
    float x, y, vx, vy;
};

// The peers' checker: opaque orange and half-transparent white, in 4-pixel diagonal bands.
VXTexture2D* makeTexture() {
    std::vector<unsigned char> rgba(32 * 32 * 4);
    for (int i = 0; i < 32 * 32; ++i) {
        const bool orange = ((i / 32 + i % 32) & 4) != 0;
        const unsigned char px[4] = {static_cast<unsigned char>(orange ? 0xe0 : 0xff),
                                     static_cast<unsigned char>(orange ? 0x80 : 0xff),
                                     static_cast<unsigned char>(orange ? 0x30 : 0xff),
                                     static_cast<unsigned char>(orange ? 0xff : 0x80)};
        std::memcpy(&rgba[i * 4], px, 4);
    }
    VXTexture2D* texture = new VXTexture2D();
    texture->initWithData(rgba.data(), kVXTexture2DPixelFormat_RGBA8888, 32, 32, VXSize(32, 32));
    // Sampled as the peers sample theirs: GL's default wrap, repeat. The engine's textures clamp
    // to the edge, which costs llvmpipe's rasteriser about 2 % more a pixel (bench/README.md).
    vxGLBindTexture2D(texture->getName());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return texture;
}

// Ends a frame as the peers end theirs when the surface is an SDL window.
void present(VXGLSurface* surface) {
    if (SDL_Window* window = surface->getSDLWindow()) {
        SDL_GL_SwapWindow(window);
    } else {
        surface->swapBuffers();
    }
}

// One run: builds the scene, then F frames of move, clear, visit, swap; returns seconds.
double run(VXGLSurface* surface, VXTexture2D* texture, int n, int frames, bool batched, bool kept) {
    VXAutoreleasePool* pool = new VXAutoreleasePool();  // what the scene's set-up autoreleases

    std::vector<Bunny> bunnies(static_cast<size_t>(n));
    srand(1);
    for (Bunny& b : bunnies) {
        b.x = float(rand() % 768);
        b.y = float(rand() % 448);
        b.vx = float(rand() % 200 - 100) / 50.f;
        b.vy = float(rand() % 200 - 100) / 50.f;
    }

    VXLayer* layer = new VXLayer();
    layer->init();
    // 16-bit indices: one batch node per 16384 sprites, as the raw program draws in chunks.
    const unsigned maxQuads = VXTextureAtlas::kMaxCapacity;
    VXNode* parent = layer;
    std::vector<VXSprite*> sprites(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        if (batched && unsigned(i) % maxQuads == 0) {
            const unsigned capacity = std::min(unsigned(n - i), maxQuads);
            VXSpriteBatchNode* batch = VXSpriteBatchNode::createWithTexture(texture, capacity);
            batch->setBlendFunc({GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
            layer->addChild(batch);
            parent = batch;
        }
        VXSprite* sprite = VXSprite::createWithTexture(texture);
        sprite->setAnchorPoint(VXPointZero);
        sprite->setBlendFunc({GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
        sprite->setPosition(VXPoint(bunnies[i].x, bunnies[i].y));
        parent->addChild(sprite);
        sprites[i] = sprite;
    }
    pool->release();

    VXQuadBatcher::setEnabled(kept);
    glClearColor(0, 0, 0, 1);
    const Uint64 t0 = SDL_GetPerformanceCounter();
    for (int f = 0; f < frames; ++f) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        glClear(GL_COLOR_BUFFER_BIT);
        for (int i = 0; i < n; ++i) {
            Bunny& b = bunnies[i];
            b.x += b.vx;
            b.y += b.vy;
            if (b.x < 0 || b.x > 768) b.vx = -b.vx;
            if (b.y < 0 || b.y > 448) b.vy = -b.vy;
            sprites[i]->setPosition(VXPoint(b.x, b.y));
        }
        vmGLPushMatrix();
        layer->visit();
        VXQuadBatcher::flush();  // as the director's frame ends
        vmGLPopMatrix();
        present(surface);
    }
    unsigned char pixel[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    const double seconds = double(SDL_GetPerformanceCounter() - t0) / double(SDL_GetPerformanceFrequency());
    VXQuadBatcher::setEnabled(false);

    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) std::fprintf(stderr, "GL error 0x%04X\n", error);
    layer->release();
    return seconds;
}

// The variants of a comma list, in order; empty when a name is not a variant.
std::vector<std::string> parseVariants(const std::string& list) {
    std::vector<std::string> variants;
    size_t start = 0;
    while (start <= list.size()) {
        const size_t comma = std::min(list.find(',', start), list.size());
        const std::string name = list.substr(start, comma - start);
        if (name != "plain" && name != "kept" && name != "batch") return {};
        variants.push_back(name);
        start = comma + 1;
    }
    return variants;
}

// Runs this program once per variant, each in a fresh process; false when one fails.
bool runEachInItsOwnProcess(const char* n, const char* frames) {
    bool ok = true;
    for (const char* variant : {"plain", "kept", "batch"}) {
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            execl("/proc/self/exe", "bench_sprites", n, frames, variant, static_cast<char*>(nullptr));
            std::perror("bench_sprites: exec");
            _exit(127);
        }
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "bench_sprites: the %s run failed\n", variant);
            ok = false;
        }
    }
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int frames = argc > 2 ? std::atoi(argv[2]) : 300;
    const std::vector<std::string> variants = argc > 3 ? parseVariants(argv[3]) : std::vector<std::string>();
    if (n <= 0 || frames <= 0 || (argc > 3 && variants.empty()) || argc > 4) {
        std::fprintf(stderr, "usage: %s [N] [F] [plain|kept|batch[,...]]\n", argv[0]);
        return 2;
    }
    if (variants.empty()) {
        const std::string nText = std::to_string(n), framesText = std::to_string(frames);
        return runEachInItsOwnProcess(nText.c_str(), framesText.c_str()) ? 0 : 1;
    }

    setenv("VEXA_HEADLESS_GL", "sdl", 0);  // the peers' surface, unless asked otherwise
    std::unique_ptr<VXGLSurface> surface(bench::makeSurface());
    if (!surface) return 1;

    VXTexture2D* texture = makeTexture();
    for (const std::string& kind : variants) {
        const bool batched = kind == "batch", kept = kind == "kept";
        const double seconds = run(surface.get(), texture, n, frames, batched, kept);
        std::printf("vexa-%s %d %d %.3f %.1f\n", batched ? "batch" : kept ? "kept" : "sprites", n, frames, seconds,
                    frames / seconds);
        std::fflush(stdout);
    }
    texture->release();

    VXDirector::sharedDirector()->end();
    VXDirector::sharedDirector()->mainLoop();
    return 0;
}
