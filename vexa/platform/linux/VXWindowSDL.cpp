#include "platform/linux/VXWindowSDL.h"

#include <SDL2/SDL.h>

#include "platform/VXCommon.h"
#include "platform/VXGL.h"

NS_VX_BEGIN

VXWindowSDL* VXWindowSDL::open(const VXSurfaceConfig& config, std::string* error) {
    auto fail = [&](const std::string& what) -> VXWindowSDL* {
        if (error) *error = what;
        return nullptr;
    };
    if (config.headless) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // Touches and mouse are told apart by the input layer; no synthetic duplicates.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SDL counts its users: each window holds one reference to the video subsystem, so closing
    // one window never shuts video down under another.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        const char* display = SDL_getenv("DISPLAY");
        return fail(std::string("cannot start the video driver") +
                    (config.headless ? "" : std::string(" for display '") + (display ? display : "") + "'") +
                    ": " + SDL_GetError());
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!config.headless && driver && (!SDL_strcmp(driver, "offscreen") || !SDL_strcmp(driver, "dummy"))) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        const char* display = SDL_getenv("DISPLAY");
        return fail(std::string("no display to open a window on (DISPLAY='") + (display ? display : "") +
                    "'); run with --headless");
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (config.resizable && !config.headless) flags |= SDL_WINDOW_RESIZABLE;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::string why;
    auto attempt = [&](int samples) {
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, config.rgb565 ? 5 : 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, config.rgb565 ? 6 : 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, config.rgb565 ? 5 : 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, config.depthBits);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, config.stencilBits);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  config.width, config.height, flags);
        if (!window) {
            why = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        context = SDL_GL_CreateContext(window);
        if (context && SDL_GL_MakeCurrent(window, context) == 0) return true;
        why = std::string("cannot create an OpenGL ES 2.0 context: ") + SDL_GetError();
        if (context) SDL_GL_DeleteContext(context);
        context = nullptr;
        SDL_DestroyWindow(window);
        window = nullptr;
        return false;
    };
    int samples = config.samples > 0 ? config.samples : 0;
    // Asking for more samples than the driver has fails: step down through the powers of two.
    while (!attempt(samples)) {
        if (samples == 0) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return fail(why);
        }
        int lower = 1;
        while (lower * 2 < samples) lower *= 2;
        samples = samples == 1 ? 0 : lower;
    }
    vxglLoadExtensions(&SDL_GL_GetProcAddress);

    auto* w = new VXWindowSDL();
    w->m_window = window;
    w->m_context = context;
    w->m_headless = config.headless;
    SDL_GL_GetDrawableSize(window, &w->m_width, &w->m_height);
    if (samples > 0) {
        GLint got = 0;
        glGetIntegerv(GL_SAMPLES, &got);
        w->m_samples = got;
    }
    // Vsync paces a visible window; the offscreen driver has no refresh to wait for.
    w->m_vsynced = !config.headless && SDL_GL_SetSwapInterval(1) == 0;
    return w;
}

VXWindowSDL::~VXWindowSDL() {
    if (m_context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(m_context));
    if (m_window) SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool VXWindowSDL::makeCurrent() { return SDL_GL_MakeCurrent(m_window, static_cast<SDL_GLContext>(m_context)) == 0; }

void VXWindowSDL::swapBuffers() {
    // The offscreen driver's drawable is a pbuffer with nothing to present, and Mesa grows by
    // tens of kilobytes at every swap of one that has depth and stencil: flushing is enough.
    if (m_headless) {
        glFlush();
        return;
    }
    SDL_GL_SwapWindow(m_window);
}

void VXWindowSDL::resize(int width, int height) {
    (void)width;
    (void)height;
    SDL_GL_GetDrawableSize(m_window, &m_width, &m_height);
}

const char* VXWindowSDL::backendName() const { return m_headless ? "SDL offscreen" : "SDL window"; }

NS_VX_END
