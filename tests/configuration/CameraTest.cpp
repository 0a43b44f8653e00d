/*
 * Tests VXCamera against the vmath GL matrix stack. A new camera keeps the modelview matrix
 * unchanged on locate(). A camera given eye and centre positions turns dirty and applies its
 * look-at on locate(), and after restore() it adds nothing again. vmGLFreeAll runs before and
 * after each test because the tests read the shared modelview matrix.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>

#include "VXCamera.h"
#include "vmath/vmath.h"

using namespace vexa;

namespace {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override { vmGLFreeAll(); }
    void TearDown() override { vmGLFreeAll(); }
};

TEST_F(CameraTest, NewCameraMultipliesByTheIdentity) {
    VXCamera camera;
    float x, y, z;
    camera.getEyeXYZ(&x, &y, &z);
    // The default eye sits at z = FLT_EPSILON rather than zero, and the exact comparison depends
    // on that.
    EXPECT_EQ(z, FLT_EPSILON);
    EXPECT_FALSE(camera.isDirty());
    vmGLTranslatef(3, 4, 5);
    vmMat4 before, after;
    vmGLGetMatrix(VM_GL_MODELVIEW, &before);
    camera.locate();
    vmGLGetMatrix(VM_GL_MODELVIEW, &after);
    EXPECT_EQ(std::memcmp(before.mat, after.mat, sizeof(before.mat)), 0);
}

TEST_F(CameraTest, MovedCameraAppliesItsLookAtUntilRestored) {
    VXCamera camera;
    camera.setEyeXYZ(400, 240, 415.07f);
    camera.setCenterXYZ(400, 240, 0);
    EXPECT_TRUE(camera.isDirty());
    camera.locate();
    EXPECT_FALSE(camera.isDirty());
    vmMat4 top;
    vmGLGetMatrix(VM_GL_MODELVIEW, &top);
    vmVec3 centre = {400, 240, 0}, out;
    vmVec3TransformCoord(&out, &centre, &top);
    // The centre is 415.07 units from the eye along the view direction, so the look-at moves it to
    // z = -415.07.
    EXPECT_NEAR(out.z, -415.07f, 1e-3f);

    camera.restore();
    vmGLLoadIdentity();
    camera.locate();
    vmGLGetMatrix(VM_GL_MODELVIEW, &top);
    vmMat4 identity;
    vmMat4Identity(&identity);
    EXPECT_EQ(std::memcmp(top.mat, identity.mat, sizeof(top.mat)), 0);
}

}  // namespace
