// A bone display that shows a sprite frame, with the image's own offset from its bone.
#ifndef VEXA_EXTENSIONS_STUDIO_ARMATURE_DATAS_VXSPRITEDISPLAYDATA_H
#define VEXA_EXTENSIONS_STUDIO_ARMATURE_DATAS_VXSPRITEDISPLAYDATA_H

#include "Studio/Armature/datas/VXBaseData.h"
#include "Studio/Armature/datas/VXDisplayData.h"

namespace vexa {
namespace extension {

class VXSpriteDisplayData : public VXDisplayData {
public:
    VXSpriteDisplayData();
    virtual ~VXSpriteDisplayData();

    /** Also takes `other`'s skin transform and colour when it is a sprite display. */
    virtual void copy(VXDisplayData* other);

    /** The image's transform and colour relative to its bone. */
    VXBaseData skinData;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_ARMATURE_DATAS_VXSPRITEDISPLAYDATA_H
