// An armature description: its bones by name.
#ifndef VEXA_EXTENSIONS_STUDIO_ARMATURE_DATAS_VXARMATUREDATA_H
#define VEXA_EXTENSIONS_STUDIO_ARMATURE_DATAS_VXARMATUREDATA_H

#include <string>

#include "foundation/VXDictionary.h"

namespace vexa {
namespace extension {

class VXBoneData;

class VXArmatureData : public VXObject {
public:
    /** A new record, autoreleased. */
    static VXArmatureData* create();

    VXArmatureData();
    virtual ~VXArmatureData();

    bool init();

    /** Stores the bone under its name, replacing a bone of that name. */
    void addBoneData(VXBoneData* boneData);
    /** The bone of that name, or null. */
    VXBoneData* getBoneData(const char* boneName);

    std::string name;
    /** Bone name to VXBoneData. */
    VXDictionary boneDataDic;
    /** The data version of the file the armature came from. */
    float dataVersion;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_ARMATURE_DATAS_VXARMATUREDATA_H
