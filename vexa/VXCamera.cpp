/*
 * Keeps a look-at camera as eye, centre and up vectors plus a cached matrix. Each setter only
 * stores its values and marks the camera dirty. locate() rebuilds the matrix from the nine floats
 * when dirty, then multiplies it onto the current GL matrix stack, so frames with no change reuse
 * the cached matrix. restore() puts back the starting pose with the identity matrix and a clean
 * flag.
 */
#include "VXCamera.h"

#include <cfloat>

#include "vmath/vmGLMatrix.h"
#include "vmath/vmVec3.h"

NS_VX_BEGIN

VXCamera::VXCamera() { restore(); }

VXCamera::~VXCamera() {}

void VXCamera::restore() {
    // The eye sits the smallest step in front of the centre so that the two differ.
    m_fEyeX = m_fEyeY = 0.0f;
    m_fEyeZ = FLT_EPSILON;
    m_fCenterX = m_fCenterY = m_fCenterZ = 0.0f;
    m_fUpX = 0.0f;
    m_fUpY = 1.0f;
    m_fUpZ = 0.0f;
    vmMat4Identity(&m_lookupMatrix);
    // Clean because the identity already matches the starting pose, so locate() skips the rebuild.
    m_bDirty = false;
}

void VXCamera::locate() {
    if (m_bDirty) {
        vmVec3 eye, centre, up;
        vmVec3Fill(&eye, m_fEyeX, m_fEyeY, m_fEyeZ);
        vmVec3Fill(&centre, m_fCenterX, m_fCenterY, m_fCenterZ);
        vmVec3Fill(&up, m_fUpX, m_fUpY, m_fUpZ);
        vmMat4LookAt(&m_lookupMatrix, &eye, &centre, &up);
        m_bDirty = false;
    }
    vmGLMultMatrix(&m_lookupMatrix);
}

void VXCamera::setEyeXYZ(float x, float y, float z) {
    m_fEyeX = x;
    m_fEyeY = y;
    m_fEyeZ = z;
    m_bDirty = true;
}

void VXCamera::getEyeXYZ(float* x, float* y, float* z) const {
    *x = m_fEyeX;
    *y = m_fEyeY;
    *z = m_fEyeZ;
}

void VXCamera::setCenterXYZ(float x, float y, float z) {
    m_fCenterX = x;
    m_fCenterY = y;
    m_fCenterZ = z;
    m_bDirty = true;
}

void VXCamera::getCenterXYZ(float* x, float* y, float* z) const {
    *x = m_fCenterX;
    *y = m_fCenterY;
    *z = m_fCenterZ;
}

void VXCamera::setUpXYZ(float x, float y, float z) {
    m_fUpX = x;
    m_fUpY = y;
    m_fUpZ = z;
    m_bDirty = true;
}

void VXCamera::getUpXYZ(float* x, float* y, float* z) const {
    *x = m_fUpX;
    *y = m_fUpY;
    *z = m_fUpZ;
}

NS_VX_END
