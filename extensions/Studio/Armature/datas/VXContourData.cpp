/*
 * Builds a contour's vertex list: each added point is copied into a new VXContourVertex2, which
 * the list retains.
 */
#include "Studio/Armature/datas/VXContourData.h"

#include "Studio/Armature/datas/VXContourVertex2.h"

namespace vexa {
namespace extension {

VXContourData::VXContourData() {}

VXContourData::~VXContourData() {}

bool VXContourData::init() { return vertexList.init(); }

void VXContourData::addVertex(VXPoint* vertex) {
    if (!vertex) return;
    VXContourVertex2* vertex2 = new VXContourVertex2(vertex->x, vertex->y);
    vertexList.addObject(vertex2);
    // Gives up the reference from new, leaving the list as the only owner.
    vertex2->release();
}

}  // namespace extension
}  // namespace vexa
