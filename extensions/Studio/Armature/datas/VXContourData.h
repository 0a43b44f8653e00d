// One collision contour (a polygon) of an image.
#ifndef VEXA_EXTENSIONS_STUDIO_ARMATURE_DATAS_VXCONTOURDATA_H
#define VEXA_EXTENSIONS_STUDIO_ARMATURE_DATAS_VXCONTOURDATA_H

#include "foundation/VXArray.h"
#include "foundation/VXGeometry.h"

namespace vexa {
namespace extension {

class VXContourData : public VXObject {
public:
    VXContourData();
    virtual ~VXContourData();

    /** Empties the vertex list; true. */
    virtual bool init();
    /** Appends a VXContourVertex2 at the point; the list owns it. */
    virtual void addVertex(VXPoint* vertex);

    /** VXContourVertex2 in polygon order. */
    VXArray vertexList;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_ARMATURE_DATAS_VXCONTOURDATA_H
