/*
 * Creates a headless OpenGL ES 2.0 context on EGL's surfaceless Mesa platform and renders into a
 * frame buffer object sized from the surface config, with no window. open() takes the steps in
 * order: display, config, context, extension loading, SDL events, then frame buffer. At each
 * failure it undoes what it had already done. The destructor undoes the same steps for a finished
 * or half-built surface. All surfaces share one EGL display, counted in s_displayUsers, and each
 * successful open holds one count until its surface is destroyed.
 */
#include "platform/linux/VXSurfacelessEGL.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL2/SDL.h>

#include "platform/VXCommon.h"
#include "platform/VXGL.h"

NS_VX_BEGIN

namespace {
// Adapter for vxglLoadExtensions, which takes a function returning a plain pointer.
void* eglProc(const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); }

// Every surface shares the one surfaceless display: terminating it would take the other
// surfaces' contexts with it, so only the last surface to go terminates it.
int s_displayUsers = 0;

void releaseDisplay(EGLDisplay display) {
    // Each increment in open is matched by exactly one call here, either on a later failure path
    // of open or in the destructor.
    if (--s_displayUsers == 0) eglTerminate(display);
}
}  // namespace

VXSurfacelessEGL* VXSurfacelessEGL::open(const VXSurfaceConfig& config, std::string* error) {
    auto fail = [&](const char* what) -> VXSurfacelessEGL* {
        if (error) *error = what;
        return nullptr;
    };
    // The platform-display entry point is an extension, so it is looked up at run time.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) return fail("EGL has no eglGetPlatformDisplayEXT");
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) {
        return fail("EGL has no surfaceless display");
    }
    // Counted only after eglInitialize succeeds, so earlier failures leave the count untouched.
    ++s_displayUsers;
    // The API must be bound before eglCreateContext so the context made is an ES one.
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                    EGL_NONE};
    EGLConfig eglConfig = nullptr;
    EGLint count = 0;
    // Only the first matching config is taken; a count of 0 means none matched.
    if (!eglChooseConfig(display, configAttribs, &eglConfig, 1, &count) || count < 1) {
        releaseDisplay(display);
        return fail("EGL has no OpenGL ES 2.0 configuration");
    }
    const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext context = eglCreateContext(display, eglConfig, EGL_NO_CONTEXT, contextAttribs);
    // Made current with no draw or read surface; extension loading and frame buffer creation below
    // run against this context.
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
        releaseDisplay(display);
        return fail("cannot create an OpenGL ES 2.0 context on the surfaceless EGL display");
    }
    // Entry points are resolved only once a context is current.
    vxglLoadExtensions(&eglProc);

    // No multisampled buffers are made; a requested sample count is logged and ignored.
    if (config.samples > 0) VXLog("surfaceless EGL: multisampling is not available; %d samples dropped", config.samples);
    auto* s = new VXSurfacelessEGL();
    s->m_display = display;
    s->m_context = context;
    // The input pump reads SDL's event queue (quit requests, pushed events) as it would beside
    // a window: the surface holds one reference to it, as a window holds one to video.
    s->m_events = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    // On failure, delete runs the destructor: it frees whatever buffers were made, destroys the
    // context, releases the display and drops the SDL reference if one was taken. `error` already
    // holds the reason.
    if (!s->createFramebuffer(config, error)) {
        delete s;
        return nullptr;
    }
    return s;
}

bool VXSurfacelessEGL::createFramebuffer(const VXSurfaceConfig& config, std::string* error) {
    m_width = config.width;
    m_height = config.height;
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glGenRenderbuffers(1, &m_colorBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_colorBuffer);
    // No alpha channel: the screen is opaque, and what blending leaves in a destination alpha
    // would show in screenshots.
    glRenderbufferStorage(GL_RENDERBUFFER, config.rgb565 ? GL_RGB565 : GL_RGB8_OES, m_width, m_height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colorBuffer);
    // Any stencil request gets the packed 24/8 buffer even with depthBits 0. Depth alone:
    // depthBits 24 gives DEPTH_COMPONENT24, and depthBits 16 gives DEPTH_COMPONENT16.
    if (config.depthBits > 0 || config.stencilBits > 0) {
        // Stencil comes only packed with depth; depth alone takes the smallest format that holds it.
        const bool packed = config.stencilBits > 0;
        const GLenum format = packed ? GL_DEPTH24_STENCIL8_OES
                                     : (config.depthBits > 16 ? GL_DEPTH_COMPONENT24_OES : GL_DEPTH_COMPONENT16);
        glGenRenderbuffers(1, &m_depthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_depthBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, format, m_width, m_height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthBuffer);
        // The packed buffer is attached at both the depth and the stencil point.
        if (packed) glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_depthBuffer);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        if (error) *error = "the surfaceless frame buffer is incomplete";
        return false;
    }
    // The viewport starts out covering the whole buffer.
    glViewport(0, 0, m_width, m_height);
    return true;
}

VXSurfacelessEGL::~VXSurfacelessEGL() {
    if (m_events) SDL_QuitSubSystem(SDL_INIT_EVENTS);
    // The context is made current first so the deletions act on this surface's objects; if it
    // cannot be made current, the GL names are left alone.
    if (m_display && m_context && makeCurrent()) {
        if (m_depthBuffer) glDeleteRenderbuffers(1, &m_depthBuffer);
        if (m_colorBuffer) glDeleteRenderbuffers(1, &m_colorBuffer);
        if (m_framebuffer) glDeleteFramebuffers(1, &m_framebuffer);
    }
    if (m_display) {
        // Unbinds first so the context is not current when it is destroyed.
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (m_context) eglDestroyContext(m_display, m_context);
        releaseDisplay(m_display);
    }
}

bool VXSurfacelessEGL::makeCurrent() {
    return eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context) == EGL_TRUE;
}

// Nothing is presented; this only submits the queued GL commands.
void VXSurfacelessEGL::swapBuffers() { glFlush(); }

NS_VX_END
