/*
 * Vector helpers that write into the caller's out vector and return it, so calls can nest. Each
 * one computes every component before storing it, which lets out alias an input.
 */
#include "vmath/vmVec3.h"

#include <cmath>

#include "vmath/vmMat4.h"
#include "vmath/vmUtility.h"

vmVec3* vmVec3Fill(vmVec3* out, float x, float y, float z) {
    out->x = x;
    out->y = y;
    out->z = z;
    return out;
}

vmVec3* vmVec3Assign(vmVec3* out, const vmVec3* in) {
    // Copying onto itself does nothing here, whereas vmMat4Assign aborts.
    if (out != in) *out = *in;
    return out;
}

float vmVec3Length(const vmVec3* v) { return std::sqrt(vmSQR(v->x) + vmSQR(v->y) + vmSQR(v->z)); }

vmVec3* vmVec3Normalize(vmVec3* out, const vmVec3* in) {
    const float length = vmVec3Length(in);
    // A zero vector has no direction; dividing would spread NaN through every matrix built on it.
    if (length == 0.0f) return vmVec3Fill(out, 0.0f, 0.0f, 0.0f);
    const float inv = 1.0f / length;
    return vmVec3Fill(out, in->x * inv, in->y * inv, in->z * inv);
}

vmVec3* vmVec3Cross(vmVec3* out, const vmVec3* a, const vmVec3* b) {
    // For example, (1, 0, 0) x (0, 1, 0) gives (0, 0, 1).
    return vmVec3Fill(out, a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x);
}

vmVec3* vmVec3Subtract(vmVec3* out, const vmVec3* a, const vmVec3* b) {
    return vmVec3Fill(out, a->x - b->x, a->y - b->y, a->z - b->z);
}

vmVec3* vmVec3TransformCoord(vmVec3* out, const vmVec3* v, const vmMat4* m) {
    const float* e = m->mat;
    const float x = v->x * e[0] + v->y * e[4] + v->z * e[8] + e[12];
    const float y = v->x * e[1] + v->y * e[5] + v->z * e[9] + e[13];
    const float z = v->x * e[2] + v->y * e[6] + v->z * e[10] + e[14];
    const float w = v->x * e[3] + v->y * e[7] + v->z * e[11] + e[15];
    // For an affine m, w is 1 and nothing changes; after a projection, this is the perspective
    // divide.
    return vmVec3Fill(out, x / w, y / w, z / w);
}
