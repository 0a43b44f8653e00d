// All movements of one armature, by name and in the order they were added.
#ifndef VEXA_EXTENSIONS_STUDIO_ARMATURE_DATAS_VXANIMATIONDATA_H
#define VEXA_EXTENSIONS_STUDIO_ARMATURE_DATAS_VXANIMATIONDATA_H

#include <string>
#include <vector>

#include "foundation/VXDictionary.h"

namespace vexa {
namespace extension {

class VXMovementData;

class VXAnimationData : public VXObject {
public:
    /** A new record, autoreleased. */
    static VXAnimationData* create();

    VXAnimationData();
    virtual ~VXAnimationData();

    /** Stores the movement under its name (replacing one of that name) and appends the name to
     *  `movementNames`, so a replaced name is listed twice. */
    void addMovement(VXMovementData* movData);
    /** The movement of that name, or null. */
    VXMovementData* getMovement(const char* movementName);
    /** The number of distinct movements. */
    int getMovementCount();

    /** Equal to the name of the armature it animates. */
    std::string name;
    /** Movement name to VXMovementData. */
    VXDictionary movementDataDic;
    std::vector<std::string> movementNames;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_ARMATURE_DATAS_VXANIMATIONDATA_H
