/*
 * Keeps, in file-level globals, the last value sent to GL for the current program, the blend pair,
 * the texture on each unit, the vertex array object and the three attribute arrays. The setters
 * compare their argument with the record and call GL only when they differ. The delete functions
 * clear any record that names the deleted object, and vxGLInvalidateStateCache resets every record
 * so that the next call of each setter goes through.
 */
#include "shaders/vxGLStateCache.h"

#include "platform/VXCommon.h"
#include "platform/VXGL.h"
#include "sprite_nodes/VXQuadBatcher.h"
#include "vmath/vmGLMatrix.h"

NS_VX_BEGIN

namespace {

// Marks a record as unknown: any value other than ~0u differs from it, so the next setter call
// reaches GL.
const unsigned kNone = ~0u;

unsigned s_currentProgram = kNone;
// Sixteen entries, one for each unit counted by kVXMaxTextureUnits.
unsigned s_boundTextures[kVXMaxTextureUnits] = {kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone,
                                                kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone};
unsigned s_blendSource = kNone;
unsigned s_blendDest = kNone;
// Starts at 0, the object GL has bound on a new context, so a first vxGLBindVAO(0) makes no call.
unsigned s_vao = 0;
bool s_positionEnabled = false;
bool s_colorEnabled = false;
bool s_texCoordsEnabled = false;

void SetBlending(unsigned sfactor, unsigned dfactor) {
    // (GL_ONE, GL_ZERO) writes the source unchanged, which gives the same result as drawing with
    // blending off.
    if (sfactor == GL_ONE && dfactor == GL_ZERO) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(sfactor, dfactor);
    }
}

// recorded is the cached state of one array. For example, recorded false and wanted true enables
// the array and records true; a repeat of that call then returns at once.
void setAttribArray(bool& recorded, bool wanted, GLuint index) {
    if (recorded == wanted) return;
    if (wanted) {
        glEnableVertexAttribArray(index);
    } else {
        glDisableVertexAttribArray(index);
    }
    recorded = wanted;
}

}  // namespace

// Every state change below first draws the quads the batcher keeps: a change the cache skips
// must not be undone by their drawing afterwards.

void vxGLInvalidateStateCache() {
    VXQuadBatcher::flush();
    vmGLFreeAll();
    s_positionEnabled = s_colorEnabled = s_texCoordsEnabled = false;
    s_currentProgram = kNone;
    for (unsigned& t : s_boundTextures) t = kNone;
    s_blendSource = s_blendDest = kNone;
    s_vao = 0;
}

void vxGLDeleteProgram(unsigned program) {
    VXQuadBatcher::flush();
    // A later program may be given the same name; forgetting this one makes vxGLUseProgram bind
    // that new program.
    if (program == s_currentProgram) s_currentProgram = kNone;
    glDeleteProgram(program);
}

void vxGLUseProgram(unsigned program) {
    VXQuadBatcher::flush();
    if (program == s_currentProgram) return;
    s_currentProgram = program;
    glUseProgram(program);
}

void vxGLBlendFunc(unsigned sfactor, unsigned dfactor) {
    VXQuadBatcher::flush();
    if (sfactor == s_blendSource && dfactor == s_blendDest) return;
    s_blendSource = sfactor;
    s_blendDest = dfactor;
    SetBlending(sfactor, dfactor);
}

void vxGLBindTexture2D(unsigned texture) { vxGLBindTexture2DN(0, texture); }

void vxGLBindTexture2DN(unsigned unit, unsigned texture) {
    VXQuadBatcher::flush();
    if (unit >= kVXMaxTextureUnits) {
        VXLog("vxGLBindTexture2DN: texture unit %u is out of range (0 to %u)", unit, kVXMaxTextureUnits - 1);
        return;
    }
    if (s_boundTextures[unit] == texture) return;
    s_boundTextures[unit] = texture;
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture);
}

void vxGLDeleteTexture(unsigned texture) {
    VXQuadBatcher::flush();
    // GL unbinds a deleted texture from every unit, and a later texture may reuse its name.
    for (unsigned& t : s_boundTextures) {
        if (t == texture) t = kNone;
    }
    glDeleteTextures(1, &texture);
}

void vxGLBindVAO(unsigned vao) {
    VXQuadBatcher::flush();
    if (s_vao == vao) return;
    s_vao = vao;
    // When the extension function pointer is null, only the record changes.
    if (glBindVertexArrayOES) glBindVertexArrayOES(vao);
}

void vxGLEnable(vxGLServerState flags) { VX_UNUSED_PARAM(flags); }

void vxGLEnableVertexAttribs(unsigned flags) {
    VXQuadBatcher::flush();
    // Attribute arrays belong to the bound vertex array object; the flags describe the default one.
    vxGLBindVAO(0);
    // For example, flags 5 (Position | TexCoords) enables arrays 0 and 2, and disables array 1 if
    // it was enabled.
    setAttribArray(s_positionEnabled, (flags & kVXVertexAttribFlag_Position) != 0, kVXVertexAttrib_Position);
    setAttribArray(s_colorEnabled, (flags & kVXVertexAttribFlag_Color) != 0, kVXVertexAttrib_Color);
    setAttribArray(s_texCoordsEnabled, (flags & kVXVertexAttribFlag_TexCoords) != 0, kVXVertexAttrib_TexCoords);
}

void vxSetProjectionMatrixDirty() {}

NS_VX_END
