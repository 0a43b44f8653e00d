/*
 * Draws straight from the caller's point array through one shared program that takes a single
 * colour uniform. The first call fetches and retains the program and looks up u_color. Each
 * primitive then selects the program, sets builtins and colour, points the position attribute at
 * client memory and issues one glDrawArrays. vxDrawFree drops the cached state so the next
 * primitive fetches it again.
 */
#include "draw_nodes/VXDrawingPrimitives.h"

#include "VXDirector.h"
#include "platform/VXGL.h"
#include "shaders/VXGLProgram.h"
#include "shaders/VXShaderCache.h"
#include "shaders/vxGLStateCache.h"

NS_VX_BEGIN

// A VXPoint goes to GL as two floats, straight from the caller's array.
static_assert(sizeof(VXPoint) == 2 * sizeof(GLfloat), "a point is two floats");

namespace {

VXGLProgram* s_pShader = nullptr;
bool s_bInitialized = false;
int s_nColorLocation = -1;
// Outline colour; nothing here changes it from opaque white.
vxColor4F s_tColor = {1.0f, 1.0f, 1.0f, 1.0f};

bool lazy_init() {
    if (!s_bInitialized) {
        s_pShader = VXShaderCache::sharedShaderCache()->programForKey(kVXShader_Position_uColor);
        // s_bInitialized stays false, so the next primitive tries again.
        if (s_pShader == nullptr) {
            return false;  // the program did not build: nothing can be drawn
        }
        s_pShader->retain();
        s_nColorLocation = glGetUniformLocation(s_pShader->getProgram(), "u_color");
        s_bInitialized = true;
    }
    return true;
}

void drawArrays(GLenum mode, const VXPoint* vertices, unsigned int count, const vxColor4F& color) {
    if (vertices == nullptr || count == 0 || !lazy_init()) {
        return;
    }
    s_pShader->use();
    s_pShader->setUniformsForBuiltins();
    s_pShader->setUniformLocationWith4fv(s_nColorLocation, &color.r, 1);

    vxGLEnableVertexAttribs(kVXVertexAttribFlag_Position);
    // Stride 0 reads tightly packed pairs, as the static_assert ensures. GL reads the pointer as
    // client memory only while no buffer is bound to GL_ARRAY_BUFFER.
    glVertexAttribPointer(kVXVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glDrawArrays(mode, 0, static_cast<GLsizei>(count));

    ++g_uNumberOfDraws;
}

}  // namespace

void vxDrawPoly(const VXPoint* vertices, unsigned int count, bool closed) {
    drawArrays(closed ? GL_LINE_LOOP : GL_LINE_STRIP, vertices, count, s_tColor);
}

void vxDrawSolidPoly(const VXPoint* vertices, unsigned int count, vxColor4F color) {
    drawArrays(GL_TRIANGLE_FAN, vertices, count, color);
}

// The corners go round the rectangle in order, so the fan fills it as two triangles.
void vxDrawSolidRect(VXPoint origin, VXPoint destination, vxColor4F color) {
    const VXPoint vertices[] = {
        origin,
        VXPoint(destination.x, origin.y),
        destination,
        VXPoint(origin.x, destination.y),
    };
    vxDrawSolidPoly(vertices, 4, color);
}

void vxDrawFree() {
    VX_SAFE_RELEASE_NULL(s_pShader);
    s_bInitialized = false;
    s_nColorLocation = -1;
}

NS_VX_END
