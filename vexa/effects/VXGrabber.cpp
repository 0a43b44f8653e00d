/*
 * Wraps one frame buffer object made in the constructor. grab attaches a texture as its colour
 * target and checks completeness, leaving the caller's binding in place. beforeRender and
 * afterRender bracket drawing into it, keeping the earlier frame buffer and clear colour in
 * members. The two must alternate without nesting, since a second beforeRender overwrites the
 * saved values.
 */
#include "effects/VXGrabber.h"

#include "platform/VXCommon.h"
#include "platform/VXGL.h"
#include "textures/VXTexture2D.h"

NS_VX_BEGIN

VXGrabber::VXGrabber() : m_FBO(0), m_oldFBO(0), m_oldClearColor{0, 0, 0, 0} { glGenFramebuffers(1, &m_FBO); }

VXGrabber::~VXGrabber() {
    if (m_FBO) glDeleteFramebuffers(1, &m_FBO);
}

bool VXGrabber::grab(VXTexture2D* pTexture) {
    if (pTexture == nullptr) {
        return false;
    }
    // The current binding is read first so the check below can restore it whatever the outcome.
    GLint oldFBO = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFBO);

    glBindFramebuffer(GL_FRAMEBUFFER, m_FBO);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, pTexture->getName(), 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(oldFBO));

    if (status != GL_FRAMEBUFFER_COMPLETE) {
        VXLog("VXGrabber::grab: the frame buffer is incomplete (status 0x%04X)", status);
        return false;
    }
    return true;
}

void VXGrabber::beforeRender(VXTexture2D* pTexture) {
    VX_UNUSED_PARAM(pTexture);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_oldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, m_FBO);

    glGetFloatv(GL_COLOR_CLEAR_VALUE, m_oldClearColor);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void VXGrabber::afterRender(VXTexture2D* pTexture) {
    VX_UNUSED_PARAM(pTexture);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_oldFBO));
    glClearColor(m_oldClearColor[0], m_oldClearColor[1], m_oldClearColor[2], m_oldClearColor[3]);
}

NS_VX_END
