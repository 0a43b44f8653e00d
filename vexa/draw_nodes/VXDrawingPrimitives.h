// Immediate drawing of untextured polygons in the current GL state: outlines in opaque white,
// filled polygons and rectangles in a colour of the caller's. Blending, line width and the
// stencil and depth state are left as the caller set them.
#ifndef VEXA_DRAW_NODES_VXDRAWINGPRIMITIVES_H
#define VEXA_DRAW_NODES_VXDRAWINGPRIMITIVES_H

#include "foundation/VXGeometry.h"
#include "vxTypes.h"

NS_VX_BEGIN

/** An outline through the points: a loop when `closed`, else an open strip. */
void vxDrawPoly(const VXPoint* vertices, unsigned int count, bool closed);
/** The polygon filled as a fan from its first point. */
void vxDrawSolidPoly(const VXPoint* vertices, unsigned int count, vxColor4F color);
/** The axis-aligned rectangle between two opposite corners, filled. */
void vxDrawSolidRect(VXPoint origin, VXPoint destination, vxColor4F color);
/** Drops the primitives' program; the next primitive takes it again. The director's purge
 *  calls it. */
void vxDrawFree();

NS_VX_END

#endif  // VEXA_DRAW_NODES_VXDRAWINGPRIMITIVES_H
