// A node that draws into a texture of its own and shows it through a sprite.
#ifndef VEXA_MISC_NODES_VXRENDERTEXTURE_H
#define VEXA_MISC_NODES_VXRENDERTEXTURE_H

#include "base_nodes/VXNode.h"
#include "textures/VXTexture2D.h"

NS_VX_BEGIN

class VXSprite;

/**
 * Between `begin` and `end` everything drawn (typically by visiting other nodes) lands in the
 * texture instead of on the screen, at the same scale and with the window's origin at the
 * texture's bottom-left. The texture starts transparent black. The sprite, the only child that
 * is drawn, shows it upright (its Y scale is -1), with its centre at this node's position.
 *
 * begin and end go in pairs and do not nest on one render texture: a second `begin` before
 * `end` is refused with a log line, as is an `end` without `begin`. Different render textures
 * may nest.
 */
class VXRenderTexture : public VXNode {
public:
    VXRenderTexture();
    virtual ~VXRenderTexture();

    /** RGBA8888 without depth buffer, `w` x `h` points; autoreleased, or null when it cannot
     *  be made. */
    static VXRenderTexture* create(int w, int h);

    /**
     * A texture of `w` x `h` points in `eFormat` (rounded up to powers of two without
     * non-power-of-two support) and, when `uDepthStencilFormat` is not 0, a depth buffer of
     * that format (GL_DEPTH24_STENCIL8_OES also serves as stencil). False, with a log line,
     * for an empty size, a failed allocation or a frame buffer GL does not take as complete.
     */
    bool initWithWidthAndHeight(int w, int h, VXTexture2DPixelFormat eFormat, unsigned int uDepthStencilFormat);

    /** Starts drawing into the texture: pushes both matrix stacks and binds the frame buffer. */
    void begin();
    /** begin, then clears the buffers named by `flags` (GL_COLOR_BUFFER_BIT,
     *  GL_DEPTH_BUFFER_BIT, GL_STENCIL_BUFFER_BIT) to these values, leaving GL's clear values
     *  as they were. */
    void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue, unsigned int flags);
    /** Back to the frame buffer, viewport and matrices of before `begin`. */
    void end();
    /** The whole texture in one colour. */
    void clear(float r, float g, float b, float a);

    /** Draws the sprite only; other children are not drawn. */
    virtual void visit();
    /** Nothing: the sprite shows the texture. */
    virtual void draw();

    virtual VXSprite* getSprite();
    /** Retains the new sprite and releases the old one; does not add it as a child. */
    virtual void setSprite(VXSprite* pSprite);

    /** The texture drawn into. */
    VXTexture2D* getTexture() const { return m_pTexture; }

protected:
    /** True (with a log line) when `begin` has not been matched by `end` yet. */
    bool isBegun(const char* what) const;

    VXSprite* m_pSprite;
    unsigned int m_uFBO;
    unsigned int m_uDepthRenderBuffer;
    int m_nOldFBO;
    VXTexture2D* m_pTexture;      // retained while the frame buffer draws into it
    VXTexture2D* m_pTextureCopy;  // only on GPUs that need it
    VXTexture2DPixelFormat m_ePixelFormat;
    bool m_bBegun;
};

NS_VX_END

#endif  // VEXA_MISC_NODES_VXRENDERTEXTURE_H
