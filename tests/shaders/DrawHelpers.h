// Small drawing helpers for the rendering tests: a pixel-exact orthographic projection over the
// test surface and a quad drawn from client-side arrays through the engine's state cache.
#ifndef VEXA_TESTS_SHADERS_DRAWHELPERS_H
#define VEXA_TESTS_SHADERS_DRAWHELPERS_H

#include "VXTestGL.h"
#include "platform/VXGL.h"
#include "shaders/VXGLProgram.h"
#include "shaders/vxGLStateCache.h"
#include "vmath/vmGLMatrix.h"
#include "vxTypes.h"

namespace vexa {
namespace testkit {

/** Projection maps surface pixels to clip space; model-view is the identity. */
inline void setPixelProjection() {
    vmMat4 ortho;
    vmMat4OrthographicProjection(&ortho, 0, kSurfaceWidth, 0, kSurfaceHeight, -1024, 1024);
    vmGLMatrixMode(VM_GL_PROJECTION);
    vmGLLoadIdentity();
    vmGLMultMatrix(&ortho);
    vmGLMatrixMode(VM_GL_MODELVIEW);
    vmGLLoadIdentity();
}

/** Puts GL and the state cache into the same known state, with a cleared frame. */
inline void resetDrawState() {
    vxGLInvalidateStateCache();
    glUseProgram(0);
    glDisable(GL_BLEND);
    for (GLuint i = 0; i < kVXVertexAttrib_MAX; ++i) glDisableVertexAttribArray(i);
    if (glBindVertexArrayOES) glBindVertexArrayOES(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    setPixelProjection();
}

/** One quad (x, y, w, h in pixels) with the given vertex colours (bl, br, tl, tr) and texture
 *  coordinates spanning (u0, v0) at the bottom-left to (u1, v1) at the top-right. */
struct QuadDesc {
    float x = 0, y = 0, w = 0, h = 0;
    vxColor4B colors[4] = {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}};
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

/** Draws a quad with `program` (already set up by the caller's uniforms), feeding position,
 *  colour and texture coordinates at their fixed attribute indices. */
inline void drawQuad(VXGLProgram* program, const QuadDesc& q, unsigned attribs = kVXVertexAttribFlag_PosColorTex) {
    const GLfloat positions[] = {q.x, q.y, q.x + q.w, q.y, q.x, q.y + q.h, q.x + q.w, q.y + q.h};
    const GLfloat texCoords[] = {q.u0, q.v0, q.u1, q.v0, q.u0, q.v1, q.u1, q.v1};
    program->use();
    program->setUniformsForBuiltins();
    vxGLEnableVertexAttribs(attribs);
    glVertexAttribPointer(kVXVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, positions);
    if (attribs & kVXVertexAttribFlag_Color) {
        glVertexAttribPointer(kVXVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, q.colors);
    }
    if (attribs & kVXVertexAttribFlag_TexCoords) {
        glVertexAttribPointer(kVXVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
    }
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

}  // namespace testkit
}  // namespace vexa

#endif  // VEXA_TESTS_SHADERS_DRAWHELPERS_H
