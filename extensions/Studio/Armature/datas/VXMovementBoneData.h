// The key frames of one bone in one movement.
#ifndef VEXA_EXTENSIONS_STUDIO_ARMATURE_DATAS_VXMOVEMENTBONEDATA_H
#define VEXA_EXTENSIONS_STUDIO_ARMATURE_DATAS_VXMOVEMENTBONEDATA_H

#include <string>

#include "foundation/VXArray.h"

namespace vexa {
namespace extension {

class VXFrameData;

class VXMovementBoneData : public VXObject {
public:
    VXMovementBoneData();
    virtual ~VXMovementBoneData();

    /** Empties the frame list; true. */
    virtual bool init();

    /** Appends (retains). */
    void addFrameData(VXFrameData* frameData);
    /** The key frame at `index`, or null outside the list. */
    VXFrameData* getFrameData(int index);

    /** Start delay of this bone within the movement, as a share of the movement. */
    float delay;
    /** Speed scale of this bone within the movement. */
    float scale;
    /** Frames the track lasts: the end of its last key frame. */
    float duration;
    /** The bone the track animates. */
    std::string name;
    /** VXFrameData in time order. */
    VXArray frameList;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_ARMATURE_DATAS_VXMOVEMENTBONEDATA_H
