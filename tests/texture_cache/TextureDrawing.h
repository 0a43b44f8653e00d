// Drawing a texture by itself for read-back: the position-texture program over a pixel-exact
// orthographic projection, through the engine's GL state cache.
#ifndef VEXA_TESTS_TEXTURE_CACHE_TEXTUREDRAWING_H
#define VEXA_TESTS_TEXTURE_CACHE_TEXTUREDRAWING_H

#include "VXTestGL.h"
#include "platform/VXGL.h"
#include "shaders/VXGLProgram.h"
#include "shaders/VXShaderCache.h"
#include "shaders/vxGLStateCache.h"
#include "textures/VXTexture2D.h"
#include "vmath/vmGLMatrix.h"

namespace vexa {
namespace testkit {

/** A cleared frame, GL and the state cache in a known state, and a projection mapping surface
 *  pixels to clip space with an identity model-view. */
inline void resetTextureDrawing() {
    vxGLInvalidateStateCache();
    glUseProgram(0);
    glDisable(GL_BLEND);
    for (GLuint i = 0; i < kVXVertexAttrib_MAX; ++i) glDisableVertexAttribArray(i);
    if (glBindVertexArrayOES) glBindVertexArrayOES(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);

    vmMat4 ortho;
    vmMat4OrthographicProjection(&ortho, 0, kSurfaceWidth, 0, kSurfaceHeight, -1024, 1024);
    vmGLMatrixMode(VM_GL_PROJECTION);
    vmGLLoadIdentity();
    vmGLMultMatrix(&ortho);
    vmGLMatrixMode(VM_GL_MODELVIEW);
    vmGLLoadIdentity();
}

/** Draws `texture` on a triangle strip of four corners (bottom-left, bottom-right, top-left,
 *  top-right) in surface pixels, with one texture coordinate pair per corner. */
inline bool drawTexture(VXTexture2D* texture, const GLfloat positions[8], const GLfloat texCoords[8]) {
    VXGLProgram* program = VXShaderCache::sharedShaderCache()->programForKey(kVXShader_PositionTexture);
    if (!program || !texture) return false;
    program->use();
    program->setUniformsForBuiltins();
    vxGLBindTexture2D(texture->getName());
    vxGLEnableVertexAttribs(kVXVertexAttribFlag_Position | kVXVertexAttribFlag_TexCoords);
    glVertexAttribPointer(kVXVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, positions);
    glVertexAttribPointer(kVXVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    return true;
}

/** Draws the whole texture upright (its first row at the top) over x, y, w, h. */
inline bool drawTextureUpright(VXTexture2D* texture, float x, float y, float w, float h) {
    const GLfloat positions[] = {x, y, x + w, y, x, y + h, x + w, y + h};
    const GLfloat texCoords[] = {0, 1, 1, 1, 0, 0, 1, 0};
    return drawTexture(texture, positions, texCoords);
}

}  // namespace testkit
}  // namespace vexa

#endif  // VEXA_TESTS_TEXTURE_CACHE_TEXTUREDRAWING_H
