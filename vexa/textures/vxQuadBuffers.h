// The GL side of an array of quads drawn as indexed triangles, shared by the texture atlas and
// the quad particle system: interleaved vertices in one buffer, six indices per quad in another,
// both recorded in a vertex array object when the context has the extension.
#ifndef VEXA_TEXTURES_VXQUADBUFFERS_H
#define VEXA_TEXTURES_VXQUADBUFFERS_H

#include <cstddef>

#include "platform/VXGL.h"
#include "vxTypes.h"

NS_VX_BEGIN

const size_t kVXQuadBytes = sizeof(vxV3F_C4B_T2F_Quad);
const size_t kVXQuadIndexBytes = 6 * sizeof(GLushort);

/** Two triangles per quad over its corners (0, 1, 2 and 3, 2, 1), for `count` quads. Indices are
 *  16-bit: past 16384 quads they wrap around, as GL would read them. */
void vxFillQuadIndices(GLushort* indices, unsigned count);

/**
 * Makes the vertex buffer (filled from `quads`) and the index buffer (from `indices`) for
 * `count` quads and, with the extension, a vertex array object that records them with positions
 * of `positionSize` components (2 ignores the quads' z). Leaves nothing bound.
 */
void vxCreateQuadBuffers(unsigned* vao, unsigned buffers[2], const vxV3F_C4B_T2F_Quad* quads,
                         const GLushort* indices, unsigned count, GLint positionSize);

/** Deletes what vxCreateQuadBuffers made, unbinding first so the state cache never names a
 *  deleted object, and zeroes the names. */
void vxDeleteQuadBuffers(unsigned* vao, unsigned buffers[2]);

/** Draws `indexCount` indices from the byte offset `firstIndex`: through the vertex array object
 *  when there is one, else binding and describing both buffers and unbinding them after. */
void vxDrawQuadBuffers(unsigned vao, const unsigned buffers[2], GLsizei indexCount, const void* firstIndex,
                       GLint positionSize);

NS_VX_END

#endif  // VEXA_TEXTURES_VXQUADBUFFERS_H
