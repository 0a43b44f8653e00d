/*
 * Collects polygons as triangles in a CPU-side vertex array and mirrors it to one GL buffer.
 * drawPolygon appends fill triangles and edge-band quads and marks the node dirty. draw sets the
 * program and blend state, then render re-uploads the array when dirty and issues a single
 * glDrawArrays over the filled count. init must succeed first, since it allocates the array and
 * creates the buffer, plus a vertex array object when the extension functions exist; otherwise the
 * layout is described again at each draw. clear only resets the count, so capacity never shrinks.
 */
#include "draw_nodes/VXDrawNode.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "VXDirector.h"
#include "platform/VXCommon.h"
#include "platform/VXGL.h"
#include "shaders/VXGLProgram.h"
#include "shaders/VXShaderCache.h"
#include "shaders/vxGLStateCache.h"
#include "support/VXPointExtension.h"

NS_VX_BEGIN

namespace {

// Counts vertices, not polygons: 512 holds six 10-point polygons of 84 vertices each before the
// first growth.
const unsigned int kInitialCapacity = 512;

// Below this, two edges meet at so sharp a turn that their offset lines meet far off screen.
const double kMinDenominator = 1e-6;

// Colour channels as bytes: × 255, truncated, kept in 8 bits.
vxColor4B toBytes(const vxColor4F& c) {
    // Truncation, not rounding: 0.5 × 255 = 127.5 becomes 127.
    return vxc4(static_cast<GLubyte>(static_cast<int>(c.r * 255)), static_cast<GLubyte>(static_cast<int>(c.g * 255)),
                static_cast<GLubyte>(static_cast<int>(c.b * 255)), static_cast<GLubyte>(static_cast<int>(c.a * 255)));
}

vxV2F_C4B_T2F vertex(const VXPoint& p, const vxColor4B& color, const VXPoint& t) {
    vxV2F_C4B_T2F v;
    v.vertices.x = p.x;
    v.vertices.y = p.y;
    v.colors = color;
    v.texCoords.u = t.x;
    v.texCoords.v = t.y;
    return v;
}

// The edge direction turned a quarter turn counter-clockwise.
VXPoint perp(const VXPoint& v) { return VXPoint(-v.y, v.x); }

// Describes the interleaved layout as offsets into the currently bound GL_ARRAY_BUFFER, so a
// buffer must be bound first. Position is two floats, colour four normalized bytes (0..255 read as
// 0..1), texture coordinate two floats.
void setVertexPointers() {
    const GLsizei stride = sizeof(vxV2F_C4B_T2F);
    glVertexAttribPointer(kVXVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(vxV2F_C4B_T2F, vertices)));
    glVertexAttribPointer(kVXVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(vxV2F_C4B_T2F, colors)));
    glVertexAttribPointer(kVXVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(vxV2F_C4B_T2F, texCoords)));
}

}  // namespace

// No storage and no GL names yet; init allocates them.
VXDrawNode::VXDrawNode()
    : m_uVao(0), m_uVbo(0), m_uBufferCapacity(0), m_nBufferCount(0), m_pBuffer(nullptr), m_bDirty(false) {
    m_sBlendFunc.src = GL_ONE;
    m_sBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;
}

// glDeleteVertexArraysOES is tested because the extension entry point can be null. Binding 0
// afterwards leaves no vertex array bound once this node's array is deleted.
VXDrawNode::~VXDrawNode() {
    std::free(m_pBuffer);
    m_pBuffer = nullptr;
    if (m_uVbo) glDeleteBuffers(1, &m_uVbo);
    if (m_uVao && glDeleteVertexArraysOES) glDeleteVertexArraysOES(1, &m_uVao);
    vxGLBindVAO(0);
}

VXDrawNode* VXDrawNode::create() {
    VXDrawNode* pRet = new VXDrawNode();
    if (pRet->init()) {
        pRet->autorelease();
        return pRet;
    }
    delete pRet;
    return nullptr;
}

bool VXDrawNode::init() {
    // The program hands the blender premultiplied colours.
    m_sBlendFunc.src = GL_ONE;
    m_sBlendFunc.dst = GL_ONE_MINUS_SRC_ALPHA;

    setShaderProgram(VXShaderCache::sharedShaderCache()->programForKey(kVXShader_PositionLengthTextureColor));

    // Fails before any GL object exists, so create can delete the node with nothing to release.
    // From an empty buffer this grows to exactly 512.
    if (!ensureCapacity(kInitialCapacity)) {
        return false;
    }

    // Without the extension the buffer is bound and described at every draw instead.
    if (glGenVertexArraysOES && glBindVertexArrayOES) {
        glGenVertexArraysOES(1, &m_uVao);
        vxGLBindVAO(m_uVao);
    }

    glGenBuffers(1, &m_uVbo);
    glBindBuffer(GL_ARRAY_BUFFER, m_uVbo);
    // The GL store is sized to the whole capacity; render re-uploads the same span, so the store
    // follows the CPU array after growth.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(vxV2F_C4B_T2F) * m_uBufferCapacity), m_pBuffer,
                 GL_STREAM_DRAW);

    // The enables and pointers are recorded in the VAO while both it and m_uVbo are bound, so
    // later binds of the VAO restore them; without a VAO, render sets them each frame.
    if (m_uVao) {
        glEnableVertexAttribArray(kVXVertexAttrib_Position);
        glEnableVertexAttribArray(kVXVertexAttrib_Color);
        glEnableVertexAttribArray(kVXVertexAttrib_TexCoords);
        setVertexPointers();
    }

    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (m_uVao) vxGLBindVAO(0);

    // Forces the first render to upload.
    m_bDirty = true;
    return true;
}

// Free room is capacity − count, which cannot wrap because count never passes capacity. Growth
// adds the larger of the request and the old capacity: with 512 held and 500 used, asking 84 gives
// 1024, and asking 600 gives 1112.
bool VXDrawNode::ensureCapacity(unsigned int count) {
    if (count <= m_uBufferCapacity - m_nBufferCount) {
        return true;
    }
    // Grows at least twofold, so appending stays linear over time.
    const unsigned long long grown =
        static_cast<unsigned long long>(m_uBufferCapacity) + (count > m_uBufferCapacity ? count : m_uBufferCapacity);
    // Keeps grown × the vertex size within UINT_MAX, so the byte count passed to realloc cannot
    // wrap.
    if (grown > UINT_MAX / sizeof(vxV2F_C4B_T2F)) {
        return false;
    }
    void* pGrown = std::realloc(m_pBuffer, static_cast<size_t>(grown) * sizeof(vxV2F_C4B_T2F));
    if (pGrown == nullptr) {
        return false;  // the old buffer stays as it was
    }
    m_pBuffer = static_cast<vxV2F_C4B_T2F*>(pGrown);
    m_uBufferCapacity = static_cast<unsigned int>(grown);
    return true;
}

// Works in three passes: a corner offset per vertex, a fan of fill triangles, then two triangles
// per edge. Every write goes through cursor into room reserved up front, and the count is raised
// only at the end.
void VXDrawNode::drawPolygon(VXPoint* verts, unsigned int count, const vxColor4F& fillColor, float borderWidth,
                             const vxColor4F& borderColor) {
    if (verts == nullptr || count < 3) {
        VXLog("VXDrawNode::drawPolygon: a polygon needs 3 points or more, got %u (refused)", count);
        return;
    }
    // 3 × (count − 2) fill vertices and 6 × count edge vertices.
    if (count > (UINT_MAX - 6u) / 9u || !ensureCapacity(9 * count - 6)) {
        VXLog("VXDrawNode::drawPolygon: no room for a polygon of %u points (refused)", count);
        return;
    }

    struct ExtrudeVerts {
        VXPoint offset;
        VXPoint n;
    };
    std::vector<ExtrudeVerts> extrude(count);

    for (unsigned int i = 0; i < count; i++) {
        // Adding count before subtracting 1 makes i = 0 take the last vertex without unsigned
        // underflow.
        const VXPoint v0 = verts[(i + count - 1) % count];
        const VXPoint v1 = verts[i];
        const VXPoint v2 = verts[(i + 1) % count];

        const VXPoint n1 = vxpNormalize(perp(v1 - v0));
        const VXPoint n2 = vxpNormalize(perp(v2 - v1));

        // Where the outline turns straight back the two edge lines never meet: no offset then,
        // rather than an endless one.
        const double denominator = static_cast<double>(n1.x * n2.x + n1.y * n2.y) + 1.0;
        // At a right-angle corner n1·n2 = 0, so offset = n1 + n2, of length √2, which lies one
        // unit from both edge lines. On a straight run n1 = n2, and 2·n1 / 2 = n1.
        const VXPoint offset =
            denominator > kMinDenominator ? (n1 + n2) * static_cast<float>(1.0 / denominator) : VXPointZero;
        extrude[i] = {offset, n2};
    }

    const bool outline = (borderColor.a > 0.0f && borderWidth > 0.0f);

    vxV2F_C4B_T2F* cursor = m_pBuffer + m_nBufferCount;

    // Without a border the fill is pulled in half a unit along each corner offset, exactly where
    // the half-unit band below begins, so fill and band meet without overlap.
    const float inset = (outline ? 0.0f : 0.5f);
    const vxColor4B fill = toBytes(fillColor);
    // A fan from vertex 0 gives count − 2 triangles of 3 vertices each.
    for (unsigned int i = 0; i < count - 2; i++) {
        const VXPoint a = verts[0] - extrude[0].offset * inset;
        const VXPoint b = verts[i + 1] - extrude[i + 1].offset * inset;
        const VXPoint c = verts[i + 2] - extrude[i + 2].offset * inset;
        *cursor++ = vertex(a, fill, VXPointZero);
        *cursor++ = vertex(b, fill, VXPointZero);
        *cursor++ = vertex(c, fill, VXPointZero);
    }

    // The band reaches w to each side of the edge: borderWidth with a border, or 0.5 for the
    // one-unit smoothing band.
    const float w = outline ? borderWidth : 0.5f;
    const vxColor4B edge = outline ? toBytes(borderColor) : fill;
    for (unsigned int i = 0; i < count; i++) {
        const unsigned int j = (i + 1) % count;
        const VXPoint v0 = verts[i];
        const VXPoint v1 = verts[j];

        // extrude[i].n was computed for the edge from vertex i to vertex i + 1, the edge this
        // iteration draws.
        const VXPoint n0 = extrude[i].n;

        const VXPoint offset0 = extrude[i].offset;
        const VXPoint offset1 = extrude[j].offset;

        const VXPoint inner0 = v0 - offset0 * w;
        const VXPoint inner1 = v1 - offset1 * w;
        const VXPoint outer0 = v0 + offset0 * w;
        const VXPoint outer1 = v1 + offset1 * w;

        // Every coordinate stays within the unit circle: the whole band is drawn.
        const VXPoint innerT = outline ? -n0 : VXPointZero;
        *cursor++ = vertex(inner0, edge, innerT);
        *cursor++ = vertex(inner1, edge, innerT);
        *cursor++ = vertex(outer1, edge, n0);

        *cursor++ = vertex(inner0, edge, innerT);
        *cursor++ = vertex(outer0, edge, n0);
        *cursor++ = vertex(outer1, edge, n0);
    }

    // 3 × (count − 2) fill vertices + 6 × count edge vertices, the same total reserved above.
    m_nBufferCount += 9 * count - 6;
    m_bDirty = true;
}

// Storage is kept; the next render re-uploads and draws zero vertices until polygons are added
// again.
void VXDrawNode::clear() {
    m_nBufferCount = 0;
    m_bDirty = true;
}

// Uploads the whole capacity, not just m_nBufferCount vertices, so the GL store matches the CPU
// array after any growth; vertices past the count are sent but not drawn.
void VXDrawNode::render() {
    if (m_bDirty) {
        glBindBuffer(GL_ARRAY_BUFFER, m_uVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(vxV2F_C4B_T2F) * m_uBufferCapacity), m_pBuffer,
                     GL_STREAM_DRAW);
        m_bDirty = false;
    }
    // A VAO brings back its recorded layout and buffer; without one the attributes are enabled and
    // described here against m_uVbo.
    if (m_uVao) {
        vxGLBindVAO(m_uVao);
    } else {
        vxGLEnableVertexAttribs(kVXVertexAttribFlag_PosColorTex);
        glBindBuffer(GL_ARRAY_BUFFER, m_uVbo);
        setVertexPointers();
    }

    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_nBufferCount));
    glBindBuffer(GL_ARRAY_BUFFER, 0);

    ++g_uNumberOfDraws;
}

void VXDrawNode::draw() {
    VXGLProgram* pProgram = getShaderProgram();
    if (pProgram == nullptr) {
        return;  // the program did not build: nothing can be drawn
    }
    vxGLEnable(static_cast<vxGLServerState>(m_eGLServerState));
    pProgram->use();
    pProgram->setUniformsForBuiltins();
    // GL_ONE, GL_ONE_MINUS_SRC_ALPHA from init, matching colours the program has already
    // multiplied by alpha.
    vxGLBlendFunc(m_sBlendFunc.src, m_sBlendFunc.dst);
    render();
}

NS_VX_END
