// A node's optional look-at camera.
#ifndef VEXA_VXCAMERA_H
#define VEXA_VXCAMERA_H

#include "foundation/VXObject.h"
#include "vmath/vmMat4.h"

NS_VX_BEGIN

/** Starts looking down -z from just in front of the origin, which is the identity. */
class VXCamera : public VXObject {
public:
    VXCamera();
    ~VXCamera() override;

    /** Back to the starting eye, centre and up. */
    void restore();
    /** Multiplies the current GL matrix by the look-at matrix, rebuilt first when changed. */
    void locate();

    void setEyeXYZ(float x, float y, float z);
    void getEyeXYZ(float* x, float* y, float* z) const;
    void setCenterXYZ(float x, float y, float z);
    void getCenterXYZ(float* x, float* y, float* z) const;
    void setUpXYZ(float x, float y, float z);
    void getUpXYZ(float* x, float* y, float* z) const;
    bool isDirty() const { return m_bDirty; }

private:
    float m_fEyeX, m_fEyeY, m_fEyeZ;
    float m_fCenterX, m_fCenterY, m_fCenterZ;
    float m_fUpX, m_fUpY, m_fUpZ;
    bool m_bDirty;
    vmMat4 m_lookupMatrix;
};

NS_VX_END

#endif  // VEXA_VXCAMERA_H
