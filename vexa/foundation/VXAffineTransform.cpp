/*
 * Implements the transform algebra on the six-float struct: construction, point and rectangle
 * mapping, translate and rotate applied on the input side, concatenation, inversion and expansion
 * to a GL matrix. Each function returns a new value and leaves its arguments untouched.
 */
#include "foundation/VXAffineTransform.h"

#include <algorithm>
#include <cmath>

NS_VX_BEGIN

const VXAffineTransform VXAffineTransformIdentity = {1, 0, 0, 1, 0, 0};

VXAffineTransform __VXAffineTransformMake(float a, float b, float c, float d, float tx, float ty) {
    VXAffineTransform t = {a, b, c, d, tx, ty};
    return t;
}

VXAffineTransform VXAffineTransformMakeIdentity() { return VXAffineTransformIdentity; }

VXPoint __VXPointApplyAffineTransform(const VXPoint& point, const VXAffineTransform& t) {
    const double x = point.x, y = point.y;
    return VXPoint(static_cast<float>(t.a * x + t.c * y + t.tx), static_cast<float>(t.b * x + t.d * y + t.ty));
}

// Rotating the unit square by π/2 maps its corners to (0,0), (0,1), (−1,0) and (−1,1), so the
// result is the box (−1, 0, 1, 1).
VXRect VXRectApplyAffineTransform(const VXRect& rect, const VXAffineTransform& t) {
    const float top = rect.getMinY(), left = rect.getMinX();
    const float right = rect.getMaxX(), bottom = rect.getMaxY();
    const VXPoint p1 = __VXPointApplyAffineTransform(VXPoint(left, top), t);
    const VXPoint p2 = __VXPointApplyAffineTransform(VXPoint(right, top), t);
    const VXPoint p3 = __VXPointApplyAffineTransform(VXPoint(left, bottom), t);
    const VXPoint p4 = __VXPointApplyAffineTransform(VXPoint(right, bottom), t);
    const float minX = std::min(std::min(p1.x, p2.x), std::min(p3.x, p4.x));
    const float maxX = std::max(std::max(p1.x, p2.x), std::max(p3.x, p4.x));
    const float minY = std::min(std::min(p1.y, p2.y), std::min(p3.y, p4.y));
    const float maxY = std::max(std::max(p1.y, p2.y), std::max(p3.y, p4.y));
    return VXRect(minX, minY, maxX - minX, maxY - minY);
}

// Only the translation changes, by t's linear part applied to (x, y): the identity translated by
// (2, 3) gets tx = 2, ty = 3.
VXAffineTransform VXAffineTransformTranslate(const VXAffineTransform& t, float x, float y) {
    return __VXAffineTransformMake(t.a, t.b, t.c, t.d, t.tx + t.a * x + t.c * y, t.ty + t.b * x + t.d * y);
}

// On the identity with angle π/2: a = 0, b = 1, c = −1, d = 0, so (1, 0) maps to (0, 1), a
// counter-clockwise turn when y points up.
VXAffineTransform VXAffineTransformRotate(const VXAffineTransform& t, float angle) {
    const double s = std::sin(static_cast<double>(angle));
    const double k = std::cos(static_cast<double>(angle));
    return __VXAffineTransformMake(static_cast<float>(t.a * k + t.c * s), static_cast<float>(t.b * k + t.d * s),
                                   static_cast<float>(t.c * k - t.a * s), static_cast<float>(t.d * k - t.b * s),
                                   t.tx, t.ty);
}

// A row-vector product: t1's translation is carried through t2's linear part before t2's own
// translation is added.
VXAffineTransform VXAffineTransformConcat(const VXAffineTransform& t1, const VXAffineTransform& t2) {
    return __VXAffineTransformMake(t1.a * t2.a + t1.b * t2.c, t1.a * t2.b + t1.b * t2.d,
                                   t1.c * t2.a + t1.d * t2.c, t1.c * t2.b + t1.d * t2.d,
                                   t1.tx * t2.a + t1.ty * t2.c + t2.tx, t1.tx * t2.b + t1.ty * t2.d + t2.ty);
}

VXAffineTransform VXAffineTransformInvert(const VXAffineTransform& t) {
    // q is 1 / determinant. Scaling by 2 with tx = 4 gives q = 1/4, a = d = 0.5 and tx = −8/4 =
    // −2.
    const float q = 1 / (t.a * t.d - t.b * t.c);
    return __VXAffineTransformMake(q * t.d, q * -t.b, q * -t.c, q * t.a, q * (t.c * t.ty - t.d * t.tx),
                                   q * (t.b * t.tx - t.a * t.ty));
}

// Indices 0, 1 and 4, 5 hold the first two columns' x and y entries, and 12, 13 the translation
// column; 10 and 15 set to 1 keep z and w unchanged.
void CGAffineToGL(const VXAffineTransform* t, float* m) {
    for (int i = 0; i < 16; ++i) m[i] = 0;
    m[0] = t->a;
    m[1] = t->b;
    m[4] = t->c;
    m[5] = t->d;
    m[12] = t->tx;
    m[13] = t->ty;
    m[10] = 1;
    m[15] = 1;
}

NS_VX_END
