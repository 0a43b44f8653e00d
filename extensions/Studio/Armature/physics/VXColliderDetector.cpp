/*
 * Keeps a retained list of collider bodies, one per contour added, and gives each body as many
 * output vertices as its contour had when added. updateTransform runs only while the detector is
 * active. It maps each contour vertex through the given transform into the matching output vertex,
 * using the shared scratch point. The display manager switches activity on and off as its displays
 * change.
 */
#include "Studio/Armature/physics/VXColliderDetector.h"

#include <algorithm>

#include "Studio/Armature/datas/VXContourData.h"
#include "Studio/Armature/datas/VXContourVertex2.h"
#include "Studio/Armature/physics/ColliderBody.h"

namespace vexa {
namespace extension {

VXPoint helpPoint;

VXColliderDetector* VXColliderDetector::create(VXBone* bone) {
    VXColliderDetector* detector = new VXColliderDetector();
    if (detector->init(bone)) {
        detector->autorelease();
        return detector;
    }
    delete detector;
    return nullptr;
}

VXColliderDetector::VXColliderDetector() : m_pColliderBodyList(nullptr), m_pBone(nullptr), m_bActive(false) {}

VXColliderDetector::~VXColliderDetector() {
    // Emptying the list before the release drops its references to the bodies even if something
    // else still holds the list.
    if (m_pColliderBodyList) m_pColliderBodyList->removeAllObjects();
    VX_SAFE_RELEASE(m_pColliderBodyList);
}

bool VXColliderDetector::init() {
    // Releasing first lets init run again, replacing any earlier bodies with an empty list.
    VX_SAFE_RELEASE(m_pColliderBodyList);
    // create returns an autoreleased array, so this retain keeps it for the detector's lifetime.
    m_pColliderBodyList = VXArray::create();
    m_pColliderBodyList->retain();
    return true;
}

bool VXColliderDetector::init(VXBone* bone) {
    init();
    setBone(bone);
    return true;
}

void VXColliderDetector::addContourData(VXContourData* contourData) {
    ColliderBody* body = new ColliderBody(contourData);
    m_pColliderBodyList->addObject(body);
    // The list now holds the body, so the reference from construction is dropped.
    body->release();

    // A null contour still gets a body, with no vertices, and updateTransform skips it.
    if (!contourData) return;
    VXArray* calculated = body->getCalculatedVertexList();
    for (unsigned i = 0, n = contourData->vertexList.count(); i < n; ++i) {
        VXContourVertex2* vertex = new VXContourVertex2(0, 0);
        calculated->addObject(vertex);
        vertex->release();
    }
}

void VXColliderDetector::addContourDataList(VXArray* contourDataList) {
    if (!contourDataList || contourDataList->count() == 0) return;
    VXObject* object = nullptr;
    VXARRAY_FOREACH(contourDataList, object) { addContourData(static_cast<VXContourData*>(object)); }
}

void VXColliderDetector::setActive(bool active) { m_bActive = active; }

void VXColliderDetector::updateTransform(VXAffineTransform& t) {
    // An inactive detector keeps its last placed vertices.
    if (!m_bActive) return;

    VXObject* object = nullptr;
    VXARRAY_FOREACH(m_pColliderBodyList, object) {
        ColliderBody* body = static_cast<ColliderBody*>(object);
        VXContourData* contour = body->getContourData();
        if (!contour) continue;
        VXArray* calculated = body->getCalculatedVertexList();
        // A contour given vertices after its body was made has more vertices than the body.
        const unsigned count = std::min(contour->vertexList.count(), calculated->count());
        for (unsigned i = 0; i < count; ++i) {
            VXContourVertex2* vertex = static_cast<VXContourVertex2*>(contour->vertexList.objectAtIndex(i));
            helpPoint.setPoint(vertex->x, vertex->y);
            // A vertex (5, 0) under a translation by (100, 50) becomes (105, 50).
            helpPoint = VXPointApplyAffineTransform(helpPoint, t);
            VXContourVertex2* out = static_cast<VXContourVertex2*>(calculated->objectAtIndex(i));
            out->x = helpPoint.x;
            out->y = helpPoint.y;
        }
    }
}

}  // namespace extension
}  // namespace vexa
