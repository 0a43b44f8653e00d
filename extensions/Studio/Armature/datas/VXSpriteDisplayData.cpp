/*
 * A sprite display record that adds a skin transform and colour, which copy carries over only from
 * another sprite display.
 */
#include "Studio/Armature/datas/VXSpriteDisplayData.h"

namespace vexa {
namespace extension {

VXSpriteDisplayData::VXSpriteDisplayData() { displayType = VX_DISPLAY_SPRITE; }

VXSpriteDisplayData::~VXSpriteDisplayData() {}

void VXSpriteDisplayData::copy(VXDisplayData* other) {
    VXDisplayData::copy(other);
    if (VXSpriteDisplayData* sprite = dynamic_cast<VXSpriteDisplayData*>(other)) skinData.copy(&sprite->skinData);
}

}  // namespace extension
}  // namespace vexa
