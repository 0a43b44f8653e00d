/*
 * Draws each live particle as a textured, coloured square and keeps texture coordinates apart from
 * the per-frame work. Without a batch node, the system owns a quad array and an index array sized
 * to m_uAllocatedParticles. `update` fills those quads through `updateQuadWithParticle`,
 * `postStep` uploads them to the vertex buffer and `draw` draws them. With a batch node, the
 * corners go straight into the batch atlas at offset m_uAtlasIndex, and the system keeps no quads
 * or GL objects. `setTexture` and `setTotalParticles` rewrite texture coordinates, while the
 * per-frame path writes only colours and corners.
 */
#include "particle_nodes/VXParticleSystemQuad.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "VXDirector.h"
#include "particle_nodes/VXParticleBatchNode.h"
#include "platform/VXGL.h"
#include "shaders/VXGLProgram.h"
#include "shaders/VXShaderCache.h"
#include "shaders/vxGLStateCache.h"
#include "textures/VXTexture2D.h"
#include "textures/VXTextureAtlas.h"
#include "textures/vxQuadBuffers.h"

NS_VX_BEGIN

namespace {

// Particle quads are flat: only x and y of each corner are written.
const GLint kPositionSize = 2;
// π/180; particle rotations are kept in degrees.
const float kDegreesToRadians = 3.14159265358979f / 180.0f;

/** A colour channel as the GPU gets it: truncated toward zero, low 8 bits kept. Values past the
 *  32-bit range saturate first, so no value is undefined. */
GLubyte channelByte(float value) {
    // NaN is the only value unequal to itself, so NaN gives 0.
    if (!(value == value)) return 0;
    // Both bounds stop the float-to-int32 cast from going out of range, which would be undefined.
    if (value >= 2147483648.0f) return 0xFF;
    if (value <= -2147483648.0f) return 0x00;
    // Example: 300.7 truncates to 300, whose low byte is 44; -1.5 truncates to -1, which becomes
    // 0xFFFFFFFF and so 255.
    return static_cast<GLubyte>(static_cast<uint32_t>(static_cast<int32_t>(value)));
}

}  // namespace

VXParticleSystemQuad::VXParticleSystemQuad()
    : m_pQuads(nullptr), m_pIndices(nullptr), m_uVAOname(0), m_pBuffersVBO{0, 0} {}

// The quad blocks are already null once the system is attached to a batch, so freeing them here is
// harmless.
VXParticleSystemQuad::~VXParticleSystemQuad() {
    VX_SAFE_FREE(m_pQuads);
    VX_SAFE_FREE(m_pIndices);
    // Attached to a batch node the system has no GL objects of its own.
    if (!m_pBatchNode) deleteGLObjects();
}

// Returns an autoreleased system, or null after releasing it when the description is refused.
VXParticleSystemQuad* VXParticleSystemQuad::create(const char* plistFile) {
    VXParticleSystemQuad* system = new VXParticleSystemQuad();
    if (system->initWithFile(plistFile)) {
        system->autorelease();
        return system;
    }
    system->release();
    return nullptr;
}

// The base call allocates the particles and schedules update. If quad memory fails, the update is
// unscheduled so no frame runs against null quads.
bool VXParticleSystemQuad::initWithTotalParticles(unsigned int numberOfParticles) {
    if (!VXParticleSystem::initWithTotalParticles(numberOfParticles)) return false;
    if (!allocMemory()) {
        VXLog("VXParticleSystemQuad: no memory for %u quads", numberOfParticles);
        unscheduleUpdate();
        return false;
    }
    // The indices must be filled before the buffers are created, because the buffers are built
    // from them.
    initIndices();
    setupVBOandVAO();
    setShaderProgram(VXShaderCache::sharedShaderCache()->programForKey(kVXShader_PositionTextureColor));
    return true;
}

// Any old blocks are freed first. With zero capacity, calloc may return null, and the capacity
// test treats that as success. Zeroed quads stay degenerate until a particle writes them.
bool VXParticleSystemQuad::allocMemory() {
    VX_SAFE_FREE(m_pQuads);
    VX_SAFE_FREE(m_pIndices);
    const size_t capacity = m_uAllocatedParticles;
    m_pQuads = static_cast<vxV3F_C4B_T2F_Quad*>(std::calloc(capacity, kVXQuadBytes));
    // Six indices per quad: two triangles.
    m_pIndices = static_cast<GLushort*>(std::calloc(capacity * 6, sizeof(GLushort)));
    if (capacity && (!m_pQuads || !m_pIndices)) {
        VX_SAFE_FREE(m_pQuads);
        VX_SAFE_FREE(m_pIndices);
        return false;
    }
    return true;
}

void VXParticleSystemQuad::initIndices() { vxFillQuadIndices(m_pIndices, m_uAllocatedParticles); }

void VXParticleSystemQuad::deleteGLObjects() { vxDeleteQuadBuffers(&m_uVAOname, m_pBuffersVBO); }

// Any previous GL objects go before new ones are built for the current capacity and data.
void VXParticleSystemQuad::setupVBOandVAO() {
    deleteGLObjects();
    vxCreateQuadBuffers(&m_uVAOname, m_pBuffersVBO, m_pQuads, m_pIndices, m_uAllocatedParticles, kPositionSize);
}

// A null texture only clears it in the base; the texture coordinates stay as they were. Otherwise
// the whole texture is used.
void VXParticleSystemQuad::setTexture(VXTexture2D* texture) {
    if (!texture) {
        VXParticleSystem::setTexture(nullptr);
        return;
    }
    const VXSize size = texture->getContentSize();
    setTextureWithRect(texture, VXRect(0, 0, size.width, size.height));
}

void VXParticleSystemQuad::setTextureWithRect(VXTexture2D* texture, const VXRect& rect) {
    // The texture is swapped only when its GL name differs. The coordinates are recomputed in
    // every case.
    if (!m_pTexture || !texture || texture->getName() != m_pTexture->getName()) VXParticleSystem::setTexture(texture);
    initTexCoordsWithRect(rect);
}

// The rect is in points and is scaled to pixels, then divided by the texture's pixel size.
// Example: scale 2 and a 32×32 rect give 64 pixels; on a 128-wide texture, right = 0.5. Without a
// texture, the divisor is the rect's own point size.
void VXParticleSystemQuad::initTexCoordsWithRect(const VXRect& pointRect) {
    const float scale = VXDirector::sharedDirector()->getContentScaleFactor();
    const VXRect rect(pointRect.origin.x * scale, pointRect.origin.y * scale, pointRect.size.width * scale,
                      pointRect.size.height * scale);

    float wide = pointRect.size.width;
    float high = pointRect.size.height;
    if (m_pTexture) {
        wide = static_cast<float>(m_pTexture->getPixelsWide());
        high = static_cast<float>(m_pTexture->getPixelsHigh());
    }

    const float left = rect.origin.x / wide;
    const float right = left + rect.size.width / wide;
    const float top = rect.origin.y / high;
    const float bottom = top + rect.size.height / high;

    vxV3F_C4B_T2F_Quad* quads = m_pQuads;
    unsigned int start = 0;
    unsigned int end = m_uTotalParticles;
    // When batched, the atlas range for this system is written, cut off at the atlas capacity.
    if (m_pBatchNode) {
        VXTextureAtlas* atlas = m_pBatchNode->getTextureAtlas();
        if (!atlas) return;
        quads = atlas->getQuads();
        start = m_uAtlasIndex;
        end = m_uAtlasIndex + m_uTotalParticles;
        if (end > atlas->getCapacity()) end = atlas->getCapacity();
    }
    if (!quads) return;

    for (unsigned int i = start; i < end; ++i) {
        quads[i].tl.texCoords = {left, top};
        quads[i].bl.texCoords = {left, bottom};
        quads[i].tr.texCoords = {right, top};
        quads[i].br.texCoords = {right, bottom};
    }
}

// A batched particle uses its own atlasIndex plus the system's offset. Otherwise the quad slot is
// m_uParticleIdx, the update loop's position, so live particles fill the front quads in order.
void VXParticleSystemQuad::updateQuadWithParticle(sVXParticle* particle, const VXPoint& newPosition) {
    vxV3F_C4B_T2F_Quad* quad = nullptr;
    if (m_pBatchNode) {
        VXTextureAtlas* atlas = m_pBatchNode->getTextureAtlas();
        const unsigned int index = m_uAtlasIndex + particle->atlasIndex;
        if (!atlas || index >= atlas->getCapacity()) return;
        quad = &atlas->getQuads()[index];
    } else {
        if (!m_pQuads || m_uParticleIdx >= m_uAllocatedParticles) return;
        quad = &m_pQuads[m_uParticleIdx];
    }

    const vxColor4F& c = particle->color;
    vxColor4B color;
    // Premultiplied alpha. Example: r = 1 and a = 0.5 give 127.5, which truncates to 127 for both
    // red and alpha.
    if (m_bOpacityModifyRGB) {
        color = {channelByte(c.r * c.a * 255), channelByte(c.g * c.a * 255), channelByte(c.b * c.a * 255),
                 channelByte(c.a * 255)};
    } else {
        color = {channelByte(c.r * 255), channelByte(c.g * 255), channelByte(c.b * 255), channelByte(c.a * 255)};
    }
    quad->bl.colors = quad->br.colors = quad->tl.colors = quad->tr.colors = color;

    // The square is centred on newPosition with side `size`.
    const float h = particle->size / 2;
    const float x = newPosition.x;
    const float y = newPosition.y;
    if (particle->rotation != 0) {
        // A positive rotation turns the quad clockwise, as node rotations do.
        const float r = -particle->rotation * kDegreesToRadians;
        const float cr = std::cos(r);
        const float sr = std::sin(r);
        const float x1 = -h, y1 = -h;
        const float x2 = h, y2 = h;
        quad->bl.vertices.x = x + x1 * cr - y1 * sr;
        quad->bl.vertices.y = y + x1 * sr + y1 * cr;
        quad->br.vertices.x = x + x2 * cr - y1 * sr;
        quad->br.vertices.y = y + x2 * sr + y1 * cr;
        quad->tr.vertices.x = x + x2 * cr - y2 * sr;
        quad->tr.vertices.y = y + x2 * sr + y2 * cr;
        quad->tl.vertices.x = x + x1 * cr - y2 * sr;
        quad->tl.vertices.y = y + x1 * sr + y2 * cr;
    } else {
        quad->bl.vertices.x = x - h;
        quad->bl.vertices.y = y - h;
        quad->br.vertices.x = x + h;
        quad->br.vertices.y = y - h;
        quad->tl.vertices.x = x - h;
        quad->tl.vertices.y = y + h;
        quad->tr.vertices.x = x + h;
        quad->tr.vertices.y = y + h;
    }
}

// The whole allocated array is uploaded, not only the live quads. Batched systems stop here
// because their quads were freed on attach.
void VXParticleSystemQuad::postStep() {
    if (!m_pBuffersVBO[0] || !m_pQuads) return;
    glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(m_uAllocatedParticles * kVXQuadBytes), m_pQuads);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void VXParticleSystemQuad::draw() {
    // A batched system is drawn by its batch node. Without a texture, shader or buffer, nothing is
    // drawn.
    if (!m_pTexture || m_pBatchNode || !m_pShaderProgram || !m_pBuffersVBO[0]) return;

    vxGLEnable(static_cast<vxGLServerState>(m_eGLServerState));
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    vxGLBindTexture2D(m_pTexture->getName());
    vxGLBlendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);

    // m_uParticleIdx quads, six indices each.
    vxDrawQuadBuffers(m_uVAOname, m_pBuffersVBO, static_cast<GLsizei>(m_uParticleIdx * 6), nullptr, kPositionSize);
    ++g_uNumberOfDraws;
}

// Growing reallocates the particles, quads and indices. On success every particle and quad is
// zeroed, so nothing live survives. Shrinking only lowers the capacity in use. Both paths end in
// resetSystem.
void VXParticleSystemQuad::setTotalParticles(unsigned int totalParticles) {
    if (totalParticles > m_uAllocatedParticles) {
        const size_t n = totalParticles;
        void* particles = std::realloc(m_pParticles, n * sizeof(sVXParticle));
        if (particles) m_pParticles = static_cast<sVXParticle*>(particles);
        void* quads = std::realloc(m_pQuads, n * kVXQuadBytes);
        if (quads) m_pQuads = static_cast<vxV3F_C4B_T2F_Quad*>(quads);
        void* indices = std::realloc(m_pIndices, n * kVXQuadIndexBytes);
        if (indices) m_pIndices = static_cast<GLushort*>(indices);
        // A block that did grow keeps its larger size, but m_uAllocatedParticles stays old, so
        // only the old range is used.
        if (!particles || !quads || !indices) {
            // Each block is either its new size or still the old one: the old capacity holds.
            VXLog("VXParticleSystemQuad: no memory for %u particles; capacity stays %u", totalParticles,
                  m_uAllocatedParticles);
            return;
        }

        std::fill_n(m_pParticles, n, sVXParticle());
        std::memset(m_pQuads, 0, n * kVXQuadBytes);
        std::memset(m_pIndices, 0, n * kVXQuadIndexBytes);
        m_uAllocatedParticles = totalParticles;
        m_uTotalParticles = totalParticles;

        if (m_pBatchNode) {
            // Particle i uses batch quad i.
            for (unsigned int i = 0; i < m_uTotalParticles; ++i) m_pParticles[i].atlasIndex = i;
        }
        initIndices();
        setupVBOandVAO();
        // The memset cleared the texture coordinates; setting the texture again rewrites them for
        // the new capacity.
        if (m_pTexture) setTexture(m_pTexture);
    } else {
        m_uTotalParticles = totalParticles;
    }
    resetSystem();
}

// The base call runs first, so m_pBatchNode already holds the new value for the steps after it.
void VXParticleSystemQuad::setBatchNode(VXParticleBatchNode* batchNode) {
    if (m_pBatchNode == batchNode) return;
    VXParticleBatchNode* oldBatch = m_pBatchNode;
    VXParticleSystem::setBatchNode(batchNode);

    // batchNode is null and differs from the old one, so oldBatch is non-null here.
    if (!batchNode) {
        // Drawing by itself again: own quads and buffers over the batch's texture.
        allocMemory();
        initIndices();
        // Because m_pBatchNode is already null, the texture coordinates go into the freshly
        // allocated own quads.
        setTexture(oldBatch->getTexture());
        setupVBOandVAO();
    } else if (!oldBatch) {
        VXTextureAtlas* atlas = batchNode->getTextureAtlas();
        if (atlas && m_pQuads && m_uAtlasIndex < atlas->getCapacity()) {
            unsigned int count = m_uTotalParticles;
            // Example: capacity 100, atlas index 90 and 20 particles copy only 10 quads.
            if (count > atlas->getCapacity() - m_uAtlasIndex) count = atlas->getCapacity() - m_uAtlasIndex;
            std::memcpy(atlas->getQuads() + m_uAtlasIndex, m_pQuads, count * kVXQuadBytes);
        }
        VX_SAFE_FREE(m_pQuads);
        VX_SAFE_FREE(m_pIndices);
        deleteGLObjects();
    }
}

NS_VX_END
