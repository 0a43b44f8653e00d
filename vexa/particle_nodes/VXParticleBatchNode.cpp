/*
 * Keeps one texture atlas of quads that attached particle systems write into, addressed by quad
 * index.
 */
#include "particle_nodes/VXParticleBatchNode.h"

#include "textures/VXTextureAtlas.h"

NS_VX_BEGIN

VXParticleBatchNode::VXParticleBatchNode() : m_pTextureAtlas(nullptr) {}

VXParticleBatchNode::~VXParticleBatchNode() { VX_SAFE_RELEASE(m_pTextureAtlas); }

// The new atlas replaces the held one only after it initialises. A failed one is released, and the
// old atlas stays.
bool VXParticleBatchNode::initWithTexture(VXTexture2D* texture, unsigned int capacity) {
    VXTextureAtlas* atlas = new VXTextureAtlas();
    if (!atlas->initWithTexture(texture, capacity)) {
        atlas->release();
        return false;
    }
    VX_SAFE_RELEASE(m_pTextureAtlas);
    m_pTextureAtlas = atlas;
    return init();
}

VXTexture2D* VXParticleBatchNode::getTexture() { return m_pTextureAtlas ? m_pTextureAtlas->getTexture() : nullptr; }

// A missing atlas and out-of-range indices are ignored. Zeroing x and y of all four corners
// collapses the quad to one point that covers no pixels; its z, colour and texture coordinates
// stay as they were.
void VXParticleBatchNode::disableParticle(unsigned int particleIndex) {
    if (!m_pTextureAtlas || particleIndex >= m_pTextureAtlas->getCapacity()) return;
    vxV3F_C4B_T2F_Quad& quad = m_pTextureAtlas->getQuads()[particleIndex];
    quad.tl.vertices.x = quad.tl.vertices.y = 0;
    quad.bl.vertices.x = quad.bl.vertices.y = 0;
    quad.tr.vertices.x = quad.tr.vertices.y = 0;
    quad.br.vertices.x = quad.br.vertices.y = 0;
}

NS_VX_END
