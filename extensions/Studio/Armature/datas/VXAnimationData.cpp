/*
 * Keeps an armature's movements in a dictionary keyed by name, with a separate list of the names
 * in the order they were added. Null movements and names are ignored, and lookups return null when
 * nothing matches.
 */
#include "Studio/Armature/datas/VXAnimationData.h"

#include "Studio/Armature/datas/VXMovementData.h"

namespace vexa {
namespace extension {

VXAnimationData* VXAnimationData::create() {
    VXAnimationData* data = new VXAnimationData();
    data->autorelease();
    return data;
}

VXAnimationData::VXAnimationData() {}

VXAnimationData::~VXAnimationData() {}

void VXAnimationData::addMovement(VXMovementData* movData) {
    // A null movement leaves both the dictionary and the name list unchanged.
    if (!movData) return;
    movementDataDic.setObject(movData, movData->name);
    movementNames.push_back(movData->name);
}

VXMovementData* VXAnimationData::getMovement(const char* movementName) {
    if (!movementName) return nullptr;
    return static_cast<VXMovementData*>(movementDataDic.objectForKey(std::string(movementName)));
}

int VXAnimationData::getMovementCount() { return static_cast<int>(movementDataDic.count()); }

}  // namespace extension
}  // namespace vexa
