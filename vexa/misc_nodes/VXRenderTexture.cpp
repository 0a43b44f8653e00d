/*
 * Renders into an offscreen texture through a GL frame buffer and shows the result with a sprite
 * child. initWithWidthAndHeight builds the texture, an optional depth buffer, the frame buffer and
 * the sprite, then binds GL's previous buffers again before it returns. begin saves both matrix
 * stacks and the bound frame buffer, points the viewport and projection at the texture and binds
 * its frame buffer; end undoes those steps in reverse. m_bBegun keeps begin, beginWithClear, clear
 * and end paired. visit draws only the sprite; the texture's contents come from whatever is drawn
 * between begin and end.
 */
#include "misc_nodes/VXRenderTexture.h"

#include <cstdlib>

#include "VXConfiguration.h"
#include "VXDirector.h"
#include "effects/VXGridBase.h"
#include "platform/VXCommon.h"
#include "platform/VXGL.h"
#include "sprite_nodes/VXSprite.h"
#include "support/vxUtils.h"
#include "vmath/vmGLMatrix.h"

NS_VX_BEGIN

namespace {

// Some Qualcomm drivers keep the previous contents of a bound frame buffer unless another
// texture is attached and cleared first.
const char* const kQualcommExtension = "GL_QCOM";

// Asked on every call rather than once, so begin repeats the extension lookup each time it binds
// the frame buffer. True selects the extra texture that begin attaches and clears before the real
// one.
bool needsTextureCopy() { return VXConfiguration::sharedConfiguration()->checkForGLExtension(kQualcommExtension); }

}  // namespace

VXRenderTexture::VXRenderTexture()
    : m_pSprite(nullptr),
      m_uFBO(0),
      m_uDepthRenderBuffer(0),
      m_nOldFBO(0),
      m_pTexture(nullptr),
      m_pTextureCopy(nullptr),
      m_ePixelFormat(kVXTexture2DPixelFormat_RGBA8888),
      m_bBegun(false) {}

// Each GL name is deleted only when non-zero, so a destructor that runs after an
// initWithWidthAndHeight failing part way frees only what was made.
VXRenderTexture::~VXRenderTexture() {
    VX_SAFE_RELEASE(m_pSprite);
    VX_SAFE_RELEASE(m_pTextureCopy);
    if (m_uFBO) glDeleteFramebuffers(1, &m_uFBO);
    if (m_uDepthRenderBuffer) glDeleteRenderbuffers(1, &m_uDepthRenderBuffer);
    VX_SAFE_RELEASE(m_pTexture);
}

// On failure the object was never autoreleased, so a plain delete frees it.
VXRenderTexture* VXRenderTexture::create(int w, int h) {
    VXRenderTexture* pRet = new VXRenderTexture();
    if (pRet->initWithWidthAndHeight(w, h, kVXTexture2DPixelFormat_RGBA8888, 0)) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool VXRenderTexture::initWithWidthAndHeight(int w, int h, VXTexture2DPixelFormat eFormat,
                                             unsigned int uDepthStencilFormat) {
    // Points become pixels through the content scale: 100 x 50 points at a scale of 2 give 200 x
    // 100 pixels. A width or height that comes out as 0 pixels is refused as empty.
    const float scale = VXDirector::sharedDirector()->getContentScaleFactor();
    const int pixelsWide = static_cast<int>(w * scale);
    const int pixelsHigh = static_cast<int>(h * scale);
    if (pixelsWide <= 0 || pixelsHigh <= 0) {
        VXLog("VXRenderTexture: no texture of %d x %d points", w, h);
        return false;
    }

    // Recorded so that the frame buffer bound before initialisation can be bound again below.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_nOldFBO);

    // Without non-power-of-two support each side rounds up: 200 x 100 pixels become 256 x 128. The
    // content size stays 200 x 100, so only that region counts as the image.
    unsigned int powW = static_cast<unsigned int>(pixelsWide);
    unsigned int powH = static_cast<unsigned int>(pixelsHigh);
    if (!VXConfiguration::sharedConfiguration()->supportsNPOT()) {
        powW = static_cast<unsigned int>(vxNextPOT(powW));
        powH = static_cast<unsigned int>(vxNextPOT(powH));
    }

    // Four zeroed bytes per pixel of the rounded size, whatever the format, so the texture starts
    // as transparent black. The buffer serves only the upload and is freed right after.
    void* data = std::calloc(static_cast<size_t>(powW) * powH, 4);
    if (data == nullptr) {
        VXLog("VXRenderTexture: no memory for %u x %u pixels", powW, powH);
        return false;
    }

    m_ePixelFormat = eFormat;
    const VXSize contentSize(static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh));

    m_pTexture = new VXTexture2D();
    bool ok = m_pTexture->initWithData(data, eFormat, powW, powH, contentSize);

    // Saved because the depth buffer setup below binds a render buffer of its own; it is bound
    // again before returning.
    GLint oldRBO = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &oldRBO);

    if (ok && needsTextureCopy()) {
        m_pTextureCopy = new VXTexture2D();
        // The copy gets the same zeroed pixels and size. A failure of either texture ends at the
        // check below.
        ok = m_pTextureCopy->initWithData(data, eFormat, powW, powH, contentSize);
    }
    std::free(data);
    if (!ok) {
        VXLog("VXRenderTexture: GL refused a texture of %u x %u pixels", powW, powH);
        return false;  // the destructor lets go of what was made
    }

    glGenFramebuffers(1, &m_uFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_pTexture->getName(), 0);

    // 0 means no depth buffer. The render buffer takes the rounded size so that it matches the
    // attached texture.
    if (uDepthStencilFormat != 0) {
        glGenRenderbuffers(1, &m_uDepthRenderBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_uDepthRenderBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, uDepthStencilFormat, static_cast<GLsizei>(powW),
                              static_cast<GLsizei>(powH));
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_uDepthRenderBuffer);
        // Only this combined format also backs the stencil attachment; any other non-zero format
        // gives depth alone.
        if (uDepthStencilFormat == GL_DEPTH24_STENCIL8_OES) {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_uDepthRenderBuffer);
        }
    }

    // The status is read while this frame buffer is bound. The previous render buffer and frame
    // buffer are bound again before the result is acted on, so the failure path also leaves GL's
    // bindings as it found them.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(oldRBO));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_nOldFBO));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        // A format the GPU cannot draw into, or a size beyond it, for instance.
        VXLog("VXRenderTexture: the frame buffer is incomplete (status 0x%04X)", status);
        // A storage call the driver refused leaves its error behind; it is answered here.
        while (glGetError() != GL_NO_ERROR) {
        }
        return false;
    }

    m_pTexture->setAliasTexParameters();

    // A failed sprite returns false with no log line. The texture and frame buffer stay behind for
    // the destructor.
    VXSprite* sprite = VXSprite::createWithTexture(m_pTexture);
    if (sprite == nullptr) {
        return false;
    }
    // setSprite takes its own reference before the sprite becomes a child.
    setSprite(sprite);
    m_pSprite->setScaleY(-1);
    // GL_ONE with GL_ONE_MINUS_SRC_ALPHA blends the texture's colours as already multiplied by
    // alpha.
    vxBlendFunc blend = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    m_pSprite->setBlendFunc(blend);

    addChild(m_pSprite);
    return true;
}

VXSprite* VXRenderTexture::getSprite() { return m_pSprite; }

// Retaining before releasing keeps a sprite alive when the one already held is passed again.
void VXRenderTexture::setSprite(VXSprite* pSprite) {
    VX_SAFE_RETAIN(pSprite);
    VX_SAFE_RELEASE(m_pSprite);
    m_pSprite = pSprite;
}

// Shared guard for begin, beginWithClear and clear; `what` names the refused call in the log.
bool VXRenderTexture::isBegun(const char* what) const {
    if (m_bBegun) {
        VXLog("VXRenderTexture::%s: refused inside begin ... end of the same render texture", what);
    }
    return m_bBegun;
}

void VXRenderTexture::begin() {
    // When initialisation failed before the texture existed, begin returns silently and m_bBegun
    // stays false, so a following end logs a refusal.
    if (isBegun("begin") || m_pTexture == nullptr) {
        return;
    }
    m_bBegun = true;

    // Both stacks are pushed here and popped in the same order in end, so drawing between the two
    // calls cannot leave changes in the caller's matrices.
    vmGLMatrixMode(VM_GL_PROJECTION);
    vmGLPushMatrix();
    vmGLMatrixMode(VM_GL_MODELVIEW);
    vmGLPushMatrix();

    VXDirector* director = VXDirector::sharedDirector();
    // Applies the director's current projection again, so the multiplication below starts from the
    // window projection rather than whatever the caller left on the stack.
    director->setProjection(director->getProjection());

    // Example: a window of 960 x 640 pixels and a texture of 240 x 160 make both ratios 4, so the
    // orthographic bounds become plus or minus 0.25.
    const VXSize texSize = m_pTexture->getContentSizeInPixels();
    const VXSize winSize = director->getWinSizeInPixels();
    const float widthRatio = winSize.width / texSize.width;
    const float heightRatio = winSize.height / texSize.height;

    // The viewport covers the texture's content size in pixels, not its rounded size, so the
    // projected scene maps onto the image region of a rounded texture.
    glViewport(0, 0, static_cast<GLsizei>(texSize.width), static_cast<GLsizei>(texSize.height));

    // Scales the scene about the window's origin so that one point keeps its size in pixels.
    vmMat4 orthoMatrix;
    vmMat4OrthographicProjection(&orthoMatrix, -1.0f / widthRatio, 1.0f / widthRatio, -1.0f / heightRatio,
                                 1.0f / heightRatio, -1, 1);
    vmGLMultMatrix(&orthoMatrix);

    // Read again at each begin rather than kept from initialisation. A begin made while another
    // render texture is bound therefore returns to that one at end, which is what lets different
    // render textures nest.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_nOldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);

    // The copy texture is attached and cleared first, then the real texture is attached again.
    // This step does not clear the real texture's contents.
    if (m_pTextureCopy && needsTextureCopy()) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_pTextureCopy->getName(), 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_pTexture->getName(), 0);
    }
}

void VXRenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue,
                                     unsigned int flags) {
    // Checked here before begin is called. begin would only log and return, and the clear below
    // would then still run on whatever frame buffer is bound.
    if (isBegun("beginWithClear") || m_pTexture == nullptr) {
        return;
    }
    begin();

    // Only the clear values whose bit is set in `flags` are saved and replaced; the others are
    // neither read nor changed. Example: flags of GL_COLOR_BUFFER_BIT alone touch only the clear
    // colour.
    GLfloat clearColor[4] = {0, 0, 0, 0};
    GLfloat depthClearValue = 0;
    GLint stencilClearValue = 0;

    if (flags & GL_COLOR_BUFFER_BIT) {
        glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
        glClearColor(r, g, b, a);
    }
    if (flags & GL_DEPTH_BUFFER_BIT) {
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depthClearValue);
        glClearDepthf(depthValue);
    }
    if (flags & GL_STENCIL_BUFFER_BIT) {
        glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &stencilClearValue);
        glClearStencil(stencilValue);
    }

    // glClear is not limited by the viewport, so the whole attached buffers take the values, the
    // rounded part included.
    glClear(flags);

    // Puts GL's earlier clear values back, so callers that set their own keep them.
    if (flags & GL_COLOR_BUFFER_BIT) {
        glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
    }
    if (flags & GL_DEPTH_BUFFER_BIT) {
        glClearDepthf(depthClearValue);
    }
    if (flags & GL_STENCIL_BUFFER_BIT) {
        glClearStencil(stencilClearValue);
    }
}

void VXRenderTexture::end() {
    // An end with no matching begin would pop matrices this object never pushed, so it is refused.
    if (!m_bBegun) {
        VXLog("VXRenderTexture::end: refused without begin");
        return;
    }
    m_bBegun = false;

    // Binds the frame buffer recorded in begin again and lets the director reset the viewport to
    // the window's.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_nOldFBO));
    VXDirector::sharedDirector()->setViewport();

    vmGLMatrixMode(VM_GL_PROJECTION);
    vmGLPopMatrix();
    vmGLMatrixMode(VM_GL_MODELVIEW);
    vmGLPopMatrix();
}

// Refused inside begin ... end, because its own end would close the caller's pair early and unbind
// the frame buffer while drawing continues.
void VXRenderTexture::clear(float r, float g, float b, float a) {
    if (isBegun("clear")) {
        return;
    }
    beginWithClear(r, g, b, a, 0, 0, GL_COLOR_BUFFER_BIT);
    end();
}

// Follows the usual node visit but draws the sprite alone and walks no children list, so other
// children added to this node never appear.
void VXRenderTexture::visit() {
    if (!m_bVisible) {
        return;
    }

    vmGLPushMatrix();

    // With an active grid, drawing goes through the grid, and the ancestors' transforms are
    // applied first.
    const bool gridActive = m_pGrid && m_pGrid->isActive();
    if (gridActive) {
        m_pGrid->beforeDraw();
        transformAncestors();
    }

    transform();
    if (m_pSprite) m_pSprite->visit();
    draw();

    if (gridActive) {
        m_pGrid->afterDraw(this);
    }

    vmGLPopMatrix();

    m_uOrderOfArrival = 0;
}

void VXRenderTexture::draw() {}

NS_VX_END
