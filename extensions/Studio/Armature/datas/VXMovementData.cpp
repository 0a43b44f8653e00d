/*
 * Indexes a movement's bone tracks by bone name in a dictionary.
 */
#include "Studio/Armature/datas/VXMovementData.h"

#include "Studio/Armature/datas/VXMovementBoneData.h"

namespace vexa {
namespace extension {

VXMovementData::VXMovementData()
    : duration(0), scale(1.0f), durationTo(0), durationTween(0), loop(true), tweenEasing(TWEEN_LINEAR) {}

VXMovementData::~VXMovementData() {}

void VXMovementData::addMovementBoneData(VXMovementBoneData* movBoneData) {
    // The key is the track's name at the time it is added; renaming the track later does not move
    // it.
    if (movBoneData) movementBoneDataDic.setObject(movBoneData, movBoneData->name);
}

VXMovementBoneData* VXMovementData::getMovementBoneData(const char* boneName) {
    // A null name returns null before any string is built.
    if (!boneName) return nullptr;
    return static_cast<VXMovementBoneData*>(movementBoneDataDic.objectForKey(std::string(boneName)));
}

}  // namespace extension
}  // namespace vexa
