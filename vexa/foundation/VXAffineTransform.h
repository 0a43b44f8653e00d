// 2D affine transforms: (x, y) ↦ (a·x + c·y + tx, b·x + d·y + ty).
#ifndef VEXA_FOUNDATION_VXAFFINETRANSFORM_H
#define VEXA_FOUNDATION_VXAFFINETRANSFORM_H

#include "foundation/VXGeometry.h"

NS_VX_BEGIN

struct VXAffineTransform {
    float a, b, c, d;
    float tx, ty;
};

extern const VXAffineTransform VXAffineTransformIdentity;

VXAffineTransform __VXAffineTransformMake(float a, float b, float c, float d, float tx, float ty);
inline VXAffineTransform VXAffineTransformMake(float a, float b, float c, float d, float tx, float ty) {
    return __VXAffineTransformMake(a, b, c, d, tx, ty);
}
VXAffineTransform VXAffineTransformMakeIdentity();

/** The point mapped by `t`, formed in double precision and rounded to float. */
VXPoint __VXPointApplyAffineTransform(const VXPoint& point, const VXAffineTransform& t);
inline VXPoint VXPointApplyAffineTransform(const VXPoint& point, const VXAffineTransform& t) {
    return __VXPointApplyAffineTransform(point, t);
}

/** Bounding box of the rectangle's four mapped corners. */
VXRect VXRectApplyAffineTransform(const VXRect& rect, const VXAffineTransform& t);

/** A translation by (x, y) applied before `t`. */
VXAffineTransform VXAffineTransformTranslate(const VXAffineTransform& t, float x, float y);
/** A rotation by `angle` radians applied before `t`. */
VXAffineTransform VXAffineTransformRotate(const VXAffineTransform& t, float angle);
/** `t1` followed by `t2`. */
VXAffineTransform VXAffineTransformConcat(const VXAffineTransform& t1, const VXAffineTransform& t2);
/** The inverse; a singular transform gives infinities. */
VXAffineTransform VXAffineTransformInvert(const VXAffineTransform& t);

/** Fills the column-major 4 × 4 matrix `m` with `t` (z passes through). */
void CGAffineToGL(const VXAffineTransform* t, float* m);

NS_VX_END

#endif  // VEXA_FOUNDATION_VXAFFINETRANSFORM_H
