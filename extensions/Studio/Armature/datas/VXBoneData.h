// A bone of an armature: its rest transform and colour, its parent and its displays.
#ifndef VEXA_EXTENSIONS_STUDIO_ARMATURE_DATAS_VXBONEDATA_H
#define VEXA_EXTENSIONS_STUDIO_ARMATURE_DATAS_VXBONEDATA_H

#include <string>

#include "Studio/Armature/datas/VXBaseData.h"
#include "foundation/VXArray.h"

namespace vexa {
namespace extension {

class VXDisplayData;

class VXBoneData : public VXBaseData {
public:
    VXBoneData();
    virtual ~VXBoneData();

    /** Empties the display list; true. */
    virtual bool init();

    /** Appends (retains). */
    void addDisplayData(VXDisplayData* displayData);

    /** Unique within its armature. */
    std::string name;
    /** Empty for a bone at the armature's root. */
    std::string parentName;
    /** VXDisplayData in file order; a key frame's display index points into it. */
    VXArray displayDataList;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_ARMATURE_DATAS_VXBONEDATA_H
