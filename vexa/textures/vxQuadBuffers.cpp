/*
 * Does the GL work for quad batches. vxFillQuadIndices builds the index data. vxCreateQuadBuffers
 * uploads vertices and indices and, when the vertex array extension is present, records the
 * attribute layout. vxDrawQuadBuffers draws either through that record or by rebinding.
 * vxDeleteQuadBuffers frees it all. setVertexPointers is the one place the interleaved layout is
 * described.
 */
#include "textures/vxQuadBuffers.h"

#include "shaders/vxGLStateCache.h"

NS_VX_BEGIN

namespace {

// Describes the interleaved vertices of the bound array buffer.
void setVertexPointers(GLint positionSize) {
    // Offsets are relative to the bound array buffer, so the caller binds it first.
    const GLsizei stride = sizeof(vxV3F_C4B_T2F);
    glVertexAttribPointer(kVXVertexAttrib_Position, positionSize, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(vxV3F_C4B_T2F, vertices)));
    glVertexAttribPointer(kVXVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(vxV3F_C4B_T2F, colors)));
    glVertexAttribPointer(kVXVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(vxV3F_C4B_T2F, texCoords)));
}

}  // namespace

void vxFillQuadIndices(GLushort* indices, unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
        // Example: quad 2 uses vertices 8 to 11 and writes 8, 9, 10, 11, 10, 9 into entries 12 to
        // 17.
        GLushort* six = indices + static_cast<size_t>(i) * 6;
        const GLushort first = static_cast<GLushort>(i * 4);
        six[0] = first;
        six[1] = static_cast<GLushort>(first + 1);
        six[2] = static_cast<GLushort>(first + 2);
        six[3] = static_cast<GLushort>(first + 3);
        six[4] = static_cast<GLushort>(first + 2);
        six[5] = static_cast<GLushort>(first + 1);
    }
}

void vxCreateQuadBuffers(unsigned* vao, unsigned buffers[2], const vxV3F_C4B_T2F_Quad* quads,
                         const GLushort* indices, unsigned count, GLint positionSize) {
    // Without the extension the same buffers are bound and described at every draw instead.
    if (glGenVertexArraysOES && glBindVertexArrayOES) {
        glGenVertexArraysOES(1, vao);
        vxGLBindVAO(*vao);
    }

    glGenBuffers(2, buffers);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * kVXQuadBytes), quads, GL_DYNAMIC_DRAW);
    // Without the extension *vao keeps the value the caller passed, so it must be zero on entry
    // for this test and the draw to take the unbound path. The attribute setup is kept only by a
    // bound vertex array object.
    if (*vao) {
        glEnableVertexAttribArray(kVXVertexAttrib_Position);
        glEnableVertexAttribArray(kVXVertexAttrib_Color);
        glEnableVertexAttribArray(kVXVertexAttrib_TexCoords);
        setVertexPointers(positionSize);
    }

    // While the vertex array object is bound, this element buffer binding becomes part of it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * kVXQuadIndexBytes), indices,
                 GL_STATIC_DRAW);

    // The vertex array object is unbound before the element buffer, since unbinding the element
    // buffer while the object is bound would clear the binding it recorded.
    vxGLBindVAO(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void vxDeleteQuadBuffers(unsigned* vao, unsigned buffers[2]) {
    vxGLBindVAO(0);
    if (buffers[0] || buffers[1]) glDeleteBuffers(2, buffers);
    if (*vao && glDeleteVertexArraysOES) glDeleteVertexArraysOES(1, vao);
    buffers[0] = buffers[1] = 0;
    *vao = 0;
}

void vxDrawQuadBuffers(unsigned vao, const unsigned buffers[2], GLsizei indexCount, const void* firstIndex,
                       GLint positionSize) {
    // The vertex array object already holds the attribute layout and the element buffer, and it
    // stays bound after the draw.
    if (vao) {
        vxGLBindVAO(vao);
        glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, firstIndex);
        return;
    }
    // Without a vertex array object nothing keeps the layout, so it is described again at each
    // draw.
    vxGLEnableVertexAttribs(kVXVertexAttribFlag_PosColorTex);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    setVertexPointers(positionSize);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, firstIndex);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

NS_VX_END
