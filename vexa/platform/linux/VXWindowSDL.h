// Linux stand-in: window and GL ES 2.0 context on SDL2.
//
// Opens a desktop window, or renders through SDL's "offscreen" video driver when headless.
// Dependencies: SDL2 (video subsystem, EGL/GLX underneath). Limitations: a request for
// 16-bit colour is passed to SDL as a hint; the driver may hand back 8 bits per channel. A
// multisampled window resolves its samples when it is presented; when the driver cannot give the
// samples asked for, the next lower power of two is tried, down to none.
#ifndef VEXA_PLATFORM_LINUX_VXWINDOWSDL_H
#define VEXA_PLATFORM_LINUX_VXWINDOWSDL_H

#include "platform/linux/VXGLSurface.h"

NS_VX_BEGIN

class VXWindowSDL : public VXGLSurface {
public:
    /** Returns null (and an error line) when SDL has no video driver or no ES 2.0 context. */
    static VXWindowSDL* open(const VXSurfaceConfig& config, std::string* error);
    ~VXWindowSDL() override;

    bool makeCurrent() override;
    void swapBuffers() override;
    int getWidth() const override { return m_width; }
    int getHeight() const override { return m_height; }
    bool isHeadless() const override { return m_headless; }
    int getSamples() const override { return m_samples; }
    bool isVsynced() const override { return m_vsynced; }
    SDL_Window* getSDLWindow() const override { return m_window; }
    void resize(int width, int height) override;
    const char* backendName() const override;

private:
    VXWindowSDL() = default;
    SDL_Window* m_window = nullptr;
    void* m_context = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_samples = 0;
    bool m_headless = false;
    bool m_vsynced = false;
};

NS_VX_END

#endif  // VEXA_PLATFORM_LINUX_VXWINDOWSDL_H
