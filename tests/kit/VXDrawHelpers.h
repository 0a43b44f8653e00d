// Drawing by hand for read-back: a pixel-exact orthographic projection over the test surface,
// GL and the engine's state cache put into one known state, quads and textures drawn from
// client-side arrays, and a node drawn the way a frame draws it.
#ifndef VEXA_TESTS_KIT_VXDRAWHELPERS_H
#define VEXA_TESTS_KIT_VXDRAWHELPERS_H

#include "VXPixels.h"
#include "VXTestGL.h"
#include "platform/VXGL.h"
#include "shaders/VXGLProgram.h"
#include "shaders/vxGLStateCache.h"
#include "vmath/vmGLMatrix.h"
#include "vxTypes.h"

namespace vexa {

class VXNode;
class VXTexture2D;

namespace testkit {

/** Projection maps surface pixels to clip space (so node points are surface pixels);
 *  model-view is the identity. */
void setPixelProjection();

/** Puts GL and the state cache into the same known state, with a cleared frame and the pixel
 *  projection. A node's vertex array object is unbound before the attributes are switched off,
 *  so the node's own array keeps its attributes and draws again. */
void resetDrawState();

/** One quad (x, y, w, h in pixels) with the given vertex colours (bl, br, tl, tr) and texture
 *  coordinates spanning (u0, v0) at the bottom-left to (u1, v1) at the top-right. */
struct QuadDesc {
    float x = 0, y = 0, w = 0, h = 0;
    vxColor4B colors[4] = {{255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}};
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

/** Draws a quad with `program` (already set up by the caller's uniforms), feeding position,
 *  colour and texture coordinates at their fixed attribute indices. */
void drawQuad(VXGLProgram* program, const QuadDesc& q, unsigned attribs = kVXVertexAttribFlag_PosColorTex);

/** Draws `texture` with the position-texture program on a triangle strip of four corners
 *  (bottom-left, bottom-right, top-left, top-right) in surface pixels, with one texture
 *  coordinate pair per corner. False without a texture or the program. */
bool drawTexture(VXTexture2D* texture, const GLfloat positions[8], const GLfloat texCoords[8]);

/** Draws the whole texture upright (its first row at the top) over x, y, w, h. */
bool drawTextureUpright(VXTexture2D* texture, float x, float y, float w, float h);

/** Clears colour and depth to `background` and draws `node` through its visit under the pixel
 *  projection, as a frame would; expects no GL error and returns the frame. */
Frame renderNode(VXNode* node, RGBA background = {0, 0, 0, 255});

}  // namespace testkit
}  // namespace vexa

#endif  // VEXA_TESTS_KIT_VXDRAWHELPERS_H
