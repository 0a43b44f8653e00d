/*
 * Implements the drawing helpers. setPixelProjection loads an orthographic projection over the
 * test surface, and resetDrawState puts GL and the engine's state cache into one known state,
 * ending in that projection. drawQuad, drawTexture and renderNode then draw either from
 * client-side arrays or through a node's visit. The vertex data sits in stack arrays that
 * glDrawArrays reads as client memory, which works only while no buffer is bound to
 * GL_ARRAY_BUFFER; resetDrawState arranges that.
 */
#include "VXDrawHelpers.h"

#include "base_nodes/VXNode.h"
#include "shaders/VXShaderCache.h"
#include "textures/VXTexture2D.h"

namespace vexa {
namespace testkit {

void setPixelProjection() {
    vmMat4 ortho;
    // Left 0, right kSurfaceWidth, bottom 0, top kSurfaceHeight, so a point (x, y) lands on
    // surface pixel x, y counted from the bottom. The wide near/far range keeps nodes' z values
    // inside the clip volume.
    vmMat4OrthographicProjection(&ortho, 0, kSurfaceWidth, 0, kSurfaceHeight, -1024, 1024);
    vmGLMatrixMode(VM_GL_PROJECTION);
    vmGLLoadIdentity();
    vmGLMultMatrix(&ortho);
    vmGLMatrixMode(VM_GL_MODELVIEW);
    vmGLLoadIdentity();
}

void resetDrawState() {
    // Invalidated first because the raw GL calls below bypass the cache and would leave it out of
    // step with GL.
    vxGLInvalidateStateCache();
    glUseProgram(0);
    glDisable(GL_BLEND);
    // Unbind first: with a node's vertex array object bound, the switches below would change it.
    if (glBindVertexArrayOES) glBindVertexArrayOES(0);
    // Every engine attribute index is switched off, so a later draw has only the attributes it
    // enables itself.
    for (GLuint i = 0; i < kVXVertexAttrib_MAX; ++i) glDisableVertexAttribArray(i);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glClearColor(0, 0, 0, 0);
    // Cleared to transparent black, so any pixel a test reads back was drawn by the test.
    glClear(GL_COLOR_BUFFER_BIT);
    setPixelProjection();
}

void drawQuad(VXGLProgram* program, const QuadDesc& q, unsigned attribs) {
    // Corners go in triangle-strip order: bottom-left, bottom-right, top-left, top-right. For
    // example, x 10, y 20, w 4, h 2 gives (10,20) (14,20) (10,22) (14,22).
    const GLfloat positions[] = {q.x, q.y, q.x + q.w, q.y, q.x, q.y + q.h, q.x + q.w, q.y + q.h};
    const GLfloat texCoords[] = {q.u0, q.v0, q.u1, q.v0, q.u0, q.v1, q.u1, q.v1};
    program->use();
    program->setUniformsForBuiltins();
    vxGLEnableVertexAttribs(attribs);
    glVertexAttribPointer(kVXVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, positions);
    if (attribs & kVXVertexAttribFlag_Color) {
        // Four unsigned bytes per vertex, normalised, so 255 reaches the shader as 1.0.
        glVertexAttribPointer(kVXVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, 0, q.colors);
    }
    if (attribs & kVXVertexAttribFlag_TexCoords) {
        glVertexAttribPointer(kVXVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, texCoords);
    }
    // The arrays are read during this call, so they can live on the stack.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

bool drawTexture(VXTexture2D* texture, const GLfloat positions[8], const GLfloat texCoords[8]) {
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

bool drawTextureUpright(VXTexture2D* texture, float x, float y, float w, float h) {
    const GLfloat positions[] = {x, y, x + w, y, x, y + h, x + w, y + h};
    // The texture's first row is at t = 0. Giving t = 1 to the bottom corners and 0 to the top
    // ones puts that row at the top of the quad.
    const GLfloat texCoords[] = {0, 1, 1, 1, 0, 0, 1, 0};
    return drawTexture(texture, positions, texCoords);
}

Frame renderNode(VXNode* node, RGBA background) {
    glClearColor(background.r / 255.f, background.g / 255.f, background.b / 255.f, background.a / 255.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    setPixelProjection();
    node->visit();
    // Checked before read-back, so a GL error raised during the visit fails the test here.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return readFrame();
}

}  // namespace testkit
}  // namespace vexa
