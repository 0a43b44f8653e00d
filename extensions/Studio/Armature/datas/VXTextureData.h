// One image of a skeleton's texture atlas: its pivot and collision contours.
#ifndef VEXA_EXTENSIONS_STUDIO_ARMATURE_DATAS_VXTEXTUREDATA_H
#define VEXA_EXTENSIONS_STUDIO_ARMATURE_DATAS_VXTEXTUREDATA_H

#include <string>

#include "foundation/VXArray.h"

namespace vexa {
namespace extension {

class VXContourData;

class VXTextureData : public VXObject {
public:
    VXTextureData();
    virtual ~VXTextureData();

    /** Empties the contour list; true. */
    virtual bool init();

    /** Appends (retains). */
    void addContourData(VXContourData* contourData);

    float height;
    float width;
    /** Anchor point as shares of the width and height. */
    float pivotX;
    float pivotY;
    /** The image (sprite-frame) name. */
    std::string name;
    /** VXContourData: the image's collision contours. */
    VXArray contourDataList;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_ARMATURE_DATAS_VXTEXTUREDATA_H
