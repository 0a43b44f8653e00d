/*
 * Keeps one bone's key frames in a list and hands them out by index.
 */
#include "Studio/Armature/datas/VXMovementBoneData.h"

#include "Studio/Armature/datas/VXFrameData.h"

namespace vexa {
namespace extension {

VXMovementBoneData::VXMovementBoneData() : delay(0.0f), scale(1.0f), duration(0.0f) {}

VXMovementBoneData::~VXMovementBoneData() {}

bool VXMovementBoneData::init() { return frameList.init(); }

void VXMovementBoneData::addFrameData(VXFrameData* frameData) {
    if (frameData) frameList.addObject(frameData);
}

VXFrameData* VXMovementBoneData::getFrameData(int index) {
    // Negative indexes are rejected before the unsigned cast; with 3 frames, −1 and 3 both give
    // null, while 0 to 2 give a frame.
    if (index < 0 || static_cast<unsigned int>(index) >= frameList.count()) return nullptr;
    return static_cast<VXFrameData*>(frameList.objectAtIndex(static_cast<unsigned int>(index)));
}

}  // namespace extension
}  // namespace vexa
