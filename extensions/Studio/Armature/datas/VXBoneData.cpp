/*
 * Stores a bone's display records in the list that init sets up; addDisplayData skips null and
 * keeps insertion order, which key frames index into.
 */
#include "Studio/Armature/datas/VXBoneData.h"

#include "Studio/Armature/datas/VXDisplayData.h"

namespace vexa {
namespace extension {

VXBoneData::VXBoneData() {}

VXBoneData::~VXBoneData() {}

bool VXBoneData::init() { return displayDataList.init(); }

void VXBoneData::addDisplayData(VXDisplayData* displayData) {
    if (displayData) displayDataList.addObject(displayData);
}

}  // namespace extension
}  // namespace vexa
