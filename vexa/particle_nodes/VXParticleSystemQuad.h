// The emitter that draws: one textured quad per particle, uploaded once and drawn with one call
// per frame.
#ifndef VEXA_PARTICLE_NODES_VXPARTICLESYSTEMQUAD_H
#define VEXA_PARTICLE_NODES_VXPARTICLESYSTEMQUAD_H

#include "foundation/VXGeometry.h"
#include "particle_nodes/VXParticleSystem.h"

NS_VX_BEGIN

/**
 * Keeps a client-side quad per particle of the capacity, mirrored in a vertex buffer with a
 * fixed index buffer (two triangles per quad) behind one vertex array object. Each update
 * rewrites the live particles' quads at the front of the array, `postStep` uploads the whole
 * array and `draw` draws the live quads in one call.
 */
class VXParticleSystemQuad : public VXParticleSystem {
public:
    VXParticleSystemQuad();
    virtual ~VXParticleSystemQuad();

    /** An autoreleased emitter built from a description file, or null when it fails to load. */
    static VXParticleSystemQuad* create(const char* plistFile);

    /** The base initialisation, the quad, index and GL buffers, and the textured program. */
    virtual bool initWithTotalParticles(unsigned int numberOfParticles);

    /** Uses the whole texture: setTextureWithRect(texture, (0, 0, content size)). */
    virtual void setTexture(VXTexture2D* texture);
    /** Takes the texture when it is a different GL texture, then maps every quad onto `rect`
     *  (points) of it. */
    void setTextureWithRect(VXTexture2D* texture, const VXRect& rect);
    /** Writes the texture coordinates of every quad from `rect` (points). */
    void initTexCoordsWithRect(const VXRect& rect);

    virtual void updateQuadWithParticle(sVXParticle* particle, const VXPoint& newPosition);
    /** Uploads the whole quad array (the capacity, not only the live quads). */
    virtual void postStep();
    /** Draws the live quads; nothing without a texture. */
    virtual void draw();

    /** Grows the capacity (the live particles die at the next update) or lowers the capacity
     *  in use; a failed growth leaves everything as it was. */
    virtual void setTotalParticles(unsigned int totalParticles);
    virtual void setBatchNode(VXParticleBatchNode* batchNode);

    const vxV3F_C4B_T2F_Quad* getQuads() const { return m_pQuads; }
    const unsigned short* getIndices() const { return m_pIndices; }
    unsigned int getVertexBufferName() const { return m_pBuffersVBO[0]; }

protected:
    /** Zeroed quads and indices for the capacity; false (both freed) when memory runs out. */
    bool allocMemory();
    /** Quad i uses vertices 4i to 4i + 3 as two triangles. */
    void initIndices();
    /** Fresh vertex and index buffers and vertex array object for the capacity. */
    void setupVBOandVAO();
    void deleteGLObjects();

    vxV3F_C4B_T2F_Quad* m_pQuads;
    unsigned short* m_pIndices;
    unsigned int m_uVAOname;
    unsigned int m_pBuffersVBO[2];  // [0] vertices, [1] indices
};

NS_VX_END

#endif  // VEXA_PARTICLE_NODES_VXPARTICLESYSTEMQUAD_H
