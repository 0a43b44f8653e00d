// One named movement of an animation: its timing and the tracks of the bones it animates.
#ifndef VEXA_EXTENSIONS_STUDIO_ARMATURE_DATAS_VXMOVEMENTDATA_H
#define VEXA_EXTENSIONS_STUDIO_ARMATURE_DATAS_VXMOVEMENTDATA_H

#include <string>

#include "Studio/Armature/utils/VXTweenType.h"
#include "foundation/VXDictionary.h"

namespace vexa {
namespace extension {

class VXMovementBoneData;

class VXMovementData : public VXObject {
public:
    VXMovementData();
    virtual ~VXMovementData();

    /** Stores the track under its bone name, replacing a track of that name. */
    void addMovementBoneData(VXMovementBoneData* movBoneData);
    /** The track of that bone, or null. */
    VXMovementBoneData* getMovementBoneData(const char* boneName);

    std::string name;
    /** Frames the movement lasts. */
    int duration;
    /** Speed scale of the movement. */
    float scale;
    /** Frames of the transition into this movement. */
    int durationTo;
    /** Frames over which the movement is tweened. */
    int durationTween;
    bool loop;
    /** Easing of the whole movement. */
    VXTweenType tweenEasing;
    /** Bone name to VXMovementBoneData. */
    VXDictionary movementBoneDataDic;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_ARMATURE_DATAS_VXMOVEMENTDATA_H
