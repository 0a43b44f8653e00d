/*
 * Holds an armature's bone descriptions in a dictionary keyed by bone name, along with a data
 * version that starts at 0.1 until it is set. create returns null only if init fails, and init
 * here always returns true.
 */
#include "Studio/Armature/datas/VXArmatureData.h"

#include "Studio/Armature/datas/VXBoneData.h"

namespace vexa {
namespace extension {

VXArmatureData* VXArmatureData::create() {
    VXArmatureData* data = new VXArmatureData();
    if (!data->init()) {
        delete data;
        return nullptr;
    }
    data->autorelease();
    return data;
}

VXArmatureData::VXArmatureData() : dataVersion(0.1f) {}

VXArmatureData::~VXArmatureData() {}

bool VXArmatureData::init() { return true; }

void VXArmatureData::addBoneData(VXBoneData* boneData) {
    // A null bone is ignored.
    if (boneData) boneDataDic.setObject(boneData, boneData->name);
}

VXBoneData* VXArmatureData::getBoneData(const char* boneName) {
    if (!boneName) return nullptr;
    return static_cast<VXBoneData*>(boneDataDic.objectForKey(std::string(boneName)));
}

}  // namespace extension
}  // namespace vexa
