/*
 * Fills and transforms four-component vectors.
 */
#include "vmath/vmVec4.h"

#include "vmath/vmMat4.h"

vmVec4* vmVec4Fill(vmVec4* out, float x, float y, float z, float w) {
    out->x = x;
    out->y = y;
    out->z = z;
    out->w = w;
    return out;
}

vmVec4* vmVec4Transform(vmVec4* out, const vmVec4* v, const vmMat4* m) {
    const float* e = m->mat;
    // Row i of column-major m is e[i], e[i+4], e[i+8] and e[i+12]. All four sums are evaluated as
    // arguments before out is written, so out may be v.
    return vmVec4Fill(out,
                      v->x * e[0] + v->y * e[4] + v->z * e[8] + v->w * e[12],
                      v->x * e[1] + v->y * e[5] + v->z * e[9] + v->w * e[13],
                      v->x * e[2] + v->y * e[6] + v->z * e[10] + v->w * e[14],
                      v->x * e[3] + v->y * e[7] + v->z * e[11] + v->w * e[15]);
}
