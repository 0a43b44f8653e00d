// What the GL view asks of its renderer: the GL context, the frame buffers it draws into, and
// sizing them to the view's drawable.
#ifndef VEXA_PLATFORM_VXESRENDERER_H
#define VEXA_PLATFORM_VXESRENDERER_H

#include "foundation/VXGeometry.h"
#include "platform/VXGL.h"

NS_VX_BEGIN

class VXGLSurface;

class VXESRenderer {
public:
    virtual ~VXESRenderer() {}

    /** Sizes the frame buffers to the drawable; false (logged) when the frame buffer is not
     *  complete afterwards. */
    virtual bool resizeFromLayer() = 0;
    /** Size of the colour buffer in pixels, as GL reports it after the last resize. */
    virtual VXSize backingSize() const = 0;
    /** The OpenGL ES 2.0 context together with its drawable. */
    virtual VXGLSurface* context() const = 0;

    virtual GLuint defaultFrameBuffer() const = 0;
    virtual GLuint colorRenderBuffer() const = 0;
    virtual GLuint msaaFrameBuffer() const = 0;
    virtual GLuint msaaColorBuffer() const = 0;
};

NS_VX_END

#endif  // VEXA_PLATFORM_VXESRENDERER_H
