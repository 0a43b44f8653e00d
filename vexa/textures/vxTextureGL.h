// What every texture kind does around its upload: a new texture object with the engine's
// sampling defaults, and a clean error state so the upload's check sees only its own error.
#ifndef VEXA_TEXTURES_VXTEXTUREGL_H
#define VEXA_TEXTURES_VXTEXTUREGL_H

#include "platform/VXGL.h"
#include "platform/VXPlatformMacros.h"

NS_VX_BEGIN

/** A new texture name, bound through the state cache, with linear magnification, `minFilter`
 *  minification and both axes clamped to the edge. */
GLuint vxGenTexture2D(GLint minFilter = GL_LINEAR);

/** Drops the error flags earlier GL calls left (GL keeps at most one per kind). */
void vxDropGLErrors();

NS_VX_END

#endif  // VEXA_TEXTURES_VXTEXTUREGL_H
