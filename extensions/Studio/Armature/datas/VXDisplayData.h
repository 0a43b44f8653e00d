// One display of a bone: what it shows and how the display factory builds it.
#ifndef VEXA_EXTENSIONS_STUDIO_ARMATURE_DATAS_VXDISPLAYDATA_H
#define VEXA_EXTENSIONS_STUDIO_ARMATURE_DATAS_VXDISPLAYDATA_H

#include <string>

#include "foundation/VXObject.h"

namespace vexa {
namespace extension {

/** Values of `VXDisplayData::displayType`. A file may hold others; they show nothing. */
enum DisplayType {
    VX_DISPLAY_SPRITE = 0,    // a skin showing a sprite frame
    VX_DISPLAY_ARMATURE = 1,  // a nested armature
    VX_DISPLAY_PARTICLE = 2,  // a particle system
    VX_DISPLAY_MAX = 3        // no display
};

class VXDisplayData : public VXObject {
public:
    VXDisplayData();
    virtual ~VXDisplayData();

    using VXObject::copy;
    /** Takes `other`'s name and type. */
    virtual void copy(VXDisplayData* other);

    int displayType;
    /** Sprite: the sprite-frame name; armature: the armature to show; particle system: the path
     *  of its property-list description. */
    std::string displayName;
};

}  // namespace extension
}  // namespace vexa

#endif  // VEXA_EXTENSIONS_STUDIO_ARMATURE_DATAS_VXDISPLAYDATA_H
