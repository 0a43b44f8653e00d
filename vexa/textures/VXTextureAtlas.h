// The quad store behind every batched drawing: quads over one texture in main memory, a
// fixed two-triangles-per-quad index array, a vertex buffer refreshed only when the quads
// changed, and one glDrawElements per draw.
#ifndef VEXA_TEXTURES_VXTEXTUREATLAS_H
#define VEXA_TEXTURES_VXTEXTUREATLAS_H

#include "foundation/VXObject.h"
#include "vxTypes.h"

NS_VX_BEGIN

class VXTexture2D;

class VXTextureAtlas : public VXObject {
public:
    /** Indices are 16-bit, so no atlas holds more quads than this. */
    static const unsigned kMaxCapacity = 65536 / 4;

    VXTextureAtlas();
    virtual ~VXTextureAtlas();

    /** Autoreleased atlas, or null when the capacity cannot be allocated or exceeds kMaxCapacity. */
    static VXTextureAtlas* createWithTexture(VXTexture2D* texture, unsigned capacity);
    /** Zeroed quads and indices for `capacity` quads (0 is valid), GL buffers and, where the
     *  context has them, a vertex array object. `texture` may be null. */
    bool initWithTexture(VXTexture2D* texture, unsigned capacity);

    /** Copies the quad into slot `index` (below the capacity); the total grows to index + 1
     *  when it was smaller. */
    void updateQuad(vxV3F_C4B_T2F_Quad* quad, unsigned index);
    /** Inserts at `index` (at most the total), moving later quads up; refused when full. */
    void insertQuad(vxV3F_C4B_T2F_Quad* quad, unsigned index);
    /** Removes the quad at `index` (below the total), moving later quads down. */
    void removeQuadAtIndex(unsigned index);
    /** Total becomes 0; the quads and the dirty flag stay as they are. */
    void removeAllQuads();
    /** Counts `amount` more quads as in use, after the caller wrote them through `getQuads`
     *  (never beyond the capacity). */
    void increaseTotalQuadsWith(unsigned amount);
    /** Grows or shrinks the arrays (new quads zeroed) and refills the GL buffers. False, with
     *  the atlas unchanged, above kMaxCapacity; false, with the atlas emptied to capacity 0,
     *  when memory runs out. */
    bool resizeCapacity(unsigned newCapacity);

    /** Draws all quads in use. The caller has made its program current and set blending. */
    void drawQuads();
    /** Draws quads start to start + n - 1 with one draw call; n = 0 makes no GL call. */
    void drawNumberOfQuads(unsigned n, unsigned start);

    virtual unsigned getTotalQuads() { return m_uTotalQuads; }
    virtual unsigned getCapacity() { return m_uCapacity; }
    virtual VXTexture2D* getTexture() { return m_pTexture; }
    virtual void setTexture(VXTexture2D* texture);
    /** The quad array, for writing: marks the atlas dirty. */
    virtual vxV3F_C4B_T2F_Quad* getQuads();
    /** Replaces the array pointer (no copy, no free); it must hold `getCapacity()` quads. */
    virtual void setQuads(vxV3F_C4B_T2F_Quad* quads) { m_pQuads = quads; }

    const unsigned short* getIndices() const { return m_pIndices; }
    bool isDirty() const { return m_bDirty; }

private:
    void setupIndices();
    void setupVBOandVAO();
    void mapBuffers();
    void uploadQuads(unsigned count);

    unsigned short* m_pIndices;
    unsigned m_uVAOname;
    unsigned m_pBuffersVBO[2];  // [0] vertices, [1] indices
    bool m_bDirty;
    unsigned m_uTotalQuads;
    unsigned m_uCapacity;
    VXTexture2D* m_pTexture;
    vxV3F_C4B_T2F_Quad* m_pQuads;
    unsigned m_uBufferQuads;  // quads the vertex buffer currently holds
};

NS_VX_END

#endif  // VEXA_TEXTURES_VXTEXTUREATLAS_H
