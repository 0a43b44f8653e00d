/*
 * Marks a display record as a particle system by setting its type in the constructor.
 */
#include "Studio/Armature/datas/VXParticleDisplayData.h"

namespace vexa {
namespace extension {

VXParticleDisplayData::VXParticleDisplayData() { displayType = VX_DISPLAY_PARTICLE; }

VXParticleDisplayData::~VXParticleDisplayData() {}

}  // namespace extension
}  // namespace vexa
