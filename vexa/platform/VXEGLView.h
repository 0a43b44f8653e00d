// The engine's GL view: the desktop's implementation of the GL view protocol. The director holds
// it; it forwards presenting, the keyboard and ending to the shared platform view
// (VXDesktopGLView), which must exist before the first sharedOpenGLView() call.
#ifndef VEXA_PLATFORM_VXEGLVIEW_H
#define VEXA_PLATFORM_VXEGLVIEW_H

#include "platform/VXEGLViewProtocol.h"

NS_VX_BEGIN

class VXEGLView : public VXEGLViewProtocol {
public:
    /** Frame and design size both become the platform view's surface size in pixels. Stops the
     *  process when there is no platform view (and so no OpenGL ES 2.0 context). */
    VXEGLView();
    virtual ~VXEGLView();

    /** The one engine view, made on first call and kept until the process exits. */
    static VXEGLView* sharedOpenGLView();

    /** Destroys the frame driver and closes the platform view (its window and context);
     *  isOpenGLReady() is false afterwards. The director's purge calls it. */
    virtual void end();
    /** True while a platform view exists. */
    virtual bool isOpenGLReady();
    virtual void swapBuffers();
    /** Opens (true) or closes (false) the keyboard through the platform view. */
    virtual void setIMEKeyboardState(bool bOpen);

    /** Pixels per design unit before any design resolution is set: sets both scales and lays
     *  the platform view out again. Setting it later stops the process. */
    virtual bool setContentScaleFactor(float contentScaleFactor);
};

NS_VX_END

#endif  // VEXA_PLATFORM_VXEGLVIEW_H
