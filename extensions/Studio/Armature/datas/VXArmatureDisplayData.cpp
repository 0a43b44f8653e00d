/*
 * Marks a display record as a nested armature by setting its type in the constructor.
 */
#include "Studio/Armature/datas/VXArmatureDisplayData.h"

namespace vexa {
namespace extension {

VXArmatureDisplayData::VXArmatureDisplayData() { displayType = VX_DISPLAY_ARMATURE; }

VXArmatureDisplayData::~VXArmatureDisplayData() {}

}  // namespace extension
}  // namespace vexa
