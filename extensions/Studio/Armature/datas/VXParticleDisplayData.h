// A bone display that shows a particle system, described by the property list of its display name.
#ifndef VEXA_EXTENSIONS_STUDIO_ARMATURE_DATAS_VXPARTICLEDISPLAYDATA_H
#define VEXA_EXTENSIONS_STUDIO_ARMATURE_DATAS_VXPARTICLEDISPLAYDATA_H

#include "Studio/Armature/datas/VXDisplayData.h"

namespace vexa {
namespace extension {

class VXParticleDisplayData : public VXDisplayData {
public:
    VXParticleDisplayData();
    virtual ~VXParticleDisplayData();
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_ARMATURE_DATAS_VXPARTICLEDISPLAYDATA_H
