// A node that collects filled polygons, with an anti-aliased edge band or a border, as triangles
// in one vertex buffer and draws them all with one call each frame.
#ifndef VEXA_DRAW_NODES_VXDRAWNODE_H
#define VEXA_DRAW_NODES_VXDRAWNODE_H

#include "base_nodes/VXNode.h"
#include "vxTypes.h"

NS_VX_BEGIN

/**
 * Every three vertices form one triangle. The texture coordinate of a vertex addresses no
 * texture: the program keeps a fragment only where the interpolated coordinate's length is at
 * most 1, and premultiplies its colour by its alpha. Polygons accumulate until `clear`.
 */
class VXDrawNode : public VXNode {
public:
    VXDrawNode();
    virtual ~VXDrawNode();

    /** A new autoreleased node, or null when `init` fails. */
    static VXDrawNode* create();
    virtual bool init();
    virtual void draw();

    /**
     * Appends the polygon `vertices` (node coordinates) filled with `fillColor`. With a border
     * (`borderWidth` > 0 and a `borderColor` alpha above 0) each edge gets a band 2 × borderWidth
     * wide centred on it in the border colour; without one, a band one unit wide in the fill
     * colour that smooths the edge. Polygons of fewer than 3 points are refused with a log line,
     * and so is one the buffer cannot grow for; the node is then left as it was.
     */
    void drawPolygon(VXPoint* vertices, unsigned int count, const vxColor4F& fillColor, float borderWidth,
                     const vxColor4F& borderColor);
    /** Removes every polygon; the buffer keeps its capacity. */
    void clear();

    /** The collected vertices, three per triangle. */
    const vxV2F_C4B_T2F* getVertices() const { return m_pBuffer; }
    unsigned int getVertexCount() const { return m_nBufferCount; }
    /** Vertices the buffer holds before it grows again. */
    unsigned int getCapacity() const { return m_uBufferCapacity; }

private:
    /** Room for `count` more vertices; false (nothing changed) when the buffer cannot grow. */
    bool ensureCapacity(unsigned int count);
    void render();

    unsigned int m_uVao;  // 0 without the vertex-array-object extension
    unsigned int m_uVbo;
    unsigned int m_uBufferCapacity;
    unsigned int m_nBufferCount;
    vxV2F_C4B_T2F* m_pBuffer;
    vxBlendFunc m_sBlendFunc;
    bool m_bDirty;
};

NS_VX_END

#endif  // VEXA_DRAW_NODES_VXDRAWNODE_H
