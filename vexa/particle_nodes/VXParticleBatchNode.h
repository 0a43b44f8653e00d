// The shared quad store a particle system writes into instead of its own buffers.
#ifndef VEXA_PARTICLE_NODES_VXPARTICLEBATCHNODE_H
#define VEXA_PARTICLE_NODES_VXPARTICLEBATCHNODE_H

#include "base_nodes/VXNode.h"

NS_VX_BEGIN

class VXTexture2D;
class VXTextureAtlas;

/**
 * Holds the quads of the particle systems attached to it (`VXParticleSystem::setBatchNode`),
 * each system owning the range that starts at its atlas index. It draws nothing itself: the
 * engine attaches no system to one, so every emitter draws its own quads.
 */
class VXParticleBatchNode : public VXNode {
public:
    VXParticleBatchNode();
    virtual ~VXParticleBatchNode();

    /** An atlas of `capacity` zeroed quads over `texture`. */
    bool initWithTexture(VXTexture2D* texture, unsigned int capacity);

    VXTextureAtlas* getTextureAtlas() { return m_pTextureAtlas; }
    /** The atlas's texture, or null. */
    VXTexture2D* getTexture();

    /** Collapses the quad at `particleIndex` to the origin so that it draws nothing. */
    void disableParticle(unsigned int particleIndex);

private:
    VXTextureAtlas* m_pTextureAtlas;
};

NS_VX_END

#endif  // VEXA_PARTICLE_NODES_VXPARTICLEBATCHNODE_H
