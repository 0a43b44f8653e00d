// Three-component vectors.
#ifndef VEXA_VMATH_VMVEC3_H
#define VEXA_VMATH_VMVEC3_H

struct vmMat4;

struct vmVec3 {
    float x;
    float y;
    float z;
};

vmVec3* vmVec3Fill(vmVec3* out, float x, float y, float z);
/** Copies `in` to `out`; nothing when they are the same vector. */
vmVec3* vmVec3Assign(vmVec3* out, const vmVec3* in);
float vmVec3Length(const vmVec3* v);
/** `in` scaled to unit length; a zero vector stays zero. `out` may be `in`. */
vmVec3* vmVec3Normalize(vmVec3* out, const vmVec3* in);
/** a x b; `out` may be `a` or `b`. */
vmVec3* vmVec3Cross(vmVec3* out, const vmVec3* a, const vmVec3* b);
/** a - b. */
vmVec3* vmVec3Subtract(vmVec3* out, const vmVec3* a, const vmVec3* b);
/** Transforms (x, y, z, 1) by `m` and divides x, y and z by the resulting w. */
vmVec3* vmVec3TransformCoord(vmVec3* out, const vmVec3* v, const vmMat4* m);

#endif  // VEXA_VMATH_VMVEC3_H
