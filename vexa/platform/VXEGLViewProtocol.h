// The platform-independent half of the GL view, as far as the director uses it.
#ifndef VEXA_PLATFORM_VXEGLVIEWPROTOCOL_H
#define VEXA_PLATFORM_VXEGLVIEWPROTOCOL_H

#include "foundation/VXGeometry.h"

NS_VX_BEGIN

class EGLTouchDelegate;

/**
 * The drawing surface the director renders into. The director owns the view it is given:
 * it deletes a view it replaces, and ends its view when it is purged.
 */
class VXEGLViewProtocol {
public:
    virtual ~VXEGLViewProtocol() {}

    /** Releases the platform surface; the director forgets the view afterwards. */
    virtual void end() = 0;
    /** Presents the finished frame. */
    virtual void swapBuffers() = 0;

    /** The coordinate space the game is written against, in design units. */
    virtual const VXSize& getDesignResolutionSize() const = 0;
    /** The part of the design space that shows on the surface. */
    virtual VXSize getVisibleSize() const = 0;
    virtual VXPoint getVisibleOrigin() const = 0;
    /** Where the view hands its touch sets (the director's touch dispatcher). */
    virtual void setTouchDelegate(EGLTouchDelegate* pDelegate) = 0;
    /** Sets the GL viewport for a rectangle given in design units. */
    virtual void setViewPortInPoints(float x, float y, float w, float h) = 0;
};

NS_VX_END

#endif  // VEXA_PLATFORM_VXEGLVIEWPROTOCOL_H
