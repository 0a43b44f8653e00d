// Linux stand-in: headless GL ES 2.0 on Mesa's surfaceless EGL platform.
//
// The default headless surface (see VXGLSurface). There is no window system
// surface: the "screen" is a frame buffer object with an opaque RGB8 colour buffer and a packed
// 24-bit depth / 8-bit stencil buffer. Dependencies: EGL with EGL_MESA_platform_surfaceless
// and EGL_KHR_surfaceless_context, GL_OES_packed_depth_stencil. Limitations: swapBuffers
// only flushes; there is nothing to present. Holds SDL's event subsystem while it lives, so the
// input pump works as beside a window.
#ifndef VEXA_PLATFORM_LINUX_VXSURFACELESSEGL_H
#define VEXA_PLATFORM_LINUX_VXSURFACELESSEGL_H

#include "platform/linux/VXGLSurface.h"

NS_VX_BEGIN

class VXSurfacelessEGL : public VXGLSurface {
public:
    static VXSurfacelessEGL* open(const VXSurfaceConfig& config, std::string* error);
    ~VXSurfacelessEGL() override;

    bool makeCurrent() override;
    void swapBuffers() override;
    int getWidth() const override { return m_width; }
    int getHeight() const override { return m_height; }
    unsigned getDefaultFramebuffer() const override { return m_framebuffer; }
    bool isHeadless() const override { return true; }
    const char* backendName() const override { return "EGL surfaceless"; }

private:
    VXSurfacelessEGL() = default;
    bool createFramebuffer(const VXSurfaceConfig& config, std::string* error);

    void* m_display = nullptr;
    void* m_context = nullptr;
    unsigned m_framebuffer = 0;
    unsigned m_colorBuffer = 0;
    unsigned m_depthBuffer = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_events = false;  // holds a reference to SDL's event subsystem
};

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_VXSURFACELESSEGL_H
