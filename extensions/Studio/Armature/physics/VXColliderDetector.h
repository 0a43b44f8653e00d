// The collision contours of a bone's sprite display, moved with the display: one body per
// contour, whose vertices are recomputed in each frame the bone or its armature moves while
// the display is current. No collision testing: callers read the polygons.
#ifndef VEXA_EXTENSIONS_STUDIO_ARMATURE_PHYSICS_VXCOLLIDERDETECTOR_H
#define VEXA_EXTENSIONS_STUDIO_ARMATURE_PHYSICS_VXCOLLIDERDETECTOR_H

#include "foundation/VXAffineTransform.h"
#include "foundation/VXArray.h"

namespace vexa {
namespace extension {

class VXBone;
class VXContourData;

/** Scratch point of every vertex transform; holds the last vertex computed. */
extern VXPoint helpPoint;

class VXColliderDetector : public VXObject {
public:
    /** Autoreleased, or null when initialisation fails. */
    static VXColliderDetector* create(VXBone* bone);

    VXColliderDetector();
    virtual ~VXColliderDetector();

    virtual bool init();
    virtual bool init(VXBone* bone);
    virtual VXBone* getBone() const { return m_pBone; }
    virtual void setBone(VXBone* bone) { m_pBone = bone; }

    /** A body for the contour, its calculated vertices all at (0, 0) until the first update. */
    void addContourData(VXContourData* contourData);
    /** addContourData for each VXContourData of the list; nothing for null or empty. */
    void addContourDataList(VXArray* contourDataList);

    /** Only an active detector moves its bodies. */
    void setActive(bool active);
    bool getActive() const { return m_bActive; }

    /** ColliderBody objects, in the order their contours were added. */
    VXArray* getColliderBodyList() { return m_pColliderBodyList; }

    /** Places every body's vertices: the contour's own vertices through `t`. */
    void updateTransform(VXAffineTransform& t);

private:
    VXArray* m_pColliderBodyList;
    VXBone* m_pBone;
    bool m_bActive;

    VXColliderDetector(const VXColliderDetector&) = delete;
    VXColliderDetector& operator=(const VXColliderDetector&) = delete;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_ARMATURE_PHYSICS_VXCOLLIDERDETECTOR_H
