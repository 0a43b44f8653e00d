// 4 x 4 matrices, column-major: element (row, column) is mat[row + 4 * column], so the
// translation of an affine matrix sits in mat[12], mat[13], mat[14].
#ifndef VEXA_VMATH_VMMAT4_H
#define VEXA_VMATH_VMMAT4_H

struct vmVec3;

struct vmMat4 {
    float mat[16];
};

vmMat4* vmMat4Identity(vmMat4* out);
/** Copies `in` to `out`; assigning a matrix onto itself is a programming error and stops
 *  the process. */
vmMat4* vmMat4Assign(vmMat4* out, const vmMat4* in);
/** out = a x b; `out` may be `a` or `b`. */
vmMat4* vmMat4Multiply(vmMat4* out, const vmMat4* a, const vmMat4* b);
vmMat4* vmMat4Translation(vmMat4* out, float x, float y, float z);
/** Null, with `out` unchanged, when the frustum is degenerate (zero depth, zero field of
 *  view or zero aspect). */
vmMat4* vmMat4PerspectiveProjection(vmMat4* out, float fovY, float aspect, float zNear, float zFar);
vmMat4* vmMat4OrthographicProjection(vmMat4* out, float left, float right, float bottom, float top,
                                     float nearVal, float farVal);
vmMat4* vmMat4LookAt(vmMat4* out, const vmVec3* eye, const vmVec3* centre, const vmVec3* up);
/** Null, with `out` unchanged, when `in` is singular. `out` may be `in`. */
vmMat4* vmMat4Inverse(vmMat4* out, const vmMat4* in);

#endif  // VEXA_VMATH_VMMAT4_H
