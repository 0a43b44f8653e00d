// Redirects drawing into a texture through a frame buffer of its own.
#ifndef VEXA_EFFECTS_VXGRABBER_H
#define VEXA_EFFECTS_VXGRABBER_H

#include "foundation/VXObject.h"

NS_VX_BEGIN

class VXTexture2D;

class VXGrabber : public VXObject {
public:
    /** Makes the frame buffer. */
    VXGrabber();
    virtual ~VXGrabber();

    /** Makes `pTexture` the colour target of the frame buffer; false (logged) when GL does not
     *  take it as a complete one. */
    bool grab(VXTexture2D* pTexture);
    /** Binds the frame buffer (remembering the one bound before) and clears it to transparent
     *  black, keeping the caller's clear colour for afterRender. */
    void beforeRender(VXTexture2D* pTexture);
    /** Rebinds the earlier frame buffer and clear colour. */
    void afterRender(VXTexture2D* pTexture);

protected:
    unsigned int m_FBO;
    int m_oldFBO;
    float m_oldClearColor[4];
};

NS_VX_END

#endif  // VEXA_EFFECTS_VXGRABBER_H
