// Transform and colour of a bone at rest or at a key frame: the values a tween interpolates.
#ifndef VEXA_EXTENSIONS_STUDIO_ARMATURE_DATAS_VXBASEDATA_H
#define VEXA_EXTENSIONS_STUDIO_ARMATURE_DATAS_VXBASEDATA_H

#include "foundation/VXObject.h"
#include "vxTypes.h"

namespace vexa {
namespace extension {

/** Angles in radians, positions in points relative to the parent bone. */
class VXBaseData : public VXObject {
public:
    VXBaseData();
    virtual ~VXBaseData();

    using VXObject::copy;
    /** Takes the transform, tween rotation and colour of `other`; never its identity. */
    virtual void copy(const VXBaseData* other);
    /** Becomes `to` − `from`: the change a tween applies between two key frames. With `limit`
     *  each skew change is taken the shorter way round; `to`'s whole turns are added on top. */
    virtual void subtract(VXBaseData* from, VXBaseData* to, bool limit);
    /** Sets r, g, b, a; `useColor` is left as it is. */
    virtual void setColor(const vxColor4B& color);
    /** The four colour fields, each cut to its low byte. */
    virtual vxColor4B getColor();

    float x;
    float y;
    int zOrder;
    float skewX;
    float skewY;
    float scaleX;
    float scaleY;
    /** Whole extra turns made while tweening towards this record; the sign gives the direction. */
    float tweenRotate;

    bool useColor;
    int a;
    int r;
    int g;
    int b;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_ARMATURE_DATAS_VXBASEDATA_H
