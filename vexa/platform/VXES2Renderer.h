// Creates the OpenGL ES 2.0 context and manages the frame buffers the GL view draws into.
//
// On the desktop the drawable and its context come together from the window system
// (VXGLSurface): the default frame buffer is the window's, its colour, depth and stencil buffers
// are made by the window system in the formats asked for here, and a multisampled window resolves
// its samples when it is presented, so no separate multisample frame buffer is kept. Headless
// runs without an SDL context render into the surfaceless backend's frame buffer object.
#ifndef VEXA_PLATFORM_VXES2RENDERER_H
#define VEXA_PLATFORM_VXES2RENDERER_H

#include <string>

#include "platform/VXESRenderer.h"
#include "platform/linux/VXGLSurface.h"

NS_VX_BEGIN

class VXES2Renderer : public VXESRenderer {
public:
    /** Opens the drawable described by `layer` with an OpenGL ES 2.0 context whose depth and
     *  stencil buffers follow `depthFormat` (0 for none), whose colour buffer follows
     *  `pixelFormat` (GL_RGB565 or GL_RGBA8_OES) and which, with `multiSampling`, has the
     *  smaller of `requestedSamples` and what the GL allows. Null when no context can be made
     *  (the reason is logged). */
    static VXES2Renderer* create(GLenum depthFormat, GLenum pixelFormat, bool multiSampling,
                                 unsigned int requestedSamples, const VXSurfaceConfig& layer);
    /** Deletes the GL objects, releases the context and closes the drawable. */
    ~VXES2Renderer() override;

    bool resizeFromLayer() override;
    VXSize backingSize() const override;
    VXGLSurface* context() const override { return m_context; }
    GLuint defaultFrameBuffer() const override { return m_defaultFramebuffer; }
    GLuint colorRenderBuffer() const override { return m_colorRenderbuffer; }
    GLuint msaaFrameBuffer() const override { return m_msaaFramebuffer; }
    GLuint msaaColorBuffer() const override { return m_msaaColorbuffer; }

    unsigned int getSamplesToUse() const { return m_samplesToUse; }
    bool isMultiSampling() const { return m_multiSampling; }
    GLenum getDepthFormat() const { return m_depthFormat; }
    GLenum getPixelFormat() const { return m_pixelFormat; }
    /** "<VXES2Renderer = 0AB1C2D3 | size = 800x480>". */
    std::string description() const;

    /** Samples used for a request: the smaller of the two. */
    static unsigned int samplesToUse(unsigned int requested, unsigned int maxSamples);
    /** Depth and stencil bits of the drawable for a depth format: GL_DEPTH24_STENCIL8_OES gives
     *  24 and 8, GL_DEPTH_COMPONENT24_OES 24 and 0, GL_DEPTH_COMPONENT16 16 and 0, 0 none. False
     *  (and no buffers) for any other value. */
    static bool surfaceBitsForDepthFormat(GLenum depthFormat, int* depthBits, int* stencilBits);
    /** Prints "OpenGL error 0x%04X in %s %d" when GL has an error queued. */
    static void checkGLError(const char* where, int line);

private:
    VXES2Renderer() = default;
    VXES2Renderer(const VXES2Renderer&) = delete;
    VXES2Renderer& operator=(const VXES2Renderer&) = delete;

    int m_backingWidth = 0;
    int m_backingHeight = 0;
    unsigned int m_samplesToUse = 0;
    bool m_multiSampling = false;
    GLenum m_depthFormat = 0;
    GLenum m_pixelFormat = 0;
    GLuint m_defaultFramebuffer = 0;
    GLuint m_colorRenderbuffer = 0;
    GLuint m_depthBuffer = 0;
    GLuint m_msaaFramebuffer = 0;
    GLuint m_msaaColorbuffer = 0;
    VXGLSurface* m_context = nullptr;
};

NS_VX_END

#endif  // VEXA_PLATFORM_VXES2RENDERER_H
