#include "platform/linux/VXGLSurface.h"

#include "platform/VXCommon.h"
#include "platform/linux/VXSurfacelessEGL.h"
#include "platform/linux/VXWindowSDL.h"

NS_VX_BEGIN

VXGLSurface* VXGLSurface::create(const VXSurfaceConfig& config, std::string* error) {
    std::string sdlError;
    if (VXGLSurface* s = VXWindowSDL::open(config, &sdlError)) return s;
    if (!config.headless) {
        if (error) *error = sdlError;
        return nullptr;
    }
    std::string eglError;
    if (VXGLSurface* s = VXSurfacelessEGL::open(config, &eglError)) {
        VXLog("SDL offscreen failed (%s); rendering through surfaceless EGL", sdlError.c_str());
        return s;
    }
    if (error) *error = sdlError + "; " + eglError;
    return nullptr;
}

NS_VX_END
