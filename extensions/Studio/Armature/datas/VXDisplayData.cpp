/*
 * The constructor's VX_DISPLAY_MAX means no display until a subclass sets its own type; copy from
 * null changes nothing.
 */
#include "Studio/Armature/datas/VXDisplayData.h"

namespace vexa {
namespace extension {

VXDisplayData::VXDisplayData() : displayType(VX_DISPLAY_MAX) {}

VXDisplayData::~VXDisplayData() {}

void VXDisplayData::copy(VXDisplayData* other) {
    if (!other) return;
    displayName = other->displayName;
    displayType = other->displayType;
}

}  // namespace extension
}  // namespace vexa
