#include "sprite_nodes/VXQuadBatcher.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "VXDirector.h"
#include "platform/VXGL.h"
#include "shaders/VXGLProgram.h"
#include "shaders/VXShaderCache.h"
#include "shaders/vxGLStateCache.h"
#include "sprite_nodes/VXSprite.h"
#include "textures/VXTexture2D.h"
#include "textures/vxQuadBuffers.h"
#include "vmath/vmGLMatrix.h"

NS_VX_BEGIN

bool VXQuadBatcher::s_bEnabled = false;
unsigned VXQuadBatcher::s_uPending = 0;

namespace {

const unsigned kMaxQuads = 16384;  // what 16-bit indices reach

std::vector<vxV3F_C4B_T2F_Quad> s_quads;
std::vector<GLushort> s_indices;

// What the kept quads are drawn with.
GLuint s_texture = 0;
vxBlendFunc s_blend = {0, 0};
VXGLProgram* s_program = nullptr;
vmMat4 s_projection;

// While quads are kept, every entry of the engine's GL table draws them first, then calls the
// entry it stands in for. Those stay here after the table is given back, so a flushing entry
// copied meanwhile (saved by code that puts it back later) still reaches GL.
VXGLTable s_beneath;

#define VX_GL_CORE(ret, name, params, args) \
    ret GL_APIENTRY flushing_##name params { \
        VXQuadBatcher::flush();               \
        return s_beneath.name args;           \
    }
#define VX_GL_EXT(ret, name, params, args) VX_GL_CORE(ret, name, params, args)
#include "platform/VXGLFunctions.inc"
#undef VX_GL_CORE
#undef VX_GL_EXT

// An entry already flushing (a copy of this table put back) keeps the entry beneath it: taking it
// as its own would make it call itself.
void intercept() {
#define VX_GL_CORE(ret, name, params, args)                  \
    if (vxgl.name && vxgl.name != &flushing_##name) {        \
        s_beneath.name = vxgl.name;                          \
        vxgl.name = &flushing_##name;                        \
    }
#define VX_GL_EXT(ret, name, params, args) VX_GL_CORE(ret, name, params, args)
#include "platform/VXGLFunctions.inc"
#undef VX_GL_CORE
#undef VX_GL_EXT
}

// Puts back only the entries intercept installed: one set since (extension entry points looked
// up, a spy or counter installed) is the newer choice and stays.
void giveBackTable() {
#define VX_GL_CORE(ret, name, params, args) \
    if (vxgl.name == &flushing_##name) vxgl.name = s_beneath.name;
#define VX_GL_EXT(ret, name, params, args) VX_GL_CORE(ret, name, params, args)
#include "platform/VXGLFunctions.inc"
#undef VX_GL_CORE
#undef VX_GL_EXT
}

// Asked afresh whenever a run of kept quads starts, never remembered across runs: the cache may
// be purged and built anew (a new director), and a program made later may take the old one's
// address. Within a run the program of the run is the standard one.
bool isStandardProgram(VXGLProgram* program) {
    if (!s_quads.empty()) return program == s_program;
    return program == VXShaderCache::sharedShaderCache()->programForKey(kVXShader_PositionTextureColor);
}

inline void moveVertex(const vmMat4& m, vxV3F_C4B_T2F& v) {
    const float x = v.vertices.x, y = v.vertices.y, z = v.vertices.z;
    v.vertices.x = m.mat[0] * x + m.mat[4] * y + m.mat[8] * z + m.mat[12];
    v.vertices.y = m.mat[1] * x + m.mat[5] * y + m.mat[9] * z + m.mat[13];
    v.vertices.z = m.mat[2] * x + m.mat[6] * y + m.mat[10] * z + m.mat[14];
}

}  // namespace

void VXQuadBatcher::setEnabled(bool enabled) {
    if (!enabled) {
        flush();
        std::vector<vxV3F_C4B_T2F_Quad>().swap(s_quads);
        std::vector<GLushort>().swap(s_indices);
    }
    s_bEnabled = enabled;
}

bool VXQuadBatcher::keep(VXSprite* sprite) {
    if (!sprite || sprite->getBatchNode()) return false;
    VXGLProgram* program = sprite->getShaderProgram();
    if (!program || !isStandardProgram(program)) return false;
    vmMat4 modelView;
    vmGLGetMatrix(VM_GL_MODELVIEW, &modelView);
    // Only affine model-views: a quad moved by one keeps w = 1.
    if (modelView.mat[3] != 0 || modelView.mat[7] != 0 || modelView.mat[11] != 0 || modelView.mat[15] != 1) return false;

    vxV3F_C4B_T2F_Quad quad = sprite->getQuad();
    const float ax = quad.br.vertices.x - quad.bl.vertices.x, ay = quad.br.vertices.y - quad.bl.vertices.y;
    const float bx = quad.tl.vertices.x - quad.bl.vertices.x, by = quad.tl.vertices.y - quad.bl.vertices.y;
    if (ax * by - ay * bx == 0) return true;  // covers no pixel

    vmMat4 projection;
    vmGLGetMatrix(VM_GL_PROJECTION, &projection);
    VXTexture2D* texture = sprite->getTexture();
    const GLuint name = texture ? texture->getName() : 0;
    const vxBlendFunc blend = sprite->getBlendFunc();
    if (!s_quads.empty() &&
        (name != s_texture || blend.src != s_blend.src || blend.dst != s_blend.dst ||
         std::memcmp(projection.mat, s_projection.mat, sizeof(projection.mat)) != 0 || s_quads.size() >= kMaxQuads)) {
        flush();
    }
    if (s_quads.empty()) {
        s_texture = name;
        s_blend = blend;
        s_program = program;
        s_projection = projection;
        intercept();
    }
    moveVertex(modelView, quad.tl);
    moveVertex(modelView, quad.bl);
    moveVertex(modelView, quad.tr);
    moveVertex(modelView, quad.br);
    s_quads.push_back(quad);
    s_uPending = static_cast<unsigned>(s_quads.size());
    return true;
}

void VXQuadBatcher::drawKept() {
    // From here on the calls below reach GL directly, and state changes they make do not come
    // back here (nothing is pending any more).
    giveBackTable();
    s_uPending = 0;
    if (s_indices.size() < s_quads.size() * 6) {
        s_indices.resize(kMaxQuads * 6);
        vxFillQuadIndices(s_indices.data(), kMaxQuads);
    }

    vmMat4 identity;
    vmMat4Identity(&identity);
    s_program->use();
    s_program->setUniformLocationWithMatrix4fv(s_program->getUniformLocation(kVXUniformPMatrix), s_projection.mat, 1);
    s_program->setUniformLocationWithMatrix4fv(s_program->getUniformLocation(kVXUniformMVMatrix), identity.mat, 1);
    s_program->setUniformLocationWithMatrix4fv(s_program->getUniformLocation(kVXUniformMVPMatrix), s_projection.mat, 1);
    vxGLBlendFunc(s_blend.src, s_blend.dst);
    vxGLBindTexture2D(s_texture);
    vxGLEnableVertexAttribs(kVXVertexAttribFlag_PosColorTex);

    const GLsizei stride = sizeof(vxV3F_C4B_T2F);
    const char* base = reinterpret_cast<const char*>(s_quads.data());
    glVertexAttribPointer(kVXVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, stride, base + offsetof(vxV3F_C4B_T2F, vertices));
    glVertexAttribPointer(kVXVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride, base + offsetof(vxV3F_C4B_T2F, texCoords));
    glVertexAttribPointer(kVXVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, base + offsetof(vxV3F_C4B_T2F, colors));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(s_quads.size() * 6), GL_UNSIGNED_SHORT, s_indices.data());
    ++g_uNumberOfDraws;
    s_quads.clear();
}

NS_VX_END
