/*
 * Holds an image's pivot, centred by default, and its collision contours in a list that
 * addContourData fills, skipping null.
 */
#include "Studio/Armature/datas/VXTextureData.h"

#include "Studio/Armature/datas/VXContourData.h"

namespace vexa {
namespace extension {

VXTextureData::VXTextureData() : height(0.0f), width(0.0f), pivotX(0.5f), pivotY(0.5f) {}

VXTextureData::~VXTextureData() {}

bool VXTextureData::init() { return contourDataList.init(); }

void VXTextureData::addContourData(VXContourData* contourData) {
    if (contourData) contourDataList.addObject(contourData);
}

}  // namespace extension
}  // namespace vexa
