/*
 * Chooses and opens the GL surface. A window goes straight to VXWindowSDL with no fallback. A
 * headless surface tries the backend headlessBackend names, then the other, and logs the first
 * failure when the second succeeds.
 */
#include "platform/linux/VXGLSurface.h"

#include <cstdlib>
#include <cstring>

#include "platform/VXCommon.h"
#include "platform/linux/VXSurfacelessEGL.h"
#include "platform/linux/VXWindowSDL.h"

NS_VX_BEGIN

VXHeadlessBackend VXGLSurface::headlessBackend(const VXSurfaceConfig& config) {
    // Only SDL's offscreen driver can give a multisampled drawable.
    if (config.samples > 0) return kVXHeadlessSDL;
    // Only the exact values "sdl" and "egl" are recognised; any other non-empty value is logged on
    // every call and falls back to EGL.
    const char* chosen = std::getenv("VEXA_HEADLESS_GL");
    if (chosen && !std::strcmp(chosen, "sdl")) return kVXHeadlessSDL;
    if (chosen && *chosen && std::strcmp(chosen, "egl") != 0) {
        VXLog("VEXA_HEADLESS_GL='%s' names no headless backend (egl or sdl); using surfaceless EGL", chosen);
    }
    return kVXHeadlessEGL;
}

VXGLSurface* VXGLSurface::create(const VXSurfaceConfig& config, std::string* error) {
    if (!config.headless) return VXWindowSDL::open(config, error);
    const bool sdlFirst = headlessBackend(config) == kVXHeadlessSDL;
    std::string firstError;
    std::string secondError;
    VXGLSurface* s = sdlFirst ? static_cast<VXGLSurface*>(VXWindowSDL::open(config, &firstError))
                              : VXSurfacelessEGL::open(config, &firstError);
    if (s) return s;
    s = sdlFirst ? static_cast<VXGLSurface*>(VXSurfacelessEGL::open(config, &secondError))
                 : VXWindowSDL::open(config, &secondError);
    if (s) {
        VXLog("%s failed (%s); rendering through %s", sdlFirst ? "SDL offscreen" : "surfaceless EGL",
              firstError.c_str(), s->backendName());
        return s;
    }
    // When both fail the caller gets both reasons, the first backend's first, joined by "; ".
    if (error) *error = firstError + "; " + secondError;
    return nullptr;
}

NS_VX_END
