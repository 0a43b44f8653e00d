/*
 * Builds the renderer in one step. The requested depth and pixel formats become window-system
 * surface settings, and the surface with its context is created. The surface's default frame
 * buffer is recorded and bound, and with multisampling the sample count is capped by what the
 * context reports. resizeFromLayer later reads the drawable's size back and checks that this frame
 * buffer is complete; the destructor deletes the surface.
 */
#include "platform/VXES2Renderer.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/linux/VXSystemLog.h"

NS_VX_BEGIN

namespace {

// GL_MAX_SAMPLES of OpenGL ES 3 and of the multisample extensions of ES 2.
const GLenum kGLMaxSamples = 0x8D57;

GLint maxSamplesOfContext(const VXGLSurface* surface) {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // This reads the major digit that follows the "OpenGL ES " prefix, and a null version string
    // counts as not ES 3.
    const bool es3 = version && std::strncmp(version, "OpenGL ES ", 10) == 0 && version[10] >= '3';
    if (es3 || vxglHasExtension("GL_APPLE_framebuffer_multisample") ||
        vxglHasExtension("GL_ANGLE_framebuffer_multisample") ||
        vxglHasExtension("GL_EXT_multisampled_render_to_texture")) {
        GLint max = 0;
        glGetIntegerv(kGLMaxSamples, &max);
        return max;
    }
    // Without a query, what the window system gave is the most there is.
    return surface->getSamples();
}

}  // namespace

// Example: 8 requested with a limit of 4 gives 4, and any request with a limit of 0 gives 0.
unsigned int VXES2Renderer::samplesToUse(unsigned int requested, unsigned int maxSamples) {
    return requested < maxSamples ? requested : maxSamples;
}

bool VXES2Renderer::surfaceBitsForDepthFormat(GLenum depthFormat, int* depthBits, int* stencilBits) {
    int depth = 0;
    int stencil = 0;
    bool known = true;
    switch (depthFormat) {
        case 0: break;
        case GL_DEPTH24_STENCIL8_OES: depth = 24; stencil = 8; break;
        case GL_DEPTH_COMPONENT24_OES: depth = 24; break;
        case GL_DEPTH_COMPONENT16: depth = 16; break;
        default: known = false; break;
    }
    if (depthBits) *depthBits = depth;
    if (stencilBits) *stencilBits = stencil;
    return known;
}

void VXES2Renderer::checkGLError(const char* where, int line) {
    const GLenum error = glGetError();
    if (error) std::printf("OpenGL error 0x%04X in %s %d\n", error, where, line);
}

VXES2Renderer* VXES2Renderer::create(GLenum depthFormat, GLenum pixelFormat, bool multiSampling,
                                     unsigned int requestedSamples, const VXSurfaceConfig& layer) {
    VXSurfaceConfig config = layer;
    // An unknown format is only logged: creation goes on with both bit counts at zero.
    if (!surfaceBitsForDepthFormat(depthFormat, &config.depthBits, &config.stencilBits)) {
        vxSystemLog("unsupported depth format 0x%X: the surface has no depth buffer", depthFormat);
    }
    config.rgb565 = pixelFormat == GL_RGB565;
    // Without multisampling the surface asks for zero samples and requestedSamples is ignored.
    config.samples = multiSampling ? static_cast<int>(requestedSamples) : 0;
    std::string error;
    VXGLSurface* surface = VXGLSurface::create(config, &error);
    if (!surface) {
        vxSystemLog("cannot create an OpenGL ES 2.0 context: %s", error.c_str());
        return nullptr;
    }

    VXES2Renderer* renderer = new VXES2Renderer();
    renderer->m_context = surface;
    renderer->m_depthFormat = depthFormat;
    renderer->m_pixelFormat = pixelFormat;
    renderer->m_multiSampling = multiSampling;
    // The window system owns the default frame buffer and its colour buffer.
    renderer->m_defaultFramebuffer = surface->getDefaultFramebuffer();
    glBindFramebuffer(GL_FRAMEBUFFER, renderer->m_defaultFramebuffer);
    if (multiSampling) {
        const GLint max = maxSamplesOfContext(surface);
        // A limit reported as zero or negative becomes 0, so m_samplesToUse is 0. Without
        // multisampling it keeps its default of 0.
        renderer->m_samplesToUse = samplesToUse(requestedSamples, max > 0 ? static_cast<unsigned int>(max) : 0);
    }
    checkGLError(__func__, __LINE__);
    return renderer;
}

VXES2Renderer::~VXES2Renderer() {
    vxSystemLog("vexa: deallocing %s", description().c_str());
    // Every frame buffer and render buffer belongs to the drawable, which goes with the context.
    m_defaultFramebuffer = m_colorRenderbuffer = m_depthBuffer = m_msaaFramebuffer = m_msaaColorbuffer = 0;
    delete m_context;
    m_context = nullptr;
}

bool VXES2Renderer::resizeFromLayer() {
    // A failed makeCurrent is only logged, and the resize and checks still run.
    if (!m_context->makeCurrent()) vxSystemLog("failed to call context");
    m_context->resize(0, 0);
    // The size the surface reports after resize(0, 0) is what backingSize() returns from now on.
    m_backingWidth = m_context->getWidth();
    m_backingHeight = m_context->getHeight();
    vxSystemLog("vexa: surface size: %dx%d", m_backingWidth, m_backingHeight);
    checkGLError(__func__, __LINE__);

    glBindFramebuffer(GL_FRAMEBUFFER, m_defaultFramebuffer);
    checkGLError(__func__, __LINE__);

    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // The backing size has already been updated even when this returns false.
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        vxSystemLog("Failed to make complete framebuffer object 0x%X", status);
        return false;
    }
    return true;
}

VXSize VXES2Renderer::backingSize() const {
    return VXSize(static_cast<float>(m_backingWidth), static_cast<float>(m_backingHeight));
}

std::string VXES2Renderer::description() const {
    char text[96];
    // The address is cut to its low 32 bits to fit the eight hex digits.
    std::snprintf(text, sizeof(text), "<VXES2Renderer = %08X | size = %ix%i>",
                  static_cast<unsigned int>(reinterpret_cast<uintptr_t>(this)), m_backingWidth, m_backingHeight);
    return text;
}

NS_VX_END
