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

namespace {

const unsigned kMaxQuads = 16384;  // what 16-bit indices reach

bool s_enabled = false;
bool s_drawing = false;  // flush is drawing: the state changes it makes must not flush again
std::vector<vxV3F_C4B_T2F_Quad> s_quads;
std::vector<GLushort> s_indices;

// What the kept quads are drawn with.
GLuint s_texture = 0;
vxBlendFunc s_blend = {0, 0};
VXGLProgram* s_program = nullptr;
vmMat4 s_projection;

// While quads are kept, the engine's GL table is one whose every entry draws them first.
VXGLTable s_underlying;
bool s_intercepting = false;

#define VX_GL_CORE(ret, name, params, args) \
    ret GL_APIENTRY flushing_##name params { \
        VXQuadBatcher::flush();               \
        return vxgl.name args;                \
    }
#define VX_GL_EXT(ret, name, params, args) VX_GL_CORE(ret, name, params, args)
#include "platform/VXGLFunctions.inc"
#undef VX_GL_CORE
#undef VX_GL_EXT

void intercept() {
    s_underlying = vxgl;
#define VX_GL_CORE(ret, name, params, args) vxgl.name = &flushing_##name;
#define VX_GL_EXT(ret, name, params, args) vxgl.name = s_underlying.name ? &flushing_##name : nullptr;
#include "platform/VXGLFunctions.inc"
#undef VX_GL_CORE
#undef VX_GL_EXT
    s_intercepting = true;
}

// The standard program, looked up once a frame (the cache may make it anew).
VXGLProgram* standardProgram() {
    static VXGLProgram* program = nullptr;
    static unsigned frame = ~0u;
    const unsigned now = VXDirector::sharedDirector()->getTotalFrames();
    if (frame != now || !program) {
        program = VXShaderCache::sharedShaderCache()->programForKey(kVXShader_PositionTextureColor);
        frame = now;
    }
    return program;
}

inline void moveVertex(const vmMat4& m, vxV3F_C4B_T2F& v) {
    const float x = v.vertices.x, y = v.vertices.y, z = v.vertices.z;
    v.vertices.x = m.mat[0] * x + m.mat[4] * y + m.mat[8] * z + m.mat[12];
    v.vertices.y = m.mat[1] * x + m.mat[5] * y + m.mat[9] * z + m.mat[13];
    v.vertices.z = m.mat[2] * x + m.mat[6] * y + m.mat[10] * z + m.mat[14];
}

}  // namespace

void VXQuadBatcher::setEnabled(bool enabled) {
    if (!enabled) flush();
    s_enabled = enabled;
}

bool VXQuadBatcher::isEnabled() { return s_enabled; }

unsigned VXQuadBatcher::pending() { return static_cast<unsigned>(s_quads.size()); }

bool VXQuadBatcher::add(VXSprite* sprite) {
    if (!s_enabled || !sprite || sprite->getBatchNode()) return false;
    VXGLProgram* program = sprite->getShaderProgram();
    if (!program || program != standardProgram()) return false;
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
        (name != s_texture || blend.src != s_blend.src || blend.dst != s_blend.dst || program != s_program ||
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
    return true;
}

void VXQuadBatcher::flush() {
    if (s_quads.empty() || s_drawing) return;
    if (s_intercepting) {
        vxgl = s_underlying;
        s_intercepting = false;
    }
    s_drawing = true;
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
    s_drawing = false;
}

NS_VX_END
