/*
 * Point helpers, mostly forwarding to VXPoint; vxpClamp applies clampf per axis, and
 * vxpLineIntersect finds where two lines cross using cross products alone.
 */
#include "support/VXPointExtension.h"

#include <cmath>

NS_VX_BEGIN

float clampf(float value, float min_inclusive, float max_inclusive) {
    if (min_inclusive > max_inclusive) {
        const float t = min_inclusive;
        min_inclusive = max_inclusive;
        max_inclusive = t;
    }
    // A NaN value fails both comparisons and comes back as the upper bound.
    return value < min_inclusive ? min_inclusive : value < max_inclusive ? value : max_inclusive;
}

float vxpLength(const VXPoint& v) { return v.getLength(); }

VXPoint vxpNormalize(const VXPoint& v) { return v.normalize(); }

float vxpToAngle(const VXPoint& v) { return std::atan2(v.y, v.x); }

// Alpha is not limited: outside [0, 1] the result extrapolates past a or b.
VXPoint vxpLerp(const VXPoint& a, const VXPoint& b, float alpha) { return a * (1.f - alpha) + b * alpha; }

VXPoint vxpClamp(const VXPoint& p, const VXPoint& min_inclusive, const VXPoint& max_inclusive) {
    return VXPoint(clampf(p.x, min_inclusive.x, max_inclusive.x), clampf(p.y, min_inclusive.y, max_inclusive.y));
}

VXPoint vxpFromSize(const VXSize& s) { return VXPoint(s.width, s.height); }

VXPoint vxpRotateByAngle(const VXPoint& v, const VXPoint& pivot, float angle) {
    return v.rotateByAngle(pivot, angle);
}

bool vxpLineIntersect(const VXPoint& A, const VXPoint& B, const VXPoint& C, const VXPoint& D, float* S, float* T) {
    if ((A.x == B.x && A.y == B.y) || (C.x == D.x && C.y == D.y)) return false;
    const float BAx = B.x - A.x, BAy = B.y - A.y;
    const float DCx = D.x - C.x, DCy = D.y - C.y;
    const float ACx = A.x - C.x, ACy = A.y - C.y;
    // For A=(0,0), B=(2,0), C=(1,-1), D=(1,1), denom is 4 and both numerators are 2, so S = T =
    // 0.5 and both parametrisations give the point (1,0).
    const float denom = DCy * BAx - DCx * BAy;
    *S = DCx * ACy - DCy * ACx;
    *T = BAx * ACy - BAy * ACx;
    // A zero denominator means parallel lines; the numerators are then zero only when C lies on
    // line AB, that is when the lines coincide.
    if (denom == 0) return *S == 0 || *T == 0;
    *S = *S / denom;
    *T = *T / denom;
    return true;
}

NS_VX_END
