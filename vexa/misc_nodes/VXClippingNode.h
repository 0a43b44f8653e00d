// A node whose children are drawn only where another node, its stencil, draws.
#ifndef VEXA_MISC_NODES_VXCLIPPINGNODE_H
#define VEXA_MISC_NODES_VXCLIPPINGNODE_H

#include "base_nodes/VXNode.h"

NS_VX_BEGIN

/** Stencil bits of the GL frame buffer; read by the first clipping node's init, -1 before. */
extern int g_sStencilBits;

/** The stencil bit held by the innermost stencil clip being drawn; -1 when none. Every node
 *  that clips through the stencil buffer (clipping nodes, stencil-clipped containers) shares
 *  it: their draws nest, so each takes the next bit up and gives it back when it is done. */
extern int g_nStencilLayer;

/**
 * The stencil's pixels (only those with alpha above the threshold, when it is below 1) set one
 * bit of the stencil buffer; the children are then drawn where that bit and the bits of every
 * enclosing clip are set. The stencil itself is never seen; it is not a child, but it follows
 * this node into and out of the running scene. Without a stencil buffer the children are drawn
 * unclipped; without a stencil nothing is drawn.
 */
class VXClippingNode : public VXNode {
public:
    VXClippingNode();
    virtual ~VXClippingNode();

    /** A node with no stencil yet; autoreleased, or null when init fails. */
    static VXClippingNode* create();

    /** init(null). */
    virtual bool init();
    /** Takes `pStencil` (retained; null allowed) and resets the threshold to 1. */
    virtual bool init(VXNode* pStencil);

    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    virtual void visit();

    VXNode* getStencil() const { return m_pStencil; }
    /** Retains the new stencil (null allowed) and releases the old one. A stencil set while
     *  this node runs is not entered until the node enters again. */
    void setStencil(VXNode* pStencil);

    float getAlphaThreshold() const { return m_fAlphaThreshold; }
    /** Below 1, only stencil pixels with alpha above it count. The stencil and its subtree
     *  then draw with the alpha-testing program from their next visit on. */
    void setAlphaThreshold(float fAlphaThreshold) { m_fAlphaThreshold = fAlphaThreshold; }

protected:
    VXNode* m_pStencil;
    float m_fAlphaThreshold;
};

NS_VX_END

#endif  // VEXA_MISC_NODES_VXCLIPPINGNODE_H
