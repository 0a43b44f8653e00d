#include "misc_nodes/VXClippingNode.h"

#include "VXDirector.h"
#include "draw_nodes/VXDrawingPrimitives.h"
#include "platform/VXGL.h"
#include "shaders/VXGLProgram.h"
#include "shaders/VXShaderCache.h"
#include "vmath/vmGLMatrix.h"

NS_VX_BEGIN

int g_sStencilBits = -1;
int g_nStencilLayer = -1;

namespace {

// The program stays on the nodes after the visit.
void setProgram(VXNode* n, VXGLProgram* p) {
    n->setShaderProgram(p);
    VXArray* children = n->getChildren();
    if (children == nullptr) return;
    for (unsigned int i = 0; i < children->count(); i++) {
        VXNode* child = static_cast<VXNode*>(children->objectAtIndex(i));
        if (child) setProgram(child, p);
    }
}

// Sets `mask` to 0 over the whole viewport: a rectangle drawn straight in clip space, which
// covers the frame whatever the transforms of the nodes above, and fails the stencil test
// everywhere so that no colour is written.
void clearStencilBit(GLint mask) {
    glStencilFunc(GL_NEVER, mask, static_cast<GLuint>(mask));
    glStencilOp(GL_ZERO, GL_KEEP, GL_KEEP);

    vmGLMatrixMode(VM_GL_PROJECTION);
    vmGLPushMatrix();
    vmGLLoadIdentity();
    vmGLMatrixMode(VM_GL_MODELVIEW);
    vmGLPushMatrix();
    vmGLLoadIdentity();

    vxDrawSolidRect(VXPoint(-1, -1), VXPoint(1, 1), vxc4f(1, 1, 1, 1));

    vmGLMatrixMode(VM_GL_PROJECTION);
    vmGLPopMatrix();
    vmGLMatrixMode(VM_GL_MODELVIEW);
    vmGLPopMatrix();
}

}  // namespace

VXClippingNode::VXClippingNode() : m_pStencil(nullptr), m_fAlphaThreshold(0.0f) {}

VXClippingNode::~VXClippingNode() { VX_SAFE_RELEASE(m_pStencil); }

VXClippingNode* VXClippingNode::create() {
    VXClippingNode* pRet = new VXClippingNode();
    if (pRet->init()) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool VXClippingNode::init() { return init(nullptr); }

bool VXClippingNode::init(VXNode* pStencil) {
    setStencil(pStencil);
    m_fAlphaThreshold = 1.0f;

    if (g_sStencilBits < 0) {
        // Stays unread (-1) when no GL context is current yet; the next init reads it then.
        GLint bits = -1;
        glGetIntegerv(GL_STENCIL_BITS, &bits);
        g_sStencilBits = bits;
    }
    return true;
}

void VXClippingNode::setStencil(VXNode* pStencil) {
    VX_SAFE_RETAIN(pStencil);
    VX_SAFE_RELEASE(m_pStencil);
    m_pStencil = pStencil;
}

// The stencil is not a child, so it is walked through the life cycle here.

void VXClippingNode::onEnter() {
    VXNode::onEnter();
    if (m_pStencil) m_pStencil->onEnter();
}

void VXClippingNode::onEnterTransitionDidFinish() {
    VXNode::onEnterTransitionDidFinish();
    if (m_pStencil) m_pStencil->onEnterTransitionDidFinish();
}

void VXClippingNode::onExitTransitionDidStart() {
    if (m_pStencil) m_pStencil->onExitTransitionDidStart();
    VXNode::onExitTransitionDidStart();
}

void VXClippingNode::onExit() {
    if (m_pStencil) m_pStencil->onExit();
    VXNode::onExit();
}

void VXClippingNode::visit() {
    if (g_sStencilBits < 1) {
        VXNode::visit();
        return;
    }
    if (m_pStencil == nullptr || !m_pStencil->isVisible()) {
        return;
    }
    // Every bit is held by an enclosing clip: draw within theirs only.
    if (g_nStencilLayer + 1 == g_sStencilBits) {
        VXNode::visit();
        return;
    }

    g_nStencilLayer++;
    const GLint mask = 1 << g_nStencilLayer;
    const GLint mask_layer_le = mask | (mask - 1);

    const GLboolean currentStencilEnabled = glIsEnabled(GL_STENCIL_TEST);
    GLint currentStencilWriteMask = ~0;
    GLint currentStencilFunc = GL_ALWAYS;
    GLint currentStencilRef = 0;
    GLint currentStencilValueMask = ~0;
    GLint currentStencilFail = GL_KEEP;
    GLint currentStencilPassDepthFail = GL_KEEP;
    GLint currentStencilPassDepthPass = GL_KEEP;
    GLboolean currentDepthWriteMask = GL_TRUE;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &currentStencilWriteMask);
    glGetIntegerv(GL_STENCIL_FUNC, &currentStencilFunc);
    glGetIntegerv(GL_STENCIL_REF, &currentStencilRef);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &currentStencilValueMask);
    glGetIntegerv(GL_STENCIL_FAIL, &currentStencilFail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &currentStencilPassDepthFail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &currentStencilPassDepthPass);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &currentDepthWriteMask);

    glEnable(GL_STENCIL_TEST);
    glStencilMask(static_cast<GLuint>(mask));
    glDepthMask(GL_FALSE);

    clearStencilBit(mask);

    // The stencil's pixels set the bit; none reaches the colour buffer.
    glStencilFunc(GL_NEVER, mask, static_cast<GLuint>(mask));
    glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);

    if (m_fAlphaThreshold < 1.0f) {
        VXGLProgram* program =
            VXShaderCache::sharedShaderCache()->programForKey(kVXShader_PositionTextureColorAlphaTest);
        if (program) {
            const GLint alphaValueLocation = glGetUniformLocation(program->getProgram(), kVXUniformAlphaTestValue);
            program->use();
            program->setUniformLocationWith1f(alphaValueLocation, m_fAlphaThreshold);
            setProgram(m_pStencil, program);
        }
    }

    vmGLPushMatrix();
    transform();
    m_pStencil->visit();
    vmGLPopMatrix();

    glDepthMask(currentDepthWriteMask);

    // Drawn only where this bit and every lower one are set.
    glStencilFunc(GL_EQUAL, mask_layer_le, static_cast<GLuint>(mask_layer_le));
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);

    VXNode::visit();

    glStencilFunc(static_cast<GLenum>(currentStencilFunc), currentStencilRef,
                  static_cast<GLuint>(currentStencilValueMask));
    glStencilOp(static_cast<GLenum>(currentStencilFail), static_cast<GLenum>(currentStencilPassDepthFail),
                static_cast<GLenum>(currentStencilPassDepthPass));
    glStencilMask(static_cast<GLuint>(currentStencilWriteMask));
    if (!currentStencilEnabled) {
        glDisable(GL_STENCIL_TEST);
    }

    g_nStencilLayer--;
}

NS_VX_END
