// One collision contour of a bone's display, with its vertices as last placed by the detector.
#ifndef VEXA_EXTENSIONS_STUDIO_ARMATURE_PHYSICS_COLLIDERBODY_H
#define VEXA_EXTENSIONS_STUDIO_ARMATURE_PHYSICS_COLLIDERBODY_H

#include "foundation/VXArray.h"

namespace vexa {
namespace extension {

class VXContourData;

class ColliderBody : public VXObject {
public:
    /** Retains the contour (may be null) and starts with an empty vertex list. */
    explicit ColliderBody(VXContourData* contourData);
    virtual ~ColliderBody();

    /** VXContourVertex2, one per contour vertex, in contour order. */
    virtual VXArray* getCalculatedVertexList() const { return m_pCalculatedVertexList; }
    VXContourData* getContourData() { return m_pContourData; }

private:
    VXArray* m_pCalculatedVertexList;
    VXContourData* m_pContourData;

    ColliderBody(const ColliderBody&) = delete;
    ColliderBody& operator=(const ColliderBody&) = delete;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_ARMATURE_PHYSICS_COLLIDERBODY_H
