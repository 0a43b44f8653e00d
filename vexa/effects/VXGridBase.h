// The base of grid effects: a node with an active grid draws into the grid's texture, and the
// grid then draws that texture, bent as the effect wants, in the node's place.
#ifndef VEXA_EFFECTS_VXGRIDBASE_H
#define VEXA_EFFECTS_VXGRIDBASE_H

#include "VXDirector.h"
#include "foundation/VXObject.h"

NS_VX_BEGIN

class VXGrabber;
class VXNode;
class VXTexture2D;

class VXGridBase : public VXObject {
public:
    VXGridBase();
    virtual ~VXGridBase();

    /** Grabs into `pTexture` (retained). False when the texture cannot be drawn into. */
    bool initWithTexture(VXTexture2D* pTexture);

    bool isActive() const { return m_bActive; }
    void setActive(bool bActive) { m_bActive = bActive; }
    VXTexture2D* getTexture() const { return m_pTexture; }

    /** Starts drawing the node into the texture, with a 2D projection over the window. */
    void beforeDraw();
    /** Ends it, restores the director's projection and the target's camera, and draws the
     *  texture through `blit`. */
    void afterDraw(VXNode* pTarget);
    /** An orthographic projection over the window in pixels and an identity model-view. */
    void set2DProjection();

    /** Draws the grabbed texture (bound on unit 0) through the grid. */
    virtual void blit() = 0;

protected:
    bool m_bActive;
    VXTexture2D* m_pTexture;
    VXGrabber* m_pGrabber;
    vxDirectorProjection m_directorProjection;
};

NS_VX_END

#endif  // VEXA_EFFECTS_VXGRIDBASE_H
