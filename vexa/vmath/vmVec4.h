// Four-component vectors.
#ifndef VEXA_VMATH_VMVEC4_H
#define VEXA_VMATH_VMVEC4_H

struct vmMat4;

struct vmVec4 {
    float x;
    float y;
    float z;
    float w;
};

vmVec4* vmVec4Fill(vmVec4* out, float x, float y, float z, float w);
/** out = m x v; `out` may be `v`. */
vmVec4* vmVec4Transform(vmVec4* out, const vmVec4* v, const vmMat4* m);

#endif  // VEXA_VMATH_VMVEC4_H
