// A bone display that shows a nested armature, named by its display name.
#ifndef VEXA_EXTENSIONS_STUDIO_ARMATURE_DATAS_VXARMATUREDISPLAYDATA_H
#define VEXA_EXTENSIONS_STUDIO_ARMATURE_DATAS_VXARMATUREDISPLAYDATA_H

#include "Studio/Armature/datas/VXDisplayData.h"

namespace vexa {
namespace extension {

class VXArmatureDisplayData : public VXDisplayData {
public:
    VXArmatureDisplayData();
    virtual ~VXArmatureDisplayData();
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_ARMATURE_DATAS_VXARMATUREDISPLAYDATA_H
