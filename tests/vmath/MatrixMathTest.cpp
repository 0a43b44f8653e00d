/*
 * Checks the vmath matrix and vector routines against hand-worked values with GoogleTest. Tests
 * build matrices either with the library's constructors or from literal 16-float arrays in
 * column-major order, then push points through them with the local transform helper and compare
 * the results element by element. Several tests also require that outputs may alias inputs. They
 * require that degenerate input (singular matrices, impossible frusta, zero vectors) returns null,
 * leaves the output untouched or stays finite instead of producing NaN.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "vmath/vmath.h"

namespace {

// Routes through vmVec3TransformCoord, which the halve case in VectorFunctions shows divides the
// result by the transformed w.
vmVec3 transform(const vmMat4& m, float x, float y, float z) {
    vmVec3 v = {x, y, z}, out;
    vmVec3TransformCoord(&out, &v, &m);
    return out;
}

// A tolerance of 0 demands exact equality, used where results must be identical (aliasing) or
// where the output must be left untouched.
void expectNear(const vmMat4& a, const vmMat4& b, float tolerance) {
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.mat[i], b.mat[i], tolerance) << "element " << i;
}

vmMat4 identity() {
    vmMat4 m;
    return *vmMat4Identity(&m);
}

TEST(MatrixMath, MultiplyIsColumnMajorAndMayAlias) {
    vmMat4 t, s = identity(), out;
    vmMat4Translation(&t, 10, 20, 30);
    s.mat[0] = 2;
    s.mat[5] = 3;
    // (t x s) applied to (1, 1, 0): scale first, then translate.
    vmMat4Multiply(&out, &t, &s);
    // Worked: s turns (1,1,0) into (2,3,0) and t then adds (10,20,30), giving (12,23,30); the
    // reverse order would give (22,63,30).
    vmVec3 p = transform(out, 1, 1, 0);
    EXPECT_FLOAT_EQ(p.x, 12);
    EXPECT_FLOAT_EQ(p.y, 23);
    EXPECT_FLOAT_EQ(p.z, 30);
    // The output shares storage with the first operand here and with the second below, so the
    // product must not overwrite an operand while it still reads from it.
    vmMat4 aliased = t;
    vmMat4Multiply(&aliased, &aliased, &s);
    expectNear(aliased, out, 0);
    aliased = s;
    vmMat4Multiply(&aliased, &t, &aliased);
    expectNear(aliased, out, 0);
}

TEST(MatrixMath, OrthographicMapsTheDesignBoxToClipSpace) {
    vmMat4 m;
    vmMat4OrthographicProjection(&m, 0, 800, 0, 480, -1024, 1024);
    // Worked: x in 0..800 maps to -1..1 and y in 0..480 maps likewise, so the far corner goes to 1
    // and the origin to -1; z = 0 is midway between -1024 and 1024, so it maps to 0.
    vmVec3 hi = transform(m, 800, 480, 0), lo = transform(m, 0, 0, 0);
    EXPECT_FLOAT_EQ(hi.x, 1);
    EXPECT_FLOAT_EQ(hi.y, 1);
    EXPECT_FLOAT_EQ(hi.z, 0);
    EXPECT_FLOAT_EQ(lo.x, -1);
    EXPECT_FLOAT_EQ(lo.y, -1);
    EXPECT_FLOAT_EQ(lo.z, 0);
    EXPECT_EQ(m.mat[15], 1);
}

TEST(MatrixMath, PerspectiveValuesAndDegenerateFrusta) {
    vmMat4 m;
    ASSERT_EQ(vmMat4PerspectiveProjection(&m, 60, 800.0f / 480.0f, 0.1f, 830), &m);
    // Half of the 60-degree field of view in radians, using the same 0.017453 factor that
    // vmDegreesToRadians is checked against below; its cotangent is about 1.7321.
    const float r = 30 * 0.017453f;
    EXPECT_FLOAT_EQ(m.mat[5], std::cos(r) / std::sin(r));
    EXPECT_NEAR(m.mat[5], 1.7321f, 1e-4f);
    EXPECT_FLOAT_EQ(m.mat[0], m.mat[5] / (800.0f / 480.0f));
    // With mat[11] = -1 and mat[15] = 0 the output w becomes -z, which drives the perspective
    // divide.
    EXPECT_EQ(m.mat[11], -1);
    EXPECT_EQ(m.mat[15], 0);
    EXPECT_FLOAT_EQ(m.mat[10], -(830 + 0.1f) / (830 - 0.1f));
    EXPECT_FLOAT_EQ(m.mat[14], -2 * 0.1f * 830 / (830 - 0.1f));

    struct Case { float fov, aspect, zNear, zFar; };
    // Equal near and far planes, zero field of view and zero aspect would each divide by zero, so
    // each must return null and leave the identity in place.
    for (Case c : {Case{60, 1.5f, 5, 5}, Case{0, 1.5f, 0.1f, 100}, Case{60, 0, 0.1f, 100}}) {
        vmMat4 out = identity();
        EXPECT_EQ(vmMat4PerspectiveProjection(&out, c.fov, c.aspect, c.zNear, c.zFar), nullptr);
        expectNear(out, identity(), 0);
    }
}

TEST(MatrixMath, LookAtMapsTheCentreOntoTheViewAxis) {
    vmVec3 eye = {400, 240, 415.07f}, centre = {400, 240, 0}, up = {0, 1, 0};
    vmMat4 m;
    vmMat4LookAt(&m, &eye, &centre, &up);
    vmVec3 c = transform(m, 400, 240, 0);
    EXPECT_NEAR(c.x, 0, 1e-3f);
    EXPECT_NEAR(c.y, 0, 1e-3f);
    EXPECT_NEAR(c.z, -415.07f, 1e-3f);
    // The corner lies (400,240) from the centre, and it must keep that offset in view space, so
    // this eye and up vector neither rotate nor scale x and y.
    vmVec3 corner = transform(m, 800, 480, 0);
    EXPECT_NEAR(corner.x, 400, 1e-3f);
    EXPECT_NEAR(corner.y, 240, 1e-3f);
}

TEST(MatrixMath, InverseOfTranslationRotationAndGeneralMatrices) {
    vmMat4 t, inv;
    vmMat4Translation(&t, 1, 2, 3);
    ASSERT_EQ(vmMat4Inverse(&inv, &t), &inv);
    vmMat4 expected;
    vmMat4Translation(&expected, -1, -2, -3);
    expectNear(inv, expected, 1e-6f);

    // Every element within [-1, 1]: the pivot search must compare real magnitudes.
    const float c = std::cos(0.3f), s = std::sin(0.3f);
    // A rotation by 0.3 radians about z, whose inverse is its transpose.
    vmMat4 rotation = {{c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    vmMat4 transposed = {{c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    ASSERT_NE(vmMat4Inverse(&inv, &rotation), nullptr);
    expectNear(inv, transposed, 1e-6f);

    vmMat4 general = {{2, 1, 0, 0.5f, -1, 3, 2, 0, 0, 1, 4, -2, 1, 0, -1, 5}};
    vmMat4 product, self = general;
    // The inverse is computed in place, so correctness is judged by general × inverse being the
    // identity.
    ASSERT_NE(vmMat4Inverse(&self, &self), nullptr);  // in place
    vmMat4Multiply(&product, &general, &self);
    expectNear(product, identity(), 1e-5f);
}

TEST(MatrixMath, SingularInverseIsNullAndLeavesOutputAlone) {
    // Singular in three ways: the second column is all zeros, the second column of rankTwo is
    // twice its first, and the last matrix is all zeros.
    vmMat4 zeroColumn = {{1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8, 1, 1, 2, 1}};
    vmMat4 rankTwo = {{1, 2, 3, 0, 2, 4, 6, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
    vmMat4 zero;
    std::memset(&zero, 0, sizeof(zero));
    for (const vmMat4& m : {zeroColumn, rankTwo, zero}) {
        vmMat4 out = identity();
        EXPECT_EQ(vmMat4Inverse(&out, &m), nullptr);
        expectNear(out, identity(), 0);
    }
}

TEST(MatrixMath, VectorFunctions) {
    vmVec3 v, a = {3, 0, 4}, b = {0, 1, 0};
    EXPECT_FLOAT_EQ(vmVec3Length(&a), 5);
    // A 3-4-5 triangle, so normalising gives (0.6, 0, 0.8).
    vmVec3Normalize(&v, &a);
    EXPECT_FLOAT_EQ(v.x, 0.6f);
    EXPECT_FLOAT_EQ(v.z, 0.8f);
    // Worked: (0·0−4·1, 4·0−3·0, 3·1−0·0) = (−4, 0, 3).
    vmVec3Cross(&v, &a, &b);
    EXPECT_FLOAT_EQ(v.x, -4);
    EXPECT_FLOAT_EQ(v.y, 0);
    EXPECT_FLOAT_EQ(v.z, 3);
    vmVec3Subtract(&v, &a, &b);
    EXPECT_FLOAT_EQ(v.y, -1);
    EXPECT_EQ(vmVec3Assign(&v, &v), &v);
    EXPECT_FLOAT_EQ(vmSQR(-3), 9);
    EXPECT_FLOAT_EQ(vmDegreesToRadians(180), 180 * 0.017453f);

    vmMat4 t;
    vmMat4Translation(&t, 1, 2, 3);
    vmVec4 p;
    vmVec4Fill(&p, 1, 1, 1, 1);
    // A point with w = 1 picks up the translation, so x goes from 1 to 2 and z from 1 to 4.
    vmVec4Transform(&p, &p, &t);
    EXPECT_FLOAT_EQ(p.x, 2);
    EXPECT_FLOAT_EQ(p.z, 4);
    EXPECT_FLOAT_EQ(p.w, 1);
    vmVec4Fill(&p, 1, 1, 1, 0);  // a direction ignores the translation
    vmVec4Transform(&p, &p, &t);
    EXPECT_FLOAT_EQ(p.x, 1);

    vmMat4 halve = identity();
    halve.mat[15] = 2;  // w = 2 after the transform
    vmVec3 q = transform(halve, 4, 6, 8);
    EXPECT_FLOAT_EQ(q.x, 2);
    EXPECT_FLOAT_EQ(q.y, 3);
    EXPECT_FLOAT_EQ(q.z, 4);
}

TEST(MatrixMath, ZeroVectorsStayFinite) {
    vmVec3 zero = {0, 0, 0}, out = {9, 9, 9};
    // A zero vector must normalise to zero and not to NaN.
    vmVec3Normalize(&out, &zero);
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(out.y, 0);
    EXPECT_EQ(out.z, 0);
    // A camera whose eye sits on its centre builds no NaN into the matrix.
    vmVec3 eye = {1, 2, 3}, up = {0, 1, 0};
    vmMat4 m;
    vmMat4LookAt(&m, &eye, &eye, &up);
    for (float e : m.mat) EXPECT_TRUE(std::isfinite(e));
}

}  // namespace
