// The process-wide GL state cache. Drawing code changes the current program, blending, bound
// textures, the vertex array object and the enabled attribute arrays only through these
// functions, so a value that did not change never reaches the driver.
// Main (rendering) thread only; the cached values are plain globals.
#ifndef VEXA_SHADERS_VXGLSTATECACHE_H
#define VEXA_SHADERS_VXGLSTATECACHE_H

#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

/** Vertex attribute indices, fixed for the whole engine. */
enum {
    kVXVertexAttrib_Position = 0,
    kVXVertexAttrib_Color = 1,
    kVXVertexAttrib_TexCoords = 2,
    kVXVertexAttrib_MAX
};

/** Flags of `vxGLEnableVertexAttribs`, one per attribute array. */
enum {
    kVXVertexAttribFlag_None = 0,
    kVXVertexAttribFlag_Position = 1 << 0,
    kVXVertexAttribFlag_Color = 1 << 1,
    kVXVertexAttribFlag_TexCoords = 1 << 2,
    kVXVertexAttribFlag_PosColorTex =
        kVXVertexAttribFlag_Position | kVXVertexAttribFlag_Color | kVXVertexAttribFlag_TexCoords,
};

/** Server-state flags nodes pass to `vxGLEnable`. */
typedef enum { VX_GL_ALL = 0 } vxGLServerState;

/** Texture units the cache tracks (0 to 15); binds on higher units are refused. */
static const unsigned kVXMaxTextureUnits = 16;

/** Forgets every cached value (and drops the matrix stacks), so the next call of each state
 *  function reaches GL. Makes no GL call. */
void vxGLInvalidateStateCache();

/** Deletes a program, forgetting it first when it is the current one. */
void vxGLDeleteProgram(unsigned program);

/** glUseProgram, only when `program` is not already current. */
void vxGLUseProgram(unsigned program);

/** Applies a blend pair when it differs from the last one: (GL_ONE, GL_ZERO) disables
 *  blending, any other pair enables it and sets the factors. */
void vxGLBlendFunc(unsigned sfactor, unsigned dfactor);

/** Binds `texture` on unit 0. */
void vxGLBindTexture2D(unsigned texture);

/** Binds `texture` to GL_TEXTURE_2D on `unit` when that unit holds another one. The active
 *  unit is not tracked: the call selects it each time it binds. Units above 15 are refused. */
void vxGLBindTexture2DN(unsigned unit, unsigned texture);

/** Deletes a texture and forgets it on every unit that held it. */
void vxGLDeleteTexture(unsigned texture);

/** Binds a vertex array object when it is not already bound. */
void vxGLBindVAO(unsigned vao);

/** Kept for the nodes' drawing sequence; blending is switched only by `vxGLBlendFunc`. */
void vxGLEnable(vxGLServerState flags);

/** Unbinds any vertex array object, then enables or disables attribute arrays 0, 1 and 2
 *  to match the flags, calling GL only for arrays whose state changes. */
void vxGLEnableVertexAttribs(unsigned flags);

/** Kept for callers that change the projection; programs compare their matrices anyway. */
void vxSetProjectionMatrixDirty();

NS_VX_END

#endif  // VEXA_SHADERS_VXGLSTATECACHE_H
