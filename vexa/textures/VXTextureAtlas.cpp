/*
 * Keeps a texture's quads in a malloc'ed array, next to a fixed index array of six indices per
 * quad, and mirrors both in the GL buffers made by vxCreateQuadBuffers. The editing methods change
 * only the array, the count in use and the dirty flag. drawNumberOfQuads refreshes the vertex
 * buffer, and only when the flag is set or the buffer holds fewer quads than the draw needs.
 * resizeCapacity reallocates both arrays, rebuilds the indices and re-creates both buffers'
 * storage at the new capacity. Each editing method checks the capacity or clamps to it, so the
 * count in use stays within it.
 */
#include "textures/VXTextureAtlas.h"

#include <cstdlib>
#include <cstring>

#include "VXDirector.h"
#include "platform/VXCommon.h"
#include "platform/VXGL.h"
#include "shaders/vxGLStateCache.h"
#include "textures/VXTexture2D.h"
#include "textures/vxQuadBuffers.h"

NS_VX_BEGIN

namespace {

// Atlas quads keep their z: nodes drawn through an atlas may stand at different depths.
const GLint kPositionSize = 3;

}  // namespace

VXTextureAtlas::VXTextureAtlas()
    : m_pIndices(nullptr),
      m_uVAOname(0),
      m_pBuffersVBO{0, 0},
      m_bDirty(false),
      m_uTotalQuads(0),
      m_uCapacity(0),
      m_pTexture(nullptr),
      m_pQuads(nullptr),
      m_uBufferQuads(0) {}

VXTextureAtlas::~VXTextureAtlas() {
    free(m_pQuads);
    free(m_pIndices);
    vxDeleteQuadBuffers(&m_uVAOname, m_pBuffersVBO);
    VX_SAFE_RELEASE(m_pTexture);
}

// On failure the atlas is deleted directly, since nothing else can hold it yet; on success it is
// autoreleased.
VXTextureAtlas* VXTextureAtlas::createWithTexture(VXTexture2D* texture, unsigned capacity) {
    VXTextureAtlas* atlas = new VXTextureAtlas();
    if (atlas->initWithTexture(texture, capacity)) {
        atlas->autorelease();
        return atlas;
    }
    delete atlas;
    return nullptr;
}

bool VXTextureAtlas::initWithTexture(VXTexture2D* texture, unsigned capacity) {
    // kMaxCapacity is 16384 quads: 16384 × 4 vertices = 65536, so the highest vertex index, 65535,
    // still fits a 16-bit index.
    if (capacity > kMaxCapacity) {
        VXLog("VXTextureAtlas: capacity %u is above the %u quads 16-bit indices reach", capacity, kMaxCapacity);
        return false;
    }
    m_uTotalQuads = 0;
    m_uCapacity = capacity;
    m_pTexture = texture;
    VX_SAFE_RETAIN(m_pTexture);

    m_pQuads = static_cast<vxV3F_C4B_T2F_Quad*>(malloc(capacity * kVXQuadBytes));
    m_pIndices = static_cast<GLushort*>(malloc(capacity * kVXQuadIndexBytes));
    // For capacity 0, malloc may return null without failing, so null pointers count as failure
    // only when quads were requested.
    if (capacity && (!m_pQuads || !m_pIndices)) {
        VX_SAFE_FREE(m_pQuads);
        VX_SAFE_FREE(m_pIndices);
        VX_SAFE_RELEASE_NULL(m_pTexture);
        m_uCapacity = 0;
        return false;
    }
    if (capacity) {
        std::memset(m_pQuads, 0, capacity * kVXQuadBytes);
        std::memset(m_pIndices, 0, capacity * kVXQuadIndexBytes);
    }

    // The indices must be filled before the buffers are created, because vxCreateQuadBuffers
    // receives m_pIndices.
    setupIndices();
    setupVBOandVAO();
    m_bDirty = true;
    return true;
}

void VXTextureAtlas::setupIndices() { vxFillQuadIndices(m_pIndices, m_uCapacity); }

void VXTextureAtlas::setupVBOandVAO() {
    vxCreateQuadBuffers(&m_uVAOname, m_pBuffersVBO, m_pQuads, m_pIndices, m_uCapacity, kPositionSize);
    m_uBufferQuads = m_uCapacity;
}

void VXTextureAtlas::mapBuffers() {
    // The element-array binding belongs to the bound vertex array object: keep it out of ours.
    vxGLBindVAO(0);
    // Both buffers are re-created at the current capacity: the vertex data for every slot, and the
    // indices that setupIndices rebuilt just before.
    glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_uCapacity * kVXQuadBytes), m_pQuads, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pBuffersVBO[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_uCapacity * kVXQuadIndexBytes), m_pIndices,
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    m_uBufferQuads = m_uCapacity;
}

void VXTextureAtlas::setTexture(VXTexture2D* texture) {
    // Retaining before releasing keeps a texture alive when the same texture is set again.
    VX_SAFE_RETAIN(texture);
    VX_SAFE_RELEASE(m_pTexture);
    m_pTexture = texture;
}

vxV3F_C4B_T2F_Quad* VXTextureAtlas::getQuads() {
    // The caller may write through the returned pointer, so the next draw must upload.
    m_bDirty = true;
    return m_pQuads;
}

void VXTextureAtlas::updateQuad(vxV3F_C4B_T2F_Quad* quad, unsigned index) {
    if (index >= m_uCapacity || !quad) {
        VXLog("VXTextureAtlas::updateQuad: index %u outside capacity %u (refused)", index, m_uCapacity);
        return;
    }
    // Slots skipped between the old total and the index keep whatever they held, zeroed if never
    // written. Example: total 2, index 5 makes the total 6.
    if (index + 1 > m_uTotalQuads) m_uTotalQuads = index + 1;
    m_pQuads[index] = *quad;
    m_bDirty = true;
}

void VXTextureAtlas::insertQuad(vxV3F_C4B_T2F_Quad* quad, unsigned index) {
    if (!quad || m_uTotalQuads >= m_uCapacity || index > m_uTotalQuads) {
        VXLog("VXTextureAtlas::insertQuad: index %u with %u of %u quads in use (refused)", index, m_uTotalQuads,
              m_uCapacity);
        return;
    }
    // Example: total 3, index 1: remaining is 2, slots 1 and 2 move to 2 and 3, the new quad fills
    // slot 1 and the total becomes 4. An index equal to the total appends with no move.
    const unsigned remaining = m_uTotalQuads - index;
    ++m_uTotalQuads;
    if (remaining > 0) std::memmove(&m_pQuads[index + 1], &m_pQuads[index], remaining * kVXQuadBytes);
    m_pQuads[index] = *quad;
    m_bDirty = true;
}

void VXTextureAtlas::removeQuadAtIndex(unsigned index) {
    if (index >= m_uTotalQuads) {
        VXLog("VXTextureAtlas::removeQuadAtIndex: index %u with %u quads in use (refused)", index, m_uTotalQuads);
        return;
    }
    // Example: total 5, index 1: remaining is 3, slots 2 to 4 move to 1 to 3, and the total
    // becomes 4.
    const unsigned remaining = m_uTotalQuads - 1 - index;
    if (remaining > 0) std::memmove(&m_pQuads[index], &m_pQuads[index + 1], remaining * kVXQuadBytes);
    --m_uTotalQuads;
    m_bDirty = true;
}

void VXTextureAtlas::removeAllQuads() { m_uTotalQuads = 0; }

void VXTextureAtlas::increaseTotalQuadsWith(unsigned amount) {
    // The subtraction cannot wrap, as the total never exceeds the capacity. Example: capacity 10,
    // total 7, amount 4: 4 > 3, so the total is set to 10.
    if (amount > m_uCapacity - m_uTotalQuads) {
        VXLog("VXTextureAtlas::increaseTotalQuadsWith: %u more quads exceed capacity %u (kept at capacity)", amount,
              m_uCapacity);
        m_uTotalQuads = m_uCapacity;
        return;
    }
    m_uTotalQuads += amount;
}

bool VXTextureAtlas::resizeCapacity(unsigned newCapacity) {
    if (newCapacity == m_uCapacity) return true;
    if (newCapacity > kMaxCapacity) {
        VXLog("VXTextureAtlas: capacity %u is above the %u quads 16-bit indices reach", newCapacity, kMaxCapacity);
        return false;
    }
    const unsigned oldCapacity = m_uCapacity;

    m_uTotalQuads = m_uTotalQuads < newCapacity ? m_uTotalQuads : newCapacity;
    m_uCapacity = newCapacity;

    if (newCapacity == 0) {
        VX_SAFE_FREE(m_pQuads);
        VX_SAFE_FREE(m_pIndices);
    } else {
        void* quads = realloc(m_pQuads, newCapacity * kVXQuadBytes);
        if (quads) m_pQuads = static_cast<vxV3F_C4B_T2F_Quad*>(quads);
        void* indices = realloc(m_pIndices, newCapacity * kVXQuadIndexBytes);
        if (indices) m_pIndices = static_cast<GLushort*>(indices);
        if (!quads || !indices) {
            // Each pointer holds either its new block or, where realloc failed, the old one.
            VX_SAFE_FREE(m_pQuads);
            VX_SAFE_FREE(m_pIndices);
            // The GL buffers keep their old storage; only the arrays and counts are emptied.
            m_uTotalQuads = 0;
            m_uCapacity = 0;
            m_uBufferQuads = 0;
            return false;
        }
    }

    // Only the new slots are zeroed. Indices take six entries per quad, hence the offset
    // oldCapacity × 6 into the GLushort array.
    if (newCapacity > oldCapacity) {
        std::memset(m_pQuads + oldCapacity, 0, (newCapacity - oldCapacity) * kVXQuadBytes);
        std::memset(m_pIndices + oldCapacity * 6, 0, (newCapacity - oldCapacity) * kVXQuadIndexBytes);
    }

    setupIndices();
    mapBuffers();
    m_bDirty = true;
    return true;
}

void VXTextureAtlas::drawQuads() { drawNumberOfQuads(m_uTotalQuads, 0); }

void VXTextureAtlas::uploadQuads(unsigned count) {
    // count may be below the capacity. The buffer's storage is re-sized to exactly these quads,
    // and m_uBufferQuads records that size.
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(count * kVXQuadBytes);
    glBindBuffer(GL_ARRAY_BUFFER, m_pBuffersVBO[0]);
    // Orphaning first lets the driver hand out fresh storage instead of waiting for the GPU.
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, GL_DYNAMIC_DRAW);
    // The map path is taken only where the mapbuffer entry point exists; otherwise the data goes
    // through glBufferSubData into the storage just allocated.
    void* mapped = glMapBufferOES ? glMapBufferOES(GL_ARRAY_BUFFER, GL_WRITE_ONLY_OES) : nullptr;
    if (mapped) {
        std::memcpy(mapped, m_pQuads, static_cast<size_t>(bytes));
        glUnmapBufferOES(GL_ARRAY_BUFFER);
    } else {
        glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, m_pQuads);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    m_uBufferQuads = count;
}

void VXTextureAtlas::drawNumberOfQuads(unsigned n, unsigned start) {
    if (n == 0) return;
    // The test is written this way so that start + n cannot overflow. Example: capacity 20, start
    // 18, n 5: 5 > 2, so the draw is refused.
    if (start >= m_uCapacity || n > m_uCapacity - start) {
        VXLog("VXTextureAtlas::drawNumberOfQuads: quads %u to %u outside capacity %u (refused)", start,
              start + n - 1, m_uCapacity);
        return;
    }

    vxGLBindTexture2D(m_pTexture ? m_pTexture->getName() : 0);

    // The buffer must hold every quad the draw addresses, from slot 0 on.
    const unsigned needed = start + n;
    // Example: start 10, n 5 and a clean buffer holding 12 quads: needed is 15, so quads 0 to 14
    // are uploaded. A set dirty flag uploads even when the buffer is big enough.
    if (m_bDirty || needed > m_uBufferQuads) {
        uploadQuads(needed);
        m_bDirty = false;
    }

    // This is a byte offset into the bound index buffer, not a real pointer: the first index of
    // quad `start` lies at start × kVXQuadIndexBytes.
    const void* firstIndex = reinterpret_cast<const void*>(static_cast<uintptr_t>(start) * kVXQuadIndexBytes);
    vxDrawQuadBuffers(m_uVAOname, m_pBuffersVBO, static_cast<GLsizei>(n * 6), firstIndex, kPositionSize);

    ++g_uNumberOfDraws;
}

NS_VX_END
