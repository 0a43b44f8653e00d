// The desktop shell of the game: opens the GL surface and drives frames until the window
// closes or the requested number of frames has been drawn.
#include <SDL2/SDL.h>

#include <cstdio>
#include <memory>

#include "platform/linux/VXGLSurface.h"
#include "platform/linux/VXLaunchOptions.h"
#include "platform/linux/VXScreenshot.h"
#include "vexa.h"

using namespace vexa;

int main(int argc, char** argv) {
    VXLaunchOptions& options = VXLaunchOptions::shared();
    std::string error;
    if (!options.parse(argc, argv, &error)) {
        std::fprintf(stderr, "tamber: %s\n", error.c_str());
        return 2;
    }
    options.applyDefaults(argv[0], "tamber");
    if (!options.createFolders(&error)) std::fprintf(stderr, "tamber: %s; saved progress will not be kept\n", error.c_str());

    VXSurfaceConfig config;
    config.headless = options.headless;
    config.title = "Tamber";
    std::unique_ptr<VXGLSurface> surface(VXGLSurface::create(config, &error));
    if (!surface) {
        std::fprintf(stderr, "tamber: %s\n", error.c_str());
        return 1;
    }

    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const Uint64 tick = frequency / 60;
    Uint64 next = SDL_GetPerformanceCounter();
    bool running = true;
    for (long frame = 0; running && (options.frames < 0 || frame < options.frames); ++frame) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) running = false;
        }
        glViewport(0, 0, surface->getWidth(), surface->getHeight());
        glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const bool last = !running || frame + 1 == options.frames;
        if (last && !options.screenshot.empty()) {
            vxSaveScreenshot(options.screenshot, surface->getWidth(), surface->getHeight());
        }
        surface->swapBuffers();
        if (!surface->isVsynced()) {
            next += tick;
            const Uint64 now = SDL_GetPerformanceCounter();
            if (next > now) SDL_Delay(static_cast<Uint32>((next - now) * 1000 / frequency));
        }
    }
    return 0;
}
