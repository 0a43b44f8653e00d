/*
 * Builds and combines 4 x 4 column-major matrices for the renderer: transforms, projections, a
 * camera view and an inverse. Each function writes the caller's out matrix and returns it. The
 * product and the inverse compute into a local first, so out may alias an input. The perspective
 * projection and the inverse return null without writing out on degenerate input, so callers must
 * check.
 */
#include "vmath/vmMat4.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "vmath/vmUtility.h"
#include "vmath/vmVec3.h"

namespace {

const vmMat4 kIdentity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

// Maps (row, column) to the column-major index; (1, 3) is mat[13], the y translation.
inline float& at(vmMat4* m, int row, int column) { return m->mat[row + 4 * column]; }

// Gauss-Jordan elimination with full pivoting: `a` becomes its inverse and `b` (an identity
// on entry) is carried along. Ties in the pivot search go to the last candidate in scan
// order. False when a pivot is zero.
bool gaussj(vmMat4* a, vmMat4* b) {
    const int n = 4;
    int indxc[n], indxr[n], ipiv[n] = {0, 0, 0, 0};
    // Each pass takes the largest remaining element as pivot, swaps it onto the diagonal, scales
    // its row to 1 and clears its column elsewhere, doing the same row steps to b.
    for (int i = 0; i < n; ++i) {
        float big = 0.0f;
        int irow = 0, icol = 0;
        for (int j = 0; j < n; ++j) {
            // ipiv marks the columns already used as pivots; because pivots sit on the diagonal,
            // the matching rows are skipped too.
            if (ipiv[j] == 1) continue;
            for (int k = 0; k < n; ++k) {
                if (ipiv[k] != 0) continue;
                const float magnitude = std::fabs(at(a, j, k));
                if (magnitude >= big) {
                    big = magnitude;
                    irow = j;
                    icol = k;
                }
            }
        }
        ++ipiv[icol];
        if (irow != icol) {
            for (int l = 0; l < n; ++l) {
                std::swap(at(a, irow, l), at(a, icol, l));
                std::swap(at(b, irow, l), at(b, icol, l));
            }
        }
        indxr[i] = irow;
        indxc[i] = icol;
        // Every remaining candidate was zero, so the matrix is singular.
        if (at(a, icol, icol) == 0.0f) return false;
        const float pivinv = 1.0f / at(a, icol, icol);
        at(a, icol, icol) = 1.0f;
        for (int l = 0; l < n; ++l) {
            at(a, icol, l) *= pivinv;
            at(b, icol, l) *= pivinv;
        }
        for (int ll = 0; ll < n; ++ll) {
            if (ll == icol) continue;
            const float factor = at(a, ll, icol);
            at(a, ll, icol) = 0.0f;
            for (int l = 0; l < n; ++l) {
                at(a, ll, l) -= at(a, icol, l) * factor;
                at(b, ll, l) -= at(b, icol, l) * factor;
            }
        }
    }
    // The row swaps made during elimination show up as column swaps in the inverse; undoing them
    // in reverse order restores the column order.
    for (int l = n - 1; l >= 0; --l) {
        if (indxr[l] == indxc[l]) continue;
        for (int k = 0; k < n; ++k) std::swap(at(a, k, indxr[l]), at(a, k, indxc[l]));
    }
    return true;
}

}  // namespace

vmMat4* vmMat4Identity(vmMat4* out) {
    *out = kIdentity;
    return out;
}

vmMat4* vmMat4Assign(vmMat4* out, const vmMat4* in) {
    if (out == in) vmFatal("You have tried to self-assign!!");
    std::memcpy(out->mat, in->mat, sizeof(out->mat));
    return out;
}

vmMat4* vmMat4Multiply(vmMat4* out, const vmMat4* a, const vmMat4* b) {
    const float* x = a->mat;
    const float* y = b->mat;
    vmMat4 product;
    for (int column = 0; column < 4; ++column) {
        const float* yc = y + 4 * column;
        for (int row = 0; row < 4; ++row) {
            // Element (row, column) is row `row` of a, strided by 4, dotted with column `column`
            // of b.
            product.mat[row + 4 * column] =
                x[row] * yc[0] + x[row + 4] * yc[1] + x[row + 8] * yc[2] + x[row + 12] * yc[3];
        }
    }
    *out = product;
    return out;
}

vmMat4* vmMat4Translation(vmMat4* out, float x, float y, float z) {
    *out = kIdentity;
    out->mat[12] = x;
    out->mat[13] = y;
    out->mat[14] = z;
    return out;
}

vmMat4* vmMat4PerspectiveProjection(vmMat4* out, float fovY, float aspect, float zNear, float zFar) {
    const float r = vmDegreesToRadians(fovY / 2.0f);
    const float s = std::sin(r);
    const float deltaZ = zFar - zNear;
    if (deltaZ == 0.0f || s == 0.0f || aspect == 0.0f) return nullptr;
    const float c = std::cos(r) / s;
    std::memset(out->mat, 0, sizeof(out->mat));
    // With fovY 90, aspect 2, zNear 1 and zFar 3, c is about 1, so mat[0] = 0.5, mat[5] = 1,
    // mat[10] = -2 and mat[14] = -3.
    out->mat[0] = c / aspect;
    out->mat[5] = c;
    out->mat[10] = -(zFar + zNear) / deltaZ;
    out->mat[11] = -1.0f;
    out->mat[14] = -2.0f * zNear * zFar / deltaZ;
    return out;
}

vmMat4* vmMat4OrthographicProjection(vmMat4* out, float left, float right, float bottom, float top,
                                     float nearVal, float farVal) {
    std::memset(out->mat, 0, sizeof(out->mat));
    out->mat[0] = 2.0f / (right - left);
    out->mat[5] = 2.0f / (top - bottom);
    out->mat[10] = -2.0f / (farVal - nearVal);
    // Maps left..right to -1..1: left 0 and right 2 give mat[0] = 1 and mat[12] = -1.
    out->mat[12] = -(right + left) / (right - left);
    out->mat[13] = -(top + bottom) / (top - bottom);
    out->mat[14] = -(farVal + nearVal) / (farVal - nearVal);
    out->mat[15] = 1.0f;
    return out;
}

vmMat4* vmMat4LookAt(vmMat4* out, const vmVec3* eye, const vmVec3* centre, const vmVec3* up) {
    vmVec3 f, u0, s, u;
    vmVec3Subtract(&f, centre, eye);
    vmVec3Normalize(&f, &f);
    vmVec3Normalize(&u0, up);
    vmVec3Cross(&s, &f, &u0);
    vmVec3Normalize(&s, &s);
    vmVec3Cross(&u, &s, &f);

    // Rows 0, 1 and 2 take the side, up and reversed forward vectors, so the view looks down -z.
    vmMat4 rotation = kIdentity;
    float* m = rotation.mat;
    m[0] = s.x;
    m[4] = s.y;
    m[8] = s.z;
    m[1] = u.x;
    m[5] = u.y;
    m[9] = u.z;
    m[2] = -f.x;
    m[6] = -f.y;
    m[10] = -f.z;

    vmMat4 translation;
    vmMat4Translation(&translation, -eye->x, -eye->y, -eye->z);
    // The eye is translated to the origin first and the result is then rotated, which gives the
    // view matrix.
    return vmMat4Multiply(out, &rotation, &translation);
}

vmMat4* vmMat4Inverse(vmMat4* out, const vmMat4* in) {
    vmMat4 a = *in;
    // b only serves as scratch for gaussj; the inverse is read back from a.
    vmMat4 b = kIdentity;
    if (!gaussj(&a, &b)) return nullptr;
    *out = a;
    return out;
}
