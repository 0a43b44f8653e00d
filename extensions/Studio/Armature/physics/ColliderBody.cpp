/*
 * Holds one contour, retained for the body's lifetime, and owns the vertex array that the detector
 * fills; the destructor releases both.
 */
#include "Studio/Armature/physics/ColliderBody.h"

#include "Studio/Armature/datas/VXContourData.h"

namespace vexa {
namespace extension {

ColliderBody::ColliderBody(VXContourData* contourData)
    : m_pCalculatedVertexList(new VXArray()), m_pContourData(contourData) {
    m_pCalculatedVertexList->init();
    VX_SAFE_RETAIN(m_pContourData);
}

ColliderBody::~ColliderBody() {
    VX_SAFE_RELEASE(m_pContourData);
    VX_SAFE_RELEASE(m_pCalculatedVertexList);
}

}  // namespace extension
}  // namespace vexa
