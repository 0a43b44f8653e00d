// Linux stand-in: the drawable an OpenGL ES 2.0 context renders into.
//
// Takes the place of the phone's GL layer and context. Two backends:
// - VXWindowSDL: an SDL2 window, or SDL's offscreen driver when headless;
// - VXSurfacelessEGL: Mesa's surfaceless EGL platform rendering into a frame buffer object.
// Headless, surfaceless EGL comes first (its memory stays flat over any number of frames), SDL's
// offscreen driver second; VEXA_HEADLESS_GL=sdl in the environment turns the order round, and so
// does a request for multisampling, which only SDL's driver can give.
// Dependencies: SDL2, EGL and GLES2 (Mesa). Limitations: one surface per process; only windows
// are multisampled (the surfaceless backend logs a request for samples and drops it).
#ifndef VEXA_PLATFORM_LINUX_VXGLSURFACE_H
#define VEXA_PLATFORM_LINUX_VXGLSURFACE_H

#include <string>

#include "platform/VXPlatformMacros.h"

struct SDL_Window;

NS_VX_BEGIN

enum VXHeadlessBackend { kVXHeadlessEGL, kVXHeadlessSDL };

struct VXSurfaceConfig {
    int width = 800;
    int height = 480;
    bool headless = false;
    bool rgb565 = false;  // 16-bit colour instead of 8 bits per channel
    int depthBits = 24;   // 0 for none
    int stencilBits = 8;  // 0 for none
    int samples = 0;      // multisampling: samples per pixel asked for, 0 for none
    bool resizable = true;
    std::string title = "Vexa";
};

class VXGLSurface {
public:
    virtual ~VXGLSurface() = default;

    /** Opens a surface as `config` asks: an SDL window, or headless the backend
     *  `headlessBackend` names, then the other one. Returns null and fills `error` with one
     *  line when no GL ES 2.0 context can be made. */
    static VXGLSurface* create(const VXSurfaceConfig& config, std::string* error);
    /** The backend a headless surface for `config` tries first. */
    static VXHeadlessBackend headlessBackend(const VXSurfaceConfig& config);

    virtual bool makeCurrent() = 0;
    virtual void swapBuffers() = 0;
    /** Size of the drawable in pixels. */
    virtual int getWidth() const = 0;
    virtual int getHeight() const = 0;
    /** Frame buffer that stands for the screen (0 for a window; an FBO when surfaceless). */
    virtual unsigned getDefaultFramebuffer() const { return 0; }
    virtual bool isHeadless() const = 0;
    /** Samples per pixel of the drawable (0 when it is not multisampled). */
    virtual int getSamples() const { return 0; }
    /** True when swapBuffers waits for the display's refresh; otherwise frames need a timer. */
    virtual bool isVsynced() const { return false; }
    /** The SDL window, when there is one (events, focus and resizing come from it). */
    virtual SDL_Window* getSDLWindow() const { return nullptr; }
    /** Follows a new drawable size (window resized); the surface keeps its pixel content undefined. */
    virtual void resize(int width, int height) { (void)width; (void)height; }
    /** Name of the backend for log lines. */
    virtual const char* backendName() const = 0;
};

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_VXGLSURFACE_H
