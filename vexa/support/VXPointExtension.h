// Free functions over points, and the float clamp they share.
#ifndef VEXA_SUPPORT_VXPOINTEXTENSION_H
#define VEXA_SUPPORT_VXPOINTEXTENSION_H

#include "foundation/VXGeometry.h"

NS_VX_BEGIN

/** `value` limited to [min, max]; the bounds are swapped first when min > max. */
float clampf(float value, float min_inclusive, float max_inclusive);

float vxpLength(const VXPoint& v);
/** v / |v|, or (1, 0) for the zero vector. */
VXPoint vxpNormalize(const VXPoint& v);
/** atan2(y, x) in radians. */
float vxpToAngle(const VXPoint& v);
/** a·(1 − alpha) + b·alpha. */
VXPoint vxpLerp(const VXPoint& a, const VXPoint& b, float alpha);
/** `clampf` per coordinate. */
VXPoint vxpClamp(const VXPoint& p, const VXPoint& min_inclusive, const VXPoint& max_inclusive);
VXPoint vxpFromSize(const VXSize& s);
/** v rotated counter-clockwise about `pivot` by `angle` radians. */
VXPoint vxpRotateByAngle(const VXPoint& v, const VXPoint& pivot, float angle);

/** Intersection of the lines AB and CD as parameters along each: the point is A + S·(B − A) and
 *  C + T·(D − C). False (S and T untouched) when a line is degenerate; for parallel lines S and T
 *  keep the numerators and the result tells whether the lines overlap. */
bool vxpLineIntersect(const VXPoint& A, const VXPoint& B, const VXPoint& C, const VXPoint& D, float* S, float* T);

NS_VX_END

#endif  // VEXA_SUPPORT_VXPOINTEXTENSION_H
