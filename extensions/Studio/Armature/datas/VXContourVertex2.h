// One vertex of a collision contour.
#ifndef VEXA_EXTENSIONS_STUDIO_ARMATURE_DATAS_VXCONTOURVERTEX2_H
#define VEXA_EXTENSIONS_STUDIO_ARMATURE_DATAS_VXCONTOURVERTEX2_H

#include "foundation/VXObject.h"

namespace vexa {
namespace extension {

class VXContourVertex2 : public VXObject {
public:
    VXContourVertex2(float xx, float yy) : x(xx), y(yy) {}

    float x;
    float y;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_ARMATURE_DATAS_VXCONTOURVERTEX2_H
