/*
 * Runs the draw bracket of a grid effect. beforeDraw saves the director's projection, switches to
 * a pixel orthographic one and starts the grabber, and the node then draws into the texture.
 * afterDraw stops the grabber, restores the projection, reapplies the target's camera and has the
 * subclass blit the bound texture. Without a successful initWithTexture there is no grabber, and
 * the bracket changes only the projection.
 */
#include "effects/VXGridBase.h"

#include "VXCamera.h"
#include "base_nodes/VXNode.h"
#include "effects/VXGrabber.h"
#include "platform/VXGL.h"
#include "shaders/vxGLStateCache.h"
#include "textures/VXTexture2D.h"
#include "vmath/vmGLMatrix.h"

NS_VX_BEGIN

VXGridBase::VXGridBase()
    : m_bActive(false), m_pTexture(nullptr), m_pGrabber(nullptr), m_directorProjection(kVXDirectorProjectionDefault) {}

VXGridBase::~VXGridBase() {
    VX_SAFE_RELEASE(m_pTexture);
    VX_SAFE_RELEASE(m_pGrabber);
}

bool VXGridBase::initWithTexture(VXTexture2D* pTexture) {
    if (pTexture == nullptr) {
        return false;
    }
    // Nothing changes when grab fails. The new texture is retained before the old one is released,
    // so passing the current texture again keeps it alive.
    VXGrabber* pGrabber = new VXGrabber();
    if (!pGrabber->grab(pTexture)) {
        pGrabber->release();
        return false;
    }
    VX_SAFE_RELEASE(m_pGrabber);
    m_pGrabber = pGrabber;
    pTexture->retain();
    VX_SAFE_RELEASE(m_pTexture);
    m_pTexture = pTexture;
    return true;
}

void VXGridBase::set2DProjection() {
    VXDirector* director = VXDirector::sharedDirector();
    const VXSize size = director->getWinSizeInPixels();

    glViewport(0, 0, static_cast<GLsizei>(size.width), static_cast<GLsizei>(size.height));
    vmGLMatrixMode(VM_GL_PROJECTION);
    vmGLLoadIdentity();

    vmMat4 orthoMatrix;
    vmMat4OrthographicProjection(&orthoMatrix, 0, size.width, 0, size.height, -1, 1);
    vmGLMultMatrix(&orthoMatrix);

    vmGLMatrixMode(VM_GL_MODELVIEW);
    vmGLLoadIdentity();

    vxSetProjectionMatrixDirty();
}

void VXGridBase::beforeDraw() {
    m_directorProjection = VXDirector::sharedDirector()->getProjection();
    set2DProjection();
    if (m_pGrabber) m_pGrabber->beforeRender(m_pTexture);
}

void VXGridBase::afterDraw(VXNode* pTarget) {
    if (m_pGrabber) m_pGrabber->afterRender(m_pTexture);

    VXDirector::sharedDirector()->setProjection(m_directorProjection);

    // The camera is applied about the anchor point: translate to it, locate, translate back.
    if (pTarget->getCamera()->isDirty()) {
        const VXPoint offset = pTarget->getAnchorPointInPoints();
        vmGLTranslatef(offset.x, offset.y, 0);
        pTarget->getCamera()->locate();
        vmGLTranslatef(-offset.x, -offset.y, 0);
    }

    vxGLBindTexture2D(m_pTexture ? m_pTexture->getName() : 0);
    blit();
}

NS_VX_END
